/*
 * Checks how random draws become finished items and how the marker over a new item rates it
 * against the worn one. An item is instantiated from a template, may get a preset kind, and is
 * generated by the next engine step, so level, kind, tag and scripted draws have to be in place
 * before that step. Exact tests script the draws in the order generation makes them, while
 * statistical ones generate hundreds or thousands of items and look at ranges and frequencies. A
 * second fixture builds items by hand and passes them straight to the comparison. Level, border
 * colours and worn items are static state shared by the tests and the game code.
 */
#include "items/itemgeneration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "skins/palette.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

// These strings serve both as typeOfItem values and as picture folder names. Some loops index the
// array with i % 5, which reaches the first five entries, so the order matters.
const char* const kEquipment[] = {"armor", "helmet", "shield", "weapon", "weapon_bow", "weapon_wand"};
// A quaternion and its negative describe the same rotation, hence the absolute value. The dot
// product is the cosine of half the angle between the two, so 0.9999 allows about 1.6 degrees of
// difference.
bool sameRotation(const rd::Quat& q, rd::Vec3 degrees) {
  return std::abs(glm::dot(q, rd::eulerDegrees(degrees))) > 0.9999f;
}

const rd::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kYellow{1, 0.92f, 0.016f, 1};

class ItemGenerationTest : public GameTest {
 protected:
  // The step lets LoadColors run before the first item exists. The base SetUp has to come first
  // because the engine is used right after it.
  void SetUp() override {
    GameTest::SetUp();
    engine->createEntity("LoadColors")->add<LoadColors>();
    engine->step();
  }

  // Every colour of every item picture becomes an outline colour: recolouring then
  // draws nothing and a script holds only the item's own rolls.
  void keepAllColours() {
    // Call this before spawning, since colours added later cannot affect an item already
    // generated. Repeated pixels are pushed repeatedly, which is harmless for a list that is meant
    // to contain each colour at least once.
    for (const char* kind : kEquipment)
      for (auto& t : engine->assets.textureFolder(std::string("qelmSprites/Items/") + kind))
        for (const rd::Color& c : t->getPixels()) data::listOfBorderColors.push_back(c);
  }

  // Places a copy of the template, presets the kind as shops do, and lets it be created.
  itemstats* spawn(const std::string& templateName, const std::string& kind = "",
                   const std::vector<double>& script = {}) {
    // The kind can still be preset here because generation waits for the step below. An empty kind
    // leaves the template's value, so the item draws its own; an empty script leaves the draws to
    // the seeded generator.
    rd::Entity* e = engine->instantiate(templateName, rd::Vec3(4, 2, -6));
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and null is returned. Callers use the pointer unchecked.
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    auto* s = e->get<itemstats>();
    if (!kind.empty()) s->typeOfItem = kind;
    for (double v : script) engine->random.scriptValue(v);
    engine->step();
    return s;
  }

  // Markers are recognised by the name an instantiated copy gets. Entities already removed are
  // skipped, as the engine's list may still hold them.
  std::vector<rd::Entity*> markers() const {
    std::vector<rd::Entity*> out;
    for (auto& e : engine->allEntities())
      if (e->name == "ItemEvaluation(Clone)" && !e->isRemoved()) out.push_back(e.get());
    return out;
  }

  // Destroys root entities only and leaves children to their parents. LoadColors is spared so that
  // its setup survives between cases; the step completes the removal.
  void clearScene() {
    for (auto& e : engine->allEntities())
      if (!e->parent() && e->name != "LoadColors") engine->destroy(e.get());
    engine->step();
  }

  // Returns the shared pointer itself, so comparing two results asks whether they are the same
  // texture object, not whether they look alike.
  static std::shared_ptr<rd::Texture> picture(itemstats* s) {
    return s->entity().get<rd::SpriteRenderer>()->mainTexture();
  }
};

