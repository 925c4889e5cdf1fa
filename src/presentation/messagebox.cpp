#include "presentation/messagebox.h"

#include <algorithm>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"

namespace {

constexpr int boxStep = 48;
constexpr float boxWait = 0.015f;
constexpr float typeWait = 0.01f;
constexpr int pageStep = 64;
constexpr float pageWait = 0.035f;

// Widget sizes are set through sizeDelta: the box and page templates use
// point anchors, so sizeDelta is the size.
rd::RectTransform* rectOf(rd::Component* c) { return c ? c->entity().get<rd::RectTransform>() : nullptr; }

// Length in bytes of the UTF-8 sequence starting at s[i], so typing never
// shows half a character.
size_t charLength(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - i);
}

// The opening shared by the books: the first page folds away, then the second
// unfolds. The last tutorial page then closes itself. counter is the owner's
// width field, or null for a run that keeps its own.
rd::Routine openBook(rd::Component& owner, rd::Image* first, rd::Image* second, int* counter, bool closeAfter) {
  int own = 0;
  int& width = counter ? *counter : own;
  width = 640;
  if (rd::Entity* content = owner.entity().child(0)) content->setActive(true);
  for (int i = 0; i < 10; ++i) {
    width -= pageStep;
    if (rd::RectTransform* a = rectOf(first)) a->sizeDelta = rd::Vec2(static_cast<float>(width), a->sizeDelta.y);
    co_await rd::seconds(pageWait);
  }
  for (int i = 0; i < 10; ++i) {
    width += pageStep;
    rd::RectTransform* a = rectOf(first);
    if (rd::RectTransform* b = rectOf(second))
      b->sizeDelta = rd::Vec2(static_cast<float>(width), a ? a->sizeDelta.y : b->sizeDelta.y);
    co_await rd::seconds(pageWait);
  }
  if (!closeAfter) co_return;
  width = 0;
  co_await rd::seconds(0.25f);
  owner.engine().destroy(&owner.entity());
}

}  // namespace

void messageboxscript::setBoxHeight() {
  // A close during the opening shrinks past zero; never draw a negative height.
  if (rd::RectTransform* r = rectOf(box)) r->sizeDelta.y = static_cast<float>(std::max(boxsize, 0));
}

void messageboxscript::start() {
  openedFrame_ = engine().time.frameCount;
  setBoxHeight();
  startRoutine(opening());
}

bool messageboxscript::inFront() const {
  for (rd::Component* c : engine().componentsOf<messageboxscript>()) {
    auto* other = static_cast<messageboxscript*>(c);
    if (other != this && !other->closing_ && !other->entity().isRemoved() && other->attachOrder() > attachOrder())
      return false;
  }
  return true;
}

void messageboxscript::update() {
  // The release that opened the box (a key of a window under it) does not close it.
  if (closing_ || engine().time.frameCount == openedFrame_) return;
  const rd::Input& in = engine().input;
  if (!in.keyReleased("return") && !in.keyReleased("space") && !in.keyReleased("escape")) return;
  if (inFront()) CloseBox();
}

rd::Routine messageboxscript::opening() {
  for (int i = 0; i < 10; ++i) {
    boxsize += boxStep;
    setBoxHeight();
    co_await rd::seconds(boxWait);
  }
  const std::string text = messagetext;
  int typed = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = charLength(text, i);
    if (message) message->text += text.substr(i, n);
    // A tick for every third letter: one for each would buzz at this speed.
    if (typed++ % 3 == 0 && text[i] != ' ') engine().audio().play("type", 0.8f);
    i += n;
    co_await rd::seconds(typeWait);
  }
}

void messageboxscript::CloseBox() {
  closing_ = true;
  stopAllRoutines();
  startRoutine(closing());
}

rd::Routine messageboxscript::closing() {
  if (message) message->text.clear();
  co_await rd::seconds(0.1f);
  for (int i = 0; i < 10; ++i) {
    boxsize -= boxStep;
    setBoxHeight();
    co_await rd::seconds(boxWait);
  }
  engine().destroy(&entity());
}

void OpenMessageBox::start() { general_functions::ShowMessage(message); }

void bookOpener::update() {
  // Each release starts its own run; two runs side by side write the same rectangles.
  if (engine().input.keyReleased("escape")) startRoutine(openBook(*this, bookLeftSide, bookRightSide, nullptr, false));
}

void tutorialController::start() { startRoutine(openBook(*this, book, book2, &startPos, false)); }

void pageChanger::changePage() {
  engine().destroy(&entity());
  if (!nextPage.empty()) engine().instantiate(nextPage.name, rd::Vec3(0, 0, 0));
}

void pageChangerLastPage::start() { startRoutine(openBook(*this, book, book2, &startPos, true)); }

void pageChangerLastPage::onDestroy() {
  general_functions::ShowMessage(
      "That's all you need to know to begin playing :) Feel free to explore the world, and don't hesistate to "
      "experiment with it on your own! Maybe You'll discover something really unexpected? :> \n\nGOOD LUCK!\n<to "
      "close this box just click it>");
}

void desktopKeys::start() {
#if !defined(__ANDROID__)
  if (auto* text = entity().get<rd::Text>(); text && !keys.empty()) text->text += "\n\n" + keys;
#endif
}

RD_COMPONENT(desktopKeys, "desktopKeys") { d.field("keys", &desktopKeys::keys); }
RD_COMPONENT(messageboxscript, "messageboxscript") {
  d.field("message", &messageboxscript::message)
      .field("messagetext", &messageboxscript::messagetext)
      .field("box", &messageboxscript::box)
      .op("CloseBox", &messageboxscript::CloseBox);
}
RD_COMPONENT(OpenMessageBox, "OpenMessageBox") { d.field("message", &OpenMessageBox::message); }
RD_COMPONENT(bookOpener, "bookOpener") {
  d.field("bookLeftSide", &bookOpener::bookLeftSide).field("bookRightSide", &bookOpener::bookRightSide);
}
RD_COMPONENT(tutorialController, "tutorialController") {
  d.field("book", &tutorialController::book).field("book2", &tutorialController::book2);
}
RD_COMPONENT(pageChanger, "pageChanger") {
  d.field("nextPage", &pageChanger::nextPage).op("changePage", &pageChanger::changePage);
}
RD_COMPONENT(pageChangerLastPage, "pageChangerLastPage") {
  d.field("book", &pageChangerLastPage::book).field("book2", &pageChangerLastPage::book2);
}
