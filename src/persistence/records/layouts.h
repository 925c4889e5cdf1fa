/*
 * Lists, for each serialized class, the member names with the kind of value each holds, and
 * computes the capacity of a list. Names and order must agree with the structs in records.h, as
 * both are part of the file format.
 */
#pragma once

// The member layouts of the save records' classes, shared by the graph codec
// and the direct stream codec (codec.cpp, stream.cpp); internal to records/.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>

namespace rd::records::layouts {

// Ends before the element type, so it matches a list of any element class.
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

// Obj covers lists, arrays and nested records alike; which class is expected is not recorded here.
enum class M : std::uint8_t { Int, Bool, Str, Obj };
struct MemberSpec {
  const char* name;
  M kind;
};

constexpr MemberSpec kSaveloadSpec[] = {
    {"hp", M::Int},
    {"mp", M::Int},
    {"exp", M::Int},
    {"level", M::Int},
    {"remainingsp", M::Int},
    {"strength", M::Int},
    {"endurance", M::Int},
    {"agility", M::Int},
    {"luck", M::Int},
    {"gold", M::Int},
    {"diamonds", M::Int},
    {"expgate", M::Int},
    {"dungeondifficulty", M::Int},
    {"mapAvailable", M::Bool},
    {"nOfPotions", M::Int},
    {"nOfArrows", M::Int},
    {"levelName", M::Str},
};
constexpr MemberSpec kItemsaverSpec[] = {
    {"isepic", M::Bool},
    {"typeofitem", M::Str},
    {"name", M::Str},
    {"description", M::Str},
    {"vanilla", M::Bool},
    {"pickaxe", M::Bool},
    {"lifesteal", M::Bool},
    {"lifestealValue", M::Int},
    {"tripleshot", M::Bool},
    {"fireresist", M::Bool},
    {"dpreducer", M::Bool},
    {"damagereducing", M::Bool},
    {"damagereducingValue", M::Int},
    {"evasion", M::Bool},
    {"evasionValue", M::Int},
    {"bonusMana", M::Int},
    {"itemstr", M::Int},
    {"itemend", M::Int},
    {"itemagi", M::Int},
    {"itemlck", M::Int},
    {"isEquipped", M::Bool},
    {"translatedtexture", M::Obj},
};
constexpr MemberSpec kItemsSpec[] = {{"bplist", M::Obj}};
constexpr MemberSpec kSkinSpec[] = {{"defaultSkin", M::Bool}, {"playerSprites", M::Obj}};
constexpr MemberSpec kTextureSerializerSpec[] = {{"translatedtexture", M::Obj}};
// _items is the backing array and can be longer than _size: five entries leave a length of 8 and a
// _size of 5.
constexpr MemberSpec kListSpec[] = {{"_items", M::Obj}, {"_size", M::Int}, {"_version", M::Int}};

// The capacity that adding n entries one by one leaves a .NET List: 0, 4, 8,
// 16, 32...
inline std::int32_t list_capacity(std::size_t n) {
  // Needed because bit_ceil(0) is 1, which the next line would raise to 4. There, 1 gives 4, 5
  // gives 8 and 21 gives 32.
  if (n == 0) return 0;
  return static_cast<std::int32_t>(std::max<std::size_t>(4, std::bit_ceil(n)));
}

}  // namespace rd::records::layouts
