#pragma once
// The quest offer window: the prisoner's greeting, and his quest when accepted.
#include <array>
#include <string>
#include <vector>

#include "platform/component.h"

class QuestWindow : public rd::Component {
 public:
  // A row of the quest table: the monster's template, the part's icon (under
  // "itemicons/quest/"), the monster's and the part's names in the offer.
  using Row = std::array<std::string, 4>;
  static const std::vector<Row>& questTable();
  static constexpr int maxRequired = 35;

  void start() override;
  void StartNewQuest();

 private:
  std::vector<Row> quest = questTable();
};
