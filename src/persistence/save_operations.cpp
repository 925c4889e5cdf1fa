// Plug point: filled when the save files land.
#include "persistence/save_operations.h"

#include "platform/log.h"

namespace general_functions {
namespace {
bool unavailable(const char* what) {
  rd::logLine(std::string(what) + ": saving is not available in this build yet");
  return false;
}
}  // namespace
bool SaveData() { return unavailable("SaveData"); }
bool SaveBpData() { return unavailable("SaveBpData"); }
bool SaveDepoData() { return unavailable("SaveDepoData"); }
bool SavePlayerSkinData() { return unavailable("SavePlayerSkinData"); }
bool LoadData() { return unavailable("LoadData"); }
bool LoadBpData() { return unavailable("LoadBpData"); }
bool LoadDepoData() { return unavailable("LoadDepoData"); }
bool LoadPlayerSkinData() { return unavailable("LoadPlayerSkinData"); }
void autoSave() {
  SaveData();
  SaveBpData();
}
}  // namespace general_functions
