/*
 * Runs the hero from input to consequence. update() reads both sticks and the buttons, lets
 * attack() act for the worn weapon, and turns the hands when he changes sides. Which weapon is in
 * use comes from the inventory flags, while health, mana, gold and fire rate live in data, where
 * other components change them too. death() takes him out of the world and schedules reload(),
 * which loads the village and revives him; in between, playeralive keeps update() from handling
 * attacks and skills.
 */
#include "player/shooting.h"

#include <cmath>

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"
#include "player/player_damage.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

// Names built once: the per-frame step must not allocate.
const std::string kTouchH = "HorizontalAttack";
const std::string kTouchV = "VerticalAttack";
const std::string kPadRightH = "btjprsH";
const std::string kPadRightV = "btjprsV";
const std::string kWalkH = "Horizontal";
const std::string kPadLeftH = "btjplsH";
const std::string kKeySpawn = "m";
const std::string kKeyBossRoom = "n";
const std::string kHolderTag = "bow";
const std::string kBackpackTag = "backpackwindow";

constexpr float kTouchThreshold = 0.7f;
// The gamepad's stick must be pushed further than the touch stick before it counts as an attack.
constexpr float kPadThreshold = 0.9f;
// Multiplied by the stick's position, so a half-pushed axis gives half the push on that axis.
constexpr float kSwordImpulse = 5;
constexpr float kShotImpulse = 10;
// Where the bow or wand waits while not aimed: high above the play field instead of being disabled
// or destroyed.
const rd::Vec3 kParked{0, 100, 0};

const char* const kDeathText =
    "Alas! Brave adventurer, you have met a sad fate. But not despair, for the Gods will bring you back into the "
    "world in exchange for a small sacrifice.\n\nYou are dead. \nYou have lost experience. \nYou have lost some gold.";

}  // namespace

// Returns null if nothing could be created; an entity without a rigidbody is still returned, only
// without a push.
rd::Entity* shooting::spawnWithImpulse(const std::string& templateName, rd::Vec3 at, const rd::Quat& rotation,
                                       rd::Vec3 impulse) {
  rd::Entity* e = rd::engine().instantiate(templateName, at, rotation);
  if (!e) return nullptr;
  if (auto* body = e->get<rd::Rigidbody>()) body->addImpulse(impulse);
  return e;
}

// Yaw in degrees, measured from +Z towards +X because h is passed first, plus a fixed 135 offset:
// stick (0, 1) gives 135, (1, 0) gives 225, (-1, 0) gives 45.
float shooting::aimYaw(float h, float v) { return std::atan2(h, v) * 180.0f / 3.1415927f + 135.0f; }

void shooting::start() {
  // Must come before the next line, which fills health to this total: hp 100 and endurance 20
  // start the hero at 120.
  data::totalhp = data::hp + data::totalendurance;
  data::currenthp = data::totalhp;
  data::currentmp = data::totalmp;
  invokeRepeating("healing", 5, 5);
  invokeRepeating("checkIfFallen", 5, 3);
  currentArrow = {"arrow-attackp"};
  // The body is created facing left (its walking picture starts mirrored), so the
  // hands start on that side too instead of waiting for the first turn.
  facingright = false;
  weapontolh();
  shieldtorh();
}

