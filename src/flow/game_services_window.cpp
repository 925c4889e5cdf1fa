/*
 * Drives two windows on top of the engine's optional game service. The first checks the hero's
 * level when it starts, then signs in, submits the level, asks for the leaderboards or sells entry
 * to the arena; its buttons reach these methods through the registered ops. Asking for the
 * leaderboards goes to the service, and a service that keeps scores locally calls back into the
 * hook set by installLeaderboardScreen, which creates the second window. That window reads the
 * local scores once in start and fills fixed rows with them.
 */
#include "flow/game_services_window.h"

#include <algorithm>
#include <map>

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/entity_ref.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "presentation/notices.h"
#include "state/data.h"

namespace {

constexpr const char* kGooglePlayGames = "Google Play Games";

const char* kGoogleHelp =
    "Using Google Play Games features require active internet connection, and Google Play Games account.\n\n'Google "
    "Play Games ONLINE' on top of the window means everything is okay and You can use the features.\n\nYou can submit "
    "Your experience level to global rankings, and view the leaderboards to see how good You are compared to other "
    "players.\n\nYour level will only get to leaderboards if You manually submit it by using 'Submit Your level' "
    "button. It won't update automatically, so keep submitting Your level as it gets higher.\n\nGood luck in becoming "
    "the best!";

rd::GameServices* services() { return rd::engine().services.get(); }

// With no service installed this falls back to the Google name, so statusText still has a name to
// show and helpText picks the Google text.
std::string serviceName() {
  rd::GameServices* s = services();
  return s ? s->name() : std::string(kGooglePlayGames);
}

// A missing service counts as signed out. Callers rely on this: after signedIn() returns true they
// use services() without a null check of their own.
bool signedIn() {
  rd::GameServices* s = services();
  return s && s->isSignedIn();
}

void setFontSize(rd::Entity* box, int size) {
  if (!box) return;
  if (auto* text = box->getInChildren<rd::Text>(true)) text->fontSize = size;
}

}  // namespace

std::string GPGservices::statusText(bool online) { return serviceName() + (online ? " ONLINE" : " OFFLINE"); }

std::string GPGservices::helpText() {
  const std::string name = serviceName();
  // The choice goes by the name alone, so a service whose name differs from this constant in any
  // character gets the on-device text below.
  if (name == kGooglePlayGames) return kGoogleHelp;
  // A service on the device: no internet, no account, and it is told what
  // really reaches the boards.
  return name +
         " are kept on this device, in the game's data folder: no internet connection and no account are "
         "needed.\n\n'" +
         name +
         " ONLINE' on top of the window means everything is okay and You can use the features.\n\nYour level is "
         "submitted each time You gain one, and the waves You survive in the arena when You come back from it. The "
         "'Submit Your level' button submits Your level at once.\n\nThe leaderboards show Your best 10 levels and "
         "arena waves, with the day each was first reached.\n\nGood luck in becoming the best!";
}

void GPGservices::setStatus(bool online) {
  if (authStatus) authStatus->text = statusText(online);
}

void GPGservices::start() {
  // Level 29 is turned away and level 30 is admitted. The return matters: the window has just been
  // handed to destroy, so nothing after it should touch the status line or the options.
  if (data::level < kLevelNeeded) {
    engine().destroy(&entity());
    engine().audio().play("refuse");
    general_functions::ShowMessage("Come back to me when You'll become stronger.");
    return;
  }
  setStatus(signedIn());
  // When the player is already signed in, the window opens in the state a successful
  // SignInCallback would leave, but without the login message.
  if (signedIn()) {
    ShowOptions();
    if (loginButton) loginButton->setActive(false);
  }
}

void GPGservices::ShowOptions() {
  for (rd::Entity* e : onlineOptions)
    if (e) e->setActive(true);
}

void GPGservices::Authenticate() {
  rd::GameServices* s = services();
  if (!s) return;
  // Sign-in may finish after this window is closed, and the callback holds a plain this pointer.
  // The first function lets the service ask whether the entity still exists, through a reference
  // that turns false once it is gone.
  rd::EntityRef self(&entity());
  s->startAndSignIn([self] { return static_cast<bool>(self); }, [this](bool ok) { SignInCallback(ok); });
}

void GPGservices::SignInCallback(bool success) {
  setStatus(success);
  if (success) {
    general_functions::ShowMessage("Login successful");
    if (loginButton) loginButton->setActive(false);
    ShowOptions();
  } else {
    general_functions::ShowMessage("Login Failed");
  }
}

void GPGservices::ShowLeaderboards() {
  if (!signedIn()) {
    rd::logDebug("Cannot show leaderboard: not authenticated");
    return;
  }
  services()->showLeaderboard("");
}

void GPGservices::SubmitScore() {
  if (!signedIn()) return;
  // The answer comes later; the message is shown even if the window has gone.
  services()->submitScore(data::experienceLeaderboard, data::level, [](bool ok) {
    general_functions::ShowMessage(ok ? "Your level has been submitted successfuly."
                                      : "Your level could not be submitted.");
  });
}

