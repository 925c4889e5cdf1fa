/*
 * Carries out scenario commands on the live game: values go through the state field table, items
 * through the game's own generation and equipping, and the hero through placeHero. The functions
 * that act report a refusal as false with a message that opens with the command's word, while
 * parseValueText, isItemKind and isItemProperty only judge text and change no game state. giveItem
 * and equipBackpackSlot meet in inventory::backpack, where one fills a slot and the other wears
 * from it. gotoEntity combines the codes of data::currentmap with the colliders in the scene to
 * choose where the hero lands.
 */
#include "app/test_aids.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "app/state_fields.h"
#include "dungeon/dungeon_layout.h"
#include "dungeon/initiateDungeon2.h"
#include "flow/scene_functions.h"
#include "inventory/inventory.h"
#include "items/itemgeneration.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "player/backpack_use.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

// giveItem writes its kind into the item without consulting this list, so a kind has to pass
// isItemKind before the call.
const std::array<const char*, 9> kKinds = {"armor",       "helmet", "shield", "weapon",    "weapon_bow",
                                           "weapon_wand", "food",   "bomb",   "townscroll"};

// Climbs the parent chain, so the hero's child entities count as the hero and are neither chosen
// as a target nor treated as an obstacle.
bool isHeroOrPart(const rd::Entity* e, const rd::Entity* hero) {
  for (; e; e = e->parent())
    if (e == hero) return true;
  return false;
}

using Cell = std::pair<int, int>;

Cell cellOf(rd::Vec3 p) { return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))}; }

// A filled map alone does not prove a floor, since the boss room fills data::currentmap too; an
// active initiateDungeon2 must be in the scene as well.
bool floorGridIsLive(const rd::Engine& engine) {
  if (data::currentmap.empty()) return false;
  for (const auto& e : engine.allEntities())
    if (!e->isRemoved() && e->activeInHierarchy() && e->get<initiateDungeon2>()) return true;
  return false;
}

// Cells where something solid stands (chests, monsters, walls), the hero aside.
std::set<Cell> occupiedCells(const rd::Engine& engine, const rd::Entity* hero) {
  std::set<Cell> out;
  for (const auto& e : engine.allEntities()) {
    if (e->isRemoved() || !e->activeInHierarchy() || isHeroOrPart(e.get(), hero)) continue;
    // Only the cell under the entity's own position is marked, however large its collider is.
    for (rd::Collider* c : e->getAll<rd::Collider>())
      if (c->enabled && !c->isTrigger && !c->isGround) out.insert(cellOf(e->transform.position()));
  }
  return out;
}

}  // namespace

nlohmann::json parseValueText(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  if (text == "null") return nullptr;
  // Quotes force a string, so a quoted 5 stays text. The size test keeps a lone quote mark from
  // serving as both ends.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  // strtoll would read an empty text as 0, so it skips the numbers and stays an empty string. 12
  // becomes an integer, 12.5 stops strtoll at the dot and becomes a double, and 12abc stops both
  // and stays text.
  if (!text.empty()) {
    char* end = nullptr;
    const long long whole = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0') return whole;
    const double d = std::strtod(text.c_str(), &end);
    // strtod also accepts inf and nan, for which JSON has no number; they stay text.
    if (*end == '\0' && std::isfinite(d)) return d;
  }
  return text;
}

bool isItemKind(const std::string& kind) {
  for (const char* k : kKinds)
    if (kind == k) return true;
  return false;
}

bool setStateField(const std::string& name, const nlohmann::json& value, std::string& error) {
  const StateField* f = findStateField(name);
  if (!f || !f->set) {
    error = "set: \"" + name + "\" is no settable field of data or inventory";
    return false;
  }
  std::string why;
  if (!f->set(value, why)) {
    error = "set " + name + ": " + why;
    return false;
  }
  // Reached only once the value has been taken, so a refused value triggers no refresh.
  if (f->refresh) f->refresh();
  return true;
}

// Asks the component registry instead of a list, so a boolean is... field registered on itemstats
// is accepted without a change here. The field's type is learned by reading it from a
// default-built probe.
bool isItemProperty(const std::string& name) {
  if (name.size() < 3 || name.compare(0, 2, "is") != 0) return false;
  const rd::ComponentType* t = rd::ComponentRegistry::instance().byName("itemstats");
  const rd::FieldInfo* f = t ? t->field(name) : nullptr;
  if (!f) return false;
  itemstats probe;
  return f->get(probe).is_boolean();
}

