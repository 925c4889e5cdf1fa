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
    placeControls();
  }
  rd::VirtualStick* walk() const { return controls->find("leftStick")->get<rd::VirtualStick>(); }
  rd::Hotkey* useKey() const { return controls->find("buttons/use")->get<rd::Hotkey>(); }
  void placeControls() {
    controls = engine->instantiate("UI/MobileSingleStickControl", rd::Vec3(0, 0, 0));
    controls->name = "MobileSingleStickControl";
    engine->step();
  }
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

// An engine that goes with a window open never gives the keys back; the next
// one (as often as not where the last one was) starts with its own.
TEST_F(KeyboardFocus, ANewEnginesFirstWindowTakesTheKeys) {
  window();
  engine.reset();
  rd::EngineConfig cfg;
  cfg.dataDir = dataDir();
  engine = std::make_unique<rd::Engine>(cfg);
  engine->setBackend(&backend);
  placeControls();
  ASSERT_FALSE(walk()->upKeys.empty());
  rd::Entity* w = window();
  EXPECT_TRUE(walk()->upKeys.empty()) << "the window has the keys";
  EXPECT_FALSE(useKey()->enabled);
  engine->destroy(w);
  engine->step();
  EXPECT_FALSE(walk()->upKeys.empty());
}

}  // namespace
