/*
 * Keeps integer settings in memory, mirrors them to a JSON file in the data folder, and offers
 * whole-file helpers that work on full paths. The constructor settles the folder first, because
 * the settings path is built from it, and then loads the file once. From then on reads are
 * answered from the map, while a set or a delete changes the map and rewrites the whole file
 * through the atomic writer.
 */
#include "platform/storage.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/safe_file.h"

namespace rd {

namespace fs = std::filesystem;

Storage::Storage(std::string dataDir) : dataDir_(std::move(dataDir)) {
  if (dataDir_.empty()) {
    char* pref = SDL_GetPrefPath("runedeep", "runedeep");
    if (pref) {
      dataDir_ = pref;
      // SDL allocated this string, so it is copied into dataDir_ first and then given back with
      // SDL_free.
      SDL_free(pref);
    } else {
      dataDir_ = ".";
    }
  }
  while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  loadSettings();
}

void Storage::loadSettings() {
  auto bytes = readFile(settingsPath());
  if (!bytes) return;
  // The last argument turns exceptions off: broken text gives a discarded value, which is no
  // object and so ends in the same branch as valid JSON of another kind, such as an array.
  auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!j.is_object()) {
    logError("settings file " + settingsPath() + " is unreadable; using defaults");
    return;
  }
  for (auto& [k, v] : j.items())
    if (v.is_number_integer()) ints_[k] = v.get<int>();
}

bool Storage::saveSettings() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : ints_) j[k] = v;
  std::string s = j.dump(1);
  std::string err;
  if (!writeFileAtomic(settingsPath(), std::vector<uint8_t>(s.begin(), s.end()), &err)) {
    logError("could not store settings: " + err);
    return false;
  }
  return true;
}

int Storage::getInt(const std::string& key, int fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

void Storage::setInt(const std::string& key, int value) {
  ints_[key] = value;
  saveSettings();
}

void Storage::deleteKey(const std::string& key) {
  ints_.erase(key);
  saveSettings();
}

bool Storage::fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool Storage::directoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Storage::createDirectory(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already existed, so the answer comes from
  // looking at the disk afterwards.
  return directoryExists(path);
}

bool Storage::deleteFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

std::optional<std::vector<uint8_t>> Storage::readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return out;
}

bool Storage::writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  AtomicWriteOptions plain;
  plain.keep_backup = false;
  auto r = write_file_atomic(path, bytes, plain);
  if (!r && error) *error = r.error();
  return r.ok();
}

}  // namespace rd
