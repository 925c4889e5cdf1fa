// The colour cells of the 16 x 16 editors and the free 8 x 8 creator: its
// frames read from the named cells, its speed slider, and what it hands to
// the hero when it closes (both frames, doubled to the hero's 16 x 16).
#include "skins/createtexture.h"

#include <gtest/gtest.h>

#include <string>

#include "app/input_script.h"
#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/components/ui.h"
#include "presentation/animatewalking.h"
#include "presentation/animation_hooks.h"
#include "skins/SkinCreator.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// Both colours are opaque, so the alpha 0 of an unpainted pixel can never pass for either of them.
const rd::Color kStrokeRed{1, 0, 0, 1};
const rd::Color kBlue{0, 0, 1, 1};

class ColourCells : public GameTest {};

TEST_F(ColourCells, PickingAColourDrawsWithItAndClosesTheGrid) {
  newGameToVillage();
  data::gold = 1000;
  rd::Entity* w = engine->instantiate("UI/skinCreatorCharacter", rd::Vec3(0, 0, 0));
  runFrames(1);
  // An instantiated entity carries "(Clone)" after its name, so pointer paths start with that,
  // while w->find looks below the window itself.
  ASSERT_TRUE(pressEntity(*engine, "skinCreatorCharacter(Clone)/currentColor"));
  runFrames(1);
  rd::Entity* grid = w->find("colorGrid");
  EXPECT_TRUE(grid->activeSelf());
  rd::Entity* cell = grid->find("c7");
  const rd::Color colour = cell->get<rd::Image>()->color;
  // Were the cell still white, the equalities below would hold without showing that a palette
  // colour was passed on.
  EXPECT_NE(colour, (rd::Color{1, 1, 1, 1})) << "the palette filled the cells";
  ASSERT_TRUE(pressEntity(*engine, "skinCreatorCharacter(Clone)/colorGrid/c7"));
  EXPECT_EQ(cell->get<createtexture>()->pickedcolor, colour);
  EXPECT_EQ(w->get<SkinCreatorCharacter>()->currentColor, colour);
  EXPECT_FALSE(grid->activeSelf());
  EXPECT_EQ(w->find("currentColor")->get<rd::Image>()->color, colour);
  // The eraser paints transparency.
  ASSERT_TRUE(pressEntity(*engine, "skinCreatorCharacter(Clone)/currentColor"));
  runFrames(1);
  // The eraser sits inside the grid that the first pick closed, hence the second press on
  // currentColor and the frame before this one.
  ASSERT_TRUE(pressEntity(*engine, "skinCreatorCharacter(Clone)/colorGrid/eraser"));
  EXPECT_EQ(w->get<SkinCreatorCharacter>()->currentColor.a, 0);
}

// Opens the creator in the village, where the hero it dresses exists. Both pointers refer to
// objects the engine owns and become stale once the window is closed, so a test that goes on after
// closing must instantiate a new window and fetch both again.
class Creator8 : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    newGameToVillage();
    window = engine->instantiate("createcharui", rd::Vec3(0, 0, 0));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // window.
    ASSERT_NE(window, nullptr);
    runFrames(1);
    creator = window->get<createtexture>();
  }
  // Colours a cell directly, without pointer or picked colour. The name is the column digit
  // followed by the row digit, so x = 3, y = 0 gives "30"; this is unambiguous only while both
  // stay below 10.
  void paint(int x, int y, rd::Color c) {
    rd::Entity* cell = window->find(std::to_string(x) + std::to_string(y));
    ASSERT_NE(cell, nullptr);
    cell->get<rd::Image>()->color = c;
  }
  rd::Entity* window = nullptr;
  createtexture* creator = nullptr;
};

TEST_F(Creator8, HasSixtyFourCellsNamedByColumnAndRow) {
  EXPECT_EQ(window->name, "createcharui(Clone)");
  EXPECT_EQ(window->tag, "createcharui");
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      rd::Entity* cell = engine->find("createcharui(Clone)/" + std::to_string(x) + std::to_string(y));
      ASSERT_NE(cell, nullptr) << x << y;
      EXPECT_EQ(cell->parent(), window);
    }
}

