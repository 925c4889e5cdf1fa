#include "skins/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/components/ui.h"
#include "platform/log.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class PaletteTest : public GameTest {
 protected:
  // Runs a LoadColors entity through its creation and returns the debug lines it wrote.
  std::vector<std::string> load(std::shared_ptr<rd::Texture> all, std::shared_ptr<rd::Texture> border) {
    std::vector<std::string> logged;
    auto old = rd::setLogSink([&](const std::string& l) { logged.push_back(l); });
    rd::setVerbose(true);
    auto* loader = engine->createEntity("LoadColors")->add<LoadColors>();
    loader->allColors = std::move(all);
    loader->borderColors = std::move(border);
    engine->step();
    rd::setVerbose(false);
    rd::setLogSink(old);
    return logged;
  }
};

rd::Color byte(int r, int g, int b, int a = 255) {
  return rd::Color::fromBytes(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

TEST_F(PaletteTest, ReadsColumnByColumnFromTheBottomKeepingRepeatsAndSkippingGaps) {
  // 4 x 4 with three gaps: 13 entries. (1,0) repeats (0,0), so red is listed twice;
  // partly transparent pixels are entries too.
  auto colourAt = [](int x, int y) {
    if ((x == 0 && y == 3) || (x == 2 && y == 1) || (x == 3 && y == 0)) return byte(9, 9, 9, 0);
    if (y == 0 && x <= 1) return byte(255, 0, 0);
    return byte(10 * x + 1, 20 * y + 2, 3, 128 + y);
  };
  auto all = rd::Texture::create(4, 4);
  std::vector<rd::Color> expected;  // x outer, y inner
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) {
      all->setPixel(x, y, colourAt(x, y));
      if (colourAt(x, y).a != 0) expected.push_back(colourAt(x, y));
    }
  // A wider than tall picture: only the width counts, for both axes.
  auto border = rd::Texture::create(2, 1);
  border->setPixel(0, 0, byte(0, 0, 0));
  border->setPixel(1, 0, byte(40, 30, 20));

  std::vector<std::string> logged = load(all, border);

  ASSERT_EQ(data::listOfAllColors.size(), 13u);
  EXPECT_EQ(data::listOfAllColors, expected);
  EXPECT_EQ(data::listOfAllColors[0], data::listOfAllColors[3]);  // red at (0,0) and (1,0)
  // (0,1) and (1,1) read clamped to row 0.
  EXPECT_EQ(data::listOfBorderColors,
            (std::vector<rd::Color>{byte(0, 0, 0), byte(0, 0, 0), byte(40, 30, 20), byte(40, 30, 20)}));
  EXPECT_EQ(logged, (std::vector<std::string>{"13 4"}));
}

TEST_F(PaletteTest, EveryLoaderRebuildsTheListsFromScratch) {
  data::listOfAllColors.assign(5, byte(1, 2, 3));
  data::listOfBorderColors.assign(5, byte(1, 2, 3));
  auto one = rd::Texture::create(1, 1);
  one->setPixel(0, 0, byte(7, 7, 7));
  load(one, one);
  load(one, rd::Texture::create(1, 1));  // fully transparent: no outline colours at all
  EXPECT_EQ(data::listOfAllColors, (std::vector<rd::Color>{byte(7, 7, 7)}));
  EXPECT_TRUE(data::listOfBorderColors.empty());
}

TEST_F(PaletteTest, WithoutPicturesSetItReadsTheContentPalette) {
  // The main menu places a bare {"type": "LoadColors"}.
  std::vector<std::string> logged = load(nullptr, nullptr);
  auto all = engine->assets.texture("palette/allColors");
  auto border = engine->assets.texture("palette/borderColors");
  ASSERT_TRUE(all && border);
  EXPECT_GE(data::listOfAllColors.size(), 8u);
  EXPECT_GE(data::listOfBorderColors.size(), 1u);
  EXPECT_EQ(logged, (std::vector<std::string>{std::to_string(data::listOfAllColors.size()) + " " +
                                              std::to_string(data::listOfBorderColors.size())}));
  for (const rd::Color& c : data::listOfBorderColors) EXPECT_NE(c.a, 0);
}

// Relative luminance and contrast ratio as the web's accessibility rules define
// them; 3 : 1 is their least contrast for a shape against its surroundings.
double luminance(const rd::Color& c) {
  auto linear = [](float v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(const rd::Color& a, const rd::Color& b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A recoloured item is drawn in palette fills inside outline colours: a fill
// close to an outline makes the item melt into its own edge.
TEST_F(PaletteTest, EveryFillStandsApartFromEveryOutlineColour) {
  load(nullptr, nullptr);
  ASSERT_FALSE(data::listOfAllColors.empty());
  ASSERT_FALSE(data::listOfBorderColors.empty());
  for (const rd::Color& fill : data::listOfAllColors)
    for (const rd::Color& edge : data::listOfBorderColors)
      EXPECT_GE(contrast(fill, edge), 3.0)
          << "fill " << int(fill.r8()) << "," << int(fill.g8()) << "," << int(fill.b8()) << " against outline "
          << int(edge.r8()) << "," << int(edge.g8()) << "," << int(edge.b8());
  // Nor is any colour in both lists: recolouring would keep it as an outline.
  for (const rd::Color& fill : data::listOfAllColors)
    EXPECT_EQ(std::count(data::listOfBorderColors.begin(), data::listOfBorderColors.end(), fill), 0);
}

TEST_F(PaletteTest, TheMainMenuLoadsThePaletteBeforeAnythingIsRecoloured) {
  loadScene("mainmenu");
  EXPECT_FALSE(data::listOfAllColors.empty());
  EXPECT_FALSE(data::listOfBorderColors.empty());
}

TEST_F(PaletteTest, ColorswitchBlanksTheImageOnItsEntity) {
  rd::Entity* e = engine->createEntity("swatch");
  auto* image = e->add<rd::Image>();
  e->add<colorswitch>();
  engine->step();
  EXPECT_EQ(image->color, (rd::Color{0, 0, 0, 0}));
}

}  // namespace
