/*
 * Gives each test its own engine and data folder, and resets the global game state before and
 * after it, so that no test sees what another left behind.
 */
#include "support/game_fixture.h"

#include <unistd.h>

#include "app/game_setup.h"
#include "app/input_script.h"
#include "inventory/inventory.h"
#include "state/data.h"

void GameTest::SetUp() {
  // The process id separates test processes running side by side, the counter the tests within
  // one.
  static int counter = 0;
  dataDir_ = std::filesystem::temp_directory_path() /
             ("runedeep-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dataDir_);
  std::filesystem::create_directories(dataDir_);
  data::resetToDefaults();
  inventory::resetToDefaults();
  rd::EngineConfig cfg;
  cfg.dataDir = dataDir_.string();
  cfg.seed = 12345;
  engine = std::make_unique<rd::Engine>(cfg);
  engine->setBackend(&backend);
  installGameSystems(*engine);
}

void GameTest::TearDown() {
  // The engine holds a pointer to backend, a member declared after it and so destroyed before it;
  // resetting the engine here keeps that pointer valid.
  engine.reset();
  data::resetToDefaults();
  inventory::resetToDefaults();
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

void GameTest::loadScene(const std::string& name) {
  ASSERT_TRUE(engine->loadSceneNow(name)) << name;
  engine->step();
}

void GameTest::newGameToVillage() {
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/newgame"));
  runSeconds(1.1);
  ASSERT_EQ(engine->sceneName(), "prologue");
  runSeconds(0.6);
  ASSERT_TRUE(pressEntity(*engine, "PrologueUI/exit"));
  runFrames(2);
  ASSERT_EQ(engine->sceneName(), "village");
}
