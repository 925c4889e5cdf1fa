#include "persistence/records/save_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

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

TEST(SafeSave, CreatesTheSavesFolderOnFirstSave) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Stats);
  EXPECT_EQ(file, t.path() / "Saves" / "save.kvf");
  ASSERT_FALSE(fs::exists(t.path() / "Saves"));
  auto r = save_record(file, sample_stats());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(fs::is_directory(t.path() / "Saves"));
  auto back = load_record<saveload>(file);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->record, sample_stats());
  EXPECT_FALSE(back->from_backup);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(SafeSave, FileNamesAreTheFourSaveFiles) {
  EXPECT_STREQ(file_name(SaveFile::Stats), "save.kvf");
  EXPECT_STREQ(file_name(SaveFile::Backpack), "bpsave.kvf");
  EXPECT_STREQ(file_name(SaveFile::Depot), "deposave.kvf");
  EXPECT_STREQ(file_name(SaveFile::Skin), "pskinsave.kvf");
}

TEST(SafeSave, KeepsThePreviousSaveAsBackup) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Backpack);
  ASSERT_TRUE(save_record(file, sample_backpack(1)).ok());
  EXPECT_FALSE(fs::exists(backup_path(file)));
  ASSERT_TRUE(save_record(file, sample_backpack(2)).ok());
  ASSERT_TRUE(save_record(file, sample_backpack(3)).ok());
  EXPECT_EQ(decode<SaveLoadItems>(slurp(file))->bplist.size(), 3u);
  EXPECT_EQ(decode<SaveLoadItems>(slurp(backup_path(file)))->bplist.size(), 2u);
}

TEST(SafeSave, LoadingFallsBackToTheBackupAndSaysSo) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Stats);
  saveload older = sample_stats();
  older.gold = 1;
  ASSERT_TRUE(save_record(file, older).ok());
  ASSERT_TRUE(save_record(file, sample_stats()).ok());
  auto bytes = slurp(file);
  bytes.resize(bytes.size() / 2);
  spit(file, std::string(bytes.begin(), bytes.end()));
  auto r = load_record<saveload>(file);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->from_backup);
  EXPECT_EQ(r->record.gold, 1);
  EXPECT_NE(r->main_error.find("save.kvf"), std::string::npos) << r->main_error;
  EXPECT_NE(r->main_error.find("truncated"), std::string::npos) << r->main_error;
}

TEST(SafeSave, ADamagedMainFileDoesNotReplaceAGoodBackup) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Depot);
  ASSERT_TRUE(save_record(file, sample_depot(1)).ok());
  ASSERT_TRUE(save_record(file, sample_depot(2)).ok());  // backup: 1 item
  spit(file, "garbage");
  ASSERT_TRUE(save_record(file, sample_depot(3)).ok());
  EXPECT_EQ(decode<SaveLoadItemsDepo>(slurp(backup_path(file)))->bplist.size(), 1u);
}

TEST(SafeSave, MissingAndUnreadableFilesGiveClearMessages) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Skin);
  auto r = load_record<SaveLoadPlayerSkin>(file);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("no save file"), std::string::npos) << r.error();
  fs::create_directories(file.parent_path());
  spit(file, "not a save");
  r = load_record<SaveLoadPlayerSkin>(file);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("no backup"), std::string::npos) << r.error();
  spit(backup_path(file), "");
  r = load_record<SaveLoadPlayerSkin>(file);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("pskinsave.kvf.bak"), std::string::npos) << r.error();
  EXPECT_NE(r.error().find("empty"), std::string::npos) << r.error();
}

TEST(SafeSave, AnInvalidRecordIsNotWrittenAndTheOldSaveStays) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Stats);
  ASSERT_TRUE(save_record(file, sample_stats()).ok());
  saveload bad = sample_stats();
  bad.level = 0;
  auto r = save_record(file, bad);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("level"), std::string::npos) << r.error();
  EXPECT_EQ(load_record<saveload>(file)->record, sample_stats());
}

TEST(SafeSave, FullDiskLeavesThePreviousSaveIntact) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Backpack);
  ASSERT_TRUE(save_record(file, sample_backpack(1)).ok());
  const auto before = slurp(file);
  // The new file beside the old one lands on /dev/full: every write fails
  // with ENOSPC, as on a full disk. Works without root.
  fs::create_symlink("/dev/full", file.string() + ".tmp");
  auto r = save_record(file, sample_backpack(5));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("No space left on device"), std::string::npos) << r.error();
  EXPECT_EQ(slurp(file), before);
  EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
  EXPECT_TRUE(load_record<SaveLoadItems>(file).ok());
}

TEST(SafeSave, FullSmallDiskLeavesThePreviousSaveIntact) {
  TempDir t;
  SmallDisk disk(t.path() / "data", 64);
  if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  const fs::path file = save_path(t.path() / "data", SaveFile::Stats);
  ASSERT_TRUE(save_record(file, sample_stats()).ok());
  // Fill the disk.
  {
    std::ofstream fill(t.path() / "data" / "filler", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill << block;
  }
  const fs::path bp = save_path(t.path() / "data", SaveFile::Backpack);
  auto r = save_record(bp, sample_backpack(3));  // about 42 KB: does not fit
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("No space left on device"), std::string::npos) << r.error();
  EXPECT_EQ(load_record<saveload>(file)->record, sample_stats());
}

TEST(SafeSave, ReadOnlyDataFolderLeavesThePreviousSaveIntact) {
  TempDir t;
  const fs::path data = t.path() / "data";
  SmallDisk disk(data, 1024);
  const fs::path file = save_path(data, SaveFile::Stats);
  ASSERT_TRUE(save_record(file, sample_stats()).ok());
  const auto before = slurp(file);
  if (disk.mounted()) {
    ASSERT_TRUE(disk.make_read_only());
  } else if (::geteuid() != 0) {
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  } else {
    GTEST_SKIP() << "root without mount: permissions do not stop root";
  }
  saveload other = sample_stats();
  other.gold = 5;
  auto r = save_record(file, other);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().find("Read-only file system") != std::string::npos ||
              r.error().find("Permission denied") != std::string::npos)
      << r.error();
  EXPECT_EQ(slurp(file), before);
  auto l = load_record<saveload>(file);
  ASSERT_TRUE(l.ok()) << l.error();
  EXPECT_EQ(l->record, sample_stats());
  // A folder that cannot be created at all.
  auto r2 = save_record(file.parent_path() / "deeper" / "save.kvf", sample_stats());
  ASSERT_FALSE(r2.ok());
  EXPECT_NE(r2.error().find("cannot create folder"), std::string::npos) << r2.error();
}

TEST(SafeSave, RemoveSaveDeletesTheBackupToo) {
  TempDir t;
  const fs::path file = save_path(t.path(), SaveFile::Depot);
  ASSERT_TRUE(save_record(file, sample_depot(1)).ok());
  ASSERT_TRUE(save_record(file, sample_depot(2)).ok());
  ASSERT_TRUE(fs::exists(backup_path(file)));
  ASSERT_TRUE(remove_save(file).ok());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(backup_path(file)));
  EXPECT_TRUE(remove_save(file).ok());
}

}  // namespace
}  // namespace rd::test
