/*
 * Turns a blank item entity into a finished one: kind, picture, special traits, stats, name and
 * description, all written into its itemstats. generate runs the steps in that order, since each
 * depends on the kind and the recolouring needs the picture already set. The steps draw from the
 * engine's one random generator, so adding, dropping or moving a draw changes every later result
 * for the same seed. The evaluation functions at the end compare an item with the worn one and put
 * a marker on it.
 */
#include "items/itemgeneration.h"

#include <array>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "items/item_sprites.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {

// The word lists stay in code, not content: the rules draw an index into each list,
// so a list's length and order are part of the rules (a seed names the same items).
constexpr std::array<const char*, 41> kPrefixes = {
    "Corrupted ", "Angry ",   "Magic ",     "Cursed ",     "Monstrous ",  "Hunter's ",   "Little ",
    "Brave ",     "Crappy ",  "Enchanted ", "Ancient ",    "Ceremonial ", "Chain ",      "Crusader's ",
    "Damaged ",   "Devil ",   "Elite ",     "Mad ",        "Jester's ",   "Mystic ",     "Royal ",
    "Strange ",   "Agile ",   "Great ",     "Strong ",     "Sharp ",      "Reverend ",   "Dark ",
    "Golden ",    "Diamond ", "Fire ",      "Mechanical ", "Glorious ",   "Summoner's ", "Death ",
    "Panic ",     "Lethal ",  "Scary ",     "Excellent ",  "Suffering ",  "Infinite "};

const std::vector<std::string> kArmorNouns = {"Armor", "Cloak", "Jacket", "Vest",       "Mail",
                                              "Plate", "Cape",  "Robe",   "Chestplate", "Shell"};
const std::vector<std::string> kHelmetNouns = {"Helmet", "Hat",  "Protector", "Headgear",
                                               "Tiara",  "Mask", "Crown",     "Cap"};
const std::vector<std::string> kShieldNouns = {"Shield",  "Protection", "Tower",    "Guard",
                                               "Shelter", "Absorber",   "Guardian", "Mirror"};
const std::vector<std::string> kWeaponNouns = {"Berserker", "Slayer", "Bonebreaker", "Basher",    "Star",    "Cleaver",
                                               "Tool",      "Weapon", "Blade",       "Destroyer", "Crusher", "Edge"};
const std::vector<std::string> kBowNouns = {"Shooter", "Thrower", "Cannon", "Emitter"};
const std::vector<std::string> kWandNouns = {"Wand", "Rod", "Staff", "Scepter", "Sceptre"};

// Wands are not in this list: they come only from their own draw for ordinary items, or from a
// preset kind.
const char* const kEquipmentByDraw[5] = {"armor", "helmet", "shield", "weapon", "weapon_bow"};

// Both ends are included, so a list index is drawn from 0 to size - 1.
int draw(int a, int b) { return rd::engine().random.range(a, b); }
// "p in n": a draw from 1 to n that is at most p.
bool chance(int p, int n) { return draw(1, n) <= p; }
// 0 to L - 1; a level of 0 still makes the draw but can only give 0.
int belowLevel(int level) { return draw(0, level > 0 ? level - 1 : 0); }

bool isConsumable(const std::string& kind) { return kind == "food" || kind == "bomb" || kind == "townscroll"; }

void setPicture(itemstats& s, std::shared_ptr<rd::Texture> picture) {
  if (auto* r = s.entity().get<rd::SpriteRenderer>()) r->setMainTexture(std::move(picture));
}

}  // namespace

