#pragma once
// Particle bursts and streams (blood, sparks, smoke, the hero's hit effect).
// The component keeps the emitter's state every frame; the particles
// themselves move only where they are drawn, so a headless run (which draws
// nothing) takes no random draws for them and stays reproducible.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/texture.h"

namespace rd {

class Random;

class ParticleEmitter : public Component {
 public:
  // Emission
  bool playOnAwake = false;
  bool looping = false;
  float duration = 0.3f;  // seconds a play lasts (a loop's length)
  int burst = 12;         // particles at the start of each play
  float rate = 0;         // further particles per second while playing
  int maxParticles = 200;
  // Each particle
  Vec2 lifetime{0.3f, 0.6f};  // seconds, min and max
  Vec2 speed{2, 5};           // world units per second, min and max
  float direction = 0;        // degrees clockwise from screen-up (+z)
  float spread = 360;         // degrees around the direction
  float radius = 0;           // start points lie within this distance
  Vec2 size{0.25f, 0.1f};     // world units at birth and at death
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float gravity = 0;                 // units per second squared toward screen-down (-z)
  float drag = 0;                    // fraction of speed lost per second
  bool worldSpace = true;            // particles stay where they were born when the emitter moves
  std::shared_ptr<Texture> texture;  // none: square pixels

  struct Particle {
    Vec3 position;  // world, or relative to the emitter
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size0 = 0.25f, size1 = 0.1f;
  };

  void play();
  void stop();   // no new particles; those alive fade out
  void clear();  // stop and remove every particle
  void emit(int count) { pending_ += count; }
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || pending_ > 0 || !particles_.empty(); }
  int plays() const { return plays_; }

  // Births and moves particles by dt; the drawing side calls it with a random source of its
  // own, never the game's.
  void simulate(float dt, Random& random);
  const std::vector<Particle>& particles() const { return particles_; }
  // Where a particle is in the world now.
  Vec3 worldPosition(const Particle& p) const;
  Color colorOf(const Particle& p) const;
  float sizeOf(const Particle& p) const;

  void awake() override;
  void update() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0;
  float rateCarry_ = 0;
  int pending_ = 0;
  int plays_ = 0;
  std::vector<Particle> particles_;
};

}  // namespace rd
