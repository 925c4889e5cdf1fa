/*
 * Settles what a closed chest is when it is created, then waits for the hero's body to stand in
 * its zone and use it. Both the E key and the on-screen use button lead to openChest, which acts
 * on spawner. A mimic or loot chest is replaced by another entity and sets opened_, while a
 * padlocked one stays and takes a key from the shared backpack for each opening.
 */
#include "items/chestscript.h"

#include "inventory/inventory.h"
#include "inventory/keyboardFocus.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"

void chestscript::start() {
  transform().setEulerAngles(rd::Vec3(0, 180, 0));
  // A spawner preset to anything but 0 is kept. Two of the four draws, 3 and 4, mean loot.
  if (spawner == 0) spawner = engine().random.range(1, 4);
  if (spawner == 2) show(padlockChest);
}

void chestscript::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody" || opened_) return;
  const std::uint64_t frame = engine().time.frameCount;
  // The E key works the backpack while it is open, not the chest beneath the hero.
  if (engine().input.keyReleased("e") && !keyboardFocus::held()) {
    keyFrame_ = frame;
    openChest();
    return;
  }
  if (!rd::usePulse().take(*this)) return;
  // After a key press in frame 100, pulses up to frame 102 are dropped and one in frame 103 counts
  // again. A keyFrame_ of 0 means no key press yet.
  if (keyFrame_ != 0 && frame <= keyFrame_ + 2) return;
  openChest();
}

void chestscript::openChest() {
  rd::Engine& eng = engine();
  const rd::Vec3 here = transform().position();
  if (spawner == 1) {
    // Set before the destruction, so onTriggerStay does nothing more should it still be called for
    // this chest.
    opened_ = true;
    eng.audio().play("mimic");
    eng.instantiate("enemies/enemy_mimic", here);
    eng.destroy(&entity());
  } else if (spawner >= 3) {
    opened_ = true;
    eng.audio().play("chest_open");
    eng.instantiate("enemies/open_chest", here);
    eng.destroy(&entity());
  } else if (spawner == 2) {
    if (!checkForKey()) {
      eng.audio().play("refuse");
      return;
    }
    eng.audio().play("chest_open");
    show(openedChest);
    general_functions::showOSmessage("KEY USED", 12, rd::Color{1, 0.92f, 0.016f, 1});
    // Padlocked it stays: every further key is taken too, for a new draw.
    const int a = eng.random.range(0, 39);
    // Luck adds one winning draw per full ten points: luck 25 gives 2, so 0, 1 and 2 win, 3 in 40.
    // Luck 0 still leaves 1 in 40.
    if (a <= data::luck / 10) eng.instantiate("itemEpic", here + rd::Vec3(0, 1, 0));
  }
}

bool chestscript::checkForKey() {
  for (rd::EntityRef& slot : inventory::backpack) {
    rd::Entity* item = slot.get();
    itemstats* s = item ? item->get<itemstats>() : nullptr;
    if (!s || s->typeOfItem != "key") continue;
    slot.reset();
    // Out of the backpack it would only wait for the clean-up.
    rd::engine().destroy(item);
    return true;
  }
  return false;
}

void chestscript::show(const std::shared_ptr<rd::Texture>& picture) {
  // Without a picture to show, the chest keeps the one it has.
  if (!picture) return;
  if (auto* r = entity().getInChildren<rd::SpriteRenderer>(true)) r->setMainTexture(picture);
}

RD_COMPONENT(chestscript, "chestscript") {
  d.field("spawner", &chestscript::spawner)
      .field("padlockChest", &chestscript::padlockChest)
      .field("openedChest", &chestscript::openedChest)
      .op("openChest", &chestscript::openChest);
}
