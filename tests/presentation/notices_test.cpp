/*
 * Calls the functions that put floating numbers and notices into the scene and checks the text,
 * colour, place and lifetime of what appears. Each test starts with an entity tagged Player at (4,
 * 3, -2), since some notices are placed relative to it and do not appear without it. The floating
 * copies are looked up by name or component after a frame has run. The message box is reached
 * through the pointer its function returns.
 */
#include "presentation/notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/components/ui.h"
#include "platform/entity_ref.h"
#include "presentation/destroyaftertime.h"
#include "presentation/messagebox.h"
#include "presentation/notice_components.h"
#include "support/game_fixture.h"

namespace {

class NoticesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hero = engine->createEntity("player");
    hero->tag = "Player";
    hero->transform.setPosition(rd::Vec3(4, 3, -2));
  }

  // The one copy of a template in the scene, by its placed name.
  rd::Entity* placed(const std::string& name) {
    // Only live entities without a parent count. A second match fails the expectation but the
    // search goes on and returns the last one; no match gives null.
    rd::Entity* found = nullptr;
    for (auto& e : engine->allEntities())
      if (e->name == name && !e->isRemoved() && !e->parent()) {
        EXPECT_EQ(found, nullptr) << "more than one " << name;
        found = e.get();
      }
    return found;
  }
  std::string shownText(rd::Entity* e) { return e->getInChildren<rd::Text>(true)->text; }

  rd::Entity* hero = nullptr;
};

