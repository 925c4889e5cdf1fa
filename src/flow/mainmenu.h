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

  void start() override;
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

 private:
  void removePressHandler();
  void restorePressHandler();
  bool pressHandlerRemoved_ = false;
  std::vector<std::pair<rd::EntityRef, rd::UiBinding>> removed_;
  bool loadFailed_ = false;
};
