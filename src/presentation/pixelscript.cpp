/*
 * Throws a pixel once at start, then a second later takes it out of the physics by a delayed call
 * whose string matches the op name registered below.
 */
#include "presentation/pixelscript.h"

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void pixelscript::start() {
  rd::Random& random = engine().random;
  // With a at 4 the sideways push is 2.3, at -4 only -1.7.
  int a = random.range(-edge, edge);
  int b = random.range(-edge, edge);
  // Whole-number divisions first: the pixels favour up and to the right.
  if (auto* body = entity().get<rd::Rigidbody>()) body->addImpulse({a / 2 + 0.3f, 0, b / 3 + 0.3f});
  invoke("TurnoffPixel", 1.0f);
}

void pixelscript::TurnoffPixel() {
  if (auto* body = entity().get<rd::Rigidbody>()) body->isKinematic = true;
  if (auto* box = entity().get<rd::BoxCollider>()) box->enabled = false;
}

RD_COMPONENT(pixelscript, "pixelscript") {
  d.field("edge", &pixelscript::edge).op("TurnoffPixel", &pixelscript::TurnoffPixel);
}
