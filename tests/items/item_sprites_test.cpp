/*
 * Generated item pictures are checked pixel by pixel against two colour lists in data: border
 * colours stay as they are, and other visible colours are swapped for random ones from
 * listOfAllColors. The first group of tests calls the recolouring directly. The second adds
 * splicing, where part of a picture comes from a randomly drawn donor in the asset folder of the
 * item's kind. Random draws are scripted or counted, because their number and order are part of
 * the expected behaviour. The shared asset pictures must come out unchanged.
 */
#include "items/item_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/components/sprite_renderer.h"
#include "skins/palette.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "support/game_fixture.h"

namespace {

rd::Color byte(int r, int g, int b, int a = 255) {
  return rd::Color::fromBytes(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}
// Fully transparent pixels are expected as this exact value, with their colour channels at zero as
// well.
const rd::Color kClear{0, 0, 0, 0};
const rd::Color kOutline = byte(20, 16, 24);
const rd::Color kOutline2 = byte(60, 40, 30);
const std::vector<rd::Color> kPalette = {byte(200, 0, 0), byte(0, 200, 0), byte(0, 0, 200), byte(200, 200, 0)};

std::shared_ptr<rd::Texture> solid(const rd::Color& c, int size = 16) {
  auto t = rd::Texture::create(size, size, "solid");
  t->fill(c);
  return t;
}

class ItemSpritesTest : public GameTest {
 protected:
  // Both lists are global, so they are set afresh for each test. The four target colours are
  // opaque and differ from the two outline colours, so a recoloured pixel cannot pass for an
  // outline.
  void SetUp() override {
    GameTest::SetUp();
    data::listOfAllColors = kPalette;
    data::listOfBorderColors = {kOutline, kOutline2};
  }
  uint64_t draws() const { return engine->random.drawCount(); }
};

// Neither picture has a colour that needs replacing, so the draw count must not move. The result
// is still a new 16 by 16 texture with point filtering and clamped edges.
TEST_F(ItemSpritesTest, OutlineColoursAndTransparencyNeedNoDraws) {
  auto outlines = rd::Texture::create(16, 16, "outlines");
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) outlines->setPixel(x, y, (x + y) % 3 == 0 ? kOutline : (x < 8 ? kOutline2 : kClear));
  auto empty = rd::Texture::create(16, 16, "empty");
  empty->fill(byte(90, 90, 90, 0));  // colour under alpha 0 does not count

  for (auto& base : {outlines, empty}) {
    SCOPED_TRACE(base->name);
    uint64_t before = draws();
    auto out = general_functions::rerolltexture(*base, 16);
    EXPECT_EQ(draws(), before);
    ASSERT_NE(out, base);
    ASSERT_EQ(out->width(), 16);
    ASSERT_EQ(out->height(), 16);
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y) {
        // Colour hidden under alpha 0 is dropped: the (90, 90, 90, 0) of the second picture must
        // become all zeros.
        rd::Color want = base->getPixel(x, y).a == 0 ? kClear : base->getPixel(x, y);
        ASSERT_EQ(out->getPixel(x, y), want) << x << "," << y;
      }
    EXPECT_TRUE(out->pointFilter);
    EXPECT_TRUE(out->clampEdges);
  }
}

TEST_F(ItemSpritesTest, EachNonOutlineColourTakesOneDrawInScanOrderOfFirstAppearance) {
  // Columns first, each from the bottom: A at (0,5), B at (1,0), C at (1,3), D at (2,0).
  // Row-first scanning would meet B, D before A.
  const rd::Color A = byte(1, 1, 1), B = byte(2, 2, 2), C = byte(3, 3, 3), D = byte(4, 4, 4, 100);
  auto base = rd::Texture::create(16, 16);
  base->setPixel(0, 5, A);
  base->setPixel(1, 0, B);
  base->setPixel(1, 3, C);
  base->setPixel(2, 0, D);
  base->setPixel(3, 3, A);
  base->setPixel(9, 9, kOutline);
  base->setPixel(15, 15, B);
  // The draws go to A, B, C and D in that order, as indexes into kPalette: A gets entry 3, B and C
  // entry 1, D entry 0. The second pixels of A and B reuse the first choice, so six fill pixels
  // cost four draws.
  engine->random.script({3, 1, 1, 0});
  uint64_t before = draws();

  auto out = general_functions::rerolltexture(*base, 16);

  EXPECT_EQ(draws() - before, 4u);
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
  EXPECT_EQ(out->getPixel(0, 5), kPalette[3]);
  EXPECT_EQ(out->getPixel(3, 3), kPalette[3]);
  EXPECT_EQ(out->getPixel(1, 0), kPalette[1]);
  EXPECT_EQ(out->getPixel(15, 15), kPalette[1]);
  EXPECT_EQ(out->getPixel(1, 3), kPalette[1]);  // two sources may share a target
  EXPECT_EQ(out->getPixel(2, 0), kPalette[0]);  // half-transparent: takes the target whole, alpha too
  EXPECT_EQ(out->getPixel(9, 9), kOutline);
  EXPECT_EQ(out->getPixel(5, 5), kClear);
}

