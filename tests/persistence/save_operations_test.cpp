// Saving and loading the game's state through the four save files.
#include "persistence/save_operations.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "persistence/autosave.h"
#include "persistence/records/save_files.h"
#include "platform/components/sprite_renderer.h"
#include "presentation/animation_hooks.h"
#include "presentation/messagebox.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

// The tests that loop over cases or levels call TearDown and SetUp by hand, so that each round
// starts from a newly set up game and not from what the round before it left.
class GameSaves : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    loadScene("safehouse");  // a scene that does not save by itself
  }
  // Makes an item whose values the round-trip tests read back after a load: strength 7, an opaque
  // black pixel at (3, 4) and a pixel of alpha 0 at (5, 6). The caller puts the entity into a slot
  // itself.
  rd::Entity* item(const std::string& kind, const std::string& desc) {
    rd::Entity* e = engine->instantiate("Item", rd::Vec3(0, 25, 0));
    auto* s = e->get<itemstats>();
    s->randomized = true;
    s->typeOfItem = kind;
    s->description = desc;
    s->itemstrength = 7;
    auto t = rd::Texture::create(16, 16);
    t->setPixel(3, 4, rd::Color{0, 0, 0, 1});
    // Has a colour under an alpha of 0, so a load that kept the colour can be told from one that
    // gives transparent black.
    t->setPixel(5, 6, rd::Color{0.5f, 0.2f, 0.1f, 0});
    e->get<rd::SpriteRenderer>()->setMainTexture(t);
    e->setPersistent(true);
    return e;
  }
  // Clears the live state, so that whatever a test reads after the next load came from the files.
  // The entities are destroyed before resetToDefaults, while the slots still lead to them. Only
  // the backpack is walked here; the depot test destroys its own items.
  void forgetEverything() {
    for (auto& slot : inventory::backpack)
      if (slot) engine->destroy(slot.get());
    engine->step();
    data::resetToDefaults();
    inventory::resetToDefaults();
  }
  std::string saves() const { return dataDir() + "/Saves"; }
  // The texts of every dialogue box on screen.
  std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    // The boxes keep the order in which the engine finds them, and the backup test relies on this
    // when it takes the last text as the box placed last.
    for (rd::Entity* b : engine->findAllWithTag("messagebox"))
      if (auto* m = b->getInChildren<messageboxscript>(true)) out.push_back(m->messagetext);
    return out;
  }
  // Truncates the file and leaves one word in it, so the file still exists but does not parse. The
  // temporary stream closes at the end of the statement, so the word is written before the next
  // load.
  void damage(const std::string& file) { std::ofstream(saves() + "/" + file, std::ios::trunc) << "damaged"; }
};

// Compared as a whole, with its line break and the closing hint, so any change to the wording in
// the game has to be made here too.
const char* kBackupNotice =
    "Your last save was damaged, so the game loaded the save made before it.\n<to close this box just click it>";

TEST_F(GameSaves, ABackpackOfThreeWithTheSecondWornComesBack) {
  EXPECT_FALSE(rd::Storage::directoryExists(saves()));
  // Armour and weapon share one description on purpose: a load that found the worn item by its
  // text would pick two entities or the wrong one.
  inventory::backpack[0] = item("armor", "same text");
  inventory::backpack[1] = item("weapon", "same text");
  inventory::backpack[2] = item("food", "apple");
  // The worn slot holds the same entity as backpack slot 1, not a copy; the check of
  // equipmentToWear below rests on that.
  inventory::inv[2] = inventory::backpack[1];
  data::gold = 4321;
  data::level = 7;
  data::expgate = 5 * 7 * 8;
  // An absent level name is a case of its own: it must come back absent, not as an empty string.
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
  // Compares the entities themselves, since the descriptions could not tell slot 0 from slot 1.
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
  // Slots 3 and 17 come back as 0 and 1: the order is kept, the positions are not.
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
  // The file holds 77 and the live value is now 1000. If the statistics were applied before the
  // missing backpack was noticed, gold would read 77 after the failed load.
  data::gold = 1000;
  EXPECT_FALSE(loadSavedGame());
  EXPECT_EQ(data::gold, 1000);
  EXPECT_FALSE(inventory::loadInventory);
}

