/*
 * Turns trigger contact by an entity tagged Player into a scene change one second later. Each
 * handler disables the door's own collider, plays a sound, starts a fade and schedules load by
 * name through invoke, which is why the registrations at the end expose load as an op. The target
 * is a configured scene, a random pick from a list, or the fixed dungeon2.
 */
#include "flow/doors.h"

#include "flow/scene_functions.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "presentation/fades.h"
#include "state/data.h"

void switchOffOwnCollider(rd::Component& c) {
  if (auto* box = c.entity().get<rd::BoxCollider>()) box->enabled = false;
}

void doorscript::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Player" || !usePressedFor(*this)) return;
  switchOffOwnCollider(*this);
  engine().audio().play("door");
  general_functions::FadeScreenOut();
  invoke("load", 1.0f);
}

void doorscript::load() { engine().loadScene(scenetoload); }

void doorScriptAutoEnter::onTriggerEnter(rd::Entity& other) {
  if (other.tag != "Player") return;
  switchOffOwnCollider(*this);
  engine().audio().play("door");
  general_functions::FadeScreenOut();
  invoke("load", 1.0f);
  general_functions::CleanUP();
}

void doorScriptAutoEnter::load() {
  if (scenestoload.empty()) return;
  // With three scenes the bounds passed are 0 and 2, so the index stays inside the list; the empty
  // check above keeps the upper bound from becoming -1.
  int i = engine().random.range(0, static_cast<int>(scenestoload.size()) - 1);
  engine().loadScene(scenestoload[static_cast<size_t>(i)]);
}

void dungeon_door::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Player" || !usePressedFor(*this)) return;
  placeHero(rd::Vec3(100, 100, 100));
  switchOffOwnCollider(*this);
  engine().audio().play("stairs");
  general_functions::FadeScreenOut();
  general_functions::CleanUP();
  // Raised before the delayed load, so the new value already stands when dungeon2 is loaded.
  data::dungeondifficulty += 2;
  invoke("load", 1.0f);
}

void dungeon_door::load() { engine().loadScene("dungeon2"); }

RD_COMPONENT(doorscript, "doorscript") {
  d.field("scenetoload", &doorscript::scenetoload).op("load", &doorscript::load);
}
RD_COMPONENT(doorScriptAutoEnter, "doorScriptAutoEnter") {
  d.field("scenestoload", &doorScriptAutoEnter::scenestoload).op("load", &doorScriptAutoEnter::load);
}
RD_COMPONENT(dungeon_door, "dungeon_door") { d.op("load", &dungeon_door::load); }