void shooting::update() {
  rd::Engine& eng = engine();
  const rd::Input& in = eng.input;
  // Debug keys work while dead too.
  if (in.keyReleased(kKeySpawn)) {
    data::currenthp = data::totalhp;
    if (!testGO.empty()) eng.instantiate(testGO.name, transform().position());
  }
  if (in.keyReleased(kKeyBossRoom)) eng.loadScene("uberBossRoom");
  // Everything below is for a living hero only; this is what silences attacks, potions and skills
  // between death() and reload().
  if (!playeralive) return;
  if (data::currenthp < 1) death();

  // The touch stick attacks only between JoystickActivation() and JoystickRelease(). The gamepad's
  // stick has no such events, so the call below passes true. Both share nextFire, so using two
  // sticks does not double the rate of fire.
  attack(in.axis(kTouchH), in.axis(kTouchV), kTouchThreshold, kSwordImpulse, rightJoystickActive);
  const float padH = in.axis(kPadRightH), padV = in.axis(kPadRightV);
  if (attack(padH, padV, kPadThreshold, kSwordImpulse, true)) padInUse_ = true;
  // The touch stick's release puts the blade back in the hand and the bow away;
  // the gamepad's stick has no release, so its coming back to rest does.
  if (padInUse_ && !deflected(padH, padV, kPadThreshold) && !rightJoystickActive) {
    padInUse_ = false;
    putWeaponBack();
  }

  if (in.buttonReleased(0)) ActivatevUSE();
  if (in.buttonReleased(1)) PlantBomb();
  if (in.buttonReleased(2)) UsePotion();
  if (in.buttonReleased(4)) {
    // One button serves three skills; the first inventory flag that is set decides, and with no
    // weapon the button does nothing.
    if (inventory::weaponequipped)
      SkillAtk();
    else if (inventory::weapon_bowequipped)
      SkillSlow();
    else if (inventory::weapon_wandequipped)
      SkillUE();
  }
  if (in.buttonReleased(5) && inventory::shieldequipped) SkillDef();

  const float walk = in.axis(kWalkH);
  const float pad = in.axis(kPadLeftH);
  // The facingright check makes the hands move only on an actual change of side. Sword and shield
  // swap together, so they never share a hand.
  if ((walk > 0 || pad > 0) && !facingright) {
    facingright = true;
    weapontorh();
    shieldtolh();
  }
  if ((walk < 0 || pad < 0) && facingright) {
    facingright = false;
    weapontolh();
    shieldtorh();
  }
}

// Each axis is tested by itself and must pass the threshold, not just reach it: at 0.7, a diagonal
// of (0.65, 0.65) does not count although its length is about 0.92.
bool shooting::deflected(float h, float v, float threshold) {
  return h > threshold || h < -threshold || v > threshold || v < -threshold;
}

// Does one frame of attacking. For bow and wand the result is true as long as the stick aims, even
// between shots; for the sword it is true only in the frame of a swing.
bool shooting::attack(float h, float v, float threshold, float swordImpulse, bool stickHeld) {
  const bool deflected = shooting::deflected(h, v, threshold);
  const double now = engine().time.time;
  const rd::Vec3 here = transform().position();
  if (inventory::weapon_bowequipped) {
    // With no arrows left the bow is put away, even while the stick is held.
    if (inventory::arrows < 1) {
      parkHolder();
      return false;
    }
    if (!stickHeld || !deflected) return false;
    const rd::Quat yaw = rd::eulerDegrees(rd::Vec3(0, aimYaw(h, v), 0));
    aimHolder(h, v, yaw);
    // Aiming above follows the stick every frame; only the shot itself waits for the fire rate.
    if (now > nextFire) {
      nextFire = static_cast<float>(now + data::fireRate);
      volley(h, v, yaw);
      engine().audio().playVaried("arrow");
      // One arrow is paid per volley, so a triple shot costs the same as a single one.
      inventory::arrows -= 1;
      general_functions::updateArrows();
    }
    return true;
  } else if (inventory::weaponequipped) {
    if (!stickHeld || !deflected || !(now > nextFire)) return false;
    // Hides the blade in the hand while the swinging one is out; showbackweapon() shows it again
    // once the stick is let go.
    if (rd::Entity* blade = hand("weaponsprite"))
      if (auto* r = blade->get<rd::SpriteRenderer>()) r->enabled = false;
    nextFire = static_cast<float>(now + data::fireRate);
    const rd::Quat yaw = rd::eulerDegrees(rd::Vec3(0, aimYaw(h, v), 0));
    // Starts one stick length away from the hero and is pushed the same way, so the swing appears
    // on the side he aims at.
    spawnWithImpulse("sword-attackp", here + rd::Vec3(h, 0, v), yaw, rd::Vec3(swordImpulse * h, 0, swordImpulse * v));
    engine().audio().playVaried("swing");
    return true;
  } else if (inventory::weapon_wandequipped) {
    // Same course as the bow, with mana in place of arrows: one point per volley, and the wand is
    // put away when none is left.
    if (data::currentmp < 1) {
      parkHolder();
      return false;
    }
    if (!stickHeld || !deflected) return false;
    const rd::Quat yaw = rd::eulerDegrees(rd::Vec3(0, aimYaw(h, v), 0));
    aimHolder(h, v, yaw);
    if (now > nextFire) {
      nextFire = static_cast<float>(now + data::fireRate);
      volley(h, v, yaw);
      engine().audio().playVaried("fireball");
      data::currentmp -= 1;
      general_functions::updateSTATS();
    }
    return true;
  }
  return false;
}

