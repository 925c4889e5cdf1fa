// The herald's game-services window, the automatic submissions, the main
// menu's switch and the game's own leaderboard screen.
#include "flow/game_services_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "platform/components/ui.h"
#include "platform/game_services.h"
#include "presentation/messagebox.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// A client whose answers the test chooses; they come on the next frame.
class FakeServices : public rd::GameServices {
 public:
  // The windows build their texts from this name, so tests can expect it in the status line and
  // the help.
  std::string serviceName = "Google Play Games";
  // The first two are the answers to give. signedIn can be set directly by a test, or changes when
  // a sign-in is answered.
  bool signInSucceeds = true, submissionsSucceed = true, signedIn = false;
  std::vector<std::pair<std::string, long long>> submitted;
  std::vector<std::string> shown;
  int signOuts = 0;

  std::string name() const override { return serviceName; }
  void initialize() override {}
  void enableDebugLog(bool) override {}
  void activate() override {}
  void signIn(std::function<void(bool)> done) override {
    // The answer waits in due_ until the next pump, so signedIn stays false between the request
    // and that frame. The callback is captured by value because the call has long returned by
    // then, and it may be empty.
    due_.push_back([this, done] {
      signedIn = signInSucceeds;
      if (done) done(signedIn);
    });
  }
  bool isSignedIn() const override { return signedIn; }
  void signOut() override {
    signedIn = false;
    ++signOuts;
  }
  void submitScore(const std::string& board, long long score, std::function<void(bool)> done) override {
    // The score is recorded at once and only the answer is delayed, so a test can check what was
    // sent before running a frame.
    submitted.push_back({board, score});
    due_.push_back([this, done] {
      if (done) done(submissionsSucceed);
    });
  }
  void showLeaderboard(const std::string& board) override { shown.push_back(board); }
  void pump() override {
    // The queue is swapped out before it is worked through. A callback that makes a new request
    // then adds to the emptied due_ and is answered on the next pump, without disturbing the loop.
    std::vector<std::function<void()>> now;
    now.swap(due_);
    for (auto& f : now) f();
  }

 private:
  std::vector<std::function<void()>> due_;
};

// Opens the herald's window against one of two services. Until fake() is first called the engine
// keeps its local scores service; from then on the fake stands in its place for the rest of the
// test.
class GameServicesWindow : public GameTest {
 protected:
  FakeServices& fake() {
    if (!fake_) {
      // The engine takes ownership; the raw pointer kept here is only for access and stays valid
      // as long as engine->services is not replaced again.
      auto f = std::make_unique<FakeServices>();
      fake_ = f.get();
      engine->services = std::move(f);
    }
    return *fake_;
  }
  // Only for tests that have not called fake(): the cast is to a reference, so it throws
  // std::bad_cast when another service is installed.
  rd::LocalGameServices& local() { return dynamic_cast<rd::LocalGameServices&>(*engine->services); }
  void signInLocally() {
    local().initialize();
    // No callback is passed, so the frame that follows is what lets the answer arrive.
    local().signIn(nullptr);
    runFrames(1);
  }
  // The window exists right after it is created but may close itself in its first frame, for
  // instance below level 30. The returned reference is then false, and tests expecting a window
  // have to check it.
  rd::EntityRef openWindow() {
    rd::EntityRef w = engine->instantiate("UI/gameServices", rd::Vec3(0, 0, 0));
    EXPECT_TRUE(w);
    runFrames(1);
    return w;
  }
  // Collects the text of each message box that stands among the root entities now. Boxes are not
  // cleared here, so tests that cause several look at the last one.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (rd::Entity* e : engine->rootEntities())
      if (auto* box = e->getInChildren<messageboxscript>(true)) out.push_back(box->messagetext);
    return out;
  }
  std::string status(const rd::EntityRef& w) { return w->find("status")->get<rd::Text>()->text; }
  bool shown(const rd::EntityRef& w, const char* child) { return w->find(child)->activeSelf(); }

 private:
  FakeServices* fake_ = nullptr;
};

TEST_F(GameServicesWindow, OpensFromLevelThirty) {
  loadScene("village");
  data::level = 29;
  EXPECT_FALSE(openWindow()) << "the window closes";
  EXPECT_EQ(messages(), std::vector<std::string>{"Come back to me when You'll become stronger."});
  data::level = 30;
  rd::EntityRef w = openWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(status(w), "Local scores OFFLINE") << "the service names itself";
  EXPECT_TRUE(shown(w, "login"));
  EXPECT_FALSE(shown(w, "leaderboards"));
  EXPECT_FALSE(shown(w, "submit"));
  EXPECT_TRUE(shown(w, "arena"));
}

