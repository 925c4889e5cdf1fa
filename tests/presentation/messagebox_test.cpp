/*
 * Drives the message box, the tutorial pages and the book through simulated time and checks what
 * they show at chosen moments. The fixture runs an engine with one-millisecond frames, and show()
 * leaves the newest box in ref and its script in script, from which height() and typed() read. A
 * test opens something, advances by frames or seconds, then looks at sizes, text and whether
 * entities are still there. Input arrives through a button's click() or through keys pressed and
 * released on the engine.
 */
#include "presentation/messagebox.h"

#include <gtest/gtest.h>

#include "platform/components/ui.h"
#include "platform/entity_ref.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "support/game_fixture.h"

namespace {

// Millisecond frames, so the box's own waits decide the timing.
class FastFrames : public GameTest {
 protected:
  // The engine in use after the base set-up is replaced by one with a fixed step of 0.001 s, so
  // entities must be created only after this has run.
  void SetUp() override {
    GameTest::SetUp();
    rd::EngineConfig cfg;
    cfg.dataDir = dataDir();
    cfg.fixedDelta = 0.001f;
    engine = std::make_unique<rd::Engine>(cfg);
  }

  // Each call repoints ref and script at the newest box, so a test that needs an older box must
  // keep its own reference. script is a plain pointer and may be used only while the box lives;
  // ref can be tested for that.
  rd::Entity* show(const std::string& text) {
    rd::Entity* box = general_functions::ShowMessage(text);
    EXPECT_NE(box, nullptr);
    ref = box;
    script = box->get<messageboxscript>();
    return box;
  }
  float height() { return script->box->entity().get<rd::RectTransform>()->sizeDelta.y; }
  const std::string& typed() { return script->message->text; }

  rd::EntityRef ref;
  messageboxscript* script = nullptr;
};

TEST_F(FastFrames, BoxUnfoldsThenTypesOneCharacterAtATime) {
  const std::string text(100, 'a');
  show(text);
  runFrames(1);
  // The first frame already shows a tenth of the full 480.
  EXPECT_FLOAT_EQ(height(), 48);
  EXPECT_EQ(typed(), "");
  runSeconds(0.14);
  EXPECT_FLOAT_EQ(height(), 480);
  EXPECT_EQ(typed(), "");
  // Two characters are out at about 0.161 s, and the hundredth arrives between 1.061 s and 1.161
  // s, which is roughly 10 ms a character.
  runSeconds(0.02);
  EXPECT_EQ(typed().size(), 2u);
  runSeconds(0.9);
  EXPECT_LT(typed().size(), 100u);
  runSeconds(0.1);
  EXPECT_EQ(typed(), text);
  EXPECT_FLOAT_EQ(height(), 480);
}

TEST_F(FastFrames, EmptyTextOpensFullyAndStaysOpen) {
  show("");
  runSeconds(2);
  ASSERT_TRUE(ref);
  EXPECT_FLOAT_EQ(height(), 480);
  EXPECT_EQ(typed(), "");
}

TEST_F(FastFrames, ClickClosesAtAnyPointAndRemovesTheBox) {
  show("Hello there");
  runSeconds(0.05);  // still unfolding
  // This height is caught partway, so finding it unchanged 0.05 s after the click shows that the
  // unfolding has stopped and the folding has not begun.
  float reached = height();
  ASSERT_LT(reached, 480);
  script->box->entity().get<rd::Button>()->click();
  runSeconds(0.05);
  EXPECT_EQ(typed(), "");
  EXPECT_FLOAT_EQ(height(), reached);  // the pause before folding
  runSeconds(0.3);
  EXPECT_FALSE(ref);
}

TEST_F(FastFrames, EnterSpaceOrEscapeCloseTheBoxInFront) {
  for (const char* key : {"return", "space", "escape"}) {
    SCOPED_TRACE(key);
    // show() moves ref to the upper box, so first keeps hold of the lower one through the first
    // key.
    rd::Entity* under = show("Under");
    rd::EntityRef first = under;
    show("Over");
    runFrames(1);
    engine->input.pressKey(key);
    engine->input.releaseKey(key);
    runFrames(1);
    runSeconds(0.5);
    EXPECT_FALSE(ref) << "the newest box goes";
    EXPECT_TRUE(first) << "one key, one box";
    engine->input.pressKey(key);
    engine->input.releaseKey(key);
    runFrames(1);
    runSeconds(0.5);
    EXPECT_FALSE(first);
  }
  // Here the release comes before the box has run a frame, unlike above, so it must not close the
  // box.
  show("Opened by the same release");
  engine->input.pressKey("return");
  engine->input.releaseKey("return");
  runFrames(1);
  runSeconds(0.5);
  EXPECT_TRUE(ref);
}

TEST_F(FastFrames, TypingNeverSplitsACharacter) {
  show("é✓");
  // In UTF-8 the first character takes two bytes and the second three, so typing byte by byte
  // would show a broken sequence at these moments.
  runSeconds(0.155);
  EXPECT_EQ(typed(), "é");
  runSeconds(0.02);
  EXPECT_EQ(typed(), "é✓");
}

TEST_F(FastFrames, TutorialTurnsItsPagesAndSaysGoodbye) {
  rd::Entity* page = engine->instantiate("UI/tutorial/walkingtutorial", rd::Vec3(0, 0, 0));
  ASSERT_NE(page, nullptr);
  runFrames(1);
  EXPECT_TRUE(page->child(0)->activeSelf());
  runSeconds(0.8);
  auto* tc = page->get<tutorialController>();
  // An opened page has its first half folded to width 0 and its second half at the full 640.
  EXPECT_FLOAT_EQ(tc->book->entity().get<rd::RectTransform>()->sizeDelta.x, 0);
  EXPECT_FLOAT_EQ(tc->book2->entity().get<rd::RectTransform>()->sizeDelta.x, 640);

  std::vector<std::string> seen;
  for (int turn = 0; turn < 10; ++turn) {
    rd::Entity* current = nullptr;
    // Each click on next puts another entity in place of the page, so the current one is looked up
    // afresh: a live root with a pageChanger. After the fourth page none is left and the loop
    // ends; ten turns is only a limit.
    for (auto& e : engine->allEntities())
      if (!e->parent() && !e->isRemoved() && e->get<pageChanger>()) current = e.get();
    if (!current) break;
    seen.push_back(current->name);
    current->find("content/book2/next")->get<rd::Button>()->click();
    runSeconds(0.8);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"walkingtutorial(Clone)", "attacktutorial(Clone)", "usetutorial(Clone)",
                                            "backpacktutorial(Clone)"}));
  runSeconds(1);
  std::vector<rd::Entity*> boxes = engine->findAllWithTag("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  for (auto& e : engine->allEntities()) EXPECT_FALSE(!e->isRemoved() && e->get<pageChangerLastPage>());
  // The words are looked for in the typed text, so the box needs time to write that far.
  runSeconds(4);
  EXPECT_NE(boxes[0]->get<messageboxscript>()->message->text.find("GOOD LUCK!"), std::string::npos);
}

