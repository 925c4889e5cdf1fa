// The 16 x 16 skin editors: opening (fee and what is worn), the grid's
// geometry, drawing by pointer, the confirmation, payment, the restore, and
// the hero's frames through a save and a continue.
#include "skins/SkinCreator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/ui_input.h"
#include "presentation/animatewalking.h"
#include "presentation/animation_hooks.h"
#include "presentation/messagebox.h"
#include "skins/createtexture.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

const rd::Color kRed{1, 0, 0, 1};
// An unpainted cell or pixel reads as this, fully transparent.
const rd::Color kClear{0, 0, 0, 0};

// Shared steps for the editor tests: opening a window, reading and closing the dialogue boxes, and
// reaching and painting grid cells. The gold and the equipped flags live outside the scene and are
// examined as a window opens, so a test sets them before it calls one of the open methods.
class SkinEditors : public GameTest {
 protected:
  // Empty once a refused window has gone.
  rd::EntityRef open(const char* name) {
    // The first check shows only that the template could be placed. A refusing window removes
    // itself within the frame run here, so callers test the returned reference before using it.
    rd::EntityRef w = engine->instantiate(name, rd::Vec3(0, 0, 0));
    EXPECT_TRUE(w) << name;
    runFrames(1);
    return w;
  }
  rd::EntityRef openItemEditor() { return open("UI/skinCreator"); }
  rd::EntityRef openHeroEditor() { return open("UI/skinCreatorCharacter"); }

  // The texts of the dialogue boxes now open, oldest first.
  std::vector<std::string> messages() {
    // The script's whole message is read, not the part typed so far, so a box can be checked as
    // soon as it has opened.
    std::vector<std::string> out;
    for (rd::Entity* e : engine->rootEntities())
      if (auto* box = e->getInChildren<messageboxscript>(true); box && !e->isRemoved()) out.push_back(box->messagetext);
    return out;
  }
  // The player reads the help and closes it.
  void closeMessages() {
    for (rd::Entity* e : engine->rootEntities())
      if (e->name == "messagebox(Clone)") engine->destroy(e);
    // A frame is run so that the boxes are gone before the caller goes on.
    runFrames(1);
  }
  bool hasMessage(const std::string& text) {
    for (const std::string& m : messages())
      if (m == text) return true;
    return false;
  }
  static bool gone(const rd::EntityRef& w) { return !w; }

  // Cells are children of the grid named by column and then row, such as 3_12 for x = 3 and y =
  // 12.
  rd::Entity* cell(const rd::EntityRef& window, int x, int y) {
    return window->find("grid/" + std::to_string(x) + "_" + std::to_string(y));
  }
  // Gives the point in the window where a pointer must land to hit the middle of the widget. If it
  // cannot be worked out, the expectation fails and (-1, -1) comes back.
  rd::Vec2 centreOf(rd::Entity* e) {
    rd::Vec2 at{-1, -1};
    EXPECT_TRUE(rd::widgetWindowCenter(*engine, *e->get<rd::RectTransform>(), at));
    return at;
  }
  // Either window may be passed: its script is one of two types that share the base skinEditor,
  // and the colour is chosen through that base.
  void pick(const rd::EntityRef& window, const rd::Color& c) {
    skinEditor* editor = window->get<SkinCreator>();
    if (!editor) editor = window->get<SkinCreatorCharacter>();
    ASSERT_NE(editor, nullptr);
    editor->useColor(c);
  }
  // The slots used in these tests are 2 for the weapon and 3 for the shield.
  itemstats* worn(int slot) { return inventory::inv[static_cast<size_t>(slot)]->get<itemstats>(); }
  std::shared_ptr<rd::Texture> wornPicture(int slot) {
    return inventory::inv[static_cast<size_t>(slot)]->get<rd::SpriteRenderer>()->mainTexture();
  }
};

TEST(SkinGrid, ACellsLocalPositionGivesItsPixel) {
  struct Case {
    rd::Vec2 at;
    glm::ivec2 pixel;
  };
  // Each coordinate is divided by 20 and rounded down: 39.9 / 20 gives 1, 19.99 / 20 gives 0 and
  // 319 / 20 gives 15. A position of exactly 20 belongs to the next cell.
  for (Case c : {Case{{39.9f, 20}, {1, 1}}, Case{{0, 319}, {0, 15}}, Case{{20, 0}, {1, 0}}, Case{{19.99f, 0}, {0, 0}},
                 Case{{300, 300}, {15, 15}}}) {
    rd::Engine engine;
    rd::Entity* e = engine.createEntity("cell");
    e->add<rd::RectTransform>()->anchoredPosition = c.at;
    EXPECT_EQ(skinEditor::pixelOf(*e), c.pixel) << c.at.x << ", " << c.at.y;
  }
}

