// A village character who opens his window on the use button, one copy at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_script.h"
#include "app/test_aids.h"
#include "flow/scene_functions.h"
#include "platform/components/ui.h"
#include "player/shooting.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

// The windows are instantiated as root entities named after their template plus "(Clone)", which
// is how these tests count and find them.
class VillageKeepers : public GameTest {
 protected:
  // Counts root entities, adding one for each match. Those already marked as removed are left out,
  // so a window being closed does not count as open.
  int copies(const std::string& name) {
    int n = 0;
    for (rd::Entity* e : engine->rootEntities()) n += e->name == name && !e->isRemoved();
    return n;
  }
  // Calls the use action on the hero directly, without a button press, then runs two frames so
  // that a keeper in reach can respond and his window appears.
  void use() {
    shooting::hero()->ActivatevUSE();
    runFrames(2);
  }
  bool promptShown(rd::Entity* keeper) { return keeper->find("prompt")->get<rd::Canvas>()->enabled; }
};

TEST_F(VillageKeepers, TheUseButtonBesideHimOpensOneWindowAtATime) {
  newGameToVillage();
  // The herald opens his window for a hero of this level, so a missing window cannot be put down
  // to the level.
  data::level = 30;
  rd::Entity* herald = engine->find("herald_keeper");
  ASSERT_NE(herald, nullptr);
  EXPECT_FALSE(promptShown(herald));
  use();
  EXPECT_EQ(copies("gameServices(Clone)"), 0) << "from afar nothing opens";

  std::string why;
  ASSERT_TRUE(gotoEntity(*engine, "herald_keeper", why)) << why;
  runFrames(2);
  EXPECT_TRUE(promptShown(herald));
  use();
  EXPECT_EQ(copies("gameServices(Clone)"), 1);
  use();
  EXPECT_EQ(copies("gameServices(Clone)"), 1) << "a second press stacks nothing";
  // The old window has to be gone before the next use, since a copy still standing would keep the
  // keeper from opening another.
  engine->destroy(engine->find("gameServices(Clone)"));
  runFrames(1);
  use();
  EXPECT_EQ(copies("gameServices(Clone)"), 1) << "closed, it opens again";

  placeHero(rd::Vec3(1, 3, -20));
  runFrames(2);
  EXPECT_FALSE(promptShown(herald)) << "the prompt goes when the hero walks away";
}

TEST_F(VillageKeepers, TheSkinArtistOffersBothEditors) {
  newGameToVillage();
  placeHero(rd::Vec3(-16, 3, -5.5));  // before his counter
  runSeconds(0.5);
  use();
  ASSERT_EQ(copies("skinArtist(Clone)"), 1);
  data::gold = 1000;
  ASSERT_TRUE(pressEntity(*engine, "skinArtist(Clone)/hero"));
  runFrames(1);
  // Choosing an editor closes the artist's own window, so the two do not lie over each other.
  EXPECT_EQ(copies("skinArtist(Clone)"), 0);
  EXPECT_EQ(copies("skinCreatorCharacter(Clone)"), 1);
}

// Two neighbours must stand far enough apart that the hero's body never touches both
// talk zones: one press of use would open both windows, one over the other.
TEST_F(VillageKeepers, NoSpotBetweenNeighboursOpensTwoWindows) {
  newGameToVillage();
  data::level = 30;  // the herald opens his window rather than sending the hero away
  const std::vector<std::string> windows = {"greedShop(Clone)", "quest_offer(Clone)", "gameServices(Clone)",
                                            "shop_blacksmith(Clone)"};
  struct Pair {
    const char* west;
    const char* east;
  };
  for (const Pair& pair : {Pair{"questgiver", "buybacktrader_keeper"}, Pair{"herald_keeper", "blacksmith_keeper"}}) {
    const rd::Vec3 from = engine->find(pair.west)->transform.position();
    const rd::Vec3 to = engine->find(pair.east)->transform.position();
    // Walks the straight line between the two in steps of 0.1, with z following x in proportion:
    // halfway along in x is halfway along in z. The western one must have the smaller x; with the
    // pair the wrong way round the loop would not run at all and the test would pass unseen.
    for (float x = from.x; x <= to.x; x += 0.1f) {
      const float z = from.z + (to.z - from.z) * (x - from.x) / (to.x - from.x);
      placeHero(rd::Vec3(x, heroHeight, z));
      runFrames(2);
      use();
      int open = 0;
      // The comparison is made first and adds 0 or 1, so this counts how many different windows
      // are open, not how many copies.
      for (const std::string& w : windows) open += copies(w) > 0;
      EXPECT_LE(open, 1) << "between " << pair.west << " and " << pair.east << " at x " << x;
      // Whatever opened here is closed before the next spot, or a window left over from the last
      // one would be counted again.
      for (const std::string& w : windows)
        while (rd::Entity* e = engine->find(w)) {
          engine->destroy(e);
          runFrames(1);
        }
      // A message box is cleared away as well, so it cannot pile up or linger into the next press
      // of use.
      while (rd::Entity* box = engine->find("messagebox(Clone)")) {
        engine->destroy(box);
        runFrames(1);
      }
    }
  }
}

}  // namespace
