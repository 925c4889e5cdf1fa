// The on-screen sticks and buttons, driven by pointer, keys and a gamepad.
#include "platform/components/stick_control.h"

#include <gtest/gtest.h>

#include "platform/support/frontend_support.h"

namespace {

// The walk stick is pinned to the bottom-left corner with its centre at (100, 100). The attack
// stick's centre lies 100 units in from the right edge, which the tests touch at (700, 100), so
// their coordinates hold for a screen 800 units wide. The walk stick names no axes and relies on
// the defaults, read back as Horizontal and Vertical. Changing a radius, position or fadeSeconds
// here shifts the expected numbers in the tests below.
const char* kSticks = R"({"name": "controls", "components": [
    {"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "OnScreenControls", "fadeSeconds": 0.1}],
  "children": [
    {"name": "walk", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100],
       "sizeDelta": [140, 140]}, {"type": "Image"},
      {"type": "VirtualStick", "radius": 50, "knob": "walk/knob", "upKeys": ["w", "up"], "downKeys": ["s"],
       "leftKeys": ["a"], "rightKeys": ["d"], "mirrorHorizontal": "btjplsH", "mirrorVertical": "btjplsV"}],
     "children": [{"name": "knob", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]},
       {"type": "Image", "raycastTarget": false}]}]},
    {"name": "attack", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 100],
       "sizeDelta": [140, 140]}, {"type": "Image"},
      {"type": "VirtualStick", "horizontalAxis": "HorizontalAttack", "verticalAxis": "VerticalAttack", "radius": 50,
       "upKeys": ["i"], "downKeys": ["k"], "leftKeys": ["j"], "rightKeys": ["l"],
       "onPress": [{"find": "listener", "component": "TestCallCounter", "op": "press"}],
       "onRelease": [{"find": "listener", "component": "TestCallCounter", "op": "release"}]}]}]})";

// Builds the controls before the listener their bindings name, so the bindings have to find it by
// name after loading. Each test makes its own rig, so axes, call counts and fade state start
// fresh.
struct StickRig : fe::Rig {
  StickRig() {
    build(kSticks);
    build(R"({"name": "listener", "components": [{"type": "TestCallCounter"}]})");
    listener = comp<fe::CallCounter>("listener");
  }
  float axis(const char* n) { return engine->input.axis(n); }
  fe::CallCounter* listener;
};

// An axis is the pointer's offset from the stick's centre divided by the radius of 50, and the
// offset is cut to the circle when it is longer. The knob moves by the same offset in canvas
// units.
TEST(VirtualStick, PointerDeflectionSetsAxesClampedToTheCircle) {
  StickRig rig;
  // The walk stick's centre is 100 units from the bottom-left corner.
  rig.press({100, 100});
  EXPECT_EQ(rig.axis("Horizontal"), 0);
  rig.drag({125, 100});
  // 25 units right of the centre over a radius of 50 gives 0.5, and the knob sits 25 units out.
  EXPECT_FLOAT_EQ(rig.axis("Horizontal"), 0.5f);
  EXPECT_EQ(rig.comp<rd::RectTransform>("controls/walk/knob")->anchoredPosition, rd::Vec2(25, 0));
  rig.drag({100 + 300, 100 + 400});  // far outside: full deflection along the drag
  // The offset (300, 400) is 500 long, so its direction is (0.6, 0.8). Clamping each axis by
  // itself would give (1, 1) instead.
  EXPECT_NEAR(rig.axis("Horizontal"), 0.6f, 1e-5);
  EXPECT_NEAR(rig.axis("Vertical"), 0.8f, 1e-5);
  rig.release({400, 500});
  // Letting go far from the stick still counts as its release: both axes and the knob return to
  // the centre.
  EXPECT_EQ(rig.axis("Horizontal"), 0);
  EXPECT_EQ(rig.axis("Vertical"), 0);
  EXPECT_EQ(rig.comp<rd::RectTransform>("controls/walk/knob")->anchoredPosition, rd::Vec2(0, 0));
}

