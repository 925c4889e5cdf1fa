// Small dungeon scenery: debris pieces and the ceiling.
#include "dungeon/scenery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/components/sprite_renderer.h"
#include "support/game_fixture.h"

namespace {

class Scenery : public GameTest {};

TEST_F(Scenery, DebrisPiecesTakeASmallPictureAndATurn) {
  std::set<std::string> pictures;
  // The picture is drawn at random, so thirty pieces are made to let more than three different
  // names turn up.
  for (int i = 0; i < 30; ++i) {
    rd::Entity* e = engine->createEntity("debris");
    e->add<debrisGenerator>();
    engine->step();
    auto* sprite = e->get<rd::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, glm::ivec4(0, 0, 8, 8));
    EXPECT_EQ(sprite->texture->width(), 8);
    pictures.insert(sprite->texture->name);
    // Laid flat, turned by a whole number of degrees.
    rd::Quat q = e->transform.rotation();
    bool flat = false;
    // Tries every whole degree. The absolute value is needed because a quaternion and its negative
    // describe the same turn.
    for (int d = 0; d < 360 && !flat; ++d)
      flat = std::abs(glm::dot(q, rd::eulerDegrees(rd::Vec3(90, static_cast<float>(d), 0)))) > 0.99999f;
    EXPECT_TRUE(flat);
  }
  EXPECT_GT(pictures.size(), 3u);
}

TEST_F(Scenery, TheCeilingHidesThenHoversOverTheHero) {
  rd::Entity* hero = engine->instantiate("player", rd::Vec3(4, 3, 6));
  rd::Entity* ceiling = engine->createEntity("ceiling");
  ceiling->add<CeilingScript>();
  engine->step();
  EXPECT_FALSE(ceiling->activeSelf());
  hero->transform.setPosition(rd::Vec3(10, 3, -2));
  // After about one second the ceiling has moved to the hero's new x and z, though it is still
  // hidden. Its clock must therefore run while it is inactive, or it could never switch itself on
  // during the four seconds that follow.
  runSeconds(1.05);
  EXPECT_EQ(ceiling->transform.position(), rd::Vec3(10, 3.1f, -2));
  EXPECT_FALSE(ceiling->activeSelf());
  runSeconds(4);
  EXPECT_TRUE(ceiling->activeSelf());
}

}  // namespace
