#pragma once
// Where a screen canvas' widgets land at a window size, and how large its texts
// are drawn (by the desktop front end's own text code, over a software renderer
// with no window), for checks that a layout fits and its texts stay in their boxes.
#include <string>
#include <vector>

#include "platform/math.h"

namespace rd {
class Engine;
class Entity;
}  // namespace rd

struct PlacedWidget {
  rd::Entity* entity = nullptr;
  std::string path;             // from the canvas' root, "root/child/..."
  glm::vec4 box{0, 0, 0, 0};    // window pixels from the top-left: x, y, w, h
  std::string text;             // a text widget's text, else empty
  glm::vec4 drawn{0, 0, 0, 0};  // where the text is drawn (may spill over the box)
};

// The active widgets under a screen canvas, in drawing order, at the backend's window size.
std::vector<PlacedWidget> placeWidgets(rd::Engine& engine, rd::Entity& canvasRoot);

// "path 'text' drawn W x H in a box of W x H" for each text spilling out of its
// box by more than its outline's pixel; empty when every text fits.
std::vector<std::string> textsOffTheirBoxes(const std::vector<PlacedWidget>& widgets);

// Whether two window rectangles overlap by more than a pixel.
bool overlapping(const glm::vec4& a, const glm::vec4& b);

// Whether a widget's box (x, y, width, height) lies on a w x h screen, within half a pixel.
bool onScreen(const glm::vec4& box, int w, int h);
