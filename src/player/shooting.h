#pragma once
// The hero's controller: aims and fires the worn weapon from the attack stick
// or the gamepad, pays arrows and mana, turns the hand sprites to the side the
// hero faces, passes the gamepad buttons on, and runs death, the return to the
// village and the check for a fall out of the world.
#include <string>

#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/field_codec.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace rd {
class Component;
class SpriteRenderer;
}  // namespace rd

class player_damage;

class shooting : public rd::Component {
 public:
  rd::TemplateRef currentArrow{"arrow-attackp"};
  rd::TemplateRef testGO;
  bool atkskillready = true;
  bool defskillready = true;
  bool atkslowskillready = true;
  bool ueskillready = true;
  bool vUSE = false;
  bool rightJoystickActive = false;
  // Kept for content; the shot interval is the one in data.
  float fireRate = 0.05f;
  float nextFire = 0;
  bool charcustomopened = false;
  bool playeralive = true;
  bool facingright = true;

  void start() override;
  void update() override;

  // Bound to the on-screen controls.
  void JoystickActivation();
  void JoystickRelease();
  void ActivatevUSE();
  void DeactivatevUSE();
  void OpenBackpack();

  // Skills and consumables (skills.cpp).
  void PlantBomb();
  void UsePotion();
  void SkillAtk();
  void SkillSlow();
  void SkillUE();
  void SkillDef();
  void healing();
  void enablePickaxe();
  void reactivateAtkSkill();
  void reactivateDefSkill();
  void reactivateUEskill();
  void deactivateSkillSlow();
  // The wand skill's growing star of fire and its closing blast.
  rd::Routine DrawStar();
  // The item whose pickaxe the rage attack holds back for its second, if any.
  rd::Entity* pickaxeHeldFrom() const { return pickaxeHeld_.get(); }

  void checkIfFallen();
  void reload();

  void showbackweapon();
  void showbacshield();
  void weapontorh();
  void weapontolh();
  void shieldtorh();
  void shieldtolh();

  // The hero's controller, or null when there is no hero in the scene.
  static shooting* hero();

  // The aim yaw for a stick deflection, in degrees about the vertical axis.
  static float aimYaw(float h, float v);
  // Places a copy of a template and pushes its rigid body, if it has one.
  static rd::Entity* spawnWithImpulse(const std::string& templateName, rd::Vec3 at, const rd::Quat& rotation,
                                      rd::Vec3 impulse);
  // The projectile of the weapon worn now: fireballs for a wand, arrows otherwise.
  static const char* wornProjectile();

 private:
  // True when the stick swung the sword or aimed the bow or wand.
  bool attack(float h, float v, float threshold, float swordImpulse, bool stickHeld);
  static bool deflected(float h, float v, float threshold);
  void volley(float h, float v, const rd::Quat& yaw);
  void putWeaponBack();
  void death();
  void setInWorld(bool in);
  void parkHolder();
  void aimHolder(float h, float v, const rd::Quat& yaw);
  void placeHand(const char* child, rd::Vec3 local, int mirror);
  rd::Entity* holder();
  rd::Entity* hand(const char* child);
  player_damage* damage();

  rd::EntityRef holder_;       // the drawn bow or wand, tagged "bow"
  bool padInUse_ = false;      // the gamepad's stick swung or aimed and has not come back to rest
  rd::EntityRef pickaxeHeld_;  // the weapon the rage attack took the pickaxe from
};

// Whether a press of the use button reaches this interactable now. Each press
// reaches each interactable once, however many contact checks see it.
bool usePressedFor(const rd::Component& interactable);
