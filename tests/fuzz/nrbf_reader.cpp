// libFuzzer target for the MS-NRBF reader and writer and the save-record
// codec. Built with -DRUNEDEEP_FUZZ=ON and clang (target fuzz_nrbf_reader),
// the codec compiled with coverage instrumentation; tools/fuzz/run_nrbf_fuzz.sh
// builds it and runs it on the seeds in tests/fuzz/seeds with the dictionary
// tools/fuzz/nrbf.dict.
//
// The mutator knows the save records: most of its mutations decode a seed,
// change one value, member, item or texture of the record (to the edges of
// the ranges, past them, to strings the reader refuses) or one object of its
// graph, and write it again, so that the fuzzer spends its time on streams
// that the reader reads to the end. At exit it prints how many inputs decoded.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "persistence/records/codec.h"
#include "persistence/records/stream.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

using namespace rd;
using namespace rd::records;

namespace {

struct Counts {
  unsigned long long inputs = 0, graphs = 0, records = 0, direct = 0;
  ~Counts() {
    if (inputs == 0) return;
    std::fprintf(stderr,
                 "fuzz_nrbf_reader: %llu inputs; %llu read as a stream (%.1f%%), %llu decoded to a save record "
                 "(%.1f%%), %llu of them the direct way\n",
                 inputs, graphs, 100.0 * graphs / inputs, records, 100.0 * records / inputs, direct);
  }
} counts;

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "fuzz_nrbf_reader: %s %s\n", what, detail.c_str());
  std::abort();
}

// ---- the properties ----

void check_record(const AnyRecord& r) {
  // What decodes, encodes; the direct writer writes the graph writer's bytes;
  // and it reads back to the same record, both ways.
  auto bytes = encode(r);
  if (!bytes) broken("a decoded record does not encode:", bytes.error());
  auto graph_bytes = std::visit([](const auto& x) { return nrbf::write(to_graph(x)); }, r);
  if (!graph_bytes || *graph_bytes != *bytes) broken("the direct writer and the graph writer differ");
  auto back = decode(*bytes);
  if (!back || !(*back == r)) broken("a record does not read back to itself");
  auto direct = read_stream(*bytes);
  if (!direct || !(*direct == r)) broken("the direct reader declines its own stream");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> in(data, size);
  ++counts.inputs;
  auto g = nrbf::read(in, save_file_limits());
  if (g) {
    ++counts.graphs;
    // Whatever the reader accepts, the writer can write, and writing is
    // stable: reading our own output and writing it again gives the same bytes.
    auto w1 = nrbf::write(*g);
    if (!w1) broken("writer refused a graph the reader accepted:", w1.error());
    auto g2 = nrbf::read(*w1, save_file_limits());
    if (!g2) broken("reader refused the writer's output:", g2.error());
    auto w2 = nrbf::write(*g2);
    if (!w2 || *w2 != *w1) broken("writing is not stable");
  } else if (g.error().empty()) {
    broken("a refusal without a reason");
  }

  auto direct = read_stream(in);
  auto rec = decode(in);
  if (!rec) {
    if (rec.error().empty()) broken("a refusal without a reason");
    if (direct) broken("the direct reader took what decode refuses");
  } else {
    ++counts.records;
    check_record(*rec);
    // Only the graph road can say what the direct road read.
    auto graph = read_save_graph(in);
    auto via_graph = graph ? from_graph(*graph) : Result<AnyRecord>(Error{graph.error()});
    if (!via_graph || !(*via_graph == *rec)) broken("the two reading roads differ");
    if (direct) ++counts.direct;
  }
  // The tool's view: a file that decodes shows, with the reason it is refused.
  auto seen = inspect(in);
  if (seen && seen->refusal.empty() != rec.ok()) broken("inspect and decode disagree");
  return 0;
}

// ---- the mutator ----

