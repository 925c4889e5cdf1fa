// The SDL front end drawing offscreen with the software renderer: where
// sprites land, how they stack, texture uploads, static batches, texts,
// particles and screenshots.
#include "platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/components/particles.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui_input.h"

namespace {

const rd::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// 160 x 96 pixels at orthographic size 6: 8 pixels per world unit, the camera over (0, 0).
struct DrawRig {
  explicit DrawRig(std::string contentRoot = {}, int width = 160, int height = 96) {
    rd::SdlBackendOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.fixedDelta = 1.0f / 60;
    backend = std::make_unique<rd::SdlBackend>(o);
    rd::EngineConfig cfg;
    cfg.contentRoot = std::move(contentRoot);
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(backend.get());
    rd::installFrontEndSystems(*engine);
    rd::Entity* cam = engine->createEntity("cam");
    cam->tag = "MainCamera";
    cam->transform.setLocalPosition({0, 10, 0});
    auto* c = cam->add<rd::Camera>();
    c->orthographicSize = 6;
    c->backgroundColor = {0, 0, 0, 1};
    path = (std::filesystem::temp_directory_path() /
            ("rd-fe-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             std::to_string(reinterpret_cast<uintptr_t>(this)) + ".png"))
               .string();
  }
  ~DrawRig() { std::filesystem::remove(path); }

  // A w x h pixel sprite of one colour, 1 pixel per world unit unless told.
  rd::SpriteRenderer* sprite(rd::Vec3 at, rd::Color c, int w = 2, int h = 2, float ppu = 1) {
    rd::Entity* e = engine->createEntity("s");
    e->transform.setLocalPosition(at);
    e->transform.setLocalEulerAngles({90, 0, 0});
    auto* r = e->add<rd::SpriteRenderer>();
    r->texture = rd::Texture::create(w, h);
    r->texture->fill(c);
    r->pixelsPerUnit = ppu;
    return r;
  }
  // Draws a frame and reads it back (pixel (0, 0) is the bottom-left corner).
  std::shared_ptr<rd::Texture> frame() {
    engine->step();
    std::string err;
    EXPECT_TRUE(backend->screenshot(path, &err)) << err;
    auto t = rd::loadPng(path, &err);
    EXPECT_TRUE(t) << err;
    return t;
  }
  // Pixels of two frames more than one shade apart in a channel.
  static int offByMoreThanAShade(const std::shared_ptr<rd::Texture>& a, const std::shared_ptr<rd::Texture>& b) {
    int off = 0;
    for (int y = 0; y < a->height(); ++y)
      for (int x = 0; x < a->width(); ++x) {
        rd::Color p = a->getPixel(x, y), q = b->getPixel(x, y);
        off += std::abs(p.r8() - q.r8()) > 1 || std::abs(p.g8() - q.g8()) > 1 || std::abs(p.b8() - q.b8()) > 1;
      }
    return off;
  }
  // Screen pixel from the top-left, as the tests reason about the window.
  static rd::Color at(const std::shared_ptr<rd::Texture>& f, int x, int yFromTop) {
    return f->getPixel(x, f->height() - 1 - yFromTop);
  }
  std::unique_ptr<rd::SdlBackend> backend;
  std::unique_ptr<rd::Engine> engine;
  std::string path;
};

TEST(SdlFrontEnd, OffscreenNeedsNoDisplayAndScreenshotsNeedAFrame) {
  DrawRig rig;
  ASSERT_TRUE(rig.backend->ok()) << rig.backend->error();
  EXPECT_TRUE(rig.backend->offscreen());
  EXPECT_EQ(rig.backend->width(), 160);
  std::string err;
  EXPECT_FALSE(rig.backend->screenshot(rig.path, &err));
  EXPECT_FALSE(err.empty());
}

TEST(SdlFrontEnd, SpritesLandWhereTheCameraShowsThem) {
  DrawRig rig;
  // A 2 x 2 unit red square centred at world (3, -2): screen centre (80 + 24, 48 + 16).
  rig.sprite({3, 1, -2}, kRed);
  auto f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 104, 64), kRed);
  EXPECT_EQ(DrawRig::at(f, 96, 56), kRed);   // top-left corner pixel
  EXPECT_EQ(DrawRig::at(f, 111, 71), kRed);  // bottom-right corner pixel
  EXPECT_EQ(DrawRig::at(f, 95, 56), (rd::Color{0, 0, 0, 1}));
  EXPECT_EQ(DrawRig::at(f, 112, 71), (rd::Color{0, 0, 0, 1}));
  EXPECT_EQ(DrawRig::at(f, 104, 72), (rd::Color{0, 0, 0, 1}));
}

TEST(SdlFrontEnd, HigherSpritesDrawOnTopAndPivotTintAndMirrorApply) {
  DrawRig rig;
  auto* low = rig.sprite({0, 2, 0}, kRed);
  auto* high = rig.sprite({0, 3, 0}, kBlue);
  auto f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 80, 48), kBlue);
  high->transform().setLocalPosition(high->transform().localPosition() * rd::Vec3(1, 0, 1) + rd::Vec3(0, 1, 0));
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 80, 48), kRed);
  // Pivot at the bottom-left corner: the square grows up and right from the entity.
  low->pivot = {0, 0};
  low->color = {1, 1, 1, 1};
  high->enabled = false;
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 81, 46), kRed);
  EXPECT_EQ(DrawRig::at(f, 78, 50), (rd::Color{0, 0, 0, 1}));
  // Tint multiplies.
  low->texture->fill({1, 1, 1, 1});
  low->texture->apply();
  low->color = kGreen;
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 81, 46), kGreen);
  // Left half red, right half green; mirrored it swaps.
  low->color = {1, 1, 1, 1};
  low->pivot = {0.5f, 0.5f};
  low->texture->setPixel(0, 0, kRed);
  low->texture->setPixel(0, 1, kRed);
  low->texture->setPixel(1, 0, kGreen);
  low->texture->setPixel(1, 1, kGreen);
  low->texture->apply();
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 76, 48), kRed);
  EXPECT_EQ(DrawRig::at(f, 84, 48), kGreen);
  low->flipX = true;
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 76, 48), kGreen);
  EXPECT_EQ(DrawRig::at(f, 84, 48), kRed);
}

