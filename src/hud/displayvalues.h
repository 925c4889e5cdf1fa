/*
 * Holds pointers to the texts and pictures that the methods fill from data and inventory. start()
 * fills them once; after a change the functions of state/refresh.h call the single methods. A
 * pointer may stay null, and its part is then skipped.
 */
#pragma once
// The heads-up display: level, vitals, totals, counts and the worn items.
#include "platform/component.h"
#include "platform/components/ui.h"

class displayvalues : public rd::Component {
 public:
  rd::Text* ExpText = nullptr;
  rd::Text* HealthText = nullptr;
  rd::Text* ManaText = nullptr;
  rd::Text* numberofpotions = nullptr;
  rd::Text* numberofarrows = nullptr;
  rd::Text* StrengthText = nullptr;
  rd::Text* EnduranceText = nullptr;
  rd::Text* AgilityText = nullptr;
  rd::Text* LuckText = nullptr;
  rd::Image* ItemImageArmor = nullptr;
  rd::Image* ItemImageHelmet = nullptr;
  rd::Image* ItemImageWeapon = nullptr;
  rd::Image* ItemImageShield = nullptr;

  void start() override;

  void SetExpText();
  void refreshpotionstatus();
  void refresharrowstatus();
  void SetTexts();
  void UpdateEquipment();
};
