// The hero's controller: the on-screen controls that reach it, sticks and
// thresholds, the three weapon kinds, the shared shot clock, volleys, facing,
// the backpack button, death and falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/stick_control.h"
#include "platform/components/ui.h"
#include "platform/support/frontend_support.h"
#include "player/hero_fixture.h"
#include "player/player_damage.h"
#include "presentation/messagebox.h"

namespace {

// Sets stick axes, buttons and keys, runs frames, and checks what the hero's controller made of
// them: swings, arrows and fireballs, the price paid, the pose of the hands, windows, death and
// scene changes. The first test covers the on-screen template whose buttons and sticks call the
// controller by name. The Controller fixture supplies the counting helpers, and Death builds on it
// by emptying the hero's health. An axis keeps its value until it is changed or cleared, and
// nextFire holds back the following shot, so tests reset them wherever one step must not influence
// the next. A death leaves a delayed reload behind, which a test must either cancel or let run
// out.
TEST(MobileSingleStickControl, TemplateHasTheControlsTheGameReaches) {
  fe::Rig rig;
  rd::Entity* c = rig.engine->instantiate("UI/MobileSingleStickControl", {0, 0, 0});
  ASSERT_NE(c, nullptr);
  // The stick lookups further down go by this name as a path, so it has to be set before them.
  c->name = "MobileSingleStickControl";
  rig.engine->step();
  struct Expect {
    const char* path;
    const char* op;
    const char* key;
  };
  const Expect buttons[] = {
      {"buttons/use", "ActivatevUSE", "e"},    {"buttons/backpack", "OpenBackpack", "b"},
      {"buttons/bomb", "PlantBomb", "q"},      {"buttons/potion", "UsePotion", "r"},
      {"buttons/rageattack", "SkillAtk", "1"}, {"buttons/divineprotect", "SkillDef", "2"},
      {"buttons/arrowslow", "SkillSlow", "3"}, {"buttons/ultimateexplosion", "SkillUE", "4"},
  };
  for (const Expect& b : buttons) {
    rd::Entity* e = c->find(b.path);  // the skill buttons start hidden
    ASSERT_NE(e, nullptr) << b.path;
    auto* button = e->get<rd::Button>();
    ASSERT_NE(button, nullptr) << b.path;
    ASSERT_EQ(button->onClick.size(), 1u) << b.path;
    // The target is held as plain text: entity, component and operation. Renaming one of them on
    // the controller's side would break the button without any compile error, which is why all
    // three are compared.
    EXPECT_EQ(button->onClick[0].find, "player") << b.path;
    EXPECT_EQ(button->onClick[0].component, "shooting") << b.path;
    EXPECT_EQ(button->onClick[0].op, b.op) << b.path;
    auto* hk = e->get<rd::Hotkey>();
    ASSERT_NE(hk, nullptr) << b.path;
    // A control may have several keys; the listed one only has to be among them.
    EXPECT_NE(std::find(hk->keys.begin(), hk->keys.end(), b.key), hk->keys.end()) << b.path;
  }
  auto* walk = rig.comp<rd::VirtualStick>("MobileSingleStickControl/leftStick");
  auto* attack = rig.comp<rd::VirtualStick>("MobileSingleStickControl/attackStick");
  ASSERT_TRUE(walk && attack);
  EXPECT_EQ(walk->horizontalAxis, "Horizontal");
  EXPECT_EQ(walk->verticalAxis, "Vertical");
  EXPECT_EQ(attack->horizontalAxis, "HorizontalAttack");
  EXPECT_EQ(attack->verticalAxis, "VerticalAttack");
  ASSERT_EQ(attack->onPress.size(), 1u);
  ASSERT_EQ(attack->onRelease.size(), 1u);
  EXPECT_EQ(attack->onPress[0].op, "JoystickActivation");
  EXPECT_EQ(attack->onRelease[0].op, "JoystickRelease");
  // Every button and both sticks lie inside the 800 x 480 screen.
  for (const char* p : {"leftStick", "attackStick", "buttons/use", "buttons/backpack", "buttons/bomb", "buttons/potion",
                        "buttons/rageattack", "buttons/divineprotect"}) {
    // The start value lies off the screen, so a result that was never written fails the bounds
    // check too. It is the widget's centre that is compared, not its whole rectangle.
    rd::Vec2 at{-1, -1};
    EXPECT_TRUE(rd::widgetWindowCenter(*rig.engine, *c->find(p)->get<rd::RectTransform>(), at));
    EXPECT_TRUE(at.x > 0 && at.x < 800 && at.y > 0 && at.y < 480) << p;
  }
}

class Controller : public HeroTest {
 protected:
  // The frames run with no stick held, then one frame with the given deflection.
  void frameWith(const char* h, const char* v, float x, float y) {
    // The axes stay deflected after the frame, so frames run later still see them until they are
    // set again or cleared.
    axis(h, x);
    axis(v, y);
    runFrames(1);
  }
  size_t swings() const { return count("sword-attackp(Clone)"); }
  size_t arrows() const { return count("arrow-attackp(Clone)"); }
  // A bow or wand that is put away has its holder at exactly (0, 100, 0), so the comparison needs
  // no tolerance.
  bool parked() const {
    rd::Vec3 p = holder()->transform.position();
    return p.x == 0 && p.y == 100 && p.z == 0;
  }
  // Later boxes overwrite earlier ones, so the last live box in the engine's list wins. Removed
  // boxes are skipped, and with no box at all the text is empty.
  std::string lastMessage() const {
    std::string text;
    for (auto& e : engine->allEntities())
      if (auto* box = e->get<messageboxscript>(); box && !e->isRemoved()) text = box->messagetext;
    return text;
  }
};

TEST_F(Controller, OnlyADeflectionBeyondTheThresholdAttacks) {
  wear(Kind::sword);
  struct Case {
    const char* source;
    float h, v;
    bool attacks;
  };
  // Each axis is compared on its own and must lie strictly beyond the limit, 0.7 for touch and 0.9
  // for the gamepad. The length of the deflection does not count: touch at (0.7, 0.7) is about
  // 0.99 long and still does not attack, while (0.71, 0) does.
  const Case cases[] = {
      {"touch", 0.7f, 0.7f, false},   {"touch", -0.7f, -0.7f, false}, {"touch", 0.71f, 0, true},
      {"touch", 0, -0.71f, true},     {"touch", -0.71f, 0.2f, true},  {"touch", 0.9f, 0, true},
      {"gamepad", 0.9f, 0.9f, false}, {"gamepad", 0.85f, 0, false},   {"gamepad", 0.91f, 0, true},
      {"gamepad", 0, -0.91f, true},
  };
  // One press serves the whole table; without it the touch rows could not attack.
  controller->JoystickActivation();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.h) + "," + std::to_string(c.v));
    bool touch = std::string(c.source) == "touch";
    // The clock is reset so that a row without a swing is the threshold's doing and not the
    // cooldown of the row before.
    controller->nextFire = 0;
    // Swings of earlier rows may still be in the air, so only those newer than the mark are
    // counted.
    uint64_t since = mark();
    frameWith(touch ? "HorizontalAttack" : "btjprsH", touch ? "VerticalAttack" : "btjprsV", c.h, c.v);
    EXPECT_EQ(countSince(since, "sword-attackp(Clone)"), c.attacks ? 1u : 0u);
    clearAxes();
  }
}

