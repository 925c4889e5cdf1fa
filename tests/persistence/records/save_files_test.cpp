#include "persistence/records/save_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "persistence/records/samples.h"
#include "platform/safe_file.h"

namespace rd::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

// A tmpfs of `kb` KiB mounted on `dir` (root only), unmounted at the end.
class SmallDisk {
 public:
  SmallDisk(const fs::path& dir, int kb) : dir_(dir) {
    fs::create_directories(dir);
    std::string opts = "size=" + std::to_string(kb) + "k";
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool make_read_only() {
    return mounted_ && ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

saveload stats_with_gold(int gold) {
  saveload s = sample_stats();
  s.gold = gold;
  return s;
}

SaveSet pair(int gold, int items) {
  SaveSet s;
  s.stats = stats_with_gold(gold);
  s.backpack = sample_backpack(items);
  return s;
}

SaveSet one(AnyRecord r) { return set_of(std::move(r)); }

Result<LoadedSet> load_pair(const fs::path& saves) {
  return load_set(saves, {SaveFile::Stats, SaveFile::Backpack}, {SaveFile::Stats, SaveFile::Backpack});
}

Result<LoadedSet> load_one(const fs::path& saves, SaveFile f) { return load_set(saves, {f}, {f}); }

TEST(SafeSave, CreatesTheSavesFolderOnFirstSave) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  EXPECT_EQ(save_path(t.path(), SaveFile::Stats), t.path() / "Saves" / "save.kvf");
  ASSERT_FALSE(fs::exists(saves));
  auto r = save_set(saves, one(sample_stats()));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(fs::is_directory(saves));
  auto back = load_one(saves, SaveFile::Stats);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->records.stats, sample_stats());
  EXPECT_FALSE(back->from_backup);
  EXPECT_FALSE(fs::exists(saves / "save.kvf.tmp"));
  EXPECT_FALSE(fs::exists(saves / "saveset.json.tmp"));
}

TEST(SafeSave, FileNamesAreTheFourSaveFiles) {
  EXPECT_STREQ(file_name(SaveFile::Stats), "save.kvf");
  EXPECT_STREQ(file_name(SaveFile::Backpack), "bpsave.kvf");
  EXPECT_STREQ(file_name(SaveFile::Depot), "deposave.kvf");
  EXPECT_STREQ(file_name(SaveFile::Skin), "pskinsave.kvf");
  EXPECT_EQ(save_file_named("deposave.kvf"), SaveFile::Depot);
  EXPECT_FALSE(save_file_named("other.kvf"));
}

TEST(SafeSave, KeepsThePreviousSetAsBackup) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  EXPECT_FALSE(fs::exists(saves / "history"));
  ASSERT_TRUE(save_set(saves, pair(2, 2)).ok());
  ASSERT_TRUE(save_set(saves, one(sample_depot(3))).ok());
  EXPECT_EQ(decode<SaveLoadItemsDepo>(slurp(saves / "deposave.kvf"))->bplist.size(), 3u);
  // The whole save before the last, without the depot it did not have yet
  // (and the one before it: five are kept).
  const fs::path kept = saves / "history" / "2";
  ASSERT_TRUE(fs::is_directory(kept));
  EXPECT_TRUE(fs::exists(saves / "history" / "1"));
  EXPECT_EQ(decode<saveload>(slurp(kept / "save.kvf"))->gold, 2);
  EXPECT_EQ(decode<SaveLoadItems>(slurp(kept / "bpsave.kvf"))->bplist.size(), 2u);
  EXPECT_FALSE(fs::exists(kept / "deposave.kvf"));
}

TEST(SafeSave, LoadingFallsBackToTheWholePreviousSetAndSaysWhy) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  ASSERT_TRUE(save_set(saves, pair(2, 2)).ok());
  auto bytes = slurp(saves / "save.kvf");
  bytes.resize(bytes.size() / 2);
  spit(saves / "save.kvf", std::string(bytes.begin(), bytes.end()));
  auto r = load_pair(saves);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->from_backup);
  // Both files from the set before: never the newer backpack with older statistics.
  EXPECT_EQ(r->records.stats->gold, 1);
  EXPECT_EQ(r->records.backpack->bplist.size(), 1u);
  EXPECT_NE(r->why.find("save.kvf"), std::string::npos) << r->why;
}

