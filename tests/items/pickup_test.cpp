// Items on the floor: the use button takes them into the lowest empty slot; a
// full backpack leaves them lying and says so.
#include "items/pickup.h"

#include <gtest/gtest.h>

#include "player/hero_fixture.h"
#include "presentation/notice_components.h"

namespace {

class Pickups : public HeroTest {
 protected:
  // Places the item near the hero's feet by default. Presetting the kind keeps it from being drawn
  // at random, and the frame lets generation finish.
  rd::Entity* item(rd::Vec3 offset = {0.5f, -1, 0}) {
    rd::Entity* e = engine->instantiate("Item", heroAt() + offset);
    e->get<itemstats>()->typeOfItem = "armor";
    runFrames(1);
    return e;
  }
  void use() {
    controller->ActivatevUSE();
    runFrames(2);
  }
  // Fills slots 0 to upTo - 1 directly, without going through a pickup.
  void fill(int upTo) {
    for (int k = 0; k < upTo; ++k) {
      rd::Entity* e = engine->createEntity("carried");
      e->add<itemstats>()->typeOfItem = "food";
      inventory::backpack[k] = e;
    }
  }
  size_t notices(const std::string& text) const {
    size_t n = 0;
    for (auto& e : engine->allEntities())
      if (auto* m = e->get<OSmessageScript>(); m && !e->isRemoved() && m->messageStr == text) ++n;
    return n;
  }
};

TEST_F(Pickups, TheUseButtonTakesAnItemIntoTheLowestEmptySlot) {
  fill(3);
  // Slots 1 and 3 onwards are now empty, so taking the lowest one differs from appending at the
  // end.
  inventory::backpack[1].reset();
  rd::Entity* lying = item();
  runSeconds(0.5);
  EXPECT_FALSE(inventory::backpack[1]) << "standing on it is not enough";
  use();
  EXPECT_EQ(inventory::backpack[1].get(), lying);
  EXPECT_EQ(lying->transform.position(), rd::Vec3(0, 25, 0));
  EXPECT_TRUE(lying->persistent()) << "carried items outlive the floor";
  // Slot 3 is the lowest empty one now, so a second pickup of the same item would show up there.
  use();
  // The hero stands where carried items are parked (heights do not part zones).
  EXPECT_FALSE(inventory::backpack[3]) << "a carried item is not taken again";
}

TEST_F(Pickups, AnItemOutOfReachIsNotTaken) {
  rd::Entity* far = item({5, -1, 0});
  use();
  EXPECT_FALSE(inventory::backpack[0]);
  EXPECT_NE(far->transform.position().y, 25);
}

TEST_F(Pickups, AFullBackpackLeavesTheItemLyingAndSaysSoOncePerPress) {
  // Occupies slots 0 to 20, the whole backpack.
  fill(21);
  rd::Entity* first = item();
  // Lies on the hero's other side, so both items are in reach of one press.
  rd::EntityRef second = item({-0.5f, -1, 0});
  const rd::Vec3 where = first->transform.position();
  use();
  EXPECT_EQ(first->transform.position(), where);
  EXPECT_FALSE(first->persistent());
  EXPECT_TRUE(second);
  EXPECT_EQ(notices("Your backpack is full"), 1u) << "two items under the hero, one notice";
  // With one slot free again the next press succeeds; either of the two items may fill it.
  inventory::backpack[20].reset();
  use();
  EXPECT_TRUE(inventory::backpack[20]);
}

// The marker shares the item's spot and has a trigger zone. Touching it for 0.2 seconds does
// nothing; the press that takes the item removes it.
TEST_F(Pickups, WhatVanishesWithAPickupGoesOnTheSamePress) {
  rd::Entity* lying = item();
  rd::Entity* markerEntity = engine->createEntity("marker");
  rd::EntityRef marker = markerEntity;
  markerEntity->transform.setPosition(lying->transform.position());
  auto* zone = markerEntity->add<rd::BoxCollider>();
  zone->isTrigger = true;
  markerEntity->add<DestroyOnPickup>();
  runSeconds(0.2);
  EXPECT_TRUE(marker);
  use();
  EXPECT_FALSE(marker);
  EXPECT_EQ(inventory::backpack[0].get(), lying);
}

}  // namespace
