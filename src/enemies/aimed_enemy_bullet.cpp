/*
 * Moves a spinning shot that homes in on the hero. start finds the hero and gives the body a
 * random push; update then turns the shot and shifts it a fixed step each frame, on top of
 * whatever motion the push left.
 */
#include "enemies/aimed_enemy_bullet.h"

#include <cmath>

#include "enemies/enemy_functions.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

namespace {
constexpr float kCreep = 0.025f;  // world units a frame
}

void aimed_enemy_bullet::start() {
  playerposition = monsters::hero();
  rd::Random& random = engine().random;
  // Each axis gets a whole number from -5 to 4, so the push can also be zero.
  const int a = random.range(-5, 4);
  const int b = random.range(-5, 4);
  if (auto* rb = entity().get<rd::Rigidbody>())
    rb->addImpulse(rd::Vec3(static_cast<float>(a), 0, static_cast<float>(b)));
}

void aimed_enemy_bullet::update() {
  // Kept to one turn: the picture looks the same, and the count cannot run over.
  rotation = (rotation + 7) % 360;
  transform().setRotation(rd::eulerDegrees(rd::Vec3(0, static_cast<float>(rotation), 0)));
  rd::Vec3 here = transform().position();
  if (rd::Entity* hero = playerposition.get()) {
    rd::Vec3 to = hero->transform.position();
    float dx = to.x - here.x, dz = to.z - here.z;
    float dist = std::sqrt(dx * dx + dz * dz);
    // Within one step it lands exactly on the hero, which avoids overshooting and a division by
    // zero.
    if (dist <= kCreep) {
      here.x = to.x;
      here.z = to.z;
    } else if (dist > 0) {
      // An offset of (3, 4) has length 5, so the step is (0.015, 0.02).
      here.x += dx / dist * kCreep;
      here.z += dz / dist * kCreep;
    }
  }
  // Height is reset every frame, so the shot stays at y 2.
  here.y = 2;
  transform().setPosition(here);
}

void aimed_enemy_bullet::onTriggerEnter(rd::Entity& other) { monsters::endShotOnWall(entity(), other); }

RD_COMPONENT(aimed_enemy_bullet, "aimed_enemy_bullet") {
  // playerposition is found at creation, never set from content.
  d.field("rotation", &aimed_enemy_bullet::rotation);
}
