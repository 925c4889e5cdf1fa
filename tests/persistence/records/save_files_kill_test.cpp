// A save killed at random moments, many times over, never leaves the files
// unable to load the last good save, nor files of two saves loaded together.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "persistence/records/samples.h"
#include "persistence/records/save_files.h"

namespace rd::test {
namespace {

namespace fs = std::filesystem;

TEST(SafeSaveKill, RandomKillsWhileSavingNeverLoseTheLastGoodSave) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  // Two saves that the writer alternates between, each the statistics and a
  // full backpack (about 300 KB) written together, so that a save takes long
  // enough to be hit; the gold tells the two apart in either file.
  SaveSet versions[2];
  for (int v = 0; v < 2; ++v) {
    versions[v].stats = sample_stats();
    versions[v].stats->gold = v;
    versions[v].backpack = sample_backpack(21);
    versions[v].backpack->bplist[0].itemstr = v;
  }
  ASSERT_TRUE(save_set(saves, versions[0]).ok());
  int last_good = 0;

  // Time one save left alone, so that the kills spread over the whole of
  // a save (and some saves finish) however fast this machine or build is.
  auto run_writer = [&](int version) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(save_set(saves, versions[version]).ok() ? 0 : 1);
    return pid;
  };
  const auto t0 = std::chrono::steady_clock::now();
  {
    int status = 0;
    ::waitpid(run_writer(0), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save left alone failed";
  }
  const auto save_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  const auto max_delay_us = static_cast<unsigned>(std::max<long long>(1000, save_us * 3 / 2));

  std::mt19937 rng(20261223);
  int killed = 0, finished = 0, iterations = 0, from_backup = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until && iterations < 400) {
    const int next = 1 - last_good;
    pid_t pid = run_writer(next);
    ASSERT_GE(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % max_delay_us));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
      ++killed;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
      ++finished;
    else
      FAIL() << "the writer failed with status " << status;

    auto loaded = load_set(saves, {SaveFile::Stats, SaveFile::Backpack}, {SaveFile::Stats, SaveFile::Backpack});
    ASSERT_TRUE(loaded.ok()) << "after iteration " << iterations << ": " << loaded.error();
    if (loaded->from_backup) ++from_backup;
    // Either the save before (killed before its manifest) or the new one,
    // both files of the same.
    const bool is_old = loaded->records == versions[last_good];
    const bool is_new = loaded->records == versions[next];
    ASSERT_TRUE(is_old || is_new) << "iteration " << iterations;
    if (WIFEXITED(status)) {
      ASSERT_TRUE(is_new) << "a finished save must be the one loaded";
    }
    if (is_new) last_good = next;
    ++iterations;
  }
  std::cout << "[kill test] one save takes " << save_us / 1000.0 << " ms; " << iterations << " saves: " << killed
            << " killed, " << finished << " finished, " << from_backup << " loaded from backup\n";
  EXPECT_GT(killed, 0);
  RecordProperty("killed", killed);
  RecordProperty("finished", finished);
}

}  // namespace
}  // namespace rd::test
