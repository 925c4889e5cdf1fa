// libFuzzer target for the strict MS-NRBF reader and the save-record decoder.
// Built only with -DRUNEDEEP_FUZZ=ON and clang (target fuzz_nrbf_reader);
// tools/fuzz/run_nrbf_fuzz.sh builds and runs it with a seed corpus.
//
// Coverage feedback needs the codec itself instrumented: the build gives
// -fsanitize=fuzzer to this target only, so the script configures the build
// with -fsanitize=fuzzer-no-link,address,undefined for everything.

#include <cstdio>
#include <cstdlib>

#include "persistence/records/codec.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rd;
  std::span<const std::uint8_t> in(data, size);
  auto g = nrbf::read(in, records::save_file_limits());
  if (!g) {
    if (g.error().empty()) std::abort();  // every refusal has a reason
    return 0;
  }
  // Whatever the reader accepts, the writer can write, and writing is
  // stable: reading our own output and writing it again gives the same bytes.
  auto w1 = nrbf::write(*g);
  if (!w1) {
    std::fprintf(stderr, "writer refused a graph the reader accepted: %s\n", w1.error().c_str());
    std::abort();
  }
  auto g2 = nrbf::read(*w1, records::save_file_limits());
  if (!g2) {
    std::fprintf(stderr, "reader refused the writer's output: %s\n", g2.error().c_str());
    std::abort();
  }
  auto w2 = nrbf::write(*g2);
  if (!w2 || *w2 != *w1) std::abort();

  // A graph that decodes to a save record encodes back to the same record.
  auto rec = records::from_graph(*g);
  if (!rec) {
    if (rec.error().empty()) std::abort();
    return 0;
  }
  auto bytes = records::encode(*rec);
  if (!bytes) std::abort();
  auto back = records::decode(*bytes);
  if (!back || !(*back == *rec)) std::abort();
  return 0;
}