// On a full disk (or after a crash) between replacing the statistics and the
// backpack, the files on disk come from two moments: a load takes neither
// mixture, only a whole set.
TEST(SafeSave, FilesFromTwoMomentsAreNeverLoadedTogether) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  ASSERT_TRUE(save_set(saves, pair(2, 2)).ok());
  // The statistics of a third save arrived; its backpack and manifest did not.
  const auto third = *encode(stats_with_gold(3));
  spit(saves / "save.kvf", std::string(third.begin(), third.end()));
  auto r = load_pair(saves);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->from_backup);
  EXPECT_EQ(r->records.stats->gold, 1);
  EXPECT_EQ(r->records.backpack->bplist.size(), 1u);
  EXPECT_NE(r->why.find("save.kvf is not the file this generation wrote"), std::string::npos) << r->why;
  // Every file alone comes from that same set too.
  EXPECT_EQ(load_one(saves, SaveFile::Backpack)->records.backpack->bplist.size(), 1u);
}

// A set made current again after a fallback stands whole, so that a later
// save of one file does not stand on the damaged others.
TEST(SafeSave, ARestoredSetCarriesLaterSaves) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  ASSERT_TRUE(save_set(saves, pair(2, 2)).ok());
  spit(saves / "bpsave.kvf", "garbage");
  auto r = load_pair(saves);
  ASSERT_TRUE(r.ok() && r->from_backup);
  ASSERT_TRUE(restore_set(saves, *r).ok());
  ASSERT_TRUE(save_set(saves, one(stats_with_gold(4))).ok());
  auto after = load_pair(saves);
  ASSERT_TRUE(after.ok()) << after.error();
  EXPECT_FALSE(after->from_backup);
  EXPECT_EQ(after->records.stats->gold, 4);
  EXPECT_EQ(after->records.backpack->bplist.size(), 1u);
}

// A file that a save leaves as it is gets its own copy in the backup, so
// that writing into it in place (as an editor does) cannot damage both.
TEST(SafeSave, DamageDoneInPlaceDoesNotReachTheBackup) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  ASSERT_TRUE(save_set(saves, one(stats_with_gold(2))).ok());  // the backpack stays
  struct stat main_file {
  }, kept{};
  ASSERT_EQ(::stat((saves / "bpsave.kvf").c_str(), &main_file), 0);
  ASSERT_EQ(::stat((saves / "history" / "1" / "bpsave.kvf").c_str(), &kept), 0);
  EXPECT_NE(main_file.st_ino, kept.st_ino);
  spit(saves / "bpsave.kvf", "edited in place");
  auto r = load_pair(saves);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->from_backup);
  EXPECT_EQ(r->records, pair(1, 1));
}

TEST(SafeSave, ADamagedSetIsNotKeptOverAGoodBackup) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, one(sample_depot(1))).ok());
  ASSERT_TRUE(save_set(saves, one(sample_depot(2))).ok());  // backup: 1 item
  spit(saves / "deposave.kvf", "garbage");
  ASSERT_TRUE(save_set(saves, one(sample_depot(3))).ok());
  EXPECT_EQ(decode<SaveLoadItemsDepo>(slurp(saves / "history" / "1" / "deposave.kvf"))->bplist.size(), 1u);
  EXPECT_EQ(load_one(saves, SaveFile::Depot)->records.depot->bplist.size(), 3u);
}

// The depot and the skin may be missing or damaged: the game goes on without
// them, but only when no whole set holds them.
TEST(SafeSave, AnOptionalFileThatCannotBeUsedIsLeftOutLast) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  SaveSet first = pair(1, 1);
  first.depot = sample_depot(1);
  ASSERT_TRUE(save_set(saves, first).ok());
  SaveSet second = pair(2, 2);
  second.depot = sample_depot(2);
  ASSERT_TRUE(save_set(saves, second).ok());
  spit(saves / "deposave.kvf", "garbage");
  auto wanted = {SaveFile::Stats, SaveFile::Backpack, SaveFile::Depot};
  auto required = {SaveFile::Stats, SaveFile::Backpack};
  auto r = load_set(saves, wanted, required);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->from_backup) << "a whole set with its depot comes first";
  EXPECT_EQ(r->records.depot->bplist.size(), 1u);
  fs::remove_all(saves / "history");
  r = load_set(saves, wanted, required);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(r->from_backup);
  EXPECT_TRUE(r->left_out);
  EXPECT_EQ(r->records.stats->gold, 2);
  EXPECT_FALSE(r->records.depot);
  EXPECT_FALSE(r->files.count("deposave.kvf"));
}

