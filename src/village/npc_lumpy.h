#pragma once
// The beggar: every talk costs a few coins, and wine in the backpack may be
// traded for an epic item.
#include <string>

#include "platform/component.h"

class npc_lumpy : public rd::Component {
 public:
  void onTriggerEnter(rd::Entity& other) override;
  void onTriggerExit(rd::Entity& other) override;
  void onTriggerStay(rd::Entity& other) override;

  // Whether an item's description names wine where a food's name stands.
  static bool isWine(const std::string& description);
  void talk();
};