// A 2 x 2 texel picture turned and mirrored: each texel lands in the quarter the
// turn takes it to, the same again when the kept picture of that look is drawn.
TEST(SdlFrontEnd, TurnedAndMirroredSpritesPutEachTexelWhereTheTurnTakesIt) {
  const rd::Color kWhite{1, 1, 1, 1};
  // Texels: bottom-left red, bottom-right green, top-left blue, top-right white.
  // Expected, clockwise from the screen's top-left quarter.
  struct Case {
    float angle;
    bool flipX;
    rd::Color quarters[4];
  };
  // The sprite of those four texels, turned and mirrored.
  auto turnedQuarters = [&](DrawRig& rig, float angle, bool flipX) {
    auto* r = rig.sprite({0, 1, 0}, kRed, 2, 2, 0.25f);
    r->texture->setPixel(1, 0, kGreen);
    r->texture->setPixel(0, 1, kBlue);
    r->texture->setPixel(1, 1, kWhite);
    r->texture->apply();
    r->flipX = flipX;
    r->transform().setLocalEulerAngles({90, angle, 0});
  };
  const Case cases[] = {
      {0, false, {kBlue, kWhite, kGreen, kRed}},   {90, false, {kRed, kBlue, kWhite, kGreen}},
      {180, false, {kGreen, kRed, kBlue, kWhite}}, {270, false, {kWhite, kGreen, kRed, kBlue}},
      {0, true, {kWhite, kBlue, kRed, kGreen}},    {90, true, {kGreen, kWhite, kBlue, kRed}},
  };
  for (const Case& c : cases) {
    DrawRig rig;
    turnedQuarters(rig, c.angle, c.flipX);  // 8 x 8 units: 64 pixels round (80, 48)
    for (int pass = 0; pass < 2; ++pass) {
      auto f = rig.frame();
      const int at[4][2] = {{64, 32}, {96, 32}, {96, 64}, {64, 64}};
      for (int q = 0; q < 4; ++q)
        EXPECT_EQ(DrawRig::at(f, at[q][0], at[q][1]), c.quarters[q])
            << "turned " << c.angle << (c.flipX ? " mirrored" : "") << ", quarter " << q << ", pass " << pass;
      // The corners of the square are whole.
      EXPECT_EQ(DrawRig::at(f, 48, 16), c.quarters[0]);
      EXPECT_EQ(DrawRig::at(f, 111, 79), c.quarters[2]);
      EXPECT_EQ(DrawRig::at(f, 47, 16), (rd::Color{0, 0, 0, 1}));
    }
  }
  // An eighth of a turn: a diamond, each texel pointing the way the turn takes its
  // corner (above, right, below and left of the middle), the square's corners clear.
  const Case eighths[] = {{45, false, {kBlue, kWhite, kGreen, kRed}}, {45, true, {kWhite, kBlue, kRed, kGreen}}};
  for (const Case& c : eighths) {
    DrawRig rig;
    turnedQuarters(rig, c.angle, c.flipX);
    auto f = rig.frame();
    const int at[4][2] = {{80, 20}, {108, 48}, {80, 76}, {52, 48}};
    for (int q = 0; q < 4; ++q)
      EXPECT_EQ(DrawRig::at(f, at[q][0], at[q][1]), c.quarters[q])
          << "turned " << c.angle << (c.flipX ? " mirrored" : "") << ", point " << q;
    EXPECT_EQ(DrawRig::at(f, 50, 18), (rd::Color{0, 0, 0, 1}));
  }
}