// With k, m and r as drawn, an ordinary bonus is k x (level x m + r): the level 2 shield draws m
// 2, r 1, k 1 and gets 1 x (4 + 1) = 5 strength. Epic items use a fixed factor of 3: level 10, m
// 5, r 9 gives 3 x 59 = 177. Ordinary agility divides by 20 and drops the fraction, so the wand's
// 10 x 2 + 0 gives 1.
TEST_F(ItemGenerationTest, EquipmentRollsNameBonusesPropertiesAndDescription) {
  keepAllColours();
  struct Case {
    const char* what;
    const char* templateName;
    const char* tag;  // null: the template's own
    const char* kind;
    int level;
    // Draws in the exact order generation asks for them. A property that hits may ask for its
    // value next, so changing one number can shift the meaning of those after it.
    std::vector<double> script;
    int str, end, agi, luck;
    const char* name;
    const char* description;
    const char* marker;  // null: none
    rd::Color markerColour;
    // False in each row, even on the epic template, because the kind is preset.
    // KindsFollowTheirDraws covers the true case, where the item draws its kind.
    bool isEpic;
  };
  // The caps apply after the division: the level 150 weapon draws m 5, r 149 for both agility and
  // luck, so 899 / 15 = 59 becomes 50 and 899 / 25 = 35 becomes 20. For the bow, luck is 550 / 25
  // = 22, capped to 20 and then doubled to 40.
  const Case cases[] = {
      {"ordinary pickaxe weapon",
       "Item",
       nullptr,
       "weapon",
       1,
       // picture, donor, prefix, pickaxe, lifesteal, noun, str m r k, end m r k, agi m r, luck m r
       {0, 0, 0, 1, 100, 0, 3, 0, 2, 2, 0, 1, 2, 0, 2, 0},
       6,
       2,
       0,
       0,
       "Corrupted Berserker",
       "Corrupted Berserker\nStrength:  +6\nEndurance: +2\n\n+Pickaxe",
       "+",
       kYellow,
       false},
      {"ordinary wand at level 10: strength 40 and endurance 30 become 70 and 3",
       "Item",
       nullptr,
       "weapon_wand",
       10,
       // picture, prefix, triple shot, mana, noun, str m r k, end m r k, agi m r, luck m r
       {0, 0, 1, 25, 2, 4, 0, 1, 3, 0, 1, 2, 0, 2, 0},
       70,
       3,
       1,
       0,
       "Corrupted Staff",
       "Corrupted Staff\nStrength:  +70\nEndurance: +3\nAgility:   +1\n\n+Triple shot\n+250 mana",
       "+",
       kYellow,
       false},
      {"ordinary shield with both properties",
       "Item",
       nullptr,
       "shield",
       2,
       // picture, splice roll, donor, prefix, reduction, value, evasion, value, noun, bonuses
       {0, 5, 0, 1, 10, 15, 3, 7, 7, 2, 1, 1, 2, 0, 1, 5, 1, 2, 0},
       5,
       4,
       0,
       0,
       "Angry Mirror",
       "Angry Mirror\nStrength:  +5\nEndurance: +4\n\n+Physical damage -15%\n+Block chance -7%",
       "+",
       kYellow,
       false},
      {"epic helmet",
       "itemEpic",
       nullptr,
       "helmet",
       10,
       // picture, vanilla roll, splice roll, prefix, no death penalty, mana chance, mana, noun,
       // str m r, end m r, agi m r, luck m r
       {0, 50, 0, 40, 1, 1, 12, 6, 5, 9, 4, 0, 5, 9, 3, 0},
       177,
       120,
       3,
       1,
       "Infinite Crown",
       "Infinite Crown\nStrength:  +177\nEndurance: +120\nAgility:   +3\nLuck:      +1\n\n+No death penalties\n"
       "+120 mana\n10 lvl Epic item",
       "+",
       kYellow,
       false},
      {"epic bow: luck 22 is capped to 20, then doubled",
       "itemEpic",
       nullptr,
       "weapon_bow",
       110,
       // picture, vanilla roll (kept), prefix, triple shot, noun, str m r, end m r, agi m r, luck m r
       {0, 0, 0, 90, 0, 4, 0, 4, 0, 3, 0, 5, 0},
       1320,
       1320,
       22,
       40,
       "Corrupted Shooter",
       "Corrupted Shooter\nStrength:  +1320\nEndurance: +1320\nAgility:   +22\nLuck:      +40\n\n110 lvl Epic item",
       "+",
       kGreen,
       false},
      {"epic weapon: agility capped at 50, luck at 20",
       "itemEpic",
       nullptr,
       "weapon",
       150,
       // picture, vanilla roll, donor, prefix, pickaxe, lifesteal, value, noun, bonuses
       {0, 50, 0, 0, 50, 10, 20, 11, 4, 0, 4, 0, 5, 149, 5, 149},
       1800,
       1800,
       50,
       20,
       "Corrupted Edge",
       "Corrupted Edge\nStrength:  +1800\nEndurance: +1800\nAgility:   +50\nLuck:      +20\n\n+20% lifesteal\n"
       "150 lvl Epic item",
       "+",
       kYellow,
       false},
      {"shield preset on the epic template: epic rolls, isEpic stays false",
       "itemEpic",
       nullptr,
       "shield",
       10,
       // picture, vanilla roll, splice roll, prefix, reduction, evasion, noun, bonuses
       {0, 50, 0, 0, 30, 30, 0, 4, 0, 4, 0, 3, 0, 3, 0},
       120,
       120,
       2,
       1,
       "Corrupted Shield",
       "Corrupted Shield\nStrength:  +120\nEndurance: +120\nAgility:   +2\nLuck:      +1\n\n10 lvl Epic item",
       "+",
       kGreen,
       false},
      {"another tag: names and both-tag rolls only, no bonuses, no marker",
       "Item",
       "shopItem",
       "helmet",
       10,
       // picture, splice roll, prefix, mana chance, noun
       {0, 0, 28, 80, 3},
       0,
       0,
       0,
       0,
       "Golden Headgear",
       "Golden Headgear\nThis item does not improve your stats",
       nullptr,
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::level = c.level;
    // The steps of spawn are written out here because the tag must also be changed before the item
    // is generated, and the draws are counted around the step.
    rd::Entity* e = engine->instantiate(c.templateName, rd::Vec3(4, 2, -6));
    ASSERT_NE(e, nullptr);
    if (c.tag) e->tag = c.tag;
    auto* s = e->get<itemstats>();
    s->typeOfItem = c.kind;
    for (double v : c.script) engine->random.scriptValue(v);
    uint64_t before = engine->random.drawCount();
    engine->step();

    // This count catches generation drawing more than the script holds, which would silently
    // continue with unscripted numbers. The next check catches it drawing less.
    EXPECT_EQ(engine->random.drawCount() - before, c.script.size());
    EXPECT_EQ(engine->random.scriptedLeft(), 0u);
    // Leftover values from a failed row would otherwise feed the next row and make it fail too.
    engine->random.clearScript();
    EXPECT_TRUE(s->randomized);
    EXPECT_EQ(s->typeOfItem, c.kind);
    EXPECT_EQ(s->isEpic, c.isEpic);
    EXPECT_EQ(s->itemstrength, c.str);
    EXPECT_EQ(s->itemendurance, c.end);
    EXPECT_EQ(s->itemagility, c.agi);
    EXPECT_EQ(s->itemluck, c.luck);
    EXPECT_EQ(s->itemName, c.name);
    EXPECT_EQ(s->description, c.description);
    std::vector<rd::Entity*> m = markers();
    // No item is worn in this test, so a marked item is compared with nothing and shows a plus.
    // Yellow then means it has a property, green that it has none.
    if (c.marker) {
      ASSERT_EQ(m.size(), 1u);
      auto* text = m[0]->getInChildren<rd::Text>(true);
      EXPECT_EQ(text->text, c.marker);
      EXPECT_EQ(text->color, c.markerColour);
    } else {
      EXPECT_TRUE(m.empty());
    }
    // Removes the marker as well as the item; otherwise the next row would find two markers.
    clearScene();
  }
}

// The value fields hold defaults even when the property is off, so code reading them must look at
// the flag first. The shield's reduction draw of 11 misses, where 10 hit in the table above.
TEST_F(ItemGenerationTest, PropertiesKeepTheirDefaultsWhenNotRolled) {
  keepAllColours();
  data::level = 3;
  // Ordinary shield, both properties missed; ordinary weapon, no lifesteal.
  itemstats* shield = spawn("Item", "shield", {0, 0, 0, 11, 80, 0, 2, 0, 1, 2, 0, 1, 2, 0, 2, 0});
  EXPECT_FALSE(shield->isDamageReducing);
  EXPECT_EQ(shield->damageReducingValue, 20);
  EXPECT_FALSE(shield->isEvasion);
  EXPECT_EQ(shield->evasionValue, 0);
  itemstats* weapon = spawn("Item", "weapon", {0, 0, 0, 100, 11, 0, 2, 0, 1, 2, 0, 1, 2, 0, 2, 0});
  EXPECT_FALSE(weapon->isLifesteal);
  EXPECT_EQ(weapon->lifeStealValue, 10);
  EXPECT_FALSE(weapon->isPickaxe);
  // With no property to list, the text ends right after the last bonus line. Agility and luck are
  // 3 x 2 / 20 = 0 here, and zero bonuses get no line.
  EXPECT_EQ(weapon->description, "Corrupted Berserker\nStrength:  +6\nEndurance: +6\n");
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
}

// An ordinary item takes up to three kind draws: 0 to 2 first means a consumable chosen by the
// second draw; otherwise a second draw of 0 makes a wand, and other values lead to a third draw
// among the five remaining kinds. An epic item needs a single draw. Draws after the kind are not
// scripted, so nothing but kind and isEpic is checked.
TEST_F(ItemGenerationTest, KindsFollowTheirDraws) {
  struct Case {
    const char* templateName;
    std::vector<double> kindDraws;
    const char* kind;
    bool isEpic;
  };
  const Case cases[] = {
      {"Item", {0, 0}, "food", false},       {"Item", {2, 1}, "bomb", false},
      {"Item", {1, 2}, "townscroll", false}, {"Item", {3, 0}, "weapon_wand", false},
      {"Item", {7, 1, 0}, "armor", false},   {"Item", {3, 14, 4}, "weapon_bow", false},
      {"itemEpic", {2}, "shield", true},     {"itemEpic", {3}, "weapon", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    itemstats* s = spawn(c.templateName, "", c.kindDraws);
    EXPECT_EQ(s->typeOfItem, c.kind);
    EXPECT_EQ(s->isEpic, c.isEpic);
  }
}

TEST_F(ItemGenerationTest, ConsumablesGetPictureAndTextButNoNameBonusesOrMarker) {
  auto food = engine->assets.textureFolder("qelmSprites/Items/food");
  // The cases below index food[0] to food[3], so a shorter folder has to stop the test here.
  ASSERT_GE(food.size(), 4u);
  struct Case {
    std::vector<double> script;  // kind roll, then the consumable's own draws
    std::shared_ptr<rd::Texture> shown;
    std::string description;
  };
  const Case cases[] = {
      {{0, 0, 0, 0},
       food[0],
       "It's an ordinary " + food[0]->name + " that looks like its rotten. You can see maggots in it."},
      {{0, 0, 1, 1}, food[1], "It's an ordinary " + food[1]->name + ". Looks like its very fresh!"},
      {{0, 0, 2, 2}, food[2], "It's an ordinary " + food[2]->name + "."},
      {{0, 0, 3, 3}, food[3], "It's an ordinary " + food[3]->name},
      {{1, 1},
       engine->assets.texture("qelmSprites/Items/bomb1"),
       "A regular bomb. It might explode, so be careful with it!"},
      {{2, 2},
       engine->assets.texture("qelmSprites/Items/rope"),
       "Seems like this rope is strong enough to help you get back to the surface. Once."},
  };
  // High enough that bonuses would show if they were rolled: at level 20 even the smallest
  // ordinary strength would be well above zero.
  data::level = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    uint64_t before = engine->random.drawCount();
    itemstats* s = spawn("Item", "", c.script);
    EXPECT_EQ(engine->random.drawCount() - before, c.script.size());
    EXPECT_EQ(picture(s), c.shown);  // the hand-drawn picture itself
    EXPECT_EQ(s->description, c.description);
    EXPECT_TRUE(s->itemName.empty());
    EXPECT_EQ(s->itemstrength + s->itemendurance + s->itemagility + s->itemluck, 0);
    EXPECT_TRUE(s->isVanilla);
    EXPECT_TRUE(s->randomized);
  }
  // Nothing is cleared between the cases, so this one check covers all of them.
  EXPECT_TRUE(markers().empty());
}

// The flag stands for an item that already has its values, such as a restored one. Generation must
// make no draw and keep name, kind and isEpic, and the picture stays unset because choosing it is
// part of generation.
TEST_F(ItemGenerationTest, ARandomizedItemIsLeftAloneButStillTurnedFlat) {
  rd::Entity* e = engine->instantiate("itemEpic", rd::Vec3(0, 100, 0));
  auto* s = e->get<itemstats>();
  s->randomized = true;
  s->typeOfItem = "weapon";
  s->itemName = "Saved sword";
  uint64_t before = engine->random.drawCount();
  engine->step();
  EXPECT_EQ(engine->random.drawCount(), before);
  EXPECT_EQ(s->itemName, "Saved sword");
  EXPECT_FALSE(s->isEpic);
  EXPECT_EQ(picture(s), nullptr);
  EXPECT_TRUE(sameRotation(e->transform.rotation(), rd::Vec3(0, 180, 0)));
}

TEST_F(ItemGenerationTest, ASeedReplaysTheSameItems) {
  data::level = 7;
  auto run = [&] {
    // Seeding inside the lambda starts both runs from the same point, whichever of the two calls
    // is evaluated first.
    engine->random.setSeed(4242);
    std::vector<std::string> out;
    for (int i = 0; i < 30; ++i) {
      itemstats* s = spawn(i % 2 ? "Item" : "itemEpic");
      auto p = picture(s);
      // Compares the picture's bytes, since a recoloured picture may be a different object in each
      // run. keepAllColours is not called, so recolouring takes part in the replay.
      out.push_back(s->typeOfItem + "|" + s->description + "|" + std::string(p->bytes().begin(), p->bytes().end()));
    }
    clearScene();
    return out;
  };
  EXPECT_EQ(run(), run());
}

// Checks the bounds from both sides: no bonus may leave its range, and 800 strength and endurance
// values per template must also reach both ends of it. A range that had become too narrow would
// fail just like one too wide.
TEST_F(ItemGenerationTest, BonusesStayWithinTheirRanges) {
  struct Case {
    const char* templateName;
    int level;
    int strMin, strMax, agiMax, luckMax;
  };
  // Ordinary level 1: k x m = 2..20, agility (0 + m) / 20 = 0, luck 0.
  // Epic level 10: 3 x 40 = 120 to 3 x (50 + 9) = 177; agility up to 59/15, luck 59/25.
  const Case cases[] = {{"Item", 1, 2, 20, 0, 0}, {"itemEpic", 10, 120, 177, 3, 2}};
  // Wands are left out because they turn endurance into strength, as the level 10 wand above
  // shows, and so do not fit these bounds.
  const char* kinds[] = {"armor", "helmet", "shield", "weapon", "weapon_bow"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    data::level = c.level;
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) {
      const char* kind = kinds[i % 5];
      itemstats* s = spawn(c.templateName, kind);
      for (int v : {s->itemstrength, s->itemendurance}) {
        EXPECT_GE(v, c.strMin) << kind;
        EXPECT_LE(v, c.strMax) << kind;
        ++seen[v];
      }
      EXPECT_GE(s->itemagility, 0);
      EXPECT_LE(s->itemagility, c.agiMax);
      EXPECT_GE(s->itemluck, 0);
      // Bows double their luck, so the epic limit of 2 becomes 4 for them.
      EXPECT_LE(s->itemluck, std::string(kind) == "weapon_bow" ? 2 * c.luckMax : c.luckMax);
      if (i % 50 == 49) clearScene();
    }
    // The map is sorted by value, so its first and last keys are the smallest and largest bonus
    // seen.
    EXPECT_EQ(seen.begin()->first, c.strMin);
    EXPECT_EQ(seen.rbegin()->first, c.strMax);
  }
}

