// Saving and loading the game's state through the four save files.
#include "persistence/save_operations.h"

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "persistence/autosave.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

class GameSaves : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    loadScene("safehouse");  // a scene that does not save by itself
  }
  rd::Entity* item(const std::string& kind, const std::string& desc) {
    rd::Entity* e = engine->instantiate("Item", rd::Vec3(0, 25, 0));
    auto* s = e->get<itemstats>();
    s->randomized = true;
    s->typeOfItem = kind;
    s->description = desc;
    s->itemstrength = 7;
    auto t = rd::Texture::create(16, 16);
    t->setPixel(3, 4, rd::Color{0, 0, 0, 1});
    t->setPixel(5, 6, rd::Color{0.5f, 0.2f, 0.1f, 0});
    e->get<rd::SpriteRenderer>()->setMainTexture(t);
    e->setPersistent(true);
    return e;
  }
  void forgetEverything() {
    for (auto& slot : inventory::backpack)
      if (slot) engine->destroy(slot.get());
    engine->step();
    data::resetToDefaults();
    inventory::resetToDefaults();
  }
  std::string saves() const { return dataDir() + "/Saves"; }
};

TEST_F(GameSaves, ABackpackOfThreeWithTheSecondWornComesBack) {
  EXPECT_FALSE(rd::Storage::directoryExists(saves()));
  inventory::backpack[0] = item("armor", "same text");
  inventory::backpack[1] = item("weapon", "same text");
  inventory::backpack[2] = item("food", "apple");
  inventory::inv[2] = inventory::backpack[1];
  data::gold = 4321;
  data::level = 7;
  data::expgate = 5 * 7 * 8;
  data::levelName.reset();
  inventory::potions = 3;
  ASSERT_TRUE(general_functions::SaveData());
  ASSERT_TRUE(general_functions::SaveBpData());
  EXPECT_TRUE(rd::Storage::directoryExists(saves())) << "the first save creates the folder";

  forgetEverything();
  ASSERT_TRUE(loadSavedGame());
  EXPECT_EQ(data::gold, 4321);
  EXPECT_EQ(data::level, 7);
  EXPECT_EQ(inventory::potions, 3);
  EXPECT_FALSE(data::levelName.has_value());
  EXPECT_TRUE(inventory::loadInventory);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(inventory::backpack[i]) << i;
  EXPECT_FALSE(inventory::backpack[3]);
  // Only the worn entity is worn, although the armour has the same text.
  ASSERT_EQ(inventory::equipmentToWear.size(), 1u);
  EXPECT_EQ(inventory::equipmentToWear[0], inventory::backpack[1]);
  auto* s = inventory::backpack[1]->get<itemstats>();
  EXPECT_EQ(s->typeOfItem, "weapon");
  EXPECT_EQ(s->itemstrength, 7);
  EXPECT_TRUE(s->randomized);
  auto tex = inventory::backpack[1]->get<rd::SpriteRenderer>()->mainTexture();
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->getPixel(3, 4), (rd::Color{0, 0, 0, 1}));
  EXPECT_EQ(tex->getPixel(5, 6), (rd::Color{0, 0, 0, 0})) << "a transparent pixel comes back transparent black";
}

TEST_F(GameSaves, GapsInTheBackpackCloseOnLoading) {
  inventory::backpack[3] = item("helmet", "a");
  inventory::backpack[17] = item("shield", "b");
  ASSERT_TRUE(general_functions::SaveData());
  ASSERT_TRUE(general_functions::SaveBpData());
  forgetEverything();
  ASSERT_TRUE(loadSavedGame()) << "no depot file is fine";
  ASSERT_TRUE(inventory::backpack[0]);
  ASSERT_TRUE(inventory::backpack[1]);
  EXPECT_EQ(inventory::backpack[0]->get<itemstats>()->typeOfItem, "helmet");
  EXPECT_EQ(inventory::backpack[1]->get<itemstats>()->typeOfItem, "shield");
  EXPECT_FALSE(inventory::backpack[3]);
}

TEST_F(GameSaves, AContinueThatCannotReadTheBackpackAppliesNothing) {
  data::gold = 77;
  ASSERT_TRUE(general_functions::SaveData());  // no backpack file
  data::gold = 1000;
  EXPECT_FALSE(loadSavedGame());
  EXPECT_EQ(data::gold, 1000);
  EXPECT_FALSE(inventory::loadInventory);
}

TEST_F(GameSaves, AFailedContinueLeavesTheMenuUsable) {
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/continue"));
  runSeconds(1.2);
  EXPECT_EQ(engine->sceneName(), "mainmenu");
  EXPECT_FALSE(data::startLoadedGame);
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/newgame"));
  runSeconds(1.2);
  EXPECT_EQ(engine->sceneName(), "prologue");
}

TEST_F(GameSaves, TheAutosaveBobsItsIconAndGoesAfterThreeSeconds) {
  general_functions::autoSave();
  rd::Entity* e = engine->find("autoSave(Clone)");
  ASSERT_NE(e, nullptr);
  rd::EntityRef ref(e);
  auto* rect = e->find("icon")->get<rd::RectTransform>();
  float y0 = rect->anchoredPosition.y;
  std::vector<float> seen;
  for (double t : {0.52, 1.02, 1.52, 2.02, 2.52}) {
    engine->runSeconds(t - (engine->time.time));
    seen.push_back(rect->anchoredPosition.y - y0);
  }
  EXPECT_EQ(seen, (std::vector<float>{-10, 0, -10, 0, -10}));
  EXPECT_TRUE(rd::Storage::fileExists(saves() + "/save.kvf"));
  EXPECT_TRUE(rd::Storage::fileExists(saves() + "/bpsave.kvf"));
  engine->runSeconds(3.05 - engine->time.time);
  EXPECT_FALSE(ref);
}

}  // namespace
