/*
 * Plays the fuse sound and sets a timer at start, turns the bomb on each update, and on Explode
 * spawns the effects and destroys the bomb.
 */
#include "player/bomb_script.h"

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void bomb_script::start() {
  engine().audio().play("bomb_fuse");
  invoke("Explode", 2);
}

void bomb_script::update() {
  // Ten degrees per update, whatever the frame time: 36 updates make a full turn.
  rotation += 10;
  transform().setRotation(rd::eulerDegrees(rd::Vec3(0, static_cast<float>(rotation), 0)));
}

void bomb_script::Explode() {
  // Explode is also registered as an operation, so it can be called apart from the timer; only the
  // first call counts.
  if (exploded_) return;
  exploded_ = true;
  rd::Engine& eng = engine();
  rd::Random& random = eng.random;
  const rd::Vec3 p = transform().position();
  eng.audio().play("bomb_blast");
  eng.instantiate("bomb_strike_distance", p);
  const int fires = random.range(3, 7);
  for (int i = 0; i < fires; ++i) {
    // Drawn in separate statements because C++ leaves the order of constructor arguments open,
    // which could swap the two random values.
    const int a = random.range(0, 4);
    const int b = random.range(0, 4);
    eng.instantiate("debris/fire", rd::Vec3(p.x + static_cast<float>(a - 2), p.y, p.z + static_cast<float>(b - 2)));
  }
  const int clouds = random.range(3, 9);
  for (int i = 0; i < clouds; ++i) {
    const int a = random.range(0, 6);
    const int b = random.range(0, 6);
    rd::Entity* smoke = eng.instantiate("smoke-fog", p);
    // Whole numbers divide without a fraction, as everywhere in the rules: 0 or 1 along x and z.
    if (auto* body = smoke ? smoke->get<rd::Rigidbody>() : nullptr)
      body->addImpulse(rd::Vec3(static_cast<float>(a / 5), 0.1f, static_cast<float>(b / 5)));
  }
  for (int i = 0; i < 10; ++i) eng.instantiate("smoke-explosion", p);
  eng.destroy(&entity());
}

RD_COMPONENT(bomb_script, "bomb_script") {
  d.field("rotation", &bomb_script::rotation).op("Explode", &bomb_script::Explode);
}