// With a single target colour the result is the same whatever is drawn, so a real picture can be
// checked without a script.
TEST_F(ItemSpritesTest, APaletteOfOneColourPaintsEveryNonOutlinePixel) {
  data::listOfAllColors = {byte(5, 6, 7)};
  auto base = engine->assets.texture("qelmSprites/Items/shield/kite");
  ASSERT_TRUE(base);
  auto out = general_functions::rerolltexture(*base, 16);
  int painted = 0;
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) {
      rd::Color in = base->getPixel(x, y);
      if (in.a == 0) {
        EXPECT_EQ(out->getPixel(x, y), kClear);
      } else if (in == kOutline || in == kOutline2) {
        EXPECT_EQ(out->getPixel(x, y), in);
      } else {
        EXPECT_EQ(out->getPixel(x, y), byte(5, 6, 7));
        ++painted;
      }
    }
  // Without this the test would also pass on a picture that has no fill pixels at all.
  EXPECT_GT(painted, 0);
}

// An item entity showing `picture`, with every colour of the kind's folder made an
// outline colour so recolouring is the identity and only the splice shows.
class ItemSpliceTest : public ItemSpritesTest {
 protected:
  // The border list is rebuilt from the whole folder of the kind, because the donor may be any
  // picture in it. This replaces the list that SetUp() made, so call it before the recolouring
  // under test.
  itemstats* item(const std::string& kind, std::shared_ptr<rd::Texture> picture) {
    rd::Entity* e = engine->createEntity("item");
    e->add<rd::SpriteRenderer>()->setMainTexture(std::move(picture));
    auto* s = e->add<itemstats>();
    s->typeOfItem = kind;
    data::listOfBorderColors = {kOutline};
    for (auto& t : engine->assets.textureFolder("qelmSprites/Items/" + kind))
      for (const rd::Color& c : t->getPixels()) data::listOfBorderColors.push_back(c);
    return s;
  }
  static std::shared_ptr<rd::Texture> shown(itemstats* s) {
    return s->entity().get<rd::SpriteRenderer>()->mainTexture();
  }
};

// For weapons the donor gives the pixels with x + y >= 15: (15, 0) and (0, 15) are the donor's,
// (7, 7) still the base's. For the other three kinds it gives rows 6 to 15, and the base keeps the
// lowest six.
TEST_F(ItemSpliceTest, WeaponsTakeTheBladeTriangleAndArmourTheUpperTenRowsFromTheDonor) {
  struct Case {
    const char* kind;
    std::vector<double> script;  // [splice roll,] donor index
    int donor;
    bool (*fromDonor)(int x, int y);
  };
  // A weapon is always spliced, so its script holds only the donor index. Armour, helmet and
  // shield first take a roll, here 5, 9 and 7, all high enough to splice, and then the index.
  const Case cases[] = {
      {"weapon", {2}, 2, [](int x, int y) { return x + y >= 15; }},
      {"armor", {5, 1}, 1, [](int, int y) { return y >= 6; }},
      {"helmet", {9, 0}, 0, [](int, int y) { return y >= 6; }},
      {"shield", {7, 3}, 3, [](int, int y) { return y >= 6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto folder = engine->assets.textureFolder(std::string("qelmSprites/Items/") + c.kind);
    ASSERT_GT(folder.size(), size_t(c.donor));
    // A base of one outline colour shows at once which pixels came from the donor.
    auto base = solid(kOutline);
    itemstats* s = item(c.kind, base);
    for (double v : c.script) engine->random.scriptValue(v);

    rerolltexture(*s);

    EXPECT_EQ(engine->random.scriptedLeft(), 0u);
    auto out = shown(s);
    ASSERT_NE(out, base);
    const rd::Texture& donor = *folder[size_t(c.donor)];
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y) {
        rd::Color want = c.fromDonor(x, y) ? donor.getPixel(x, y) : kOutline;
        // The donor's transparent pixels also replace the base, so the outline colour must not
        // show through there.
        if (want.a == 0) want = kClear;
        ASSERT_EQ(out->getPixel(x, y), want) << x << "," << y;
      }
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y) ASSERT_EQ(base->getPixel(x, y), kOutline) << "the base was written";
  }
}