TEST_F(Controller, TheTouchStickNeedsItsPressButTheGamepadDoesNot) {
  wear(Kind::sword);
  frameWith("HorizontalAttack", "VerticalAttack", 1, 0);
  EXPECT_EQ(swings(), 0u) << "held without the press event";
  controller->JoystickActivation();
  // The axis is still held from the frame above, so the press event is the only thing that
  // changed.
  runFrames(1);
  EXPECT_EQ(swings(), 1u);
  controller->JoystickRelease();
  clearAxes();
  // With the clock open again, a missing swing could only mean that the gamepad stick was refused.
  controller->nextFire = 0;
  frameWith("btjprsH", "btjprsV", 0, -1);
  EXPECT_EQ(swings(), 2u) << "the gamepad stick needs no press";
}

TEST_F(Controller, ASwingLeavesTheHandAndComesBackOnRelease) {
  wear(Kind::sword);
  rd::SpriteRenderer* blade = hero->find("weaponsprite")->get<rd::SpriteRenderer>();
  // The blade is switched on by hand, so that its vanishing during the swing is a visible change.
  blade->enabled = true;
  controller->JoystickActivation();
  frameWith("HorizontalAttack", "VerticalAttack", 0, 1);
  ASSERT_EQ(swings(), 1u);
  EXPECT_FALSE(blade->enabled);
  rd::Entity* swing = placed("sword-attackp(Clone)")[0];
  rd::Vec3 p = swing->transform.position() - heroAt();
  EXPECT_NEAR(p.x, 0, 0.2f);
  EXPECT_GT(p.z, 0.9f) << "placed one unit along the aim and flying on";
  // Aiming straight up gives a yaw of 135, the same value the aimYaw table below expects for (0,
  // 1).
  EXPECT_NEAR(swing->transform.eulerAngles().y, 135, 0.01f);
  controller->JoystickRelease();
  EXPECT_TRUE(blade->enabled);
}

