// Scenery pieces joined into one picture and one collider.
#include "dungeon/join_meshes.h"

#include <gtest/gtest.h>

#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "support/game_fixture.h"

namespace {

class JoinMeshes : public GameTest {};

TEST_F(JoinMeshes, JoinedPiecesDrawAndCollideAsOne) {
  // Two 16 x 16 tiles side by side along x, under a parent standing at (10, 0, 4).
  rd::Entity* set = engine->createEntity("set");
  // The parent stands away from the origin so that a join which moved it, or which measured the
  // pieces from the wrong place, would show in the checks below.
  set->transform.setPosition(rd::Vec3(10, 0, 4));
  auto tile = rd::Texture::create(16, 16);
  tile->fill(rd::Color{1, 0, 0, 1});
  // A 16 pixel tile covers 2 units, so pieces at x 0 and 2 touch without a gap. Joined, they make
  // 32 x 16 pixels and a box of 4 x 2 units.
  for (float x : {0.0f, 2.0f}) {
    rd::Entity* piece = engine->createEntity("piece", set);
    piece->transform.setLocalPosition(rd::Vec3(x, 0, 0));
    piece->add<rd::SpriteRenderer>()->texture = tile;
  }
  set->add<join_meshes>();
  engine->step();
  EXPECT_EQ(set->transform.position(), rd::Vec3(10, 0, 4));
  for (rd::Entity* piece : set->children()) EXPECT_FALSE(piece->activeSelf());
  auto* sprite = set->get<rd::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture->width(), 32);
  EXPECT_EQ(sprite->texture->height(), 16);
  // The far corner belongs to the second tile, so it is red only if both pieces were copied.
  EXPECT_EQ(sprite->texture->getPixel(31, 15), (rd::Color{1, 0, 0, 1}));
  auto* box = set->get<rd::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size.x, 4);
  EXPECT_EQ(box->size.z, 2);
}

}  // namespace
