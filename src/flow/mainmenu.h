#pragma once
// The main menu: new game, continue, credits, settings, restoring an earlier save and the
// game-services switch.
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/components/ui.h"
#include "platform/entity_ref.h"

namespace rd {
class Entity;
}

class mainmenu : public rd::Component {
 public:
  rd::Entity* gpgOff = nullptr;
  rd::Entity* gpgON = nullptr;

  // The room each layout needs (layout units, with a margin): the scene's own
  // wide one, and one column for a narrow (portrait) window.
  static constexpr float wideWidth = 796, wideHeight = 460;
  static constexpr float narrowWidth = 416, narrowHeight = 540;

  void start() override;
  // Follows the window: the interface scale as far as the menu fits, and the layout.
  void update() override;
  void startgame();
  void loadgame();
  void startGame();
  void showCredits();
  void openSettings();
  // The kept earlier saves, to make one of them the current save.
  void openRestore();
  void EnableGPG();
  void DisableGPG();
  void Authenticate();
  void SignInCallback(bool success);

  // What the continue button last reported, for the player and for tests.
  bool loadFailed() const { return loadFailed_; }
  bool narrow() const { return narrow_; }

 private:
  struct Spot {
    rd::Vec2 at, size;
  };
  void fit();
  void arrange(bool narrow);
  std::vector<Spot> wideSpots_;  // as the scene lays them out
  bool narrow_ = false;
  void removePressHandler();
  void restorePressHandler();
  bool pressHandlerRemoved_ = false;
  std::vector<std::pair<rd::EntityRef, rd::UiBinding>> removed_;
  bool loadFailed_ = false;
};
