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

std::filesystem::path pathOf(rec::SaveFile f) { return rec::save_path(rd::engine().storage.dataPath(), f); }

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

std::optional<std::string> opt(const std::string& s) { return s; }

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

template <size_t N>
std::vector<rec::itemsaver> saversOf(const std::array<rd::EntityRef, N>& slots) {
  std::vector<rec::itemsaver> out;
  for (auto& slot : slots)
    if (rd::Entity* e = slot.get()) out.push_back(saverOf(*e));
  return out;
}

template <class T>
bool save(rec::SaveFile f, const T& record, const char* what) {
  auto r = rec::save_record(pathOf(f), record);
  if (!r) {
    rd::logError(std::string(what) + ": " + r.error());
    general_functions::showOSmessage("Could not save the game!", 1.2f, rd::Color{1, 0.3f, 0.3f, 1}, true);
    return false;
  }
  return true;
}

void toldFromBackup(const char* file, const std::string& why) {
  rd::logError(std::string(file) + " was damaged (" + why + "); loaded its backup");
  general_functions::ShowMessage(std::string("Your save file ") + file +
                                 " was damaged, so the game loaded the copy saved before it.\n"
                                 "<to close this box just click it>");
}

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
    if (!e) continue;
    slots[static_cast<size_t>(free)] = e;
    if (wearing && s.isEquipped) inventory::equipmentToWear.push_back(e);
  }
}

}  // namespace

namespace general_functions {

bool SaveData() {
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
  return save(rec::SaveFile::Stats, s, "SaveData");
}

bool SaveBpData() {
  return save(rec::SaveFile::Backpack, rec::SaveLoadItems{saversOf(inventory::backpack)}, "SaveBpData");
}

bool SaveDepoData() {
  return save(rec::SaveFile::Depot, rec::SaveLoadItemsDepo{saversOf(inventory::depo)}, "SaveDepoData");
}

bool SavePlayerSkinData() {
  auto [first, second] = heroWalkingFrames();
  rec::SaveLoadPlayerSkin s;
  s.defaultSkin = data::defaultSkin;
  s.playerSprites.emplace_back(imageOf(first));
  s.playerSprites.emplace_back(imageOf(second));
  return save(rec::SaveFile::Skin, s, "SavePlayerSkinData");
}

bool LoadData() {
  auto r = rec::load_record<rec::saveload>(pathOf(rec::SaveFile::Stats));
  if (!r) {
    rd::logError("LoadData: " + r.error());
    return false;
  }
  if (r->from_backup) toldFromBackup("save.kvf", r->main_error);
  applyStats(r->record);
  return true;
}

bool LoadBpData() {
  auto r = rec::load_record<rec::SaveLoadItems>(pathOf(rec::SaveFile::Backpack));
  if (!r) {
    rd::logError("LoadBpData: " + r.error());
    return false;
  }
  if (r->from_backup) toldFromBackup("bpsave.kvf", r->main_error);
  inventory::loadInventory = true;
  rebuildInto(inventory::backpack, r->record.bplist, true);
  return true;
}

bool LoadDepoData() {
  auto r = rec::load_record<rec::SaveLoadItemsDepo>(pathOf(rec::SaveFile::Depot));
  if (!r) {
    rd::logLine("LoadDepoData: " + r.error());
    return false;
  }
  if (r->from_backup) toldFromBackup("deposave.kvf", r->main_error);
  rebuildInto(inventory::depo, r->record.bplist, false);
  return true;
}

bool LoadPlayerSkinData() {
  auto r = rec::load_record<rec::SaveLoadPlayerSkin>(pathOf(rec::SaveFile::Skin));
  if (!r) {
    // No skin file is the usual case: the built-in frames stay.
    rd::logLine("LoadPlayerSkinData: " + r.error());
    return false;
  }
  const auto& sprites = r->record.playerSprites;
  if (sprites.size() < 2) return false;
  setHeroWalkingFrames(textureOf(sprites[0].translatedtexture), textureOf(sprites[1].translatedtexture));
  data::defaultSkin = r->record.defaultSkin;
  return true;
}

void autoSave() { rd::engine().instantiate("autoSave", rd::Vec3(0, 0, 0)); }

}  // namespace general_functions

bool loadSavedGame() {
  auto stats = rec::load_record<rec::saveload>(pathOf(rec::SaveFile::Stats));
  auto pack = rec::load_record<rec::SaveLoadItems>(pathOf(rec::SaveFile::Backpack));
  if (!stats || !pack) {
    std::string why = !stats ? stats.error() : pack.error();
    rd::logError("continue: " + why);
    general_functions::ShowMessage("Your saved game could not be loaded:\n" + why +
                                   "\n\nYou can start a new game instead.\n<to close this box just click it>");
    return false;
  }
  if (stats->from_backup) toldFromBackup("save.kvf", stats->main_error);
  if (pack->from_backup) toldFromBackup("bpsave.kvf", pack->main_error);
  applyStats(stats->record);
  inventory::loadInventory = true;
  rebuildInto(inventory::backpack, pack->record.bplist, true);
  general_functions::LoadDepoData();
  return true;
}
