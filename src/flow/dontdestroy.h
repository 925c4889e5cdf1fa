#pragma once
#include "platform/component.h"

// Makes its entity survive scene changes, as soon as it is created.
class dontdestroy : public rd::Component {
 public:
  void awake() override;
};
