#pragma once
// What hurts the hero besides the monsters' blows: enemy bullets, ghosts, fire
// and blasts; and the status effects he carries (poisoned, burning, paralysed,
// the last being simply his movement switched off) with their tints and ticks.
#include "platform/component.h"
#include "platform/math.h"

class player_damage : public rd::Component {
 public:
  int thrustx = 0;
  int thrustz = 0;
  int counter = 0;  // burning ticks still to come
  bool isburning = false;
  bool ispoisoned = false;

  void onCollisionEnter(rd::Entity& other) override;
  void onTriggerEnter(rd::Entity& other) override;
  void onTriggerExit(rd::Entity& other) override;

  // A monster's shot reaching the hero: its effects, the depth's damage, and it goes.
  void hitByBullet(rd::Entity& bullet);

  void Paralyze();
  void ControlBack();
  void burning();

  // The hero's body sprite: white normally, green poisoned, red burning, yellow paralysed.
  void tint(rd::Color c);
  void playHitEffect();

  static constexpr rd::Color white() { return {1, 1, 1, 1}; }
  static constexpr rd::Color green() { return {0, 1, 0, 1}; }
  static constexpr rd::Color red() { return {1, 0, 0, 1}; }
  static constexpr rd::Color yellow() { return {1, 0.92f, 0.016f, 1}; }

  // The hero's own, or null without a hero.
  static player_damage* hero();
};

namespace general_functions {
void ApplyEffectPoison();
// Refuses in fire-resistant armour; callers other than the monsters' blows
// check isburning first.
void ApplyEffectBurn();
void ApplyEffectParalyze();
}  // namespace general_functions
