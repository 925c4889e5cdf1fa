#pragma once
// Stored settings (integers by key) and files in the persistent data folder.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rd {

class Storage {
 public:
  // An empty folder means SDL's pref path for this game.
  explicit Storage(std::string dataDir = {});

  // The persistent data folder, without a trailing slash.
  const std::string& dataPath() const { return dataDir_; }

  int getInt(const std::string& key, int fallback = 0) const;
  bool hasKey(const std::string& key) const { return ints_.count(key) != 0; }
  // Stored at once, so a crash loses nothing.
  void setInt(const std::string& key, int value);
  void deleteKey(const std::string& key);
  // Every stored setting (a recording carries them, since they shape the run).
  const std::map<std::string, int>& ints() const { return ints_; }
  // Writes the settings file again (the game does when it is sent to the background).
  bool save() const { return saveSettings(); }

  // Files, by full path (callers build it from dataPath()).
  static bool fileExists(const std::string& path);
  static bool directoryExists(const std::string& path);
  static bool createDirectory(const std::string& path);
  static bool deleteFile(const std::string& path);
  static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
  // Writes beside the old file and renames over it, so a failed write keeps the old one.
  static bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

 private:
  void loadSettings();
  bool saveSettings() const;
  std::string settingsPath() const { return dataDir_ + "/settings.json"; }
  std::string dataDir_;
  std::map<std::string, int> ints_;
};

}  // namespace rd
