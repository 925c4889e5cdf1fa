#pragma once
// The shield skill's floating shield over the hero: while it lasts, monsters'
// melee blows do nothing (divProtState 0). It blinks before it goes.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/routine.h"
#include "platform/texture.h"

namespace rd {
class SpriteRenderer;
}

class skill_divine_protection : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> frames1;
  bool blink = false;

  void start() override;
  void update() override;
  void onDestroy() override;

  void blinkon();
  void destroythis();
  rd::Routine Blinking();

 private:
  // The protection is over, by its own time or by its removal (a scene change):
  // the blows hurt again unless another protection still stands.
  void end();
  rd::SpriteRenderer* sprite() const;
  rd::EntityRef hero_;
  bool ended_ = false;
};
