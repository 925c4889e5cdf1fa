#pragma once
// Saving and loading the four save files in the persistent data folder. Every
// save writes its files as one set (all of them or, on failure, none), and
// every load reads its files from one and the same set. Each returns whether
// it succeeded; a failed save has shown its notice, a failed load leaves the
// game as it was.
namespace general_functions {
bool SaveData();
bool SaveBpData();
bool SaveDepoData();
bool SavePlayerSkinData();
bool LoadData();
bool LoadBpData();
bool LoadDepoData();
bool LoadPlayerSkinData();
// Places the autosave entity, which writes the statistics and backpack files.
void autoSave();

// The files of one save, written together: where the game writes several
// files at one moment (the autosave, the character screen, the depot), a
// failure must not leave some of them new and the others old.
enum SaveParts : unsigned { kSaveStats = 1, kSaveBackpack = 2, kSaveDepot = 4, kSaveSkin = 8 };
bool SaveTogether(unsigned parts);
}  // namespace general_functions

// Continue: reads the statistics, the backpack and, when it can, the depot
// from one set, and applies them only when the first two could be read, so a
// failure leaves nothing half-loaded. On failure the player has been told, in
// words of the game, and the details went to the log.
bool loadSavedGame();

// A new game: the depot file goes, and every backup of the abandoned game.
void abandonSavedGame();

// After a continue that loaded the save before a damaged last one: tells the
// player (once). The prologue calls it, after its fade, where it is seen.
void tellIfLoadedFromBackup();