// An opaque sprite turned a quarter about a centre between pixels leaves a half
// pixel clear along two sides of its kept picture: what lies beneath shows there,
// in the frame and in a static batch drawn over another.
TEST(SdlFrontEnd, AQuarterTurnedOpaqueSpriteLeavesWhatLiesBeneathItsEdges) {
  for (bool batched : {false, true})
    for (float angle : {90.0f, 270.0f}) {
      DrawRig rig;
      rig.engine->findWithTag("MainCamera")->get<rd::Camera>()->backgroundColor = {0, 0, 1, 1};
      if (batched) {
        // Beneath, at the same height and drawn first: in the same batch.
        rig.sprite({0, 1, 0}, kGreen, 48, 48, 8)->isStatic = true;
      }
      // 15 x 10 pixels about their middle, (7.5, 5).
      auto* r = rig.sprite({0, 1, 0}, kRed, 15, 10, 8);
      r->transform().setLocalEulerAngles({90, angle, 0});
      r->isStatic = batched;
      const rd::Color beneath = batched ? kGreen : kBlue;
      auto f = rig.frame();
      int stray = 0;
      for (int y = 30; y < 66; ++y)
        for (int x = 62; x < 98; ++x) {
          const rd::Color c = DrawRig::at(f, x, y);
          stray += !(c == kRed || c == beneath);
        }
      EXPECT_EQ(stray, 0) << "turned " << angle << (batched ? ", in a batch" : "");
      EXPECT_EQ(DrawRig::at(f, 80, 48), kRed);
      EXPECT_EQ(DrawRig::at(f, 80, 38), beneath) << "beyond the turned sprite's top";
      if (batched) {
        EXPECT_EQ(rig.backend->renderer()->stats().batches, 1);
      }
    }
}

