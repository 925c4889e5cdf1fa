// A chest or other object shows its picture.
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
  o->ObjTexture = engine->assets.texture("qelmSprites/Items/key");
  engine->step();
  EXPECT_EQ(r->mainTexture(), o->ObjTexture);
}

}  // namespace
