/*
 * Checks how an ordinary monster is turned into a stronger, recoloured champion. One test lets the
 * component roll for it in its first frame; the others call the change directly, which leaves out
 * the roll and the scaling by depth. The colour tests use a child sprite with small painted frames
 * and replace the shared palettes with short known lists, so that scripted draws pick predictable
 * paints.
 */
#include "enemies/championGenerator.h"

#include "enemies/monster_fixture.h"
#include "platform/components/sprite_renderer.h"
#include "presentation/animatespriteobject.h"
#include "state/data.h"

namespace {

const rd::Color kInk{0, 0, 0, 1};
const rd::Color kRed = rd::Color::fromBytes(200, 30, 30);
const rd::Color kBone = rd::Color::fromBytes(230, 220, 180);
const rd::Color kPaint = rd::Color::fromBytes(40, 90, 220);
const rd::Color kPaint2 = rd::Color::fromBytes(250, 200, 10);

class ChampionTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    // Ink is the only outline colour, and the paints sit at indexes 1 and 2 of the full list, so a
    // scripted 1 gives kPaint and a 2 gives kPaint2.
    data::listOfBorderColors = {kInk};
    data::listOfAllColors = {kInk, kPaint, kPaint2};
  }
  // A 4 x 4 frame: an ink column, a red column, a bone column, one empty column.
  static std::shared_ptr<rd::Texture> frame(rd::Color third) {
    auto t = rd::Texture::create(4, 4, "probe");
    t->fill({0, 0, 0, 0});
    for (int y = 0; y < 4; ++y) {
      t->setPixel(0, y, kInk);
      t->setPixel(1, y, kRed);
      t->setPixel(2, y, third);
    }
    return t;
  }
  // The frames hang on a child, not on the monster itself, so the champion code has to find them
  // there.
  rd::Entity* monsterWith(std::vector<std::shared_ptr<rd::Texture>> frames) {
    rd::Entity* m = bareMonster(10, 20, 5, 4);
    rd::Entity* sprite = engine->createEntity("sprite", m);
    sprite->add<rd::SpriteRenderer>();
    sprite->add<animatespriteobject>()->frames = std::move(frames);
    return m;
  }
};

TEST_F(ChampionTest, TheRollComesFromLevelThirtyOneTimeInTwo) {
  struct Case {
    int level;
    double draw;
    bool champion;
  };
  // These cases stand on both edges: level 30 is the first that rolls, 24 is the last winning draw
  // and 25 the first losing one. A winner's strength goes from 10 to 20 by depth, then to 40.
  const Case cases[] = {{29, 0, false}, {30, 24, true}, {30, 25, false}, {45, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.draw);
    data::level = c.level;
    engine->random.clearScript();
    engine->random.script({c.draw});
    rd::Entity* m = bareMonster(10, 20, 5, 4);
    m->add<championGenerator>();
    runFrames(1);
    EXPECT_EQ(engine->random.scriptedLeft(), c.level < 30 ? 1u : 0u) << "below level 30 nothing is drawn";
    int scaledStrength = c.level < 30 ? 10 : 20;  // the depth scaling came first
    EXPECT_EQ(m->get<npc_data>()->strength, c.champion ? scaledStrength * 2 : scaledStrength);
  }
}

TEST_F(ChampionTest, StatisticsGrowAndAgilityIsCappedAtTen) {
  struct Case {
    float agility, want;
  };
  // Agility grows by 1.3: 8 would reach 10.4 and is cut to 10, while 7.6 ends at 9.88, just under
  // the cap. Strength doubles; endurance and experience triple.
  for (Case c : {Case{8, 10}, Case{5, 6.5f}, Case{7.6f, 9.88f}}) {
    rd::Entity* m = bareMonster(10, 20, c.agility, 5);
    m->add<championGenerator>()->changeToChampion();
    auto* n = m->get<npc_data>();
    EXPECT_FLOAT_EQ(n->agility, c.want);
    EXPECT_EQ(n->strength, 20);
    EXPECT_EQ(n->endurance, 60);
    EXPECT_EQ(n->exp, 15);
  }
}

TEST_F(ChampionTest, RepaintsEveryFrameAlikeAndKeepsTheOutline) {
  // The second frame's third column has a colour missing from the first frame. Paints are assigned
  // from the first frame alone, so that column has none and turns transparent.
  rd::Entity* m = monsterWith({frame(kBone), frame(rd::Color::fromBytes(1, 2, 3))});
  auto* anim = m->child(0)->get<animatespriteobject>();
  // Holding the old picture keeps it alive, so comparing pointers later really tells a new picture
  // from the old.
  auto first = anim->frames[0];
  // Source colours in column order: ink (kept, no draw), red, bone.
  engine->random.script({1, 2});
  m->add<championGenerator>()->changeToChampion();
  // Exactly two draws were used: neither the outline nor the empty column takes one.
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
  auto& a = *anim->frames[0];
  auto& b = *anim->frames[1];
  EXPECT_NE(anim->frames[0], first) << "a new picture, the template's stays";
  EXPECT_EQ(a.getPixel(0, 2), kInk);
  EXPECT_EQ(a.getPixel(1, 2), kPaint);
  EXPECT_EQ(a.getPixel(2, 2), kPaint2);
  EXPECT_EQ(a.getPixel(3, 2).a8(), 0);
  EXPECT_EQ(b.getPixel(1, 0), kPaint) << "the same source gets the same paint in every frame";
  EXPECT_EQ(b.getPixel(2, 0).a8(), 0) << "a colour the first frame lacks vanishes";
  EXPECT_EQ(anim->sprites()[0].texture, anim->frames[0]) << "the animation shows the new pictures";
}

TEST_F(ChampionTest, AnOutlineOnlyFrameLooksTheSameAndTwiceIsTwice) {
  auto outlineOnly = rd::Texture::create(4, 4, "ink");
  outlineOnly->fill({0, 0, 0, 0});
  outlineOnly->setPixel(1, 1, kInk);
  rd::Entity* m = monsterWith({outlineOnly});
  auto* champion = m->add<championGenerator>();
  champion->changeToChampion();
  // The second call doubles strength again, 10 to 20 to 40, while a frame with nothing but outline
  // and empty pixels must come out identical both times.
  champion->changeToChampion();
  const auto& f = *m->child(0)->get<animatespriteobject>()->frames[0];
  EXPECT_EQ(f.getPixels(), outlineOnly->getPixels());
  EXPECT_EQ(m->get<npc_data>()->strength, 40);
}

}  // namespace
