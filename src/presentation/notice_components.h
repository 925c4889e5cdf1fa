#pragma once
// Components of the floating notices and numbers, and the timed removal that
// ends their short lives.
#include <string>

#include "platform/component.h"
#include "platform/components/ui.h"
#include "platform/field_codec.h"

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

// Removes its entity destroyTime seconds after its first frame; callers may
// change the delay right after placing the copy.
class destroyaftertime : public rd::Component {
 public:
  bool spawnSomething = false;
  rd::TemplateRef spawnAfterDestroy;
  float destroyTime = 0.2f;

  void start() override;
  void destroyObject();
};