// With 999 gold either editor closes at once with its message; from 1000 it
// opens. The item editor also wants a melee weapon, a bow or a shield: a wand
// alone does not count.
TEST_F(SkinEditors, TheFeeAndTheWornItemsDecideWhetherAnEditorOpens) {
  newGameToVillage();  // the rusty sword is worn
  const char* poor = "Bring weapon.\n\nBring 1000g.";
  const char* nothing = "Bring me the item you want to modify!\n\n(weapon or a shield must be equipped)";
  struct Case {
    int gold;
    bool melee, bow, wand, shield;
    const char* refusal;  // null: it opens
    bool weaponButton, shieldButton;
  };
  // The flags decide, not what lies in the slots: the third row opens for a bow and a shield
  // although the sword is what is worn. The two button columns are compared only in rows where the
  // window opens. The last row shows that plenty of gold does not make up for wearing nothing
  // suitable.
  for (Case c : {Case{999, true, false, false, false, poor, true, false},
                 Case{1000, true, false, false, false, nullptr, true, false},
                 Case{1000, false, true, false, true, nullptr, true, true},
                 Case{1000, false, false, false, true, nullptr, false, true},
                 Case{1000, false, false, true, false, nothing, false, false},
                 Case{5000, false, false, false, false, nothing, false, false}}) {
    SCOPED_TRACE(c.gold);
    data::gold = c.gold;
    inventory::weaponequipped = c.melee;
    inventory::weapon_bowequipped = c.bow;
    inventory::weapon_wandequipped = c.wand;
    inventory::shieldequipped = c.shield;
    rd::EntityRef w = openItemEditor();
    EXPECT_EQ(gone(w), c.refusal != nullptr);
    if (c.refusal) {
      EXPECT_TRUE(hasMessage(c.refusal));
    } else {
      // A search that starts at position 0 can match only at the beginning, so this checks how the
      // text starts and leaves the rest of the help free to change.
      EXPECT_EQ(messages().back().rfind("This window allows You to create Your own", 0), 0u);
      EXPECT_EQ(w->find("applyWeapon")->activeSelf(), c.weaponButton);
      EXPECT_EQ(w->find("applyShield")->activeSelf(), c.shieldButton);
      engine->destroy(w.get());
    }
    EXPECT_EQ(data::gold, c.gold) << "opening costs nothing";
    // Boxes outlive the window that opened them. Left open, they could satisfy hasMessage() for a
    // later row that should have failed.
    closeMessages();
  }
}

TEST_F(SkinEditors, TheHeroEditorOpensFromExactly1000Gold) {
  newGameToVillage();
  for (int gold : {999, 1000}) {
    // This also clears the refusal shown at 999, which must not be found again when 1000 is tried.
    closeMessages();
    data::gold = gold;
    rd::EntityRef w = openHeroEditor();
    EXPECT_EQ(gone(w), gold < 1000) << gold;
    EXPECT_EQ(hasMessage("You need 1000g to do this."), gold < 1000) << gold;
    if (gold >= 1000) {
      EXPECT_EQ(
          messages().back().rfind("This window allows You to create Your own, custom skin for Your character.", 0), 0u);
    }
    if (w) engine->destroy(w.get());
    runFrames(1);
  }
}

TEST_F(SkinEditors, TheHelpBoxesUseTheirOwnFontSizes) {
  newGameToVillage();
  data::gold = 1000;
  for (auto [name, size] : {std::pair{"UI/skinCreator", 16}, std::pair{"UI/skinCreatorCharacter", 15}}) {
    closeMessages();
    open(name);
    // The box is looked up by a name that all boxes share, so older ones had to be closed before
    // the window was opened.
    rd::Entity* box = engine->find("messagebox(Clone)");
    ASSERT_NE(box, nullptr) << name;
    EXPECT_EQ(box->getInChildren<rd::Text>(true)->fontSize, size) << name;
  }
}