// A stick at (0.8, 0.6) gives the impulse (8, 0, 6). The side shots share yaw and impulse with the
// first, so all three fly in parallel.
void shooting::volley(float h, float v, const rd::Quat& yaw) {
  const rd::Vec3 impulse(kShotImpulse * h, 0, kShotImpulse * v);
  rd::Entity* first = spawnWithImpulse(currentArrow.name, transform().position() + rd::Vec3(h, 0, v), yaw, impulse);
  // The side shots are placed relative to the first, so without it there is nothing to build on.
  if (!first) return;
  itemstats* weapon = inventory::worn(2);
  if (!weapon || !weapon->isTripleShot) return;
  // Behind the first and to either side of it: the three fly as an arrowhead.
  const rd::Vec3 right = first->transform.transformPoint(rd::Vec3(1.25f, 0, 0));
  const rd::Vec3 forward = first->transform.transformPoint(rd::Vec3(0, 0, 1.25f));
  spawnWithImpulse(currentArrow.name, right, yaw, impulse);
  spawnWithImpulse(currentArrow.name, forward, yaw, impulse);
}

// Takes the hero out of the world, charges the price, ends his status effects and refills him. The
// scene stays for five seconds before reload() changes it.
void shooting::death() {
  transform().setPosition(transform().position() + rd::Vec3(0, 1000, 0));
  // Heights do not part bodies on the play plane: out of the world means out of its physics too.
  setInWorld(false);
  playeralive = false;
  engine().audio().play("hero_death");
  general_functions::FadeScreenOut();
  itemstats* helmet = inventory::worn(1);
  // This helmet trait spares both gold and experience, and the message is shortened to match.
  if (helmet && helmet->isDPreducer) {
    general_functions::ShowMessage("You are dead.");
  } else {
    // A tenth rounded down: 95 gold loses 9 and leaves 86; below 10 nothing is lost.
    data::gold -= data::gold / 10;
    data::exp = 0;
    general_functions::updateEXP();
    general_functions::ShowMessage(kDeathText);
  }
  general_functions::CleanUP();
  // Clearing the flags is not enough for a burn: its repeating ticks must be cancelled too, or
  // they would go on taking health.
  if (player_damage* dmg = damage()) {
    if (dmg->ispoisoned) {
      dmg->ispoisoned = false;
      dmg->tint(player_damage::white());
    }
    if (dmg->isburning) {
      dmg->isburning = false;
      dmg->cancelInvoke("burning");
      dmg->tint(player_damage::white());
    }
  }
  data::currenthp = data::totalhp;
  data::currentmp = data::totalmp;
  general_functions::updateSTATS();
  // Scheduled by the name registered at the end of the file.
  invoke("reload", 5);
}

