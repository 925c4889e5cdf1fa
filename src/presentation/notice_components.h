#pragma once
// Components of the floating notices and numbers. Each template ends its own
// life with destroyaftertime.
#include <string>

#include "platform/component.h"
#include "platform/components/ui.h"

// A short notice near the hero; rises one unit per second.
class OSmessageScript : public rd::Component {
 public:
  rd::Text* message = nullptr;
  std::string messageStr;

  void start() override;
  void fadeOut();
};

class hitBoxScript : public rd::Component {
 public:
  rd::Text* message = nullptr;
  int hitValue = 0;
  bool critical = false;

  void start() override;
  void moveUp();
};

class healBoxScript : public rd::Component {
 public:
  rd::Text* message = nullptr;
  int healValue = 0;

  void start() override;
  void moveUp();
};

class expBoxScript : public rd::Component {
 public:
  rd::Text* message = nullptr;
  int expValue = 0;

  void start() override;
  void moveUp();
};