// A drag paints the straight line between the pointer's stops, even when the
// pointer leaps over cells from one frame to the next.
TEST_F(SkinEditors, DraggingPaintsEveryCellOnTheLineBetweenThePointersStops) {
  newGameToVillage();
  rd::EntityRef w = openHeroEditor();
  closeMessages();
  pick(w, kRed);
  const rd::Vec2 from = centreOf(cell(w, 3, 3)), to = centreOf(cell(w, 12, 12));
  // Press, move and release each get a frame of their own, and the move leaps nine cells at once.
  // The eight cells between the ends are never under the pointer at a frame, so they are coloured
  // only if the line is filled in.
  engine->input.pointerPress(from);
  runFrames(1);
  engine->input.pointerMove(to);
  runFrames(1);
  engine->input.pointerRelease(to);
  runFrames(1);
  auto* editor = w->get<SkinCreatorCharacter>();
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) {
      // All 256 cells are compared, both on the screen and in the frame's picture, so a stray dot
      // off the diagonal fails as well.
      const bool onLine = x == y && x >= 3 && x <= 12;
      EXPECT_EQ(cell(w, x, y)->get<rd::Image>()->color, onLine ? kRed : kClear) << x << "," << y;
      EXPECT_EQ(editor->frame(0)->getPixel(x, y), onLine ? kRed : kClear) << x << "," << y;
    }
}

TEST_F(SkinEditors, TwoFingersDrawTheirOwnLines) {
  newGameToVillage();
  rd::EntityRef w = openHeroEditor();
  closeMessages();
  pick(w, kRed);
  auto* ui = engine->system<rd::UiInputSystem>();
  // Each finger has its own number, and its last position must be kept apart from the other's. If
  // they shared one, a line would run between rows 5 and 9 and cross row 7, which is why that row
  // is checked to be clear.
  ui->inject(1, rd::UiInputSystem::Phase::Down, centreOf(cell(w, 0, 5)));
  ui->inject(2, rd::UiInputSystem::Phase::Down, centreOf(cell(w, 0, 9)));
  runFrames(1);
  ui->inject(1, rd::UiInputSystem::Phase::Move, centreOf(cell(w, 4, 5)));
  ui->inject(2, rd::UiInputSystem::Phase::Move, centreOf(cell(w, 4, 9)));
  // The release comes in the same frame as the move, and the line must still reach the last cell.
  ui->inject(1, rd::UiInputSystem::Phase::Up, centreOf(cell(w, 4, 5)));
  ui->inject(2, rd::UiInputSystem::Phase::Up, centreOf(cell(w, 4, 9)));
  runFrames(1);
  auto* editor = w->get<SkinCreatorCharacter>();
  for (int x = 0; x <= 4; ++x)
    for (int y : {5, 7, 9}) EXPECT_EQ(editor->frame(0)->getPixel(x, y), y == 7 ? kClear : kRed) << x << "," << y;
}

// "(modified)" goes on once, before the choice; cancelling keeps it and
// costs nothing; accepting repaints the worn sword and its held sprite.
TEST_F(SkinEditors, TheItemEditorMarksOnceAndChargesOnlyOnAcceptance) {
  newGameToVillage();
  data::gold = 1500;
  rd::EntityRef w = openItemEditor();
  auto* editor = w->get<SkinCreator>();
  pick(w, kRed);
  // The cell is painted directly, without a pointer, in the colour picked just before.
  editor->SetPixelColor(cell(w, 2, 13));
  const std::string before = worn(2)->description;
  // Applying opens the confirmation, which shows the drawing beside the picture now worn. The
  // description is marked at this point, while the gold and the picture stay as they are until
  // AcceptConfirmWindow().
  editor->ApplyNewSkin(2);
  EXPECT_TRUE(w->find("confirmWindow")->activeSelf());
  EXPECT_EQ(w->find("confirmWindow/panel/new")->get<rd::Image>()->texture, editor->newSkin);
  EXPECT_EQ(w->find("confirmWindow/panel/current")->get<rd::Image>()->texture, wornPicture(2));
  editor->CloseConfirmWindow();
  EXPECT_FALSE(w->find("confirmWindow")->activeSelf());
  editor->ApplyNewSkin(2);
  EXPECT_EQ(worn(2)->description, before + "\n(modified)") << "marked once";
  editor->CloseConfirmWindow();
  EXPECT_EQ(data::gold, 1500) << "cancelling is free";
  EXPECT_EQ(worn(2)->description, before + "\n(modified)") << "a cancel keeps the mark";

  editor->ApplyNewSkin(2);
  const auto drawing = editor->newSkin;  // the editor goes with its window
  editor->AcceptConfirmWindow();
  runFrames(1);
  // The fee is 1000: 1500 - 1000 = 500. The two cancelled rounds above took nothing.
  EXPECT_EQ(data::gold, 500);
  EXPECT_TRUE(gone(w));
  // The worn item holds the very texture that was drawn, not a copy of it, and the held sprite
  // shares it.
  EXPECT_EQ(wornPicture(2), drawing);
  EXPECT_EQ(wornPicture(2)->getPixel(2, 13), kRed);
  EXPECT_EQ(engine->find("player/weaponsprite")->get<rd::SpriteRenderer>()->mainTexture(), drawing)
      << "the held sword shows its new look";
  EXPECT_TRUE(hasMessage("What has been done, cannot be undone. I hope You're happy with Your 'new' item."));
  EXPECT_NE(engine->find("autoSave(Clone)"), nullptr) << "the game is saved";
}

