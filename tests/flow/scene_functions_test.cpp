// The clean-up before every scene change.
#include "flow/scene_functions.h"

#include <gtest/gtest.h>

#include "inventory/inventory.h"
#include "platform/entity_ref.h"
#include "support/game_fixture.h"

namespace {

class CleanUp : public GameTest {};

TEST_F(CleanUp, CleanUpKeepsCarriedItemsAndRemovesLooseOnes) {
  loadScene("village");
  rd::Entity* deposited = engine->instantiate("Item", rd::Vec3(0, 25, 0));
  rd::Entity* epic = engine->instantiate("itemEpic", rd::Vec3(0, 25, 0));
  rd::Entity* loose = engine->instantiate("Item", rd::Vec3(3, 2, 3));
  // Persistent entities outlive a scene change, so without the clean-up the loose one would arrive
  // in the next scene as well.
  for (auto* e : {deposited, epic, loose}) e->setPersistent(true);
  inventory::depo[20] = deposited;
  inventory::backpack[5] = epic;
  // The raw pointer must not be read once its entity is destroyed; the reference turns false
  // instead and can still be tested.
  rd::EntityRef looseRef(loose);
  // Any road out of the scene runs the clean-up.
  engine->loadScene("safehouse");
  // The change requested by loadScene is carried out during this step, so the slots are read after
  // it.
  engine->step();
  EXPECT_TRUE(inventory::depo[20]);
  EXPECT_TRUE(inventory::backpack[5]);
  EXPECT_FALSE(looseRef) << "a loose persistent item must not follow the hero";
}

}  // namespace
