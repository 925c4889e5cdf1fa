// Potions on the floor are taken by walking over them.
#include "items/pickupPotion.h"

#include <gtest/gtest.h>

#include "platform/components/ui.h"
#include "player/hero_fixture.h"

namespace {

class FloorPotions : public HeroTest {};

TEST_F(FloorPotions, TouchingAPotionTakesItWithoutAnyButton) {
  inventory::potions = 99;  // no upper limit
  rd::EntityRef potion = engine->instantiate("potion", heroAt() + rd::Vec3(0.4f, -1, 0));
  rd::EntityRef far = engine->instantiate("potion", heroAt() + rd::Vec3(6, -1, 0));
  runFrames(3);
  EXPECT_FALSE(potion);
  EXPECT_TRUE(far);
  EXPECT_EQ(inventory::potions, 100);
  EXPECT_EQ(hud->find("background/numberofpotions")->get<rd::Text>()->text, "x100");
}

}  // namespace
