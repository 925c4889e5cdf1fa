#pragma once
// Widget components: rectangles, canvases, texts, images, buttons, sliders.
// Layout units are those of a canvas whose reference size is 800 x 480, with
// the origin at its centre; the front end scales it to the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {

class Entity;

// A widget's rectangle: anchors (0..1 of the parent), position of its pivot
// relative to the anchor point, and size.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  // Rectangle in the canvas (x, y of the lower-left corner, w, h), from the parents' rectangles.
  glm::vec4 canvasRect(Vec2 canvasSize) const;
  // The same, given the parent's rectangle (the canvas' own for a widget right under it).
  glm::vec4 within(const glm::vec4& parentRect) const;
  // The rectangle's size when resolved against the parent's.
  Vec2 size(Vec2 canvasSize) const {
    glm::vec4 r = canvasRect(canvasSize);
    return {r.z, r.w};
  }
};

// Root of a widget tree. Screen canvases cover the window; others are placed
// in the world at their entity, scaled by worldScale units per layout unit.
class Canvas : public Component {
 public:
  bool screenSpace = true;
  int sortingOrder = 0;
  float worldScale = 0.01f;
  // Multiplies the opacity of everything drawn under this canvas (fading controls).
  float alpha = 1;
  // A screen canvas drawn this many times larger than the window's fit of the
  // reference (the player's interface scale); its layout shrinks to match.
  float scaleFactor = 1;
  // Off: presses pass through the whole canvas to what lies under it (hidden controls).
  bool blocksRaycasts = true;
  static constexpr float referenceWidth = 800;
  static constexpr float referenceHeight = 480;
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;
  Color color{1, 1, 1, 1};
  std::string alignment = "center";  // left, center, right
  bool outline = true;
  Color outlineColor{0, 0, 0, 1};
  std::string verticalAlignment = "middle";  // top, middle, bottom
  // Shrinks the font (down to minFontSize) until the wrapped text fits its rectangle.
  bool bestFit = false;
  int minFontSize = 6;
  // Texts let pointer presses through to what lies below unless this is set.
  bool raycastTarget = false;
};

class Image : public Component {
 public:
  std::shared_ptr<Texture> texture;  // none: a plain rectangle of color
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Nine-slice border in texture pixels (0: stretched as a whole).
  int border = 0;
  float borderScale = 2;
};

// Its widget's children are drawn only inside its rectangle (a page that
// unfolds shows as much of its text as it has room for).
class RectMask : public Component {};

// A call of a component operation by name, set in content:
//   { "target": "path", "component": "mainmenu", "op": "startgame", "arg": 3 }
// A widget in a template can reach an entity outside it with "find" (a name or
// path of an active entity, looked up at the moment of the call) or "findTag":
//   { "find": "player", "component": "shooting", "op": "JoystickActivation" }
struct UiBinding {
  Entity* target = nullptr;
  std::string find;
  std::string findTag;
  std::string component;
  std::string op;
  OpArg arg;
  // Runs the call; a float from the widget (slider value) replaces an empty arg.
  void invoke(const OpArg& widgetValue = {}) const;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<UiBinding> onClick;
  // The effect a press sounds (content/sounds); empty for none.
  std::string clickSound = "click";
  // What a pointer click on the button does: its bindings, then the entity's click hooks.
  void click();
  void removeAllListeners() { onClick.clear(); }
};

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<UiBinding> onValueChanged;
  // Optional widgets the slider lays out from its value (left to right):
  // the fill's right edge and the handle's anchors follow the value.
  Entity* fillRect = nullptr;
  Entity* handleRect = nullptr;

  void start() override { updateVisuals(); }
  // Where the value lies between min and max, 0..1.
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }
  void updateVisuals();

  float value() const { return value_; }
  // Clamps, rounds for whole numbers and, when it changes, calls onValueChanged.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void serializeValue(float v) { value_ = v; }
  float value_ = 0;
};

template <>
struct FieldCodec<UiBinding> {
  static constexpr bool isReference = true;
  static bool decode(const nlohmann::json& j, UiBinding& v, LoadContext& ctx, std::string& err);
  static nlohmann::json encode(const UiBinding& v);
  static void remap(UiBinding& v, const RemapTable& t) { v.target = detail::remapEntity(v.target, t); }
};

}  // namespace rd
