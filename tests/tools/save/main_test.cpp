// runedeep-save as a player or modder runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "persistence/records/codec.h"
#include "persistence/records/json.h"
#include "persistence/records/samples.h"
#include "persistence/records/save_files.h"
#include "platform/nrbf/writer.h"

namespace rd::test {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

std::string slurp_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ToolRun save_tool(const TempDir& t, const std::string& args) {
  const fs::path out = t.path() / "out.txt", err = t.path() / "err.txt";
  const std::string cmd =
      std::string(RUNEDEEP_BUILD_DIR) + "/runedeep-save " + args + " >" + out.string() + " 2>" + err.string();
  ToolRun r;
  const int s = std::system(cmd.c_str());
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  r.out = slurp_text(out);
  r.err = slurp_text(err);
  return r;
}

void write_bytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// dump shows a file the game would refuse (so it can be repaired) and says
// why; check stays strict.
TEST(SaveTool, DumpShowsARefusedFileAndSaysWhy) {
  TempDir t;
  saveload s = sample_stats();
  s.hp = 0;
  write_bytes(t.path() / "save.kvf", *nrbf::write(to_graph(s)));
  ToolRun d = save_tool(t, "dump " + (t.path() / "save.kvf").string());
  EXPECT_EQ(d.status, 1);
  EXPECT_NE(d.out.find("\"hp\":0"), std::string::npos) << d.out;
  EXPECT_NE(d.err.find("the game would refuse this file: saveload.hp is 0"), std::string::npos) << d.err;
  ToolRun c = save_tool(t, "check " + (t.path() / "save.kvf").string());
  EXPECT_EQ(c.status, 1);
  EXPECT_TRUE(c.out.empty());
  EXPECT_NE(c.err.find("saveload.hp is 0"), std::string::npos) << c.err;

  write_bytes(t.path() / "good.kvf", *encode(sample_stats()));
  ToolRun g = save_tool(t, "dump " + (t.path() / "good.kvf").string());
  EXPECT_EQ(g.status, 0);
  EXPECT_TRUE(g.err.empty()) << g.err;
  EXPECT_NE(g.out.find("\"gold\":123456"), std::string::npos) << g.out;
  // Not a save at all: nothing to show.
  write_bytes(t.path() / "junk.kvf", {1, 2, 3});
  ToolRun j = save_tool(t, "dump " + (t.path() / "junk.kvf").string());
  EXPECT_EQ(j.status, 1);
  EXPECT_TRUE(j.out.empty());
}

// A file written into a save folder joins its set, as a save of the game
// does: the game then loads it, and the set before it is kept.
TEST(SaveTool, WritingIntoASaveFolderJoinsItsSet) {
  TempDir t;
  const fs::path saves = t.path() / "Saves";
  ASSERT_TRUE(save_set(saves, set_of(sample_stats())).ok());
  saveload edited = sample_stats();
  edited.gold = 42;
  std::ofstream(t.path() / "edited.json") << to_json(AnyRecord{edited}).dump();
  ToolRun w = save_tool(t, "write " + (t.path() / "edited.json").string() + " " + (saves / "save.kvf").string());
  ASSERT_EQ(w.status, 0) << w.err;
  auto l = load_set(saves, {SaveFile::Stats}, {SaveFile::Stats});
  ASSERT_TRUE(l.ok()) << l.error();
  EXPECT_FALSE(l->from_backup) << "the edited file is not taken for damage";
  EXPECT_EQ(l->records.stats->gold, 42);
  EXPECT_TRUE(fs::exists(saves / "history" / "1" / "save.kvf"));
  ToolRun g = save_tool(t, "load " + (saves / "save.kvf").string());
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_NE(g.out.find("\"gold\":42"), std::string::npos) << g.out;
  // A record of another kind under a save file's name is refused.
  ToolRun wrong = save_tool(t, "write " + (t.path() / "edited.json").string() + " " + (saves / "bpsave.kvf").string());
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("bpsave.kvf holds SaveLoadItems records, not saveload"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace rd::test
