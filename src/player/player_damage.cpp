/*
 * Turns contacts with the hero into lost health and status effects. The physics callbacks sort the
 * other body by its tag; shots go to hitByBullet(), and effects pass through the ApplyEffect
 * functions, which find the hero by themselves. Burning and loss of control end through timers
 * that call burning() and ControlBack() by name. Health is only lowered here, in data::currenthp;
 * shooting::update() notices when it falls below 1 and starts the death.
 */
#include "player/player_damage.h"

#include <nlohmann/json.hpp>
#include <string>

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/components/character_movement.h"
#include "platform/components/particles.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

// Worn slot 0 holds the armour; an empty slot or an item without stats gives no resistance.
bool armourResistsFire() {
  rd::Entity* armour = inventory::inv[0].get();
  auto* stats = armour ? armour->get<itemstats>() : nullptr;
  return stats && stats->isFireResist;
}

// Lifted out of the world while dead: heights do not part bodies on the play
// plane, so the flag is what keeps hazards off him until he is back.
bool heroAlive(const rd::Entity& hero) {
  // A hero entity without a shooting component counts as alive.
  auto* s = hero.get<shooting>();
  return !s || s->playeralive;
}

// The monsters' components are reached through their field tables, so this
// side needs none of their headers.
bool readFlag(const rd::Entity& e, const char* component, const char* field) {
  // A missing component, a missing field and a value that is not a boolean all read as false, so a
  // shot without such a flag simply has no effect of that kind.
  rd::Component* c = e.getByTypeName(component);
  const rd::FieldInfo* f = c ? c->type().field(field) : nullptr;
  if (!f) return false;
  nlohmann::json v = f->get(*c);
  return v.is_boolean() && v.get<bool>();
}

// Does nothing when the component or field is missing, so it may be called for any entity tagged
// as an enemy.
void writeFlag(rd::Entity& e, const char* component, const char* field, bool value) {
  rd::Component* c = e.getByTypeName(component);
  const rd::FieldInfo* f = c ? c->type().field(field) : nullptr;
  if (!f) return;
  rd::LoadContext ctx;
  std::string err;
  f->set(*c, nlohmann::json(value), ctx, err);
}

rd::CharacterMovement* movementOf(const rd::Entity& hero) { return hero.getInChildren<rd::CharacterMovement>(true); }

}  // namespace

// Found by tag on each call and never cached; null when there is no engine, no tagged entity or no
// such component.
player_damage* player_damage::hero() {
  if (!rd::Engine::exists()) return nullptr;
  rd::Entity* e = rd::engine().findWithTag("Player");
  return e ? e->getInChildren<player_damage>(true) : nullptr;
}

void player_damage::tint(rd::Color c) {
  if (auto* body = entity().getInChildren<rd::SpriteRenderer>(true)) body->color = c;
}

void player_damage::playHitEffect() {
  if (auto* fx = entity().get<rd::ParticleEmitter>()) fx->play();
}

// Shots that arrive as solid bodies come in here, those that are triggers through
// onTriggerEnter(); both end in hitByBullet().
void player_damage::onCollisionEnter(rd::Entity& other) {
  if (other.tag == "Enemybullet") hitByBullet(other);
}

void player_damage::hitByBullet(rd::Entity& other) {
  // A shot already spent in this contact round hits once.
  if (!heroAlive(entity()) || other.isRemoved()) return;
  if (readFlag(other, "enemyarrow", "isPoisoning")) general_functions::ApplyEffectPoison();
  // A burn is not started again while one runs, as that would reset the counter and schedule more
  // ticks.
  if (readFlag(other, "enemyarrow", "isBurning") && !isburning) general_functions::ApplyEffectBurn();
  if (readFlag(other, "enemyarrow", "isParalyzing")) general_functions::ApplyEffectParalyze();
  const int d = data::dungeondifficulty;
  // Integer division makes the damage rise in steps: difficulty 25 gives 25 * 2 = 50, 10 gives 10,
  // and anything from 0 to 9 gives 0.
  const int hit = d * (d / 10);
  data::currenthp -= hit;
  general_functions::showHitBox(hit, transform().position(), false);
  playHitEffect();
  engine().audio().playVaried("hero_hurt");
  general_functions::updateSTATS();
  // Marks the shot as spent; a further contact with it stops at the isRemoved() check above.
  engine().destroy(&other);
}

