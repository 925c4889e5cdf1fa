/*
 * Checks that save records survive being written and read back, and that bad values are refused on
 * the way out as well as on the way in. Sample records go through encode and decode, or through
 * their JSON text, and are compared as whole values. Where a test needs bytes that encode would
 * refuse, it builds the graph with to_graph and hands it straight to nrbf::write, so that decode's
 * own checks are what gets exercised. Other tests look into the graph or the raw bytes to pin down
 * details a round trip can't show, such as list capacity and repeated class descriptions.
 */
#include "persistence/records/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "persistence/records/json.h"
#include "persistence/records/samples.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace rd::test {
namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions need a function returning void.
// When decoding fails, the failure is already recorded and a default T goes back, so the caller's
// comparison can still run.
template <class T>
T round_trip(const T& r) {
  auto bytes = encode(r);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  auto back = decode<T>(*bytes);
  EXPECT_TRUE(back.ok()) << back.error();
  return back.ok() ? *back : T{};
}

TEST(SaveRecords, StatisticsRoundTrip) { EXPECT_EQ(round_trip(sample_stats()), sample_stats()); }

TEST(SaveRecords, BackpackRoundTrip) {
  // The counts sit around the points where a list's storage grows: 4 items fill a capacity of 4,
  // and 5 need 8. Zero covers a list without storage, and 21 is the most a backpack may hold.
  for (int n : {0, 1, 3, 4, 5, 21}) EXPECT_EQ(round_trip(sample_backpack(n)), sample_backpack(n)) << n << " items";
}

TEST(SaveRecords, DepotRoundTrip) { EXPECT_EQ(round_trip(sample_depot(7)), sample_depot(7)); }

TEST(SaveRecords, SkinRoundTrip) { EXPECT_EQ(round_trip(sample_skin()), sample_skin()); }

TEST(SaveRecords, NullLevelNameIsWrittenAsTheNullObjectRecordAndReadAsNone) {
  saveload s = sample_stats();
  s.levelName.reset();
  auto bytes = *encode(s);
  // The last member is the string: ObjectNull (10), then MessageEnd (11).
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[bytes.size() - 2], 10);
  EXPECT_EQ(bytes.back(), 11);
  auto back = decode<saveload>(bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_FALSE(back->levelName.has_value());
}

TEST(SaveRecords, EmptyLevelNameIsNotNone) {
  saveload s = sample_stats();
  s.levelName = "";
  // An optional holding "" is unequal to an empty optional, so this fails if the empty string
  // comes back as null.
  EXPECT_EQ(round_trip(s).levelName, std::optional<std::string>(""));
}

TEST(SaveRecords, BackpackOfThreeKeepsOrderAndTheWornSecondItem) {
  SaveLoadItems b = sample_backpack(3);
  // Clears whatever the samples set, so that a flag moved to a neighbouring item would show up
  // below.
  for (auto& it : b.bplist) it.isEquipped = false;
  b.bplist[1].isEquipped = true;
  auto back = round_trip(b);
  ASSERT_EQ(back.bplist.size(), 3u);
  EXPECT_FALSE(back.bplist[0].isEquipped);
  EXPECT_TRUE(back.bplist[1].isEquipped);
  EXPECT_FALSE(back.bplist[2].isEquipped);
  EXPECT_EQ(back.bplist[0].name, "Item 0");
  EXPECT_EQ(back.bplist[2].name, "Item 2");
}

