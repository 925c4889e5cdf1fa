/*
 * Carries the running game's state into save records and back. A save gathers the chosen records
 * in saveParts() and hands them over in one call; a load goes through loadFiles(), which runs the
 * given apply function only once a set has been read. loadSavedGame() leaves two things behind for
 * later: the skin to wear and the mark that a backup was used. LoadPlayerSkinData() and
 * tellIfLoadedFromBackup() each use up one of them, so they must run after it.
 */
#include "persistence/save_operations.h"

#include <filesystem>

#include "inventory/inventory.h"
#include "persistence/records/records.h"
#include "persistence/records/save_files.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/animation_hooks.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace rec = rd::records;

namespace {

// A null texture gives a blank 16 by 16 image instead of a failure, so an item without a renderer
// or a picture can still be saved.
rec::RgbaImage imageOf(const std::shared_ptr<rd::Texture>& t) {
  if (!t) return rec::RgbaImage::blank(16, 16);
  rec::RgbaImage img = rec::RgbaImage::blank(t->width(), t->height());
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      rd::Color c = t->getPixel(x, y);
      img.set(x, y, {c.r, c.g, c.b, c.a});
    }
  return img;
}

// The grid gives back only a size and pixels, so the filter and edge settings are made afresh here
// for every rebuilt texture.
std::shared_ptr<rd::Texture> textureOf(const rec::TextureGrid& grid) {
  rec::RgbaImage img = rec::rebuildtexture(grid);
  auto t = rd::Texture::create(img.width, img.height, "saved");
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      rec::Rgba c = img.get(x, y);
      t->setPixel(x, y, {c[0], c[1], c[2], c[3]});
    }
  t->pointFilter = true;
  t->clampEdges = true;
  t->apply();
  return t;
}

// The result always holds a value, even for an empty text, so a text without characters is
// recorded as present and not as absent. rebuildItem() reads both the same way.
std::optional<std::string> opt(const std::string& s) { return s; }

// Copies the item's stats, worn state and picture into a record. An entity without itemstats keeps
// the record's own defaults for the stats but still gets the other two. A field added here needs
// its counterpart in rebuildItem(), or it is saved and then lost on loading.
rec::itemsaver saverOf(rd::Entity& item) {
  rec::itemsaver s;
  itemstats* st = item.get<itemstats>();
  if (st) {
    s.isepic = st->isEpic;
    s.typeofitem = opt(st->typeOfItem);
    s.name = opt(st->itemName);
    s.description = opt(st->description);
    s.vanilla = st->isVanilla;
    s.pickaxe = st->isPickaxe;
    s.lifesteal = st->isLifesteal;
    s.lifestealValue = st->lifeStealValue;
    s.tripleshot = st->isTripleShot;
    s.fireresist = st->isFireResist;
    s.dpreducer = st->isDPreducer;
    s.damagereducing = st->isDamageReducing;
    s.damagereducingValue = st->damageReducingValue;
    s.evasion = st->isEvasion;
    s.evasionValue = st->evasionValue;
    s.bonusMana = st->bonusMana;
    s.itemstr = st->itemstrength;
    s.itemend = st->itemendurance;
    s.itemagi = st->itemagility;
    s.itemlck = st->itemluck;
  }
  // Worn means the very entity sits in an equipment slot; two items with the
  // same text are not both worn.
  for (auto& slot : inventory::inv)
    if (slot.get() == &item) s.isEquipped = true;
  auto* r = item.get<rd::SpriteRenderer>();
  s.translatetexture(imageOf(r ? r->mainTexture() : nullptr));
  return s;
}

// Empty slots are skipped, so the list is packed and slot numbers are not kept: items in slots 0
// and 5 become entries 0 and 1, and rebuildInto() puts them into the first two free slots.
template <size_t N>
std::vector<rec::itemsaver> saversOf(const std::array<rd::EntityRef, N>& slots) {
  std::vector<rec::itemsaver> out;
  for (auto& slot : slots)
    if (rd::Entity* e = slot.get()) out.push_back(saverOf(*e));
  return out;
}

std::filesystem::path savesFolder() { return rec::saves_folder(rd::engine().storage.dataPath()); }

