/*
 * Converts save records to ordered JSON and back. The plain members of saveload and itemsaver sit
 * in tables that pair a key with a pointer to member; writer and reader walk the same table, so a
 * new row is at once written, required and accepted. Reading refuses unknown keys first, then
 * fetches each member with its type, and ends with validate(). The helpers report bad input by
 * throwing a JsonFailure that carries the value's path, which from_json turns into an Error.
 */
#include "persistence/records/json.h"

#include <cmath>
#include <limits>
#include <variant>

namespace rd::records {
namespace {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// The alternative held in ptr both locates the member and selects its JSON type. A member of a
// further type needs its own branch in get_fields, whose last branch treats whatever is left as an
// integer.
template <class R>
struct Field {
  const char* name;
  std::variant<std::int32_t R::*, bool R::*, std::optional<std::string> R::*> ptr;
};

// Row order is the key order of the output, since ordered_json keeps insertion order. Reading
// looks keys up by name, so there the order is free.
const Field<saveload> kSaveloadFields[] = {
    {"hp", &saveload::hp},
    {"mp", &saveload::mp},
    {"exp", &saveload::exp},
    {"level", &saveload::level},
    {"remainingsp", &saveload::remainingsp},
    {"strength", &saveload::strength},
    {"endurance", &saveload::endurance},
    {"agility", &saveload::agility},
    {"luck", &saveload::luck},
    {"gold", &saveload::gold},
    {"diamonds", &saveload::diamonds},
    {"expgate", &saveload::expgate},
    {"dungeondifficulty", &saveload::dungeondifficulty},
    {"mapAvailable", &saveload::mapAvailable},
    {"nOfPotions", &saveload::nOfPotions},
    {"nOfArrows", &saveload::nOfArrows},
    {"levelName", &saveload::levelName},
};

// Without translatedtexture, which comes last.
const Field<itemsaver> kItemFields[] = {
    {"isepic", &itemsaver::isepic},
    {"typeofitem", &itemsaver::typeofitem},
    {"name", &itemsaver::name},
    {"description", &itemsaver::description},
    {"vanilla", &itemsaver::vanilla},
    {"pickaxe", &itemsaver::pickaxe},
    {"lifesteal", &itemsaver::lifesteal},
    {"lifestealValue", &itemsaver::lifestealValue},
    {"tripleshot", &itemsaver::tripleshot},
    {"fireresist", &itemsaver::fireresist},
    {"dpreducer", &itemsaver::dpreducer},
    {"damagereducing", &itemsaver::damagereducing},
    {"damagereducingValue", &itemsaver::damagereducingValue},
    {"evasion", &itemsaver::evasion},
    {"evasionValue", &itemsaver::evasionValue},
    {"bonusMana", &itemsaver::bonusMana},
    {"itemstr", &itemsaver::itemstr},
    {"itemend", &itemsaver::itemend},
    {"itemagi", &itemsaver::itemagi},
    {"itemlck", &itemsaver::itemlck},
    {"isEquipped", &itemsaver::isEquipped},
};

template <class R, std::size_t N>
void put_fields(ojson& j, const R& r, const Field<R> (&fields)[N]) {
  for (const auto& f : fields) {
    std::visit(
        [&](auto ptr) {
          const auto& v = r.*ptr;
          using V = std::decay_t<decltype(v)>;
          // No string becomes null and an empty string stays "", so the two remain distinct after
          // a round trip.
          if constexpr (std::is_same_v<V, std::optional<std::string>>)
            j[f.name] = v ? ojson(*v) : ojson(nullptr);
          else
            j[f.name] = v;
        },
        f.ptr);
  }
}

// The outer array runs over x and the inner over y, as get_grid expects: a 16 by 8 grid gives 16
// arrays of 8. cells must hold width * height entries, because at() does not check its index.
ojson grid_json(const TextureGrid& g) {
  ojson cols = ojson::array();
  for (int x = 0; x < g.width; ++x) {
    ojson rows = ojson::array();
    for (int y = 0; y < g.height; ++y) {
      const auto& c = g.at(x, y);
      if (!c) {
        // A hole stays null instead of becoming [0, 0, 0, 0], so that get_grid can restore it as
        // an element without a list.
        rows.push_back(nullptr);
        continue;
      }
      // Widening a float to double is exact, so the narrowing in get_grid gives back the same
      // value.
      rows.push_back(ojson::array({static_cast<double>((*c)[0]), static_cast<double>((*c)[1]),
                                   static_cast<double>((*c)[2]), static_cast<double>((*c)[3])}));
    }
    cols.push_back(std::move(rows));
  }
  return cols;
}

ojson item_json(const itemsaver& it) {
  ojson j = ojson::object();
  put_fields(j, it, kItemFields);
  // Added by hand after the table, as a grid is not one of the types a Field can point to.
  j["translatedtexture"] = grid_json(it.translatedtexture);
  return j;
}

ojson items_json(const std::vector<itemsaver>& items) {
  ojson a = ojson::array();
  for (const auto& it : items) a.push_back(item_json(it));
  return a;
}

// ---- reading ----

struct JsonFailure {
  std::string message;
};

// Does not return, so callers can use the checked value on the next line without an else.
[[noreturn]] void fail(const std::string& path, const std::string& m) {
  throw JsonFailure{(path.empty() ? std::string("top level") : path) + ": " + m};
}

// The root has the empty path and adds no dot: "" and "bplist" give "bplist", while "bplist[2]"
// and "itemstr" give "bplist[2].itemstr".
std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// Finds surplus keys only; absent ones are caught by member(). fields can be any range whose
// elements have a name.
void only_keys(const json& j, const std::string& path, std::initializer_list<std::string_view> allowed_extra,
               const auto& fields, std::initializer_list<std::string_view> more) {
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (const auto& f : fields) known = known || k == f.name;
    for (auto a : allowed_extra) known = known || k == a;
    for (auto a : more) known = known || k == a;
    if (!known) fail(join(path, k), "unknown member");
  }
}

// Returns a reference into j, which must outlive it. A key holding null counts as present, and the
// caller decides whether null is acceptable. The path is that of the enclosing object.
const json& member(const json& j, const std::string& path, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) fail(path, std::string("missing member \"") + name + "\"");
  return *it;
}