namespace {

using Rng = std::minstd_rand;

std::int32_t edge_value(Rng& rng) {
  static const std::int64_t edges[] = {0,
                                       1,
                                       -1,
                                       2,
                                       4,
                                       5,
                                       20,
                                       40,
                                       49,
                                       50,
                                       51,
                                       99,
                                       100,
                                       101,
                                       199,
                                       200,
                                       201,
                                       20723,
                                       20724,
                                       25000,
                                       25001,
                                       100000,
                                       100001,
                                       1000000,
                                       1000001,
                                       2000000,
                                       2000001,
                                       10000000,
                                       10000001,
                                       1000000000,
                                       -1000000000,
                                       -1000000001,
                                       2000000000,
                                       2000000001,
                                       std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min()};
  // Mostly values the game takes, so that many mutants decode to the end;
  // the rest at and past the edges of the ranges.
  const unsigned pick = rng() % 10;
  if (pick < 5) return static_cast<std::int32_t>(1 + rng() % 100);
  if (pick == 5) return static_cast<std::int32_t>(rng());
  return static_cast<std::int32_t>(edges[rng() % std::size(edges)]);
}

std::optional<std::string> edge_string(Rng& rng) {
  switch (rng() % 12) {
    case 0:
      return std::nullopt;
    case 1:
      return std::string();
    case 2:
      return std::string(kMaxStringBytes, 'a');
    case 3:
      return std::string(kMaxStringBytes + 1, 'a');
    case 4:
      return std::string("\xc3\x28 broken");
    case 5:
      return std::string("\xed\xa0\x80 surrogate");
    case 6:
      return std::string("Żółw \"q\" \\ \t");
    default:
      return std::string(1 + rng() % 40, static_cast<char>('a' + rng() % 26));
  }
}

float edge_float(Rng& rng) {
  static const float edges[] = {0.0f,
                                -0.0f,
                                1.0f,
                                0.5f,
                                -1.0f,
                                2.0f,
                                std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min()};
  return edges[rng() % std::size(edges)];
}

void mutate_grid(TextureGrid& t, Rng& rng) {
  switch (rng() % 5) {
    case 0: {
      static const int sides[] = {0, 1, 2, 8, 16, 63, 64, 65};
      const int w = sides[rng() % std::size(sides)], h = sides[rng() % std::size(sides)];
      t = TextureGrid::filled(std::max(w, 0), std::max(h, 0), {0.25f, 0.5f, 0.75f, 1});
      t.width = w;
      t.height = h;
      break;
    }
    case 1:
      if (!t.cells.empty()) t.cells[rng() % t.cells.size()].reset();
      break;
    case 2:
      if (!t.cells.empty()) {
        auto& c = t.cells[rng() % t.cells.size()];
        c = Rgba{0, 0, 0, 1};
        (*c)[rng() % 4] = edge_float(rng);
      }
      break;
    case 3:
      for (auto& c : t.cells) c.reset();
      break;
    default:
      if (!t.cells.empty()) t.cells.pop_back();  // fewer elements than the sides say
  }
}

void mutate_item(itemsaver& it, Rng& rng) {
  std::int32_t* ints[] = {&it.lifestealValue, &it.damagereducingValue,
                          &it.evasionValue,   &it.bonusMana,
                          &it.itemstr,        &it.itemend,
                          &it.itemagi,        &it.itemlck};
  bool* bools[] = {&it.isepic,     &it.vanilla,   &it.pickaxe,        &it.lifesteal, &it.tripleshot,
                   &it.fireresist, &it.dpreducer, &it.damagereducing, &it.evasion,   &it.isEquipped};
  std::optional<std::string>* strings[] = {&it.typeofitem, &it.name, &it.description};
  switch (rng() % 4) {
    case 0:
      *ints[rng() % std::size(ints)] = edge_value(rng);
      break;
    case 1:
      *bools[rng() % std::size(bools)] ^= true;
      break;
    case 2:
      *strings[rng() % std::size(strings)] = edge_string(rng);
      break;
    default:
      mutate_grid(it.translatedtexture, rng);
  }
}

void mutate_items(std::vector<itemsaver>& items, Rng& rng) {
  const unsigned op = rng() % 4;
  if (op == 0 && !items.empty()) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(rng() % items.size()));
  } else if (op == 1 && items.size() < kMaxItems + 2) {
    items.push_back(items.empty() ? itemsaver{} : items[rng() % items.size()]);
  } else if (!items.empty()) {
    mutate_item(items[rng() % items.size()], rng);
  } else {
    items.emplace_back();
  }
}

void mutate_record(AnyRecord& r, Rng& rng) {
  if (auto* s = std::get_if<saveload>(&r)) {
    std::int32_t* ints[] = {
        &s->hp,       &s->mp,   &s->exp,  &s->level,    &s->remainingsp, &s->strength,          &s->endurance,
        &s->agility,  &s->luck, &s->gold, &s->diamonds, &s->expgate,     &s->dungeondifficulty, &s->nOfPotions,
        &s->nOfArrows};
    const unsigned op = rng() % 8;
    if (op == 0)
      s->levelName = edge_string(rng);
    else if (op == 1)
      s->mapAvailable ^= true;
    else
      *ints[rng() % std::size(ints)] = edge_value(rng);
  } else if (auto* b = std::get_if<SaveLoadItems>(&r)) {
    mutate_items(b->bplist, rng);
  } else if (auto* d = std::get_if<SaveLoadItemsDepo>(&r)) {
    mutate_items(d->bplist, rng);
  } else if (auto* k = std::get_if<SaveLoadPlayerSkin>(&r)) {
    const unsigned op = rng() % 4;
    if (op == 0)
      k->defaultSkin ^= true;
    else if (op == 1 && !k->playerSprites.empty())
      k->playerSprites.pop_back();
    else if (op == 2 && k->playerSprites.size() < 4)
      k->playerSprites.emplace_back();
    else if (!k->playerSprites.empty())
      mutate_grid(k->playerSprites[rng() % k->playerSprites.size()].translatedtexture, rng);
  }
}