// The text in what goes only to the log, to tell which save failed; the player sees the same short
// notice for each of them.
bool save(const rec::SaveSet& records, const char* what) {
  auto r = rec::save_set(savesFolder(), records);
  if (!r) {
    rd::logError(std::string(what) + ": " + r.error());
    general_functions::showOSmessage("Could not save the game!", 1.2f, rd::Color{1, 0.3f, 0.3f, 1}, true);
    return false;
  }
  return true;
}

// Mirrors applyStats() field by field, so the two must change together. Potions and arrows live in
// inventory, not in data, but are saved with the statistics.
rec::saveload statsRecord() {
  rec::saveload s;
  s.hp = data::hp;
  s.mp = data::mp;
  s.exp = data::exp;
  s.level = data::level;
  s.remainingsp = data::remainingsp;
  s.strength = data::strength;
  s.endurance = data::endurance;
  s.agility = data::agility;
  s.luck = data::luck;
  s.gold = data::gold;
  s.diamonds = data::diamonds;
  s.expgate = data::expgate;
  s.dungeondifficulty = data::dungeondifficulty;
  s.mapAvailable = data::mapAvailable;
  s.nOfPotions = inventory::potions;
  s.nOfArrows = inventory::arrows;
  s.levelName = data::levelName;
  return s;
}

// The order of the two frames matters: wearSkin() takes entry 0 as the first walking frame and
// entry 1 as the second.
rec::SaveLoadPlayerSkin skinRecord() {
  auto [first, second] = heroWalkingFrames();
  rec::SaveLoadPlayerSkin s;
  s.defaultSkin = data::defaultSkin;
  s.playerSprites.emplace_back(imageOf(first));
  s.playerSprites.emplace_back(imageOf(second));
  return s;
}

// Set by a continue that had to pass over the last save; told in the
// prologue, where the player sees it.
bool loadedFromBackup = false;

void applyStats(const rec::saveload& s) {
  data::hp = s.hp;
  data::mp = s.mp;
  data::exp = s.exp;
  data::level = s.level;
  data::remainingsp = s.remainingsp;
  data::strength = s.strength;
  data::endurance = s.endurance;
  data::agility = s.agility;
  data::luck = s.luck;
  data::gold = s.gold;
  data::diamonds = s.diamonds;
  data::expgate = s.expgate;
  data::dungeondifficulty = s.dungeondifficulty;
  data::mapAvailable = s.mapAvailable;
  data::levelName = s.levelName;
  inventory::potions = s.nOfPotions;
  inventory::arrows = s.nOfArrows;
}

// Makes a new entity from the item template and writes the saved values over its stats, with
// absent texts becoming empty ones. The result is null when the entity cannot be made. The
// record's isEquipped is not used here; rebuildInto() deals with it.
rd::Entity* rebuildItem(const rec::itemsaver& s) {
  rd::Entity* e = rd::engine().instantiate("item", rd::Vec3(0, 100, 0));
  if (!e) return nullptr;
  e->setPersistent(true);
  if (itemstats* st = e->get<itemstats>()) {
    st->randomized = true;
    st->isEpic = s.isepic;
    st->typeOfItem = s.typeofitem.value_or("");
    st->itemName = s.name.value_or("");
    st->description = s.description.value_or("");
    st->isVanilla = s.vanilla;
    st->isPickaxe = s.pickaxe;
    st->isLifesteal = s.lifesteal;
    st->lifeStealValue = s.lifestealValue;
    st->isTripleShot = s.tripleshot;
    st->isFireResist = s.fireresist;
    st->isDPreducer = s.dpreducer;
    st->isDamageReducing = s.damagereducing;
    st->damageReducingValue = s.damagereducingValue;
    st->isEvasion = s.evasion;
    st->evasionValue = s.evasionValue;
    st->bonusMana = s.bonusMana;
    st->itemstrength = s.itemstr;
    st->itemendurance = s.itemend;
    st->itemagility = s.itemagi;
    st->itemluck = s.itemlck;
  }
  if (auto* r = e->get<rd::SpriteRenderer>()) r->setMainTexture(textureOf(s.translatedtexture));
  return e;
}

