#pragma once

// The record classes of the four save files as plain data.
// Class names and member names are the wire names: they must stay exactly as
// they are, and members stay in declaration order. The members that are
// not serialized (`itemtexture`, `objectTexture`, engine
// textures) are not part of these structs: the game keeps its textures and
// passes their pixels to `translatetexture` as an RgbaImage.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rd::records {

// Library identity written for the game's record classes (the reader accepts
// any) and the runtime library named inside generic type names.
inline constexpr const char* kGameLibrary = "Runedeep, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kRuntimeLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

using Rgba = std::array<float, 4>;  // r, g, b, a, each 0 to 1

// The texture grid `translatedtexture`: a two-dimensional array of lists of
// four floats, first index the pixel column x, second the pixel row y, both
// counted from the texture's origin. An element may hold no list (only files
// written by older versions after a failed pixel read have such holes).
struct TextureGrid {
  int width = 0;                           // the first length (columns x)
  int height = 0;                          // the second length (rows y)
  std::vector<std::optional<Rgba>> cells;  // [x * height + y], the array's row-major order

  static TextureGrid filled(int w, int h, const Rgba& value = {0, 0, 0, 0});
  std::optional<Rgba>& at(int x, int y) { return cells[static_cast<std::size_t>(x) * height + y]; }
  const std::optional<Rgba>& at(int x, int y) const { return cells[static_cast<std::size_t>(x) * height + y]; }
  bool operator==(const TextureGrid&) const = default;
};

// A plain picture: the pixels of a texture as the texture's own pixel access
// counts them. Pixel (x, y) is pixels[(y * width + x) * 4 + channel].
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;

  static RgbaImage blank(int w, int h) { return {w, h, std::vector<float>(static_cast<std::size_t>(w) * h * 4, 0.0f)}; }
  // True when pixel (x, y) exists; reading any other pixel is a failed read.
  bool readable(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           pixels.size() >= (static_cast<std::size_t>(y) * width + x + 1) * 4;
  }
  Rgba get(int x, int y) const {
    const float* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  void set(int x, int y, const Rgba& c) {
    float* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = c[3];
  }
  bool operator==(const RgbaImage&) const = default;
};

// `translatetexture()` of `itemsaver`: a 16 x 16 grid; [x, y] holds
// [r, g, b, a] of pixel (x, y) when its alpha is not 0, [0, 0, 0, 0] when it
// is. Elements used to be left empty after a failed read (a
// texture smaller than 16 x 16 or unreadable), which later aborted the whole
// backpack load; here every element is filled, a pixel that cannot be read
// counting as transparent.
TextureGrid translatetexture(const RgbaImage& image);

// `translatetexture()` of `TextureSerializer`: a 16 x 16 grid filled as
// above when all 16 x 16 pixels can be read, otherwise an 8 x 8 grid from the
// pixels (0, 0) to (7, 7) (unreadable ones transparent).
TextureGrid translatetexture_skin(const RgbaImage& image);

// `rebuildtexture(array)` of `general_functions`: an image of width = the
// grid's first length and height = its second, pixel (x, y) = the four floats
// of [x, y]. An element that holds no list becomes transparent black.
RgbaImage rebuildtexture(const TextureGrid& grid);

struct saveload {
  std::int32_t hp = 100;
  std::int32_t mp = 100;
  std::int32_t exp = 0;
  std::int32_t level = 1;
  std::int32_t remainingsp = 0;
  std::int32_t strength = 5;
  std::int32_t endurance = 5;
  std::int32_t agility = 5;
  std::int32_t luck = 5;
  std::int32_t gold = 1000;
  std::int32_t diamonds = 0;
  std::int32_t expgate = 10;
  std::int32_t dungeondifficulty = 1;
  bool mapAvailable = true;
  std::int32_t nOfPotions = 0;
  std::int32_t nOfArrows = 0;
  std::optional<std::string> levelName;
  bool operator==(const saveload&) const = default;
};

