#pragma once
// Draws one frame of the engine with an SDL_Renderer: the world seen by the
// main camera (sprites by height, cached batches of static sprites, particles,
// canvases placed in the world), then the screen canvases, then the immediate
// drawing pass. Works the same on a window and on an offscreen surface.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_textures.h"
#include "platform/visibility.h"

namespace rd {

class Engine;
class Entity;
class SpriteRenderer;
class ParticleEmitter;
class Canvas;
struct CanvasFrame;

class SdlRenderer {
 public:
  struct Stats {
    int sprites = 0;         // drawn one by one
    int batches = 0;         // static batches drawn
    int batchRebuilds = 0;   // static batches redrawn this frame
    int staticSprites = 0;   // sprites held in batches
    int particles = 0;
    int widgets = 0;
  };

  SdlRenderer(SDL_Renderer* renderer, std::string fontPath);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Renders into the renderer's current target, width x height pixels.
  void drawFrame(Engine& engine, int width, int height);
  const Stats& stats() const { return stats_; }
  SdlTextureCache& textures() { return textures_; }
  // Static sprites are batched only when the renderer can draw into textures.
  bool batching() const { return batching_; }
  void setBatching(bool on) { batching_ = on && targetsSupported_; }

 private:
  // Particles are drawing only: they draw from a source of their own, so a run in a
  // window takes the same game draws as the same seed headless.
  Random particleRandom_{0x9a27c1e5u};

  struct Batch {
    SDL_Texture* tex = nullptr;
    int texW = 0, texH = 0;
    glm::vec4 bounds{0, 0, 0, 0};  // x, z, w, d in the world
    uint64_t signature = 0;
    float y = 0;
    int order = 0;
    bool opaque = false;
    std::vector<SpriteRenderer*> members;
  };
  using BatchKey = std::tuple<int, int, int, int>;  // height, sorting order, chunk x, chunk z

  void drawSprite(const SpriteRenderer& r, const WorldView& view);
  void drawParticles(ParticleEmitter& p, const WorldView& view, float dt, Engine& engine);
  void drawCanvas(Engine& engine, Canvas& root, int width, int height, const WorldView* view);
  void drawWidgetTree(Engine& engine, Entity& e, const CanvasFrame& f, const WorldView* view, int height, float alpha);
  void rebuildBatch(Batch& b);
  void fillQuad(Vec2 centre, Vec2 size, float angle, SDL_Color c);

  SDL_Renderer* renderer_;
  SdlTextureCache textures_;
  SdlText text_;
  bool targetsSupported_ = false;
  bool batching_ = true;
  std::map<BatchKey, Batch> batches_;
  Stats stats_;
  uint64_t frame_ = 0;
};

}  // namespace rd
