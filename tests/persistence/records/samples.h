/*
 * Builds repeatable save records, scratch folders and raw byte streams for tests to write, load
 * and compare. The builders use no randomness or clock, so calling one again with the same
 * arguments gives the expected value for a loaded record. Backpack and depot samples are lists of
 * sample_item results, and each item carries a sample_image texture. TempDir ties a folder's life
 * to a scope, while Bytes appends to one growing buffer and returns itself so that calls chain.
 */
#pragma once

// Sample save records and small helpers shared by the persistence tests.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/records/records.h"

namespace rd::test {

using namespace rd::records;

inline RgbaImage sample_image(int salt, int w = 16, int h = 16) {
  RgbaImage img = RgbaImage::blank(w, h);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      // The remainder picks the pixel's case: with salt 0, x=1 and y=2 give 13 % 11 = 2,
      // transparent black. In the last case x * 16 and y * 16 stay within 255 only up to
      // coordinate 15, as in the default size.
      int k = (x * 7 + y * 3 + salt) % 11;
      if (k < 2)
        img.set(x, y, {0.5f, 0.25f, 1.0f, 0.0f});  // transparent, with colour
      else if (k == 2)
        img.set(x, y, {0, 0, 0, 0});  // transparent black
      else if (k == 3)
        img.set(x, y, {0, 0, 0, 1});  // opaque black
      else
        img.set(x, y, {(k * 23 % 256) / 255.0f, (x * 16) / 255.0f, (y * 16) / 255.0f, (128 + k) / 255.0f});
    }
  return img;
}

// The index must not be negative, since i % 12 selects from the array.
inline itemsaver sample_item(int i) {
  static const char* kinds[] = {"armor", "helmet", "shield",     "weapon", "weapon_bow", "weapon_wand",
                                "food",  "bomb",   "townscroll", "key",    "totem",      "skillpotion"};
  itemsaver it;
  it.isepic = i % 3 == 0;
  it.typeofitem = kinds[i % 12];
  it.name = i == 1 ? std::string("Żółw \"q\" \\ \t") : "Item " + std::to_string(i);
  if (i != 2) it.description = "desc " + std::to_string(i);
  it.vanilla = i % 2 == 0;
  it.pickaxe = i % 4 == 1;
  it.lifesteal = i % 5 == 2;
  it.lifestealValue = i * 3 % 101;
  it.tripleshot = i % 6 == 3;
  it.fireresist = i % 7 == 4;
  it.dpreducer = i % 8 == 5;
  it.damagereducing = i % 2 == 1;
  it.damagereducingValue = i % 101;
  it.evasion = i % 3 == 1;
  // Runs from 100 at i=0 down to 0 at i=100, then starts again at 100.
  it.evasionValue = 100 - i % 101;
  it.bonusMana = i * 10;
  // The ends of the ranges a save may hold.
  it.itemstr = kItemBonusRange.max - i;
  // Item 0 sits exactly on both limits; larger indexes move inward.
  it.itemend = kItemBonusRange.min + i;
  it.itemagi = i;
  it.itemlck = 2 * i;
  it.isEquipped = i == 1;
  it.translatetexture(sample_image(i));
  return it;
}

inline saveload sample_stats() {
  saveload s;
  s.hp = 140;
  s.mp = 120;
  s.exp = 25;
  s.level = 3;
  s.remainingsp = 4;
  s.strength = 7;
  s.endurance = 8;
  s.agility = 9;
  s.luck = 10;
  s.gold = 123456;
  s.diamonds = 2;
  s.expgate = 60;
  s.dungeondifficulty = 7;
  s.mapAvailable = false;
  s.nOfPotions = 3;
  s.nOfArrows = 250;
  s.levelName = "dungeon2";
  return s;
}

inline SaveLoadItems sample_backpack(int n) {
  SaveLoadItems b;
  for (int i = 0; i < n; ++i) b.bplist.push_back(sample_item(i));
  return b;
}

inline SaveLoadItemsDepo sample_depot(int n) {
  SaveLoadItemsDepo d;
  // Starting at 30 keeps the depot clear of the special cases at indexes 1 and 2, so no depot item
  // is equipped.
  for (int i = 0; i < n; ++i) d.bplist.push_back(sample_item(i + 30));
  return d;
}

inline SaveLoadPlayerSkin sample_skin() {
  SaveLoadPlayerSkin s;
  s.defaultSkin = false;
  s.playerSprites = {TextureSerializer(sample_image(40)), TextureSerializer(sample_image(41))};
  return s;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "rd-persist-XXXXXX").string();
    // mkdtemp replaces the X's inside t itself, so the path is stored only afterwards.
    if (!::mkdtemp(t.data())) std::abort();
    path_ = t;
  }
  ~TempDir() {
    // Filesystem errors land in ec and are ignored, because throwing from a destructor would end
    // the test program.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Little-endian byte emitter for hand-made MS-NRBF streams.
struct Bytes {
  std::vector<std::uint8_t> b;
  Bytes& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i32(std::int32_t v) {
    // Unsigned shifts give the two's complement bytes: -1 becomes FF FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& f32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return i32(static_cast<std::int32_t>(u));
  }
  Bytes& str(const std::string& s) {
    auto n = static_cast<std::uint32_t>(s.size());
    // The length goes out seven bits at a time, lowest first, with the high bit meaning more
    // follow: 300 becomes AC 02.
    while (n >= 0x80) {
      b.push_back(static_cast<std::uint8_t>(n | 0x80));
      n >>= 7;
    }
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  // After the record type come the root id, header id -1 and format version 1.0.
  Bytes& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& lib(std::int32_t id, const std::string& name) { return u8(12).i32(id).str(name); }
  Bytes& end() { return u8(11); }
};

}  // namespace rd::test
