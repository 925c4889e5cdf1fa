// The direct stream codec against the object-graph codec: the same bytes,
// and only streams of exactly that form read the direct way.
#include "persistence/records/stream.h"

#include <gtest/gtest.h>

#include "persistence/records/samples.h"
#include "platform/nrbf/writer.h"

namespace rd::test {
namespace {

std::vector<std::uint8_t> through_graph(const AnyRecord& r, const std::string& lib) {
  EncodeOptions o;
  o.library = lib;
  return *std::visit([&](const auto& x) { return nrbf::write(to_graph(x, o)); }, r);
}

std::vector<AnyRecord> records_of_every_shape() {
  std::vector<AnyRecord> out;
  out.emplace_back(std::in_place_type<saveload>, sample_stats());
  out.emplace_back(std::in_place_type<SaveLoadPlayerSkin>, sample_skin());
  out.emplace_back(std::in_place_type<SaveLoadItemsDepo>);
  saveload no_name = sample_stats();
  no_name.levelName.reset();
  out.emplace_back(std::in_place_type<saveload>, no_name);
  for (int n : {0, 1, 4, 5, 21}) out.emplace_back(std::in_place_type<SaveLoadItems>, sample_backpack(n));
  out.emplace_back(std::in_place_type<SaveLoadItemsDepo>, sample_depot(3));
  // Holes in a grid: one, a run, a run past 255, a grid that is all holes.
  SaveLoadItems holes = sample_backpack(3);
  holes.bplist[0].translatedtexture.at(0, 0).reset();
  for (int y = 3; y < 9; ++y) holes.bplist[1].translatedtexture.at(2, y).reset();
  for (auto& c : holes.bplist[2].translatedtexture.cells) c.reset();
  out.emplace_back(std::in_place_type<SaveLoadItems>, holes);
  SaveLoadItems big = sample_backpack(1);
  big.bplist[0].translatedtexture = TextureGrid::filled(40, 40);
  for (int k = 0; k < 300; ++k) big.bplist[0].translatedtexture.cells[static_cast<std::size_t>(k) + 5].reset();
  big.bplist[0].description = std::string(300, 'd');  // a length of two bytes
  out.emplace_back(std::in_place_type<SaveLoadItems>, big);
  SaveLoadPlayerSkin small = sample_skin();
  small.playerSprites[1] = TextureSerializer(sample_image(2, 8, 8));
  out.emplace_back(std::in_place_type<SaveLoadPlayerSkin>, small);
  return out;
}

TEST(SaveRecordStream, WritesTheBytesOfTheGraphWriterAndReadsThemBack) {
  for (const std::string& lib : {std::string(kGameLibrary), std::string("x"), std::string(200, 'L')}) {
    for (const AnyRecord& r : records_of_every_shape()) {
      SCOPED_TRACE(std::string(class_name(r)) + " / " + lib.substr(0, 10));
      const auto expected = through_graph(r, lib);
      const auto direct = write_stream(r, lib);
      ASSERT_EQ(direct.size(), expected.size());
      ASSERT_EQ(direct, expected);
      auto back = read_stream(direct);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, r);
    }
  }
}

// Another writer's shape (shared objects, other record kinds), a refused
// value, any change of a byte: the direct reader declines and the graph
// reader decides.
TEST(SaveRecordStream, DeclinesEverythingElse) {
  const auto bytes = write_stream(AnyRecord{sample_backpack(2)}, kGameLibrary);
  auto changed = bytes;
  changed[changed.size() / 2] ^= 0x40;
  EXPECT_FALSE(read_stream(changed));
  auto cut = bytes;
  cut.pop_back();
  EXPECT_FALSE(read_stream(cut));
  // A library identity that is not UTF-8, which the graph reader refuses.
  const auto odd_library = write_stream(AnyRecord{sample_stats()},
                                        "Rune\xf5"
                                        "deep");
  EXPECT_FALSE(read_stream(odd_library));
  EXPECT_FALSE(decode(odd_library).ok());
  saveload refused = sample_stats();
  refused.hp = 0;
  EXPECT_FALSE(read_stream(write_stream(AnyRecord{refused}, kGameLibrary)));
  EXPECT_FALSE(decode(write_stream(AnyRecord{refused}, kGameLibrary)).ok());
  // Two pixel lists that are one object: the graph reader takes it.
  nrbf::Graph g = to_graph(sample_backpack(1));
  for (auto& o : g.objects)
    if (auto* a = std::get_if<nrbf::ArrayObject>(&o); a && a->shape == nrbf::ArrayShape::Rectangular)
      a->items[1] = a->items[0];
  const auto shared = *nrbf::write(g);
  EXPECT_FALSE(read_stream(shared));
  auto r = decode<SaveLoadItems>(shared);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->bplist[0].translatedtexture.at(0, 1), r->bplist[0].translatedtexture.at(0, 0));
}

}  // namespace
}  // namespace rd::test
