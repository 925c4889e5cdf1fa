#pragma once
// Bakes the flat sprite pieces of its children into one picture on its own
// entity, so a set piece built from many tiles draws and collides as one.
#include "platform/component.h"

class join_meshes : public rd::Component {
 public:
  void start() override;
  void combineMeshes();
};