std::int32_t get_int(const json& v, const std::string& path) {
  // Unsigned values go first because is_number_integer() is true for them too, and reading them as
  // int64 could wrap: 18446744073709551615 would become -1 and pass the range test below.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) fail(path, "does not fit in Int32");
    return static_cast<std::int32_t>(u);
  }
  // A number written with a fraction, even 5.0, is stored as floating point and refused here.
  if (!v.is_number_integer()) fail(path, "expected an integer");
  auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    fail(path, "does not fit in Int32");
  return static_cast<std::int32_t>(i);
}

template <class R, std::size_t N>
void get_fields(const json& j, R& r, const Field<R> (&fields)[N], const std::string& path) {
  for (const auto& f : fields) {
    const json& v = member(j, path, f.name);
    const std::string p = join(path, f.name);
    std::visit(
        [&](auto ptr) {
          auto& dst = r.*ptr;
          using V = std::decay_t<decltype(dst)>;
          if constexpr (std::is_same_v<V, std::optional<std::string>>) {
            if (v.is_null())
              dst.reset();
            else if (v.is_string())
              dst = v.get<std::string>();
            else
              fail(p, "expected a string or null");
          } else if constexpr (std::is_same_v<V, bool>) {
            // get<bool> would throw the library's own exception on a wrong type; testing first
            // gives a message with the member's path.
            if (!v.is_boolean()) fail(p, "expected true or false");
            dst = v.get<bool>();
          } else {
            dst = get_int(v, p);
          }
        },
        f.ptr);
  }
}

// Column 0 sets the height that the other columns must match. Both sides are bounded before the
// cells are allocated, so a grid takes at most 64 * 64 = 4096 of them.
TextureGrid get_grid(const json& v, const std::string& path) {
  if (!v.is_array() || v.empty()) fail(path, "expected a non-empty array of columns");
  if (v.size() > static_cast<std::size_t>(kMaxGridSide))
    fail(path, "more than " + std::to_string(kMaxGridSide) + " columns");
  const json& first = v[0];
  if (!first.is_array() || first.empty() || first.size() > static_cast<std::size_t>(kMaxGridSide))
    fail(path + "[0]", "expected an array of 1 to " + std::to_string(kMaxGridSide) + " rows");
  TextureGrid g;
  g.width = static_cast<int>(v.size());
  g.height = static_cast<int>(first.size());
  g.cells.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
  for (int x = 0; x < g.width; ++x) {
    const json& col = v[static_cast<std::size_t>(x)];
    const std::string cp = path + "[" + std::to_string(x) + "]";
    if (!col.is_array() || col.size() != first.size())
      fail(cp, "expected an array of " + std::to_string(g.height) + " rows, like column 0");
    for (int y = 0; y < g.height; ++y) {
      const json& e = col[static_cast<std::size_t>(y)];
      // resize() left the cells without a value, so skipping a null keeps the hole.
      if (e.is_null()) continue;
      const std::string ep = cp + "[" + std::to_string(y) + "]";
      if (!e.is_array() || e.size() != 4) fail(ep, "expected [r, g, b, a] or null");
      Rgba c;
      for (std::size_t k = 0; k < 4; ++k) {
        if (!e[k].is_number()) fail(ep, "expected four numbers");
        c[k] = static_cast<float>(e[k].get<double>());
        // Tests the narrowed value, since a finite double can exceed a Single: 1e39 is beyond its
        // largest value, about 3.4e38.
        if (!std::isfinite(c[k])) fail(ep, "a colour channel is not a finite Single");
      }
      g.at(x, y) = c;
    }
  }
  return g;
}