void itemgeneration::generate() {
  rd::Entity& item = entity();
  item.transform.setEulerAngles(rd::Vec3(0, 180, 0));
  itemstats* s = item.get<itemstats>();
  // An item is generated once. The flag is set only at the end, so a call that stopped early for
  // want of a kind or a picture can be repeated.
  if (!s || s->randomized) return;

  // The tag, not isEpic, decides the epic rolls: a kind preset on an epic copy
  // keeps isEpic false but still rolls as epic.
  const bool ordinary = item.tag == "Item";
  const bool epic = item.tag == "itemEpic";

  if (s->typeOfItem.empty()) rollKind(*s, ordinary, epic);
  if (s->typeOfItem.empty()) return;  // another tag and no preset kind: nothing to generate
  if (!rollPicture(*s, epic)) return;
  // Harmless for food, bombs and ropes, whose kinds rerolltexture leaves as they are.
  if (!s->isVanilla) rerolltexture(*s);
  if (!isConsumable(s->typeOfItem)) rollEquipment(*s, ordinary, epic);

  s->randomized = true;
  // Agility and luck do not count here: without strength or endurance the item gets no marker.
  if (s->itemstrength + s->itemendurance > 0) general_functions::EvaluateItem(&item);
}

// An ordinary item is a consumable in 3 of 8 cases, 1 in 8 for each of the three. The other 5 in 8
// split into a wand (1 in 15 of them, 1 in 24 overall) and the five listed kinds (7 in 60 each).
// An epic item is one of those five with equal chances. With any other tag the kind stays empty.
void itemgeneration::rollKind(itemstats& s, bool ordinary, bool epic) {
  if (ordinary) {
    s.isEpic = false;
    if (draw(0, 7) <= 2) {
      static const char* const consumables[3] = {"food", "bomb", "townscroll"};
      s.typeOfItem = consumables[draw(0, 2)];
    } else if (draw(0, 14) == 0) {
      s.typeOfItem = "weapon_wand";
    } else {
      s.typeOfItem = kEquipmentByDraw[draw(0, 4)];
    }
  } else if (epic) {
    s.isEpic = true;
    s.typeOfItem = kEquipmentByDraw[draw(0, 4)];
  }
}

// Returns false only when the kind's folder holds no pictures. The description is appended to, so
// text already on the item stays in front.
bool itemgeneration::rollPicture(itemstats& s, bool epic) {
  rd::Assets& assets = engine().assets;
  const std::string& kind = s.typeOfItem;
  if (kind == "bomb") {
    setPicture(s, assets.texture("qelmSprites/Items/bomb1"));
    s.description += "A regular bomb. It might explode, so be careful with it!";
    return true;
  }
  if (kind == "townscroll") {
    setPicture(s, assets.texture("qelmSprites/Items/rope"));
    s.description += "Seems like this rope is strong enough to help you get back to the surface. Once.";
    return true;
  }
  auto pictures = assets.textureFolder("qelmSprites/Items/" + kind);
  if (pictures.empty()) return false;
  auto picture = pictures[size_t(draw(0, int(pictures.size()) - 1))];
  if (kind == "food") {
    s.description += "It's an ordinary " + picture->name;
    static const char* const endings[4] = {" that looks like its rotten. You can see maggots in it.",
                                           ". Looks like its very fresh!", ".", ""};
    // The index is kept with the item, so desc always matches the sentence: 0 is rotten, 1 is
    // fresh.
    s.desc = draw(0, 3);
    s.description += endings[s.desc];
    setPicture(s, std::move(picture));
    return true;
  }
  setPicture(s, std::move(picture));
  s.isVanilla = false;
  // 11 of the 51 draws, about 22%, let an epic item keep its drawn picture without recolouring.
  // Ordinary items make no draw here.
  if (epic && draw(0, 50) <= 10) s.isVanilla = true;
  return true;
}

