#pragma once
// The completion window: the prisoner's thanks, and a reward chest to open.
// The quest is closed when the chest's reward is rolled, so a window closed
// before the chest is opened keeps the quest (and its reward) for next time.
#include <string>

#include "platform/component.h"

namespace rd {
class Image;
}

class questCompletedWindow : public rd::Component {
 public:
  // Where the reward items land, beside the prisoner.
  static constexpr float rewardX = 8, rewardY = 1, rewardZ = -13;

  void start() override;
  // Closed in the second after the chest opened: the reward is not lost.
  void onDestroy() override;

  void OpenChest(rd::Image* chest);
  // Bound to the chest picture: the path of that picture inside the window.
  void OpenChestAt(const std::string& chestPath);
  void FinalizeQuest();
  void RollReward();

  bool chestOpened() const { return opened_; }

 private:
  void placeTotem();
  bool totem_ = false;   // twice the parts were brought
  bool opened_ = false;  // the chest gives one reward
  bool finalized_ = false;
};