TEST_F(GameSaves, AFailedContinueLeavesTheMenuUsable) {
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/continue"));
  // The same wait is enough for the new game below to reach the prologue, so still being in the
  // menu here means that the continue was refused, not that it was slow.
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
  // The entity is gone by the end of the test, so the last check asks this reference and does not
  // touch the raw pointer.
  rd::EntityRef ref(e);
  auto* rect = e->find("icon")->get<rd::RectTransform>();
  float y0 = rect->anchoredPosition.y;
  std::vector<float> seen;
  // Each moment lies 0.02 s past a half second, so the move due at that half second has been made.
  // These are times on the engine's clock, and runSeconds is given only what is left until each
  // one.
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

// A continue that has to pass over a damaged last save says so where the
// player sees it: in the prologue, after its fade, in front of the loaded
// message; a game saved on a floor takes the notice along into the dungeon.
TEST_F(GameSaves, TheBackupNoticeIsOnScreenAfterTheFade) {
  // A game saved in the village stays in the prologue for this test, while one saved in the
  // dungeon goes on to dungeon2, where the notice must still be on screen.
  for (const char* level : {"village", "dungeon"}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    inventory::backpack[0] = item("weapon", "blade");
    data::levelName = level;
    data::gold = 111;
    ASSERT_TRUE(general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
    data::gold = 222;
    ASSERT_TRUE(general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
    // Only the newer backpack is damaged; the newer statistics, with gold 222, can still be read.
    // Gold must nevertheless be 111 after the load, because the two files are taken from the same
    // save and never mixed.
    damage("bpsave.kvf");
    forgetEverything();

    loadScene("mainmenu");
    ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/continue"));
    EXPECT_TRUE(boxTexts().empty()) << "nothing in the menu, which the prologue replaces";
    runSeconds(1.2);
    ASSERT_EQ(engine->sceneName(), "prologue");
    EXPECT_EQ(data::gold, 111) << "the whole set before the damaged save";
    runSeconds(1.0);
    EXPECT_EQ(engine->find("fadein(Clone)"), nullptr) << "the fade is over";
    auto texts = boxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), kBackupNotice) << "placed last, so drawn in front";
    // Counts the notice, because carrying it from scene to scene could also show it twice.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(kBackupNotice)), 1);
    if (std::string(level) == "dungeon") {
      runSeconds(3.0);
      ASSERT_EQ(engine->sceneName(), "dungeon2");
      texts = boxTexts();
      EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(kBackupNotice)), texts.end());
    }
    // The set that was loaded is the current one again.
    auto again = rd::records::load_set(saves(), {rd::records::SaveFile::Backpack}, {rd::records::SaveFile::Backpack});
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_FALSE(again->from_backup);
  }
}

// The player reads what happened in the game's words; paths and parser
// messages go to the log.
TEST_F(GameSaves, AFailedContinueSaysWhyInThePlayersWords) {
  // Each case puts the disk into a state through prepare and names the one text the player should
  // then read. An ASSERT that fails inside prepare leaves only that lambda; the loop goes on.
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* told;
  };
  const Case cases[] = {
      {"no save", [] {}, "No saved game was found."},
      {"damaged, no backup",
       [&] {
         // Saved just once, so there is no earlier set to fall back on.
         ASSERT_TRUE(general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
         damage("save.kvf");
       },
       "The saved game is damaged and could not be loaded; your previous save was kept."},
      {"damaged and its backup too",
       [&] {
         // The second save moves the first into history/1, which gives the case a backup to
         // damage.
         for (int i = 0; i < 2; ++i)
           ASSERT_TRUE(
               general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
         damage("save.kvf");
         // A different file is damaged in each set: the statistics in the current one, the
         // backpack in the backup. One bad file is enough to rule out a whole set, so neither can
         // be loaded.
         std::ofstream(saves() + "/history/1/bpsave.kvf", std::ios::trunc) << "damaged";
       },
       "The saved game is damaged and could not be loaded; your previous save was kept."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.prepare();
    // Taken before the load so that one comparison serves all cases: with no save the text is
    // empty before and after, otherwise the file must still be there.
    const std::string before = rd::Storage::fileExists(saves() + "/save.kvf") ? "there" : "";
    EXPECT_FALSE(loadSavedGame());
    runFrames(1);
    auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.told);
    EXPECT_EQ(rd::Storage::fileExists(saves() + "/save.kvf") ? "there" : "", before) << "nothing was removed";
  }
}

// The depot comes back into its own slots, lowest first; its items are never
// worn, even with the description of a worn item.
TEST_F(GameSaves, TheDepotComesBack) {
  inventory::backpack[0] = item("helmet", "shared text");
  inventory::inv[1] = inventory::backpack[0];
  // Has the text of the helmet worn from the backpack. If the depot's items were matched by
  // description, equipmentToWear would not stay empty.
  inventory::depo[4] = item("helmet", "shared text");
  inventory::depo[20] = item("food", "bread");
  inventory::depo[20]->get<itemstats>()->itemluck = 3;
  ASSERT_TRUE(general_functions::SaveDepoData());
  forgetEverything();
  // forgetEverything destroys only the backpack's entities, so the depot's are destroyed and its
  // slots emptied here; what is found in slots 0 and 1 later was loaded.
  for (auto& slot : inventory::depo)
    if (slot) engine->destroy(slot.get());
  engine->step();
  inventory::depo = {};
  ASSERT_TRUE(general_functions::LoadDepoData());
  ASSERT_TRUE(inventory::depo[0]);
  ASSERT_TRUE(inventory::depo[1]);
  EXPECT_FALSE(inventory::depo[2]);
  EXPECT_EQ(inventory::depo[0]->get<itemstats>()->description, "shared text");
  EXPECT_EQ(inventory::depo[1]->get<itemstats>()->typeOfItem, "food");
  EXPECT_EQ(inventory::depo[1]->get<itemstats>()->itemluck, 3);
  EXPECT_TRUE(inventory::equipmentToWear.empty());
  EXPECT_FALSE(inventory::loadInventory) << "the depot does not touch the backpack's flag";
  auto tex = inventory::depo[0]->get<rd::SpriteRenderer>()->mainTexture();
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->getPixel(3, 4), (rd::Color{0, 0, 0, 1}));
}

