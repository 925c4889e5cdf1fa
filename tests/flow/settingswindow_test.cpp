// The settings: each stored under its key and applied where it acts; the
// window's rows; the layout editor's drag, drop and reset.
#include "flow/settingswindow.h"

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "flow/game_settings.h"
#include "platform/audio.h"
#include "platform/canvas_layout.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/stick_control.h"
#include "platform/components/ui.h"
#include "platform/storage.h"
#include "support/game_fixture.h"

namespace {

// LayoutEditor below builds on this fixture and reaches the on-screen controls through the same
// lookup.
class Settings : public GameTest {
 protected:
  rd::Entity* controlsCanvas() { return engine->findWithTag("onscreencontrols"); }
  std::string rowValue(const char* key) {
    rd::Entity* w = engine->findWithTag("settingswindow");
    rd::Entity* v = w ? w->find(std::string("panel/") + key + "/value") : nullptr;
    return v ? v->get<rd::Text>()->text : "<none>";
  }
};

TEST_F(Settings, EachSettingIsStoredAndApplied) {
  newGameToVillage();
  rd::Entity* hud = engine->find("Canvas");
  ASSERT_NE(hud, nullptr);
  auto* controls = controlsCanvas();
  ASSERT_NE(controls, nullptr);
  // The camera, like the two canvases above, is fetched before any setting changes, so the checks
  // prove that a new value reaches entities already in the scene.
  auto* camera = engine->findWithTag("MainCamera")->get<rd::Camera>();
  struct Case {
    const char* key;
    int value;
    std::function<void()> check;
  };
  // The order matters for frameRateCap: 30 comes first, so the later 0 has to lift a cap that is
  // really in force. Percentages turn into factors, as 150 into 1.5 and 40 into an opacity of 0.4.
  const Case cases[] = {
      {"masterVolume", 40, [&] { EXPECT_EQ(engine->audio().volume(rd::Volume::Master), 40); }},
      {"musicVolume", 0, [&] { EXPECT_EQ(engine->audio().volume(rd::Volume::Music), 0); }},
      {"effectsVolume", 70, [&] { EXPECT_EQ(engine->audio().volume(rd::Volume::Effects), 70); }},
      {"cameraZoom", 9, [&] { EXPECT_EQ(camera->orthographicSize, 9); }},
      {"frameRateCap", 30, [&] { EXPECT_EQ(engine->targetFrameRate, 30); }},
      {"frameRateCap", 0, [&] { EXPECT_LE(engine->targetFrameRate, 0) << "no cap"; }},
      {"vsync", 1, [&] { EXPECT_EQ(engine->vSyncCount, 1); }},
      {"interfaceScale", 150, [&] { EXPECT_FLOAT_EQ(hud->get<rd::Canvas>()->scaleFactor, 1.5f); }},
      {"controlsSize", 75, [&] { EXPECT_FLOAT_EQ(controls->get<rd::Canvas>()->scaleFactor, 0.75f); }},
      {"controlsOpacity", 40, [&] { EXPECT_FLOAT_EQ(controls->get<rd::OnScreenControls>()->opacity, 0.4f); }},
      {"hideSticks", 1, [&] { EXPECT_TRUE(controls->get<rd::OnScreenControls>()->alwaysHidden); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(settings::set(c.key, c.value));
    runFrames(1);
    // The fallback of -99 is no case's value, so a key that was never written cannot pass for a
    // stored 0.
    EXPECT_EQ(engine->storage.getInt(c.key, -99), c.value);
    EXPECT_EQ(settings::value(c.key), c.value);
    c.check();
  }
  // The settings file holds them for the next start.
  rd::Storage again(dataDir());
  // This storage is opened anew on the same folder, so its values come from the file and not from
  // the engine's memory.
  EXPECT_EQ(again.getInt("masterVolume"), 40);
  EXPECT_EQ(again.getInt("cameraZoom"), 9);
  EXPECT_EQ(again.getInt("hideSticks"), 1);
}

TEST_F(Settings, StepsStopAtTheEndsAndOddStoredValuesCountAsTheNearest) {
  loadScene("mainmenu");
  EXPECT_EQ(settings::value("masterVolume"), 100) << "the fallback";
  // A step returns the value in force afterwards. At 100 a step up changes nothing, and a step
  // down then gives 90.
  EXPECT_EQ(settings::step("masterVolume", +1), 100);
  EXPECT_EQ(settings::step("masterVolume", -1), 90);
  EXPECT_EQ(settings::step("cameraZoom", -1), 4);
  // Twenty steps are more than the way down from 4 to 3 needs; the surplus ones must leave the
  // value at 3.
  for (int i = 0; i < 20; ++i) settings::step("cameraZoom", -1);
  EXPECT_EQ(settings::value("cameraZoom"), 3) << "the zoom slider's own minimum";
  // A hand-edited file.
  const struct {
    const char* key;
    int stored, seen;
  } odd[] = {{"masterVolume", 47, 50},
             {"masterVolume", -5, 0},
             {"cameraZoom", 0, 3},
             {"controlsSize", 1000, 200},
             {"fullscreen", 7, 1}};
  // Writing straight to the storage goes round settings::set, so it is the reading side that has
  // to bring the value into range: 47 becomes 50, the nearest step of ten, and 1000 becomes the
  // maximum of 200.
  for (const auto& o : odd) {
    engine->storage.setInt(o.key, o.stored);
    EXPECT_EQ(settings::value(o.key), o.seen) << o.key << " " << o.stored;
  }
  // A key that is not among the settings is refused and reported as false.
  EXPECT_FALSE(settings::set("noSuchSetting", 1));
  EXPECT_EQ(settings::shown("interfaceScale", 0), "Auto");
  EXPECT_EQ(settings::shown("frameRateCap", 0), "None");
}

TEST_F(Settings, AutomaticInterfaceScaleKeepsSmallAndPortraitWindowsReadable) {
  loadScene("mainmenu");
  const struct {
    int w, h;
    float factor;
  } cases[] = {{800, 480, 1}, {1600, 960, 1}, {400, 700, 1.6f}, {480, 800, 1.3333f}, {400, 240, 1.6f}};
  // The fit is how far the 800 x 480 layout shrinks or grows to go into the window. For 480 x 800
  // it is min(0.6, 1.67) = 0.6, and a factor of 1.3333 lifts the product to 0.8. At 1600 x 960 the
  // fit is 2, already above 0.8, so the factor stays 1. The small tolerance allows for float
  // rounding.
  for (const auto& c : cases) {
    const float fit = std::min(c.w / 800.0f, c.h / 480.0f);
    EXPECT_NEAR(settings::interfaceFactor(c.w, c.h), c.factor, 1e-3) << c.w << "x" << c.h;
    EXPECT_GE(fit * settings::interfaceFactor(c.w, c.h), 0.8f - 1e-4);
  }
  // On its own a 400 x 700 window would get 1.6; a stored 75 replaces that figure altogether and
  // is not multiplied with it.
  settings::set("interfaceScale", 75);
  EXPECT_FLOAT_EQ(settings::interfaceFactor(400, 700), 0.75f) << "the player's own choice stands";
}

TEST_F(Settings, TheWindowFromTheMainMenuStepsRowsAndAppliesStoredChoicesAtStart) {
  // Both values are stored before the scene loads, because the test is about the start picking
  // them up without any call to settings::set.
  engine->storage.setInt("frameRateCap", 120);
  engine->storage.setInt("vsync", 1);
  loadScene("mainmenu");
  EXPECT_EQ(engine->targetFrameRate, 120) << "the stored choice over the menu's 60";
  EXPECT_EQ(engine->vSyncCount, 1);
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/settings"));
  runFrames(1);
  EXPECT_EQ(rowValue("frameRateCap"), "120 fps");
  EXPECT_EQ(rowValue("interfaceScale"), "Auto");
  ASSERT_TRUE(pressEntity(*engine, "settings(Clone)/panel/masterVolume/lower"));
  EXPECT_EQ(rowValue("masterVolume"), "90%");
  ASSERT_TRUE(pressEntity(*engine, "settings(Clone)/panel/fullscreen/raise"));
  EXPECT_EQ(rowValue("fullscreen"), "On");
  EXPECT_EQ(engine->storage.getInt("fullscreen"), 1);
  ASSERT_TRUE(pressEntity(*engine, "settings(Clone)/panel/close"));
  runFrames(1);
  EXPECT_EQ(engine->findWithTag("settingswindow"), nullptr);
}

TEST_F(Settings, APortraitWindowGetsOneColumn) {
  backend.setSize(480, 800);
  loadScene("mainmenu");
  pressEntity(*engine, "MainMenu/settings");
  runFrames(1);
  auto* w = engine->findWithTag("settingswindow")->get<settingswindow>();
  EXPECT_TRUE(w->narrow());
  // The window stays open while the size changes, so it has to notice the new shape by itself
  // within one frame.
  backend.setSize(800, 480);
  runFrames(1);
  EXPECT_FALSE(w->narrow());
}

class LayoutEditor : public Settings {
 protected:
  // Press, move and release each get a step of their own, so the editor sees them as separate
  // frames. The move goes halfway and the release carries the final point, so the drop has to
  // count the release position too.
  void drag(rd::Vec2 from, rd::Vec2 to) {
    engine->input.pointerPress(from);
    engine->step();
    engine->input.pointerMove((from + to) * 0.5f);
    engine->step();
    engine->input.pointerRelease(to);
    engine->step();
  }
  // This is the offset from the control's anchor, in layout units. For a control anchored at the
  // lower left, such as leftStick, it equals the centre's place on the screen.
  rd::Vec2 at(const char* control) {
    return controlsCanvas()->find(control)->get<rd::RectTransform>()->anchoredPosition;
  }
};

TEST_F(LayoutEditor, ADragMovesAndStoresTheControlAndResetForgetsIt) {
  newGameToVillage();
  const rd::Vec2 stick0 = at("leftStick"), use0 = at("buttons/use");
  engine->instantiate("UI/controlslayout", rd::Vec3(0, 0, 0));
  runFrames(1);
  auto* editor = engine->findWithTag("controlslayout")->get<controlslayout>();
  // At 800 x 480 a layout unit is a pixel; the stick's centre lies at (104, 104).
  drag({104, 104}, {204, 154});
  // The control moves by the pointer's travel, (204 - 104, 154 - 104) = (100, 50).
  EXPECT_EQ(at("leftStick"), stick0 + rd::Vec2(100, 50));
  EXPECT_EQ(editor->dragged(), nullptr);
  // Positions are kept as whole tenths of a unit: the centre is now at x 204, which is stored as
  // 2040.
  EXPECT_EQ(engine->storage.getInt("controlsLayout.leftStick.x"), 2040);
  EXPECT_EQ(at("buttons/use"), use0) << "only the control under the finger moves";
  EXPECT_EQ(engine->input.axis("Horizontal"), 0) << "the stick did not steer while it was dragged";
  // Off the screen: the centre stays on it.
  drag({204, 154}, {-500, -500});
  // The pull far past the lower left corner is clamped, leaving the centre exactly on the corner.
  EXPECT_EQ(at("leftStick"), rd::Vec2(0, 0));
  // A press on empty ground drags nothing.
  drag({400, 240}, {500, 300});
  EXPECT_EQ(at("leftStick"), rd::Vec2(0, 0));

  // A new game's controls (another scene) come where they were put.
  float x, y;
  // The call returns whether a spot is stored and fills x and y, which are not initialised here,
  // so it has to succeed before they are read.
  ASSERT_TRUE(settings::storedControlPosition("leftStick", x, y));
  EXPECT_EQ(rd::Vec2(x, y), rd::Vec2(0, 0));

  pressEntity(*engine, "controlslayout(Clone)/panel/reset");
  // Reset puts the control back at once and also removes its key, so the next scene finds no
  // stored spot and uses the default.
  EXPECT_EQ(at("leftStick"), stick0);
  EXPECT_FALSE(engine->storage.hasKey("controlsLayout.leftStick.x"));
  pressEntity(*engine, "controlslayout(Clone)/panel/done");
  runFrames(1);
  EXPECT_EQ(engine->findWithTag("controlslayout"), nullptr);
  // The editor turns the sticks off and raises their canvas while it is open; Done has to undo
  // both, or the controls would stay dead or cover the display.
  EXPECT_TRUE(controlsCanvas()->find("leftStick")->get<rd::VirtualStick>()->enabled) << "live again";
  EXPECT_LT(controlsCanvas()->get<rd::Canvas>()->sortingOrder, engine->find("Canvas")->get<rd::Canvas>()->sortingOrder)
      << "under the display again";
}

TEST_F(LayoutEditor, StoredSpotsApplyWhenTheControlsAreMade) {
  // The spot is stored before any controls exist, so making them is what applies it. The half unit
  // must survive the storing in tenths: -300.5 is kept as -3005.
  settings::storeControlPosition("buttons/bomb", -300.5f, 90);
  newGameToVillage();
  EXPECT_EQ(at("buttons/bomb"), rd::Vec2(-300.5f, 90));
}

TEST_F(LayoutEditor, FromTheMainMenuItArrangesACopyItRemovesAfter) {
  loadScene("mainmenu");
  engine->instantiate("UI/controlslayout", rd::Vec3(0, 0, 0));
  runFrames(1);
  // The menu has no controls of its own, so the canvas found here is the copy made by the editor.
  ASSERT_NE(controlsCanvas(), nullptr);
  EXPECT_GT(controlsCanvas()->get<rd::Canvas>()->sortingOrder,
            engine->find("MainMenu")->get<rd::Canvas>()->sortingOrder)
      << "the controls are dragged over the menu";
  // A press on a menu button beside the controls is no press on the menu.
  rd::Vec2 restoreButton;
  ASSERT_TRUE(
      rd::widgetWindowCenter(*engine, *engine->find("MainMenu/restore")->get<rd::RectTransform>(), restoreButton));
  // Equal start and end points make this a plain press and release in place, which would open the
  // Restore window if it reached the menu.
  drag(restoreButton, restoreButton);
  runFrames(1);
  EXPECT_EQ(engine->findWithTag("restorewindow"), nullptr);
  pressEntity(*engine, "controlslayout(Clone)/panel/done");
  runFrames(1);
  EXPECT_EQ(controlsCanvas(), nullptr);
}

}  // namespace
