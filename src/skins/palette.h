#pragma once
// The palette every recolouring draws from, read out of two small pictures,
// and the widget blanker that goes with the palette screens.
#include <memory>

#include "platform/component.h"
#include "platform/texture.h"

// Fills data::listOfAllColors and data::listOfBorderColors when created.
// Unset pictures fall back to the palette pictures of the content.
class LoadColors : public rd::Component {
 public:
  std::shared_ptr<rd::Texture> allColors;
  std::shared_ptr<rd::Texture> borderColors;

  void start() override { LoadAllColors(); }
  void LoadAllColors();
};

// Reads the palette pictures of the content when the lists are still empty
// (a window that shows the palette opened before any LoadColors ran).
void loadPaletteIfEmpty();

// Makes the image widget on its entity fully transparent when created.
class colorswitch : public rd::Component {
 public:
  void start() override;
};
