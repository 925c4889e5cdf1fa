/*
 * Resolves widget rectangles through the entity tree, calls component operations by name, drives
 * buttons and sliders, and registers the fields content can set on these widgets. A binding is
 * decoded when a document loads and run later by invoke, which finds the component and its
 * operation anew at each call and drops the call if either is missing. Button clicks and slider
 * changes both end there. A slider shows its value by moving its fill's and handle's anchors,
 * which canvasRect turns into rectangles.
 */
#include "platform/components/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/log.h"

namespace rd {

// Climbs recursively until a screen canvas, whose own anchors are ignored. With no parent, or one
// without a RectTransform, the whole canvas serves as the parent's rectangle.
glm::vec4 RectTransform::canvasRect(Vec2 canvasSize) const {
  Entity* parent = entity().parent();
  glm::vec4 p{0, 0, canvasSize.x, canvasSize.y};
  if (Canvas* own = entity().get<Canvas>(); own && own->screenSpace) return p;
  if (parent) {
    if (RectTransform* pr = parent->get<RectTransform>()) p = pr->canvasRect(canvasSize);
  }
  return within(p);
}

// With the default fields in a parent of {0, 0, 800, 480}, both anchors fall on (400, 240), the
// size is 100 x 100 and the lower-left corner is (350, 190).
glm::vec4 RectTransform::within(const glm::vec4& p) const {
  Vec2 aMin{p.x + anchorMin.x * p.z, p.y + anchorMin.y * p.w};
  Vec2 aMax{p.x + anchorMax.x * p.z, p.y + anchorMax.y * p.w};
  Vec2 sz = (aMax - aMin) + sizeDelta;
  // The pivot serves twice, as a point between the anchors and as the point of the rectangle laid
  // on it. With x anchors 0 and 1, parent width 800, sizeDelta.x -20 and pivot.x 1, the right edge
  // stays at 800 and the left is at 20.
  Vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  Vec2 lowerLeft = pivotPos - sz * pivot;
  return {lowerLeft.x, lowerLeft.y, sz.x, sz.y};
}

void UiBinding::invoke(const OpArg& widgetValue) const {
  Entity* target = this->target;
  if (!find.empty() || !findTag.empty()) {
    Engine& e = Engine::current();
    // find wins over findTag, and either replaces target even when the lookup fails.
    target = !find.empty() ? e.find(find) : e.findWithTag(findTag);
    if (!target) {
      logDebug("binding target \"" + (find.empty() ? findTag : find) + "\" not found for " + component + "." + op);
      return;
    }
  }
  if (!target) return;
  Component* c = target->getByTypeName(component);
  if (!c) {
    logDebug("button target " + target->path() + " has no " + component);
    return;
  }
  const OperationInfo* op2 = c->type().operation(op);
  if (!op2) {
    // Content may bind controls whose operation comes with a later part of the game.
    logDebug(component + " has no operation \"" + op + "\"");
    return;
  }
  // An arg from content wins over the widget's value: a slider bound with arg 3 passes 3 wherever
  // it stands.
  op2->call(*c, std::holds_alternative<std::monostate>(arg) ? widgetValue : arg);
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (!clickSound.empty()) engine().audio().playInterface(clickSound);
  // Copy: a handler may clear the list (a menu removing its own press handler).
  std::vector<UiBinding> calls = onClick;
  for (auto& b : calls) b.invoke();
  // Indexed, with the size read again each pass, because a hook may attach components and
  // reallocate the list.
  for (size_t i = 0; i < entity().components().size(); ++i) entity().components()[i]->onPointerClick();
}

// Compares stored values, after clamping and rounding: a whole-number slider at 3 given 3.4 stays
// at 3 and calls nothing.
void Slider::setValue(float v) {
  float before = value_;
  setValueWithoutNotify(v);
  if (value_ != before) {
    std::vector<UiBinding> calls = onValueChanged;
    // value_ is read for each binding, so if one moves the slider, later ones get the newer value.
    for (auto& b : calls) b.invoke(OpArg(value_));
  }
}

void Slider::setValueWithoutNotify(float v) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  value_ = v;
  updateVisuals();
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. A range from 10 down to 0 works, as both differences change
  // sign: value 2 gives -8 / -10 = 0.8.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::updateVisuals() {
  float t = normalizedValue();
  if (fillRect)
    if (auto* r = fillRect->get<RectTransform>()) {
      r->anchorMin.x = 0;
      r->anchorMax.x = t;
    }
  // Coinciding anchors leave the handle's width to its sizeDelta. At t = 0.25 in a parent 200 wide
  // it is anchored at 50.
  if (handleRect)
    if (auto* r = handleRect->get<RectTransform>()) {
      r->anchorMin.x = t;
      r->anchorMax.x = t;
    }
}