TEST_F(GameServicesWindow, ASignedInPlayerSeesTheOnlineOptionsAtOnce) {
  loadScene("village");
  data::level = 30;
  signInLocally();
  rd::EntityRef w = openWindow();
  EXPECT_EQ(status(w), "Local scores ONLINE");
  EXPECT_FALSE(shown(w, "login"));
  EXPECT_TRUE(shown(w, "leaderboards"));
  EXPECT_TRUE(shown(w, "submit"));
}

TEST_F(GameServicesWindow, SigningInAnswersOnALaterFrame) {
  loadScene("village");
  data::level = 30;
  // The failure comes first on purpose of order: a success leaves the fake signed in, and the next
  // window would open without its login button.
  for (bool succeeds : {false, true}) {
    fake().signInSucceeds = succeeds;
    rd::EntityRef w = openWindow();
    ASSERT_TRUE(pressEntity(*engine, "gameServices(Clone)/login"));
    // No frame has run since the press, so the answer is still queued and the old status must
    // stand.
    EXPECT_EQ(status(w), "Google Play Games OFFLINE") << "not yet";
    runFrames(1);
    EXPECT_EQ(status(w), succeeds ? "Google Play Games ONLINE" : "Google Play Games OFFLINE");
    EXPECT_EQ(messages().back(), succeeds ? "Login successful" : "Login Failed");
    EXPECT_EQ(shown(w, "login"), !succeeds);
    EXPECT_EQ(shown(w, "submit"), succeeds);
    // The old window has to be gone before the next round, as the button is found by its path and
    // a second window would have the same one.
    engine->destroy(w.get());
    runFrames(1);
  }
}

TEST_F(GameServicesWindow, ASignInThatCompletesAfterTheWindowClosedIsHarmless) {
  loadScene("village");
  data::level = 30;
  fake();
  rd::EntityRef w = openWindow();
  w->get<GPGservices>()->Authenticate();
  // The answer is still queued when the window goes, so its callback runs later without a window.
  // The sign-in itself must still take effect, but no message may appear.
  engine->destroy(w.get());
  runFrames(3);
  EXPECT_TRUE(fake().isSignedIn());
  EXPECT_TRUE(messages().empty());
}

// A failed submission says so (it used to claim success whatever came back).
TEST_F(GameServicesWindow, TheManualSubmissionReportsWhatCameBack) {
  loadScene("village");
  data::level = 31;
  fake().signedIn = true;
  for (bool succeeds : {true, false}) {
    fake().submissionsSucceed = succeeds;
    rd::EntityRef w = openWindow();
    w->get<GPGservices>()->SubmitScore();
    // The player's level is what is sent as the score, and it is recorded before any answer; the
    // message follows a frame later.
    EXPECT_EQ(fake().submitted.back(), (std::pair<std::string, long long>{data::experienceLeaderboard, 31}));
    runFrames(1);
    EXPECT_EQ(messages().back(),
              succeeds ? "Your level has been submitted successfuly." : "Your level could not be submitted.");
    engine->destroy(w.get());
    runFrames(1);
  }
}

TEST_F(GameServicesWindow, SignedOutNothingIsSubmittedOrShown) {
  loadScene("village");
  data::level = 30;
  fake();
  // The fake starts signed out, so both calls below have to stop before they reach the service.
  rd::EntityRef w = openWindow();
  w->get<GPGservices>()->SubmitScore();
  w->get<GPGservices>()->ShowLeaderboards();
  runFrames(1);
  EXPECT_TRUE(fake().submitted.empty());
  EXPECT_TRUE(fake().shown.empty());
  EXPECT_TRUE(messages().empty());
}

TEST_F(GameServicesWindow, TheArenaCostsFiveThousand) {
  loadScene("village");
  data::level = 30;
  for (int gold : {4999, 5000}) {
    data::gold = gold;
    rd::EntityRef w = openWindow();
    w->get<GPGservices>()->EnterGladiatorArena();
    // One coin short: the gold stays untouched and no scene change is requested. With exactly 5000
    // the price is taken in full and leaves 0.
    if (gold == 4999) {
      EXPECT_EQ(messages().back(), "Who are You trying to trick?");
      EXPECT_EQ(data::gold, 4999);
      EXPECT_FALSE(engine->sceneChangePending());
      engine->destroy(w.get());
      runFrames(1);
      continue;
    }
    if (!engine->assets.sceneDocument("gladiatorArena")) {
      EXPECT_EQ(data::gold, 5000) << "without the arena nothing is taken";
      GTEST_SKIP() << "the arena scene is not in the content yet";
    }
    EXPECT_EQ(data::gold, 0);
    runFrames(1);
    EXPECT_EQ(engine->sceneName(), "gladiatorArena");
  }
}

