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

// Continue: reads the statistics and the backpack files and applies them only
// when both could be read, so a failure leaves nothing half-loaded; then the
// depot, whose failure is ignored. On failure the player has been told why.
bool loadSavedGame();