// A scaled sprite that the frame's edge cuts shows each texel where it falls,
// however far across the edge it reaches: alone, and in a static batch that
// covers itself (copied as it is) or does not (blended).
TEST(SdlFrontEnd, ASpriteAcrossTheFramesEdgeShowsEachTexelWhereItFalls) {
  // 10 x 10 texels, striped by column and by row, at 3.2 pixels a texel.
  const rd::Color kYellow{1, 1, 0, 1};
  const rd::Color stripes[4] = {kRed, kGreen, kBlue, kYellow};
  enum class Kind { Alone, OpaqueBatch, BlendedBatch };
  for (Kind kind : {Kind::Alone, Kind::OpaqueBatch, Kind::BlendedBatch})
    for (float across : {0.3f, 1.7f, 4.5f, 8.6f}) {  // texels beyond the left and top edges
      DrawRig rig;
      auto* r = rig.sprite({0, 1, 0}, kRed, 10, 10, 2.5f);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) r->texture->setPixel(x, y, stripes[(x + 2 * (9 - y)) % 4]);
      if (kind == Kind::BlendedBatch) r->texture->setPixel(9, 0, {0, 0, 0, 0});  // the bottom-right texel
      r->texture->apply();
      r->isStatic = kind != Kind::Alone;
      // Its top-left corner on the world's texel grid (as batches keep it), the
      // camera moved so the frame's top-left corner lies `across` texels inside.
      r->pivot = {0, 1};
      r->transform().setLocalPosition({-11.2f, 1, 8.4f});
      rig.engine->findWithTag("MainCamera")
          ->transform.setLocalPosition({-1.2f + across * 0.4f, 10, 2.4f - across * 0.4f});
      const float texel = 3.2f;
      auto f = rig.frame();
      int wrong = 0, checked = 0;
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) {
          const float u = (x + 0.5f) / texel + across, v = (y + 0.5f) / texel + across;
          if (u >= 10 || v >= 10 || (u >= 9 && v >= 9)) continue;
          // Pixels near a texel's edge may round either way.
          if (std::fabs(u - std::round(u)) * texel < 0.6f || std::fabs(v - std::round(v)) * texel < 0.6f) continue;
          ++checked;
          wrong += !(DrawRig::at(f, x, y) == stripes[(static_cast<int>(u) + 2 * static_cast<int>(v)) % 4]);
        }
      EXPECT_GT(checked, 0);
      EXPECT_EQ(wrong, 0) << "kind " << static_cast<int>(kind) << ", " << across << " texels across the edge";
      if (kind != Kind::Alone) {
        EXPECT_EQ(rig.backend->renderer()->stats().batches, 1);
      }
    }
}

TEST(SdlFrontEnd, PixelChangesShowOnlyAfterApplyAndUploadOnlyWhatChanged) {
  DrawRig rig;
  auto* r = rig.sprite({0, 1, 0}, kRed, 16, 16, 8);  // 16 px picture over 2 units
  auto f = rig.frame();
  uint64_t before = rig.backend->renderer()->textures().uploadedPixels();
  r->texture->setPixel(15, 15, kBlue);  // top-right texel: one screen pixel at (87, 40)
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 87, 40), kRed);
  r->texture->apply();
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 87, 40), kBlue);
  EXPECT_EQ(DrawRig::at(f, 86, 40), kRed);
  EXPECT_EQ(rig.backend->renderer()->textures().uploadedPixels() - before, 1u);
}

TEST(SdlFrontEnd, StaticBatchesDrawLikeSingleSpritesAndFollowChanges) {
  // A 20 x 20 floor of 16 px tiles, two colours in a pattern, drawn both ways;
  // with holes, the batches are blended and their empty cells passed over.
  auto drawFloor = [](bool batched, bool changeOne, bool holes) {
    DrawRig rig;
    auto a = rd::Texture::create(16, 16), b = rd::Texture::create(16, 16);
    a->fill(kRed);
    b->fill(kGreen);
    b->setPixel(3, 5, kBlue);
    std::vector<rd::SpriteRenderer*> tiles;
    for (int r = 0; r < 20; ++r)
      for (int c = 0; c < 20; ++c) {
        if (holes && (r < 8 || (r * 5 + c) % 7 == 0) && r * 20 + c != 210) continue;
        auto* t = rig.sprite({2.0f * r - 19, 1, 2.0f * c - 19}, kRed, 1, 1);
        t->texture = (r * 7 + c * 3) % 5 ? a : b;
        t->pixelsPerUnit = 8;
        t->isStatic = batched;
        if (r % 3 == 0) t->transform().setLocalEulerAngles({90, 90.0f * (c % 4), 0});
        tiles.push_back(t);
      }
    rig.frame();
    const auto& stats = rig.backend->renderer()->stats();
    if (batched) {
      EXPECT_EQ(stats.sprites, 0);
      EXPECT_GT(stats.batchRebuilds, 0);
      EXPECT_LE(stats.batches, 4);
    }
    rig.frame();
    if (batched) {
      EXPECT_EQ(stats.batchRebuilds, 0);  // nothing changed
    }
    if (changeOne) {
      tiles[tiles.size() / 2]->texture = b;  // near the middle, both in one batch
      tiles[tiles.size() / 2 + 1]->entity().setActive(false);
      rig.frame();
      if (batched) {
        EXPECT_EQ(stats.batchRebuilds, 1);
      }
    }
    return rig.frame();
  };
  for (bool holes : {false, true})
    for (bool change : {false, true}) {
      auto single = drawFloor(false, change, holes), batched = drawFloor(true, change, holes);
      ASSERT_TRUE(single && batched);
      int differ = 0;
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) differ += !(single->getPixel(x, y) == batched->getPixel(x, y));
      EXPECT_EQ(differ, 0) << (change ? "after a change" : "as built") << (holes ? ", with holes" : "");
    }
}

