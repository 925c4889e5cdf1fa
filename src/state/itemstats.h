#pragma once
// The item record carried by every item entity.
#include <string>

#include "platform/component.h"
#include "platform/components/ui.h"

class itemstats : public rd::Component {
 public:
  bool isEpic = false;
  bool isVanilla = true;
  bool isPickaxe = false;
  bool isLifesteal = false;
  int lifeStealValue = 10;
  bool isTripleShot = false;
  bool isFireResist = false;
  bool isDPreducer = false;
  bool isDamageReducing = false;
  int damageReducingValue = 20;
  bool isEvasion = false;
  int evasionValue = 0;
  int bonusMana = 0;
  std::string typeOfItem;
  std::string itemName;
  std::string description;
  bool randomized = false;
  int itemstrength = 0;
  int itemendurance = 0;
  int itemagility = 0;
  int itemluck = 0;
  rd::Text* evaluation = nullptr;
  int desc = 0;

  // The six kinds that go into equipment slots.
  static bool isEquipmentKind(const std::string& kind);
};
