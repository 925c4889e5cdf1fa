#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/components/particles.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/ui_input.h"

namespace rd {

namespace {
constexpr float kChunk = 32;  // world units per static batch side
constexpr int kMaxBatchPixels = 4096;

uint8_t byte(float v) { return Color::toByte(v); }

SDL_Color sdlColor(const Color& c, float alpha = 1) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)}; }

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}
uint64_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

class Painter : public GuiPainter {
 public:
  Painter(SDL_Renderer* r, SdlTextureCache& t, int w, int h) : r_(r), t_(t), w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  void drawTexture(const std::shared_ptr<Texture>& t, glm::vec4 rect, Color tint) override {
    SDL_Texture* tex = t_.get(t);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(tex, byte(tint.a));
    SDL_FRect d{rect.x, rect.y, rect.z, rect.w};
    SDL_RenderCopyF(r_, tex, nullptr, &d);
  }
  void fillRect(glm::vec4 rect, Color c) override {
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    SDL_FRect d{rect.x, rect.y, rect.z, rect.w};
    SDL_RenderFillRectF(r_, &d);
  }
  void drawLine(Vec2 a, Vec2 b, Color c) override {
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    SDL_RenderDrawLineF(r_, a.x, a.y, b.x, b.y);
  }

 private:
  SDL_Renderer* r_;
  SdlTextureCache& t_;
  int w_, h_;
};
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), textures_(renderer), text_(renderer, std::move(fontPath)) {
  targetsSupported_ = SDL_RenderTargetSupported(renderer) == SDL_TRUE;
  batching_ = targetsSupported_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  for (auto& [k, b] : batches_)
    if (b.tex) SDL_DestroyTexture(b.tex);
}