// A content folder that holds only a font, the system's copy of the game's typeface.
struct FontOnlyContent {
  FontOnlyContent() {
    const std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    EXPECT_TRUE(std::filesystem::exists(font)) << "install fonts-dejavu-core (tools/setup.sh)";
    root = std::filesystem::temp_directory_path() / ("rd-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::remove(root / "fonts" / font.filename());
    std::filesystem::create_symlink(font, root / "fonts" / font.filename());
  }
  ~FontOnlyContent() { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST(SdlFrontEnd, TextsAreDrawnCrispWithAnOutline) {
  FontOnlyContent content;
  DrawRig rig(content.root.string());
  const rd::Color bg{0, 0, 0.5f, 1}, black{0, 0, 0, 1};
  rig.engine->findWithTag("MainCamera")->get<rd::Camera>()->backgroundColor = bg;
  rd::Entity* canvas = rig.engine->createEntity("ui");
  canvas->add<rd::Canvas>();
  canvas->add<rd::RectTransform>();
  rd::Entity* label = rig.engine->createEntity("label", canvas);
  label->add<rd::RectTransform>()->sizeDelta = {400, 200};
  auto* t = label->add<rd::Text>();
  t->text = "HP:125";
  t->fontSize = 60;
  t->color = {1, 1, 0, 1};
  auto f = rig.frame();
  std::set<std::tuple<int, int, int>> colours;
  int yellow = 0, blackPixels = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 160; ++x) {
      rd::Color c = f->getPixel(x, y);
      colours.insert({c.r8(), c.g8(), c.b8()});
      yellow += c == rd::Color{1, 1, 0, 1};
      blackPixels += c == black;
    }
  // Solid glyphs: only text colour, outline and background, no blended edge colours.
  EXPECT_EQ(colours.size(), 3u);
  EXPECT_GT(yellow, 20);
  EXPECT_GT(blackPixels, 20);
  t->outline = false;
  f = rig.frame();
  int blackAfter = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 160; ++x) blackAfter += f->getPixel(x, y) == black;
  EXPECT_EQ(blackAfter, 0);
}

// A page that unfolds shows only as much of its contents as its own rectangle holds.
TEST(SdlFrontEnd, AMaskedWidgetDrawsItsChildrenOnlyInsideItsRectangle) {
  DrawRig rig;
  const rd::Color bg{0, 0, 0, 1};
  rd::Entity* canvas = rig.engine->createEntity("ui");
  canvas->add<rd::Canvas>();
  canvas->add<rd::RectTransform>();
  // 200 x 200 of the 800 x 480 layout: 40 x 40 pixels round the centre (80, 48).
  rd::Entity* page = rig.engine->createEntity("page", canvas);
  page->add<rd::RectTransform>()->sizeDelta = {200, 200};
  auto* mask = page->add<rd::RectMask>();
  rd::Entity* inner = rig.engine->createEntity("inner", page);
  inner->add<rd::RectTransform>()->sizeDelta = {800, 480};
  inner->add<rd::Image>()->color = kRed;
  auto f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 80, 48), kRed);
  EXPECT_EQ(DrawRig::at(f, 60, 28), kRed) << "the mask's top-left pixel";
  EXPECT_EQ(DrawRig::at(f, 59, 48), bg);
  EXPECT_EQ(DrawRig::at(f, 100, 48), bg);
  EXPECT_EQ(DrawRig::at(f, 80, 27), bg);
  // A mask within a mask: their common part.
  rd::Entity* half = rig.engine->createEntity("half", page);
  auto* hr = half->add<rd::RectTransform>();
  hr->sizeDelta = {100, 400};
  hr->anchoredPosition = {-100, 0};
  half->add<rd::RectMask>();
  rd::Entity* deep = rig.engine->createEntity("deep", half);
  deep->add<rd::RectTransform>()->sizeDelta = {800, 480};
  deep->add<rd::Image>()->color = kGreen;
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 62, 30), kGreen);
  EXPECT_EQ(DrawRig::at(f, 62, 20), bg) << "outside the outer mask";
  EXPECT_EQ(DrawRig::at(f, 75, 48), kRed) << "outside the inner one";
  // Without the mask the child covers the screen, and nothing else is clipped after it.
  mask->enabled = false;
  f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 5, 5), kRed);
}

