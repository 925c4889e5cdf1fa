/*
 * Writes each floating text once in start() and then moves it up by a repeating timer. The values
 * are read only at that moment, so whoever places a notice must fill in its fields before start()
 * runs; later changes do not reach the text.
 */
#include "presentation/notice_components.h"

#include "platform/component_registry.h"
#include "platform/transform.h"

namespace {
// The floating texts lie flat, so "up the screen" is +z.
void rise(rd::Component& c) { c.transform().translate(rd::Vec3(0, 0, 0.1f)); }
}  // namespace

void OSmessageScript::start() {
  // A step of 0.1 every 0.1 s makes one unit per second.
  invokeRepeating("fadeOut", 0.1f, 0.1f);
  if (message) message->text = messageStr;
}
// Only moves the text; its colour and alpha stay as they are.
void OSmessageScript::fadeOut() { rise(*this); }

void hitBoxScript::start() {
  invokeRepeating("moveUp", 0.1f, 0.1f);
  // A critical hit of 12 reads "-12!". The minus is always added, so hitValue is expected as a
  // positive amount.
  if (message) message->text = "-" + std::to_string(hitValue) + (critical ? "!" : "");
}
void hitBoxScript::moveUp() { rise(*this); }

void healBoxScript::start() {
  invokeRepeating("moveUp", 0.1f, 0.1f);
  // A heal of 5 reads "+5"; without a text widget the entity still rises.
  if (message) message->text = "+" + std::to_string(healValue);
}
void healBoxScript::moveUp() { rise(*this); }

void expBoxScript::start() {
  invokeRepeating("moveUp", 0.1f, 0.1f);
  // No sign here: 50 reads "50XP".
  if (message) message->text = std::to_string(expValue) + "XP";
}
void expBoxScript::moveUp() { rise(*this); }

RD_COMPONENT(OSmessageScript, "OSmessageScript") {
  d.field("message", &OSmessageScript::message)
      .field("messageStr", &OSmessageScript::messageStr)
      .op("fadeOut", &OSmessageScript::fadeOut);
}
RD_COMPONENT(hitBoxScript, "hitBoxScript") {
  d.field("message", &hitBoxScript::message)
      .field("hitValue", &hitBoxScript::hitValue)
      .field("critical", &hitBoxScript::critical)
      .op("moveUp", &hitBoxScript::moveUp);
}
RD_COMPONENT(healBoxScript, "healBoxScript") {
  d.field("message", &healBoxScript::message)
      .field("healValue", &healBoxScript::healValue)
      .op("moveUp", &healBoxScript::moveUp);
}
RD_COMPONENT(expBoxScript, "expBoxScript") {
  d.field("message", &expBoxScript::message)
      .field("expValue", &expBoxScript::expValue)
      .op("moveUp", &expBoxScript::moveUp);
}
