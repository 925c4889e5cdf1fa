// The soak's checks: each rule of the hero's state it watches, broken one at a time.
#include "app/soak.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "inventory/inventory.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class SoakCheckTest : public GameTest {
 public:
  rd::Entity* item(const char* name) { return engine->createEntity(name); }
};

TEST_F(SoakCheckTest, EachBrokenRuleIsNamedAndASoundStateHasNone) {
  struct Case {
    const char* what;
    // Receives the fixture so that a case can create items; cases that change only numbers ignore
    // it.
    std::function<void(SoakCheckTest&)> breakIt;
    const char* finding;  // nullptr: nothing to find
  };
  // A chained assignment puts one and the same entity into two slots, since the rule is about
  // identity and not about equal names. Findings are matched as parts of the message.
  const Case cases[] = {
      {"sound", [](SoakCheckTest&) {}, nullptr},
      {"health at zero", [](SoakCheckTest&) { data::currenthp = 0; }, nullptr},
      {"health below zero", [](SoakCheckTest&) { data::currenthp = -3; }, "currenthp -3 outside 0 ... 125"},
      {"health over the total", [](SoakCheckTest&) { data::currenthp = 126; }, "currenthp 126 outside"},
      {"gold below zero", [](SoakCheckTest&) { data::gold = -1; }, "gold -1 below 0"},
      {"worn and carried is the rule",
       [](SoakCheckTest& t) { inventory::inv[2] = inventory::backpack[0] = t.item("sword"); }, nullptr},
      {"two backpack slots", [](SoakCheckTest& t) { inventory::backpack[3] = inventory::backpack[7] = t.item("ring"); },
       "item \"ring\" in backpack slot 3 and backpack slot 7"},
      {"backpack and depot", [](SoakCheckTest& t) { inventory::backpack[1] = inventory::depo[0] = t.item("axe"); },
       "item \"axe\" in backpack slot 1 and depot slot 0"},
      {"two worn slots", [](SoakCheckTest& t) { inventory::inv[0] = inventory::inv[1] = t.item("hat"); },
       "item \"hat\" in worn slot 0 and worn slot 1"},
      {"worn from the depot", [](SoakCheckTest& t) { inventory::inv[3] = inventory::depo[5] = t.item("shield"); },
       "item \"shield\" worn and in depot slot 5"},
  };
  for (const Case& c : cases) {
    // The hero's state is global, so it is made sound again before each case; otherwise an earlier
    // break would add a second fault.
    data::totalhp = 125;
    data::currenthp = 125;
    data::gold = 10;
    inventory::inv = {};
    inventory::backpack = {};
    inventory::depo = {};
    c.breakIt(*this);
    const SoakCheck found = checkGameState(*engine);
    if (!c.finding) {
      EXPECT_TRUE(found.faults.empty()) << c.what << ": " << (found.faults.empty() ? "" : found.faults[0]);
      continue;
    }
    // Exactly one fault: an item in two slots must not be reported once for each slot. The
    // assertion also protects the access to faults[0].
    ASSERT_EQ(found.faults.size(), 1u) << c.what;
    EXPECT_NE(found.faults[0].find(c.finding), std::string::npos) << c.what << ": " << found.faults[0];
  }
  // The arrays outlive this test, so they must not keep pointers to its entities.
  inventory::inv = {};
  inventory::backpack = {};
  inventory::depo = {};
}

TEST(FrameHistogram, PercentilesComeFromTheBucketsAndNeverPassTheWorst) {
  FrameHistogram h;
  // With no samples the percentile is 0.
  EXPECT_EQ(h.percentile(0.5), 0);
  for (int i = 0; i < 98; ++i) h.add(0.104);
  h.add(3.0);
  h.add(450.0);  // beyond the last bucket: still the worst
  // A percentile is read from a bucket's upper edge, so 0.104 is reported as 0.11.
  EXPECT_NEAR(h.percentile(0.5), 0.11, 1e-9);
  // The top percentile gives 200.0 here, while worst() keeps the exact 450.0.
  EXPECT_NEAR(h.percentile(0.99), 200.0, 1e-9);
  EXPECT_EQ(h.worst(), 450.0);
  EXPECT_EQ(h.count(), 100u);
  FrameHistogram one;
  one.add(0.004);
  // The edge of the bucket lies above the only sample, so the result is held down to that sample.
  EXPECT_NEAR(one.percentile(0.99), 0.004, 1e-12);
}

}  // namespace
