#include "village/signScript.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "presentation/notices.h"

void signScript::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody") return;
  const bool key = engine().input.keyReleased("e");
  if (!usePressedFor(*this) && !key) return;
  // E and the use pulse of the same press arrive a frame apart: one box a press.
  if (shown_) return;
  shown_ = general_functions::ShowMessage(message);
}

RD_COMPONENT(signScript, "signScript") { d.field("message", &signScript::message); }