// A press lasts from touch to release, however often the finger moves in between, so two drags
// still make one onPress.
TEST(VirtualStick, AttackStickPressAndReleaseRunTheBindingsOnce) {
  StickRig rig;
  rig.press({700, 100});
  rig.drag({700, 140});
  rig.drag({660, 140});
  EXPECT_EQ(rig.listener->presses, 1);
  EXPECT_EQ(rig.listener->releases, 0);
  // The last drag is (-40, 40) from the centre, or (-0.8, 0.8) over the radius. That is about 1.13
  // long, so it is scaled back to the circle, leaving 0.7071 of each sign.
  EXPECT_NEAR(rig.axis("VerticalAttack"), 0.7071f, 1e-3);
  EXPECT_NEAR(rig.axis("HorizontalAttack"), -0.7071f, 1e-3);
  rig.release({660, 140});
  EXPECT_EQ(rig.listener->releases, 1);
  EXPECT_EQ(rig.axis("HorizontalAttack"), 0);
}

TEST(VirtualStick, TwoTouchesDriveBothSticksAtOnce) {
  StickRig rig;
  auto* ui = rig.engine->system<rd::UiInputSystem>();
  rig.press({100, 100});
  // Pointer 1 is a second finger beside the one the rig's own press and drag use. Its events are
  // injected directly, so the test steps the engine itself before reading the axes.
  ui->inject(1, rd::UiInputSystem::Phase::Down, {700, 100});
  rig.drag({100, 150});
  ui->inject(1, rd::UiInputSystem::Phase::Move, {750, 100});
  rig.engine->step();
  EXPECT_FLOAT_EQ(rig.axis("Vertical"), 1);
  EXPECT_FLOAT_EQ(rig.axis("HorizontalAttack"), 1);
  // Only the finger that holds a stick may release it; lifting this one must leave the walk stick
  // deflected.
  ui->inject(1, rd::UiInputSystem::Phase::Up, {750, 100});
  rig.engine->step();
  EXPECT_EQ(rig.axis("HorizontalAttack"), 0);
  EXPECT_FLOAT_EQ(rig.axis("Vertical"), 1);  // the first finger still holds the walk stick
  EXPECT_EQ(rig.listener->releases, 1);
}

// Held keys add up to a direction that is clamped like a drag: up and right give (1, 1), scaled to
// 0.7071 each. The press begins with the first key and ends when the last one is let go.
TEST(VirtualStick, KeysHoldTheStickLikeAPointer) {
  StickRig rig;
  auto& in = rig.engine->input;
  in.pressKey("i");
  in.pressKey("l");
  rig.engine->step();
  EXPECT_EQ(rig.listener->presses, 1);
  EXPECT_NEAR(rig.axis("HorizontalAttack"), 0.7071f, 1e-3);
  EXPECT_NEAR(rig.axis("VerticalAttack"), 0.7071f, 1e-3);
  // With one key still down the stick stays held, so neither a release nor a second press may run;
  // only the direction changes, to full right.
  in.releaseKey("i");
  rig.engine->step();
  EXPECT_FLOAT_EQ(rig.axis("HorizontalAttack"), 1);
  EXPECT_EQ(rig.axis("VerticalAttack"), 0);
  EXPECT_EQ(rig.listener->presses, 1);
  in.releaseKey("l");
  rig.engine->step();
  EXPECT_EQ(rig.listener->releases, 1);
  EXPECT_EQ(rig.axis("HorizontalAttack"), 0);
  // Either of a direction's keys works.
  in.pressKey("up");
  // This is the second name in upKeys; the walk stick lists both "w" and "up".
  rig.engine->step();
  EXPECT_FLOAT_EQ(rig.axis("Vertical"), 1);
}

// The stick copies the gamepad axis only on a change. Copying it every frame would overwrite a
// value from elsewhere with the resting pad's 0.
TEST(VirtualStick, GamepadStickIsMirroredOnlyWhenItMoves) {
  StickRig rig;
  auto& in = rig.engine->input;
  in.setAxis("Horizontal", 0.4f);  // set by someone else (a script): left alone
  rig.engine->step();
  EXPECT_FLOAT_EQ(rig.axis("Horizontal"), 0.4f);
  in.setAxis("btjplsH", -1);
  rig.engine->step();
  EXPECT_FLOAT_EQ(rig.axis("Horizontal"), -1);
  // Going back to rest is a change too and has to be copied, or the axis would stay at -1 after
  // the pad is let go.
  in.setAxis("btjplsH", 0);
  rig.engine->step();
  EXPECT_EQ(rig.axis("Horizontal"), 0);
}

