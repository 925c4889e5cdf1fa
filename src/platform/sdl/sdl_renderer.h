#pragma once
// Draws one frame of the engine with an SDL_Renderer: the world seen by the
// main camera (sprites by height, cached pictures of static groups, particles,
// canvases placed in the world), then the screen canvases, then the immediate
// drawing pass. Works the same on a window and on an offscreen surface.
//
// A frame is collected (what the view holds, from the sprite index), batched
// (static groups redrawn only when one of theirs changed), sorted, and drawn.
// Widgets are recorded as a list of drawing steps first: a screen canvas whose
// list has not changed for a while is drawn from a picture of itself.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"
#include "platform/sdl/sdl_screen_pictures.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_textures.h"
#include "platform/visibility.h"

namespace rd {

class Engine;
class Entity;
class SpriteRenderer;
class ParticleEmitter;
class Canvas;
class Image;
class Text;
class UiInputSystem;
struct CanvasFrame;

class SdlRenderer {
 public:
  struct Stats {
    int sprites = 0;        // drawn one by one
    int batches = 0;        // static batches drawn
    int batchRebuilds = 0;  // static batches redrawn this frame
    int staticSprites = 0;  // sprites held in batches
    int particles = 0;
    int widgets = 0;
    int cachedCanvases = 0;  // screen canvases drawn from their picture
    int canvasRedraws = 0;   // canvas pictures made this frame
    int turned = 0;          // pictures drawn turned or mirrored
  };
  // Frames a screen canvas must stay unchanged before it is drawn from a picture.
  static constexpr int kSteadyFrames = 30;

  SdlRenderer(SDL_Renderer* renderer, std::string fontPath);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Renders into the renderer's current target, width x height pixels.
  void drawFrame(Engine& engine, int width, int height);
  const Stats& stats() const { return stats_; }
  SdlTextureCache& textures() { return textures_; }
  const SdlScreenPictures& screenPictures() const { return pictures_; }
  // Static sprites are batched, and canvases cached, only when the renderer can draw into textures.
  bool batching() const { return batching_; }
  void setBatching(bool on) { batching_ = on && targetsSupported_; }
  // The pixel format of what frames are drawn into: pictures kept in it copy fastest.
  void setFrameFormat(uint32_t format) { frameFormat_ = format; }

 private:
  // Particles are drawing only: they draw from a source of their own, so a run in a
  // window takes the same game draws as the same seed headless.
  Random particleRandom_{0x9a27c1e5u};

  // What the world pass draws, in order of height, sorting order, then age.
  enum class ItemKind { Sprite, Batch, Particles, WorldCanvas };
  struct Batch;
  struct Item {
    float y;
    int order;
    uint64_t entity, seq;
    ItemKind kind;
    const SpriteEntry* sprite = nullptr;
    Batch* batch = nullptr;
    ParticleEmitter* particles = nullptr;
    Canvas* canvas = nullptr;
  };
  struct Batch {
    SDL_Texture* tex = nullptr;
    int texW = 0, texH = 0;
    uint32_t format = 0;
    glm::vec4 bounds{0, 0, 0, 0};  // x, z, w, d in the world
    uint64_t version = 0;          // of the group when drawn
    bool built = false;
    bool opaque = false;
    uint64_t seenFrame = 0;
    // Software drawing: what each cell of kCell x kCell texels holds, row by row.
    std::vector<uint8_t> filled;  // kEmpty, kMixed or kSolid
    // The picture again in the frame's format, for its solid cells: scaled
    // straight into the frame, which the software renderer does only between
    // pictures of one format.
    SDL_Texture* solid = nullptr;
    uint32_t solidFormat = 0;
    int solidW = 0, solidH = 0;
    int cellsX = 0, cellsY = 0;
  };
  // A part of a picture and where it goes, in whole pixels.
  struct Piece {
    SDL_Rect src, dst;
    bool solid = false;  // every pixel opaque: copied without blending
  };
  static constexpr uint8_t kEmpty = 0, kMixed = 1, kSolid = 2;

  // One step of drawing a widget, in window pixels (top-left origin). What it
  // draws is copied in, so that two frames' lists compare.
  enum class OpKind { Fill, Picture, Slices, Words };
  struct DrawOp {
    OpKind kind = OpKind::Fill;
    SDL_FRect box{0, 0, 0, 0};
    float angle = 0;
    float pixelScale = 1;
    float alpha = 1;
    Color color;
    const Texture* texture = nullptr;
    uint64_t textureVersion = 0;
    int border = 0;
    float borderScale = 0;
    // Masks above the widget clip it to this rectangle (window pixels).
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    std::string text;
    int fontSize = 0, minFontSize = 0;
    bool outline = false, bestFit = false;
    Color outlineColor;
    std::string alignment, verticalAlignment;
    // For drawing in this frame only.
    const Image* image = nullptr;
    const Text* words = nullptr;
    bool operator==(const DrawOp& o) const;
  };
  struct CanvasCache {
    uint64_t entityId = 0;
    std::vector<DrawOp> ops;  // as last drawn
    int steadyFrames = 0;
    int windowW = 0, windowH = 0;
    SDL_Texture* work = nullptr;   // drawn into
    SDL_Texture* shown = nullptr;  // what is copied to the frame (work itself where premultiplied blending exists)
    SDL_Rect area{0, 0, 0, 0};
    // Software drawing: the parts of the picture that hold anything (within area).
    std::vector<SDL_Rect> filled;
    bool valid = false;
    uint64_t seenFrame = 0;
  };
  // Software drawing skips the empty cells of batches and canvas pictures.
  static constexpr int kCell = 16;

