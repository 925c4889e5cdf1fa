#pragma once
// A fresh engine over the real content, with a private data folder and the
// game state back at its defaults. Most game tests derive from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/headless_backend.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads a scene now (outside the frame) and runs one frame so start hooks ran.
  void loadScene(const std::string& name);
  void runSeconds(double s) { engine->runSeconds(s); }
  void runFrames(int n) { engine->runFrames(n); }
  std::string dataDir() const { return dataDir_.string(); }
  // Plays the road of a new game from the main menu up to the village.
  void newGameToVillage();
  rd::Entity* hero() { return engine->findWithTag("Player"); }

  std::unique_ptr<rd::Engine> engine;
  rd::HeadlessBackend backend;

 private:
  std::filesystem::path dataDir_;
};