itemsaver get_item(const json& j, const std::string& path) {
  if (!j.is_object()) fail(path, "expected an object of the members of itemsaver");
  // Runs before get_fields so that a misspelt key is reported by its own name, not as the correct
  // member missing.
  only_keys(j, path, {"translatedtexture"}, kItemFields, {});
  itemsaver it;
  get_fields(j, it, kItemFields, path);
  it.translatedtexture = get_grid(member(j, path, "translatedtexture"), join(path, "translatedtexture"));
  return it;
}

// Serves both the backpack and the depot record. The count is checked before an item is converted,
// and an empty array gives an empty list.
std::vector<itemsaver> get_items(const json& j) {
  const json& l = member(j, "", "bplist");
  if (!l.is_array()) fail("bplist", "expected an array");
  if (l.size() > kMaxItems)
    fail("bplist", std::to_string(l.size()) + " items, more than the " + std::to_string(kMaxItems) + " slots");
  std::vector<itemsaver> out;
  for (std::size_t i = 0; i < l.size(); ++i) out.push_back(get_item(l[i], "bplist[" + std::to_string(i) + "]"));
  return out;
}

struct NoFields {
  const char* name;
};
// Lets only_keys accept "class" for root records that have no Field table. Skin frames pass an
// empty span instead, so "class" inside a frame is refused.
constexpr NoFields kNone[] = {{"class"}};

}  // namespace

// Does not validate: a record with values that from_json would refuse is still converted.
nlohmann::ordered_json to_json(const AnyRecord& record) {
  ojson j = ojson::object();
  j["class"] = class_name(record);
  std::visit(
      [&](const auto& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, saveload>) {
          put_fields(j, r, kSaveloadFields);
        } else if constexpr (std::is_same_v<T, SaveLoadPlayerSkin>) {
          j["defaultSkin"] = r.defaultSkin;
          ojson frames = ojson::array();
          for (const auto& f : r.playerSprites) {
            ojson o = ojson::object();
            o["translatedtexture"] = grid_json(f.translatedtexture);
            frames.push_back(std::move(o));
          }
          j["playerSprites"] = std::move(frames);
        } else {
          // Covers both item records through their common bplist. A new record type without that
          // member would fail to compile here until it gets its own branch.
          j["bplist"] = items_json(r.bplist);
        }
      },
      record);
  return j;
}

Result<AnyRecord> from_json(const json& j) {
  try {
    if (!j.is_object()) fail("", "expected a JSON object");
    const json& c = member(j, "", "class");
    if (!c.is_string()) fail("class", "expected the root record's class name");
    const std::string cls = c.get<std::string>();
    AnyRecord out;
    if (cls == "saveload") {
      only_keys(j, "", {}, kSaveloadFields, {"class"});
      saveload r;
      get_fields(j, r, kSaveloadFields, "");
      out = r;
    } else if (cls == "SaveLoadItems" || cls == "SaveLoadItemsDepo") {
      only_keys(j, "", {"bplist"}, kNone, {});
      if (cls == "SaveLoadItems")
        out = SaveLoadItems{get_items(j)};
      else
        out = SaveLoadItemsDepo{get_items(j)};
    } else if (cls == "SaveLoadPlayerSkin") {
      only_keys(j, "", {"defaultSkin", "playerSprites"}, kNone, {});
      SaveLoadPlayerSkin r;
      const json& d = member(j, "", "defaultSkin");
      if (!d.is_boolean()) fail("defaultSkin", "expected true or false");
      r.defaultSkin = d.get<bool>();
      const json& l = member(j, "", "playerSprites");
      if (!l.is_array()) fail("playerSprites", "expected an array");
      // Only the upper bound is tested here; too few frames are left to validate().
      if (l.size() > kSkinFrames) fail("playerSprites", "more than " + std::to_string(kSkinFrames) + " frames");
      for (std::size_t i = 0; i < l.size(); ++i) {
        const std::string p = "playerSprites[" + std::to_string(i) + "]";
        // Must precede only_keys, which would otherwise walk an array's elements and report their
        // indexes as unknown members.
        if (!l[i].is_object()) fail(p, "expected an object of the members of TextureSerializer");
        only_keys(l[i], p, {"translatedtexture"}, std::span<const NoFields>(), {});
        TextureSerializer t;
        t.translatedtexture = get_grid(member(l[i], p, "translatedtexture"), join(p, "translatedtexture"));
        r.playerSprites.push_back(std::move(t));
      }
      out = std::move(r);
    } else {
      fail("class",
           "\"" + cls + "\" is not a save record (saveload, SaveLoadItems, SaveLoadItemsDepo, SaveLoadPlayerSkin)");
    }
    // The steps above check types and shape, this one the game's ranges: level 0 fits in Int32 but
    // is below the minimum of 1.
    if (auto v = validate(out); !v) return Error{"invalid save: " + v.error()};
    return out;
  } catch (const JsonFailure& f) {
    return Error{f.message};
  } catch (const json::exception& e) {
    // Keeps the JSON library's own exceptions from leaving the function, though their text lacks
    // the path prefix.
    return Error{e.what()};
  }
}

Result<AnyRecord> from_json_text(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    return Error{std::string("not valid JSON: ") + e.what()};
  }
  return from_json(j);
}

}  // namespace rd::records