TEST_F(Creator8, EachSpriteIsReadFromTheCellsPixelXyFromCellXy) {
  paint(3, 0, kStrokeRed);
  paint(0, 7, kBlue);
  creator->createsprite1();
  ASSERT_TRUE(data::sprite1);
  EXPECT_EQ(data::sprite1->width(), 8);
  EXPECT_EQ(data::sprite1->getPixel(3, 0), kStrokeRed);
  EXPECT_EQ(data::sprite1->getPixel(0, 7), kBlue);
  // Swapped axes would put the red of cell "30" at (0, 3), so that pixel has to be empty.
  EXPECT_EQ(data::sprite1->getPixel(0, 3).a, 0);
  EXPECT_TRUE(data::sprite1->pointFilter);
  // Repainting the same cell between the two calls shows whether the first picture is a copy or
  // still follows the grid.
  paint(3, 0, kBlue);
  creator->createsprite2();
  EXPECT_EQ(data::sprite2->getPixel(3, 0), kBlue);
  EXPECT_EQ(data::sprite1->getPixel(3, 0), kStrokeRed) << "two separate pictures";
}

TEST_F(Creator8, TheSliderStartsAtThreeAndNamesTheSpeed) {
  rd::Entity* slider = window->find("Slider");
  EXPECT_EQ(slider->get<rd::Slider>()->value(), 3);
  EXPECT_EQ(data::spritespersecond, 3);
  EXPECT_EQ(window->find("spritespersec")->get<rd::Text>()->text, "Sprites per second:3");
  // A fractional position must end up as a whole speed: 7.4 is stored as 7, and the label shows
  // the same 7.
  slider->get<rd::Slider>()->setValue(7.4f);
  EXPECT_EQ(data::spritespersecond, 7);
  EXPECT_EQ(window->find("spritespersec")->get<rd::Text>()->text, "Sprites per second:7");
}

TEST_F(Creator8, PaintingTheGridByPointerUsesThePickedColour) {
  ASSERT_TRUE(pressEntity(*engine, "createcharui(Clone)/colors/c3"));
  const rd::Color picked = window->find("colors/c3")->get<rd::Image>()->color;
  EXPECT_EQ(creator->pickedcolor, picked);
  rd::Vec2 a, b;
  ASSERT_TRUE(rd::widgetWindowCenter(*engine, *window->find("10")->get<rd::RectTransform>(), a));
  ASSERT_TRUE(rd::widgetWindowCenter(*engine, *window->find("16")->get<rd::RectTransform>(), b));
  // The pointer jumps from row 0 to row 6 of column 1 in a single move, so rows 1 to 5 get their
  // colour from the line between the two stops. A frame after each event lets the window see
  // press, move and release separately.
  engine->input.pointerPress(a);
  runFrames(1);
  engine->input.pointerMove(b);
  runFrames(1);
  engine->input.pointerRelease(b);
  runFrames(1);
  // Row 7 lies beyond the last stop and must stay transparent.
  for (int y = 0; y < 8; ++y)
    EXPECT_EQ(window->find("1" + std::to_string(y))->get<rd::Image>()->color.a, y <= 6 ? picked.a : 0) << y;
}

