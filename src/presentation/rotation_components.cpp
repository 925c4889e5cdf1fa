/*
 * Sets headings and heights by writing straight to the transform. Some components act once in
 * start, while others write again in every update and so override whatever else moved the entity
 * between frames.
 */
#include "presentation/rotation_components.h"

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void objectrotation::start() {
  int h = randomizerotation ? engine().random.range(0, 359) : rotation;
  transform().setEulerAngles({0, static_cast<float>(h), 0});
}

void block_rotation::update() { transform().setEulerAngles({0, 180, 0}); }

void blockrotation::start() {
  if (upsideDown) transform().setEulerAngles({0, 180, 0});
  if (auto* body = entity().get<rd::Rigidbody>()) body->freezeRotation = true;
}

void blockrotation::update() {
  rd::Vec3 p = transform().position();
  // Only the height is put back; x and z stay as they are, so the entity can still slide. At the
  // right height nothing is written.
  if (p.y != static_cast<float>(heightLevel)) transform().setPosition({p.x, static_cast<float>(heightLevel), p.z});
}

void spin::update() {
  angle += RotationSpeed;
  bool turned = true;
  if (spindir1)
    transform().setEulerAngles({angle, 0, 0});
  else if (spindir2)
    transform().setEulerAngles({0, angle, 0});
  else if (spindir3)
    transform().setEulerAngles({0, 0, angle});
  else
    turned = false;
  // Tested after the turn is shown: at 90 a frame, 360 is set, the count goes back to 0 and the
  // next frame shows 90.
  if (turned && angle >= 360) angle = 0;
}

RD_COMPONENT(objectrotation, "objectrotation") {
  d.field("randomizerotation", &objectrotation::randomizerotation).field("rotation", &objectrotation::rotation);
}
RD_COMPONENT(block_rotation, "block_rotation") {}
RD_COMPONENT(blockrotation, "blockrotation") {
  d.field("heightLevel", &blockrotation::heightLevel).field("upsideDown", &blockrotation::upsideDown);
}
RD_COMPONENT(spin, "spin") {
  d.field("RotationSpeed", &spin::RotationSpeed)
      .field("spindir1", &spin::spindir1)
      .field("spindir2", &spin::spindir2)
      .field("spindir3", &spin::spindir3);
}