TEST(SaveRecordTexture, TransparentPixelIsAllZerosWhateverItsColour) {
  RgbaImage img = RgbaImage::blank(16, 16);
  img.set(3, 5, {0.7f, 0.2f, 0.9f, 0.0f});
  // Opaque black differs from a cleared pixel in alpha alone. It shows that the zeroing goes by
  // alpha and not by a black colour.
  img.set(4, 5, {0, 0, 0, 1});
  TextureGrid g = translatetexture(img);
  EXPECT_EQ(g.at(3, 5), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(g.at(4, 5), (Rgba{0, 0, 0, 1}));
  // The lambda is called on the spot to build the single item of the list. The JSON indices below
  // are then item, column, row, giving four components.
  auto j = to_json(AnyRecord{SaveLoadItems{{[&] {
    itemsaver it;
    it.translatedtexture = g;
    return it;
  }()}}});
  EXPECT_EQ(j["bplist"][0]["translatedtexture"][3][5], nlohmann::ordered_json::parse("[0.0,0.0,0.0,0.0]"));
  EXPECT_EQ(j["bplist"][0]["translatedtexture"][4][5], nlohmann::ordered_json::parse("[0.0,0.0,0.0,1.0]"));
}

TEST(SaveRecordTexture, GridIsIndexedByColumnThenRow) {
  RgbaImage img = RgbaImage::blank(16, 16);
  // Column and row differ on purpose: with swapped axes the red pixel would turn up at (9, 2),
  // which has to stay clear.
  img.set(2, 9, {1, 0, 0, 1});
  TextureGrid g = translatetexture(img);
  EXPECT_EQ(g.at(2, 9), (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(g.at(9, 2), (Rgba{0, 0, 0, 0}));
  auto j = to_json(AnyRecord{SaveLoadPlayerSkin{true, {TextureSerializer(img), TextureSerializer(img)}}});
  EXPECT_EQ(j["playerSprites"][0]["translatedtexture"][2][9][0], 1.0);
}

TEST(SaveRecordTexture, RebuiltFromItsOwnGridKeepsOpaquePixelsAndClearsTransparentOnes) {
  RgbaImage img = sample_image(5);
  RgbaImage back = rebuildtexture(translatetexture(img));
  ASSERT_EQ(back.width, 16);
  ASSERT_EQ(back.height, 16);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y) {
      // An exact comparison holds only for pixels with some alpha. The colour of a fully
      // transparent pixel is dropped when the grid is made, so it can only come back as zeros.
      if (img.get(x, y)[3] != 0)
        EXPECT_EQ(back.get(x, y), img.get(x, y));
      else
        EXPECT_EQ(back.get(x, y), (Rgba{0, 0, 0, 0}));
    }
}

TEST(SaveRecordTexture, ItemGridIsFullyFilledEvenWhenPixelsCannotBeRead) {
  // Stopping at the first failed read would leave the rest of the
  // grid empty; every element must hold a list.
  for (const RgbaImage& img : {RgbaImage{}, sample_image(1, 8, 8), sample_image(1, 12, 16)}) {
    // An item grid is 16 by 16 whatever the size of the image. With the 12 by 16 image, columns 12
    // to 15 have no pixels to read and must hold zero colours, not missing values.
    TextureGrid g = translatetexture(img);
    ASSERT_EQ(g.width, 16);
    ASSERT_EQ(g.height, 16);
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y) {
        ASSERT_TRUE(g.at(x, y).has_value()) << x << "," << y;
        if (!img.readable(x, y)) {
          EXPECT_EQ(g.at(x, y), (Rgba{0, 0, 0, 0}));
        }
      }
    itemsaver it;
    it.translatedtexture = g;
    // Also passes the padded grid through the codec, so a grid made from an unreadable image is
    // known to give a loadable save.
    EXPECT_TRUE(decode<SaveLoadItems>(*encode(SaveLoadItems{{it}})).ok());
  }
}

TEST(SaveRecordTexture, SkinFrameFallsBackToAnEightByEightGrid) {
  TextureSerializer full(sample_image(2));
  EXPECT_EQ(full.translatedtexture.width, 16);
  // The same 8 by 8 image that translatetexture pads to 16 by 16 for an item gives a skin frame a
  // smaller grid, with 8 * 8 = 64 cells.
  TextureSerializer small(sample_image(2, 8, 8));
  EXPECT_EQ(small.translatedtexture.width, 8);
  EXPECT_EQ(small.translatedtexture.height, 8);
  EXPECT_EQ(small.translatedtexture.cells.size(), 64u);
}

TEST(SaveRecordTexture, GridElementWithoutListReadsAsNullAndRebuildsTransparent) {
  itemsaver it = sample_item(3);
  // An element without a list is a different state from a list of four zeros. The difference must
  // last through the file and into JSON as null, and disappears only when the image is rebuilt,
  // where both give a transparent pixel.
  it.translatedtexture.at(15, 15).reset();
  auto back = round_trip(SaveLoadItems{{it}});
  ASSERT_EQ(back.bplist.size(), 1u);
  EXPECT_FALSE(back.bplist[0].translatedtexture.at(15, 15).has_value());
  EXPECT_TRUE(to_json(AnyRecord{back})["bplist"][0]["translatedtexture"][15][15].is_null());
  EXPECT_EQ(rebuildtexture(back.bplist[0].translatedtexture).get(15, 15), (Rgba{0, 0, 0, 0}));
}

TEST(SaveRecordEncoding, ListsHaveTheCapacityAndVersionThatAddingLeaves) {
  // Capacity starts at 0, becomes 4 with the first item and doubles when full: 21 items go through
  // 4, 8 and 16 to reach 32.
  for (auto [n, cap] : std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {4, 4}, {5, 8}, {9, 16}, {21, 32}}) {
    auto g = to_graph(sample_backpack(n));
    const auto* root = g.class_at(nrbf::Value::ref(g.root));
    // Follows the references by hand: the root's only member is the list, whose members are
    // _items, _size and _version in that order. Size and version both equal n, as each added item
    // raises the version by one.
    const auto* list = g.class_at(root->members[0]);
    const auto* items = g.array_at(list->members[0]);
    EXPECT_EQ(items->lengths[0], cap) << n;
    EXPECT_EQ(list->members[1].as_int32(), n);
    EXPECT_EQ(list->members[2].as_int32(), n);
  }
}

