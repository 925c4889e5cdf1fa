/*
 * Builds the small scene that the monster tests share and reads it back. SetUp has to run first:
 * it creates the hero and the camera that heroAt later moves together, and steps one frame.
 * Monsters and walls are then placed around him, and the counting helpers walk the engine's entity
 * list at the moment of the call, leaving out entities already marked as removed.
 */
#include "enemies/monster_fixture.h"

#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "presentation/notice_components.h"

void MonsterTest::SetUp() {
  GameTest::SetUp();
  hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
  hero->name = "player";  // as the prologue names him
  camera = engine->createEntity("Main Camera");
  camera->tag = "MainCamera";
  camera->add<rd::Camera>();
  camera->transform.setPosition(rd::Vec3(0, 20, 0));
  runFrames(1);
}

void MonsterTest::heroAt(float x, float z) {
  hero->transform.setPosition(rd::Vec3(x, 3, z));
  camera->transform.setPosition(rd::Vec3(x, 20, z));
}

rd::Entity* MonsterTest::spawn(const std::string& kind, float x, float z, bool runFirstFrame) {
  rd::Entity* e = engine->instantiate("enemies/" + kind, rd::Vec3(x, 2, z), rd::eulerDegrees(rd::Vec3(0, 180, 0)));
  // A template that yields no entity comes back as null without a frame being spent, so callers
  // that can fail have to check the result.
  if (e && runFirstFrame) runFrames(1);
  return e;
}

rd::Entity* MonsterTest::bareMonster(int strength, int endurance, float agility, int exp) {
  rd::Entity* e = engine->createEntity("bare");
  e->tag = "enemy";
  auto* n = e->add<npc_data>();
  // No frame runs in here, so the caller still holds the raw values; npc_data scales them in the
  // frames that follow.
  n->strength = strength;
  n->endurance = endurance;
  n->agility = agility;
  n->exp = exp;
  return e;
}

rd::Entity* MonsterTest::wall(float x, float z, float w, float d) {
  rd::Entity* e = engine->createEntity("wall");
  e->transform.setPosition(rd::Vec3(x, 2, z));
  e->add<rd::BoxCollider>()->size = rd::Vec3(w, 1, d);
  return e;
}

int MonsterTest::count(const std::string& name) const {
  int n = 0;
  // Children are left out, so a part that shares a name with a root does not raise the count.
  for (auto& e : engine->allEntities())
    if (e->name == name && !e->isRemoved() && !e->parent()) ++n;
  return n;
}

std::vector<std::string> MonsterTest::hitTexts() const {
  std::vector<std::string> out;
  for (auto& e : engine->allEntities())
    if (e->name == "hitBox(Clone)" && !e->isRemoved())
      if (auto* t = e->getInChildren<rd::Text>(true)) out.push_back(t->text);
  return out;
}

std::vector<int> MonsterTest::hitValues() const {
  std::vector<int> out;
  for (auto& e : engine->allEntities())
    if (e->name == "hitBox(Clone)" && !e->isRemoved())
      if (auto* s = e->get<hitBoxScript>()) out.push_back(s->hitValue);
  return out;
}

std::vector<int> MonsterTest::healValues() const {
  std::vector<int> out;
  for (auto& e : engine->allEntities())
    if (e->name == "healBox(Clone)" && !e->isRemoved())
      if (auto* s = e->get<healBoxScript>()) out.push_back(s->healValue);
  return out;
}