// The hero's two frames and the default-skin flag come back from the skin file.
TEST_F(GameSaves, TheHeroSkinComesBack) {
  // The frames belong to the hero, so a player entity has to be in the scene before they can be
  // set or read.
  ASSERT_NE(engine->instantiate("player", rd::Vec3(0, 3, 0)), nullptr);
  engine->step();
  // The two frames are marked at different places, so a load that swapped them would fail.
  auto first = rd::Texture::create(16, 16), second = rd::Texture::create(16, 16);
  first->setPixel(1, 2, rd::Color{1, 0, 0, 1});
  second->setPixel(15, 15, rd::Color::fromBytes(0, 128, 255));
  setHeroWalkingFrames(first, second);
  data::defaultSkin = false;
  ASSERT_TRUE(general_functions::SavePlayerSkinData());
  // Blank frames and the opposite flag replace the saved ones, so a load that did nothing would be
  // noticed.
  setHeroWalkingFrames(rd::Texture::create(16, 16), rd::Texture::create(16, 16));
  data::defaultSkin = true;
  ASSERT_TRUE(general_functions::LoadPlayerSkinData());
  auto [a, b] = heroWalkingFrames();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getPixel(1, 2), (rd::Color{1, 0, 0, 1}));
  // The mirror of the red pixel at (1, 2); red here would mean that rows and columns were
  // exchanged.
  EXPECT_EQ(a->getPixel(2, 1), (rd::Color{0, 0, 0, 0}));
  EXPECT_EQ(b->getPixel(15, 15), rd::Color::fromBytes(0, 128, 255));
  EXPECT_FALSE(data::defaultSkin);
}

// The autosave writes the statistics and the backpack as one set: a
// failure of either leaves both as they were.
TEST_F(GameSaves, TheAutosaveWritesBothFilesOrNeither) {
  data::gold = 5;
  ASSERT_TRUE(general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
  inventory::backpack[0] = item("weapon", "new");
  data::gold = 6;
  // Makes the backpack's write fail: the temporary name leads to /dev/full, where Linux reports a
  // full disk on every write. The save before it has already created the folder that the link
  // needs.
  std::filesystem::create_symlink("/dev/full", saves() + "/bpsave.kvf.tmp");
  general_functions::autoSave();
  runFrames(2);
  forgetEverything();
  ASSERT_TRUE(loadSavedGame());
  // Gold 5 and the empty backpack are the first set. Gold 6 would mean that the statistics were
  // replaced although the backpack could not be written.
  EXPECT_EQ(data::gold, 5);
  EXPECT_FALSE(inventory::backpack[0]);
}

}  // namespace