// Rolls in a fixed order: prefix, traits of the kind, noun, stats; the text comes last so that it
// shows the final numbers. An item with a preset kind and another tag gets a name and the rolls
// that do not depend on the tag, but its four stats are not drawn.
void itemgeneration::rollEquipment(itemstats& s, bool ordinary, bool epic) {
  const std::string& kind = s.typeOfItem;
  const std::string prefix = kPrefixes[size_t(draw(0, int(kPrefixes.size()) - 1))];

  // Tag-dependent chances: ordinary column for "Item", epic column for "itemEpic",
  // none for any other tag.
  auto tagChance = [&](int p, int nOrdinary, int nEpic) {
    if (ordinary) return chance(p, nOrdinary);
    if (epic) return chance(p, nEpic);
    return false;
  };

  // Armor nouns also serve as the fallback for a kind that none of the branches below knows.
  const std::vector<std::string>* nouns = &kArmorNouns;
  if (kind == "armor") {
    // 10 in 50 for an ordinary item, 10 in 30 for an epic one; the other tagChance calls read the
    // same way.
    if (tagChance(10, 50, 30)) s.isFireResist = true;
  } else if (kind == "helmet") {
    nouns = &kHelmetNouns;
    if (tagChance(5, 80, 40)) s.isDPreducer = true;
    // Mana comes in steps of ten: 50 to 150 on a helmet, 100 to 250 on a wand.
    if (chance(10, 80)) s.bonusMana = 10 * draw(5, 15);
  } else if (kind == "shield") {
    nouns = &kShieldNouns;
    if (tagChance(10, 80, 30)) {
      s.isDamageReducing = true;
      s.damageReducingValue = draw(10, 29);
    }
    if (tagChance(10, 80, 30)) {
      s.isEvasion = true;
      s.evasionValue = draw(5, 20);
    }
  } else if (kind == "weapon") {
    nouns = &kWeaponNouns;
    if (tagChance(10, 100, 50)) s.isPickaxe = true;
    if (tagChance(10, 100, 30)) {
      s.isLifesteal = true;
      s.lifeStealValue = draw(5, 20);
    }
  } else if (kind == "weapon_bow") {
    nouns = &kBowNouns;
    if (chance(5, 90)) s.isTripleShot = true;
  } else if (kind == "weapon_wand") {
    nouns = &kWandNouns;
    if (chance(3, 100)) s.isTripleShot = true;
    s.bonusMana = 10 * draw(10, 25);
  }
  const std::string noun = (*nouns)[size_t(draw(0, int(nouns->size()) - 1))];

  const int L = data::level;
  if (epic) {
    // Each draw has its own statement because C++ does not fix the order in which the operands of
    // one expression are evaluated, and the order of draws must stay the same. At level 10 the
    // result lies between 3 * 40 = 120 and 3 * (50 + 9) = 177.
    auto strong = [&] {
      int m = draw(4, 5);
      int r = belowLevel(L);
      return 3 * (m * L + r);
    };
    s.itemstrength = strong();
    s.itemendurance = strong();
    int m = draw(3, 5);
    int r = belowLevel(L);
    // Integer division, so low levels give little: at level 10 the sum is 30 to 59, which makes
    // agility 2 or 3 and, divided by 25 below, luck 1 or 2.
    s.itemagility = (r + m * L) / 15;
    m = draw(3, 5);
    r = belowLevel(L);
    s.itemluck = (r + m * L) / 25;
  } else if (ordinary) {
    // The extra factor k spreads ordinary items much wider than epic ones: at level 10 from 20 up
    // to 4 * 59 = 236, so a lucky ordinary item can beat an epic one.
    auto strong = [&] {
      int m = draw(2, 5);
      int r = belowLevel(L);
      int k = draw(1, 4);
      return k * (r + m * L);
    };
    s.itemstrength = strong();
    s.itemendurance = strong();
    int m = draw(2, 5);
    int r = belowLevel(L);
    s.itemagility = (r + m * L) / 20;
    m = draw(2, 5);
    r = belowLevel(L);
    s.itemluck = (r + m * L) / 25;
  }

  if (kind == "weapon_wand") {
    // Multiplied before dividing, so small values keep their share: 5 becomes 5 + 375 / 100 = 8. A
    // wand trades endurance for this, 100 becoming 10.
    s.itemstrength = s.itemstrength + s.itemstrength * 75 / 100;
    s.itemendurance = s.itemendurance / 10;
  }
  if (s.itemagility > 50) s.itemagility = 50;
  if (s.itemluck > 20) s.itemluck = 20;
  // Doubled after the cap, so a bow can reach 40 luck where other kinds stop at 20.
  if (kind == "weapon_bow") s.itemluck *= 2;

  s.itemName = prefix + noun;

  std::string& d = s.description;
  d += prefix + noun + "\n";
  if (s.itemstrength > 0) d += "Strength:  +" + std::to_string(s.itemstrength) + "\n";
  if (s.itemendurance > 0) d += "Endurance: +" + std::to_string(s.itemendurance) + "\n";
  if (s.itemagility > 0) d += "Agility:   +" + std::to_string(s.itemagility) + "\n";
  if (s.itemluck > 0) d += "Luck:      +" + std::to_string(s.itemluck) + "\n";
  // Looks at the four stats only, so an item with traits but no stats shows this sentence followed
  // by its traits. Each trait line brings its own line break in front.
  if (s.itemstrength + s.itemendurance + s.itemagility + s.itemluck == 0) d += "This item does not improve your stats";
  if (s.isPickaxe) d += "\n+Pickaxe";
  if (s.isLifesteal) d += "\n+" + std::to_string(s.lifeStealValue) + "% lifesteal";
  if (s.isTripleShot) d += "\n+Triple shot";
  if (s.isFireResist) d += "\n+Fire protection";
  if (s.isDPreducer) d += "\n+No death penalties";
  if (s.isDamageReducing) d += "\n+Physical damage -" + std::to_string(s.damageReducingValue) + "%";
  if (s.isEvasion) d += "\n+Block chance -" + std::to_string(s.evasionValue) + "%";
  if (s.bonusMana != 0) d += "\n+" + std::to_string(s.bonusMana) + " mana";
  if (epic) d += "\n" + std::to_string(L) + " lvl Epic item";
}

