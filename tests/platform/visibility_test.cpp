// Became-visible and became-invisible notifications against the camera's view.
#include "platform/visibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/components/sprite_renderer.h"
#include "platform/support/frontend_support.h"

namespace {

// Counts the notifications instead of keeping a flag, so a transition reported twice shows up as a
// wrong number.
class SeenLog : public rd::Component {
 public:
  int shown = 0, hidden = 0;
  void onBecameVisible() override { ++shown; }
  void onBecameInvisible() override { ++hidden; }
};

// The base rig is constructed first, so the engine is there when this constructor adds the camera.
// The view is centred on x 0, z 0 and looks down from a height of 10, which is why the tests put
// their sprites lower than that.
struct VisRig : fe::Rig {
  VisRig() {
    cam = engine->createEntity("cam");
    cam->tag = "MainCamera";
    cam->transform.setLocalPosition({0, 10, 0});
    cam->add<rd::Camera>()->orthographicSize = 5;  // 800 x 480: 16.67 x 10 units
  }
  // A 2 x 2 unit sprite.
  rd::Entity* sprite(rd::Vec3 at, rd::Entity* parent = nullptr) {
    rd::Entity* e = engine->createEntity("s", parent);
    e->transform.setLocalPosition(at);
    auto* r = e->add<rd::SpriteRenderer>();
    // 16 pixels make 2 units, so 8 pixels make one. The test that swaps in a 160 pixel wide
    // picture relies on this: it becomes 20 units wide.
    r->texture = rd::Texture::create(16, 16);
    return e;
  }
  rd::Entity* cam;
};

RD_COMPONENT_ID(SeenLog, "TestSeenLog", TestSeenLog) {}

TEST(Visibility, EdgesOfTheNominalHeadlessView) {
  struct Case {
    rd::Vec3 at;
    bool seen;
  };
  // Half view 8.33 x 5; the sprite reaches 1 unit from its centre.
  const Case cases[] = {
      {{0, 1, 0}, true},    {{9.3f, 1, 0}, true},  {{9.4f, 1, 0}, false},
      {{0, 1, 5.9f}, true}, {{0, 1, 6.1f}, false}, {{-9.3f, 1, -5.9f}, true},
  };
  // Sideways the limit is 8.33 + 1 = 9.33, so 9.3 is still seen and 9.4 is not. Up and down the
  // screen it is 5 + 1 = 6, with 5.9 and 6.1 on either side.
  for (const Case& c : cases) {
    VisRig rig;
    rd::Entity* e = rig.sprite(c.at);
    auto* log = e->add<SeenLog>();
    rig.engine->step();
    EXPECT_EQ(log->shown, c.seen ? 1 : 0) << c.at.x << "," << c.at.z;
    // Asking the system directly has to agree with what the component was told.
    EXPECT_EQ(rig.engine->system<rd::VisibilitySystem>()->isVisible(*e), c.seen);
  }
}

TEST(Visibility, TransitionsAreReportedOnceEach) {
  VisRig rig;
  rd::Entity* e = rig.sprite({0, 1, 0});
  auto* log = e->add<SeenLog>();
  // Three frames with nothing changing: the count must stay at 1 after the first of them.
  rig.engine->runFrames(3);
  EXPECT_EQ(log->shown, 1);
  e->transform.setLocalPosition({30, 1, 0});
  rig.engine->runFrames(3);
  EXPECT_EQ(log->hidden, 1);
  // The camera follows: seen again.
  rig.cam->transform.setLocalPosition({30, 10, 0});
  rig.engine->runFrames(2);
  EXPECT_EQ(log->shown, 2);
  // Switching the entity off or the renderer off hides it; back on shows it.
  e->setActive(false);
  rig.engine->step();
  EXPECT_EQ(log->hidden, 2);
  e->setActive(true);
  rig.engine->step();
  // The entity was switched back on and stepped before this, which makes the third showing;
  // turning off the renderer alone then makes the third hiding.
  e->get<rd::SpriteRenderer>()->enabled = false;
  rig.engine->step();
  EXPECT_EQ(log->shown, 3);
  EXPECT_EQ(log->hidden, 3);
  // Zooming out brings far sprites in.
  rd::Entity* far = rig.sprite({30 + 15, 1, 0});
  // The sprite is 15 units from the camera at x 30, beyond the reach of 8.33 + 1.
  auto* farLog = far->add<SeenLog>();
  rig.engine->step();
  EXPECT_EQ(farLog->shown, 0);
  // Doubling the size widens the half view to 16.67, which takes in the sprite's centre at 15
  // though neither sprite nor camera moved.
  rig.cam->get<rd::Camera>()->orthographicSize = 10;
  rig.engine->step();
  EXPECT_EQ(farLog->shown, 1);
}

TEST(Visibility, AnEntityWithoutAPictureIsSeenThroughItsParts) {
  VisRig rig;
  rd::Entity* monster = rig.engine->createEntity("monster");
  // The log sits on the parent, which has no renderer of its own, so what it hears has to come
  // from the child's sprite.
  auto* log = monster->add<SeenLog>();
  rd::Entity* body = rig.sprite({0, 2, 0}, monster);
  rig.engine->step();
  EXPECT_EQ(log->shown, 1);
  // With its one visible part gone the parent counts as hidden, though both entities are still
  // active.
  body->get<rd::SpriteRenderer>()->enabled = false;
  rig.engine->step();
  EXPECT_EQ(log->hidden, 1);
}

TEST(Visibility, NoCameraSeesNothing) {
  VisRig rig;
  rd::Entity* e = rig.sprite({0, 1, 0});
  auto* log = e->add<SeenLog>();
  rig.engine->step();
  // The first step showed the sprite, so losing the camera must report it hidden. The sprite
  // itself is left untouched.
  rig.cam->setActive(false);
  rig.engine->step();
  EXPECT_EQ(log->shown, 1);
  EXPECT_EQ(log->hidden, 1);
}

// What changes about a moving sprite is seen in the frame it happens, whatever it is.
TEST(Visibility, ChangesToAMovingSpriteAreSeenInTheirFrame) {
  // The change gets the sprite and its parent, and seen is the state expected afterwards. The
  // sprite starts in the opposite state, so each case has to cause one transition.
  struct Case {
    const char* what;
    std::function<void(rd::Entity& e, rd::Entity& parent)> change;
    bool seen;
  };
  const Case cases[] = {
      {"moved far away",
       [](rd::Entity& e, rd::Entity&) {
         e.transform.setLocalPosition({200, 1, -300});
       },
       false},
      {"its parent moved away",
       [](rd::Entity&, rd::Entity& p) {
         p.transform.setPosition({-90, 0, 0});
       },
       false},
      {"moved in the world",
       [](rd::Entity& e, rd::Entity&) {
         e.transform.setPosition({-90, 1, 0});
       },
       false},
      {"taken under an entity far away",
       [](rd::Entity& e, rd::Entity&) {
         rd::Entity* far = e.engine().createEntity("far");
         far->transform.setPosition({-90, 0, 0});
         // With false the local position is kept instead of the place in the world, so the sprite
         // jumps from (0, 1, 0) to (-90, 1, 0).
         e.setParent(far, false);
       },
       false},
      {"its parent taken under an entity far away",
       [](rd::Entity&, rd::Entity& p) {
         rd::Entity* far = p.engine().createEntity("far");
         far->transform.setPosition({-90, 0, 0});
         p.setParent(far, false);
       },
       false},
      {"its parent's parent moved away",
       [](rd::Entity&, rd::Entity& p) {
         rd::Entity* grand = p.engine().createEntity("grand");
         p.setParent(grand);
         // A frame with the new parent in place comes first, so that the move two levels up is the
         // one change the last step has to notice.
         p.engine().step();
         grand->transform.setPosition({-90, 0, 0});
       },
       false},
      {"grown to reach into the view",
       [](rd::Entity& e, rd::Entity&) {
         // Six times the size gives a half width of 6, so from x 14 the sprite reaches to 8, just
         // inside the edge at 8.33.
         e.transform.setLocalScale({6, 6, 6});
       },
       true},
      {"lifted above the camera",
       [](rd::Entity& e, rd::Entity&) {
         // Multiplying by (1, 0, 1) clears the height and keeps x and z, so the sprite stays in
         // the middle of the view and leaves it by height alone.
         e.transform.setLocalPosition(e.transform.localPosition() * rd::Vec3(1, 0, 1) + rd::Vec3(0, 100, 0));
       },
       false},
      {"picture taken away", [](rd::Entity& e, rd::Entity&) { e.get<rd::SpriteRenderer>()->texture = nullptr; }, false},
      {"a wider picture reaching into the view",
       [](rd::Entity& e, rd::Entity&) { e.get<rd::SpriteRenderer>()->texture = rd::Texture::create(160, 16); }, true},
  };
  for (const Case& c : cases) {
    VisRig rig;
    rd::Entity* parent = rig.engine->createEntity("parent");
    // Just outside the view on the right, unless it says otherwise.
    rd::Entity* e = rig.sprite({c.seen ? 14.0f : 0.0f, 1, 0}, parent);
    auto* log = e->add<SeenLog>();
    rig.engine->step();
    // Checks the starting state first: at x 14 the sprite reaches to 13, outside the view. Without
    // this a case could pass with no transition at all. The wide picture later reaches from 14 to
    // 14 - 10 = 4.
    ASSERT_EQ(log->shown, c.seen ? 0 : 1) << c.what;
    c.change(*e, *parent);
    rig.engine->step();
    // One showing is right for both kinds of case: it comes before the change for those that
    // vanish and after it for those that appear.
    EXPECT_EQ(log->shown, 1) << c.what;
    EXPECT_EQ(log->hidden, c.seen ? 0 : 1) << c.what;
  }
}

// Static sprites are taken to stay put: a change is seen where the camera
// looks at once, at once after markChanged(), and anywhere within a few frames.
TEST(Visibility, StaticSpritesAreLookedAtWhereTheViewReachesAndInTurn) {
  VisRig rig;
  std::vector<rd::Entity*> far;
  // Fills 15 rows of 20, from x 100 to 138 and z 0 to 28, all far from the view. i / 20 is a
  // whole-number division and gives the row.
  for (int i = 0; i < 300; ++i) {
    rd::Entity* e = rig.sprite({100.0f + 2 * (i % 20), 1, 2.0f * (i / 20)});
    e->get<rd::SpriteRenderer>()->isStatic = true;
    far.push_back(e);
  }
  rd::Entity* near = rig.sprite({0, 1, 0});
  near->get<rd::SpriteRenderer>()->isStatic = true;
  auto* nearLog = near->add<SeenLog>();
  auto* farLog = far[150]->add<SeenLog>();
  auto* noticed = far[151]->add<SeenLog>();
  rig.engine->step();
  EXPECT_EQ(nearLog->shown, 1);
  near->get<rd::SpriteRenderer>()->enabled = false;
  rig.engine->step();
  EXPECT_EQ(nearLog->hidden, 1) << "in view: at once";
  // Both sprites move into the view from outside it and differ in markChanged() alone, so the
  // marked one must be noticed in the next step.
  far[151]->transform.setLocalPosition({2, 1, 2});
  far[151]->get<rd::SpriteRenderer>()->markChanged();
  far[150]->transform.setLocalPosition({-2, 1, -2});
  rig.engine->step();
  EXPECT_EQ(noticed->shown, 1) << "marked: at once";
  // The unmarked sprite is not checked after the single step, since its turn may or may not have
  // come by then. Ten frames must be enough to get round to it among some 300.
  rig.engine->runFrames(10);
  EXPECT_EQ(farLog->shown, 1) << "unmarked: within a few frames";
}

TEST(SpriteOrientation, TurnOnScreenFromTheRestingOrientation) {
  struct Case {
    rd::Vec3 euler;
    float angle;  // clockwise on the screen
  };
  const Case cases[] = {
      {{0, 180, 0}, 0},  {{90, 0, 0}, 0},     {{0, 225, 0}, 45}, {{0, 90, 0}, -90},
      {{90, 45, 0}, 45}, {{90, -90, 0}, -90}, {{0, 0, 0}, -180}, {{90, 30, 10}, 20},
  };
  for (const Case& c : cases) {
    float a = rd::screenAngleDegrees(rd::eulerDegrees(c.euler));
    // The remainder brings the difference into -180 to 180, so angles a full turn apart, such as
    // 180 and -180, count as equal.
    float diff = std::remainder(a - c.angle, 360.0f);
    EXPECT_NEAR(diff, 0, 1e-3) << c.euler.x << "," << c.euler.y << "," << c.euler.z << " gave " << a;
  }
}

TEST(SpriteOrientation, DiagonalArrowPointsAlongItsFlight) {
  // The arrow picture points up-right; the controller turns it by the aim yaw.
  const float pi = 3.1415927f;
  for (int i = 0; i < 16; ++i) {
    float flight = i * 2 * pi / 16;
    float h = std::sin(flight), v = std::cos(flight);  // x and z of the flight
    // atan2(h, v) measures the flight from +z towards +x. For flight along +z it is 0, the yaw is
    // 135 and the screen angle is 135 - 180 = -45, which turns the up-right tip to point straight
    // up.
    float yaw = std::atan2(h, v) * 180 / pi + 135;
    float a = rd::screenAngleDegrees(rd::eulerDegrees({0, yaw, 0})) * pi / 180;
    // Turn the picture's tip (1, 1) clockwise by a, screen x right and y up.
    float tx = (std::cos(a) + std::sin(a)) / std::sqrt(2.0f);
    // Dividing by the root of 2 makes the tip's length 1, so it can be compared with the flight
    // direction directly. At -45 degrees this gives (0, 1).
    float ty = (-std::sin(a) + std::cos(a)) / std::sqrt(2.0f);
    EXPECT_NEAR(tx, h, 1e-4) << i;
    EXPECT_NEAR(ty, v, 1e-4) << i;
  }
}

}  // namespace