bool FieldCodec<UiBinding>::decode(const nlohmann::json& j, UiBinding& v, LoadContext& ctx, std::string& err) {
  if (!j.is_object() || !j.contains("component") || !j.contains("op") || !j["component"].is_string() ||
      !j["op"].is_string()) {
    err = "a binding needs \"component\" and \"op\"";
    return false;
  }
  v.component = j["component"].get<std::string>();
  v.op = j["op"].get<std::string>();
  v.find = j.contains("find") && j["find"].is_string() ? j["find"].get<std::string>() : std::string();
  v.findTag = j.contains("findTag") && j["findTag"].is_string() ? j["findTag"].get<std::string>() : std::string();
  bool late = !v.find.empty() || !v.findTag.empty();
  if (late && j.contains("target")) {
    err = "a binding has either \"target\" or \"find\"/\"findTag\"";
    return false;
  }
  if (late) {
    // The target lies outside the document and may be built by code that a
    // tool or test does not link; the call itself is checked when it is made.
    v.target = nullptr;
    return true;
  }
  // A fixed target's component and operation are checked here, so a misspelt name is a content
  // error at load.
  const ComponentType* t = ComponentRegistry::instance().byName(v.component);
  if (!t) {
    err = "unknown component \"" + v.component + "\"";
    return false;
  }
  if (!t->operation(v.op)) {
    err = v.component + " has no operation \"" + v.op + "\"";
    return false;
  }
  if (j.contains("arg")) {
    const auto& a = j["arg"];
    // Tested first because is_number also holds for integers: 3 becomes an int, 3.0 a float.
    if (a.is_number_integer())
      v.arg = a.get<int>();
    else if (a.is_number())
      v.arg = a.get<float>();
    else if (a.is_string())
      v.arg = a.get<std::string>();
  }
  return detail::decodeEntityRef(j.value("target", nlohmann::json(".")), v.target, ctx, err);
}

// Each form carries component and op, the keys by which collectBindings recognises a call.
nlohmann::json FieldCodec<UiBinding>::encode(const UiBinding& v) {
  if (!v.find.empty()) return {{"find", v.find}, {"component", v.component}, {"op", v.op}};
  if (!v.findTag.empty()) return {{"findTag", v.findTag}, {"component", v.component}, {"op", v.op}};
  return {{"target", detail::entityName(v.target)}, {"component", v.component}, {"op", v.op}};
}

}  // namespace rd

// The quoted field names are the keys applyComponent looks up, so renaming one breaks the
// documents that use it.
RD_COMPONENT_ID(rd::RectTransform, "RectTransform", RectTransform) {
  d.field("anchorMin", &rd::RectTransform::anchorMin)
      .field("anchorMax", &rd::RectTransform::anchorMax)
      .field("anchoredPosition", &rd::RectTransform::anchoredPosition)
      .field("sizeDelta", &rd::RectTransform::sizeDelta)
      .field("pivot", &rd::RectTransform::pivot);
}
RD_COMPONENT_ID(rd::Canvas, "Canvas", Canvas) {
  d.field("screenSpace", &rd::Canvas::screenSpace)
      .field("sortingOrder", &rd::Canvas::sortingOrder)
      .field("worldScale", &rd::Canvas::worldScale)
      .field("alpha", &rd::Canvas::alpha)
      .field("scaleFactor", &rd::Canvas::scaleFactor)
      .field("blocksRaycasts", &rd::Canvas::blocksRaycasts);
}
RD_COMPONENT_ID(rd::Text, "Text", Text) {
  d.field("text", &rd::Text::text)
      .field("fontSize", &rd::Text::fontSize)
      .field("color", &rd::Text::color)
      .field("alignment", &rd::Text::alignment)
      .field("outline", &rd::Text::outline)
      .field("outlineColor", &rd::Text::outlineColor)
      .field("verticalAlignment", &rd::Text::verticalAlignment)
      .field("bestFit", &rd::Text::bestFit)
      .field("minFontSize", &rd::Text::minFontSize)
      .field("raycastTarget", &rd::Text::raycastTarget);
}
RD_COMPONENT_ID(rd::Image, "Image", Image) {
  d.field("texture", &rd::Image::texture)
      .field("color", &rd::Image::color)
      .field("raycastTarget", &rd::Image::raycastTarget)
      .field("border", &rd::Image::border)
      .field("borderScale", &rd::Image::borderScale);
}
RD_COMPONENT_ID(rd::RectMask, "RectMask", RectMask) {}
RD_COMPONENT_ID(rd::Button, "Button", Button) {
  d.field("interactable", &rd::Button::interactable)
      .field("onClick", &rd::Button::onClick)
      .field("clickSound", &rd::Button::clickSound)
      .op("click", &rd::Button::click);
}
// value is bound to value_ itself, so loading it calls no onValueChanged; start lays out the fill
// and handle.
RD_COMPONENT_ID(rd::Slider, "Slider", Slider) {
  d.field("minValue", &rd::Slider::minValue)
      .field("maxValue", &rd::Slider::maxValue)
      .field("wholeNumbers", &rd::Slider::wholeNumbers)
      .field("value", &rd::Slider::value_)
      .field("onValueChanged", &rd::Slider::onValueChanged)
      .field("interactable", &rd::Slider::interactable)
      .field("fillRect", &rd::Slider::fillRect)
      .field("handleRect", &rd::Slider::handleRect);
}
