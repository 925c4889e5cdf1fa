#pragma once
// Slot pictures of the item windows (the backpack, the depot's two windows,
// the buy-back trader), each named "item0" to "item20": pressing one selects
// that slot in the window it belongs to.
#include <string>

#include "platform/component.h"

class itemSelectBP : public rd::Component {
 public:
  // Bound to the slot picture's press.
  void select();
  // Passes slot k to the window named by this picture's parent.
  void highlight(int selectindex);

  // The slot index a picture's name tells ("item7" is 7), or -1.
  static int slotOf(const std::string& name);

  // Which window receives a selection, by the name of the picture's parent:
  // the component of that type on the parent has its `highlightitem(k)` called.
  struct Receiver {
    const char* window;
    const char* component;
  };
  static const Receiver* receiverFor(const std::string& parentName);
};

// A slot picture of the backpack that takes a pointer click itself.
class ClickableObject : public rd::Component {
 public:
  void onPointerClick() override;
};

namespace general_functions {
// Calls `highlightitem(k)` of the named component on a window; false (and a log
// line) when the window has no such component yet.
bool highlightIn(rd::Entity& window, const char* component, int k);
}  // namespace general_functions
