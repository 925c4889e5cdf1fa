// The windows over the play and the menu, in each of their states, stay on the
// screen with every text inside its box, at the window sizes and interface
// scales a player may have.
#include <gtest/gtest.h>

#include <functional>

#include "flow/game_settings.h"
#include "flow/pausemenu.h"
#include "flow/restorewindow.h"
#include "persistence/save_operations.h"
#include "platform/canvas_layout.h"
#include "platform/components/ui.h"
#include "state/data.h"
#include "support/game_fixture.h"
#include "support/text_fit.h"

namespace {

class WindowFit : public GameTest {
 protected:
  // Problems of the screen canvas at `root`: texts off their boxes, widgets off the screen.
  void expectFits(rd::Entity& root, int w, int h) {
    const std::vector<PlacedWidget> all = placeWidgets(*engine, root);
    ASSERT_GT(all.size(), 1u);
    for (const std::string& off : textsOffTheirBoxes(all)) ADD_FAILURE() << off;
    for (const PlacedWidget& p : all) {
      if (p.entity == &root || !(p.entity->get<rd::Image>() || !p.text.empty())) continue;
      if (p.entity->name == "blocker") continue;  // the layout editor's, the whole screen
      EXPECT_TRUE(onScreen(p.box, w, h)) << p.path << " off the screen";
    }
  }
};

TEST_F(WindowFit, EveryWindowInEachStateFitsAtEveryWindowSizeAndScale) {
  newGameToVillage();
  // The longest rows a save can make for the restore window.
  data::level = 25000;
  data::dungeondifficulty = 100000;
  data::levelName = "dungeon";
  for (int gold : {1999999999, 2000000000}) {
    data::gold = gold;
    ASSERT_TRUE(general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack));
  }
  struct State {
    const char* name;
    const char* tag;
    std::function<void()> open;
  };
  auto pause = [&] { return engine->findWithTag("pausemenu")->get<pausemenu>(); };
  auto restore = [&] { return engine->findWithTag("restorewindow")->get<restorewindow>(); };
  const State states[] = {
      {"pause", "pausemenu", [] { pausemenu::open(); }},
      {"pause, controls", "pausemenu",
       [&] {
         pausemenu::open();
         pause()->showControls();
       }},
      {"pause, quit", "pausemenu",
       [&] {
         pausemenu::open();
         pause()->askQuit();
       }},
      {"settings", "settingswindow", [&] { engine->instantiate("UI/settings", rd::Vec3(0, 0, 0)); }},
      {"restore", "restorewindow", [&] { engine->instantiate("UI/restore", rd::Vec3(0, 0, 0)); }},
      {"restore, confirm", "restorewindow",
       [&] {
         engine->instantiate("UI/restore", rd::Vec3(0, 0, 0));
         runFrames(1);
         ASSERT_GT(restore()->listed, 0);
         restore()->choose(0);
       }},
      {"layout editor", "controlslayout", [&] { engine->instantiate("UI/controlslayout", rd::Vec3(0, 0, 0)); }},
  };
  const std::pair<int, int> windows[] = {{800, 480}, {480, 800}, {400, 700}, {360, 640}, {1280, 768}, {1024, 600}};
  for (const auto& [w, h] : windows) {
    for (int scale : {0, 75, 100, 150, 200}) {
      backend.setSize(w, h);
      settings::set("interfaceScale", scale);
      for (const State& s : states) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(w) + "x" + std::to_string(h) + ", scale " +
                     std::to_string(scale));
        s.open();
        runFrames(2);
        rd::Entity* root = engine->findWithTag(s.tag);
        ASSERT_NE(root, nullptr);
        // Under half a pixel a unit no text is readable at all (a small percentage in a small window).
        if (rd::screenLayout(w, h).scale * root->get<rd::Canvas>()->scaleFactor >= 0.5f) expectFits(*root, w, h);
        engine->destroy(root);
        runFrames(1);
      }
    }
  }
}

}  // namespace