TEST(OnScreenControls, FadeWhileAGamepadIsUsedAndReturnOnTouch) {
  StickRig rig;
  auto* canvas = rig.comp<rd::Canvas>("controls");
  // No stick in this layout mirrors this axis, so the controls watch the gamepad for themselves,
  // not through the sticks' mirror settings. The 0.2 s that follow leave room for the 0.1 s fade.
  rig.engine->input.setAxis("btjprsH", 0.9f);
  rig.engine->runSeconds(0.2);
  EXPECT_EQ(canvas->alpha, 0);
  rig.engine->input.setAxis("btjprsH", 0);
  rig.engine->runSeconds(0.2);
  EXPECT_EQ(canvas->alpha, 0);  // stays hidden until a touch
  // This touch lands on neither stick, yet it brings the controls back: a touch anywhere will do.
  rig.click({400, 400});
  rig.engine->runSeconds(0.2);
  EXPECT_EQ(canvas->alpha, 1);
  // Faded controls take no touch; the touch brings them back for the next one.
  rig.engine->input.pressButton(0);
  // A gamepad button hides the controls just as a moved axis does.
  rig.engine->runSeconds(0.2);
  rig.press({100, 100});
  rig.drag({150, 100});
  EXPECT_EQ(rig.axis("Horizontal"), 0);
  rig.release({150, 100});
  // No time is run between the two touches, so the sticks take touches again from the first
  // release on, without waiting for the fade to finish.
  rig.press({100, 100});
  rig.drag({150, 100});
  EXPECT_FLOAT_EQ(rig.axis("Horizontal"), 1);
}

TEST(OnScreenControls, HiddenControlsLetTouchesThroughToWhatLiesUnder) {
  // With backOnNextTouch the first touch passes through and the next ones reach the sticks; with
  // always, no touch brings them back.
  struct Case {
    const char* name;
    bool always;
    bool backOnNextTouch;
  };
  const Case cases[] = {{"a gamepad in use", false, true}, {"always hidden", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StickRig rig;
    // A button drawn under the walk stick, on a canvas below the controls.
    rig.build(R"({"name": "under", "components": [{"type": "Canvas", "sortingOrder": -1},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "TestCallCounter"}],
      "children": [{"name": "b", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100],
         "sizeDelta": [140, 140]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"find": "under", "component": "TestCallCounter", "op": "hit"}]}]}]})");
    auto* under = rig.comp<fe::CallCounter>("under");
    rig.click({100, 100});
    EXPECT_EQ(under->hits, 0) << "shown controls cover the button";
    if (c.always) {
      rig.comp<rd::OnScreenControls>("controls")->alwaysHidden = true;
    } else {
      // The walk stick mirrors this axis, so it is set back to 0 for the Horizontal checks below
      // to start from rest. The controls stay hidden all the same.
      rig.engine->input.setAxis("btjplsH", 0.9f);
      rig.engine->step();
      rig.engine->input.setAxis("btjplsH", 0);
    }
    rig.engine->runSeconds(0.2);
    rig.press({100, 100});
    rig.drag({150, 100});
    EXPECT_EQ(rig.axis("Horizontal"), 0) << "the hidden stick took the touch";
    rig.release({150, 100});
    // Press and release both fall within the button, which spans 30 to 170 along x, so the touch
    // the stick ignored counts as a click on it.
    EXPECT_EQ(under->hits, 1);
    rig.click({700, 100});
    // The touch before this one has already brought back the gamepad case's controls, so a plain
    // click with no drag counts as a press.
    EXPECT_EQ(rig.listener->presses, c.backOnNextTouch ? 1 : 0) << "the attack stick";
    rig.press({100, 100});
    rig.drag({150, 100});
    EXPECT_EQ(rig.axis("Horizontal"), c.backOnNextTouch ? 1.0f : 0.0f);
    rig.release({150, 100});
    // Once shown again, the stick covers the button and the count stays at 1; while always hidden,
    // the second touch reaches the button as well.
    EXPECT_EQ(under->hits, c.backOnNextTouch ? 1 : 2);
  }
}

}  // namespace