// Bows and wands take no splice roll. Armour takes one, and with a 4 it stops there, without
// drawing a donor. Since the folder's colours are all outline colours, the bytes must match
// although the texture is a new object.
TEST_F(ItemSpliceTest, BowsWandsAndHalfOfTheArmourAreOnlyRecoloured) {
  for (const char* kind : {"weapon_bow", "weapon_wand", "armor"}) {
    SCOPED_TRACE(kind);
    auto base = engine->assets.textureFolder(std::string("qelmSprites/Items/") + kind).at(0);
    itemstats* s = item(kind, base);
    if (std::string(kind) == "armor") engine->random.script({4});  // below 5: no splice
    uint64_t before = draws();
    rerolltexture(*s);
    EXPECT_EQ(draws() - before, std::string(kind) == "armor" ? 1u : 0u);
    auto out = shown(s);
    ASSERT_NE(out, base);
    EXPECT_EQ(out->bytes(), base->bytes());
  }
  // Kinds without generated pictures keep the very picture they show.
  auto apple = engine->assets.texture("qelmSprites/Items/food/apple");
  itemstats* food = item("food", apple);
  uint64_t before = draws();
  rerolltexture(*food);
  // For food the very same texture object stays in place, and no draw is made.
  EXPECT_EQ(shown(food), apple);
  EXPECT_EQ(draws(), before);
}

// The byte copies are taken before the first call and compared after forty, with the third
// argument switching between true and false. A write into a shared picture would alter later items
// built from it.
TEST_F(ItemSpliceTest, SplicingNeverChangesTheSharedHandDrawnPictures) {
  // The real palette this time: recolouring draws as in play.
  data::listOfAllColors = kPalette;
  std::vector<std::vector<uint8_t>> before;
  auto folder = engine->assets.textureFolder("qelmSprites/Items/weapon");
  for (auto& t : folder) before.push_back(t->bytes());
  for (int i = 0; i < 40; ++i) {
    auto base = folder[size_t(i) % folder.size()];
    general_functions::rerolltextureWcombining(*base, 16, i % 2 == 0, "weapon");
  }
  for (size_t i = 0; i < folder.size(); ++i) EXPECT_EQ(folder[i]->bytes(), before[i]) << folder[i]->name;
}

// Any blade joins any hilt: with the game's own palette, thousands of generated
// weapons keep an unbroken outline (no fill pixel beside transparency or the edge).
TEST_F(ItemSpliceTest, GeneratedWeaponsKeepTheirOutlineWhole) {
  // The component fills the colour lists during the next step and thereby replaces the small test
  // palette, so the outline test below uses the game's own border colours.
  engine->createEntity("palette")->add<LoadColors>();
  engine->step();
  ASSERT_FALSE(data::listOfBorderColors.empty());
  auto folder = engine->assets.textureFolder("qelmSprites/Items/weapon");
  ASSERT_GE(folder.size(), 2u);
  auto isOutline = [](const rd::Color& c) {
    return std::find(data::listOfBorderColors.begin(), data::listOfBorderColors.end(), c) !=
           data::listOfBorderColors.end();
  };
  int broken = 0;
  for (int i = 0; i < 4000; ++i) {
    // A copy: splicing writes into the picture it starts from.
    auto base = folder[size_t(i) % folder.size()]->clone();
    auto out = general_functions::rerolltextureWcombining(*base, 16, true, "weapon");
    bool whole = true;
    for (int x = 0; x < 16 && whole; ++x)
      for (int y = 0; y < 16 && whole; ++y) {
        const rd::Color c = out->getPixel(x, y);
        // What remains after this line is fill. It must have four direct neighbours that lie
        // inside the picture and are not transparent; diagonal ones are not looked at.
        if (c.a == 0 || isOutline(c)) continue;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          if (!out->inside(x + dx, y + dy) || out->getPixel(x + dx, y + dy).a == 0) whole = false;
      }
    // At most one is added for each weapon, however many gaps its outline has.
    broken += !whole;
  }
  EXPECT_EQ(broken, 0) << "of 4000 weapons";
}

TEST_F(ItemSpliceTest, AWeaponSplicedWithItselfKeepsItsShape) {
  auto folder = engine->assets.textureFolder("qelmSprites/Items/weapon");
  // With no border colours, outlines are recoloured too, so colours cannot be compared. The
  // targets are opaque, so transparency is what must stay the same.
  data::listOfBorderColors = {};
  engine->random.scriptValue(4);  // donor: the base itself
  auto out = general_functions::rerolltextureWcombining(*folder[4], 16, true, "weapon");
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(out->getPixel(x, y).a == 0, folder[4]->getPixel(x, y).a == 0);
}

}  // namespace
