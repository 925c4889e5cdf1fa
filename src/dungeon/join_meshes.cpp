/*
 * Merges child sprites into one texture when the component starts. combineMeshes measures the
 * children and collects them in a first pass, because the size of the picture is known only when
 * all bounds are in; a second pass copies their pixels. The result goes to a sprite and a box
 * collider on the parent, while the merged children are switched off.
 */
#include "dungeon/join_meshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void join_meshes::start() { combineMeshes(); }

void join_meshes::combineMeshes() {
  struct piece {
    const rd::SpriteRenderer* sprite;
    glm::ivec4 rect;
    float left, bottom;  // world x and z of the picture's lower-left corner
  };
  const rd::Vec3 remembered = transform().position();
  // At the origin, the children's world positions can serve as offsets from this entity, which the
  // pivot and the box below rely on. The old position is put back at the end, even when nothing
  // was baked.
  transform().setPosition(rd::Vec3(0, 0, 0));

  std::vector<piece> pieces;
  float ppu = 8;
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  for (rd::Entity* child : entity().children()) {
    auto* sprite = child->get<rd::SpriteRenderer>();
    if (!sprite || !sprite->texture) continue;
    glm::ivec4 rect = sprite->effectiveRect();
    ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 8;
    rd::Vec3 at = child->transform.position();
    float w = rect.z / ppu, h = rect.w / ppu;
    piece p{sprite, rect, at.x - w * sprite->pivot.x, at.z - h * sprite->pivot.y};
    // The first piece sets the bounds outright; starting from the zeros would always pull the
    // origin into the picture.
    if (pieces.empty()) {
      minX = p.left, minZ = p.bottom, maxX = p.left + w, maxZ = p.bottom + h;
    } else {
      minX = std::min(minX, p.left), minZ = std::min(minZ, p.bottom);
      maxX = std::max(maxX, p.left + w), maxZ = std::max(maxZ, p.bottom + h);
    }
    pieces.push_back(p);
    child->setActive(false);
  }

  if (!pieces.empty()) {
    int width = std::max(1, static_cast<int>(std::lround((maxX - minX) * ppu)));
    int height = std::max(1, static_cast<int>(std::lround((maxZ - minZ) * ppu)));
    auto baked = rd::Texture::create(width, height, entity().name + " (combined)");
    baked->fill(rd::Color{0, 0, 0, 0});
    for (const piece& p : pieces) {
      // Two 16-pixel tiles at 8 pixels a unit, with left edges at -2 and 0, make a picture 32
      // pixels wide and land at 0 and 16.
      int ox = static_cast<int>(std::lround((p.left - minX) * ppu));
      int oy = static_cast<int>(std::lround((p.bottom - minZ) * ppu));
      for (int y = 0; y < p.rect.w; ++y)
        for (int x = 0; x < p.rect.z; ++x) {
          rd::Color c = p.sprite->texture->getPixel(p.rect.x + x, p.rect.y + y);
          // Clear pixels are skipped so they don't erase a piece below; where pieces overlap, the
          // later child wins. The inside test catches offsets that rounding pushed over the edge.
          if (c.a > 0 && baked->inside(ox + x, oy + y)) baked->setPixel(ox + x, oy + y, c);
        }
    }
    baked->pointFilter = true;
    baked->clampEdges = true;
    baked->apply();
    auto* sprite = entity().getOrAdd<rd::SpriteRenderer>();
    sprite->texture = baked;
    sprite->rect = {0, 0, 0, 0};
    sprite->pixelsPerUnit = ppu;
    // The pivot is where the origin falls within the picture, so the tiles stay in place: bounds
    // from -2 to 6 give 2 / 8 = 0.25.
    sprite->pivot = {(0 - minX) / (maxX - minX), (0 - minZ) / (maxZ - minZ)};
    auto* box = entity().getOrAdd<rd::BoxCollider>();
    box->size = rd::Vec3(maxX - minX, 1, maxZ - minZ);
    box->center = rd::Vec3((minX + maxX) / 2, 0, (minZ + maxZ) / 2);
  }

  entity().setActive(true);
  transform().setPosition(remembered);
}

RD_COMPONENT(join_meshes, "join_meshes") { d.op("combineMeshes", &join_meshes::combineMeshes); }