// Generation edits pictures by recolouring and splicing, and the asset store hands out shared
// textures. An edit made in place would alter later items too, so the bytes are copied up front
// and compared at the end.
TEST_F(ItemGenerationTest, GeneratingNeverChangesTheSharedHandDrawnPictures) {
  std::map<std::string, std::vector<uint8_t>> before;
  for (const char* kind : kEquipment)
    for (auto& t : engine->assets.textureFolder(std::string("qelmSprites/Items/") + kind))
      before[std::string(kind) + "/" + t->name] = t->bytes();
  data::level = 5;
  for (int i = 0; i < 300; ++i) {
    // Every third item is epic while the kind cycles through five, so each of those kinds meets
    // both templates within 15 items.
    spawn(i % 3 ? "Item" : "itemEpic", kEquipment[i % 5]);
    if (i % 50 == 49) clearScene();
  }
  for (const char* kind : kEquipment)
    for (auto& t : engine->assets.textureFolder(std::string("qelmSprites/Items/") + kind))
      EXPECT_EQ(t->bytes(), before[std::string(kind) + "/" + t->name]) << kind << "/" << t->name;
}

// Counts kinds over many items and compares their shares with the exact fractions. The fixed seed
// makes the outcome repeatable.
TEST_F(ItemGenerationTest, KindChancesMatchTheirFractions) {
  data::level = 5;
  engine->random.setSeed(99);
  struct Case {
    const char* templateName;
    int n;
    std::map<std::string, double> expected;
  };
  // Three consumables at 1/8 leave 5/8; taking off the wand's 1/24 leaves 7/12, shared equally by
  // five kinds: 7/60 each.
  const double e = 7.0 / 60;
  const Case cases[] = {
      {"Item",
       12000,
       {{"food", 1.0 / 8},
        {"bomb", 1.0 / 8},
        {"townscroll", 1.0 / 8},
        {"weapon_wand", 1.0 / 24},
        {"armor", e},
        {"helmet", e},
        {"shield", e},
        {"weapon", e},
        {"weapon_bow", e}}},
      {"itemEpic", 6000, {{"armor", 0.2}, {"helmet", 0.2}, {"shield", 0.2}, {"weapon", 0.2}, {"weapon_bow", 0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    std::map<std::string, int> count;
    int epic = 0;
    for (int i = 0; i < c.n; ++i) {
      rd::Entity* item = engine->instantiate(c.templateName, rd::Vec3(0, 2, 0));
      // Items are generated in batches of 250 with one step per batch. Counting between that step
      // and clearScene makes each item count once; the second condition would catch an incomplete
      // last batch.
      if (i % 250 == 249 || i == c.n - 1) {
        engine->step();
        for (auto& ent : engine->allEntities())
          if (auto* s = ent->get<itemstats>(); s && !ent->isRemoved()) {
            ++count[s->typeOfItem];
            epic += s->isEpic;
          }
        clearScene();
      }
      (void)item;
    }
    int total = 0;
    for (auto& [kind, n] : count) {
      // Catches a kind missing from the table, such as a wand from the epic template, which the
      // loop over expected kinds would not notice.
      ASSERT_TRUE(c.expected.count(kind)) << "unexpected kind " << kind;
      total += n;
    }
    EXPECT_EQ(total, c.n);
    EXPECT_EQ(epic, std::string(c.templateName) == "itemEpic" ? c.n : 0);
    for (auto& [kind, p] : c.expected) {
      double observed = double(count[kind]) / c.n;
      // Four standard deviations of a share over n items. For food, p = 1/8 and n = 12000 give 4 x
      // 0.00302, about 0.012, so roughly 1355 to 1645 items pass.
      double tolerance = 4 * std::sqrt(p * (1 - p) / c.n);
      EXPECT_NEAR(observed, p, tolerance) << kind;
    }
  }
}

class EvaluateItemTest : public GameTest {
 protected:
  // Builds an item without a template, and with a slot number also wears it by writing the
  // inventory directly. The default of -1 leaves it unworn.
  rd::Entity* item(const std::string& kind, int str, int end, int slotToWear = -1) {
    rd::Entity* e = engine->createEntity("item");
    e->transform.setPosition(rd::Vec3(6, 2, -8));
    auto* s = e->add<itemstats>();
    s->typeOfItem = kind;
    s->itemstrength = str;
    s->itemendurance = end;
    if (slotToWear >= 0) inventory::inv[size_t(slotToWear)] = e;
    return e;
  }
  // Fails if more than one marker exists, so each check has to remove its marker before the next
  // comparison. Returns null when there is none.
  rd::Entity* marker() {
    rd::Entity* found = nullptr;
    for (auto& e : engine->allEntities())
      if (e->name == "ItemEvaluation(Clone)" && !e->isRemoved()) {
        EXPECT_EQ(found, nullptr);
        found = e.get();
      }
    return found;
  }
};

TEST_F(EvaluateItemTest, ComparesStrengthAndEnduranceWithTheWornItemOfTheSameSlot) {
  // Only the matching slot wears something of sum 20; the others hold sum 1000.
  struct Case {
    const char* kind;
    int slot;
  };
  // The three weapon kinds share slot 2. Food has no slot of its own and is compared with slot 0.
  const Case slots[] = {{"armor", 0},      {"helmet", 1},      {"shield", 3}, {"weapon", 2},
                        {"weapon_bow", 2}, {"weapon_wand", 2}, {"food", 0}};
  struct Sum {
    int str, end;
    const char* sign;
    rd::Color colour;
  };
  // Only the sum counts: 19 against 20 is worse, an equal 20 already earns the plus, and 0 + 21
  // wins despite having no strength.
  const Sum sums[] = {{10, 9, "-", kRed}, {15, 5, "+", kGreen}, {0, 21, "+", kGreen}};
  for (const Case& c : slots)
    for (const Sum& s : sums) {
      SCOPED_TRACE(std::string(c.kind) + " " + s.sign + std::to_string(s.str + s.end));
      // The wrong slots hold 1000, so reading one of them would turn the expected plus into a
      // minus.
      for (int i = 0; i < 4; ++i) item("armor", i == c.slot ? 12 : 500, i == c.slot ? 8 : 500, i);
      rd::Entity* fresh = item(c.kind, s.str, s.end);
      general_functions::EvaluateItem(fresh);
      rd::Entity* m = marker();
      ASSERT_NE(m, nullptr);
      auto* text = m->getInChildren<rd::Text>(true);
      EXPECT_EQ(text->text, s.sign);
      EXPECT_EQ(text->color, s.colour);
      EXPECT_EQ(m->transform.position(), fresh->transform.position());
      engine->destroy(m);
      engine->step();
    }
}

// The new weapon's sum of 2 loses to the worn 100, so the sign stays a minus and the colour alone
// reports the property.
TEST_F(EvaluateItemTest, AnyPropertyTurnsTheSignYellowAndTheMarkerGoesAway) {
  item("weapon", 50, 50, 2);
  using Set = void (*)(itemstats&);
  const Set properties[] = {
      [](itemstats& s) { s.isPickaxe = true; },    [](itemstats& s) { s.isLifesteal = true; },
      [](itemstats& s) { s.isTripleShot = true; }, [](itemstats& s) { s.isFireResist = true; },
      [](itemstats& s) { s.isDPreducer = true; },  [](itemstats& s) { s.isDamageReducing = true; },
      [](itemstats& s) { s.isEvasion = true; },    [](itemstats& s) { s.bonusMana = 50; },
  };
  for (Set set : properties) {
    rd::Entity* fresh = item("weapon", 1, 1);
    set(*fresh->get<itemstats>());
    general_functions::EvaluateItem(fresh);
    rd::Entity* m = marker();
    ASSERT_NE(m, nullptr);
    auto* text = m->getInChildren<rd::Text>(true);
    EXPECT_EQ(text->text, "-");
    EXPECT_EQ(text->color, kYellow);
    EXPECT_TRUE(sameRotation(m->transform.rotation(), rd::Vec3(90, 0, 0)));
    runSeconds(10);
    EXPECT_EQ(marker(), nullptr) << "the marker removes itself";
  }
  // Negative mana is no property.
  rd::Entity* fresh = item("weapon", 1, 1);
  fresh->get<itemstats>()->bonusMana = -10;
  general_functions::EvaluateItem(fresh);
  EXPECT_EQ(marker()->getInChildren<rd::Text>(true)->color, kRed);
}

// Zero against an empty slot is a tie, and a tie gives a plus, so even an item without bonuses is
// shown as an improvement.
TEST_F(EvaluateItemTest, AnEmptySlotCountsAsWearingNothing) {
  general_functions::EvaluateItem(item("shield", 0, 0));
  ASSERT_NE(marker(), nullptr);
  EXPECT_EQ(marker()->getInChildren<rd::Text>(true)->text, "+");
}

}  // namespace
