/*
 * Spills loot once at creation, then wears the chest down under bullets until it is destroyed.
 * Both halves use the same child sprite renderer: start gives it the opened picture, and each hit
 * samples its picture for the colour of the splinters.
 */
#include "items/chestdrop.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"

void chestdrop::start() {
  rd::Engine& eng = engine();
  transform().setEulerAngles(rd::Vec3(0, 180, 0));
  if (auto* r = entity().getInChildren<rd::SpriteRenderer>(true))
    r->setMainTexture(eng.assets.texture("itemicons/chest-opened-clear"));
  const rd::Vec3 here = transform().position();
  // First the kind of loot (0 coins, 1 potion, 2 item, 3 nothing); for coins c is then drawn again
  // as their number, 1 to 9, and the tests below see that new value.
  int c = eng.random.range(0, 3);
  if (c == 0) {
    c = eng.random.range(1, 9);
    for (int i = 0; i < c; ++i) eng.instantiate("goldcoin", here);
  }
  // With the count of coins, if any: one coin also brings a potion, two an item.
  if (c == 2)
    eng.instantiate("Item", here + rd::Vec3(0, 1, 0));
  else if (c == 1)
    eng.instantiate("potion", here + rd::Vec3(0, 1, 0), rd::eulerDegrees(rd::Vec3(0, 180, 0)));
}

void chestdrop::onCollisionEnter(rd::Entity& other) {
  if (other.tag != "Bullet" || health <= 0) return;
  rd::Engine& eng = engine();
  // Subtracted in 64 bits so that a huge strength cannot overflow. With strength 10, health goes
  // from 25 to 15, 5 and -5, and the third hit breaks the chest.
  health = rd::saturatingInt(std::int64_t{health} - data::totalstrength);
  rd::Color splinter{0, 0, 0, 1};
  if (auto* r = entity().getInChildren<rd::SpriteRenderer>(true); r && r->mainTexture())
    splinter = r->mainTexture()->getPixel(4, 2);
  const int k = eng.random.range(2, 5);
  const rd::Vec3 at = transform().position() + rd::Vec3(0, 1, 0);
  // One more than the draw: 3 to 6 splinters.
  for (int i = 0; i < k + 1; ++i) {
    rd::Entity* pixel = eng.instantiate("bloodpixel", at);
    if (!pixel) continue;
    auto picture = rd::Texture::create(1, 1, "bloodpixel");
    picture->setPixel(0, 0, splinter);
    picture->apply();
    if (auto* r = pixel->getInChildren<rd::SpriteRenderer>(true)) r->setMainTexture(picture);
  }
  if (health <= 0) eng.destroy(&entity());
}

RD_COMPONENT(chestdrop, "chestdrop") { d.field("health", &chestdrop::health); }
