/*
 * Ties names to the game's live variables, so that other code can read them as JSON and write the
 * plain ones. build makes the entries through field, whose closures call encode to read and decode
 * to write. stateFields builds the list on first use, and findStateField searches that same list.
 * The entries refer to the variables and hold no copies, so a read gives the value of that moment.
 * Setting does not refresh what depends on a value: the caller has to run the entry's refresh
 * afterwards, if it has one.
 */
#include "app/state_fields.h"

#include <array>
#include <optional>
#include <type_traits>

#include "inventory/inventory.h"
#include "platform/entity.h"
#include "platform/field_codec.h"
#include "state/data.h"
#include "state/refresh.h"

namespace {

// A slot that holds no entity becomes null, so lists keep their length and a position still tells
// the slot.
nlohmann::json nameOf(const rd::EntityRef& ref) {
  const rd::Entity* e = ref.get();
  return e ? nlohmann::json(e->name) : nlohmann::json();
}

// The type picks the branch at compile time, so a FieldCodec is needed only for types that reach
// the last one. Entities are written by name alone, not with their contents.
template <class T>
nlohmann::json encode(const T& v) {
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return v ? nlohmann::json(*v) : nlohmann::json();
  } else if constexpr (std::is_same_v<T, rd::EntityRef>) {
    return nameOf(v);
  } else if constexpr (std::is_same_v<T, std::vector<rd::EntityRef>>) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& r : v) out.push_back(nameOf(r));
    return out;
  } else {
    return rd::FieldCodec<T>::encode(v);
  }
}

// More specialised than the general encode, so the compiler prefers it for fixed slot arrays of
// any length.
template <size_t N>
nlohmann::json encode(const std::array<rd::EntityRef, N>& slots) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : slots) out.push_back(nameOf(r));
  return out;
}

template <size_t N>
nlohmann::json encode(const std::array<const char*, N>& names) {
  nlohmann::json out = nlohmann::json::array();
  for (const char* n : names) out.push_back(n);
  return out;
}

// The array is taken by reference, which keeps its length N; passed by value it would decay to a
// pointer and the loop could not be written.
template <size_t N>
nlohmann::json encode(const char* const (&names)[N]) {
  nlohmann::json out = nlohmann::json::array();
  for (const char* n : names) out.push_back(n);
  return out;
}

// Only plain values are set from a scenario line; lists, pictures and slots are not.
template <class T>
constexpr bool kSettable = std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
                           std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, rd::TemplateRef>;

// For an optional text, null clears the value while "" sets an empty text, so the two stay
// distinct. Any other kind of JSON value gives false with a reason and leaves v as it was.
template <class T>
bool decode(const nlohmann::json& j, T& v, std::string& err) {
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string()) {
      err = "expected a text or null";
      return false;
    }
    v = j.get<std::string>();
    return true;
  } else {
    rd::LoadContext ctx;
    return rd::FieldCodec<T>::decode(j, v, ctx, err);
  }
}

// The qualified name reaches the inventory's function; without it this wrapper would call itself.
void applyitem() { inventory::applyitem(); }

// The closures keep a reference to v, so v must outlive the entry, and the list lives until the
// program ends. Pass variables of static lifetime, not locals.
template <class T>
StateField field(const char* owner, const char* name, T& v, std::function<void()> refresh = {}) {
  StateField f{owner, name, [&v] { return encode(v); }, {}, std::move(refresh)};
  // data::gold, an int, gets a setter, while inventory::inv, an array of slots, can only be read.
  // A const variable makes T const and gets none either. Callers must test set and refresh before
  // calling them, as either may be empty. The compile-time test also keeps decode from being built
  // for types that cannot be set.
  if constexpr (kSettable<T> && !std::is_const_v<T>)
    f.set = [&v](const nlohmann::json& j, std::string& err) { return decode(j, v, err); };
  return f;
}

