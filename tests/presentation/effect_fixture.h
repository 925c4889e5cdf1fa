#pragma once
// A game engine with a camera over the origin (so things there are seen), and
// helpers to follow an effect frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/components/sprite_renderer.h"
#include "platform/entity_ref.h"
#include "support/game_fixture.h"

constexpr double kFrame = 1.0 / 60;

class EffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    rd::Entity* cam = engine->createEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.setPosition({0, 20, 0});
    cam->add<rd::Camera>()->orthographicSize = 5;
  }

  // Runs frames until the entity is gone; the number of frames it took.
  int framesUntilGone(const rd::EntityRef& ref, int limit = 2000) {
    int n = 0;
    while (ref.get() && n < limit) {
      runFrames(1);
      ++n;
    }
    return n;
  }
  int placedCount(const std::string& name) {
    int n = 0;
    for (auto& e : engine->allEntities())
      if (e->name == name && !e->isRemoved()) ++n;
    return n;
  }
  std::vector<rd::Entity*> placed(const std::string& name) {
    std::vector<rd::Entity*> out;
    for (auto& e : engine->allEntities())
      if (e->name == name && !e->isRemoved()) out.push_back(e.get());
    return out;
  }
};