bool giveItem(rd::Engine& engine, const std::string& kind, int level, bool epic,
              const std::vector<std::string>& properties, std::string& error) {
  // The slot is sought before anything is instantiated, so a full backpack leaves no stray item in
  // the scene.
  const int slot = inventory::firstFreeBackpackSlot();
  if (slot < 0) {
    error = "give: the backpack is full";
    return false;
  }
  // Carried items stay out of sight, as pickups and purchases leave them.
  rd::Entity* item = engine.instantiate(epic ? "itemEpic" : "Item", rd::Vec3(0, 25, 0));
  itemstats* s = item ? item->get<itemstats>() : nullptr;
  itemgeneration* g = item ? item->get<itemgeneration>() : nullptr;
  if (!s || !g) {
    error = "give: the item templates are missing";
    return false;
  }
  s->typeOfItem = kind;
  // Generation reads the hero's level; it runs now so the asked level is the one used.
  const int heroLevel = data::level;
  // With the hero at level 3 and level 8 asked, generate() sees 8 and the hero is back at 3 right
  // after; with -1 it sees 3. Level 0 counts as asked.
  if (level >= 0) data::level = level;
  g->generate();
  data::level = heroLevel;
  const rd::ComponentType& record = s->type();
  // Applied after generate(), so generation cannot overwrite them. A name the record lacks is
  // skipped and the item is still given.
  for (const std::string& p : properties) {
    rd::LoadContext ctx;
    std::string why;
    if (const rd::FieldInfo* f = record.field(p)) f->set(*s, true, ctx, why);
  }
  item->setPersistent(true);
  inventory::backpack[slot] = item;
  return true;
}

bool equipBackpackSlot(int slot, std::string& error) {
  rd::Entity* item =
      slot >= 0 && slot < static_cast<int>(inventory::backpack.size()) ? inventory::backpack[slot].get() : nullptr;
  itemstats* s = item ? item->get<itemstats>() : nullptr;
  if (!s) {
    error = "equip: backpack slot " + std::to_string(slot) + " is empty";
    return false;
  }
  const std::string& kind = s->typeOfItem;
  // UseBackpackItem is reached only for equipment kinds, so equip never becomes the use of
  // something else.
  if (!itemstats::isEquipmentKind(kind)) {
    error = "equip: backpack slot " + std::to_string(slot) + " holds " + kind + ", which is not worn";
    return false;
  }
  // The backpack screen's rule of equipping; the loaded equipment of a continued
  // game follows its own, slightly different rule.
  general_functions::UseBackpackItem(slot);
  return true;
}

bool gotoEntity(rd::Engine& engine, const std::string& nameOrTag, std::string& error) {
  rd::Entity* hero = engine.findWithTag("Player");
  if (!hero) {
    error = "goto: there is no hero in the scene";
    return false;
  }
  const rd::Vec3 from = hero->transform.position();
  // Squared distance on the ground plane, height ignored; comparing needs no root.
  auto flat = [](rd::Vec3 a, rd::Vec3 b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); };
  const rd::Entity* target = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const auto& e : engine.allEntities()) {
    if (e->isRemoved() || !e->activeInHierarchy() || isHeroOrPart(e.get(), hero)) continue;
    if (e->tag != nameOrTag && e->name != nameOrTag && rd::withoutClone(e->name) != nameOrTag) continue;
    const float d = flat(e->transform.position(), from);
    if (d < best) best = d, target = e.get();
  }
  if (!target) {
    error = "goto: no active entity named or tagged \"" + nameOrTag + "\"";
    return false;
  }
  const rd::Vec3 at = target->transform.position();
  if (!floorGridIsLive(engine)) {
    // No grid: a step from the target towards where the hero stood.
    const float d = std::sqrt(flat(at, from));
    // With the target at x = 10 and the hero at x = 4 on the same z, dir is -1 along x and he
    // lands at 8.5. Standing on the target leaves no direction, so a fixed one avoids dividing by
    // nearly zero.
    const rd::Vec3 dir = d > 1e-3f ? rd::Vec3((from.x - at.x) / d, 0, (from.z - at.z) / d) : rd::Vec3(0, 0, -1);
    placeHero(rd::Vec3(at.x + 1.5f * dir.x, from.y, at.z + 1.5f * dir.z));
    return true;
  }
  // On a floor: 1.5 from the target's centre (close enough to touch a piece one cell wide),
  // sides before corners, where that lands on a free floor cell (another cell, unless the
  // target stands off its cell's centre); of those, the one nearest to the hero.
  const auto& grid = data::currentmap;
  const std::set<Cell> taken = occupiedCells(engine, hero);
  const Cell sides[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, corners[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  // A corner is tried only when no side passed, even if that corner is nearer.
  for (const Cell* ring : {sides, corners}) {
    std::optional<rd::Vec3> pick;
    float pickDistance = std::numeric_limits<float>::max();
    for (int k = 0; k < 4; ++k) {
      // A target at x = 10 (cell 5) gives 11.5, which is cell 6. One at 9.4, also cell 5, gives
      // 10.9, still cell 5.
      const rd::Vec3 landing(at.x + 1.5f * ring[k].first, from.y, at.z + 1.5f * ring[k].second);
      const Cell c = cellOf(landing);
      // The row is checked before grid[c.first] is read, and the column against that row's own
      // length.
      if (c.first < 0 || c.second < 0 || c.first >= static_cast<int>(grid.size()) ||
          c.second >= static_cast<int>(grid[c.first].size()))
        continue;
      const int code = grid[c.first][c.second];
      if ((code != dungeon_layout::floorCode && code != dungeon_layout::startCode) || taken.count(c)) continue;
      const float d = flat(landing, from);
      if (d < pickDistance) pickDistance = d, pick = landing;
    }
    if (pick) {
      placeHero(*pick);
      return true;
    }
  }
  error = "goto: no free floor cell beside \"" + nameOrTag + "\"";
  return false;
}
