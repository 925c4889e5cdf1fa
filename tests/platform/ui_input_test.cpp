// Pointer presses reach widgets by hit-testing, headless, from input events.
#include <gtest/gtest.h>

#include "platform/components/ui.h"
#include "platform/log.h"
#include "platform/support/frontend_support.h"

namespace {

// A screen canvas with a counter on the root and widgets given as children.
std::string screen(const std::string& children) {
  // The children text is pasted into the JSON array as it stands, so callers pass whole objects
  // joined by commas. The counter sits on the root "ui", where the buttons' onClick target "."
  // leads, so one count covers the whole screen.
  return R"({"name": "ui", "components": [
      {"type": "Canvas", "screenSpace": true},
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "TestCallCounter"}],
    "children": [)" +
         children + "]}";
}

// The extra text lands inside the components array right after the Button, so it has to bring its
// own leading comma. A button spans 100 x 40 layout units around its anchored position.
std::string button(const std::string& name, float x, float y, const std::string& extra = "",
                   const std::string& op = "hit") {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "anchoredPosition": [)" +
         std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [100, 40]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": ".", "component": "TestCallCounter", "op": ")" +
         op + R"("}]})" + extra + "]}";
}

TEST(PointerDispatch, ClickNeedsPressAndReleaseOverTheSameButton) {
  fe::Rig rig;
  rig.build(screen(button("a", 0, 0) + "," + button("b", 0, 100)));
  auto* counter = rig.comp<fe::CallCounter>("ui");
  // With y counted upwards, b lies 100 above a. The two rects, 40 high, do not touch, so sliding
  // from one to the other really leaves the first.
  rd::Vec2 a = rig.centreOf("ui/a"), b = rig.centreOf("ui/b");
  EXPECT_EQ(a, rd::Vec2(400, 240));  // centred anchors, 800 x 480 window

  rig.click(a);
  EXPECT_EQ(counter->hits, 1);
  // Both buttons report to the same counter, so a hit credited to either of them by this press and
  // release would show.
  rig.press(a);
  rig.release(b);  // slid off onto another button
  // The point (5, 5) is clear of both buttons: a covers x 350 to 450 and y 220 to 260, and b lies
  // above it.
  rig.press({5, 5});
  rig.release(a);  // pressed on nothing
  EXPECT_EQ(counter->hits, 1);
  // Held over several frames and dragged within the button still counts.
  rig.press(a);
  // The offset (30, 10) stays within the half size (50, 20), so the release at (430, 250) is still
  // over a.
  rig.drag(a + rd::Vec2(30, 10));
  rig.release(a + rd::Vec2(30, 10));
  EXPECT_EQ(counter->hits, 2);
}

TEST(PointerDispatch, TopmostRaycastTargetTakesThePress) {
  struct Case {
    const char* name;
    std::string overlay;  // drawn after (above) the button at the same place
    int hits;
  };
  // At 300 x 300 around the same centre the cover reaches past the button on all sides, so the
  // click at (400, 240) has to go through it.
  const std::string blocker = R"({"name": "cover", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}]})";
  const std::string seeThrough = R"({"name": "cover", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image", "raycastTarget": false}]})";
  const std::string label = R"({"name": "cover", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Text", "text": "hello"}]})";
  // Same image as the blocker, switched off as an entity, so inactive parts must be left out of
  // the hit test even when they would otherwise block.
  const std::string hidden = R"({"name": "cover", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image"}]})";
  const Case cases[] = {
      {"opaque image above", blocker, 0},
      {"image that lets presses through", seeThrough, 1},
      {"text above", label, 1},
      {"inactive image above", hidden, 1},
  };
  // A fresh rig for each case starts the counter at zero, so the expected hits are absolute
  // numbers.
  for (const Case& c : cases) {
    fe::Rig rig;
    // The overlay is put after the button among the children, which draws it later and so places
    // it on top.
    rig.build(screen(button("a", 0, 0) + "," + c.overlay));
    rig.click({400, 240});
    EXPECT_EQ(rig.comp<fe::CallCounter>("ui")->hits, c.hits) << c.name;
  }
}

TEST(PointerDispatch, LaterCanvasAndHigherSortingOrderAreOnTop) {
  fe::Rig rig;
  rig.build(screen(button("a", 0, 0)));
  // A second canvas, drawn later, whose button covers the first one.
  rig.build(R"({"name": "top", "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "TestCallCounter"}],
      "children": [)" +
            button("b", 0, 0) + "]}");
  // Both buttons are centred on this point. Each canvas has a counter of its own, which tells
  // which of the two took the click.
  rig.click({400, 240});
  EXPECT_EQ(rig.comp<fe::CallCounter>("ui")->hits, 0);
  EXPECT_EQ(rig.comp<fe::CallCounter>("top")->hits, 1);
  // The order is changed on the live canvas, without building anything again, and the next click
  // must already follow it.
  rig.comp<rd::Canvas>("ui")->sortingOrder = 3;
  rig.click({400, 240});
  EXPECT_EQ(rig.comp<fe::CallCounter>("ui")->hits, 1);
}

TEST(PointerDispatch, DisabledOrHiddenButtonsDoNothing) {
  fe::Rig rig;
  rig.build(screen(button("a", 0, 0, R"(,{"type": "TestCallCounter"})")));
  auto* counter = rig.comp<fe::CallCounter>("ui");
  rig.comp<rd::Button>("ui/a")->interactable = false;
  rig.click({400, 240});
  EXPECT_EQ(counter->hits, 0);
  // Made interactable again first, so that the second click can be refused for the inactive entity
  // alone.
  rig.comp<rd::Button>("ui/a")->interactable = true;
  rig.engine->find("ui/a")->setActive(false);
  rig.click({400, 240});
  EXPECT_EQ(counter->hits, 0);
}