struct itemsaver {
  bool isepic = false;
  std::optional<std::string> typeofitem;
  std::optional<std::string> name;
  std::optional<std::string> description;
  bool vanilla = false;
  bool pickaxe = false;
  bool lifesteal = false;
  std::int32_t lifestealValue = 0;
  bool tripleshot = false;
  bool fireresist = false;
  bool dpreducer = false;
  bool damagereducing = false;
  std::int32_t damagereducingValue = 0;
  bool evasion = false;
  std::int32_t evasionValue = 0;
  std::int32_t bonusMana = 0;
  std::int32_t itemstr = 0;
  std::int32_t itemend = 0;
  std::int32_t itemagi = 0;
  std::int32_t itemlck = 0;
  bool isEquipped = false;
  TextureGrid translatedtexture = TextureGrid::filled(16, 16);

  // isEquipped is set by the game from the equipment slots: the very entity
  // worn, not an item whose description equals a worn one's (which marked
  // two items of the same text, and depot items, as worn).
  // Fills translatedtexture from the item's picture (see translatetexture).
  void translatetexture(const RgbaImage& image) { translatedtexture = records::translatetexture(image); }

  bool operator==(const itemsaver&) const = default;
};

struct SaveLoadItems {
  std::vector<itemsaver> bplist;
  bool operator==(const SaveLoadItems&) const = default;
};

struct SaveLoadItemsDepo {
  std::vector<itemsaver> bplist;
  bool operator==(const SaveLoadItemsDepo&) const = default;
};

struct TextureSerializer {
  TextureGrid translatedtexture = TextureGrid::filled(16, 16);

  TextureSerializer() = default;
  // `TextureSerializer(texture)`: keeps the picture's grid.
  explicit TextureSerializer(const RgbaImage& image) : translatedtexture(translatetexture_skin(image)) {}
  bool operator==(const TextureSerializer&) const = default;
};

struct SaveLoadPlayerSkin {
  bool defaultSkin = true;
  std::vector<TextureSerializer> playerSprites;
  bool operator==(const SaveLoadPlayerSkin&) const = default;
};

// Bounds that a save file must keep; the writer and the reader check the same
// ones (validate() in codec.h): the backpack and the depot have 21 slots, the
// skin has two frames, a grid side is at most 64, a string at most 64 KiB of
// UTF-8.
inline constexpr std::size_t kMaxItems = 21;
inline constexpr std::size_t kSkinFrames = 2;
inline constexpr int kMaxGridSide = 64;
inline constexpr std::size_t kMaxStringBytes = 1u << 16;

// The range of a whole-number member: what play can reach, with room to spare,
// so that the game's formulas (totals, the experience gate, item bonuses drawn
// from the level, monster scaling) stay within int.
struct IntRange {
  std::int32_t min, max;
};
inline constexpr std::int32_t kIntMax = 2147483647;
inline constexpr IntRange kLevelRange{1, 25000};         // the gate stops growing past 20723
inline constexpr IntRange kBaseVitalRange{1, 1000000};   // hp (mp may be 0)
inline constexpr IntRange kAttributeRange{0, 10000000};  // strength, endurance; points spent
inline constexpr IntRange kAgilityRange{0, 200};         // the character screen stops there
inline constexpr IntRange kLuckRange{0, 50};
inline constexpr IntRange kCountRange{0, 2000000000};           // diamonds, potions, arrows
inline constexpr IntRange kGoldRange{-1000000000, 2000000000};  // a donation may leave it below 0
inline constexpr IntRange kDifficultyRange{0, 100000};          // d * (d / 10) of enemy bullets stays in int
inline constexpr IntRange kItemBonusRange{0, 2000000};          // at most 42 times the level
inline constexpr IntRange kPercentRange{0, 100};                // lifesteal, damage reduction, evasion

}  // namespace rd::records