TEST_F(SkinEditors, ARepaintedBowIsShownOnTheHeldBowAndAShieldOnTheHeldShield) {
  newGameToVillage();
  // Enough for two acceptances at 1000 each, with 1000 left at the end.
  data::gold = 3000;
  // The worn sword plays the bow: the flags decide what is held.
  inventory::weaponequipped = false;
  inventory::weapon_bowequipped = true;
  rd::EntityRef w = openItemEditor();
  auto* editor = w->get<SkinCreator>();
  editor->ApplyNewSkin(2);
  const auto drawing = editor->newSkin;  // the editor goes with its window
  editor->AcceptConfirmWindow();
  runFrames(1);
  rd::Entity* bow = engine->findWithTag("bow");
  ASSERT_NE(bow, nullptr);
  EXPECT_EQ(bow->get<rd::SpriteRenderer>()->mainTexture(), drawing);

  inventory::weapon_bowequipped = false;
  inventory::shieldequipped = true;
  // Accepting removed the first window and its editor with it, so a new window is opened and the
  // editor pointer is fetched again before use.
  w = openItemEditor();
  editor = w->get<SkinCreator>();
  editor->ApplyNewSkin(3);
  const auto shieldDrawing = editor->newSkin;
  editor->AcceptConfirmWindow();
  runFrames(1);
  EXPECT_EQ(wornPicture(3), shieldDrawing);
  EXPECT_EQ(engine->find("player/shieldsprite")->get<rd::SpriteRenderer>()->mainTexture(), shieldDrawing);
  EXPECT_EQ(data::gold, 1000);
}

TEST_F(SkinEditors, AnEditorClosedWithoutAcceptingCostsNothing) {
  newGameToVillage();
  data::gold = 1000;
  for (const char* name : {"UI/skinCreator", "UI/skinCreatorCharacter"}) {
    rd::EntityRef w = open(name);
    // The path is built from the name the placed window really has, so the same line serves both
    // editors.
    pressEntity(*engine, std::string(w->name) + "/close");
    runFrames(1);
    EXPECT_TRUE(gone(w)) << name;
    EXPECT_EQ(data::gold, 1000) << name;
  }
}

TEST_F(SkinEditors, FrameTwoStartsAsACopyOfFrameOneAndTheConfirmationShowsBothPairs) {
  newGameToVillage();
  data::gold = 1000;
  rd::EntityRef w = openHeroEditor();
  auto* editor = w->get<SkinCreatorCharacter>();
  EXPECT_TRUE(w->find("sprite1")->activeSelf());
  EXPECT_FALSE(w->find("sprite2")->activeSelf());
  pick(w, kRed);
  editor->SetPixelColor(cell(w, 5, 6));
  // This ends work on the first frame: drawingFirst() turns false, sprite1 gives way to sprite2,
  // and later strokes go to frame(1), which starts with what frame(0) held.
  editor->CreateSpriteOne();
  EXPECT_FALSE(editor->drawingFirst());
  EXPECT_FALSE(w->find("sprite1")->activeSelf());
  EXPECT_TRUE(w->find("sprite2")->activeSelf());
  EXPECT_TRUE(
      hasMessage("Please now create the second sprite for Your character.\n(it can be the same as first sprite)"));
  EXPECT_EQ(editor->frame(1)->getPixel(5, 6), kRed) << "a copy of frame 1";
  pick(w, rd::Color{0, 0, 1, 1});
  // This cell is painted after the switch and may land only in frame(1). The copy must be a
  // texture of its own, or frame(0) would change with it.
  editor->SetPixelColor(cell(w, 5, 7));
  EXPECT_EQ(editor->frame(0)->getPixel(5, 7), kClear) << "frame 1 is done";
  // Finishing the second frame fills the confirmation. The hero still wears the current pair,
  // which is why it can be read here for comparison, and nothing has been paid.
  editor->CreateSpriteTwo();
  auto [now1, now2] = heroWalkingFrames();
  EXPECT_EQ(w->find("confirmWindow/panel/current1")->get<rd::Image>()->texture, now1);
  EXPECT_EQ(w->find("confirmWindow/panel/current2")->get<rd::Image>()->texture, now2);
  EXPECT_EQ(w->find("confirmWindow/panel/new1")->get<rd::Image>()->texture, editor->frame(0));
  EXPECT_EQ(w->find("confirmWindow/panel/new2")->get<rd::Image>()->texture, editor->frame(1));
  EXPECT_EQ(data::gold, 1000);
}