void SdlRenderer::fillQuad(Vec2 c, Vec2 size, float angle, SDL_Color col) {
  if (std::fabs(angle) < 0.01f) {
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_FRect d{c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    SDL_RenderFillRectF(renderer_, &d);
    return;
  }
  float a = angle * 3.14159265f / 180.0f, ca = std::cos(a), sa = std::sin(a);
  SDL_Vertex v[4];
  const float hx[4] = {-1, 1, 1, -1}, hy[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    float x = hx[i] * size.x * 0.5f, y = hy[i] * size.y * 0.5f;
    // Clockwise on a screen whose y grows downward.
    v[i].position = {c.x + x * ca - y * sa, c.y + x * sa + y * ca};
    v[i].color = col;
    v[i].tex_coord = {0, 0};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void SdlRenderer::drawSprite(const SpriteRenderer& r, const WorldView& view) {
  bool opaque = false;
  SDL_Texture* tex = textures_.get(r.texture, &opaque);
  if (!tex) return;
  glm::ivec4 rect = r.effectiveRect();
  // Copying without blending is several times faster in the software renderer.
  SDL_SetTextureBlendMode(tex, opaque && r.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const Transform& t = r.transform();
  Vec3 scale = t.lossyScale();
  float s = view.scale();
  float pw = rect.z / r.pixelsPerUnit * std::fabs(scale.x) * s;
  float ph = rect.w / r.pixelsPerUnit * std::fabs(scale.y) * s;
  if (pw <= 0 || ph <= 0) return;
  Vec2 at = view.worldToScreen(t.position());
  SDL_Rect src{rect.x, r.texture->height() - rect.y - rect.w, rect.z, rect.w};
  // Edges on whole pixels, so neighbouring pieces meet without seams.
  float left = std::round(at.x - r.pivot.x * pw), top = std::round(at.y - (1 - r.pivot.y) * ph);
  SDL_FRect dst{left, top, std::round(at.x + (1 - r.pivot.x) * pw) - left, std::round(at.y + r.pivot.y * ph) - top};
  pw = dst.w;
  ph = dst.h;
  SDL_SetTextureColorMod(tex, byte(r.color.r), byte(r.color.g), byte(r.color.b));
  SDL_SetTextureAlphaMod(tex, byte(r.color.a));
  bool fx = r.flipX != (scale.x < 0), fy = r.flipY != (scale.y < 0);
  float angle = screenAngleDegrees(t.rotation());
  if (std::fabs(angle) < 0.01f && !fx && !fy) {
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
  } else {
    SDL_FPoint centre{r.pivot.x * pw, (1 - r.pivot.y) * ph};
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }
}

void SdlRenderer::rebuildBatch(Batch& b) {
  ++stats_.batchRebuilds;
  float ppu = 1;
  glm::vec4 box{0, 0, 0, 0};
  bool first = true;
  for (SpriteRenderer* r : b.members) {
    ppu = std::max(ppu, r->pixelsPerUnit);
    glm::vec4 sb;
    if (!spriteBounds(*r, sb)) continue;
    if (first) {
      box = sb;
      first = false;
    } else {
      float x0 = std::min(box.x, sb.x), z0 = std::min(box.y, sb.y);
      float x1 = std::max(box.x + box.z, sb.x + sb.z), z1 = std::max(box.y + box.w, sb.y + sb.w);
      box = {x0, z0, x1 - x0, z1 - z0};
    }
  }
  // Whole texels, so the pieces keep their pixel grid (a hair of slack for turned corners).
  float x0 = std::floor(box.x * ppu + 1e-3f) / ppu, z0 = std::floor(box.y * ppu + 1e-3f) / ppu;
  float x1 = std::ceil((box.x + box.z) * ppu - 1e-3f) / ppu, z1 = std::ceil((box.y + box.w) * ppu - 1e-3f) / ppu;
  int w = std::clamp(static_cast<int>(std::lround((x1 - x0) * ppu)), 1, kMaxBatchPixels);
  int h = std::clamp(static_cast<int>(std::lround((z1 - z0) * ppu)), 1, kMaxBatchPixels);
  if (!b.tex || b.texW != w || b.texH != h) {
    if (b.tex) SDL_DestroyTexture(b.tex);
    b.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    b.texW = w;
    b.texH = h;
    if (!b.tex) return;
    SDL_SetTextureScaleMode(b.tex, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(b.tex, SDL_BLENDMODE_BLEND);
  }
  b.bounds = {x0, z0, w / ppu, h / ppu};
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, b.tex);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  WorldView local;
  local.width = w;
  local.height = h;
  local.orthographicSize = h / (2 * ppu);
  local.cameraPosition = {x0 + w / (2 * ppu), 0, z0 + h / (2 * ppu)};
  for (SpriteRenderer* r : b.members) drawSprite(*r, local);
  SDL_SetRenderTarget(renderer_, previous);
  // A batch that its opaque pieces cover completely (a floor) is copied without blending.
  std::vector<uint8_t> covered(static_cast<size_t>(w) * h, 0);
  bool opaque = true;
  for (SpriteRenderer* r : b.members) {
    bool texOpaque = false;
    textures_.get(r->texture, &texOpaque);
    float angle = screenAngleDegrees(r->transform().rotation());
    float quarter = std::fabs(std::remainder(angle, 90.0f));
    glm::vec4 sb;
    if (!texOpaque || r->color.a < 1 || quarter > 0.01f || !spriteBounds(*r, sb)) continue;
    int cx0 = std::max(0, static_cast<int>(std::lround((sb.x - x0) * ppu)));
    int cx1 = std::min(w, static_cast<int>(std::lround((sb.x + sb.z - x0) * ppu)));
    int cz0 = std::max(0, static_cast<int>(std::lround((sb.y - z0) * ppu)));
    int cz1 = std::min(h, static_cast<int>(std::lround((sb.y + sb.w - z0) * ppu)));
    for (int z = cz0; z < cz1; ++z) std::fill(covered.begin() + z * w + cx0, covered.begin() + z * w + std::max(cx0, cx1), 1);
  }
  for (uint8_t c : covered) opaque = opaque && c;
  b.opaque = opaque;
}

void SdlRenderer::drawParticles(ParticleEmitter& p, const WorldView& view, float dt, Engine& engine) {
  p.simulate(dt, particleRandom_);
  SDL_Texture* tex = p.texture ? textures_.get(p.texture) : nullptr;
  float s = view.scale();
  for (const auto& q : p.particles()) {
    float size = std::max(0.0f, p.sizeOf(q)) * s;
    if (size <= 0) continue;
    Vec2 at = view.worldToScreen(p.worldPosition(q));
    Color c = p.colorOf(q);
    ++stats_.particles;
    if (tex) {
      SDL_SetTextureColorMod(tex, byte(c.r), byte(c.g), byte(c.b));
      SDL_SetTextureAlphaMod(tex, byte(c.a));
      SDL_FRect d{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
      SDL_RenderCopyF(renderer_, tex, nullptr, &d);
    } else {
      // Whole pixels keep the pixel-art look.
      SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
      float px = std::max(1.0f, std::round(size));
      SDL_FRect d{std::round(at.x - px * 0.5f), std::round(at.y - px * 0.5f), px, px};
      SDL_RenderFillRectF(renderer_, &d);
    }
  }
}

void SdlRenderer::drawWidgetTree(Engine& engine, Entity& e, const CanvasFrame& f, const WorldView* view, int height,
                                 float alpha) {
  if (!e.activeSelf() || e.isRemoved()) return;
  if (Canvas* c = e.get<Canvas>()) {
    if (!c->enabled) return;
    alpha *= c->alpha;
  }
  if (alpha <= 0.001f) return;
  std::optional<SDL_Rect> clip;  // the children's, when the widget masks them
  if (RectTransform* rt = e.get<RectTransform>()) {
    glm::vec4 r = rt->canvasRect(f.layoutSize);
    float ps = f.pixelScale(view);
    Vec2 c = f.toWindow({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, view);
    Vec2 centre{c.x, height - c.y};
    Vec2 size{r.z * ps, r.w * ps};
    float angle = f.screenSpace ? 0.0f : f.angleDegrees;
    SDL_FRect box{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    if (auto* mask = e.get<RectMask>(); mask && mask->enabled && angle == 0) {
      const int x0 = static_cast<int>(std::floor(box.x)), y0 = static_cast<int>(std::floor(box.y));
      clip = SDL_Rect{x0, y0, std::max(0, static_cast<int>(std::ceil(box.x + box.w)) - x0),
                      std::max(0, static_cast<int>(std::ceil(box.y + box.h)) - y0)};
    }
    auto* ui = engine.system<UiInputSystem>();
    bool pressed = ui && e.get<Button>() && ui->isPressed(e);
    for (const auto& comp : e.components()) {
      if (!comp->enabled) continue;
      if (auto* img = dynamic_cast<Image*>(comp.get())) {
        ++stats_.widgets;
        Color col = img->color;
        if (pressed) col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a};
        SDL_Texture* tex = img->texture ? textures_.get(img->texture) : nullptr;
        if (!tex) {
          if (!img->texture) fillQuad(centre, size, angle, sdlColor(col, alpha));
          continue;
        }
        SDL_SetTextureColorMod(tex, byte(col.r), byte(col.g), byte(col.b));
        SDL_SetTextureAlphaMod(tex, byte(col.a * alpha));
        int tw = img->texture->width(), th = img->texture->height();
        int b = std::min({img->border, tw / 2, th / 2});
        if (b > 0 && angle == 0) {
          // Nine slices: corners keep their size, edges and middle stretch.
          float bd = std::min({b * img->borderScale * ps, size.x * 0.5f, size.y * 0.5f});
          const int sx[4] = {0, b, tw - b, tw};
          const int sy[4] = {0, b, th - b, th};
          const float dx[4] = {box.x, box.x + bd, box.x + box.w - bd, box.x + box.w};
          const float dy[4] = {box.y, box.y + bd, box.y + box.h - bd, box.y + box.h};
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
              SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
              SDL_FRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
              if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) SDL_RenderCopyF(renderer_, tex, &s, &d);
            }
        } else if (angle == 0) {
          SDL_RenderCopyF(renderer_, tex, nullptr, &box);
        } else {
          SDL_RenderCopyExF(renderer_, tex, nullptr, &box, angle, nullptr, SDL_FLIP_NONE);
        }
      } else if (auto* txt = dynamic_cast<Text*>(comp.get())) {
        ++stats_.widgets;
        text_.draw(*txt, box, ps, alpha, angle);
      }
    }
  }
  if (!clip) {
    for (Entity* child : e.children()) drawWidgetTree(engine, *child, f, view, height, alpha);
    return;
  }
  // Within an outer mask as well: the two rectangles' common part.
  SDL_Rect outer{};
  const bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  if (hadClip) {
    SDL_RenderGetClipRect(renderer_, &outer);
    SDL_Rect both{};
    if (!SDL_IntersectRect(&outer, &*clip, &both)) both = SDL_Rect{0, 0, 0, 0};
    clip = both;
  }
  if (clip->w > 0 && clip->h > 0) {
    SDL_RenderSetClipRect(renderer_, &*clip);
    for (Entity* child : e.children()) drawWidgetTree(engine, *child, f, view, height, alpha);
  }
  SDL_RenderSetClipRect(renderer_, hadClip ? &outer : nullptr);
}

void SdlRenderer::drawCanvas(Engine& engine, Canvas& root, int width, int height, const WorldView* view) {
  CanvasFrame f = canvasFrame(root, width, height);
  drawWidgetTree(engine, root.entity(), f, view, height, 1.0f);
}

void SdlRenderer::drawFrame(Engine& engine, int width, int height) {
  ++frame_;
  stats_ = Stats{};
  WorldView view;
  bool haveView = currentView(engine, view, width, height);
  Color bg = haveView ? mainCamera(engine)->backgroundColor : Color{0, 0, 0, 1};
  SDL_SetRenderDrawColor(renderer_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  const ComponentRegistry& reg = ComponentRegistry::instance();
  const ComponentType* spriteType = reg.byType(typeid(SpriteRenderer));
  const ComponentType* particleType = reg.byType(typeid(ParticleEmitter));
  const ComponentType* canvasType = reg.byType(typeid(Canvas));

  struct Item {
    float y;
    int order;
    uint64_t seq;
    int kind;  // 0 sprite, 1 batch, 2 particles, 3 world canvas
    void* ptr;
  };
  std::vector<Item> items;
  uint64_t seq = 0;
  for (auto& [k, b] : batches_) b.members.clear();

  if (haveView) {
    for (const auto& up : engine.allEntities()) {
      Entity* e = up.get();
      if (e->isRemoved()) continue;
      bool checked = false, active = false;
      for (const auto& c : e->components()) {
        const ComponentType* type = &c->type();
        if (type != spriteType && type != particleType && type != canvasType) continue;
        if (!c->enabled) continue;
        if (!checked) {
          active = e->activeInHierarchy();
          checked = true;
        }
        if (!active) break;
        if (type == spriteType) {
          auto* r = static_cast<SpriteRenderer*>(c.get());
          if (!r->texture) continue;
          float y = r->transform().position().y;
          if (!view.inFront(y)) continue;
          if (r->isStatic && batching_) {
            glm::vec4 sb;
            if (!spriteBounds(*r, sb)) continue;
            Vec3 p = r->transform().position();
            BatchKey key{static_cast<int>(std::lround(y * 1000)), r->sortingOrder,
                         static_cast<int>(std::floor(p.x / kChunk)), static_cast<int>(std::floor(p.z / kChunk))};
            Batch& b = batches_[key];
            b.y = y;
            b.order = r->sortingOrder;
            b.members.push_back(r);
            continue;
          }
          glm::vec4 sb;
          if (!spriteBounds(*r, sb) || !view.overlaps(sb.x, sb.y, sb.z, sb.w)) continue;
          items.push_back({y, r->sortingOrder, seq++, 0, r});
        } else if (type == particleType) {
          auto* p = static_cast<ParticleEmitter*>(c.get());
          if (p->isAlive() && view.inFront(p->transform().position().y)) items.push_back({p->transform().position().y, 0, seq++, 2, p});
        } else {
          auto* cv = static_cast<Canvas*>(c.get());
          if (cv->screenSpace || rootCanvas(*e) != cv) continue;
          items.push_back({cv->transform().position().y, cv->sortingOrder, seq++, 3, cv});
        }
      }
    }
    for (auto it = batches_.begin(); it != batches_.end();) {
      Batch& b = it->second;
      if (b.members.empty()) {
        if (b.tex) SDL_DestroyTexture(b.tex);
        it = batches_.erase(it);
        continue;
      }
      uint64_t sig = b.members.size();
      for (SpriteRenderer* r : b.members) {
        const Transform& t = r->transform();
        Vec3 p = t.position(), s = t.lossyScale();
        Quat q = t.rotation();
        glm::ivec4 rc = r->effectiveRect();
        sig = mix(sig, reinterpret_cast<uintptr_t>(r));
        sig = mix(sig, reinterpret_cast<uintptr_t>(r->texture.get()));
        sig = mix(sig, r->texture->version());
        for (float f : {p.x, p.y, p.z, s.x, s.y, q.w, q.x, q.y, q.z, r->color.r, r->color.g, r->color.b, r->color.a,
                        r->pivot.x, r->pivot.y, r->pixelsPerUnit})
          sig = mix(sig, bitsOf(f));
        sig = mix(sig, (static_cast<uint64_t>(rc.x) << 48) ^ (static_cast<uint64_t>(rc.y) << 32) ^
                           (static_cast<uint64_t>(rc.z) << 16) ^ static_cast<uint64_t>(rc.w));
        sig = mix(sig, (r->flipX ? 1 : 0) | (r->flipY ? 2 : 0));
      }
      if (sig != b.signature || !b.tex) {
        b.signature = sig;
        rebuildBatch(b);
      }
      stats_.staticSprites += static_cast<int>(b.members.size());
      if (b.tex && view.overlaps(b.bounds.x, b.bounds.y, b.bounds.z, b.bounds.w))
        items.push_back({b.y, b.order, seq++, 1, &b});
      ++it;
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.y != b.y) return a.y < b.y;
      if (a.order != b.order) return a.order < b.order;
      return a.seq < b.seq;
    });
    float dt = engine.time.deltaTime;
    for (const Item& it : items) {
      switch (it.kind) {
        case 0:
          ++stats_.sprites;
          drawSprite(*static_cast<SpriteRenderer*>(it.ptr), view);
          break;
        case 1: {
          auto* b = static_cast<Batch*>(it.ptr);
          ++stats_.batches;
          // Only the texels in view: the software renderer scales the whole source otherwise.
          float ppu = b->texW / b->bounds.z;
          float vx0 = view.cameraPosition.x - view.halfWidth(), vx1 = view.cameraPosition.x + view.halfWidth();
          float vz0 = view.cameraPosition.z - view.halfHeight(), vz1 = view.cameraPosition.z + view.halfHeight();
          int tx0 = std::max(0, static_cast<int>(std::floor((vx0 - b->bounds.x) * ppu)));
          int tx1 = std::min(b->texW, static_cast<int>(std::ceil((vx1 - b->bounds.x) * ppu)));
          // Texture rows run from the top (largest z).
          float top = b->bounds.y + b->bounds.w;
          int ty0 = std::max(0, static_cast<int>(std::floor((top - vz1) * ppu)));
          int ty1 = std::min(b->texH, static_cast<int>(std::ceil((top - vz0) * ppu)));
          if (tx1 <= tx0 || ty1 <= ty0) break;
          SDL_Rect src{tx0, ty0, tx1 - tx0, ty1 - ty0};
          Vec2 tl = view.worldToScreen({b->bounds.x + tx0 / ppu, 0, top - ty0 / ppu});
          float s = view.scale() / ppu;
          float dl = std::round(tl.x), dtop = std::round(tl.y);
          SDL_FRect d{dl, dtop, std::round(tl.x + src.w * s) - dl, std::round(tl.y + src.h * s) - dtop};
          SDL_SetTextureBlendMode(b->tex, b->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_RenderCopyF(renderer_, b->tex, &src, &d);
          break;
        }
        case 2:
          drawParticles(*static_cast<ParticleEmitter*>(it.ptr), view, dt, engine);
          break;
        case 3:
          drawCanvas(engine, *static_cast<Canvas*>(it.ptr), width, height, &view);
          break;
      }
    }
  }
  for (Canvas* c : rootCanvases(engine, true)) drawCanvas(engine, *c, width, height, haveView ? &view : nullptr);
  Painter painter(renderer_, textures_, width, height);
  runImmediateGui(engine, painter);
  text_.endFrame();
  if (frame_ % 300 == 0) textures_.collect();
}

}  // namespace rd
