#pragma once
// A keeper behind his counter: his prompt shows while the hero stands in his
// zone, and the use button opens his shop window.
#include "platform/component.h"
#include "platform/field_codec.h"

class shopKeeper : public rd::Component {
 public:
  rd::TemplateRef shopWindow;

  void onTriggerEnter(rd::Entity& other) override;
  void onTriggerExit(rd::Entity& other) override;
  void onTriggerStay(rd::Entity& other) override;
};