TEST(PointerDispatch, CanvasScalesWithTheWindow) {
  // 1600 x 1200: the 800 x 480 layout is scaled by 2 and gains height.
  fe::Rig rig(1600, 1200);
  // The corner button is anchored at the top right with its centre half its size inwards, so it
  // fills the corner exactly. At scale 2 the centre is 1600 - 100 = 1500 across and 1200 - 40 =
  // 1160 up.
  rig.build(screen(button("a", 0, 0) + "," + R"({"name": "corner", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-50, -20],
       "sizeDelta": [100, 40]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": ".", "component": "TestCallCounter", "op": "hit"}]}]})"));
  // The window would allow 1600 / 800 = 2 across and 1200 / 480 = 2.5 up; the smaller factor is
  // used, which leaves a layout of 800 x 600.
  EXPECT_EQ(rig.centreOf("ui/a"), rd::Vec2(800, 600));
  EXPECT_EQ(rig.centreOf("ui/corner"), rd::Vec2(1500, 1160));
  rig.click({1590, 1190});  // inside the corner button: 200 x 80 pixels from the top-right
  // The button covers x from 1400 and y from 1120, so this point misses by 10 pixels both ways and
  // the count stays at 1.
  rig.click({1390, 1110});  // just outside it
  EXPECT_EQ(rig.comp<fe::CallCounter>("ui")->hits, 1);
}

TEST(PointerDispatch, SliderFollowsTheDragAndReportsValues) {
  fe::Rig rig;
  // The slider covers x 300 to 500 on the screen, and its values run over 3 to 13, so 20 pixels
  // make one whole step.
  rig.build(screen(R"({"name": "zoom", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 20]}, {"type": "Image"},
      {"type": "Slider", "minValue": 3, "maxValue": 13, "wholeNumbers": true, "fillRect": "zoom/fill",
       "onValueChanged": [{"target": ".", "component": "TestCallCounter", "op": "setValue"}]}],
      "children": [{"name": "fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}]}]})"));
  auto* slider = rig.comp<rd::Slider>("ui/zoom");
  auto* counter = rig.comp<fe::CallCounter>("ui");
  rig.press({300, 240});  // left end
  EXPECT_EQ(slider->value(), 3);
  // 150 of 200 pixels is 0.75 of the range: 3 + 0.75 * 10 = 10.5 before rounding.
  rig.drag({450, 240});            // three quarters along
  EXPECT_EQ(slider->value(), 11);  // 10.5 rounds up
  EXPECT_EQ(counter->value, 11);
  // The fill follows the rounded value and not the pointer: (11 - 3) / 10 = 0.8, where the pointer
  // is at 0.75.
  EXPECT_FLOAT_EQ(rig.comp<rd::RectTransform>("ui/zoom/fill")->anchorMax.x, 0.8f);
  // The pointer is far outside the slider's rect here, yet the slider keeps the drag that was
  // started on it.
  rig.drag({900, 240});  // past the end: clamped
  rig.release({900, 240});
  EXPECT_EQ(slider->value(), 13);
}

TEST(PointerDispatch, BindingsFoundAtCallTime) {
  fe::Rig rig;
  std::string late = R"({"name": "b", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"find": "listener", "component": "TestCallCounter",
      "op": "hit"}]}]})";
  rig.build(screen(late));
  std::vector<std::string> logged;
  // The sink writes into a local vector by reference, so the old one must be put back before this
  // test returns.
  auto old = rd::setLogSink([&](const std::string& l) { logged.push_back(l); });
  rd::setVerbose(true);
  rig.click({400, 240});  // no listener yet: logged (in verbose mode), nothing else
  // The button was built before its listener existed; the name is looked up at the click, so the
  // second click finds it.
  rig.build(R"({"name": "listener", "components": [{"type": "TestCallCounter"}]})");
  rig.click({400, 240});
  rd::setVerbose(false);
  rd::setLogSink(old);
  // Exactly one line: the first click logged its missing listener and the second had nothing to
  // log.
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_EQ(rig.comp<fe::CallCounter>("listener")->hits, 1);
}

TEST(PointerDispatch, WorldCanvasButtonsAreHitWhereTheCameraShowsThem) {
  fe::Rig rig;
  rig.build(R"({"name": "cam", "tag": "MainCamera", "position": [10, 20, 4],
      "components": [{"type": "Camera", "orthographicSize": 5}]})");
  // Laid flat at (12, 1, 4): 2 units right of the view's centre, 48 px per unit.
  rig.build(R"({"name": "sign", "position": [12, 1, 4], "rotation": [90, 0, 0],
      "components": [{"type": "Canvas", "screenSpace": false, "worldScale": 0.01},
        {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "TestCallCounter"}],
      "children": [)" +
            button("b", 0, 0) + "]}");
  // 480 pixels show 2 * 5 units, which gives 48 pixels per unit, so 2 units right of the centre is
  // 400 + 96 = 496.
  EXPECT_EQ(rig.centreOf("sign/b"), rd::Vec2(496, 240));
  // At a world scale of 0.01 the button is 1 x 0.4 units, or 48 x 19.2 pixels. Its half size of 24
  // x 9.6 holds the offset (20, 8) but not the 30 of the next click.
  rig.click({496 + 20, 240 + 8});
  rig.click({496 + 30, 240});  // beyond the half-unit-wide button
  EXPECT_EQ(rig.comp<fe::CallCounter>("sign")->hits, 1);
}

}  // namespace
