#pragma once
// The prisoner who gives collection quests: no quest, he offers one; parts
// still missing, he reminds; enough parts, the completion window opens.
#include "platform/component.h"
#include "platform/field_codec.h"

class linkQuestManager : public rd::Component {
 public:
  rd::TemplateRef newQuest;
  rd::TemplateRef currentQuest;

  void onTriggerEnter(rd::Entity& other) override;
  void onTriggerExit(rd::Entity& other) override;
  void onTriggerStay(rd::Entity& other) override;
};
