#pragma once
// The hero (template "player") with the heads-up display, standing on open
// ground; helpers to wear weapons and armour and to count what was placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "state/itemstats.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "state/data.h"
#include "support/game_fixture.h"

enum class Kind { none, sword, bow, wand };

class HeroTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    hud = engine->instantiate("UI/hud", rd::Vec3(0, 0, 0));
    ASSERT_NE(hud, nullptr);
    hud->name = "Canvas";  // as the scenes name it
    hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    ASSERT_NE(hero, nullptr);
    hero->name = "player";
    runFrames(1);
    controller = hero->get<shooting>();
    damage = hero->get<player_damage>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(damage, nullptr);
  }

  // Wears a new weapon of a kind in slot 2, with the flags equipping sets.
  itemstats& wear(Kind kind, const char* picture = "qelmSprites/Items/default/dullweapon") {
    rd::Entity* item = engine->createEntity("weapon");
    auto* r = item->add<rd::SpriteRenderer>();
    r->texture = engine->assets.texture(picture);
    auto* s = item->add<itemstats>();
    s->typeOfItem = kind == Kind::bow ? "weapon_bow" : kind == Kind::wand ? "weapon_wand" : "weapon";
    inventory::inv[2] = item;
    inventory::weaponequipped = kind == Kind::sword;
    inventory::weapon_bowequipped = kind == Kind::bow;
    inventory::weapon_wandequipped = kind == Kind::wand;
    controller->currentArrow = {kind == Kind::wand ? "fireball-attackp" : "arrow-attackp"};
    return *s;
  }
  // An item with its record in an equipment slot.
  itemstats& wearIn(int slot, const char* kind) {
    rd::Entity* item = engine->createEntity(kind);
    auto* s = item->add<itemstats>();
    s->typeOfItem = kind;
    inventory::inv[slot] = item;
    return *s;
  }

  // Live copies of a template placed so far.
  std::vector<rd::Entity*> placed(const std::string& cloneName) const {
    std::vector<rd::Entity*> out;
    for (auto& e : engine->allEntities())
      if (e->name == cloneName && !e->isRemoved()) out.push_back(e.get());
    return out;
  }
  size_t count(const std::string& cloneName) const { return placed(cloneName).size(); }
  // Entity ids only grow: what was placed after a mark has a larger one.
  uint64_t mark() const {
    uint64_t top = 0;
    for (auto& e : engine->allEntities()) top = std::max(top, e->id());
    return top;
  }
  size_t countSince(uint64_t since, const std::string& cloneName) const {
    size_t n = 0;
    for (rd::Entity* e : placed(cloneName)) n += e->id() > since;
    return n;
  }

  void axis(const char* name, float v) { engine->input.setAxis(name, v); }
  void clearAxes() {
    for (const char* a : {"HorizontalAttack", "VerticalAttack", "btjprsH", "btjprsV", "Horizontal", "btjplsH"})
      axis(a, 0);
  }

  rd::Entity* holder() const { return hero->find("bow"); }
  rd::SpriteRenderer* body() const { return hero->find("Sprite")->get<rd::SpriteRenderer>(); }
  rd::Vec3 heroAt() const { return hero->transform.position(); }

  rd::Entity* hud = nullptr;
  rd::Entity* hero = nullptr;
  shooting* controller = nullptr;
  player_damage* damage = nullptr;
};

// Components of later subsystems (the monsters' touch flag, the enemy
// projectile) are reached by type name and field name, as the hero's side
// reaches them. Until their own type exists a stand-in with the same fields
// takes the name; once it exists, the real one is used.
rd::Component* addByName(rd::Entity& e, const std::string& type);
void setField(rd::Component& c, const std::string& field, const nlohmann::json& value);
nlohmann::json getField(const rd::Component& c, const std::string& field);