// Untouched frames give two fully transparent frames: what the player accepted.
TEST_F(SkinEditors, AcceptingUntouchedFramesWearsTwoTransparentFramesAndSavesThem) {
  newGameToVillage();
  data::gold = 2000;
  rd::EntityRef w = openHeroEditor();
  auto* editor = w->get<SkinCreatorCharacter>();
  // The calls follow the order the player goes through: first frame, second frame, acceptance.
  editor->CreateSpriteOne();
  editor->CreateSpriteTwo();
  editor->AcceptConfirmWindow();
  runFrames(1);
  EXPECT_FALSE(data::defaultSkin);
  EXPECT_EQ(data::gold, 1000);
  EXPECT_TRUE(gone(w));
  EXPECT_TRUE(hasMessage("Enjoy Your new whatever this fancy thing is called!"));
  auto [a, b] = heroWalkingFrames();
  for (const auto& frame : {a, b}) {
    ASSERT_EQ(frame->width(), 16);
    // Only alpha is compared, since the other channels of a fully transparent pixel do not show.
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y) EXPECT_EQ(frame->getPixel(x, y).a, 0);
  }
  // The sprite shows frame 1 at once, standing still too.
  auto* sprite = engine->find("player/Sprite")->get<rd::SpriteRenderer>();
  EXPECT_EQ(sprite->texture, a);
  EXPECT_TRUE(rd::Storage::fileExists(dataDir() + "/Saves/pskinsave.kvf"));
}

TEST_F(SkinEditors, RestoringTheDefaultIsFreeAndSaved) {
  newGameToVillage();
  data::gold = 1200;
  // The flag is cleared by hand to stand for a hero with a painted skin, so that the restore has
  // something to change back.
  data::defaultSkin = false;
  rd::EntityRef w = openHeroEditor();
  w->get<SkinCreatorCharacter>()->RestoreDefault();
  runFrames(1);
  EXPECT_EQ(data::gold, 1200);
  EXPECT_TRUE(data::defaultSkin);
  EXPECT_TRUE(gone(w));
  EXPECT_TRUE(hasMessage("Classic!"));
  auto [a, b] = heroWalkingFrames();
  EXPECT_EQ(a, engine->assets.texture("qelmSprites/Characters/player1"));
  EXPECT_EQ(b, engine->assets.texture("qelmSprites/Characters/player2"));
  EXPECT_TRUE(rd::Storage::fileExists(dataDir() + "/Saves/pskinsave.kvf"));
}

// The painted frames come back from the skin file on a continue; the gold
// comes back from the autosave after the acceptance.
TEST_F(SkinEditors, ThePaintedFramesSurviveASaveAndAContinue) {
  newGameToVillage();
  data::gold = 2000;
  rd::EntityRef w = openHeroEditor();
  auto* editor = w->get<SkinCreatorCharacter>();
  pick(w, kRed);
  // The two marks tell the frames apart. Red at (0, 0) is painted before the second frame begins
  // and is copied into it; green at (15, 15) comes after and belongs to the second frame alone.
  editor->SetPixelColor(cell(w, 0, 0));
  editor->CreateSpriteOne();
  pick(w, rd::Color{0, 1, 0, 1});
  editor->SetPixelColor(cell(w, 15, 15));
  editor->CreateSpriteTwo();
  editor->AcceptConfirmWindow();
  runSeconds(0.5);  // the autosave writes

  // A new run of the app: defaults, then the main menu's continue.
  data::resetToDefaults();
  inventory::resetToDefaults();
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/continue"));
  runSeconds(2);
  ASSERT_EQ(engine->sceneName(), "prologue");
  EXPECT_FALSE(data::defaultSkin);
  // This is 2000 less the fee; a save written before the payment would bring back 2000.
  EXPECT_EQ(data::gold, 1000);
  auto [a, b] = heroWalkingFrames();
  EXPECT_EQ(a->getPixel(0, 0), kRed);
  EXPECT_EQ(a->getPixel(15, 15), kClear);
  EXPECT_EQ(b->getPixel(0, 0), kRed);
  EXPECT_EQ(b->getPixel(15, 15), (rd::Color{0, 1, 0, 1}));
}

}  // namespace