// One object of the graph changed in a way the record decoder must judge:
// a value of another kind, a renamed class or member, a member gone, a
// reference to another object.
bool mutate_graph(nrbf::Graph& g, Rng& rng) {
  if (g.objects.empty()) return false;
  switch (rng() % 5) {
    case 0:
      if (!g.layouts.empty()) {
        auto& l = g.layouts[rng() % g.layouts.size()];
        if (!l.member_names.empty()) l.member_names[rng() % l.member_names.size()] += "x";
        return true;
      }
      return false;
    case 1:
      if (!g.layouts.empty()) {
        auto& l = g.layouts[rng() % g.layouts.size()];
        l.name = rng() % 2 ? "itemsaver" : l.name + "`";
        return true;
      }
      return false;
    default: {
      auto& o = g.objects[rng() % g.objects.size()];
      std::vector<nrbf::Value>* values = nullptr;
      if (auto* c = std::get_if<nrbf::ClassObject>(&o)) values = &c->members;
      if (auto* a = std::get_if<nrbf::ArrayObject>(&o)) values = &a->items;
      if (!values || values->empty()) return false;
      nrbf::Value& v = (*values)[rng() % values->size()];
      if (v.is_ref())
        v = nrbf::Value::ref(static_cast<std::uint32_t>(rng() % g.objects.size()));
      else if (v.kind == nrbf::Value::Kind::Prim)
        v.raw = static_cast<std::uint32_t>(edge_value(rng));
      else
        v = nrbf::Value::ref(static_cast<std::uint32_t>(rng() % g.objects.size()));
      return true;
    }
  }
}

// A small record of any kind, for inputs that hold none.
AnyRecord fresh_record(Rng& rng) {
  auto small_item = [&] {
    itemsaver it;
    it.typeofitem = "weapon";
    it.name = "n" + std::to_string(rng() % 100);
    it.itemstr = static_cast<std::int32_t>(rng() % 100);
    it.translatedtexture = TextureGrid::filled(1 + rng() % 4, 1 + rng() % 4, {0.5f, 0.25f, 1, 1});
    return it;
  };
  switch (rng() % 4) {
    case 0: {
      saveload s;
      s.levelName = rng() % 2 ? std::optional<std::string>("village") : std::nullopt;
      return s;
    }
    case 1: {
      SaveLoadItems b;
      for (unsigned n = rng() % 4; n > 0; --n) b.bplist.push_back(small_item());
      return b;
    }
    case 2: {
      SaveLoadItemsDepo d;
      for (unsigned n = rng() % 3; n > 0; --n) d.bplist.push_back(small_item());
      return d;
    }
    default: {
      SaveLoadPlayerSkin k;
      k.playerSprites.resize(2);
      for (auto& f : k.playerSprites) f.translatedtexture = TextureGrid::filled(1 + rng() % 3, 1 + rng() % 3);
      return k;
    }
  }
}

std::size_t emit(const std::vector<std::uint8_t>& bytes, std::uint8_t* data, std::size_t max_size) {
  if (bytes.empty() || bytes.size() > max_size) return 0;
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
  Rng rng(seed);
  const unsigned road = rng() % 8;
  if (road < 5) {
    // A record changed and written unchecked, so invalid values reach the reader.
    auto rec = inspect(std::span<const std::uint8_t>(data, size));
    AnyRecord r = rec ? std::move(rec->record) : fresh_record(rng);
    for (unsigned n = rng() % 3; n > 0; --n) mutate_record(r, rng);
    if (std::size_t out = emit(write_stream(r, rng() % 4 ? kGameLibrary : "x"), data, max_size)) return out;
  } else if (road < 7) {
    auto g = nrbf::read(std::span<const std::uint8_t>(data, size), save_file_limits(), save_class_member_types);
    if (g && mutate_graph(*g, rng))
      if (auto bytes = nrbf::write(*g))
        if (std::size_t out = emit(*bytes, data, max_size)) return out;
  }
  return LLVMFuzzerMutate(data, size, max_size);
}