TEST_F(Controller, TheGamepadStickAtRestPutsTheWeaponBack) {
  // The touch stick has its release; the gamepad's stick coming back to rest stands for it.
  wear(Kind::sword);
  rd::SpriteRenderer* blade = hero->find("weaponsprite")->get<rd::SpriteRenderer>();
  blade->enabled = true;
  frameWith("btjprsH", "btjprsV", 1, 0);
  EXPECT_FALSE(blade->enabled);
  // At rest means under the attack threshold, not exactly zero: 0.5 is below 0.9 and already puts
  // the blade back.
  frameWith("btjprsH", "btjprsV", 0.5f, 0);
  EXPECT_TRUE(blade->enabled);

  wear(Kind::bow);
  inventory::arrows = 5;
  frameWith("btjprsH", "btjprsV", 0, 1);
  EXPECT_FALSE(parked());
  frameWith("btjprsH", "btjprsV", 0, 0);
  EXPECT_TRUE(parked());
  // While the touch stick is held, it keeps the bow out.
  frameWith("btjprsH", "btjprsV", 0, 1);
  // Only the press event is sent and the touch axes stay at zero, so it is the press itself, not a
  // deflection, that keeps the bow out.
  controller->JoystickActivation();
  frameWith("btjprsH", "btjprsV", 0, 0);
  EXPECT_FALSE(parked());
}

TEST_F(Controller, ABowWithoutArrowsNeverFiresAndStaysParked) {
  wear(Kind::bow);
  inventory::arrows = 0;
  controller->JoystickActivation();
  for (int frame = 0; frame < 30; ++frame) {
    // The holder is dragged away before each frame, so parking it once is not enough; the
    // controller has to put it back in every frame in which there are no arrows.
    holder()->transform.setPosition(rd::Vec3(3, 3, 3));  // wherever it was left
    // Both sticks are pushed past their thresholds, and the touch stick flips its side each frame,
    // so neither source may slip a shot through.
    axis("HorizontalAttack", frame % 2 ? 1.0f : -1.0f);
    axis("btjprsV", 1);
    runFrames(1);
    ASSERT_TRUE(parked()) << "frame " << frame;
  }
  EXPECT_EQ(arrows(), 0u);
  EXPECT_EQ(inventory::arrows, 0);
}