void GPGservices::EnterGladiatorArena() {
  // Gold is a whole-number price check here: 4999 is refused, while exactly 5000 passes and leaves
  // the hero with 0.
  if (data::gold <= kArenaFee - 1) {
    engine().audio().play("refuse");
    general_functions::ShowMessage("Who are You trying to trick?");
    return;
  }
  // Without the arena the fee would buy nothing.
  std::string why;
  // The scene is looked up before any gold is taken, so a failed lookup costs the player nothing;
  // the reason goes to the log and the player hears only the refusal sound.
  if (!engine().assets.sceneDocument("gladiatorArena", &why)) {
    rd::logError("the arena cannot be entered: " + why);
    engine().audio().play("refuse");
    return;
  }
  data::gold -= kArenaFee;
  engine().loadScene("gladiatorArena");
}

void GPGservices::ShowHelp() { setFontSize(general_functions::ShowMessage(helpText()), 15); }

void GPGservices::CloseWindow() { engine().destroy(&entity()); }

// Returns at most count rows, highest score first, and an empty list when no service is installed.
std::vector<LeaderboardRow> leaderboardRows(const std::string& board, size_t count) {
  std::vector<LeaderboardRow> rows;
  rd::GameServices* s = services();
  if (!s) return rows;
  // Entries come best first, the earlier of equal scores first; a score
  // submitted again (each level-up submits) shows once, on its first day.
  std::vector<rd::ScoreEntry> entries = s->localScores(board);
  // The map merges equal scores, because try_emplace leaves an existing key alone and so keeps the
  // date met first. Entries 12 (day A), 12 (day B) and 9 become 12 with day A and 9.
  std::map<long long, std::string> first;
  for (const rd::ScoreEntry& e : entries) first.try_emplace(e.score, e.date);
  // A map iterates in ascending order, so walking it backwards gives the best score first. The
  // limit counts distinct scores, since duplicates are already merged.
  for (auto it = first.rbegin(); it != first.rend() && rows.size() < count; ++it)
    rows.push_back({it->first, it->second});
  return rows;
}

// Writes one board into its prepared rows. The empty label is switched before the check on rows,
// so it is right even where the row container is absent.
void leaderboardScreen::fill(const std::string& board, rd::Entity* rows, rd::Text* empty, bool waves) {
  std::vector<LeaderboardRow> list = leaderboardRows(board, kRows);
  if (empty) empty->entity().setActive(list.empty());
  if (!rows) return;
  for (int i = 0; i < kRows; ++i) {
    rd::Entity* row = rows->find("row" + std::to_string(i));
    if (!row) continue;
    // With three results row0 to row2 are shown and row3 to row9 are hidden, so leftover
    // placeholder text in unused rows does not appear.
    const bool shown = static_cast<size_t>(i) < list.size();
    row->setActive(shown);
    if (!shown) continue;
    // Looks each text up by child name and skips a child or text component that is not there, so a
    // row may leave out a column.
    auto set = [&](const char* child, const std::string& text) {
      if (rd::Entity* c = row->find(child))
        if (auto* t = c->get<rd::Text>()) t->text = text;
    };
    set("rank", std::to_string(i + 1) + ".");
    const long long score = list[static_cast<size_t>(i)].score;
    set("score", waves ? std::to_string(score) + (score == 1 ? " wave" : " waves") : "lv " + std::to_string(score));
    set("date", list[static_cast<size_t>(i)].date.empty() ? "-" : list[static_cast<size_t>(i)].date);
  }
}

// The rows are read once here; scores submitted while the screen is open do not appear until it is
// opened again.
void leaderboardScreen::start() {
  if (title) title->text = "Leaderboards - " + serviceName();
  fill(data::experienceLeaderboard, levelRows, levelsEmpty, false);
  fill(data::arenaLeaderboard, waveRows, wavesEmpty, true);
}

void leaderboardScreen::CloseWindow() { engine().destroy(&entity()); }

void installLeaderboardScreen(rd::Engine& engine) {
  // Only a local service has this hook, so for another kind, or none, the call changes nothing. It
  // must run after the engine's service is set, and again if that service is replaced.
  auto* local = dynamic_cast<rd::LocalGameServices*>(engine.services.get());
  if (!local) return;
  // The hook outlives this call, so it captures a pointer to the engine instead of the local
  // reference parameter.
  rd::Engine* eng = &engine;
  local->onShowLeaderboard = [eng](const std::string&) {
    // Both boards on one screen, and one screen at a time.
    if (eng->find("leaderboards(Clone)")) return;
    eng->instantiate("UI/leaderboards", rd::Vec3(0, 0, 0));
  };
}

RD_COMPONENT(GPGservices, "GPGservices") {
  d.field("authStatus", &GPGservices::authStatus)
      .field("onlineOptions", &GPGservices::onlineOptions)
      .field("loginButton", &GPGservices::loginButton)
      .op("ShowOptions", &GPGservices::ShowOptions)
      .op("Authenticate", &GPGservices::Authenticate)
      .op("ShowLeaderboards", &GPGservices::ShowLeaderboards)
      .op("SubmitScore", &GPGservices::SubmitScore)
      .op("EnterGladiatorArena", &GPGservices::EnterGladiatorArena)
      .op("ShowHelp", &GPGservices::ShowHelp)
      .op("CloseWindow", &GPGservices::CloseWindow);
}

RD_COMPONENT(leaderboardScreen, "leaderboardScreen") {
  d.field("title", &leaderboardScreen::title)
      .field("levelRows", &leaderboardScreen::levelRows)
      .field("waveRows", &leaderboardScreen::waveRows)
      .field("levelsEmpty", &leaderboardScreen::levelsEmpty)
      .field("wavesEmpty", &leaderboardScreen::wavesEmpty)
      .op("CloseWindow", &leaderboardScreen::CloseWindow);
}
