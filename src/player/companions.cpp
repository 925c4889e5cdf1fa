#include "player/companions.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void mouse_pointer::start() { rd::setPointerVisible(true); }

void mouse_pointer::onGui(rd::GuiPainter& painter) {
  if (!cursorTexture) return;
  // Pointer and painter both count y from the top, so the corner is the pointer itself.
  const rd::Vec2 p = engine().input.pointer();
  painter.drawTexture(cursorTexture, glm::vec4(p.x, p.y, 32, 32));
}

void positioner::update() {
  rd::Vec3 p = transform().position();
  transform().setRotation(rd::eulerDegrees(rd::Vec3(0, 180, 0)));
  transform().setPosition(rd::Vec3(p.x, 2, p.z));
  if (!removalAsked_) {
    removalAsked_ = true;
    engine().destroy(&entity(), 5);
  }
}

void positioner::onCollisionEnter(rd::Entity&) {
  // After this contact round: removed now, it would hide the hit from whatever hears it next.
  if (!isInvoking("vanish")) invoke("vanish", 0, [this] { engine().destroy(&entity()); });
}

void KeepPosition::start() { followed_ = target; }

void KeepPosition::update() {
  if (rd::Entity* t = followed_.get()) transform().setPosition(t->transform.position());
}

void windowcloser::close() { engine().destroy(entity().root()); }

RD_COMPONENT(mouse_pointer, "mouse_pointer") { d.field("cursorTexture", &mouse_pointer::cursorTexture); }
RD_COMPONENT(positioner, "positioner") {}
RD_COMPONENT(KeepPosition, "KeepPosition") { d.field("target", &KeepPosition::target); }
RD_COMPONENT(buttonLimiter, "buttonLimiter") { d.field("limitNumber", &buttonLimiter::limitNumber); }
RD_COMPONENT(windowcloser, "windowcloser") { d.op("close", &windowcloser::close); }