TEST(SaveRecordEncoding, NamesTheGameLibraryAndTheGenericListWithItsArgument) {
  auto bytes = *encode(sample_backpack(1));
  std::string s(bytes.begin(), bytes.end());
  EXPECT_NE(s.find(kGameLibrary), std::string::npos);
  EXPECT_NE(s.find(std::string("System.Collections.Generic.List`1[[itemsaver, ") + kGameLibrary + "]]"),
            std::string::npos);
  // The trailing [,] marks a two-dimensional array whose elements are lists of Single, which is
  // the type of a picture grid.
  EXPECT_NE(s.find(std::string("System.Collections.Generic.List`1[[System.Single, ") + kRuntimeLibrary + "]][,]"),
            std::string::npos);
}

TEST(SaveRecordEncoding, SecondObjectOfAClassUsesTheClassWithIdRecord) {
  auto bytes = *encode(sample_backpack(2));
  std::string s(bytes.begin(), bytes.end());
  // The class description of itemsaver is written once.
  std::string desc = std::string("\x09itemsaver\x16\x00\x00\x00", 14);
  // The description is the length byte 9, the nine letters of the name and the member count 22 as
  // four little-endian bytes, 14 bytes in all. The explicit length is needed because the text
  // contains zero bytes, where a C string would end.
  EXPECT_NE(s.find(desc), std::string::npos);
  // Searches again from one byte past the first match, so finding nothing means that the second
  // item refers back to the first one's description.
  EXPECT_EQ(s.find(desc, s.find(desc) + 1), std::string::npos);
}