// While a page unfolds, its text keeps its lines and the page shows as much of
// them as it has room for; on a desktop the keys come with the touch controls.
TEST_F(FastFrames, TutorialPagesClipTheirTextAndNameTheKeys) {
  const char* pages[] = {"walkingtutorial", "attacktutorial", "usetutorial", "backpacktutorial"};
  for (const char* name : pages) {
    SCOPED_TRACE(name);
    rd::Entity* page = engine->instantiate(std::string("UI/tutorial/") + name, rd::Vec3(0, 0, 0));
    ASSERT_NE(page, nullptr);
    runFrames(1);
    rd::Entity* sheet = page->find("content/book2");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->get<rd::RectMask>(), nullptr);
    rd::Entity* text = sheet->find("text");
    // Both widths are measured against the same fixed layout, so a difference could only come from
    // the text's own rectangle.
    const rd::Vec2 layout{800, 480};
    const float early = text->get<rd::RectTransform>()->size(layout).x;
    runSeconds(0.8);
    EXPECT_FLOAT_EQ(sheet->get<rd::RectTransform>()->sizeDelta.x, 640);
    EXPECT_FLOAT_EQ(text->get<rd::RectTransform>()->size(layout).x, early) << "the lines do not reflow";
    EXPECT_NE(text->get<rd::Text>()->text.find("\n\nKeyboard: "), std::string::npos) << text->get<rd::Text>()->text;
    engine->destroy(page);
    runFrames(1);
  }
}

TEST_F(FastFrames, LastPageSaysGoodbyeHoweverItIsRemoved) {
  rd::Entity* page = engine->instantiate("UI/tutorial/lastpage", rd::Vec3(0, 0, 0));
  runSeconds(0.1);  // still opening
  // The page is destroyed from outside before it has finished opening, so the goodbye has to come
  // from the removal itself.
  engine->destroy(page);
  runFrames(1);
  EXPECT_EQ(engine->findAllWithTag("messagebox").size(), 1u);
}

TEST_F(FastFrames, BookOpensOnEachReleaseOfTheBackKey) {
  rd::Entity* book = engine->createEntity("book");
  rd::Entity* content = engine->createEntity("content", book);
  content->setActive(false);
  auto* opener = book->add<bookOpener>();
  rd::Entity* left = engine->createEntity("left", content);
  // The sides start the opposite way round from the result: left 640 wide, right 0. Opening swaps
  // the widths, and the right side's height goes from 10 to 300.
  left->add<rd::RectTransform>()->sizeDelta = {640, 300};
  opener->bookLeftSide = left->add<rd::Image>();
  rd::Entity* right = engine->createEntity("right", content);
  right->add<rd::RectTransform>()->sizeDelta = {0, 10};
  opener->bookRightSide = right->add<rd::Image>();
  runSeconds(0.5);
  EXPECT_FALSE(content->activeSelf());

  // A release with no press before it is enough to open the book.
  engine->input.releaseKey("escape");
  runSeconds(0.8);
  EXPECT_TRUE(content->activeSelf());
  EXPECT_EQ(left->get<rd::RectTransform>()->sizeDelta, rd::Vec2(0, 300));
  EXPECT_EQ(right->get<rd::RectTransform>()->sizeDelta, rd::Vec2(640, 300));
}

TEST_F(FastFrames, OpenMessageBoxShowsItsTextWhenCreated) {
  rd::Entity* e = engine->createEntity("sign");
  e->add<OpenMessageBox>()->message = "Welcome";
  // Half a second covers about 0.15 s of unfolding and seven characters at about 10 ms each.
  runSeconds(0.5);
  std::vector<rd::Entity*> boxes = engine->findAllWithTag("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->get<messageboxscript>()->message->text, "Welcome");
}

TEST_F(FastFrames, TheBoxIsReadOverAFade) {
  // A death fades the screen out and speaks in the same moment.
  general_functions::FadeScreenOut();
  rd::Entity* box = show("You are dead.");
  rd::Entity* fade = engine->find("fadeout(Clone)");
  ASSERT_NE(fade, nullptr);
  // With a lower sorting order the box would be covered by the fade and could not be read.
  EXPECT_GT(box->get<rd::Canvas>()->sortingOrder, fade->get<rd::Canvas>()->sortingOrder);
}

}  // namespace