TEST_F(Controller, ABowAimsItsHolderAndPaysOneArrowAShot) {
  wear(Kind::bow);
  inventory::arrows = 2;
  controller->JoystickActivation();
  frameWith("HorizontalAttack", "VerticalAttack", 1, 0);
  EXPECT_EQ(arrows(), 1u);
  EXPECT_EQ(inventory::arrows, 1);
  // The holder sits half a unit along the aim and one unit above the hero.
  rd::Vec3 aim = holder()->transform.position() - heroAt();
  EXPECT_NEAR(aim.x, 0.5f, 0.3f);  // the hero moved a little since: not exact
  EXPECT_NEAR(aim.y, 1, 1e-4);
  EXPECT_NEAR(holder()->transform.eulerAngles().y, 225, 0.01f);
  // A deflection under the threshold leaves the holder where it was.
  rd::Vec3 was = holder()->transform.position();
  // The stick is still pressed but 0.3 is under 0.7, so the holder is neither aimed again nor
  // parked; only the release parks it.
  frameWith("HorizontalAttack", "VerticalAttack", 0.3f, 0);
  EXPECT_EQ(holder()->transform.position(), was);
  controller->JoystickRelease();
  EXPECT_TRUE(parked());
}

TEST_F(Controller, AWandPaysManaAndStopsAtNone) {
  wear(Kind::wand);
  // One point of mana pays for exactly one volley and leaves zero.
  data::currentmp = 1;
  controller->JoystickActivation();
  axis("HorizontalAttack", -1);
  uint64_t since = mark();
  size_t spawned = 0;
  for (int frame = 0; frame < 60; ++frame) {
    uint64_t before = mark();
    runFrames(1);
    // Births are added up frame by frame, so a fireball that had already vanished would still be
    // counted; the count after the loop then shows that the only one is still there.
    spawned += countSince(before, "fireball-attackp(Clone)");
    // Checked in every frame, because a second payment would push the mana below zero.
    ASSERT_GE(data::currentmp, 0);
  }
  EXPECT_EQ(spawned, 1u) << "one volley, then no more";
  EXPECT_EQ(countSince(since, "fireball-attackp(Clone)"), 1u) << "still flying";
  EXPECT_EQ(data::currentmp, 0);
  EXPECT_TRUE(parked()) << "out of mana, the wand is put away";
}

TEST_F(Controller, OneShotClockForBothSticks) {
  wear(Kind::bow);
  inventory::arrows = 1000;
  data::fireRate = 0.15f;
  controller->JoystickActivation();
  axis("HorizontalAttack", 1);
  // Both sticks are held all the time, so a clock of its own for each stick would show up as extra
  // shots.
  axis("btjprsH", 1);
  std::vector<double> shots;
  for (int frame = 0; frame < 120; ++frame) {
    uint64_t before = mark();
    double at = engine->time.time;
    runFrames(1);
    // The time is stored once per arrow, so two arrows in one frame would give a gap of zero and
    // fail the check below.
    for (size_t n = countSince(before, "arrow-attackp(Clone)"); n > 0; --n) shots.push_back(at);
  }
  ASSERT_GE(shots.size(), 10u);
  // 2 / 0.15 is about 13.3 intervals; with the shot at the very start that makes 14 at most.
  EXPECT_LE(shots.size(), 14u) << "two seconds at one volley per 0.15 s at most";
  // The small allowance covers rounding, as the rate is a float and the times are doubles.
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.15 - 1e-6) << i;
  EXPECT_EQ(inventory::arrows, 1000 - static_cast<int>(shots.size()));
}

TEST_F(Controller, TripleShotCostsOneArrowAndFliesAsAnArrowhead) {
  itemstats& bow = wear(Kind::bow);
  bow.isTripleShot = true;
  inventory::arrows = 5;
  controller->JoystickActivation();
  frameWith("HorizontalAttack", "VerticalAttack", 1, 0);
  std::vector<rd::Entity*> volley = placed("arrow-attackp(Clone)");
  ASSERT_EQ(volley.size(), 3u);
  EXPECT_EQ(inventory::arrows, 4);
  // The first leads; the other two sit 1.25 behind it, one to either side.
  rd::Vec3 lead = volley[0]->transform.position();
  rd::Vec3 a = volley[1]->transform.position() - lead, b = volley[2]->transform.position() - lead;
  EXPECT_NEAR(std::hypot(a.x, a.z), 1.25f, 1e-3f);
  EXPECT_NEAR(std::hypot(b.x, b.z), 1.25f, 1e-3f);
  EXPECT_LT(a.x, 0);
  EXPECT_LT(b.x, 0);
  EXPECT_NEAR(a.z, -b.z, 1e-3f);
  // 1.25 * sin 45 degrees = 0.884, so the two followers sit on the diagonals behind the leader,
  // equally far back and to the side.
  EXPECT_NEAR(std::fabs(a.z), 0.884f, 1e-3f);
  // The impulse becomes a velocity only once frames have run.
  runFrames(10);
  for (rd::Entity* arrow : volley) {
    ASSERT_NE(arrow->get<rd::Rigidbody>(), nullptr);
    EXPECT_NEAR(arrow->get<rd::Rigidbody>()->velocity.x, 10, 1e-3f) << "same impulse for all three";
  }
}