TEST(SafeSave, MissingAndUnreadableFilesGiveClearMessages) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  auto r = load_one(saves, SaveFile::Skin);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("no pskinsave.kvf"), std::string::npos) << r.error();
  EXPECT_FALSE(has_saved_game(saves));
  ASSERT_TRUE(save_set(saves, one(sample_skin())).ok());
  ASSERT_TRUE(save_set(saves, one(sample_skin())).ok());
  spit(saves / "pskinsave.kvf", "not a save");
  spit(saves / "history" / "1" / "pskinsave.kvf", "");
  r = load_one(saves, SaveFile::Skin);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("the current save: pskinsave.kvf is not the file"), std::string::npos) << r.error();
  EXPECT_NE(r.error().find("backup set 1: pskinsave.kvf is not the file"), std::string::npos) << r.error();
  EXPECT_FALSE(has_saved_game(saves)) << "a skin alone is no saved game";
  ASSERT_TRUE(save_set(saves, one(sample_stats())).ok());
  EXPECT_TRUE(has_saved_game(saves));
}

// A named pipe or a folder in place of a save file is refused at once; a
// pipe opened for reading used to wait for a writer for ever.
TEST(SafeSave, ANamedPipeOrAFolderInPlaceOfAFileIsRefused) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  fs::create_directories(saves);
  ASSERT_EQ(::mkfifo((saves / "save.kvf").c_str(), 0644), 0);
  fs::create_directories(saves / "bpsave.kvf");
  auto r = load_pair(saves);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("not a regular file"), std::string::npos) << r.error();
  auto direct = read_file(saves / "save.kvf");
  ASSERT_FALSE(direct.ok());
  EXPECT_NE(direct.error().find("not a regular file"), std::string::npos) << direct.error();
  // Writing over the pipe does not wait either.
  fs::remove(saves / "bpsave.kvf");
  auto w = save_set(saves, one(sample_stats()));
  EXPECT_TRUE(w.ok()) << w.error();
  EXPECT_EQ(load_one(saves, SaveFile::Stats)->records.stats, sample_stats());
}

TEST(SafeSave, AnInvalidRecordIsNotWrittenAndTheOldSaveStays) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  const auto manifest = slurp(saves / "saveset.json");
  SaveSet bad = pair(2, 2);
  bad.stats->level = 0;
  auto r = save_set(saves, bad);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("level"), std::string::npos) << r.error();
  EXPECT_EQ(slurp(saves / "saveset.json"), manifest);
  EXPECT_EQ(load_pair(saves)->records, pair(1, 1)) << "the valid backpack was not written either";
}

TEST(SafeSave, FullDiskLeavesThePreviousSaveIntact) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  const auto stats = slurp(saves / "save.kvf");
  const auto manifest = slurp(saves / "saveset.json");
  // The second file of the save lands on /dev/full: every write fails with
  // ENOSPC, as on a full disk. Works without root.
  fs::create_symlink("/dev/full", saves / "bpsave.kvf.tmp");
  auto r = save_set(saves, pair(2, 5));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("No space left on device"), std::string::npos) << r.error();
  EXPECT_EQ(slurp(saves / "save.kvf"), stats) << "the statistics were not replaced alone";
  EXPECT_EQ(slurp(saves / "saveset.json"), manifest);
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves / "bpsave.kvf.tmp")));
  EXPECT_FALSE(fs::exists(saves / "save.kvf.tmp"));
  auto l = load_pair(saves);
  ASSERT_TRUE(l.ok()) << l.error();
  EXPECT_FALSE(l->from_backup);
  EXPECT_EQ(l->records, pair(1, 1));
}

