#pragma once
// A looping sprite animation for monsters: frames chosen from the game clock (all
// copies of a kind move in step), optionally turning to face the hero with a held
// weapon that turns along.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/texture.h"
#include "presentation/sprite.h"

class animatespriteobject : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> frames;  // square, as wide as the first
  bool inverting = false;
  bool wieldsWeapon = false;
  int framesPerSecond = 10;

  // Shows the first frame at once, so a monster whose animation starts switched off has a face.
  void awake() override;
  void start() override;
  void update() override;
  // Builds one sprite per frame; call again after replacing frames.
  void CreateSprites();
  const std::vector<Sprite>& sprites() const { return sprites_; }

 private:
  rd::EntityRef playerpos_;
  int rectSize_ = 0;
  std::vector<Sprite> sprites_;
};
