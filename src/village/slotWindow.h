#pragma once
// The slot windows of the village: the depot's two windows and the buy-back
// trader, over the slot grid they share with the backpack screen.
#include <array>
#include <memory>
#include <vector>

#include "inventory/slot_grid.h"
#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/entity_ref.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {
class Entity;
class Image;
class Text;
class Texture;
}  // namespace rd

// What the three slot windows of the village hold alike: the 21 slot pictures
// (named "item0" to "item20", each with `itemSelectBP`), the empty picture,
// the selector and the description text.
class slotWindow : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> empty_item;
  rd::Image* selector = nullptr;
  rd::Image *item0 = nullptr, *item1 = nullptr, *item2 = nullptr, *item3 = nullptr, *item4 = nullptr;
  rd::Image *item5 = nullptr, *item6 = nullptr, *item7 = nullptr, *item8 = nullptr, *item9 = nullptr;
  rd::Image *item10 = nullptr, *item11 = nullptr, *item12 = nullptr, *item13 = nullptr, *item14 = nullptr;
  rd::Image *item15 = nullptr, *item16 = nullptr, *item17 = nullptr, *item18 = nullptr, *item19 = nullptr;
  rd::Image* item20 = nullptr;
  rd::Text* itemdescriptor = nullptr;
  std::vector<rd::Image*> tabofitems = std::vector<rd::Image*>(21, nullptr);
  // Where a worn item's mark sits on its slot picture.
  rd::Vec2 markOffset{30, 30};

 protected:
  // Entries 0 to 20 of `tabofitems` from `item0` ... `item20`.
  void fillTab();
  // Arrow keys move the selection through `select`; E, Enter or Space run `act`.
  template <class Select, class Act>
  void followKeys(int selected, Select select, Act act) {
    const slot_grid::Keys k = slot_grid::readKeys();
    if (k.dx || k.dy) select(slot_grid::step(selected, k.dx, k.dy));
    if (k.act) act();
    if (k.close) closeWindow();
  }
  void closeWindow();
};

// The field table shared by the slot windows.
template <class T>
void slotWindowFields(rd::ComponentDef<T>& d) {
  d.field("empty_item", &slotWindow::empty_item)
      .field("selector", &slotWindow::selector)
      .field("itemdescriptor", &slotWindow::itemdescriptor)
      .field("markOffset", &slotWindow::markOffset)
      .field("item0", &slotWindow::item0)
      .field("item1", &slotWindow::item1)
      .field("item2", &slotWindow::item2)
      .field("item3", &slotWindow::item3)
      .field("item4", &slotWindow::item4)
      .field("item5", &slotWindow::item5)
      .field("item6", &slotWindow::item6)
      .field("item7", &slotWindow::item7)
      .field("item8", &slotWindow::item8)
      .field("item9", &slotWindow::item9)
      .field("item10", &slotWindow::item10)
      .field("item11", &slotWindow::item11)
      .field("item12", &slotWindow::item12)
      .field("item13", &slotWindow::item13)
      .field("item14", &slotWindow::item14)
      .field("item15", &slotWindow::item15)
      .field("item16", &slotWindow::item16)
      .field("item17", &slotWindow::item17)
      .field("item18", &slotWindow::item18)
      .field("item19", &slotWindow::item19)
      .field("item20", &slotWindow::item20);
}