// Only a pair made in this window is worn, doubled to 16 x 16; without it the
// hero keeps his frames (no invisible or half-cut hero).
TEST_F(Creator8, ClosingWearsBothFramesDoubledOrNothing) {
  auto before = heroWalkingFrames();
  creator->createsprite1();  // only the first
  // The id is noted before closing because the window pointer can't be used afterwards; a null
  // lookup then proves the entity is gone.
  const uint64_t first = window->id();
  creator->closewindow();
  runFrames(1);
  EXPECT_EQ(engine->byId(first), nullptr);
  EXPECT_EQ(heroWalkingFrames(), before);
  EXPECT_TRUE(data::defaultSkin);

  window = engine->instantiate("createcharui", rd::Vec3(0, 0, 0));
  runFrames(1);
  creator = window->get<createtexture>();
  creator->closewindow();  // the old first sprite alone is not a pair
  runFrames(1);
  EXPECT_EQ(heroWalkingFrames(), before);

  window = engine->instantiate("createcharui", rd::Vec3(0, 0, 0));
  runFrames(1);
  creator = window->get<createtexture>();
  // Cell (7, 1) doubles to columns 14 and 15, rows 2 and 3. The rightmost column would be lost if
  // a frame were cut at 8 pixels, and the two colours tell the first frame from the second.
  paint(7, 1, kStrokeRed);
  creator->createsprite1();
  paint(7, 1, kBlue);
  creator->createsprite2();
  window->find("Slider")->get<rd::Slider>()->setValue(5);
  creator->closewindow();
  runFrames(1);
  auto [a, b] = heroWalkingFrames();
  ASSERT_EQ(a->width(), 16);
  ASSERT_EQ(a->height(), 16);
  for (auto [x, y] : {std::pair{14, 2}, std::pair{15, 2}, std::pair{14, 3}, std::pair{15, 3}}) {
    EXPECT_EQ(a->getPixel(x, y), kStrokeRed) << x << "," << y;
    EXPECT_EQ(b->getPixel(x, y), kBlue) << x << "," << y;
  }
  // These two pixels touch the doubled block on its left and just past its second row, so a block
  // that grew in those directions would show here.
  EXPECT_EQ(a->getPixel(13, 2).a, 0);
  EXPECT_EQ(a->getPixel(14, 4).a, 0);
  EXPECT_EQ(animatewalking::hero()->framesPerSecond, 5);
  // a is a pointer, so this asks for the very same texture, not for one with equal pixels.
  EXPECT_EQ(animatewalking::hero()->sprites().front().texture, a) << "the walking sprites were rebuilt";
  EXPECT_FALSE(data::defaultSkin);
  EXPECT_TRUE(rd::Storage::fileExists(dataDir() + "/Saves/pskinsave.kvf")) << "kept like a painted skin";
}

TEST_F(Creator8, ClosingGivesTheHeroHisControlsBack) {
  rd::Entity* player = engine->find("player");
  // The controls are locked by hand, as the fixture opens the window directly; finding them
  // enabled at the end therefore has to come from pressing "create".
  player->get<rd::CharacterMovement>()->enabled = false;
  player->get<rd::CircleCollider>()->enabled = false;
  ASSERT_NE(player->getByTypeName("shooting"), nullptr);
  // The flag is reached by type and field name through reflection, so the test needs no header of
  // that class; renaming either one makes the asserts fail.
  const rd::FieldInfo* flag = player->getByTypeName("shooting")->type().field("charcustomopened");
  ASSERT_NE(flag, nullptr);
  rd::LoadContext ctx;
  std::string err;
  flag->set(*player->getByTypeName("shooting"), true, ctx, err);
  ASSERT_TRUE(pressEntity(*engine, "createcharui(Clone)/create"));
  runFrames(1);
  EXPECT_TRUE(player->get<rd::CharacterMovement>()->enabled);
  EXPECT_TRUE(player->get<rd::CircleCollider>()->enabled);
  EXPECT_EQ(flag->get(*player->getByTypeName("shooting")), false);
  EXPECT_EQ(engine->findWithTag("createcharui"), nullptr);
}

// Source pixel (x, y) fills the block from (2x, 2y) to (2x + 1, 2y + 1), so (7, 7) covers 14 to 15
// on both axes. Opposite corners check both ends of the picture, and (2, 0) belongs to the empty
// source pixel (1, 0).
TEST(Creator8Frames, DoublingGivesEachPixelFourAtTheHerosSize) {
  rd::Engine engine;
  auto small = rd::Texture::create(8, 8);
  small->fill(rd::Color{0, 0, 0, 0});
  small->setPixel(0, 0, kStrokeRed);
  small->setPixel(7, 7, kBlue);
  auto big = createtexture::doubled(*small);
  ASSERT_EQ(big->width(), 16);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
    EXPECT_EQ(big->getPixel(x, y), kStrokeRed);
  EXPECT_EQ(big->getPixel(15, 15), kBlue);
  EXPECT_EQ(big->getPixel(14, 14), kBlue);
  EXPECT_EQ(big->getPixel(2, 0).a, 0);
  EXPECT_TRUE(big->pointFilter);
}

}  // namespace
