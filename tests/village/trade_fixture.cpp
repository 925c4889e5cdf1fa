/*
 * Builds the world for trade tests and reads back what a trade did. SetUp spawns the hero and a
 * camera, and body and useOn then rely on that hero pointer. The readers keep no copies: each call
 * scans the engine's entities or the shared inventory::backpack, so a result holds only for the
 * moment of the call.
 */
#include "village/trade_fixture.h"

#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "player/shooting.h"
#include "presentation/messagebox.h"
#include "presentation/notice_components.h"
#include "state/itemstats.h"

void TradeTest::SetUp() {
  GameTest::SetUp();
  hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
  hero->name = "player";
  rd::Entity* camera = engine->createEntity("Main Camera");
  camera->tag = "MainCamera";
  camera->add<rd::Camera>();
  camera->transform.setPosition(rd::Vec3(0, 20, 0));
  runFrames(1);
}

std::vector<std::string> TradeTest::boxes() const {
  std::vector<std::string> out;
  for (auto& e : engine->allEntities())
    if (!e->isRemoved())
      if (auto* m = e->get<messageboxscript>()) out.push_back(m->messagetext);
  return out;
}

std::vector<std::string> TradeTest::notices() const {
  std::vector<std::string> out;
  for (auto& e : engine->allEntities())
    if (!e->isRemoved())
      if (auto* n = e->get<OSmessageScript>()) out.push_back(n->messageStr);
  return out;
}

std::string TradeTest::lastBox() const {
  auto all = boxes();
  // Latest means last in the engine's entity list, so this relies on allEntities listing in
  // creation order.
  return all.empty() ? "" : all.back();
}

std::string TradeTest::lastNotice() const {
  auto all = notices();
  return all.empty() ? "" : all.back();
}

void TradeTest::clearTexts() {
  // The component may sit on a child, so the whole tree goes, from the root down.
  for (auto& e : engine->allEntities())
    if (e->get<messageboxscript>() || e->get<OSmessageScript>()) engine->destroy(e->root());
  runFrames(1);
}

rd::Entity* TradeTest::plainItem(const std::string& kind, const std::string& description, bool epic) {
  rd::Entity* e = engine->createEntity(epic ? "itemEpic(Clone)" : "Item(Clone)");
  e->tag = epic ? "itemEpic" : "Item";
  e->setPersistent(true);
  // Height 25 is above the camera, which SetUp puts at 20.
  e->transform.setPosition(rd::Vec3(0, 25, 0));
  auto* s = e->add<itemstats>();
  s->typeOfItem = kind;
  s->description = description;
  s->isEpic = epic;
  s->randomized = true;
  return e;
}

void TradeTest::fillBackpack(int n, const std::string& kind) {
  // The cap keeps the index within cells 0 to 20: n = 30 fills 21 cells, n = 0 none.
  for (int i = 0; i < n && i < 21; ++i) inventory::backpack[static_cast<size_t>(i)] = plainItem(kind);
}

int TradeTest::itemsInBackpack() const {
  int n = 0;
  for (auto& c : inventory::backpack)
    if (c) ++n;
  return n;
}

itemstats* TradeTest::statsIn(int cell) const {
  rd::Entity* e = inventory::backpack[static_cast<size_t>(cell)].get();
  // Null stands for an empty cell as well as an item without itemstats.
  return e ? e->get<itemstats>() : nullptr;
}

int TradeTest::count(const std::string& name) const {
  int n = 0;
  for (auto& e : engine->allEntities())
    if (e->name == name && !e->isRemoved()) ++n;
  return n;
}

rd::Entity* TradeTest::body() const { return hero->find("body"); }

void TradeTest::useOn(rd::Component& c) {
  shooting::hero()->ActivatevUSE();
  engine->step();  // the press goes live with the next physics phase
  // Called by hand with the body, so the hero need not stand near c.
  c.onTriggerStay(*body());
}
