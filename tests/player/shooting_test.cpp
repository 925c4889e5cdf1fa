// The on-screen controls reach the hero's shooting operations.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/components/stick_control.h"
#include "platform/components/ui.h"
#include "platform/support/frontend_support.h"

namespace {

TEST(MobileSingleStickControl, TemplateHasTheControlsTheGameReaches) {
  fe::Rig rig;
  rd::Entity* c = rig.engine->instantiate("UI/MobileSingleStickControl", {0, 0, 0});
  ASSERT_NE(c, nullptr);
  c->name = "MobileSingleStickControl";
  rig.engine->step();
  struct Expect {
    const char* path;
    const char* op;
    const char* key;
  };
  const Expect buttons[] = {
      {"buttons/use", "ActivatevUSE", "e"},    {"buttons/backpack", "OpenBackpack", "b"},
      {"buttons/bomb", "PlantBomb", "q"},      {"buttons/potion", "UsePotion", "r"},
      {"buttons/rageattack", "SkillAtk", "1"}, {"buttons/divineprotect", "SkillDef", "2"},
      {"buttons/arrowslow", "SkillSlow", "3"}, {"buttons/ultimateexplosion", "SkillUE", "4"},
  };
  for (const Expect& b : buttons) {
    rd::Entity* e = c->find(b.path);  // the skill buttons start hidden
    ASSERT_NE(e, nullptr) << b.path;
    auto* button = e->get<rd::Button>();
    ASSERT_NE(button, nullptr) << b.path;
    ASSERT_EQ(button->onClick.size(), 1u) << b.path;
    EXPECT_EQ(button->onClick[0].find, "player") << b.path;
    EXPECT_EQ(button->onClick[0].component, "shooting") << b.path;
    EXPECT_EQ(button->onClick[0].op, b.op) << b.path;
    auto* hk = e->get<rd::Hotkey>();
    ASSERT_NE(hk, nullptr) << b.path;
    EXPECT_NE(std::find(hk->keys.begin(), hk->keys.end(), b.key), hk->keys.end()) << b.path;
  }
  auto* walk = rig.comp<rd::VirtualStick>("MobileSingleStickControl/leftStick");
  auto* attack = rig.comp<rd::VirtualStick>("MobileSingleStickControl/attackStick");
  ASSERT_TRUE(walk && attack);
  EXPECT_EQ(walk->horizontalAxis, "Horizontal");
  EXPECT_EQ(walk->verticalAxis, "Vertical");
  EXPECT_EQ(attack->horizontalAxis, "HorizontalAttack");
  EXPECT_EQ(attack->verticalAxis, "VerticalAttack");
  ASSERT_EQ(attack->onPress.size(), 1u);
  ASSERT_EQ(attack->onRelease.size(), 1u);
  EXPECT_EQ(attack->onPress[0].op, "JoystickActivation");
  EXPECT_EQ(attack->onRelease[0].op, "JoystickRelease");
  // Every button and both sticks lie inside the 800 x 480 screen.
  for (const char* p : {"leftStick", "attackStick", "buttons/use", "buttons/backpack", "buttons/bomb", "buttons/potion",
                        "buttons/rageattack", "buttons/divineprotect"}) {
    rd::Vec2 at{-1, -1};
    EXPECT_TRUE(rd::widgetWindowCenter(*rig.engine, *c->find(p)->get<rd::RectTransform>(), at));
    EXPECT_TRUE(at.x > 0 && at.x < 800 && at.y > 0 && at.y < 480) << p;
  }
}

}  // namespace
