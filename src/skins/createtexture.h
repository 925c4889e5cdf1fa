#pragma once
// The free 8 x 8 creator of the hero's two frames (window "createcharui",
// opened from the character screen), whose component also serves as the
// colour cell of the 16 x 16 editors.
#include <memory>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"
#include "skins/pixel_grid.h"

namespace rd {
class Entity;
class Text;
}  // namespace rd

class createtexture : public rd::Component, public PixelPainter {
 public:
  static constexpr int kSide = 8;

  // On a colour cell: its colour, as last picked. On the creator: the drawing colour.
  rd::Color pickedcolor{1, 1, 1, 1};
  rd::Text* spritespersec = nullptr;
  // The creator's indicator of the drawing colour.
  rd::Entity* colorIndicator = nullptr;

  void start() override;
  // A colour cell picked: its editor draws with this colour from now on.
  void pickcolor();
  void createsprite1();
  void createsprite2();
  void OnValueChanged(float newValue);
  void closewindow();

  // The creator's cells: "xy" paints with the drawing colour.
  void paintPixel(int x, int y) override;

  // The frame made from the cells: pixel (x, y) is the colour of cell "xy".
  std::shared_ptr<rd::Texture> frameFromCells() const;
  // A frame at the hero's 16 x 16, every pixel doubled.
  static std::shared_ptr<rd::Texture> doubled(const rd::Texture& frame);

  bool madeBothFrames() const { return madeFirst_ && madeSecond_; }

 private:
  bool madeFirst_ = false, madeSecond_ = false;
};

// Sets the slider on its entity to 3 when created.
class setSliderValue : public rd::Component {
 public:
  void start() override;
};
