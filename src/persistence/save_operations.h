#pragma once
// Saving and loading the four save files in the persistent data folder.
// Each returns whether it succeeded; a failed load leaves the game as it was.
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
}  // namespace general_functions
