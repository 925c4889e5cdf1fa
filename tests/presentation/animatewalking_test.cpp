// The hero's walking frames: cut from his skin pictures, played while an
// axis moves, mirrored to face where he goes; and the save files' hooks.
#include "presentation/animatewalking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/sprite_renderer.h"
#include "presentation/animation_hooks.h"
#include "support/game_fixture.h"

namespace {

// The hero as the game places him, standing still until an axis moves.
class WalkingTest : public GameTest {
 protected:
  // The engine comes from the base SetUp, so that runs first. A failed ASSERT leaves SetUp at once
  // and the test body is skipped, so the pointers below are not followed when the template or the
  // component is absent. One frame runs before a test looks at the picture.
  void SetUp() override {
    GameTest::SetUp();
    hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    ASSERT_NE(hero, nullptr);
    sprite = hero->find("Sprite")->get<rd::SpriteRenderer>();
    walking = animatewalking::hero();
    ASSERT_NE(walking, nullptr);
    runFrames(1);
  }
  // Sets all four axes on each call, so a pad value left out goes back to zero and nothing carries
  // over from the step before.
  void axes(float h, float v, float padH = 0, float padV = 0) {
    engine->input.setAxis("Horizontal", h);
    engine->input.setAxis("Vertical", v);
    engine->input.setAxis("btjplsH", padH);
    engine->input.setAxis("btjplsV", padV);
  }
  // Gives a name even without a texture, so a comparison fails instead of following a null
  // pointer.
  std::string frame() const { return sprite->texture ? sprite->texture->name : "none"; }

