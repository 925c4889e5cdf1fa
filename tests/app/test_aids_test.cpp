// The input file's test aids, where a report alone cannot show that they did the right thing.
#include "app/test_aids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/input_script.h"
#include "dungeon/dungeon_layout.h"
#include "inventory/inventory.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

class GotoTest : public GameTest {
 protected:
  // Cells lie 2 units apart, x giving the row and z the column. Rounding to the nearest cell puts
  // a hero 1.5 units beside a piece into the next cell: a piece at x 14 is in row 7, and x 15.5
  // gives 7.75, so row 8.
  static std::pair<int, int> cellOf(rd::Vec3 p) {
    return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
  }
};

TEST_F(GotoTest, OnAFloorTheHeroStandsOnAFreeFloorCellBesideTheNearestOne) {
  for (uint64_t seed : {1, 2, 3, 4}) {
    // Seeding before the scene loads fixes the floor that gets built, so a failure can be repeated
    // from the seed in its message.
    engine->random.setSeed(seed);
    engine->instantiate("player", rd::Vec3(0, 3, 0));
    loadScene("dungeon2");
    for (const char* name : {"chest", "rock_doorp"}) {
      std::string error;
      ASSERT_TRUE(gotoEntity(*engine, name, error)) << error;
      // Taken after the move, so the search below finds the piece nearest to where he ended up,
      // not to where he started.
      const rd::Vec3 at = hero()->transform.position();
      // The nearest entity of that name to where the hero now stands.
      const rd::Entity* target = nullptr;
      float best = 1e9f;
      for (const auto& e : engine->allEntities()) {
        // Pieces made from a template carry "(Clone)" after their name, while those placed by a
        // scene may not, so both spellings count. Removed and inactive ones do not.
        if (e->isRemoved() || !e->activeInHierarchy() || (e->name != name && e->name != std::string(name) + "(Clone)"))
          continue;
        const rd::Vec3 p = e->transform.position();
        // Height is left out, because the hero and the piece may stand at different heights.
        const float d = std::hypot(p.x - at.x, p.z - at.z);
        if (d < best) best = d, target = e.get();
      }
      ASSERT_NE(target, nullptr) << name;
      const auto [hr, hc] = cellOf(at);
      const auto [tr, tc] = cellOf(target->transform.position());
      // A difference of one in both row and column is allowed, as he may stand diagonally. That is
      // why two distances pass below: 1.5 straight beside the piece, or about 2.12 when he is 1.5
      // off along both axes.
      EXPECT_LE(std::abs(hr - tr), 1) << name << " seed " << seed;
      EXPECT_LE(std::abs(hc - tc), 1) << name << " seed " << seed;
      const int code = data::currentmap[hr][hc];
      EXPECT_TRUE(code == dungeon_layout::floorCode || code == dungeon_layout::startCode) << code;
      // Close enough to touch a piece one cell wide: 1.5 from its centre.
      EXPECT_TRUE(std::abs(best - 1.5f) < 1e-3f || std::abs(best - 1.5f * std::sqrt(2.0f)) < 1e-3f)
          << name << " " << best;
      EXPECT_FLOAT_EQ(at.y, 3) << "the hero keeps his height";
    }
  }
}

TEST_F(GotoTest, WithoutAFloorTheHeroStepsUpFromWhereHeStood) {
  engine->instantiate("player", rd::Vec3(0, 3, 0));
  loadScene("village");
  rd::Entity* keeper = engine->find("blacksmith_keeper");
  ASSERT_NE(keeper, nullptr);
  ASSERT_NE(hero(), nullptr);
  const rd::Vec3 k = keeper->transform.position();
  // Ten units away along x alone fixes the side he approaches from. He must stop 1.5 short on that
  // same side, so only x changes and z stays the keeper's.
  hero()->transform.setPosition(rd::Vec3(k.x + 10, 3, k.z));
  std::string error;
  ASSERT_TRUE(gotoEntity(*engine, "blacksmith_keeper", error)) << error;
  const rd::Vec3 at = hero()->transform.position();
  EXPECT_FLOAT_EQ(at.x, k.x + 1.5f);
  EXPECT_FLOAT_EQ(at.z, k.z);
  EXPECT_FLOAT_EQ(at.y, 3);
}

TEST_F(GotoTest, NothingOfThatNameLeavesTheHeroWhereHeIs) {
  engine->instantiate("player", rd::Vec3(0, 3, 0));
  loadScene("village");
  ASSERT_NE(hero(), nullptr);
  // Compared exactly afterwards, so a failed call may not nudge him even slightly.
  const rd::Vec3 before = hero()->transform.position();
  std::string error;
  EXPECT_FALSE(gotoEntity(*engine, "nobody", error));
  EXPECT_NE(error.find("\"nobody\""), std::string::npos) << error;
  EXPECT_EQ(hero()->transform.position(), before);
}

TEST(ValueText, WordsNumbersAndQuotes) {
  EXPECT_EQ(parseValueText("true"), true);
  EXPECT_EQ(parseValueText("false"), false);
  EXPECT_TRUE(parseValueText("null").is_null());
  EXPECT_TRUE(parseValueText("42").is_number_integer());
  EXPECT_EQ(parseValueText("-7"), -7);
  EXPECT_TRUE(parseValueText("0.25").is_number_float());
  // Quotes force text: the result is the string 42, where the bare 42 above is an integer.
  EXPECT_EQ(parseValueText("\"42\""), "42");
  EXPECT_EQ(parseValueText("village"), "village");
  // The whole word must be a number to become one; a leading 12 is not split off.
  EXPECT_EQ(parseValueText("12abc"), "12abc");
}

TEST(GiveTest, SpecialPropertiesFollowTheKindLevelAndEpic) {
  struct Case {
    const char* line;
    bool parses;
  };
  // The order is kind, level, epic, then properties. Level and epic may both be left out, as the
  // second line shows.
  const Case cases[] = {
      {"1 give weapon 5 epic isPickaxe isTripleShot", true},
      {"1 give weapon isPickaxe", true},
      {"1 give weapon isPickaxe epic", false},  // epic comes before the properties
      {"1 give weapon 5 isSharp", false},       // no such property
      {"1 give weapon 5 itemstrength", false},  // a number, not a property
  };
  for (const Case& c : cases) {
    std::string error;
    auto actions = parseInputScript(c.line, error);
    EXPECT_EQ(actions.has_value(), c.parses) << c.line << ": " << error;
  }
  std::string error;
  auto actions = parseInputScript("1 give weapon 5 epic isPickaxe isTripleShot", error);
  // Must stop the test on failure, because the lines below read the first action out of the
  // result.
  ASSERT_TRUE(actions);
  // The properties keep the order in which they were written.
  EXPECT_EQ((*actions)[0].properties, (std::vector<std::string>{"isPickaxe", "isTripleShot"}));
  EXPECT_TRUE((*actions)[0].epic);
  EXPECT_EQ((*actions)[0].number, 5);
}

class GiveItemTest : public GameTest {};

TEST_F(GiveItemTest, TheNamedPropertiesAreSwitchedOn) {
  std::string error;
  ASSERT_TRUE(giveItem(*engine, "weapon", 3, false, {"isPickaxe", "isLifesteal"}, error)) << error;
  // The item is looked for in the first backpack slot, so nothing else may fill that slot before
  // the call.
  itemstats* s = inventory::backpack[0]->get<itemstats>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPickaxe);
  EXPECT_TRUE(s->isLifesteal);
}

}  // namespace