// Undoes death() in the village: shapes back on, health and mana full, and playeralive last, which
// lets update() accept input again.
void shooting::reload() {
  engine().loadScene("village");
  setInWorld(true);
  data::currenthp = data::totalhp;
  data::currentmp = data::totalmp;
  general_functions::updateSTATS();
  playeralive = true;
}

// Runs on a timer, not each frame. Below a height of -4 the hero has dropped out of the level and
// is sent to another scene; unlike death, this costs him nothing here.
void shooting::checkIfFallen() {
  if (transform().position().y >= -4) return;
  engine().audio().play("fall");
  general_functions::FadeScreenOut();
  general_functions::CleanUP();
  engine().loadScene("dungeon2");
}

void shooting::JoystickActivation() { rightJoystickActive = true; }

void shooting::JoystickRelease() {
  rightJoystickActive = false;
  putWeaponBack();
}

// Undoes what attack() did to the weapon: a hidden sword becomes visible again, an aimed bow or
// wand is parked.
void shooting::putWeaponBack() {
  if (inventory::weaponequipped)
    showbackweapon();
  else if (inventory::weapon_bowequipped || inventory::weapon_wandequipped)
    parkHolder();
}

// One press feeds two readers: the vUSE flag, which drops again after 0.01 s, and the shared pulse
// that usePressedFor() takes from.
void shooting::ActivatevUSE() {
  vUSE = true;
  rd::usePulse().press();
  invoke("DeactivatevUSE", 0.01f);
}

void shooting::DeactivatevUSE() { vUSE = false; }

void shooting::OpenBackpack() {
  // Found by its tag, so pressing the button again does not stack a second window.
  if (engine().findWithTag(kBackpackTag)) return;
  engine().instantiate("bpui", rd::Vec3(0, 0, 0));
}

void shooting::showbackweapon() {
  if (rd::Entity* e = hand("weaponsprite"))
    if (auto* r = e->get<rd::SpriteRenderer>()) r->enabled = true;
}

void shooting::showbacshield() {
  // Shown again only if a shield is still worn: a bow or a drop during the
  // protection must not bring back a shield the hero no longer holds.
  if (inventory::shieldequipped) general_functions::ChangeShield(true);
}

// Last argument of the four placements: 1 mirrors the picture, 0 shows it plain, -1 leaves it as
// it is. The sword is mirrored on one side; the shield just moves.
void shooting::weapontorh() { placeHand("weaponsprite", rd::Vec3(1, 0, -0.066f), 1); }
void shooting::weapontolh() { placeHand("weaponsprite", rd::Vec3(-1, 0, -0.066f), 0); }
void shooting::shieldtolh() { placeHand("shieldsprite", rd::Vec3(-0.49f, 0.01f, 0), -1); }
void shooting::shieldtorh() { placeHand("shieldsprite", rd::Vec3(0.49f, 0.01f, 0), -1); }

// Positions are local to the hero, so the hand follows him without further updates. A missing
// child is ignored.
void shooting::placeHand(const char* child, rd::Vec3 local, int mirror) {
  rd::Entity* e = hand(child);
  if (!e) return;
  e->transform.setLocalPosition(local);
  if (mirror < 0) return;
  if (auto* r = e->get<rd::SpriteRenderer>()) r->flipX = r->flipY = mirror == 1;
}

// Safe to repeat every frame, as attack() does when arrows or mana have run out.
void shooting::parkHolder() {
  if (rd::Entity* e = holder()) e->transform.setPosition(kParked);
}

// Holds the weapon half a stick length out and one unit up: stick (1, 0) puts it at (0.5, 1, 0)
// from the hero.
void shooting::aimHolder(float h, float v, const rd::Quat& yaw) {
  rd::Entity* e = holder();
  if (!e) return;
  e->transform.setPosition(transform().position() + rd::Vec3(0.5f * h, 1, 0.5f * v));
  e->transform.setRotation(yaw);
}

