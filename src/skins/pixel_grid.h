#pragma once
// Drawing by pointer and touch on a grid of cells: a press paints the cell
// under it, a drag paints every cell on the straight line between the
// pointer's stops, so a quick stroke leaves no gaps. Each pointer (finger)
// draws its own line.
#include <map>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_input.h"

namespace rd {
class Entity;
}

// What a drawing grid paints into: pixel (x, y), counted from the bottom-left.
class PixelPainter {
 public:
  virtual ~PixelPainter() = default;
  virtual void paintPixel(int x, int y) = 0;
};

class pixelGrid : public rd::Component, public rd::PointerListener {
 public:
  // The rectangle of the grid (its bottom-left is pixel (0, 0)); none: this entity's own.
  rd::Entity* area = nullptr;
  int side = 16;  // cells on each side

  void onPointerDown(const rd::PointerEvent& e) override;
  void onPointerDrag(const rd::PointerEvent& e) override;
  void onPointerUp(const rd::PointerEvent& e) override;

  // The cells on the segment from a to b (in cell units from the grid's
  // bottom-left), clipped to the grid, in order from a, each once.
  static std::vector<glm::ivec2> cellsOnLine(rd::Vec2 a, rd::Vec2 b, int side);

 private:
  // A pointer's place in cell units, or false when the grid has no rectangle.
  bool toCells(const rd::PointerEvent& e, rd::Vec2& out) const;
  void paintLine(rd::Vec2 a, rd::Vec2 b);
  PixelPainter* painter() const;
  std::map<int, rd::Vec2> last_;  // by pointer id
};

// Fills the image widgets of its children with the palette's colours when
// created: the distinct fill colours, then the outline colours, in the order
// the palette lists them. A child named "eraser" keeps its own (transparent)
// colour; children left over are hidden.
class paletteCells : public rd::Component {
 public:
  void start() override;
};
