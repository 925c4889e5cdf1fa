// A window that takes the walking keys and the use key while it is open.
#include "inventory/keyboardFocus.h"

#include <gtest/gtest.h>

#include "platform/components/stick_control.h"
#include "support/game_fixture.h"

namespace {

class KeyboardFocus : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    controls = engine->instantiate("UI/MobileSingleStickControl", rd::Vec3(0, 0, 0));
    controls->name = "MobileSingleStickControl";
    engine->step();
  }
  rd::VirtualStick* walk() const { return controls->find("leftStick")->get<rd::VirtualStick>(); }
  rd::Hotkey* useKey() const { return controls->find("buttons/use")->get<rd::Hotkey>(); }
  rd::Entity* window() {
    rd::Entity* w = engine->createEntity("window");
    w->add<keyboardFocus>();
    engine->step();
    return w;
  }
  rd::Entity* controls = nullptr;
};

TEST_F(KeyboardFocus, TheKeysComeBackWhenTheLastWindowGoes) {
  const std::vector<std::string> up = walk()->upKeys;
  ASSERT_FALSE(up.empty());
  EXPECT_FALSE(keyboardFocus::held());
  rd::Entity* first = window();
  EXPECT_TRUE(keyboardFocus::held());
  EXPECT_TRUE(walk()->upKeys.empty() && walk()->leftKeys.empty());
  EXPECT_FALSE(useKey()->enabled);
  rd::Entity* second = window();
  engine->destroy(first);
  engine->step();
  EXPECT_TRUE(walk()->upKeys.empty()) << "another window still holds them";
  engine->destroy(second);
  engine->step();
  EXPECT_FALSE(keyboardFocus::held());
  EXPECT_EQ(walk()->upKeys, up);
  EXPECT_TRUE(useKey()->enabled);
}

TEST_F(KeyboardFocus, AKeyHeldWhenTheWindowOpensStopsTheHero) {
  engine->input.pressKey("d");
  engine->step();
  ASSERT_EQ(engine->input.axis("Horizontal"), 1);
  window();
  engine->step();
  EXPECT_EQ(engine->input.axis("Horizontal"), 0);
}

}  // namespace
