// An opened chest: its loot, and breaking it.
#include "items/chestdrop.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
#include "player/hero_fixture.h"

namespace {

class OpenedChest : public HeroTest {
 protected:
  // The loot is rolled between instantiation and the end of the first frame, so the draws must be
  // scripted beforehand. Clearing the script afterwards keeps leftover values away from later
  // draws.
  rd::Entity* open(std::initializer_list<double> draws) {
    engine->random.script(draws);
    rd::Entity* c = engine->instantiate("enemies/open_chest", rd::Vec3(20, 2, 20));
    runFrames(1);
    engine->random.clearScript();
    return c;
  }
  rd::Entity& bullet(const char* tag) {
    rd::Entity* b = engine->createEntity("bullet");
    b->tag = tag;
    return *b;
  }
};

TEST_F(OpenedChest, ItSpillsCoinsAPotionAnItemOrNothing) {
  struct Case {
    std::initializer_list<double> draws;
    size_t coins, potions, items;
  };
  // The first draw chooses coins (0), a potion (1), an item (2) or nothing (3). After a 0 the
  // second draw is the number of coins, and it also counts as a choice: {0, 1} gives one coin and
  // a potion, {0, 2} two coins and an item.
  const Case cases[] = {
      {{0, 5}, 5, 0, 0}, {{0, 1}, 1, 1, 0}, {{0, 2}, 2, 0, 1}, {{0, 9}, 9, 0, 0},
      {{1}, 0, 1, 0},    {{2}, 0, 0, 1},    {{3}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.draws.begin() == 0 ? "coins " + std::to_string(c.coins)
                                       : "draw " + std::to_string(*c.draws.begin()));
    // Entities with an id above this mark were made by this case, which separates its loot from
    // what earlier cases left behind.
    const uint64_t since = mark();
    rd::Entity* chest = open(c.draws);
    EXPECT_EQ(countSince(since, "goldcoin(Clone)"), c.coins);
    EXPECT_EQ(countSince(since, "potion(Clone)"), c.potions);
    EXPECT_EQ(countSince(since, "Item(Clone)"), c.items);
    // A potion or item appears one unit above the chest, at y 3 for a chest at y 2.
    for (const char* name : {"potion(Clone)", "Item(Clone)"})
      for (rd::Entity* e : placed(name))
        if (e->id() > since) {
          EXPECT_EQ(e->transform.position(), rd::Vec3(20, 3, 20));
        }
    EXPECT_EQ(chest->get<rd::SpriteRenderer>()->mainTexture()->name, "chest-opened-clear");
    engine->destroy(chest);
    runSeconds(0.5);
  }
}

TEST_F(OpenedChest, BlowsBreakItByTheHerosStrength) {
  struct Case {
    int strength, hits;
  };
  // A chest has 25 health and a blow takes the hero's total strength. With 9 it goes 25, 16, 7, -2
  // and breaks on the third blow; with 24 one point is left after the first. Exactly 25 is enough
  // in one.
  for (const Case& c : {Case{25, 1}, Case{100, 1}, Case{9, 3}, Case{24, 2}}) {
    SCOPED_TRACE(c.strength);
    data::totalstrength = c.strength;
    rd::EntityRef chest = open({3});
    int hits = 0;
    // The reference turns false as soon as the chest is removed, without a frame in between. The
    // limit of ten ends the loop if the chest never breaks.
    while (chest && hits < 10) {
      chest->get<chestdrop>()->onCollisionEnter(bullet("Bullet"));
      ++hits;
    }
    EXPECT_EQ(hits, c.hits);
    runFrames(1);
  }
}

// Strength 100 would break the chest with one ordinary bullet, so the full 25 health shows that
// the tag decides.
TEST_F(OpenedChest, ASlowingArrowDoesNothingToIt) {
  data::totalstrength = 100;
  rd::Entity* chest = open({3});
  chest->get<chestdrop>()->onCollisionEnter(bullet("BulletSlow"));
  EXPECT_FALSE(chest->isRemoved());
  EXPECT_EQ(chest->get<chestdrop>()->health, 25);
}

TEST_F(OpenedChest, EachBlowKnocksOffPixelsOfItsOwnWood) {
  data::totalstrength = 1;
  rd::Entity* chest = open({3});
  const rd::Color wood = chest->get<rd::SpriteRenderer>()->mainTexture()->getPixel(4, 2);
  const uint64_t since = mark();
  // This comes after open(), which clears the script it used for the loot.
  engine->random.script({4});  // k: five pixels
  chest->get<chestdrop>()->onCollisionEnter(bullet("Bullet"));
  engine->random.clearScript();
  std::vector<rd::Entity*> pixels;
  for (rd::Entity* e : placed("bloodpixel(Clone)"))
    if (e->id() > since) pixels.push_back(e);
  ASSERT_EQ(pixels.size(), 5u);
  // The debris is made of pictures one pixel wide in the chest's own colour, and strength 1 leaves
  // the chest standing with 24 health.
  for (rd::Entity* p : pixels) {
    auto picture = p->get<rd::SpriteRenderer>()->mainTexture();
    ASSERT_EQ(picture->width(), 1);
    EXPECT_EQ(picture->getPixel(0, 0), wood);
  }
  EXPECT_EQ(chest->get<chestdrop>()->health, 24);
}

}  // namespace