// Used in pairs, off in death() and on in reload(). Only children tagged "Pbody" are switched
// along with him.
void shooting::setInWorld(bool in) {
  // His own shape and his body zone; whatever else hangs on him keeps its own state.
  for (rd::Collider* c : entity().getAll<rd::Collider>()) c->enabled = in;
  for (rd::Entity* child : entity().children())
    if (child->tag == "Pbody")
      for (rd::Collider* c : child->getAll<rd::Collider>()) c->enabled = in;
}

rd::Entity* shooting::holder() {
  // The tag search is done only when the kept reference yields nothing, which spares a search on
  // each frame of aiming.
  if (rd::Entity* e = holder_.get()) return e;
  holder_ = engine().findWithTag(kHolderTag);
  return holder_.get();
}

rd::Entity* shooting::hand(const char* child) { return entity().find(child); }

player_damage* shooting::damage() { return entity().getInChildren<player_damage>(true); }

// Null when there is no engine, no entity tagged "Player" or no shooting on it, so callers must
// check, as dropitem() does.
shooting* shooting::hero() {
  if (!rd::Engine::exists()) return nullptr;
  rd::Entity* e = rd::Engine::current().findWithTag("Player");
  return e ? e->get<shooting>() : nullptr;
}

// Takes the press and does not merely look at it; the interactable is passed along so that the
// pulse knows who asks.
bool usePressedFor(const rd::Component& interactable) { return rd::usePulse().take(interactable); }

// Timers such as "healing", "checkIfFallen", "reload" and "DeactivatevUSE" are found by these
// strings; renaming one means changing its invoke call as well.
RD_COMPONENT(shooting, "shooting") {
  d.field("currentArrow", &shooting::currentArrow)
      .field("testGO", &shooting::testGO)
      .field("atkskillready", &shooting::atkskillready)
      .field("defskillready", &shooting::defskillready)
      .field("atkslowskillready", &shooting::atkslowskillready)
      .field("ueskillready", &shooting::ueskillready)
      .field("vUSE", &shooting::vUSE)
      .field("rightJoystickActive", &shooting::rightJoystickActive)
      .field("fireRate", &shooting::fireRate)
      .field("nextFire", &shooting::nextFire)
      .field("charcustomopened", &shooting::charcustomopened)
      .field("playeralive", &shooting::playeralive)
      .field("facingright", &shooting::facingright)
      .op("JoystickActivation", &shooting::JoystickActivation)
      .op("JoystickRelease", &shooting::JoystickRelease)
      .op("ActivatevUSE", &shooting::ActivatevUSE)
      .op("DeactivatevUSE", &shooting::DeactivatevUSE)
      .op("OpenBackpack", &shooting::OpenBackpack)
      .op("PlantBomb", &shooting::PlantBomb)
      .op("UsePotion", &shooting::UsePotion)
      .op("SkillAtk", &shooting::SkillAtk)
      .op("SkillSlow", &shooting::SkillSlow)
      .op("SkillUE", &shooting::SkillUE)
      .op("SkillDef", &shooting::SkillDef)
      .op("enablePickaxe", &shooting::enablePickaxe)
      .op("reactivateAtkSkill", &shooting::reactivateAtkSkill)
      .op("reactivateDefSkill", &shooting::reactivateDefSkill)
      .op("reactivateUEskill", &shooting::reactivateUEskill)
      .op("deactivateSkillSlow", &shooting::deactivateSkillSlow)
      .op("healing", &shooting::healing)
      .op("checkIfFallen", &shooting::checkIfFallen)
      .op("reload", &shooting::reload)
      .op("showbackweapon", &shooting::showbackweapon)
      .op("showbacshield", &shooting::showbacshield)
      .op("weapontorh", &shooting::weapontorh)
      .op("weapontolh", &shooting::weapontolh)
      .op("shieldtorh", &shooting::shieldtorh)
      .op("shieldtolh", &shooting::shieldtolh);
}