// A nine-slice panel at any place and size is whole: its slices meet without a
// row or column of background between them, and it stays within its rectangle.
TEST(SdlFrontEnd, NineSlicePanelsHaveNoSeams) {
  struct Case {
    rd::Vec2 at, size;
    float borderScale;
  };
  // Window pixels are half layout units: the edges fall between pixels.
  const Case cases[] = {
      {{0, 0}, {300, 200}, 2},        {{3.3f, -1.7f}, {333, 217}, 1.5f}, {{-101.9f, 57.3f}, {181, 95}, 1.3f},
      {{0.7f, 0.9f}, {47, 39}, 2.7f}, {{250.5f, -150.5f}, {91, 61}, 3},
  };
  DrawRig rig({}, 400, 240);
  const rd::Color bg{0, 0, 0, 1};
  rd::Entity* canvas = rig.engine->createEntity("ui");
  canvas->add<rd::Canvas>();
  canvas->add<rd::RectTransform>();
  rd::Entity* panel = rig.engine->createEntity("panel", canvas);
  auto* rt = panel->add<rd::RectTransform>();
  auto* img = panel->add<rd::Image>();
  img->texture = rd::Texture::create(24, 24);
  img->texture->fill(kRed);
  img->border = 6;
  for (const Case& c : cases) {
    rt->anchoredPosition = c.at;
    rt->sizeDelta = c.size;
    img->borderScale = c.borderScale;
    auto f = rig.frame();
    // The rectangle in window pixels, from the top-left.
    const float x0 = 200 + (c.at.x - c.size.x / 2) / 2, x1 = x0 + c.size.x / 2;
    const float y0 = 120 - (c.at.y + c.size.y / 2) / 2, y1 = y0 + c.size.y / 2;
    int gaps = 0, spills = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 400; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const bool inside = cx > x0 + 1 && cx < x1 - 1 && cy > y0 + 1 && cy < y1 - 1;
        const bool outside = cx < x0 - 1 || cx > x1 + 1 || cy < y0 - 1 || cy > y1 + 1;
        const rd::Color p = DrawRig::at(f, x, y);
        gaps += inside && p == bg;
        spills += outside && !(p == bg);
      }
    EXPECT_EQ(gaps, 0) << "panel at " << c.at.x << ", " << c.at.y << " sized " << c.size.x << " x " << c.size.y;
    EXPECT_EQ(spills, 0) << "panel at " << c.at.x << ", " << c.at.y;
  }
}

// A screen canvas that stays the same is drawn from a picture of itself, which
// looks as the widgets do (translucent ones too, within a shade), and is left
// for the widgets again as soon as one changes.
TEST(SdlFrontEnd, SteadyCanvasesDrawFromTheirPictureAndFollowChanges) {
  DrawRig rig;
  rig.engine->findWithTag("MainCamera")->get<rd::Camera>()->backgroundColor = {0, 0, 0.5f, 1};
  rd::Entity* canvas = rig.engine->createEntity("ui");
  canvas->add<rd::Canvas>();
  canvas->add<rd::RectTransform>();
  rd::Entity* panel = rig.engine->createEntity("panel", canvas);
  panel->add<rd::RectTransform>()->sizeDelta = {300, 200};
  panel->add<rd::Image>()->color = {1, 0.5f, 0, 0.4f};
  panel->add<rd::RectMask>();  // the text is cut by the panel, in the picture too
  rd::Entity* label = rig.engine->createEntity("label", panel);
  label->add<rd::RectTransform>()->sizeDelta = {400, 200};
  auto* t = label->add<rd::Text>();
  t->text = "12";
  t->fontSize = 60;
  auto direct = rig.frame();
  const auto& stats = rig.backend->renderer()->stats();
  EXPECT_EQ(stats.cachedCanvases, 0);
  rig.engine->runFrames(rd::SdlRenderer::kSteadyFrames);
  auto cached = rig.frame();
  EXPECT_EQ(stats.cachedCanvases, 1);
  EXPECT_EQ(DrawRig::offByMoreThanAShade(direct, cached), 0);
  t->text = "34";
  auto changed = rig.frame();
  EXPECT_EQ(stats.cachedCanvases, 0);
  int differ = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 160; ++x) differ += !(changed->getPixel(x, y) == cached->getPixel(x, y));
  EXPECT_GT(differ, 20) << "the new text shows at once";
}

