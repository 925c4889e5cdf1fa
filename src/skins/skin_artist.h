#pragma once
// The village's skin artist: his window offers the two 16 x 16 editors.
#include "platform/component.h"

class skinArtist : public rd::Component {
 public:
  static constexpr const char* kItemEditor = "UI/skinCreator";
  static constexpr const char* kHeroEditor = "UI/skinCreatorCharacter";

  void OpenItemEditor() { open(kItemEditor); }
  void OpenHeroEditor() { open(kHeroEditor); }
  void CloseWindow();

 private:
  void open(const char* editor);
};