TEST(SafeSave, FullSmallDiskLeavesThePreviousSaveIntact) {
  TempDir t;
  SmallDisk disk(t.path() / "data", 64);
  if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  const fs::path saves = saves_folder(t.path() / "data");
  ASSERT_TRUE(save_set(saves, one(sample_stats())).ok());
  // Fill the disk.
  {
    std::ofstream fill(t.path() / "data" / "filler", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill << block;
  }
  auto r = save_set(saves, one(sample_backpack(3)));  // about 42 KB: does not fit
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("No space left on device"), std::string::npos) << r.error();
  EXPECT_EQ(load_one(saves, SaveFile::Stats)->records.stats, sample_stats());
}

// A file-size limit used to kill the game in the middle of a save (SIGXFSZ);
// now the write fails like any other and the old files stay.
TEST(SafeSave, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  ASSERT_TRUE(save_set(saves, pair(1, 1)).ok());
  const auto before = slurp(saves / "bpsave.kvf");
  const fs::path err = t.path() / "error.txt";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit lim{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    auto r = save_set(saves, pair(2, 21));  // about 300 KB
    std::ofstream(err) << (r.ok() ? std::string("saved") : r.error());
    ::_exit(r.ok() ? 0 : 3);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the saving process was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  const auto reason = slurp(err);
  EXPECT_NE(std::string(reason.begin(), reason.end()).find("File too large"), std::string::npos);
  EXPECT_EQ(slurp(saves / "bpsave.kvf"), before);
  EXPECT_EQ(load_pair(saves)->records, pair(1, 1));
}

TEST(SafeSave, ReadOnlyDataFolderLeavesThePreviousSaveIntact) {
  TempDir t;
  const fs::path data = t.path() / "data";
  SmallDisk disk(data, 1024);
  const fs::path saves = saves_folder(data);
  ASSERT_TRUE(save_set(saves, one(sample_stats())).ok());
  const auto before = slurp(saves / "save.kvf");
  if (disk.mounted()) {
    ASSERT_TRUE(disk.make_read_only());
  } else if (::geteuid() != 0) {
    fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << "root without mount: permissions do not stop root";
  }
  auto r = save_set(saves, one(stats_with_gold(5)));
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().find("Read-only file system") != std::string::npos ||
              r.error().find("Permission denied") != std::string::npos)
      << r.error();
  EXPECT_EQ(slurp(saves / "save.kvf"), before);
  auto l = load_one(saves, SaveFile::Stats);
  ASSERT_TRUE(l.ok()) << l.error();
  EXPECT_EQ(l->records.stats, sample_stats());
  // A folder that cannot be created at all.
  auto r2 = save_set(saves / "deeper", one(sample_stats()));
  ASSERT_FALSE(r2.ok());
  EXPECT_NE(r2.error().find("cannot create folder"), std::string::npos) << r2.error();
}

// A new game removes the depot and every backup of the abandoned game, and
// the abandoned set never becomes one: a damaged first save of the new game
// cannot fall back to the old game.
TEST(SafeSave, ANewGameLeavesNoBackupOfTheOldGame) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  SaveSet old = pair(1, 1);
  old.depot = sample_depot(2);
  ASSERT_TRUE(save_set(saves, old).ok());
  ASSERT_TRUE(save_set(saves, pair(2, 2)).ok());
  spit(saves / "save.kvf.bak", "a backup written before saves were sets");
  ASSERT_TRUE(abandon_game(saves).ok());
  EXPECT_FALSE(fs::exists(saves / "deposave.kvf"));
  EXPECT_FALSE(fs::exists(saves / "history"));
  EXPECT_FALSE(fs::exists(saves / "save.kvf.bak"));
  // Until the new game saves, a continue still finds the old statistics and
  // backpack (without the depot).
  EXPECT_EQ(load_pair(saves)->records, pair(2, 2));
  ASSERT_TRUE(save_set(saves, pair(3, 3)).ok());
  EXPECT_FALSE(fs::exists(saves / "history")) << "the abandoned game is no backup";
  spit(saves / "bpsave.kvf", "damaged");
  auto r = load_pair(saves);
  ASSERT_FALSE(r.ok()) << "loaded gold " << r->records.stats->gold;
  EXPECT_TRUE(has_saved_game(saves));
}

