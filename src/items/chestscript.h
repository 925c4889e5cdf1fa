#pragma once
// A closed chest on a dungeon floor: rolls what it holds when it is created
// (a mimic, a padlock, or loot), and opens when the hero uses it.
#include <cstdint>
#include <memory>

#include "platform/component.h"
#include "platform/texture.h"

class chestscript : public rd::Component {
 public:
  int spawner = 0;  // 1 a mimic, 2 padlocked, 3 or 4 loot; 0: rolled when created
  std::shared_ptr<rd::Texture> padlockChest;
  std::shared_ptr<rd::Texture> openedChest;

  void start() override;
  void onTriggerStay(rd::Entity& other) override;

  void openChest();
  // Takes the first key from the backpack; false when there is none.
  static bool checkForKey();

 private:
  void show(const std::shared_ptr<rd::Texture>& picture);
  // The E key also presses the on-screen use button, whose pulse arrives a
  // frame later: one press must not use two keys on a padlock.
  std::uint64_t keyFrame_ = 0;
  bool opened_ = false;
};