// Adds the items to whatever the slots already hold: nothing is cleared first, and the search for
// a free slot starts again from 0 for each item. With slots 0 and 2 taken, two items go to 1 and
// 3. Once no slot is free, the loop ends.
template <size_t N>
void rebuildInto(std::array<rd::EntityRef, N>& slots, const std::vector<rec::itemsaver>& list, bool wearing) {
  for (const auto& s : list) {
    int free = -1;
    for (size_t i = 0; i < N; ++i)
      if (!slots[i]) {
        free = static_cast<int>(i);
        break;
      }
    if (free < 0) break;
    rd::Entity* e = rebuildItem(s);
    // The slot found above is still empty, so the next item in the list takes it.
    if (!e) continue;
    slots[static_cast<size_t>(free)] = e;
    // The item is only queued for wearing here; it stays in its backpack slot and no equipment
    // slot is touched.
    if (wearing && s.isEquipped) inventory::equipmentToWear.push_back(e);
  }
}

// Chooses how a failed read is logged, as an error or as a plain line. The caller gets an empty
// result either way.
enum class Absence { Usual, Failure };

// The one way every Load* reads: the wanted files from one and the same set,
// the details of a failure or a fallback in the log. Returns the set read.
template <class Apply>
std::optional<rec::LoadedSet> loadFiles(const char* what, std::initializer_list<rec::SaveFile> wanted,
                                        std::initializer_list<rec::SaveFile> required, Absence absence, Apply apply) {
  // Each apply function reads its required records without testing them, so whatever it uses
  // untested must be named in required and not just in wanted.
  auto r = rec::load_set(savesFolder(), wanted, required);
  if (!r) {
    if (absence == Absence::Failure)
      rd::logError(std::string(what) + ": " + r.error());
    else
      rd::logLine(std::string(what) + ": " + r.error());
    return std::nullopt;
  }
  // A successful read can still carry a reason, such as a fallback to an older set; it is logged
  // and the load goes on.
  if (!r->why.empty()) rd::logError(std::string(what) + ": " + r->why);
  apply(r->records);
  // The set is moved out only after apply() has run, since apply() works on the same records.
  return std::move(*r);
}

// The skin of the set that the continue loaded, for the prologue to put on,
// so that the skin comes from the same save as everything else.
struct ContinuedSkin {
  // Pending with no skin is a state of its own: the continued save had none, so
  // LoadPlayerSkinData() must keep the built-in frames and not look for a skin file.
  bool pending = false;
  std::optional<rec::SaveLoadPlayerSkin> skin;
};
ContinuedSkin continuedSkin;

void wearSkin(const rec::SaveLoadPlayerSkin& skin) {
  const auto& sprites = skin.playerSprites;
  setHeroWalkingFrames(textureOf(sprites[0].translatedtexture), textureOf(sprites[1].translatedtexture));
  data::defaultSkin = skin.defaultSkin;
}

// Takes SaveParts values added together: 5 is 1 + 4, the statistics and the depot. Records that
// were not chosen stay unset. All of them are gathered before the single call to save(), which is
// what lets the files be written as one set.
bool saveParts(unsigned parts, const char* what) {
  using namespace general_functions;
  rec::SaveSet s;
  if (parts & kSaveStats) s.stats = statsRecord();
  if (parts & kSaveBackpack) s.backpack = rec::SaveLoadItems{saversOf(inventory::backpack)};
  if (parts & kSaveDepot) s.depot = rec::SaveLoadItemsDepo{saversOf(inventory::depo)};
  if (parts & kSaveSkin) s.skin = skinRecord();
  return save(s, what);
}

// The backpack is the only list rebuilt with wearing on, so only its items can be queued as
// equipment.
void applyBackpack(const rec::SaveLoadItems& b) {
  inventory::loadInventory = true;
  rebuildInto(inventory::backpack, b.bplist, true);
}

// Wearing is off: an isEquipped mark on a depot item is ignored.
void applyDepot(const rec::SaveLoadItemsDepo& d) { rebuildInto(inventory::depo, d.bplist, false); }

}  // namespace

