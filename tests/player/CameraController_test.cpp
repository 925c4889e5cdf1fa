// The camera hangs above the hero (or another target) and takes the stored zoom.
#include "player/CameraController.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
#include "player/hero_fixture.h"

namespace {

class Camera : public HeroTest {};

TEST_F(Camera, HangsAboveTheHeroAfterEverythingElseMoved) {
  rd::Entity* cam = engine->createEntity("Main Camera");
  cam->add<rd::Camera>();
  cam->add<CameraController>();
  // A component that moves the hero in its own update: the camera must see where he ended up.
  struct Mover : rd::Component {
    void update() override { entity().transform.translate(rd::Vec3(1, 0, 0)); }
  };
  hero->add<Mover>();
  runFrames(3);
  EXPECT_EQ(cam->transform.position(), heroAt() + rd::Vec3(0, 5, 0));
  rd::Entity* other = engine->createEntity("other");
  other->transform.setPosition(rd::Vec3(7, 1, 7));
  cam->get<CameraController>()->target = other;
  runFrames(1);
  EXPECT_EQ(cam->transform.position(), rd::Vec3(7, 6, 7));
}

TEST_F(Camera, TakesTheStoredZoom) {
  engine->storage.setInt("cameraZoom", 8);
  rd::Entity* cam = engine->createEntity("Main Camera");
  auto* camera = cam->add<rd::Camera>();
  cam->add<CameraController>();
  runFrames(1);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 8);
}

}  // namespace