namespace general_functions {

// The index into inventory::inv. All three weapon kinds share slot 2, and every kind not named
// here, not just armor, falls to slot 0.
size_t equipmentSlotOf(const std::string& kind) {
  if (kind == "helmet") return 1;
  if (kind == "shield") return 3;
  if (kind == "weapon" || kind == "weapon_bow" || kind == "weapon_wand") return 2;
  return 0;
}

// Compares strength plus endurance only, and a tie counts as better: 30 against a worn 30 gives
// true. The sums are made in 64 bits so that two large stats cannot overflow.
Evaluation EvaluateAgainstWorn(const itemstats& s) {
  Evaluation e;
  e.slot = equipmentSlotOf(s.typeOfItem);
  // An empty slot counts as wearing nothing: anything is at least as good.
  std::int64_t worn = 0;
  if (rd::Entity* w = inventory::inv[e.slot].get())
    if (auto* ws = w->get<itemstats>()) worn = std::int64_t{ws->itemstrength} + ws->itemendurance;
  e.better = std::int64_t{s.itemstrength} + s.itemendurance >= worn;
  e.special = s.isPickaxe || s.isLifesteal || s.isTripleShot || s.isFireResist || s.isDPreducer || s.isDamageReducing ||
              s.isEvasion || s.bonusMana > 0;
  return e;
}

void EvaluateItem(rd::Entity* item) {
  if (!item) return;
  itemstats* s = item->get<itemstats>();
  if (!s) return;
  rd::Entity* marker =
      rd::engine().instantiate("ItemEvaluation", item->transform.position(), rd::eulerDegrees(rd::Vec3(90, 0, 0)));
  if (!marker) return;
  rd::Text* text = marker->getInChildren<rd::Text>(true);
  if (!text) return;

  const Evaluation e = EvaluateAgainstWorn(*s);
  text->text = e.better ? "+" : "-";
  text->color = e.better ? rd::Color{0, 1, 0, 1} : rd::Color{1, 0, 0, 1};
  // Yellow replaces the green or red but not the sign, so a weaker item with a trait shows a
  // yellow minus.
  if (e.special) text->color = rd::Color{1, 0.92f, 0.016f, 1};
}

}  // namespace general_functions

RD_COMPONENT(itemgeneration, "itemgeneration") { d.op("generate", &itemgeneration::generate); }
