// A chest or other object shows its picture, set in the scene or drawn from a few.
#include "items/object_texture.h"

#include <gtest/gtest.h>

#include "platform/components/sprite_renderer.h"
#include "support/game_fixture.h"

namespace {

class ObjectTexture : public GameTest {};

TEST_F(ObjectTexture, ShowsItsPictureWhenCreated) {
  rd::Entity* e = engine->createEntity("chest");
  auto* r = e->add<rd::SpriteRenderer>();
  auto* o = e->add<object_texture>();
  // The picture may be set after the component is added, because it is handed to the renderer
  // during the next step.
  o->ObjTexture = engine->assets.texture("qelmSprites/Items/key");
  engine->step();
  EXPECT_EQ(r->mainTexture(), o->ObjTexture);
}

// The scripted number is a zero-based index into frames. Using 0, 2 and 1 reaches both ends of the
// list and shows that the draw, not the order of creation, decides.
TEST_F(ObjectTexture, OneOfAFewIsDrawnWhenCreated) {
  std::vector<std::shared_ptr<rd::Texture>> frames = {engine->assets.texture("objects/goldcoin1"),
                                                      engine->assets.texture("objects/goldcoin2"),
                                                      engine->assets.texture("objects/goldcoin3")};
  for (int draw : {0, 2, 1}) {
    SCOPED_TRACE(draw);
    rd::Entity* e = engine->createEntity("debris");
    auto* r = e->add<rd::SpriteRenderer>();
    e->add<pick1of>()->frames = frames;
    // Must be queued before the step, which is when the draw happens.
    engine->random.script({static_cast<double>(draw)});
    engine->step();
    EXPECT_EQ(r->mainTexture(), frames[draw]);
  }
  rd::Entity* none = engine->createEntity("bare");
  auto* r = none->add<rd::SpriteRenderer>();
  // With an empty list there is no index to draw, and the renderer keeps its null texture.
  none->add<pick1of>();
  engine->step();
  EXPECT_EQ(r->mainTexture(), nullptr) << "nothing to draw from, nothing drawn";
}

}  // namespace