TEST_F(GameServicesWindow, TheHeraldsRefusalsAreHeard) {
  loadScene("village");
  // A sound that was not played yet has no entry, which counts as 0. The counts add up over the
  // whole test, so the later checks expect 1 and then 2.
  auto refusals = [&] {
    auto it = engine->audio().playCounts().find("refuse");
    return it == engine->audio().playCounts().end() ? 0 : it->second;
  };
  data::level = 29;
  EXPECT_FALSE(openWindow());
  EXPECT_EQ(refusals(), 1) << "too young for the window";
  runFrames(1);
  data::level = 30;
  data::gold = 4999;
  rd::EntityRef w = openWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(refusals(), 1);
  w->get<GPGservices>()->EnterGladiatorArena();
  EXPECT_EQ(refusals(), 2) << "too poor for the arena";
}

TEST_F(GameServicesWindow, HelpNamesTheServiceInUse) {
  loadScene("village");
  data::level = 30;
  rd::EntityRef w = openWindow();
  w->get<GPGservices>()->ShowHelp();
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().find("Google Play Games"), std::string::npos) << "the desktop has no such service";
  EXPECT_NE(messages().back().find("'Local scores ONLINE'"), std::string::npos);
  rd::Entity* box = engine->find("messagebox(Clone)");
  // The help is longer than other messages and is expected at this font size.
  EXPECT_EQ(box->getInChildren<rd::Text>(true)->fontSize, 15);

  fake();
  // rfind with position 0 can only match at the very start, so a result of 0 means the text begins
  // with these words. The static helpText reads the service in use now, which the fake has just
  // replaced.
  EXPECT_EQ(GPGservices::helpText().rfind("Using Google Play Games features require active internet connection", 0),
            0u);
}

TEST_F(GameServicesWindow, TheLeaderboardScreenShowsTheBestDistinctScoresWithTheirFirstDay) {
  loadScene("village");
  data::level = 30;
  signInLocally();
  // The service asks this function for the date, so replacing it lets the test move from one day
  // to another.
  local().today = [] { return std::string("2025-02-01"); };
  for (long long s : {30, 31, 31}) local().submitScore(data::experienceLeaderboard, s, nullptr);
  runFrames(1);
  local().today = [] { return std::string("2025-02-09"); };
  // The first day gave 30 and 31, the second adds 31 to 42, which makes 13 distinct scores. The
  // best ten run from 42 down to 33, and row 11, counted from 0, is 42 - 11 = 31. That score came
  // on both days and must keep the earlier date.
  for (long long s = 31; s <= 42; ++s) local().submitScore(data::experienceLeaderboard, s, nullptr);
  runFrames(1);
  std::vector<LeaderboardRow> rows = leaderboardRows(data::experienceLeaderboard, 10);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front().score, 42);
  EXPECT_EQ(rows.back().score, 33);
  auto at31 = leaderboardRows(data::experienceLeaderboard, 100);
  EXPECT_EQ(at31[11].score, 31);
  EXPECT_EQ(at31[11].date, "2025-02-01") << "the day it was first reached";
  EXPECT_EQ(at31.size(), 13u) << "each score once";

  rd::EntityRef w = openWindow();
  w->get<GPGservices>()->ShowLeaderboards();
  runFrames(1);
  rd::Entity* screen = engine->find("leaderboards(Clone)");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->find("title")->get<rd::Text>()->text, "Leaderboards - Local scores");
  EXPECT_EQ(screen->find("levels/row0/score")->get<rd::Text>()->text, "lv 42");
  EXPECT_EQ(screen->find("levels/row0/date")->get<rd::Text>()->text, "2025-02-09");
  EXPECT_EQ(screen->find("levels/row9/rank")->get<rd::Text>()->text, "10.");
  EXPECT_FALSE(screen->find("levelsEmpty")->activeSelf());
  EXPECT_TRUE(screen->find("wavesEmpty")->activeSelf()) << "no arena waves yet";
  EXPECT_FALSE(screen->find("waves/row0")->activeSelf());
  // The first screen is still open, so asking again must not leave two of them.
  w->get<GPGservices>()->ShowLeaderboards();
  runFrames(1);
  int screens = 0;
  for (rd::Entity* e : engine->rootEntities()) screens += e->name == "leaderboards(Clone)";
  EXPECT_EQ(screens, 1) << "one screen at a time";
}

