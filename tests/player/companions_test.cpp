// The controller's companions: the drawn pointer, the short-lived ground
// object, the follower and the backpack window's close control.
#include "player/companions.h"

#include <gtest/gtest.h>

#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/ui_input.h"
#include "player/hero_fixture.h"

namespace {

// Each test adds one companion component to a bare entity, without a template, and lets the
// engine's frames drive it. Results are read from the entity's transform, from whether its id
// still resolves, or from what a recording painter was asked to draw. HeroTest supplies the hero
// that the second positioner runs into.
class Companions : public HeroTest {};

TEST_F(Companions, APositionerStandsAtHeightTwoAndGoesAfterFiveSecondsOrAtAHit) {
  rd::Entity* a = engine->createEntity("a");
  a->transform.setPosition(rd::Vec3(4, 7, 4));
  a->transform.setEulerAngles(rd::Vec3(10, 20, 30));
  a->add<positioner>();
  // The id is kept because the entity is expected to be destroyed; looking it up gives null then,
  // while the pointer could no longer be used.
  uint64_t id = a->id();
  runFrames(1);
  EXPECT_EQ(a->transform.position(), rd::Vec3(4, 2, 4));
  rd::Vec3 e = a->transform.eulerAngles();
  EXPECT_NEAR(e.y, 180, 1e-3f);
  EXPECT_NEAR(e.x, 0, 1e-3f);
  runSeconds(4.9);
  EXPECT_NE(engine->byId(id), nullptr);
  runSeconds(0.2);
  EXPECT_EQ(engine->byId(id), nullptr);

  rd::Entity* b = engine->createEntity("b");
  b->transform.setPosition(rd::Vec3(3, 3, 0));
  b->add<positioner>();
  // From x = 3 at speed 5 it reaches the hero at x = 0 within 0.6 seconds, so being gone after one
  // second is due to the hit, not to the five-second life.
  b->add<rd::Rigidbody>()->velocity = rd::Vec3(-5, 0, 0);
  b->add<rd::CircleCollider>()->radius = 0.3f;
  id = b->id();
  runSeconds(1);
  EXPECT_EQ(engine->byId(id), nullptr) << "gone on bumping into the hero";
}

TEST_F(Companions, KeepPositionFollowsItsTargetWhileThereIsOne) {
  rd::Entity* target = engine->createEntity("target");
  target->transform.setPosition(rd::Vec3(1, 2, 3));
  rd::Entity* f = engine->createEntity("follower");
  f->add<KeepPosition>()->target = target;
  runFrames(1);
  EXPECT_EQ(f->transform.position(), rd::Vec3(1, 2, 3));
  target->transform.setPosition(rd::Vec3(-4, 2, 0));
  runFrames(1);
  EXPECT_EQ(f->transform.position(), rd::Vec3(-4, 2, 0));
  engine->destroy(target);
  runFrames(2);
  EXPECT_EQ(f->transform.position(), rd::Vec3(-4, 2, 0)) << "stays put once the target is gone";
}

TEST_F(Companions, ThePointerIsDrawnAtThePointerAndShown) {
  struct Painter : rd::GuiPainter {
    std::vector<glm::vec4> rects;
    int width() const override { return 800; }
    int height() const override { return 480; }
    void drawTexture(const std::shared_ptr<rd::Texture>&, glm::vec4 r, rd::Color) override { rects.push_back(r); }
    void fillRect(glm::vec4, rd::Color) override {}
    void drawLine(rd::Vec2, rd::Vec2, rd::Color) override {}
  } painter;
  // Hidden first, so that the pointer being visible later can only come from the component.
  rd::setPointerVisible(false);
  rd::Entity* e = engine->createEntity("pointer");
  auto* p = e->add<mouse_pointer>();
  p->cursorTexture = rd::Texture::create(16, 16);
  runFrames(1);
  EXPECT_TRUE(rd::pointerVisible());
  engine->input.pointerMove(rd::Vec2(120, 40));
  rd::runImmediateGui(*engine, painter);
  ASSERT_EQ(painter.rects.size(), 1u);
  // The pointer position is the rectangle's corner, and the size is 32 by 32 although the texture
  // is 16 by 16.
  EXPECT_EQ(painter.rects[0], glm::vec4(120, 40, 32, 32));
}

}  // namespace
