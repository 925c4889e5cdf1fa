#pragma once
// The depot chest: used, it opens and shows its small menu (deposit or
// withdraw); left, it closes and the menu goes.
#include <memory>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/texture.h"

class DepositInitiate : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> closedChest;
  std::shared_ptr<rd::Texture> openedChest;
  rd::TemplateRef depositUI;
  rd::TemplateRef withdrawUI;

  void onTriggerStay(rd::Entity& other) override;
  void onTriggerExit(rd::Entity& other) override;

  void depositItems();
  void withdrawItems();
  // The menu's own close control (and Escape): the chest stays open.
  void closeMenu();

 private:
  void showMenu(bool on);
};
