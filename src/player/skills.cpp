// The hero's skills and consumables, operations of the controller: the four
// skills with their mana and locks, potions, bombs from the backpack and the
// slow regeneration (through which poison hurts).
#include <array>

#include "inventory/inventory.h"
#include "platform/engine.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "presentation/destroyaftertime.h"
#include "presentation/notices.h"
#include "presentation/text_colors.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

constexpr int kRageMana = 15, kSlowMana = 30, kExplosionMana = 100, kProtectionMana = 40;

// The wand skill's star, row 0 first, column 0 on the left.
constexpr std::array<const char*, 18> kStar = {
    "..XXX.........XXX..", "..X..X.......X..X..", "..X...XX...XX...X..", "...X....XXX....X...", "...X...........X...",
    "....X.........X....", "....X.........X....", "...X...........X...", "..X.............X..", ".X...............X.",
    "X.................X", "XXXXXX.......XXXXXX", "......X.....X......", "......X.....X......", ".......X...X.......",
    ".......X...X.......", "........X.X........", ".........X.........",
};

// The eight swings of the rage: where each starts, its yaw and its push.
struct Swing {
  rd::Vec3 offset;
  float yaw;
  rd::Vec3 impulse;
};
constexpr std::array<Swing, 8> kRageSwings = {{
    {{0, 0, 1}, 135, {0, 0, 5}},
    {{1, 0, 1}, 180, {5, 0, 5}},
    {{0, 0, -1}, 315, {0, 0, -5}},
    {{1, 0, -1}, 270, {5, 0, -5}},
    {{-1, 0, 0}, 45, {-5, 0, 0}},
    {{-1, 0, 1}, 90, {-5, 0, 5}},
    {{1, 0, 0}, 225, {5, 0, 0}},
    {{-1, 0, -1}, 360, {-5, 0, -5}},
}};

rd::Entity* fireAt(rd::Vec3 at, float lasts) {
  rd::Entity* fire = rd::engine().instantiate("debris/fire", at);
  if (auto* timer = fire ? fire->get<destroyaftertime>() : nullptr) timer->destroyTime = lasts;
  return fire;
}

}  // namespace

const char* shooting::wornProjectile() { return inventory::weapon_wandequipped ? "fireball-attackp" : "arrow-attackp"; }

void shooting::healing() {
  player_damage* dmg = entity().getInChildren<player_damage>(true);
  const bool poisoned = dmg && dmg->ispoisoned;
  const rd::Vec3 here = transform().position();
  if (data::currenthp != data::totalhp && !poisoned) {
    const int h = data::totalhp / 20;
    general_functions::showHealBox(h, here);
    data::currenthp += h;
  } else if (poisoned) {
    const int d = data::totalhp / 25;
    general_functions::showHitBox(d, here, false);
    engine().audio().play("hero_hurt", 0.5f);
    data::currenthp -= d;
  } else {
    return;
  }
  data::currentmp += 10;
  general_functions::updateSTATS();
}

void shooting::PlantBomb() {
  for (rd::EntityRef& slot : inventory::backpack) {
    rd::Entity* item = slot.get();
    itemstats* s = item ? item->get<itemstats>() : nullptr;
    if (!s || s->typeOfItem != "bomb") continue;
    slot.reset();
    engine().destroy(item);
    engine().instantiate("bomb", transform().position());
    return;
  }
}

void shooting::UsePotion() {
  const bool lacking = data::currenthp < data::totalhp || data::currentmp < data::totalmp;
  if (inventory::potions > 0 && lacking) {
    if (player_damage* dmg = damage(); dmg && dmg->ispoisoned) {
      dmg->ispoisoned = false;
      dmg->tint(player_damage::white());
    }
    const int h = data::totalhp / 2;
    data::currenthp = rd::saturatingInt(std::int64_t{data::currenthp} + h);
    data::currentmp = rd::saturatingInt(std::int64_t{data::currentmp} + data::totalmp / 3);
    // The whole half is shown, even where the clamp keeps less.
    general_functions::showHealBox(h, transform().position());
    inventory::potions -= 1;
    engine().audio().play("potion");
  }
  general_functions::updateSTATS();
  general_functions::updatePotions();
}