  // --- the world
  void collect(Engine& engine, SpriteIndex& index, const WorldView& view);
  void batch(SpriteIndex& index, const WorldView& view);
  void sortItems();
  void drawItems(Engine& engine, const WorldView& view, int width, int height);
  void drawSprite(const SpriteRenderer& r, const SpriteSnapshot& s, float angle, const WorldView& view);
  void drawBatch(const Batch& b, const WorldView& view);
  void rebuildBatch(SpriteIndex& index, const SpriteIndex::Group& g, Batch& b);
  void drawParticles(ParticleEmitter& p, const WorldView& view, float dt, Engine& engine);

  // --- widgets
  void record(Entity& e, const CanvasFrame& f, const WorldView* view, int height, float alpha,
              const glm::vec4& parentRect, const SDL_Rect* clip, std::vector<DrawOp>& out, size_t& n);
  void recordCanvas(Canvas& root, int width, int height, const WorldView* view, std::vector<DrawOp>& out);
  void play(const std::vector<DrawOp>& ops, float dx, float dy);
  void drawScreenCanvas(Canvas& root, int width, int height, const WorldView* view);
  bool paintCache(CanvasCache& c, int width, int height);
  void fillQuad(Vec2 centre, Vec2 size, float angle, SDL_Color c);
  // A rectangle of one colour on whole pixels. The software renderer blends a
  // large one into the frame as copies of a strip of that colour, a blit it does
  // over twice as fast as blending a fill.
  void fill(const SDL_Rect& at, SDL_Color c);
  // A copy on whole pixels; for the software renderer cut where it crosses the
  // target's edge, which that renderer would otherwise scale through a
  // temporary surface of the whole copy's size.
  void copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst);
  // A picture (tex, the copy of t) scaled to dst, mirrored and turned `angle`
  // degrees clockwise about centre (from dst's top-left; null: its middle),
  // tinted by mod. The software renderer copies it from a picture of that look.
  void drawPicture(const std::shared_ptr<Texture>& t, SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst,
                   float angle, const SDL_FPoint* centre, bool flipX, bool flipY, SDL_Color mod);
  // Parts of a picture scaled through a picture of the view's size, so the
  // software renderer scales them as they are and blends them unscaled.
  void copyThroughScratch(SDL_Texture* tex, const std::vector<Piece>& parts);

  SDL_Renderer* renderer_;
  SdlTextureCache textures_;
  SdlText text_;
  SdlScreenPictures pictures_;
  std::shared_ptr<Texture> white_;  // turned fills are turned copies of one white texel
  bool software_ = false;
  uint32_t frameFormat_ = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* frameTarget_ = nullptr;  // what the frame is drawn into
  SDL_Texture* strip_ = nullptr;        // rows of one colour, without alpha
  int stripW_ = 0;
  uint32_t stripFormat_ = 0, stripPixel_ = 0;
  SDL_Texture* scratch_ = nullptr;
  int scratchW_ = 0, scratchH_ = 0;
  bool targetsSupported_ = false;
  bool batching_ = true;
  SDL_BlendMode premultiplied_ = SDL_BLENDMODE_INVALID;  // where the renderer has it
  std::unordered_map<uint64_t, Batch> batches_;          // by group id
  std::unordered_map<const Canvas*, CanvasCache> canvases_;
  UiInputSystem* ui_ = nullptr;  // for the pressed look of buttons, this frame
  const void* canvasType_ = nullptr;
  const void* rectType_ = nullptr;
  const void* imageType_ = nullptr;
  const void* textType_ = nullptr;
  const void* buttonType_ = nullptr;
  const void* maskType_ = nullptr;
  // Kept between frames for their room.
  std::vector<Item> items_;
  std::vector<const SpriteEntry*> seen_;
  std::vector<Canvas*> roots_;
  std::vector<SpriteIndex::GroupKey> groupKeys_;
  std::vector<DrawOp> ops_;
  std::vector<uint8_t> covered_;
  std::vector<uint8_t> pixels_;
  std::vector<Piece> parts_, pieces_;
  std::vector<SDL_Rect> reached_;
  Stats stats_;
  uint64_t frame_ = 0;
};

}  // namespace rd