namespace general_functions {

bool SaveData() { return saveParts(kSaveStats, "SaveData"); }
bool SaveBpData() { return saveParts(kSaveBackpack, "SaveBpData"); }
bool SaveDepoData() { return saveParts(kSaveDepot, "SaveDepoData"); }
bool SavePlayerSkinData() { return saveParts(kSaveSkin, "SavePlayerSkinData"); }
bool SaveTogether(unsigned parts) { return saveParts(parts, "SaveTogether"); }

bool LoadData() {
  using F = rec::SaveFile;
  return loadFiles("LoadData", {F::Stats}, {F::Stats}, Absence::Failure, [](rec::SaveSet& s) { applyStats(*s.stats); })
      .has_value();
}

bool LoadBpData() {
  using F = rec::SaveFile;
  return loadFiles("LoadBpData", {F::Backpack}, {F::Backpack}, Absence::Failure,
                   [](rec::SaveSet& s) { applyBackpack(*s.backpack); })
      .has_value();
}

// A game may have no depot file yet, so a failed read is an ordinary log line here, though the
// result is still false.
bool LoadDepoData() {
  using F = rec::SaveFile;
  return loadFiles("LoadDepoData", {F::Depot}, {F::Depot}, Absence::Usual,
                   [](rec::SaveSet& s) { applyDepot(*s.depot); })
      .has_value();
}

// The first call after a continue takes the skin remembered from that save; calls after that read
// the skin file.
bool LoadPlayerSkinData() {
  if (continuedSkin.pending) {
    // Cleared before the test below, so the remembered answer counts once even when it is that
    // there is no skin.
    continuedSkin.pending = false;
    if (!continuedSkin.skin) return false;  // the loaded save has no skin: the built-in frames stay
    wearSkin(*continuedSkin.skin);
    continuedSkin.skin.reset();
    return true;
  }
  // No skin file is the usual case: the built-in frames stay.
  using F = rec::SaveFile;
  return loadFiles("LoadPlayerSkinData", {F::Skin}, {F::Skin}, Absence::Usual,
                   [](rec::SaveSet& s) { wearSkin(*s.skin); })
      .has_value();
}

void autoSave() { rd::engine().instantiate("autoSave", rd::Vec3(0, 0, 0)); }

}  // namespace general_functions

bool loadSavedGame() {
  using F = rec::SaveFile;
  // Both leftovers of an earlier continue are dropped first; otherwise a failed attempt could
  // still show the old notice or put on the old skin.
  loadedFromBackup = false;
  continuedSkin = {};
  // Depot and skin are wanted but not required: a set without them still loads, which is why the
  // depot is tested below before it is applied.
  auto loaded = loadFiles("continue", {F::Stats, F::Backpack, F::Depot, F::Skin}, {F::Stats, F::Backpack},
                          Absence::Failure, [](rec::SaveSet& s) {
                            applyStats(*s.stats);
                            applyBackpack(*s.backpack);
                            if (s.depot) applyDepot(*s.depot);
                            // The skin is copied and not moved out, because the same set may be
                            // handed to restore_set() further down and must still be whole.
                            continuedSkin = {true, s.skin};
                          });
  if (!loaded) {
    // The player's words; the details went to the log.
    general_functions::ShowMessage(
        rec::has_saved_game(savesFolder())
            ? "The saved game is damaged and could not be loaded; your previous save was kept."
            : "No saved game was found.");
    return false;
  }
  if (loaded->from_backup) loadedFromBackup = true;
  // The set that was loaded becomes the current one again, so that the next
  // save of two files does not stand on the damaged others.
  if (loaded->from_backup || loaded->left_out)
    if (auto restored = rec::restore_set(savesFolder(), *loaded); !restored)
      rd::logError("continue: cannot make the loaded save the current one: " + restored.error());
  // A failed restore is only logged. The records are already in the running game by then, so the
  // continue counts as a success.
  return true;
}

// The mark is dropped so that a new game does not show the notice about a backup that belonged to
// the abandoned one.
void abandonSavedGame() {
  loadedFromBackup = false;
  if (auto r = rec::abandon_game(savesFolder()); !r) rd::logError("new game: " + r.error());
}

void tellIfLoadedFromBackup() {
  if (!loadedFromBackup) return;
  // Lowered before the box is made, so a second call does nothing even if no box came back.
  loadedFromBackup = false;
  rd::Entity* box = general_functions::ShowMessage(
      "Your last save was damaged, so the game loaded the save made before it.\n<to close this box just click it>");
  // A game saved on a dungeon floor leaves the prologue within seconds: the
  // notice goes along until it is clicked away.
  if (box) box->setPersistent(true);
}
