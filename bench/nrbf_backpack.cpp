// Writing and reading the backpack file with 21 items with 16 x 16 pictures,
// the largest save the game makes: encode and decode as the game calls them
// (the direct stream road), and the object-graph codec alone. Compare with
// the C# peer's BinaryFormatter on the same graph: `mono peer.exe bench N`.

#include <benchmark/benchmark.h>

#include "persistence/records/codec.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

using namespace rd::records;

SaveLoadItems full_backpack() {
  SaveLoadItems b;
  std::uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 21; ++i) {
    itemsaver it;
    it.typeofitem = "weapon";
    it.name = "Item " + std::to_string(i);
    it.description = "desc " + std::to_string(i) + " of the deep";
    it.itemstr = i * 3;
    RgbaImage img = RgbaImage::blank(16, 16);
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 16; ++y)
        if ((x * 7 + y * 3 + i) % 11 >= 3)
          img.set(x, y, {(next() % 256) / 255.0f, (next() % 256) / 255.0f, (next() % 256) / 255.0f, 1.0f});
    it.translatetexture(img);
    b.bplist.push_back(std::move(it));
  }
  return b;
}

void BM_WriteBackpack(benchmark::State& state) {
  const SaveLoadItems b = full_backpack();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = encode(b);
    bytes = out->size();
    benchmark::DoNotOptimize(out->data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteBackpack)->Unit(benchmark::kMicrosecond);

void BM_ReadBackpack(benchmark::State& state) {
  const auto bytes = *encode(full_backpack());
  for (auto _ : state) {
    auto r = decode<SaveLoadItems>(bytes);
    if (!r) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r->bplist.data());
  }
}
BENCHMARK(BM_ReadBackpack)->Unit(benchmark::kMicrosecond);

// The codec alone, without the record layer.
void BM_NrbfWriteGraph(benchmark::State& state) {
  const auto g = to_graph(full_backpack());
  for (auto _ : state) {
    auto out = rd::nrbf::write(g);
    benchmark::DoNotOptimize(out->data());
  }
}
BENCHMARK(BM_NrbfWriteGraph)->Unit(benchmark::kMicrosecond);

void BM_NrbfReadGraph(benchmark::State& state) {
  const auto bytes = *encode(full_backpack());
  for (auto _ : state) {
    auto g = rd::nrbf::read(bytes);
    benchmark::DoNotOptimize(g->objects.data());
  }
}
BENCHMARK(BM_NrbfReadGraph)->Unit(benchmark::kMicrosecond);

}  // namespace
