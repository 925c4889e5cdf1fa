#pragma once
// The dialogue box that unfolds and types its text, and the books whose pages
// open by resizing their halves step by step.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/components/ui.h"
#include "platform/field_codec.h"
#include "platform/routine.h"

class messageboxscript : public rd::Component {
 public:
  rd::Text* message = nullptr;
  std::string messagetext;
  rd::Image* box = nullptr;

  void start() override;
  // Enter, Space or Escape close the box in front, as a click does.
  void update() override;
  // Bound to a click on the box.
  void CloseBox();

  int currentHeight() const { return boxsize; }
  bool isClosing() const { return closing_; }

 private:
  rd::Routine opening();
  rd::Routine closing();
  void setBoxHeight();
  bool inFront() const;
  int boxsize = 0;
  bool closing_ = false;
  std::uint64_t openedFrame_ = 0;
};

// Opens a dialogue box with its text when its entity is created.
class OpenMessageBox : public rd::Component {
 public:
  std::string message = "enter text here";
  void start() override;
};

// Opens the book each time the back key is released.
class bookOpener : public rd::Component {
 public:
  rd::Image* bookLeftSide = nullptr;
  rd::Image* bookRightSide = nullptr;
  void update() override;
};

// Opens the first tutorial page when it is created.
class tutorialController : public rd::Component {
 public:
  rd::Image* book = nullptr;
  rd::Image* book2 = nullptr;
  void start() override;

 private:
  int startPos = 0;
};

// On a desktop (or in a browser), adds the keys that do what its text says the
// on-screen controls do, as a paragraph of their own.
class desktopKeys : public rd::Component {
 public:
  std::string keys;
  void start() override;
};

// Replaces its page with the next one.
class pageChanger : public rd::Component {
 public:
  rd::TemplateRef nextPage;
  void changePage();
};

// The last page: opens, closes itself and leaves a farewell box.
class pageChangerLastPage : public rd::Component {
 public:
  rd::Image* book = nullptr;
  rd::Image* book2 = nullptr;
  void start() override;
  void onDestroy() override;

 private:
  int startPos = 0;
};