// Every whole number is bounded on both sides, for writing and for reading;
// a huge level, bonus or count used to overflow the game's arithmetic.
TEST(SaveRecordValidation, RefusesEveryWholeNumberOutsideItsRange) {
  // One of the two member pointers is set in each row and the other is null. The loop uses that to
  // choose between changing the statistics and changing an item.
  struct Case {
    const char* member;
    std::int32_t saveload::*stats;
    std::int32_t itemsaver::*item;
    IntRange range;
  };
  const Case cases[] = {
      {"hp", &saveload::hp, nullptr, kBaseVitalRange},
      {"mp", &saveload::mp, nullptr, {0, kBaseVitalRange.max}},
      {"exp", &saveload::exp, nullptr, {0, kIntMax}},
      {"level", &saveload::level, nullptr, kLevelRange},
      {"remainingsp", &saveload::remainingsp, nullptr, kAttributeRange},
      {"strength", &saveload::strength, nullptr, kAttributeRange},
      {"endurance", &saveload::endurance, nullptr, kAttributeRange},
      {"agility", &saveload::agility, nullptr, kAgilityRange},
      {"luck", &saveload::luck, nullptr, kLuckRange},
      {"gold", &saveload::gold, nullptr, kGoldRange},
      {"diamonds", &saveload::diamonds, nullptr, kCountRange},
      {"expgate", &saveload::expgate, nullptr, {1, kIntMax}},
      {"dungeondifficulty", &saveload::dungeondifficulty, nullptr, kDifficultyRange},
      {"nOfPotions", &saveload::nOfPotions, nullptr, kCountRange},
      {"nOfArrows", &saveload::nOfArrows, nullptr, kCountRange},
      {"lifestealValue", nullptr, &itemsaver::lifestealValue, kPercentRange},
      {"damagereducingValue", nullptr, &itemsaver::damagereducingValue, kPercentRange},
      {"evasionValue", nullptr, &itemsaver::evasionValue, kPercentRange},
      {"bonusMana", nullptr, &itemsaver::bonusMana, kItemBonusRange},
      {"itemstr", nullptr, &itemsaver::itemstr, kItemBonusRange},
      {"itemend", nullptr, &itemsaver::itemend, kItemBonusRange},
      {"itemagi", nullptr, &itemsaver::itemagi, kItemBonusRange},
      {"itemlck", nullptr, &itemsaver::itemlck, kItemBonusRange},
  };
  // Raw bytes of a record, written past the validation.
  auto raw = [](const auto& r) { return *nrbf::write(to_graph(r)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // Tries both ends of the range and the number just outside each. The sums are made in 64 bits,
    // since adding 1 to a range that ends at kIntMax would overflow an Int32.
    std::vector<std::int64_t> values = {c.range.min, c.range.max, std::int64_t{c.range.min} - 1,
                                        std::int64_t{c.range.max} + 1};
    for (std::int64_t v : values) {
      // Drops values the member can't hold. For expgate, with the range 1 to kIntMax, the values
      // left are 1, kIntMax and 0, and only 0 must be refused.
      if (v < std::numeric_limits<std::int32_t>::min() || v > kIntMax) continue;
      const bool inside = v >= c.range.min && v <= c.range.max;
      saveload s = sample_stats();
      SaveLoadItems b = sample_backpack(2);
      std::vector<std::uint8_t> bytes;
      if (c.stats) {
        s.*c.stats = static_cast<std::int32_t>(v);
        // Sets the lowest allowed expgate when level moves to an end of its range, so the sample's
        // own expgate has no say in the result.
        if (c.stats == &saveload::level && inside) s.expgate = 1;
        EXPECT_EQ(encode(s).ok(), inside) << v;
        bytes = raw(s);
      } else {
        // Changes the second item, so a check that looked only at the first would be caught.
        b.bplist[1].*c.item = static_cast<std::int32_t>(v);
        EXPECT_EQ(encode(b).ok(), inside) << v;
        bytes = raw(b);
      }
      auto r = decode(bytes);
      EXPECT_EQ(r.ok(), inside) << v;
      if (!inside && !r.ok()) {
        // The reason must give both member and value, for example "expgate is 0".
        EXPECT_NE(r.error().find(std::string(c.member) + " is " + std::to_string(v)), std::string::npos) << r.error();
      }
    }
  }
}

// A 70,000-byte description used to write fine and fail every later read.
TEST(SaveRecordValidation, TheWriterRefusesWhatTheReaderWould) {
  struct Case {
    const char* what;
    std::function<void(itemsaver&, EncodeOptions&)> edit;
    const char* expect;  // in the writer's reason; empty: accepted
  };
  const std::string longest(kMaxStringBytes, 'a');
  // The first row is exactly at the length limit and must pass. The two UTF-8 rows fail
  // differently: \xc3 needs a continuation byte and \x28 isn't one, while \xed\xa0\x80 is well
  // formed in its bits but encodes a surrogate, which UTF-8 forbids.
  const std::vector<Case> cases = {
      {"longest description", [&](itemsaver& i, EncodeOptions&) { i.description = longest; }, ""},
      {"70,000-byte description", [](itemsaver& i, EncodeOptions&) { i.description = std::string(70000, 'a'); },
       "bplist[0].description is 70000 bytes long"},
      {"invalid UTF-8 name", [](itemsaver& i, EncodeOptions&) { i.name = std::string("\xc3\x28"); },
       "bplist[0].name is not valid UTF-8"},
      {"an encoded surrogate", [](itemsaver& i, EncodeOptions&) { i.typeofitem = std::string("\xed\xa0\x80"); },
       "typeofitem is not valid UTF-8"},
      {"long library identity", [](itemsaver&, EncodeOptions& o) { o.library = std::string(70000, 'x'); },
       "library identity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveLoadItems b = sample_backpack(1);
    EncodeOptions o;
    c.edit(b.bplist[0], o);
    auto bytes = encode(b, o);
    // An empty expect marks a case that must be accepted, and then the reader has to return an
    // equal record too.
    if (std::string(c.expect).empty()) {
      ASSERT_TRUE(bytes.ok()) << bytes.error();
      auto back = decode<SaveLoadItems>(*bytes);
      ASSERT_TRUE(back.ok()) << back.error();
      EXPECT_EQ(*back, b);
    } else {
      ASSERT_FALSE(bytes.ok());
      EXPECT_NE(bytes.error().find(c.expect), std::string::npos) << bytes.error();
    }
  }
  saveload s = sample_stats();
  s.levelName = std::string(kMaxStringBytes + 1, 'v');
  EXPECT_FALSE(encode(s).ok());
}

// The reader's limits hold the largest records the writer lets through.
TEST(SaveRecordValidation, TheLargestValidRecordsRoundTrip) {
  const std::string longest(kMaxStringBytes, 'z');
  SaveLoadItems b;
  // Puts every limit at its maximum in one record: item count, three strings per item and both
  // sides of the grid. Raising one of these bounds without the reader's overall limits makes this
  // test fail.
  for (int i = 0; i < static_cast<int>(kMaxItems); ++i) {
    itemsaver it = sample_item(i);
    it.typeofitem = it.name = it.description = longest;
    it.translatedtexture = TextureGrid::filled(kMaxGridSide, kMaxGridSide, {0.25f, 0.5f, 0.75f, 1});
    b.bplist.push_back(std::move(it));
  }
  auto bytes = encode(b);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  auto back = decode<SaveLoadItems>(*bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->bplist.size(), kMaxItems);
  SaveLoadPlayerSkin k;
  k.playerSprites.assign(kSkinFrames, TextureSerializer{});
  for (auto& f : k.playerSprites) f.translatedtexture = TextureGrid::filled(kMaxGridSide, kMaxGridSide);
  auto kb = encode(k);
  ASSERT_TRUE(kb.ok()) << kb.error();
  EXPECT_TRUE(decode<SaveLoadPlayerSkin>(*kb).ok());
}

// Values the game later divides by, or uses as the top of a random range.
TEST(SaveRecordValidation, RefusesLevelExpgateOrHitPointBaseBelowOne) {
  struct Case {
    const char* member;
    void (*set)(saveload&);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Case. Level is
  // tried at zero and below zero.
  for (Case c : {Case{"level", [](saveload& s) { s.level = 0; }}, Case{"level", [](saveload& s) { s.level = -3; }},
                 Case{"expgate", [](saveload& s) { s.expgate = 0; }}, Case{"hp", [](saveload& s) { s.hp = 0; }}}) {
    saveload s = sample_stats();
    c.set(s);
    auto bytes = nrbf::write(to_graph(s));  // bypasses encode's own check
    ASSERT_TRUE(bytes.ok());
    auto r = decode<saveload>(*bytes);
    ASSERT_FALSE(r.ok()) << c.member;
    EXPECT_NE(r.error().find(c.member), std::string::npos) << r.error();
    EXPECT_FALSE(encode(s).ok());
  }
}

TEST(SaveRecordValidation, RefusesMoreThanTwentyOneItemsAndOtherThanTwoSkinFrames) {
  auto g = to_graph(sample_backpack(22));
  // Written with nrbf::write because encode applies the record checks itself. The count 22 is one
  // above the limit and has to appear in the reason.
  auto r = decode<SaveLoadItems>(*nrbf::write(g));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("22"), std::string::npos) << r.error();
  SaveLoadPlayerSkin s = sample_skin();
  s.playerSprites.pop_back();
  auto r2 = decode<SaveLoadPlayerSkin>(*nrbf::write(to_graph(s)));
  ASSERT_FALSE(r2.ok());
  EXPECT_NE(r2.error().find("playerSprites"), std::string::npos) << r2.error();
}

TEST(SaveRecordValidation, RefusesOversizedOrNonFiniteGrids) {
  itemsaver it = sample_item(0);
  // Only the width is out of bounds here; 16 is an ordinary height.
  it.translatedtexture = TextureGrid::filled(65, 16);
  EXPECT_FALSE(decode<SaveLoadItems>(*nrbf::write(to_graph(SaveLoadItems{{it}}))).ok());
  // The size is valid this time, so the NaN in the alpha is the only thing to refuse. All cells
  // hold it, and the reason is expected to name the first, [0,0].
  it.translatedtexture = TextureGrid::filled(16, 16, {0, 0, 0, std::numeric_limits<float>::quiet_NaN()});
  auto r = decode<SaveLoadItems>(*nrbf::write(to_graph(SaveLoadItems{{it}})));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("bplist[0].translatedtexture[0,0]"), std::string::npos) << r.error();
}

TEST(SaveRecordDecoding, NamesTheRecordItExpectedWhenTheFileHoldsAnother) {
  // The file is valid in itself, so the refusal comes from the requested type alone. The reason
  // must name the kind that the file really holds.
  auto r = decode<SaveLoadItems>(*encode(sample_stats()));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("saveload"), std::string::npos) << r.error();
  auto d = decode<SaveLoadItemsDepo>(*encode(sample_backpack(1)));
  EXPECT_FALSE(d.ok());
}

