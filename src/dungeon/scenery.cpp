/*
 * Dresses the dungeon with two independent components: one picks a debris picture at random, the
 * other keeps a ceiling above the hero by means of timers.
 */
#include "dungeon/scenery.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void debrisGenerator::start() {
  auto pictures = engine().assets.textureFolder("debris/debrisTextures");
  if (pictures.empty()) return;
  auto picture = pictures[engine().random.range(0, static_cast<int>(pictures.size()) - 1)];
  auto* sprite = entity().getOrAdd<rd::SpriteRenderer>();
  sprite->texture = picture;
  sprite->rect = {0, 0, 8, 8};
  sprite->pivot = {0.5f, 0.5f};
  // The 90 degrees about x lay the upright sprite flat on the floor; the random angle then varies
  // how it lies.
  transform().setEulerAngles(rd::Vec3(90, static_cast<float>(engine().random.range(0, 359)), 0));
}

void CeilingScript::start() {
  player = engine().findWithTag("Player");
  playerRef_ = player;
  // Both timers are set before the entity hides itself, and Activate is what shows it again. By
  // then Follow has had time to place it over the hero.
  invokeRepeating("Follow", 1, 1);
  invoke("Activate", 5);
  entity().setActive(false);
}

void CeilingScript::Follow() {
  // The hero may be gone (a scene change in progress); look again next time.
  if (!playerRef_) playerRef_ = engine().findWithTag("Player");
  player = playerRef_.get();
  if (!player) return;
  rd::Vec3 p = player->transform.position();
  transform().setPosition(rd::Vec3(p.x, 3.1f, p.z));
}

void CeilingScript::Activate() { entity().setActive(true); }

RD_COMPONENT(debrisGenerator, "debrisGenerator") {}

RD_COMPONENT(CeilingScript, "CeilingScript") {
  d.field("player", &CeilingScript::player)
      .op("Follow", &CeilingScript::Follow)
      .op("Activate", &CeilingScript::Activate);
}
