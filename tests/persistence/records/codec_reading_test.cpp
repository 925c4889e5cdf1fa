// What the reader accepts from other writers and refuses as bad input, read as save records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "persistence/records/codec.h"
#include "persistence/records/samples.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace rd::test {
namespace {

using nrbf::ArrayObject;
using nrbf::ArrayShape;
using nrbf::BinType;
using nrbf::ClassLayout;
using nrbf::ClassObject;
using nrbf::Graph;
using nrbf::Prim;
using nrbf::TypeInfo;
using nrbf::Value;

const std::string kLib = "Some.Other.Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=0123456789abcdef";
const std::string kFloatList = "System.Collections.Generic.List`1[[System.Single, mscorlib]]";

// ---- record kinds that another writer may use for the same graph ----

// The statistics file as the .NET formatter writes it with
// FormatterTypeStyle.TypesWhenNeeded: ClassWithMembers, and the primitive
// members as bare values, which only a reader that knows the class can read.
TEST(NrbfReader, AcceptsClassRecordsWithoutMemberTypes) {
  const char* names[] = {
      "hp",         "mp",        "exp",      "level",    "remainingsp", "strength",          "endurance",
      "agility",    "luck",      "gold",     "diamonds", "expgate",     "dungeondifficulty", "mapAvailable",
      "nOfPotions", "nOfArrows", "levelName"};
  Bytes b;
  b.header(1).lib(2, kLib).u8(3).i32(1).str("saveload").i32(17);
  for (auto n : names) b.str(n);
  b.i32(2);
  for (int i = 0; i < 13; ++i) b.i32(i + 1);
  b.u8(1);  // mapAvailable true
  b.i32(5).i32(6);
  b.u8(6).i32(3).str("village");
  b.end();
  auto r = records::decode<saveload>(b.b);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->hp, 1);
  EXPECT_EQ(r->dungeondifficulty, 13);
  EXPECT_TRUE(r->mapAvailable);
  EXPECT_EQ(r->nOfArrows, 6);
  EXPECT_EQ(r->levelName, "village");

  // A class the reader does not know: each member is a value record, as for
  // members declared as Object.
  Bytes u;
  u.header(1).lib(2, kLib).u8(3).i32(1).str("Other").i32(2).str("a").str("b").i32(2);
  u.u8(8).u8(8).i32(7).u8(10).end();
  auto g = nrbf::read(u.b, records::save_file_limits(), records::save_class_member_types);
  ASSERT_TRUE(g.ok()) << g.error();
  const auto* root = g->class_at(Value::ref(g->root));
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->members[0].is(Prim::Int32));
  EXPECT_EQ(root->members[0].as_int32(), 7);
  EXPECT_TRUE(root->members[1].is_null());
}

// Writes the typed itemsaver class record (with id `id`, values all zero or
// false, strings null) whose translatedtexture refers to `grid_id`.
void item_record(Bytes& b, std::int32_t id, std::int32_t lib, std::int32_t grid_id, bool first) {
  static const std::pair<const char*, int> members[] = {{"isepic", 1},
                                                        {"typeofitem", 18},
                                                        {"name", 18},
                                                        {"description", 18},
                                                        {"vanilla", 1},
                                                        {"pickaxe", 1},
                                                        {"lifesteal", 1},
                                                        {"lifestealValue", 8},
                                                        {"tripleshot", 1},
                                                        {"fireresist", 1},
                                                        {"dpreducer", 1},
                                                        {"damagereducing", 1},
                                                        {"damagereducingValue", 8},
                                                        {"evasion", 1},
                                                        {"evasionValue", 8},
                                                        {"bonusMana", 8},
                                                        {"itemstr", 8},
                                                        {"itemend", 8},
                                                        {"itemagi", 8},
                                                        {"itemlck", 8},
                                                        {"isEquipped", 1},
                                                        {"translatedtexture", 0}};
  if (first) {
    b.u8(5).i32(id).str("itemsaver").i32(22);
    for (auto& m : members) b.str(m.first);
    for (auto& m : members) b.u8(m.second == 18 ? 1 : m.second == 0 ? 2 : 0);  // String / Object / Primitive
    for (auto& m : members)
      if (m.second != 18 && m.second != 0) b.u8(static_cast<std::uint8_t>(m.second));
    b.i32(lib);
  } else {
    b.u8(1).i32(id).i32(1000);
  }
  for (auto& m : members) {
    if (m.second == 1)
      b.u8(m.first == std::string("isEquipped") ? 1 : 0);
    else if (m.second == 8)
      b.i32(m.first == std::string("itemstr") ? id : 0);
    else if (m.second == 18)
      b.u8(10);
    else
      b.u8(9).i32(grid_id);
  }
}