TEST(SaveRecordJson, RoundTripsAllFourRecords) {
  for (const AnyRecord& r : {AnyRecord{sample_stats()}, AnyRecord{sample_backpack(3)}, AnyRecord{sample_depot(2)},
                             AnyRecord{sample_skin()}}) {
    auto j = to_json(r);
    EXPECT_EQ(j["class"], class_name(r));
    // Goes through text instead of passing the JSON value on, so number formatting and parsing are
    // covered. The reader isn't told the kind and has to take it from "class".
    auto back = from_json_text(j.dump());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, r);
  }
}

TEST(SaveRecordJson, MembersStandAtTheTopLevelUnderTheirOwnNames) {
  auto j = to_json(AnyRecord{sample_stats()});
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  // The comparison includes order, which works because ordered_json keeps keys as inserted, with
  // "class" ahead of the 17 members.
  EXPECT_EQ(keys, (std::vector<std::string>{"class", "hp", "mp", "exp", "level", "remainingsp", "strength", "endurance",
                                            "agility", "luck", "gold", "diamonds", "expgate", "dungeondifficulty",
                                            "mapAvailable", "nOfPotions", "nOfArrows", "levelName"}));
}

TEST(SaveRecordJson, StrictReadingNamesWhatIsWrong) {
  auto base = to_json(AnyRecord{sample_backpack(1)});
  struct Case {
    std::function<void(nlohmann::ordered_json&)> edit;
    const char* expect;
  };
  // Each edit breaks one thing in a valid backpack. 4294967296 is 2^32, which would become 0 if
  // cut to 32 bits, so it must be refused by range. Erasing row 0 leaves column 3 shorter than the
  // others, and {1, 2} is a pixel with two components where four are needed.
  std::vector<Case> cases = {
      {[](auto& j) { j["class"] = "Nope"; }, "class"},
      {[](auto& j) { j.erase("class"); }, "class"},
      {[](auto& j) { j["extra"] = 1; }, "extra"},
      {[](auto& j) { j["bplist"][0].erase("itemstr"); }, "itemstr"},
      {[](auto& j) { j["bplist"][0]["itemstr"] = 1.5; }, "bplist[0].itemstr"},
      {[](auto& j) { j["bplist"][0]["itemstr"] = 4294967296LL; }, "Int32"},
      {[](auto& j) { j["bplist"][0]["isepic"] = 1; }, "bplist[0].isepic"},
      {[](auto& j) { j["bplist"][0]["name"] = 5; }, "bplist[0].name"},
      {[](auto& j) { j["bplist"][0]["translatedtexture"][3].erase(0); }, "translatedtexture[3]"},
      {[](auto& j) {
         j["bplist"][0]["translatedtexture"][1][2] = {1, 2};
       },
       "translatedtexture[1][2]"},
  };
  for (const auto& c : cases) {
    // Works on a fresh copy, so that edits don't add up and each reason belongs to its own case.
    auto j = base;
    c.edit(j);
    auto r = from_json_text(j.dump());
    ASSERT_FALSE(r.ok()) << c.expect;
    EXPECT_NE(r.error().find(c.expect), std::string::npos) << r.error();
  }
  EXPECT_FALSE(from_json_text("{not json").ok());
  auto stats = to_json(AnyRecord{sample_stats()});
  // The JSON is well formed and of the right types, so this shows that the range rules of the
  // binary format hold for JSON input as well.
  stats["expgate"] = 0;
  auto r = from_json_text(stats.dump());
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("expgate"), std::string::npos);
}

}  // namespace
}  // namespace rd::test