void shooting::SkillAtk() {
  if (!inventory::weaponequipped || !atkskillready || data::currentmp < kRageMana) return;
  atkskillready = false;
  data::rageActive = true;
  data::totalstrength = rd::saturatingInt(2 * std::int64_t{data::totalstrength});
  invoke("reactivateAtkSkill", 2);
  // The eight swings must not break walls: the pickaxe is held back for a second,
  // and given back to this very weapon, whatever is worn by then.
  if (itemstats* weapon = inventory::worn(2); weapon && weapon->isPickaxe) {
    weapon->isPickaxe = false;
    pickaxeHeld_ = inventory::inv[2];
    invoke("enablePickaxe", 1);
  }
  data::currentmp -= kRageMana;
  engine().audio().play("skill_attack");
  general_functions::updateSTATS();
  const rd::Vec3 here = transform().position();
  for (const Swing& s : kRageSwings)
    spawnWithImpulse("sword-attackp", here + s.offset, rd::eulerDegrees(rd::Vec3(0, s.yaw, 0)), s.impulse);
}

void shooting::reactivateAtkSkill() {
  atkskillready = true;
  // Derived afresh rather than halved: equipping or a level-up during the rage
  // must not leave the hero at half strength.
  data::rageActive = false;
  inventory::applyitem();
}

void shooting::enablePickaxe() {
  if (rd::Entity* weapon = pickaxeHeld_.get())
    if (auto* s = weapon->get<itemstats>()) s->isPickaxe = true;
  pickaxeHeld_.reset();
}

void shooting::SkillSlow() {
  if (data::currentmp < kSlowMana || !atkslowskillready) return;
  data::currentmp -= kSlowMana;
  engine().audio().play("skill_slow");
  general_functions::updateSTATS();
  atkslowskillready = false;
  currentArrow = rd::TemplateRef{"arrow-attackpSlow"};
  invoke("deactivateSkillSlow", 3);
}

void shooting::deactivateSkillSlow() {
  // The worn weapon's own projectile: a wand put on meanwhile keeps its fireballs.
  currentArrow = rd::TemplateRef{wornProjectile()};
  atkslowskillready = true;
}

void shooting::SkillUE() {
  if (!inventory::weapon_wandequipped || !ueskillready || data::currentmp < kExplosionMana) return;
  ueskillready = false;
  invoke("reactivateUEskill", 10);
  data::currentmp -= kExplosionMana;
  engine().audio().play("skill_wand");
  general_functions::updateSTATS();
  startRoutine(DrawStar());
}

void shooting::reactivateUEskill() { ueskillready = true; }

rd::Routine shooting::DrawStar() {
  general_functions::showOSmessage("Ezedho Zran Das His!", 16, kYellow);
  float spacing = 7;
  co_await rd::seconds(0.1f);
  for (int wave = 1;; ++wave) {
    // Read every wave: the star follows a hero who walks.
    const rd::Vec3 p = transform().position();
    for (int c = 0; c < 19; ++c)
      for (int r = 0; r < 18; ++r)
        if (kStar[r][c] == 'X')
          fireAt(
              rd::Vec3(p.x + (static_cast<float>(c) - 9.5f) / spacing, p.y, p.z + static_cast<float>(r - 9) / spacing),
              0.3f);
    spacing -= 0.8f;
    if (wave == 8) break;
    co_await rd::seconds(0.1f);
  }
  rd::Random& random = engine().random;
  const rd::Vec3 p = transform().position();
  for (int i = 0; i < 5; ++i) {
    const int a = random.range(-5, 5);
    const int b = random.range(-5, 5);
    fireAt(p + rd::Vec3(static_cast<float>(a), 1, static_cast<float>(b)), 5);
    if (random.range(0, 4) != 1) continue;
    const int e = random.range(0, 6);
    const int f = random.range(0, 6);
    const int g = random.range(-5, 5);
    const int h = random.range(-5, 5);
    // Whole numbers divide without a fraction, as for a bomb's smoke.
    spawnWithImpulse("smoke-fog", p + rd::Vec3(static_cast<float>(g), 1, static_cast<float>(h)), rd::Quat(1, 0, 0, 0),
                     rd::Vec3(static_cast<float>(e / 5), 0.1f, static_cast<float>(f / 5)));
  }
  engine().instantiate("bomb_strike_distance", p);
}

void shooting::SkillDef() {
  if (!inventory::shieldequipped || !defskillready || data::currentmp < kProtectionMana) return;
  defskillready = false;
  invoke("reactivateDefSkill", 5);
  data::currentmp -= kProtectionMana;
  engine().audio().play("skill_shield");
  general_functions::updateSTATS();
  engine().instantiate("divineprotection", transform().position() + rd::Vec3(0, 1, 0));
  general_functions::ChangeShield(false);
  invoke("showbacshield", 5);
}

void shooting::reactivateDefSkill() { defskillready = true; }
