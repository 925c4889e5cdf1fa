// The software renderer's kept pictures: one per look, let go when not drawn,
// held under their limit, made again when their texture changes.
#include "platform/sdl/sdl_screen_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SoftwareRig {
  SoftwareRig() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~SoftwareRig() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST(SdlScreenPictures, OneKeptPictureALookLetGoWhenNotDrawnAndHeldUnderTheLimit) {
  SoftwareRig rig;
  ASSERT_TRUE(rig.renderer) << SDL_GetError();
  rd::SdlScreenPictures pictures(rig.renderer);
  auto t = rd::Texture::create(4, 4);
  t->fill({1, 0, 0, 1});
  const SDL_Rect whole{0, 0, 4, 4};
  SDL_Rect placed;
  SDL_Texture* a = pictures.get(t, whole, 40, 40, {20, 20}, 0, false, false, placed);
  ASSERT_TRUE(a);
  EXPECT_EQ(placed.w, 40);
  EXPECT_EQ(pictures.get(t, whole, 40, 40, {20, 20}, 0.3f, false, false, placed), a) << "the nearest turn step";
  EXPECT_EQ(pictures.get(t, whole, 40, 40, {3, 7}, 0, false, false, placed), a) << "unturned, any centre";
  EXPECT_NE(pictures.get(t, whole, 40, 40, {20, 20}, 45, false, false, placed), a);
  EXPECT_GT(placed.w, 40) << "a turned square is wider";
  EXPECT_EQ(pictures.size(), 2u);

  // A changed picture is a new look.
  t->setPixel(0, 0, {0, 1, 0, 1});
  t->apply();
  pictures.get(t, whole, 40, 40, {20, 20}, 0, false, false, placed);
  EXPECT_EQ(pictures.size(), 3u);

  // Too large to keep: the caller draws it as it is.
  const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(rd::SdlScreenPictures::kMaxPicturePixels)));
  EXPECT_FALSE(pictures.get(t, whole, side, side, {0, 0}, 0, false, false, placed));

  // A new large look every frame: the least recently drawn go.
  for (int frame = 0; frame < 60; ++frame) {
    ASSERT_TRUE(pictures.get(t, whole, 500, 400 + frame, {0, 0}, 0, false, false, placed));
    EXPECT_LE(pictures.pixels(), rd::SdlScreenPictures::kMaxPixels);
    pictures.endFrame();
  }
  for (uint64_t frame = 0; frame <= rd::SdlScreenPictures::kKeepFrames + 60; ++frame) pictures.endFrame();
  EXPECT_EQ(pictures.size(), 0u);
  EXPECT_EQ(pictures.pixels(), 0u);
}

}  // namespace
