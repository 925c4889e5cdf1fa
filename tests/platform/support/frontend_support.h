#pragma once
// Small pieces shared by the front-end tests: a headless backend of any size,
// documents built from JSON text, pointer clicks, and a component that counts calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "platform/ui_input.h"

namespace fe {

class SizedBackend : public rd::HeadlessBackend {
 public:
  SizedBackend(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

// Counts the calls of its operations; "value" keeps the last float argument.
class CallCounter : public rd::Component {
 public:
  int hits = 0;
  int presses = 0;
  int releases = 0;
  float value = -1;
  void hit() { ++hits; }
  void press() { ++presses; }
  void release() { ++releases; }
  void setValue(float v) { value = v; }
};

// A bare engine over the real content, with the front-end systems.
struct Rig {
  explicit Rig(int w = 800, int h = 480) : backend(w, h) {
    engine = std::make_unique<rd::Engine>();
    engine->setBackend(&backend);
    rd::installFrontEndSystems(*engine);
  }
  rd::Entity* build(const std::string& json) {
    std::vector<std::string> errors;
    rd::Entity* raw = engine->buildDocument(nlohmann::json::parse(json), "test", nullptr, errors);
    for (auto& err : errors) ADD_FAILURE() << err;
    if (!raw) return nullptr;
    // A placed copy is a finished entity, as a template's copy would be.
    rd::Entity* e = engine->instantiate(*raw, raw->transform.localPosition(), raw->transform.localRotation());
    e->name = raw->name;
    engine->destroy(raw);
    engine->step();
    return e;
  }
  void click(rd::Vec2 at) {
    engine->input.pointerPress(at);
    engine->input.pointerRelease(at);
    engine->step();
  }
  void press(rd::Vec2 at) {
    engine->input.pointerPress(at);
    engine->step();
  }
  void drag(rd::Vec2 at) {
    engine->input.pointerMove(at);
    engine->step();
  }
  void release(rd::Vec2 at) {
    engine->input.pointerRelease(at);
    engine->step();
  }
  rd::Vec2 centreOf(const std::string& path) {
    rd::Entity* e = engine->find(path);
    EXPECT_NE(e, nullptr) << path;
    rd::Vec2 p{-1, -1};
    if (e) {
      EXPECT_TRUE(rd::widgetWindowCenter(*engine, *e->get<rd::RectTransform>(), p)) << path;
    }
    return p;
  }
  template <class T>
  T* comp(const std::string& path) {
    rd::Entity* e = engine->find(path);
    return e ? e->get<T>() : nullptr;
  }
  SizedBackend backend;
  std::unique_ptr<rd::Engine> engine;
};

}  // namespace fe
