// The shield skill's floating shield.
#include "player/skill_divine_protection.h"

#include <gtest/gtest.h>

#include "player/hero_fixture.h"

namespace {

// Puts a shield into inventory slot 3, creates the protection over the hero, and checks its
// picture, its following, its blinking and the shared divProtState. The shield must be worn before
// the protection's first frame runs, because its picture is taken from there. The state reads 0
// while a protection stands and 1 once none is left. The id is kept beside the pointer for looking
// the entity up after its end.
class Protection : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    rd::Entity* shield = engine->createEntity("shield");
    shield->add<rd::SpriteRenderer>()->texture = engine->assets.texture("qelmSprites/Items/default/dullshield");
    shield->add<itemstats>()->typeOfItem = "shield";
    inventory::inv[3] = shield;
    protection = engine->instantiate("divineprotection", heroAt() + rd::Vec3(0, 1, 0));
    ASSERT_NE(protection, nullptr);
    protectionId = protection->id();
    runFrames(1);
  }
  rd::SpriteRenderer* sprite() const { return protection->get<rd::SpriteRenderer>(); }
  rd::Entity* protection = nullptr;
  uint64_t protectionId = 0;
};

TEST_F(Protection, TheWornShieldFloatsOverTheHeroAndFollowsHim) {
  auto* skill = protection->get<skill_divine_protection>();
  const auto shield = inventory::inv[3]->get<rd::SpriteRenderer>()->mainTexture();
  ASSERT_FALSE(skill->frames1.empty());
  EXPECT_EQ(skill->frames1[0], shield);
  EXPECT_EQ(sprite()->mainTexture(), shield);
  EXPECT_EQ(sprite()->pivot, rd::Vec2(0.5f, 0.5f));
  hero->transform.setPosition(rd::Vec3(4, 3, -2));
  runFrames(1);
  EXPECT_EQ(protection->transform.position(), rd::Vec3(4, 4, -2));
}

TEST_F(Protection, ItBlinksFromTheThirdSecondAndIsShownAtTheEnd) {
  runSeconds(2.95);
  EXPECT_TRUE(sprite()->enabled);
  // Hidden at 3 s, then every quarter second: shown, hidden, ... and shown at 4.75 s.
  const bool expected[] = {false, true, false, true, false, true, false, true};
  for (int i = 0; i < 8; ++i) {
    // The samples fall at about 3.2, 3.45 and so on up to 4.95 seconds, well inside each
    // quarter-second phase, so a frame more or less does not matter.
    runSeconds(0.25);
    SCOPED_TRACE(i);
    EXPECT_EQ(sprite()->enabled, expected[i]);
  }
  EXPECT_EQ(data::divProtState, 0);
  runSeconds(0.3);
  rd::Entity* left = engine->byId(protectionId);
  EXPECT_TRUE(!left || left->isRemoved());
  EXPECT_EQ(data::divProtState, 1);
}

TEST_F(Protection, AnotherProtectionStillStandingKeepsTheBlowsOff) {
  rd::Entity* second = engine->instantiate("divineprotection", heroAt());
  runFrames(1);
  // The older one goes first, so its end must not set the state back while the second stands.
  engine->destroy(protection);
  runFrames(1);
  EXPECT_EQ(data::divProtState, 0);
  engine->destroy(second);
  runFrames(1);
  EXPECT_EQ(data::divProtState, 1);
}

}  // namespace
