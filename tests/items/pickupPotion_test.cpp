// Potions on the floor are taken by walking over them.
#include "items/pickupPotion.h"

#include <gtest/gtest.h>

#include "platform/components/ui.h"
#include "player/hero_fixture.h"

namespace {

class FloorPotions : public HeroTest {};

TEST_F(FloorPotions, TouchingAPotionTakesItWithoutAnyButton) {
  inventory::potions = 99;  // no upper limit
  rd::Entity* potion = engine->instantiate("potion", heroAt() + rd::Vec3(0.4f, -1, 0));
  rd::Entity* far = engine->instantiate("potion", heroAt() + rd::Vec3(6, -1, 0));
  runFrames(3);
  EXPECT_TRUE(potion->isRemoved());
  EXPECT_FALSE(far->isRemoved());
  EXPECT_EQ(inventory::potions, 100);
  EXPECT_EQ(hud->find("background/numberofpotions")->get<rd::Text>()->text, "x100");
}

}  // namespace