void player_damage::onTriggerEnter(rd::Entity& other) {
  // Monsters keep their own touch flag whatever state the hero is in.
  if (other.tag == "enemy") {
    writeFlag(other, "is_contacting_player", "iscontacting", true);
    return;
  }
  // Monsters' shots are trigger bodies, so that they pass through monsters and
  // each other: reaching the hero is their hit.
  if (other.tag == "Enemybullet") {
    hitByBullet(other);
    return;
  }
  // From here on a dead hero is left alone; the shots above make the same check in hitByBullet().
  if (!heroAlive(entity())) return;
  if (other.tag == "Enemyghost") {
    data::currenthp -= 5;
    engine().audio().playVaried("hero_hurt");
    general_functions::updateSTATS();
  }
  if (other.tag == "Fire" && !isburning) general_functions::ApplyEffectBurn();
  // Fire-resistant armour stops the push of a blast as well as its burn.
  if (other.tag == "explosion" && !armourResistsFire()) {
    if (!isburning) general_functions::ApplyEffectBurn();
    const rd::Vec3 here = transform().position();
    const rd::Vec3 blast = other.transform.position();
    // Pushes away from the blast on each axis by itself: hero at x 3 and blast at x 1 gives +20,
    // the other way round -20.
    if (here.x > blast.x) thrustx = 20;
    if (here.x < blast.x) thrustx = -20;
    if (here.z > blast.z) thrustz = 20;
    if (here.z < blast.z) thrustz = -20;
    if (auto* body = entity().get<rd::Rigidbody>()) {
      // A kinematic body does not answer to impulses, so this must come first; ControlBack() makes
      // it kinematic again half a second later.
      body->isKinematic = false;
      body->addImpulse(rd::Vec3(static_cast<float>(thrustx), 0, static_cast<float>(thrustz)));
    }
    invoke("ControlBack", 0.5f);
  }
}

void player_damage::onTriggerExit(rd::Entity& other) {
  if (other.tag == "Slower") {
    // Leaving the slowing zone works the speed out anew from agility: 70 gives 6, 35 gives 5.5.
    if (auto* move = movementOf(entity())) move->walkSpeed = static_cast<float>(data::totalagility) / 70.0f + 5.0f;
  }
  if (other.tag == "enemy") writeFlag(other, "is_contacting_player", "iscontacting", false);
}

// Only movement is switched off, so the hero can still attack. ControlBack() ends it after a
// random whole number of seconds.
void player_damage::Paralyze() {
  if (auto* move = movementOf(entity())) move->enabled = false;
  tint(yellow());
  invoke("ControlBack", static_cast<float>(engine().random.range(1, 3)));
}

// Shared end of paralysis and of a blast's push, so it restores movement, tint and the kinematic
// body whichever of them scheduled it.
void player_damage::ControlBack() {
  if (auto* move = movementOf(entity())) move->enabled = true;
  tint(white());
  if (auto* body = entity().get<rd::Rigidbody>()) body->isKinematic = true;
}

// One tick of a burn. With counter 4 and 120 total health, four ticks take 12 each, and the fourth
// brings the counter to 0 and stops the timer.
void player_damage::burning() {
  // Poison's green has precedence over red for as long as both last.
  if (!ispoisoned) tint(red());
  rd::Engine& eng = engine();
  const rd::Vec3 here = transform().position();
  eng.instantiate("burning-damage", here + rd::Vec3(0, 2, 0));
  // A tenth of the full health, not of what is left, rounded down: 57 gives 5.
  const int hit = data::totalhp / 10;
  general_functions::showHitBox(hit, here, false);
  data::currenthp -= hit;
  playHitEffect();
  engine().audio().playVaried("hero_hurt", 0.6f);
  general_functions::updateSTATS();
  counter -= 1;
  if (counter <= 0) {
    // Cancels a second burn's ticks too: both share the name.
    cancelInvoke("burning");
    if (!ispoisoned) tint(white());
    isburning = false;
  }
}

namespace general_functions {

// Sets a flag and a tint but no timer; shooting::death() clears both.
void ApplyEffectPoison() {
  player_damage* d = player_damage::hero();
  if (!d || !heroAlive(d->entity())) return;
  d->ispoisoned = true;
  d->tint(player_damage::green());
  showOSmessage("Poisoned!", 12, player_damage::green());
  rd::engine().audio().play("poisoned");
}

void ApplyEffectBurn() {
  player_damage* d = player_damage::hero();
  if (!d || !heroAlive(d->entity())) return;
  if (armourResistsFire()) return;
  d->isburning = true;
  // Set before the ticks are scheduled, since burning() counts it down to know when to stop.
  d->counter = rd::engine().random.range(3, 9);
  d->invokeRepeating("burning", 2, 3);
  showOSmessage("Burned!", 12, player_damage::red());
  rd::engine().audio().play("burned");
}

void ApplyEffectParalyze() {
  player_damage* d = player_damage::hero();
  if (!d || !heroAlive(d->entity())) return;
  d->Paralyze();
  showOSmessage("Paralyzed!", 12, player_damage::yellow());
  rd::engine().audio().play("paralysed");
}

}  // namespace general_functions

// The timers above look up "burning" and "ControlBack" by these strings, so a name changed here
// must be changed there too.
RD_COMPONENT(player_damage, "player_damage") {
  d.field("thrustx", &player_damage::thrustx)
      .field("thrustz", &player_damage::thrustz)
      .field("counter", &player_damage::counter)
      .field("isburning", &player_damage::isburning)
      .field("ispoisoned", &player_damage::ispoisoned)
      .op("Paralyze", &player_damage::Paralyze)
      .op("ControlBack", &player_damage::ControlBack)
      .op("burning", &player_damage::burning);
}