// A steady heads-up display keeps to the corners of a picture as large as the
// screen: drawn from that picture, it looks as its widgets drawn one by one.
TEST(SdlFrontEnd, ASteadyCanvasWithWidgetsInItsCornersDrawsFromItsPictureAsItself) {
  DrawRig rig({}, 150, 90);  // neither side a whole number of cells
  rig.engine->findWithTag("MainCamera")->get<rd::Camera>()->backgroundColor = {0, 0, 0.5f, 1};
  rd::Entity* canvas = rig.engine->createEntity("ui");
  canvas->add<rd::Canvas>();
  canvas->add<rd::RectTransform>();
  // Sizes and places off the 16-pixel cells.
  const struct {
    rd::Vec2 at, size;
    rd::Color color;
  } widgets[] = {{{-361, 203}, {77, 73}, {1, 0.5f, 0, 0.6f}},
                 {{372, -215}, {55, 49}, kGreen},
                 {{381, 222}, {37, 35}, {1, 1, 1, 0.3f}},
                 {{-2, -1}, {23, 29}, kRed}};
  for (const auto& w : widgets) {
    rd::Entity* e = rig.engine->createEntity("w", canvas);
    auto* rt = e->add<rd::RectTransform>();
    rt->anchoredPosition = w.at;
    rt->sizeDelta = w.size;
    e->add<rd::Image>()->color = w.color;
  }
  auto direct = rig.frame();
  rig.engine->runFrames(rd::SdlRenderer::kSteadyFrames);
  auto cached = rig.frame();
  EXPECT_EQ(rig.backend->renderer()->stats().cachedCanvases, 1);
  EXPECT_EQ(DrawRig::offByMoreThanAShade(direct, cached), 0);
}

TEST(SdlFrontEnd, ParticlesDrawAndOnlyTheDrawingSideTakesRandomDraws) {
  DrawRig rig;
  rd::Entity* e = rig.engine->createEntity("sparks");
  e->transform.setLocalPosition({0, 4, 0});
  auto* p = e->add<rd::ParticleEmitter>();
  p->burst = 20;
  p->startColor = p->endColor = {1, 1, 0, 1};
  p->size = {0.5f, 0.5f};
  p->lifetime = {1, 1};
  p->play();
  auto f = rig.frame();
  rig.engine->runFrames(5);
  f = rig.frame();
  int yellow = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 160; ++x) yellow += f->getPixel(x, y) == rd::Color{1, 1, 0, 1};
  EXPECT_GT(yellow, 4);
  EXPECT_EQ(p->particles().size(), 20u);
  rig.engine->runSeconds(1.2);
  EXPECT_TRUE(p->particles().empty());

  // Headless: the same emitter keeps its state but draws nothing from the random source.
  rd::Engine headless;
  rd::Entity* h = headless.createEntity("sparks");
  auto* hp = h->add<rd::ParticleEmitter>();
  hp->play();
  uint64_t draws = headless.random.drawCount();
  headless.runSeconds(1);
  EXPECT_EQ(headless.random.drawCount(), draws);
  EXPECT_FALSE(hp->isPlaying());
}

TEST(SdlFrontEnd, ImmediatePassDrawsInWindowPixelsFromTheTop) {
  class Marker : public rd::Component, public rd::ImmediateGui {
   public:
    void onGui(rd::GuiPainter& p) override { p.fillRect({10, 5, 4, 3}, {0, 1, 1, 1}); }
  };
  DrawRig rig;
  rig.engine->createEntity("m")->add<Marker>();
  auto f = rig.frame();
  EXPECT_EQ(DrawRig::at(f, 10, 5), (rd::Color{0, 1, 1, 1}));
  EXPECT_EQ(DrawRig::at(f, 13, 7), (rd::Color{0, 1, 1, 1}));
  EXPECT_EQ(DrawRig::at(f, 14, 8), (rd::Color{0, 0, 0, 1}));
}

}  // namespace
