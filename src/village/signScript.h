#pragma once
// A sign: the use button (or E) beside it shows its text.
#include <string>

#include "platform/component.h"
#include "platform/entity_ref.h"

class signScript : public rd::Component {
 public:
  std::string message;

  void onTriggerStay(rd::Entity& other) override;

 private:
  rd::EntityRef shown_;  // the box of its text while it is open
};