TEST_F(Controller, AimYawTurnsTheDrawnDiagonalAlongTheFlight) {
  struct Case {
    float h, v, yaw, screen;  // screen: clockwise from up of the picture's up-right diagonal
  };
  // In every row the yaw is the screen angle plus 135, taken round the circle: left is 270 + 135 =
  // 405, which is 45.
  const Case cases[] = {{1, 0, 225, 90}, {0, 1, 135, 0}, {-1, 0, 45, 270}, {0, -1, 315, 180}, {1, 1, 180, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
    float yaw = shooting::aimYaw(c.h, c.v);
    // fmod keeps the sign of its argument, so a full turn is added first to bring a negative yaw
    // into the range from 0 to 360.
    EXPECT_NEAR(std::fmod(yaw + 360, 360), c.yaw, 1e-3f);
    // The picture's diagonal points 45 degrees clockwise from its top.
    float turned = rd::screenAngleDegrees(rd::eulerDegrees(rd::Vec3(0, yaw, 0))) + 45;
    EXPECT_NEAR(std::fmod(turned + 720, 360), c.screen, 1e-3f);
  }
}

TEST_F(Controller, TheHandsFollowTheFacing) {
  rd::Entity* weapon = hero->find("weaponsprite");
  rd::Entity* shield = hero->find("shieldsprite");
  rd::SpriteRenderer* w = weapon->get<rd::SpriteRenderer>();
  rd::SpriteRenderer* body = hero->find("Sprite")->get<rd::SpriteRenderer>();
  auto expectFacing = [&](bool right, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(controller->facingright, right);
    EXPECT_EQ(body->flipX, !right) << "the walking picture is drawn facing right";
    EXPECT_EQ(weapon->transform.localPosition(), rd::Vec3(right ? 1 : -1, 0, -0.066f)) << "weapon on the facing side";
    // Together with the next line this asks for both flips or neither: facing right needs both on,
    // facing left needs both off, and a single flip fails one of the two checks.
    EXPECT_EQ(w->flipX && w->flipY, right);
    EXPECT_EQ(w->flipX || w->flipY, right);
    EXPECT_EQ(shield->transform.localPosition(), rd::Vec3(right ? -0.49f : 0.49f, 0.01f, 0)) << "shield on the other";
  };
  // A new hero faces left, body and hands alike, before any turn.
  expectFacing(false, "created");
  frameWith("Horizontal", "Vertical", 1, 0);
  expectFacing(true, "walked right");
  clearAxes();
  // 0.2 is far below the attack thresholds and still turns the hero, so facing must not borrow
  // those limits.
  frameWith("btjplsH", "btjplsV", -0.2f, 0);
  expectFacing(false, "gamepad left");
  clearAxes();
  frameWith("btjplsH", "btjplsV", 0.2f, 0);
  expectFacing(true, "gamepad right");
}

TEST_F(Controller, TheBackpackButtonOpensOneWindow) {
  controller->OpenBackpack();
  // The second call comes before any frame has run, so the check for an open window has to see one
  // created in the same frame.
  controller->OpenBackpack();
  runFrames(1);
  controller->OpenBackpack();
  EXPECT_EQ(count("bpui(Clone)"), 1u);
  rd::Entity* window = placed("bpui(Clone)")[0];
  EXPECT_EQ(window->tag, "backpackwindow");
  ASSERT_NE(window->find("close"), nullptr);
  window->find("close")->get<rd::Button>()->click();
  runFrames(1);
  EXPECT_EQ(count("bpui(Clone)"), 0u);
  controller->OpenBackpack();
  EXPECT_EQ(count("bpui(Clone)"), 1u) << "closed, it opens again";
}

TEST_F(Controller, TheUseButtonPulses) {
  engine->input.releaseButton(0);
  runFrames(1);
  // The release raises the flag within one frame, and two frames later it has dropped by itself; a
  // reader has to look in between.
  EXPECT_TRUE(controller->vUSE);
  runFrames(2);
  EXPECT_FALSE(controller->vUSE);
}

TEST_F(Controller, DebugKeysWorkEvenWhenDead) {
  // Only the flag is changed, so none of the rest of a death happens here.
  controller->playeralive = false;
  data::currenthp = 3;
  engine->input.releaseKey("m");
  runFrames(1);
  EXPECT_EQ(data::currenthp, data::totalhp);
  ASSERT_EQ(count("bigrock(Clone)"), 1u);
  rd::Vec3 rock = placed("bigrock(Clone)")[0]->transform.position();
  // Only x and z are compared; the rock's height is left open.
  EXPECT_NEAR(rock.x, heroAt().x, 1e-3f);
  EXPECT_NEAR(rock.z, heroAt().z, 1e-3f);
}

class Death : public Controller {
 protected:
  void die() {
    data::currenthp = 0;
    runFrames(1);
  }
};

TEST_F(Death, CostsATenthOfTheGoldAndTheExperienceUnlessTheHelmetSpares) {
  struct Case {
    int gold;
    bool spared;
    int goldAfter;
  };
  // The loss is a tenth rounded down: 125 / 10 = 12 leaves 113, and 9 loses nothing. Experience
  // has no such share and goes to zero unless spared.
  const Case cases[] = {{9, false, 9}, {125, false, 113}, {125, true, 125}, {0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + (c.spared ? " spared" : ""));
    wearIn(1, "helmet").isDPreducer = c.spared;
    data::gold = c.gold;
    data::exp = 7;
    // The same hero dies once per row, and a dead one would not be charged, so he is revived by
    // hand.
    controller->playeralive = true;
    // Read afresh for each row, because every death lifts him another 1000.
    float y = heroAt().y;
    die();
    EXPECT_FALSE(controller->playeralive);
    EXPECT_EQ(data::gold, c.goldAfter);
    EXPECT_EQ(data::exp, c.spared ? 7 : 0);
    EXPECT_NEAR(heroAt().y, y + 1000, 1e-3f);
    EXPECT_EQ(data::currenthp, data::totalhp);
    EXPECT_EQ(data::currentmp, data::totalmp);
    EXPECT_EQ(lastMessage(), c.spared ? std::string("You are dead.")
                                      : std::string("Alas! Brave adventurer, you have met a sad fate. But not despair, "
                                                    "for the Gods will bring you back into the world in exchange for "
                                                    "a small sacrifice.\n\nYou are dead. \nYou have lost experience. "
                                                    "\nYou have lost some gold."));
    // Without this the return to the village would stay scheduled while the following rows run.
    controller->cancelInvoke("reload");
  }
}

TEST_F(Death, HappensOnceAndEndsInTheVillageFiveSecondsLater) {
  data::gold = 125;
  rd::Entity* loose = engine->instantiate("Item", rd::Vec3(2, 2, 2));
  ASSERT_NE(loose, nullptr);
  // The id is kept because the entity may be gone later, and a lookup by id is still valid then.
  const uint64_t looseId = loose->id();
  die();
  runFrames(10);
  // Death has refilled the health and the flag stays down, so ten more frames find no reason for a
  // second charge.
  EXPECT_EQ(data::gold, 113) << "dead, the hero is not charged again";
  EXPECT_EQ(engine->byId(looseId), nullptr) << "loose items are cleaned up";
  EXPECT_FALSE(hero->get<rd::CircleCollider>()->enabled) << "out of the world, out of its physics";
  EXPECT_FALSE(hero->find("body")->get<rd::CircleCollider>()->enabled);
  data::currenthp = 1;  // hurt while dead: healed again on return
  // The eleven frames already run are about 0.18 seconds, so this ends just past the five.
  runSeconds(4.9);
  EXPECT_TRUE(hero->get<rd::CircleCollider>()->enabled);
  EXPECT_TRUE(hero->find("body")->get<rd::CircleCollider>()->enabled);
  EXPECT_EQ(engine->sceneName(), "village");
  EXPECT_TRUE(controller->playeralive);
  EXPECT_EQ(data::currenthp, data::totalhp);
  EXPECT_EQ(data::gold, 113);
}

TEST_F(Death, EndsPoisonAndBurning) {
  general_functions::ApplyEffectPoison();
  general_functions::ApplyEffectBurn();
  ASSERT_TRUE(damage->isburning && damage->ispoisoned);
  die();
  EXPECT_FALSE(damage->ispoisoned);
  EXPECT_FALSE(damage->isburning);
  EXPECT_FALSE(damage->isInvoking("burning"));
  EXPECT_EQ(body()->color, player_damage::white());
  // The return to the village would heal him to full and could hide a late tick, so it is
  // cancelled before the long wait.
  controller->cancelInvoke("reload");
  runSeconds(10);
  EXPECT_EQ(data::currenthp, data::totalhp) << "no tick comes after death";
}

TEST_F(Death, ADeadHeroIsOutOfReachOfHazards) {
  die();
  rd::Entity* ghost = engine->createEntity("ghost");
  ghost->tag = "Enemyghost";
  rd::Entity* fire = engine->createEntity("fire");
  fire->tag = "Fire";
  // The handlers are called directly, past the switched-off colliders, so the damage component
  // itself has to refuse a dead hero.
  damage->onTriggerEnter(*ghost);
  damage->onTriggerEnter(*fire);
  general_functions::ApplyEffectPoison();
  general_functions::ApplyEffectParalyze();
  EXPECT_EQ(data::currenthp, data::totalhp);
  EXPECT_FALSE(damage->isburning || damage->ispoisoned);
  EXPECT_TRUE(hero->get<rd::CharacterMovement>()->enabled);
}

TEST_F(Controller, FallingOutOfTheWorldStartsANewFloorWithinThreeSeconds) {
  data::dungeondifficulty = 5;
  ASSERT_TRUE(engine->loadSceneNow("dungeon2"));
  runSeconds(5.2);  // the fall check's first call is behind us
  ASSERT_EQ(engine->sceneName(), "dungeon2");
  auto before = data::currentmap;
  // The new floor has the same scene name, so the name cannot prove a reload; this entity belongs
  // to the old floor and disappears with it.
  uint64_t floorMarker = engine->createEntity("marker")->id();
  hero->transform.setPosition(rd::Vec3(heroAt().x, -4.5f, heroAt().z));
  double fell = engine->time.time;
  while (engine->byId(floorMarker) && engine->time.time - fell < 3.0) runFrames(1);
  EXPECT_EQ(engine->byId(floorMarker), nullptr) << "a new floor was loaded";
  EXPECT_LE(engine->time.time - fell, 3.0);
  runFrames(1);  // the new floor lays itself out on its first frame
  EXPECT_EQ(engine->sceneName(), "dungeon2");
  EXPECT_NE(data::currentmap, before);
  // The floor is replaced at the same depth; a fall neither deepens nor eases the dungeon.
  EXPECT_EQ(data::dungeondifficulty, 5);
  EXPECT_GT(heroAt().y, 0) << "standing on the new floor";
}

TEST_F(Controller, StandingAtTheEdgeIsNoFall) {
  // -4 is still standing while the -4.5 of the test above is a fall, so the limit itself must not
  // count.
  hero->transform.setPosition(rd::Vec3(0, -4, 0));
  // Called directly, so the result does not depend on when the repeating check is next due.
  controller->checkIfFallen();
  runFrames(1);
  EXPECT_FALSE(engine->sceneChangePending());
  EXPECT_EQ(count("fadeout(Clone)"), 0u);
}

}  // namespace
