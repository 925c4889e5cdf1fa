#pragma once
// The character screen: spends stat points, shows the summary, saves, sets
// the zoom and opens the hero editor.
#include "platform/component.h"
#include "platform/components/ui.h"

class characterscreen : public rd::Component {
 public:
  rd::Text* information = nullptr;

  // Children of the window that hide once the attribute is near its cap.
  static constexpr size_t agilityPlus1 = 5;
  static constexpr size_t agilityPlus10 = 10;
  static constexpr size_t luckPlus1 = 6;
  static constexpr size_t luckPlus10 = 9;

  // The zoom slider's range (as in the window's template) and its start value.
  static constexpr int zoomMin = 3;
  static constexpr int zoomMax = 12;
  static constexpr int zoomDefault = 5;
  // The stored "cameraZoom", kept within the slider's range.
  static int storedZoom();

  void start() override;

  void incstrength();
  void incendurance();
  void incagility();
  void incluck();
  void incstrengthx10();
  void incendurancex10();
  void incagilityx10();
  void incluckx10();
  void saveGame();
  void open_char_custom();
  void OnValueChanged(float newValue);
  // Closes the window (its close control).
  void closeWindow();

  int calculateTXP();
  void rewrite_info();

 private:
  void spend(int& attribute, int points);
  void hideCappedButtons();
  void hide(size_t childIndex);
};
