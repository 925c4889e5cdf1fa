// Arriving in the village.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "app/input_script.h"
#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// The tests here arrive by loading the scene anew, after a new game has set up a hero.
class Village : public GameTest {};

TEST_F(Village, VillageArrivalDependsOnWhereTheHeroCameFrom) {
  newGameToVillage();
  struct Case {
    std::optional<std::string> from;
    rd::Vec3 at;
  };
  // A hero from the dungeon appears at (3, -25) on the ground plane; one from the arena, or with
  // no level name at all, at (1, -12).
  for (const Case& c :
       {Case{"dungeon", {3, 3, -25}}, Case{"gladiatorArena", {1, 3, -12}}, Case{std::nullopt, {1, 3, -12}}}) {
    // Set anew on each pass, because arriving overwrites the name with "village", as the last
    // check shows.
    data::levelName = c.from;
    data::clearedArenaWaves = 7;
    engine->loadScene("village");
    runFrames(2);
    rd::Vec3 p = hero()->transform.position();
    EXPECT_FLOAT_EQ(p.x, c.at.x);
    EXPECT_FLOAT_EQ(p.y, 3) << "at his height, above the stalls";
    EXPECT_FLOAT_EQ(p.z, c.at.z);
    EXPECT_EQ(data::levelName, "village");
  }
}

TEST_F(Village, ArrivingInTheVillageSavesTheGame) {
  newGameToVillage();
  // Starting the new game already arrived in the village once, so its files are removed; what is
  // loaded below must come from the second arrival.
  std::filesystem::remove_all(dataDir() + "/Saves");
  data::gold = 777;
  data::levelName = "dungeon";
  engine->loadScene("village");
  runFrames(2);
  // With the gold cleared in memory, 777 can come from the file alone. The backpack slot is
  // emptied further down for the same reason.
  data::gold = 0;
  ASSERT_TRUE(general_functions::LoadData()) << "the statistics file was written";
  EXPECT_EQ(data::gold, 777);
  // The name was "dungeon" before the scene loaded, so the arrival has to change it before it
  // saves.
  EXPECT_EQ(data::levelName, "village");
  inventory::backpack[0].reset();
  ASSERT_TRUE(general_functions::LoadBpData()) << "and the backpack file";
  EXPECT_TRUE(inventory::backpack[0]);
}

// Sprites draw by world height, then sorting order.
struct drawKey {
  float y;
  int order;
  // The defaulted comparison goes through the members in the order they are declared, so y must
  // stay first. A sprite at height 2 with order 50 is still behind one at height 3 with order 0;
  // the order decides between equal heights.
  auto operator<=>(const drawKey&) const = default;
};

// The scenery of a scene: its own pieces and what the floor places; effects
// (smoke, sparks: copies of other templates) may well rise above the hero.
bool scenery(const rd::Entity& root) {
  static const std::set<std::string> placed = {"rock_doorp(Clone)", "SafeZone(Clone)", "epicItemShopNPC(Clone)",
                                               "enemy_potion(Clone)"};
  // A piece built with the scene has no "(Clone)" suffix and counts at once; a copy counts if it
  // is one of the names above.
  return !root.name.ends_with("(Clone)") || placed.count(root.name);
}

// An inactive entity, or the one to skip, is left out together with all its children. One whose
// sprite is disabled or has no texture is merely not collected, and its children are still
// visited.
void collectSprites(rd::Entity& e, const rd::Entity* skip, std::vector<rd::SpriteRenderer*>& out) {
  if (&e == skip || !e.activeInHierarchy()) return;
  if (auto* s = e.get<rd::SpriteRenderer>(); s && s->enabled && s->texture) out.push_back(s);
  for (rd::Entity* child : e.children()) collectSprites(*child, skip, out);
}

TEST_F(Village, TheHeroIsDrawnInFrontOfTheSceneryOfEveryScene) {
  auto expectHeroInFront = [&](const char* scene) {
    SCOPED_TRACE(scene);
    rd::Entity* h = hero();
    ASSERT_NE(h, nullptr);
    rd::Entity* body = h->find("Sprite");
    ASSERT_NE(body, nullptr);
    const drawKey heroKey{body->transform.position().y, body->get<rd::SpriteRenderer>()->sortingOrder};
    std::vector<rd::SpriteRenderer*> sprites;
    // The hero is passed as the one to skip, so his own sprites are not compared with his body.
    for (rd::Entity* root : engine->rootEntities())
      if (scenery(*root)) collectSprites(*root, h, sprites);
    int seen = 0;
    for (rd::SpriteRenderer* s : sprites) {
      const float y = s->transform().position().y;
      if (y >= 25) continue;  // carried and spare items parked out of sight
      ++seen;
      EXPECT_LT((drawKey{y, s->sortingOrder}), heroKey) << s->entity().name << " at height " << y;
    }
    // An empty or nearly empty scene would pass the loop without proving anything.
    EXPECT_GT(seen, 5);
  };
  loadScene("mainmenu");
  ASSERT_TRUE(pressEntity(*engine, "MainMenu/buttons/newgame"));
  runSeconds(1.1);
  ASSERT_EQ(engine->sceneName(), "prologue");
  expectHeroInFront("prologue");
  for (const char* scene : {"village", "safehouse", "dungeon2"}) {
    // Unlike the prologue, these scenes are loaded directly, and the few frames let the hero and
    // the placed pieces appear before the sprites are collected.
    engine->loadScene(scene);
    runFrames(3);
    expectHeroInFront(scene);
  }
}

}  // namespace