// Names must be unique across both owners: the report uses the bare name as its JSON key, so a
// second entry would overwrite the first, and findStateField would not reach it. The report also
// has keys of its own, such as "worn" and "depot", which a name here must not repeat.
std::vector<StateField> build() {
  using namespace general_functions;
  const char* d = "data";
  const char* i = "inventory";
  // The totals refresh only the display, since applyitem would derive them again and undo the
  // value just set. The order of setting matters for the same reason: a totalstrength set before
  // strength is lost when strength's refresh runs, so set base values first.
  return {
      field(d, "defaultSkin", data::defaultSkin),
      field(d, "sprite1", data::sprite1),
      field(d, "sprite2", data::sprite2),
      field(d, "spritespersecond", data::spritespersecond),
      field(d, "divProtState", data::divProtState),
      field(d, "rageActive", data::rageActive, applyitem),
      field(d, "fireRate", data::fireRate),
      // Base values feed the totals: the rules re-derive them, which refreshes the display.
      field(d, "hp", data::hp, applyitem),
      field(d, "mp", data::mp, applyitem),
      field(d, "currenthp", data::currenthp, updateSTATS),
      field(d, "currentmp", data::currentmp, updateSTATS),
      field(d, "totalhp", data::totalhp, updateSTATS),
      field(d, "totalmp", data::totalmp, updateSTATS),
      field(d, "exp", data::exp, updateEXP),
      field(d, "level", data::level, updateEXP),
      field(d, "remainingsp", data::remainingsp),
      field(d, "expgate", data::expgate, updateEXP),
      field(d, "strength", data::strength, applyitem),
      field(d, "endurance", data::endurance, applyitem),
      field(d, "agility", data::agility, applyitem),
      field(d, "luck", data::luck, applyitem),
      field(d, "totalstrength", data::totalstrength, updateSTATS),
      field(d, "totalendurance", data::totalendurance, updateSTATS),
      field(d, "totalagility", data::totalagility, updateSTATS),
      field(d, "totalluck", data::totalluck, updateSTATS),
      field(d, "gold", data::gold),
      field(d, "diamonds", data::diamonds),
      field(d, "dungeondifficulty", data::dungeondifficulty),
      field(d, "monsterskilled", data::monsterskilled),
      field(d, "mapAvailable", data::mapAvailable),
      field(d, "levelName", data::levelName),
      field(d, "floorSeed", data::floorSeed),
      field(d, "clearedArenaWaves", data::clearedArenaWaves),
      field(d, "startNewGame", data::startNewGame),
      field(d, "startLoadedGame", data::startLoadedGame),
      field(d, "hasActiveQuest", data::hasActiveQuest),
      field(d, "questItemAmount", data::questItemAmount),
      field(d, "questItemReqAmount", data::questItemReqAmount),
      field(d, "currQuestDescription", data::currQuestDescription),
      field(d, "listOfAllColors", data::listOfAllColors),
      field(d, "listOfBorderColors", data::listOfBorderColors),
      field(d, "bossess", data::bossess),
      field(d, "monsters", data::monsters),
      field(d, "particlePatterns", data::particlePatterns),
      field(d, "particlePatternsBursts", data::particlePatternsBursts),
      field(d, "dungeonThemes", data::dungeonThemes),
      field(d, "currentDungeonTheme", data::currentDungeonTheme),
      field(d, "currentmap", data::currentmap),
      field(d, "currentWall", data::currentWall),
      field(d, "currentFloor", data::currentFloor),
      field(d, "experienceLeaderboard", data::experienceLeaderboard),
      field(d, "arenaLeaderboard", data::arenaLeaderboard),
      field(i, "weaponequipped", inventory::weaponequipped),
      field(i, "weapon_bowequipped", inventory::weapon_bowequipped),
      field(i, "weapon_wandequipped", inventory::weapon_wandequipped),
      field(i, "shieldequipped", inventory::shieldequipped),
      field(i, "loadInventory", inventory::loadInventory),
      field(i, "equipmentToWear", inventory::equipmentToWear),
      field(i, "inv", inventory::inv),
      field(i, "backpack", inventory::backpack),
      field(i, "depo", inventory::depo),
      field(i, "potions", inventory::potions, updatePotions),
      field(i, "arrows", inventory::arrows, updateArrows),
      field(i, "defaultTemplates", inventory::defaultTemplates),
  };
}

}  // namespace

const std::vector<StateField>& stateFields() {
  // Built once and not changed afterwards, so the pointers findStateField hands out stay valid.
  static const std::vector<StateField> fields = build();
  return fields;
}

// The name must match exactly, upper and lower case included. An unknown name gives null, which
// the caller has to test for.
const StateField* findStateField(const std::string& name) {
  for (const StateField& f : stateFields())
    if (name == f.name) return &f;
  return nullptr;
}