// The backpack with objects written in another order than ours (items before
// the list that holds them, references forward and backward), objects written
// in place of references, a library record in the middle, ArraySingleObject
// for _items with ObjectNullMultiple256 for the spare capacity, BinaryArray
// of Single for a list's _items, ObjectNullMultiple in a grid, a shared pixel
// list, member types declared as Object.
TEST(NrbfReader, AcceptsObjectsInAnyOrderInlineAndOtherArrayRecords) {
  Bytes b;
  b.header(1);
  b.lib(7, kLib);
  // item 1000 and item 1001 first, referring to grids 50 and 51 that come later.
  item_record(b, 1000, 7, 50, true);
  item_record(b, 1001, 7, 51, false);
  // the root, referring to the list 20 (later).
  b.u8(5).i32(1).str("SaveLoadItems").i32(1).str("bplist").u8(2).i32(7).u8(9).i32(20);
  // a library nobody uses, in the middle.
  b.lib(8, "Unused, Version=0.0.0.0");
  // grid 50: 2 x 2, elements: inline list, reference to list 60, null run of 2.
  b.u8(7).i32(50).u8(2).i32(2).i32(2).i32(2).u8(3).str(kFloatList);
  b.u8(4)
      .i32(61)
      .str(kFloatList)
      .i32(3)
      .str("_items")
      .str("_size")
      .str("_version")
      .u8(7)
      .u8(0)
      .u8(0)
      .u8(11)
      .u8(8)
      .u8(8);
  b.u8(15).i32(62).i32(4).u8(11).f32(0.25f).f32(0.5f).f32(0.75f).f32(1.0f);  // _items inline
  b.i32(4).i32(4);
  b.u8(9).i32(60);
  b.u8(14).i32(2);
  // grid 51: 1 x 2, both elements the same list 60.
  b.u8(7).i32(51).u8(2).i32(2).i32(1).i32(2).u8(3).str(kFloatList).u8(9).i32(60).u8(9).i32(60);
  // list 60: _items as a BinaryArray of Single with capacity 8, size 4.
  b.u8(1).i32(60).i32(61).u8(9).i32(63).i32(4).i32(9);
  b.u8(7).i32(63).u8(0).i32(1).i32(8).u8(0).u8(11);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 9.0f, 9.0f, 9.0f, 9.0f}) b.f32(f);
  // list 20 of itemsaver: ArraySingleObject of capacity 8.
  b.u8(4)
      .i32(20)
      .str("System.Collections.Generic.List`1[[itemsaver, " + kLib + "]]")
      .i32(3)
      .str("_items")
      .str("_size")
      .str("_version");
  b.u8(2).u8(0).u8(0).u8(8).u8(8).u8(16).i32(21).i32(8).u8(9).i32(1000).u8(9).i32(1001).u8(13).u8(6);
  b.i32(2).i32(17);
  b.end();

  auto r = records::decode<SaveLoadItems>(b.b);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->bplist.size(), 2u);
  EXPECT_EQ(r->bplist[0].itemstr, 1000);
  EXPECT_EQ(r->bplist[1].itemstr, 1001);
  EXPECT_TRUE(r->bplist[0].isEquipped);
  EXPECT_FALSE(r->bplist[0].name.has_value());
  const TextureGrid& g0 = r->bplist[0].translatedtexture;
  ASSERT_EQ(g0.width, 2);
  ASSERT_EQ(g0.height, 2);
  EXPECT_EQ(g0.at(0, 0), (Rgba{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_EQ(g0.at(0, 1), (Rgba{1, 0, 0, 1}));
  EXPECT_FALSE(g0.at(1, 0).has_value());
  EXPECT_FALSE(g0.at(1, 1).has_value());
  EXPECT_EQ(r->bplist[1].translatedtexture.at(0, 1), (Rgba{1, 0, 0, 1}));
}

TEST(NrbfReader, AcceptsAnyLibraryIdentity) {
  for (const char* lib : {"Runedeep, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "x", ""}) {
    records::EncodeOptions o;
    o.library = lib;
    auto bytes = records::encode(sample_backpack(2), o);
    ASSERT_TRUE(bytes.ok());
    auto r = records::decode<SaveLoadItems>(*bytes);
    ASSERT_TRUE(r.ok()) << lib << ": " << r.error();
    EXPECT_EQ(*r, sample_backpack(2));
  }
}

// ---- bad input ----

TEST(NrbfReaderBadInput, TruncatedAtEveryLength) {
  // Every length of files of each record kind with small pictures (the
  // same record kinds as full files), and lengths spread over a full one.
  SaveLoadItems small = sample_backpack(2);
  for (auto& it : small.bplist) it.translatedtexture = TextureGrid::filled(2, 3, {0.5f, 0.5f, 0.5f, 1.0f});
  small.bplist[1].translatedtexture.at(1, 2).reset();
  SaveLoadPlayerSkin skin;
  skin.playerSprites = {TextureSerializer(sample_image(1, 2, 2)), TextureSerializer(sample_image(2, 2, 2))};
  skin.playerSprites[0].translatedtexture = TextureGrid::filled(2, 2, {0, 0, 0, 1});
  skin.playerSprites[1].translatedtexture = TextureGrid::filled(3, 1);
  saveload no_name = sample_stats();
  no_name.levelName.reset();
  const std::vector<std::vector<std::uint8_t>> files = {*records::encode(sample_stats()), *records::encode(no_name),
                                                        *records::encode(small), *records::encode(skin),
                                                        *records::encode(SaveLoadItemsDepo{})};
  for (const auto& bytes : files) {
    ASSERT_TRUE(records::decode(bytes).ok());
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      auto r = records::decode(cut);
      ASSERT_FALSE(r.ok()) << "length " << n;
      ASSERT_FALSE(r.error().empty());
    }
  }
  const auto full = *records::encode(sample_backpack(3));
  for (std::size_t n = 0; n < full.size(); n += (n + 64 > full.size() ? 1 : 251)) {
    std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_FALSE(records::decode(cut).ok()) << "length " << n;
  }
  auto r = records::decode(std::vector<std::uint8_t>{});
  EXPECT_NE(r.error().find("empty"), std::string::npos) << r.error();
}

TEST(NrbfReaderBadInput, FlippedBytesNeverCrash) {
  auto stats = *records::encode(sample_stats());
  for (std::size_t i = 0; i < stats.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      auto copy = stats;
      copy[i] ^= static_cast<std::uint8_t>(1u << bit);
      auto r = records::decode(copy);
      if (!r.ok()) {
        ASSERT_FALSE(r.error().empty());
      }
    }
  auto bp = *records::encode(sample_backpack(1));
  std::mt19937 rng(7);
  for (int k = 0; k < 1500; ++k) {
    auto copy = bp;
    for (int f = 0; f < 1 + k % 4; ++f) copy[rng() % copy.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    auto r = records::decode(copy);
    if (!r.ok()) {
      ASSERT_FALSE(r.error().empty());
    }
  }
}

TEST(NrbfReaderBadInput, WrongRecordKindsAreNamed) {
  auto bytes = *records::encode(sample_stats());
  // The root class record follows the header (17 bytes) and the library record.
  std::size_t at = 17;
  ASSERT_EQ(bytes[at], 12);
  at += 5 + 1 + bytes[at + 5];
  ASSERT_EQ(bytes[at], 5);
  for (int kind = 0; kind < 256; ++kind) {
    if (kind == 5) continue;
    auto copy = bytes;
    copy[at] = static_cast<std::uint8_t>(kind);
    auto r = records::decode(copy);
    ASSERT_FALSE(r.ok()) << kind;
  }
  auto copy = bytes;
  copy[at] = 21;
  EXPECT_NE(records::decode(copy).error().find("MethodCall"), std::string::npos);
  copy[at] = 200;
  EXPECT_NE(records::decode(copy).error().find("unknown record kind 200"), std::string::npos);
  copy = bytes;
  copy[0] = 5;
  EXPECT_NE(records::decode(copy).error().find("header"), std::string::npos);
}

// Refused from the counts alone, before anything of that size is allocated.
TEST(NrbfReaderBadInput, HugeCountsAndLengthsAreRefusedUpFront) {
  std::vector<std::pair<Bytes, const char*>> cases;
  cases.push_back({Bytes().header().u8(15).i32(1).i32(0x7fffffff).u8(11), "array length"});
  cases.push_back({Bytes().header().u8(15).i32(1).i32(4000).u8(11), "bytes left"});
  cases.push_back({Bytes().header().u8(16).i32(1).i32(4000).u8(14).i32(0x7fffffff).end(), "null count"});
  cases.push_back({Bytes().header().u8(16).i32(1).i32(4000).u8(14).i32(4001).end(), "past the end"});
  cases.push_back({Bytes().header().u8(7).i32(1).u8(2).i32(2).i32(4000).i32(4000).u8(0).u8(8).end(), "elements"});
  cases.push_back({Bytes().header().u8(7).i32(1).u8(2).i32(0x40000000).end(), "rank"});
  cases.push_back({Bytes().header().u8(4).i32(1).str("C").i32(0x7fffffff).end(), "member count"});
  cases.push_back({Bytes().header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x07), "string"});
  cases.push_back({Bytes().header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f), "31 bits"});
  cases.push_back({Bytes().header().u8(6).i32(1).u8(0x80).u8(0x80).u8(0x08).end(), "string"});
  for (auto& [b, expect] : cases) {
    auto r = records::decode(b.b);
    ASSERT_FALSE(r.ok()) << expect;
    EXPECT_NE(r.error().find(expect), std::string::npos) << r.error();
  }
}

TEST(NrbfReaderBadInput, SelfAndMissingReferencesAreErrors) {
  // A list whose _items is the list itself.
  Bytes self;
  self.header(1).lib(2, kLib).u8(5).i32(1).str("SaveLoadItems").i32(1).str("bplist").u8(2).i32(2).u8(9).i32(3);
  self.u8(4)
      .i32(3)
      .str("System.Collections.Generic.List`1[[itemsaver, x]]")
      .i32(3)
      .str("_items")
      .str("_size")
      .str("_version");
  self.u8(2).u8(0).u8(0).u8(8).u8(8).u8(9).i32(3).i32(0).i32(0).end();
  auto r = records::decode(self.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("bplist._items"), std::string::npos) << r.error();

  // The root's member refers to the root.
  Bytes root_self;
  root_self.header(1)
      .lib(2, kLib)
      .u8(5)
      .i32(1)
      .str("SaveLoadItems")
      .i32(1)
      .str("bplist")
      .u8(2)
      .i32(2)
      .u8(9)
      .i32(1)
      .end();
  r = records::decode(root_self.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("SaveLoadItems"), std::string::npos) << r.error();

  // A reference to an id that no record defines.
  Bytes missing;
  missing.header(1)
      .lib(2, kLib)
      .u8(5)
      .i32(1)
      .str("SaveLoadItems")
      .i32(1)
      .str("bplist")
      .u8(2)
      .i32(2)
      .u8(9)
      .i32(99)
      .end();
  r = records::decode(missing.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("object id 99"), std::string::npos) << r.error();

  // A root id that names nothing; a duplicate id; a class-with-id without metadata.
  EXPECT_NE(records::decode(Bytes().header(5).u8(6).i32(1).str("x").end().b).error().find("root"), std::string::npos);
  EXPECT_NE(
      records::decode(Bytes().header(1).u8(6).i32(1).str("x").u8(6).i32(1).str("y").end().b).error().find("twice"),
      std::string::npos);
  EXPECT_NE(records::decode(Bytes().header(1).u8(1).i32(1).i32(77).end().b).error().find("metadata id 77"),
            std::string::npos);
  // A class of the game's library with an unknown library id.
  EXPECT_NE(records::decode(Bytes().header(1).u8(5).i32(1).str("saveload").i32(0).i32(9).end().b)
                .error()
                .find("library id 9"),
            std::string::npos);
}

TEST(NrbfReaderBadInput, DeepNestingIsBounded) {
  Bytes b;
  b.header(1);
  for (int i = 0; i < 5000; ++i) b.u8(16).i32(i + 1).i32(1);  // arrays inside arrays, inline
  b.u8(10);
  b.end();
  auto r = nrbf::read(b.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("nested deeper"), std::string::npos) << r.error();
}

TEST(NrbfReaderBadInput, OtherMalformedStreams) {
  auto bytes = *records::encode(sample_stats());
  auto extra = bytes;
  extra.push_back(0);
  EXPECT_NE(records::decode(extra).error().find("follow the message-end"), std::string::npos);
  auto no_end = bytes;
  no_end.pop_back();
  EXPECT_NE(records::decode(no_end).error().find("message-end"), std::string::npos);
  auto version = bytes;
  version[9] = 2;  // major version
  EXPECT_NE(records::decode(version).error().find("version"), std::string::npos);
  // Invalid UTF-8, an invalid Boolean.
  EXPECT_NE(records::decode(Bytes().header(1).u8(6).i32(1).str("\xff\xfe").end().b).error().find("UTF-8"),
            std::string::npos);
  EXPECT_NE(records::decode(Bytes().header(1).u8(16).i32(1).i32(1).u8(8).u8(1).u8(2).end().b).error().find("Boolean"),
            std::string::npos);
  // A null-multiple record as a class member.
  Bytes nm;
  nm.header(1).lib(2, kLib).u8(5).i32(1).str("SaveLoadItems").i32(1).str("bplist").u8(2).i32(2).u8(13).u8(1).end();
  EXPECT_NE(records::decode(nm.b).error().find("only among array elements"), std::string::npos);
  // A member declared with the wrong type.
  Bytes wt;
  wt.header(1).lib(2, kLib).u8(5).i32(1).str("SaveLoadPlayerSkin").i32(2).str("defaultSkin").str("playerSprites");
  wt.u8(0).u8(2).u8(8).i32(2).i32(1).u8(10).end();
  auto r = records::decode(wt.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("defaultSkin"), std::string::npos) << r.error();
  // An unknown class as the root; a class with a member too many.
  EXPECT_NE(records::decode(Bytes().header(1).lib(2, "x").u8(5).i32(1).str("Evil").i32(0).i32(2).end().b)
                .error()
                .find("Evil"),
            std::string::npos);
  // The texture serializer with an spare Int32 member after its grid.
  Bytes spare;
  spare.header(1).lib(2, kLib).u8(5).i32(1).str("SaveLoadPlayerSkin").i32(2).str("defaultSkin").str("playerSprites");
  spare.u8(0).u8(2).u8(1).i32(2).u8(1).u8(9).i32(3);
  spare.u8(4).i32(3).str("System.Collections.Generic.List`1[[TextureSerializer, x]]").i32(3).str("_items");
  spare.str("_size").str("_version").u8(2).u8(0).u8(0).u8(8).u8(8).u8(9).i32(4).i32(2).i32(2);
  spare.u8(16).i32(4).i32(2).u8(9).i32(5).u8(9).i32(5);
  spare.u8(5).i32(5).str("TextureSerializer").i32(2).str("translatedtexture").str("spare").u8(2).u8(0).u8(8).i32(2);
  spare.u8(10).i32(99);
  spare.end();
  r = records::decode(spare.b);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("class TextureSerializer has 2 members, expected 1"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace rd::test

namespace rd::test {
namespace {

// The fuzzer's seeds stay valid saves of all four kinds (when a bound
// changes, tools/fuzz/make_seeds.sh writes them again).
TEST(NrbfReader, TheFuzzSeedsAreValidSavesOfEveryKind) {
  std::set<std::string> kinds;
  for (const auto& e : std::filesystem::directory_iterator(std::string(RUNEDEEP_SOURCE_DIR) + "/tests/fuzz/seeds")) {
    std::ifstream in(e.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto r = records::decode(bytes);
    ASSERT_TRUE(r.ok()) << e.path() << ": " << r.error();
    kinds.insert(records::class_name(*r));
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"saveload", "SaveLoadItems", "SaveLoadItemsDepo", "SaveLoadPlayerSkin"}));
}

}  // namespace
}  // namespace rd::test