// Files placed by hand (or by an older version, which kept no manifest) are
// read as they are, and the first save keeps them as its backup.
TEST(SafeSave, AFolderWithoutManifestIsReadAsItIs) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  fs::create_directories(saves);
  const auto s = *encode(stats_with_gold(7));
  const auto b = *encode(sample_backpack(2));
  spit(saves / "save.kvf", std::string(s.begin(), s.end()));
  spit(saves / "bpsave.kvf", std::string(b.begin(), b.end()));
  auto r = load_pair(saves);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->generation, 0u);
  EXPECT_EQ(r->records.stats->gold, 7);
  ASSERT_TRUE(save_set(saves, one(stats_with_gold(8))).ok());
  EXPECT_EQ(decode<saveload>(slurp(saves / "history" / "0" / "save.kvf"))->gold, 7);
  EXPECT_EQ(load_pair(saves)->records.backpack, sample_backpack(2));
}

// The Restore window's list: whole earlier saves only, newest first, each
// with the date of its save.
TEST(SafeSave, KeepsTheLastFiveSavesBeforeTheCurrentOneToRestoreFrom) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  EXPECT_TRUE(list_backups(saves).empty()) << "no folder yet";
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  for (int i = 1; i <= 8; ++i) ASSERT_TRUE(save_set(saves, pair(100 * i, 1)).ok());
  auto list = list_backups(saves);
  ASSERT_EQ(list.size(), 5u);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].generation, 7 - i);
    ASSERT_TRUE(list[i].stats);
    EXPECT_EQ(list[i].stats->gold, 100 * static_cast<int>(7 - i)) << "the current save (800) is not listed";
    EXPECT_GE(list[i].saved, before);
  }
  EXPECT_FALSE(fs::exists(saves / "history" / "2")) << "older ones go";
  // A damaged backup is passed over; a manifest of an older version has no date.
  spit(saves / "history" / "6" / "bpsave.kvf", "damaged");
  list = list_backups(saves);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].generation, 7u);
  EXPECT_EQ(list[1].generation, 5u);
  EXPECT_FALSE(restore_backup(saves, 6).ok());
  EXPECT_FALSE(restore_backup(saves, 8).ok()) << "the current save is no backup";
  EXPECT_FALSE(restore_backup(saves, 42).ok());
  EXPECT_EQ(load_pair(saves)->records.stats->gold, 800) << "a refused restore changes nothing";
}

TEST(SafeSave, RestoringABackupMakesItsWholeSetCurrentAndKeepsTheOneItReplaces) {
  TempDir t;
  const fs::path saves = saves_folder(t.path());
  SaveSet old = pair(1, 1);
  old.depot = sample_depot(4);  // the old game had a depot ...
  ASSERT_TRUE(save_set(saves, old).ok());
  ASSERT_TRUE(save_set(saves, pair(2, 2)).ok());
  SaveSet current = pair(3, 3);
  current.skin = sample_skin();  // ... the current one a skin as well
  ASSERT_TRUE(save_set(saves, current).ok());
  const auto list = list_backups(saves);
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(list[1].stats->gold, 1);

  auto r = restore_backup(saves, list[1].generation);
  ASSERT_TRUE(r.ok()) << r.error();
  auto loaded = load_set(saves, {SaveFile::Stats, SaveFile::Backpack, SaveFile::Depot, SaveFile::Skin},
                         {SaveFile::Stats, SaveFile::Backpack});
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_FALSE(loaded->from_backup);
  EXPECT_EQ(loaded->records.stats->gold, 1);
  EXPECT_EQ(loaded->records.backpack->bplist.size(), 1u);
  ASSERT_TRUE(loaded->records.depot);
  EXPECT_EQ(loaded->records.depot->bplist.size(), 4u);
  EXPECT_FALSE(loaded->records.skin) << "the skin of the later save is not mixed in";
  EXPECT_FALSE(fs::exists(saves / "pskinsave.kvf"));
  // The save it replaced can itself be restored.
  const auto after = list_backups(saves);
  ASSERT_GE(after.size(), 1u);
  EXPECT_EQ(after[0].stats->gold, 3);
  ASSERT_TRUE(restore_backup(saves, after[0].generation).ok());
  loaded = load_set(saves, {SaveFile::Stats, SaveFile::Skin}, {SaveFile::Stats});
  EXPECT_EQ(loaded->records.stats->gold, 3);
  EXPECT_TRUE(loaded->records.skin);
}

}  // namespace
}  // namespace rd::test
