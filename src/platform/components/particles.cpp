/*
 * Emits and moves particles in two separate stages. update() runs with the game and only counts
 * births into pending_; simulate(), driven by the drawing side, ages and moves the living, then
 * turns pending_ into new particles. The colour and size helpers derive a particle's look from its
 * age. Random draws happen in simulate() alone.
 */
#include "platform/components/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/random.h"

namespace rd {

namespace {
Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleEmitter::awake() {
  if (playOnAwake) play();
}

void ParticleEmitter::play() {
  playing_ = true;
  elapsed_ = 0;
  rateCarry_ = 0;
  // Added rather than assigned, so births already requested through emit() are kept. Playing again
  // while still playing restarts the clock and adds another burst.
  pending_ += burst;
  ++plays_;
}

void ParticleEmitter::stop() {
  playing_ = false;
  // Births not yet carried out are dropped too; without this the next simulate() would still
  // create them.
  pending_ = 0;
}

void ParticleEmitter::clear() {
  stop();
  particles_.clear();
}

void ParticleEmitter::update() {
  if (!playing_) return;
  float dt = engine().time.deltaTime;
  elapsed_ += dt;
  if (rate > 0) {
    // The fraction is carried between frames so that low rates still emit. At a rate of 20 and a
    // dt of 0.016 each frame adds 0.32: three frames give 0.96 and no particle, the fourth reaches
    // 1.28, emits one and keeps 0.28.
    rateCarry_ += rate * dt;
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= n;
    pending_ += n;
  }
  if (elapsed_ >= duration) {
    if (looping) {
      elapsed_ = 0;
      // Each lap repeats the burst but does not count in plays_.
      pending_ += burst;
    } else {
      // Unlike stop(), a play that runs out keeps pending_, so births counted in this last frame
      // still appear.
      playing_ = false;
    }
  }
  // Nothing may pile up where no one draws.
  pending_ = std::min(pending_, std::max(0, maxParticles));
}

void ParticleEmitter::simulate(float dt, Random& random) {
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.z -= gravity * dt;
    // The factor stops at zero: with a drag of 5 and a dt of 0.3 it would be -0.5 and throw the
    // particle backwards.
    if (drag > 0) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.position += p.velocity * dt;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
      particles_.end());
  // Counted after the dead are removed, so their places can be filled in the same call. With a
  // limit of 200 and 195 alive, 12 pending births yield 5.
  int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  int n = std::min(pending_, room);
  // Births that found no room are forgotten, not postponed.
  pending_ = 0;
  // Must agree with worldPosition(), which adds the emitter's position only when worldSpace is
  // off.
  Vec3 origin = worldSpace ? transform().position() : Vec3(0, 0, 0);
  for (int i = 0; i < n; ++i) {
    Particle p;
    // Half the spread lies on either side of the direction. Sine feeds x and cosine z, so 0
    // degrees heads toward +z and 90 toward +x.
    float a = (direction + random.rangeF(-spread * 0.5f, spread * 0.5f)) * kDegToRad;
    float v = random.rangeF(speed.x, speed.y);
    p.velocity = {std::sin(a) * v, 0, std::cos(a) * v};
    // The floor keeps life above zero, since colorOf() and sizeOf() divide by it.
    p.life = std::max(0.01f, random.rangeF(lifetime.x, lifetime.y));
    if (radius > 0) {
      float ra = random.rangeF(0, 360) * kDegToRad;
      float rr = random.rangeF(0, radius);
      p.position = origin + Vec3(std::sin(ra) * rr, 0, std::cos(ra) * rr);
    } else {
      p.position = origin;
    }
    // Sizes are fixed at birth, while colorOf() reads the emitter's present colours: changing size
    // affects new particles only, changing a colour also affects those alive.
    p.size0 = size.x;
    p.size1 = size.y;
    particles_.push_back(p);
  }
}

Vec3 ParticleEmitter::worldPosition(const Particle& p) const {
  return worldSpace ? p.position : transform().position() + p.position;
}

Color ParticleEmitter::colorOf(const Particle& p) const {
  return lerp(startColor, endColor, std::clamp(p.age / p.life, 0.0f, 1.0f));
}

float ParticleEmitter::sizeOf(const Particle& p) const {
  float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return p.size0 + (p.size1 - p.size0) * t;
}

}  // namespace rd

RD_COMPONENT_ID(rd::ParticleEmitter, "ParticleEmitter", ParticleEmitter) {
  d.field("playOnAwake", &rd::ParticleEmitter::playOnAwake)
      .field("looping", &rd::ParticleEmitter::looping)
      .field("duration", &rd::ParticleEmitter::duration)
      .field("burst", &rd::ParticleEmitter::burst)
      .field("rate", &rd::ParticleEmitter::rate)
      .field("maxParticles", &rd::ParticleEmitter::maxParticles)
      .field("lifetime", &rd::ParticleEmitter::lifetime)
      .field("speed", &rd::ParticleEmitter::speed)
      .field("direction", &rd::ParticleEmitter::direction)
      .field("spread", &rd::ParticleEmitter::spread)
      .field("radius", &rd::ParticleEmitter::radius)
      .field("size", &rd::ParticleEmitter::size)
      .field("startColor", &rd::ParticleEmitter::startColor)
      .field("endColor", &rd::ParticleEmitter::endColor)
      .field("gravity", &rd::ParticleEmitter::gravity)
      .field("drag", &rd::ParticleEmitter::drag)
      .field("worldSpace", &rd::ParticleEmitter::worldSpace)
      .field("texture", &rd::ParticleEmitter::texture)
      .op("play", &rd::ParticleEmitter::play)
      .op("stop", &rd::ParticleEmitter::stop)
      .op("clear", &rd::ParticleEmitter::clear);
}
