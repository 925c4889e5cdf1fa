#pragma once
// Small companions of the hero's controller: a drawn pointer, a short-lived
// ground-level object, a follower, a window's close control and a scene-set number.
#include <memory>

#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/texture.h"
#include "platform/ui_input.h"

// Draws its picture at the pointer, over everything.
class mouse_pointer : public rd::Component, public rd::ImmediateGui {
 public:
  std::shared_ptr<rd::Texture> cursorTexture;
  void start() override;
  void onGui(rd::GuiPainter& painter) override;
};

// Stays upright at height 2; gone 5 s after its first frame, or at once on a collision.
class positioner : public rd::Component {
 public:
  void update() override;
  void onCollisionEnter(rd::Entity& other) override;

 private:
  bool removalAsked_ = false;
};

// Copies the position of its target every frame.
class KeepPosition : public rd::Component {
 public:
  rd::Entity* target = nullptr;
  void update() override;
  void start() override;

 private:
  rd::EntityRef followed_;  // target, safe once it is removed
};

// A close control for a window placed by a button (the backpack until its own
// screen fills it): removes the window, the root of its hierarchy.
class windowcloser : public rd::Component {
 public:
  void close();
};

// A number for the scene to set; nothing reads it but content.
class buttonLimiter : public rd::Component {
 public:
  int limitNumber = 0;
};