  rd::Entity* hero = nullptr;
  rd::SpriteRenderer* sprite = nullptr;
  animatewalking* walking = nullptr;
};

TEST_F(WalkingTest, StartsOnTheFirstFrameFacingLeft) {
  EXPECT_EQ(frame(), "player1");
  EXPECT_TRUE(sprite->flipX);
  EXPECT_FALSE(walking->facingRight());
  EXPECT_EQ(walking->framesPerSecond, 10);
  ASSERT_EQ(walking->sprites().size(), 2u);
  EXPECT_EQ(walking->sprites()[1].rect, glm::ivec4(0, 0, 16, 16));
  EXPECT_EQ(walking->sprites()[1].pivot, rd::Vec2(0.5f, 0.5f));
}

TEST_F(WalkingTest, FacingFollowsTheHorizontalAxesAndHoldsWhileWalkingUpOrDown) {
  struct Step {
    float h, v, padH, padV;
    // The expected flipX; facingRight() has to be its opposite.
    bool mirrored;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"right", {{1, 0, 0, 0, false}}},
      {"left then up stays mirrored", {{-1, 0, 0, 0, true}, {0, 1, 0, 0, true}}},
      {"right then down stays turned", {{0.4f, 0, 0, 0, false}, {0, -1, 0, 0, false}}},
      {"gamepad left then right", {{0, 0, 0.3f, 0, false}, {0, 0, -0.3f, 0, true}}},
      {"up only keeps the start facing", {{0, 1, 0, 0, true}}},
      {"stick wins over a centred pad", {{0.2f, 0, 0, 0, false}, {0, 0, 0, 0.5f, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Facing outlasts a centred axis, so each case needs a new component to get back to the start
    // facing. The member is pointed at the new one because the checks below read it.
    hero->removeComponent(walking);
    runFrames(1);
    walking = hero->find("Sprite")->add<animatewalking>();
    walking->frames1 = {engine->assets.texture("qelmSprites/Characters/player1"),
                        engine->assets.texture("qelmSprites/Characters/player2")};
    axes(0, 0);
    runFrames(1);
    // The case before may have ended unmirrored, as "right" does, so this shows that the new
    // component turned the sprite back.
    ASSERT_TRUE(sprite->flipX);
    for (const Step& s : c.steps) {
      // In "right then down" the second step has no horizontal input at all, so the false it
      // expects can only be the facing kept from 0.4.
      axes(s.h, s.v, s.padH, s.padV);
      runFrames(10);
      EXPECT_EQ(sprite->flipX, s.mirrored);
      EXPECT_EQ(walking->facingRight(), !s.mirrored);
    }
  }
}

TEST_F(WalkingTest, WalkingAlternatesTheFramesAndStandingStillKeepsTheCurrentOne) {
  axes(0, 0);
  runFrames(40);
  EXPECT_EQ(frame(), "player1") << "standing still never animates";
  axes(0, -1);
  std::string seen;
  // 36 frames are 0.6 s, six picture times at 10 a second, enough for the five entries compared.
  // The last character of the name, 1 or 2, stands for the picture.
  for (int f = 0; f < 36; ++f) {
    runFrames(1);
    if (seen.empty() || seen.back() != frame().back()) seen += frame().back();
  }
  EXPECT_GE(seen.size(), 5u);
  // Which picture comes first is left open; only the alternation from there on is fixed.
  EXPECT_EQ(seen.substr(0, 5), seen[0] == '1' ? "12121" : "21212");
  // Stop on the second frame: it stays.
  while (frame() != "player2") runFrames(1);
  axes(0, 0);
  runFrames(45);
  EXPECT_EQ(frame(), "player2");
}

TEST_F(WalkingTest, NewFramesShowAfterCreateSpritesOnly) {
  auto painted1 = rd::Texture::create(16, 16, "painted1");
  auto painted2 = rd::Texture::create(16, 16, "painted2");
  walking->frames1 = {painted1, painted2};
  axes(1, 0);
  runFrames(20);
  EXPECT_EQ(frame().substr(0, 6), "player") << "old sprites until rebuilt";
  axes(0, 0);
  runFrames(1);
  // Both sets of names end in 1 or 2, so this digit tells which of the new pictures must appear.
  char standing = frame().back();
  walking->CreateSprites();
  // No frame has run since CreateSprites, so the call itself has to put the new picture on a
  // standing hero; his update would not do it.
  EXPECT_EQ(frame(), std::string("painted") + standing) << "standing hero shows his frame in the new pictures";
  axes(1, 0);
  runFrames(20);
  EXPECT_EQ(frame().substr(0, 7), "painted");
}

TEST_F(WalkingTest, SmallPaintedFramesAreCutWholeAndShownAtTheHerosSize) {
  auto small1 = rd::Texture::create(8, 8, "small1");
  auto small2 = rd::Texture::create(8, 8, "small2");
  // Neither CreateSprites nor a frame follows before the checks, so the hook has to rebuild the
  // sprites as well as store the textures.
  setHeroWalkingFrames(small1, small2);
  ASSERT_EQ(walking->sprites().size(), 2u);
  EXPECT_EQ(walking->sprites()[0].rect, glm::ivec4(0, 0, 8, 8));
  EXPECT_EQ(frame(), "small1");
  // Eight pixels over the width sixteen cover at the hero's usual scale.
  EXPECT_FLOAT_EQ(sprite->effectiveRect().z / sprite->pixelsPerUnit, 2.0f);
  setHeroWalkingFrames(engine->assets.texture("qelmSprites/Characters/player1"),
                       engine->assets.texture("qelmSprites/Characters/player2"));
  // 16 / 8 is 2, as 8 / 4 was for the small pair: pixelsPerUnit has to follow the picture's width
  // in both directions.
  EXPECT_FLOAT_EQ(sprite->effectiveRect().z / sprite->pixelsPerUnit, 2.0f);
}

TEST_F(WalkingTest, SaveHooksReadAndWriteTheHerosFrames) {
  auto [first, second] = heroWalkingFrames();
  EXPECT_EQ(first->name, "player1");
  EXPECT_EQ(second->name, "player2");
  auto p1 = rd::Texture::create(16, 16, "p1"), p2 = rd::Texture::create(16, 16, "p2");
  setHeroWalkingFrames(p1, p2);
  EXPECT_EQ(walking->frames1[0], p1);
  EXPECT_EQ(walking->frames1[1], p2);
  EXPECT_EQ(heroWalkingFrames().second, p2);
  EXPECT_EQ(frame(), "p1");

  // From here the fixture's hero, sprite and walking pointers are not used; the checks go through
  // the static lookup and the free functions, which must cope with having no hero.
  engine->destroy(hero);
  runFrames(1);
  EXPECT_EQ(animatewalking::hero(), nullptr);
  EXPECT_EQ(heroWalkingFrames().first->name, "player1") << "no hero: the built-in frames";
  setHeroWalkingFrames(p1, p2);  // nothing to wear them; no harm
  rebuildHeroWalkingSprites();
}

}  // namespace