// Automatic submissions: each level-up and the return from the arena, only
// when signed in.
TEST_F(GameServicesWindow, AutomaticSubmissionsOnlyWhenSignedIn) {
  newGameToVillage();
  // Signed out comes first and has to leave the list empty. The same events are then repeated
  // signed in, so the sign-in is the only difference.
  for (bool signedIn : {false, true}) {
    fake().signedIn = signedIn;
    fake().submitted.clear();
    // Experience equal to the gate is already enough for a level-up, which sends the first score.
    data::exp = data::expgate;
    data::checkforlvlup();
    // Both values are read on arrival in the village, so they are set before the load; coming from
    // the arena is what sends the cleared waves.
    data::levelName = "gladiatorArena";
    data::clearedArenaWaves = 6;
    engine->loadScene("village");
    runFrames(2);
    if (!signedIn) {
      EXPECT_TRUE(fake().submitted.empty());
      continue;
    }
    // data::level is read after the level-up, so the new level is expected, and it comes before
    // the waves.
    const std::vector<std::pair<std::string, long long>> expected{{data::experienceLeaderboard, data::level},
                                                                  {data::arenaLeaderboard, 6}};
    EXPECT_EQ(fake().submitted, expected);
  }
}

// Tests the main menu's switch, whose setting is kept in storage under GPGState. The scene has one
// object for each position, gpgOff and gpgON, and a press on the one shown changes to the other.
class MainMenuSwitch : public GameServicesWindow {};

TEST_F(MainMenuSwitch, TheStoredChoiceSetsTheSwitchAndSignsIn) {
  struct Case {
    int stored;  // -1: absent
    bool signsIn, offShown, onShown;
  };
  // Any other value leaves the switch as the scene has it.
  for (Case c : {Case{-1, false, true, false}, Case{0, false, true, false}, Case{1, true, false, true},
                 Case{5, false, true, true}}) {
    SCOPED_TRACE(c.stored);
    if (c.stored < 0)
      engine->storage.deleteKey("GPGState");
    else
      engine->storage.setInt("GPGState", c.stored);
    // The fake outlives the scene, so a sign-in from an earlier case would otherwise still show in
    // the next one.
    fake().signedIn = false;
    loadScene("mainmenu");
    runFrames(1);
    EXPECT_EQ(fake().isSignedIn(), c.signsIn);
    EXPECT_EQ(engine->find("MainMenu/gpg/gpgOff") != nullptr, c.offShown);
    EXPECT_EQ(engine->find("MainMenu/gpg/gpgON") != nullptr, c.onShown);
    EXPECT_EQ(engine->storage.getInt("GPGState", -1), c.stored < 0 ? 0 : c.stored) << "absent counts as 0";
  }
}

TEST_F(MainMenuSwitch, AFailedSignInSwitchesTheSettingOff) {
  fake().signInSucceeds = false;
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/gpg/gpgOff"));
  // The choice is stored as soon as the switch is pressed. When the refusal arrives a frame later
  // it has to be taken back, or the next start would try to sign in again.
  EXPECT_EQ(engine->storage.getInt("GPGState"), 1);
  runFrames(1);
  EXPECT_EQ(engine->storage.getInt("GPGState"), 0);
  EXPECT_NE(engine->find("MainMenu/gpg/gpgOff"), nullptr);
}

TEST_F(MainMenuSwitch, SwitchingOffSignsOut) {
  fake();
  engine->storage.setInt("GPGState", 1);
  loadScene("mainmenu");
  // Signing in from the stored choice is also answered on a later frame; without it there would be
  // no gpgON to press.
  runFrames(1);
  ASSERT_TRUE(fake().isSignedIn());
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/gpg/gpgON"));
  // Signing out has no callback, so its effect is checked without running a frame.
  EXPECT_FALSE(fake().isSignedIn());
  EXPECT_EQ(fake().signOuts, 1);
  EXPECT_EQ(engine->storage.getInt("GPGState"), 0);
}

}  // namespace
