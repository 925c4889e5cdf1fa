#pragma once
// The hero (template "player") with the heads-up display, standing on open
// ground; helpers to wear weapons and armour and to count what was placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_layout.h"
#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "state/data.h"
#include "state/itemstats.h"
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

// Writes the collisions its entity hears.
class CollisionLog : public rd::Component {
 public:
  std::vector<std::string> hits;
  void onCollisionEnter(rd::Entity& other) override { hits.push_back(other.name); }
};

// The hero on open ground in the middle of a floor grid, with breakable walls
// to place; attacks go out along the touch stick.
class AttackTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    data::currentWall = rd::TemplateRef{"destroyableRock1616"};
    data::currentFloor = rd::TemplateRef{"ground1616"};
    data::listOfBorderColors = {rd::Color::fromBytes(20, 12, 28)};
    dungeon_layout::fill(data::currentmap, 20, 20, dungeon_layout::floorCode);
    // Away from the grid's edge, whose walls never give way.
    hero->transform.setPosition(rd::Vec3(0, 3, kLane));
  }
  static constexpr float kLane = 10;  // column 5 of the grid
  // A breakable wall on cell (r, c), at world (2r, 2, 2c).
  destroyableRock1616& wallAt(int r, int c) {
    rd::Entity* e = engine->instantiate("destroyableRock1616", rd::Vec3(2.0f * r, 2, 2.0f * c));
    auto* rock = e->get<destroyableRock1616>();
    rock->xPos = r;
    rock->yPos = c;
    data::currentmap[r][c] = dungeon_layout::wallCode;
    return *rock;
  }
  // One attack along the touch stick, then the stick let go.
  void attackToward(float h, float v) {
    controller->nextFire = 0;
    controller->JoystickActivation();
    axis("HorizontalAttack", h);
    axis("VerticalAttack", v);
    runFrames(1);
    controller->JoystickRelease();
    clearAxes();
  }
  rd::Entity* lastPlaced(const std::string& name) {
    std::vector<rd::Entity*> all = placed(name);
    return all.empty() ? nullptr : all.back();
  }
  // A moving body that logs what it bumps into.
  rd::Entity* mover(rd::Vec3 at, rd::Vec3 velocity, float radius = 0.6f) {
    rd::Entity* e = engine->createEntity("mover");
    e->transform.setPosition(at);
    auto* body = e->add<rd::Rigidbody>();
    body->velocity = velocity;
    body->continuous = true;
    e->add<rd::CircleCollider>()->radius = radius;
    e->add<CollisionLog>();
    return e;
  }
};