TEST_F(NoticesTest, NumbersAreWrittenWithTheirSigns) {
  struct Case {
    std::function<void()> show;
    const char* copy;
    const char* text;
  };
  // The sign goes in front of the amount whatever its value, so 0 becomes -0 and -5 becomes --5. A
  // critical hit adds an exclamation mark, and the overload that takes a colour writes the plain
  // form.
  const Case cases[] = {
      {[] { general_functions::showHitBox(0, rd::Vec3(1, 2, 3), false); }, "hitBox(Clone)", "-0"},
      {[] { general_functions::showHitBox(12, rd::Vec3(1, 2, 3), true); }, "hitBox(Clone)", "-12!"},
      {[] { general_functions::showHitBox(-5, rd::Vec3(1, 2, 3), false); }, "hitBox(Clone)", "--5"},
      {[] {
         general_functions::showHitBox(7, rd::Vec3(1, 2, 3), rd::Color{0.5f, 0.5f, 0.5f, 1});
       },
       "hitBox(Clone)", "-7"},
      {[] { general_functions::showHealBox(15, rd::Vec3(1, 2, 3)); }, "healBox(Clone)", "+15"},
      {[] { general_functions::showExpBox(40); }, "expBox(Clone)", "40XP"},
      {[] { general_functions::showOSmessage("Poisoned!"); }, "OSmessage(Clone)", "Poisoned!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    c.show();
    runFrames(1);
    rd::Entity* e = placed(c.copy);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(shownText(e), c.text);
    // Several cases share the name hitBox(Clone), and placed() accepts only one live copy of a
    // name, so each copy goes before the next case.
    engine->destroy(e);
    runFrames(1);
  }
}

TEST_F(NoticesTest, GreyHitKeepsTheTemplatesCriticalFlag) {
  general_functions::showHitBox(7, rd::Vec3(0, 0, 0), rd::Color{0.5f, 0.5f, 0.5f, 1});
  runFrames(1);
  rd::Entity* e = placed("hitBox(Clone)");
  EXPECT_FALSE(e->get<hitBoxScript>()->critical);
  EXPECT_EQ(e->getInChildren<rd::Text>(true)->color, (rd::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(NoticesTest, ExperienceRisesFromUnderTheHeroAndGoesAway) {
  general_functions::showExpBox(40);
  runFrames(1);
  rd::Entity* e = placed("expBox(Clone)");
  ASSERT_NE(e, nullptr);
  // The notice starts at the hero's place with 4 taken from z: -2 - 4 = -6.
  EXPECT_EQ(e->transform.position(), rd::Vec3(4, 3, -6));
  rd::EntityRef ref = e;
  runSeconds(0.5);
  // It moves about one unit a second along z, so half a second brings it from -6 to about -5.5,
  // give or take a step.
  EXPECT_NEAR(ref->transform.position().z, -6 + 0.5f, 0.11f);
  EXPECT_NEAR(ref->transform.position().x, 4, 1e-5);
  runSeconds(5);
  EXPECT_FALSE(ref);
}

TEST_F(NoticesTest, EveryFloatingTemplateRemovesItself) {
  general_functions::showOSmessage("a");
  general_functions::showOSmessage("b", 12, rd::Color{0, 1, 0, 1});
  general_functions::showOSmessage("c", 1.5f, rd::Color{1, 1, 0, 1}, true);
  general_functions::showHitBox(3, rd::Vec3(0, 2, 0), true);
  general_functions::showHealBox(3, rd::Vec3(0, 2, 0));
  general_functions::showExpBox(3);
  runFrames(1);
  // All six carry a destroyaftertime, so they are gathered by it whatever their names. References
  // are kept instead of pointers because they are read after the entities have gone.
  std::vector<rd::EntityRef> notices;
  for (auto& e : engine->allEntities())
    if (e->get<destroyaftertime>()) notices.push_back(e.get());
  ASSERT_EQ(notices.size(), 6u);
  runSeconds(5);
  for (auto& n : notices) EXPECT_FALSE(n);
}

TEST_F(NoticesTest, NoticeStylesFollowTheirVariant) {
  // Without a fourth argument the number is a font size. With one it is a scale, which reaches the
  // first child only when the flag asks for the screen overlay.
  general_functions::showOSmessage("sized", 26, rd::Color{1, 0, 0, 1});
  general_functions::showOSmessage("world", 1.5f, rd::Color{0, 0, 1, 1}, false);
  general_functions::showOSmessage("screen", 1.5f, rd::Color{1, 1, 0, 1}, true);
  runFrames(1);
  // All three copies have the same name, so they are told apart by their text, which must
  // therefore differ.
  std::map<std::string, rd::Entity*> byText;
  for (auto& e : engine->allEntities())
    if (e->name == "OSmessage(Clone)") byText[shownText(e.get())] = e.get();
  ASSERT_EQ(byText.size(), 3u);

  rd::Text* sized = byText["sized"]->getInChildren<rd::Text>(true);
  EXPECT_EQ(sized->fontSize, 26);
  EXPECT_EQ(sized->color, (rd::Color{1, 0, 0, 1}));
  // One unit above the hero in y: 3 + 1 = 4.
  EXPECT_EQ(byText["sized"]->transform.position(), rd::Vec3(4, 4, -2));

  // Off the screen overlay the size is ignored.
  rd::Entity* world = byText["world"];
  EXPECT_FALSE(world->get<rd::Canvas>()->screenSpace);
  EXPECT_EQ(world->child(0)->transform.localScale(), rd::Vec3(1, 1, 1));
  EXPECT_EQ(world->getInChildren<rd::Text>(true)->color, (rd::Color{0, 0, 1, 1}));

  rd::Entity* screen = byText["screen"];
  EXPECT_TRUE(screen->get<rd::Canvas>()->screenSpace);
  EXPECT_EQ(screen->child(0)->transform.localScale(), rd::Vec3(1.5f, 1.5f, 1.5f));
}

TEST_F(NoticesTest, NoticesNeedAHero) {
  // A frame is run after the removal so that no entity tagged Player is left when the notices are
  // asked for.
  engine->destroy(hero);
  runFrames(1);
  general_functions::showOSmessage("nobody");
  general_functions::showExpBox(5);
  runFrames(1);
  EXPECT_EQ(placed("OSmessage(Clone)"), nullptr);
  EXPECT_EQ(placed("expBox(Clone)"), nullptr);
}

TEST_F(NoticesTest, ShowMessageFillsTheBoxItPlacedEvenWithAnotherOpen) {
  rd::Entity* first = general_functions::ShowMessage("first");
  runFrames(1);
  rd::Entity* second = general_functions::ShowMessage("second");
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(second->tag, "messagebox");
  // The text is read without running a frame, so ShowMessage must have filled in the new box
  // before returning. Filling whichever box a search by tag finds could overwrite the first one.
  EXPECT_EQ(second->get<messageboxscript>()->messagetext, "second");
  EXPECT_EQ(first->get<messageboxscript>()->messagetext, "first");
}

}  // namespace
