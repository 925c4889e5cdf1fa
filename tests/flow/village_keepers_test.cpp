// A village character who opens his window on the use button, one copy at a time.
#include <gtest/gtest.h>

#include <string>

#include "app/input_script.h"
#include "app/test_aids.h"
#include "flow/scene_functions.h"
#include "platform/components/ui.h"
#include "player/shooting.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

class VillageKeepers : public GameTest {
 protected:
  int copies(const std::string& name) {
    int n = 0;
    for (rd::Entity* e : engine->rootEntities()) n += e->name == name && !e->isRemoved();
    return n;
  }
  void use() {
    shooting::hero()->ActivatevUSE();
    runFrames(2);
  }
  bool promptShown(rd::Entity* keeper) { return keeper->find("prompt")->get<rd::Canvas>()->enabled; }
};

TEST_F(VillageKeepers, TheUseButtonBesideHimOpensOneWindowAtATime) {
  newGameToVillage();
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
  EXPECT_EQ(copies("skinArtist(Clone)"), 0);
  EXPECT_EQ(copies("skinCreatorCharacter(Clone)"), 1);
}

}  // namespace
