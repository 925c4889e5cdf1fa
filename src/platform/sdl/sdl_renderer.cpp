/*
 * Draws a frame in order: the world from low to high, the screen canvases, then the immediate GUI.
 * collect lists sprites, emitters and world canvases, batch adds a picture for each static group
 * in view, and sortItems orders them for drawItems. record turns widgets into DrawOps for play;
 * comparing them with the last frame's lets drawScreenCanvas keep a steady canvas as a picture.
 * For SDL's software renderer, copy, fill, drawPicture and copyThroughScratch replace slow scaling
 * and blending with cheaper steps. Methods that switch the render target put the former one back,
 * and drawing relies on the blend mode being left at BLEND.
 */
#include "platform/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/canvas_layout.h"
#include "platform/components/particles.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/ui_input.h"

namespace rd {

namespace {
// Longest side of a static group's picture in texels; rebuildBatch clamps to it.
constexpr int kMaxBatchPixels = 4096;

uint8_t byte(float v) { return Color::toByte(v); }

SDL_Color sdlColor(const Color& c, float alpha = 1) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)}; }

// Gives the immediate GUI its drawing calls on top of the finished frame. It borrows the renderer
// and the texture cache and lives just for the end of drawFrame. Rectangles are x, y, width and
// height in pixels.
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

bool sameRect(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Edges on whole pixels: the software renderer cuts a rectangle's corner and size
// apart, so unrounded neighbours could leave a pixel between them.
SDL_FRect snapped(const SDL_FRect& r) {
  // Both edges are rounded and the size is taken from them. A box at 10.4 with width 5.3 ends at
  // 15.7 and becomes 10 to 16; its neighbour from 15.7 starts at 16 too, with neither gap nor
  // overlap.
  const float x0 = std::round(r.x), y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

// A run of texels along one axis and the pixels it covers.
struct Span {
  // Texels [s, s + sn) land on pixels [d, d + dn).
  int s, sn, d, dn;
};

// The parts of `sn` texels from `s`, scaled onto the pixels [d, d + dn), that lie
// within [0, limit): the whole texels inside as one part, and each texel that an
// edge cuts as a part of its own.
int spansWithin(int s, int sn, int d, int dn, int limit, Span out[3]) {
  // Returns how many parts were written to out, at most three and none for an empty or wholly
  // hidden run. For 4 texels on 40 pixels from -6 and a limit of 20, the texels begin at -6, 4, 14
  // and 24: texel 0 fills pixels 0 to 4, texel 1 fills 4 to 14 and texel 2 fills 14 to 20.
  if (sn <= 0 || dn <= 0 || d >= limit || d + dn <= 0) return 0;
  if (d >= 0 && d + dn <= limit) {
    out[0] = {s, sn, d, dn};
    return 1;
  }
  // Where texel i begins.
  auto at = [&](int i) { return d + static_cast<int>((static_cast<int64_t>(i) * dn * 2 + sn) / (2 * int64_t{sn})); };
  // The first texel that begins inside, and the last edge inside.
  int a = std::max(0, static_cast<int>(static_cast<int64_t>(-d) * sn / dn) - 1);
  while (a < sn && at(a) < 0) ++a;
  int b = std::min(sn, static_cast<int>(static_cast<int64_t>(limit - d) * sn / dn) + 1);
  while (b > 0 && at(b) > limit) --b;
  // For 2 texels on 200 pixels from -50 and a limit of 40, texel 1 begins at 50, beyond the limit,
  // so a is 1 and b is 0: texel 0 alone fills the 40 pixels.
  if (a > b) {  // one texel covers it all
    out[0] = {s + b, 1, 0, limit};
    return 1;
  }
  int n = 0;
  if (a > 0 && at(a) > 0) out[n++] = {s + a - 1, 1, 0, at(a)};
  if (b > a) out[n++] = {s + a, b - a, at(a), at(b) - at(a)};
  if (b < sn && at(b) < limit) out[n++] = {s + b, 1, at(b), limit - at(b)};
  return n;
}

// The one colour of every texel in `part` (rows from the top), if they share one;
// larger parts are not looked through.
bool oneColour(const Texture& t, const SDL_Rect& part, uint32_t& rgba) {
  if (static_cast<int64_t>(part.w) * part.h > 4096 || part.x < 0 || part.y < 0 || part.x + part.w > t.width() ||
      part.y + part.h > t.height())
    return false;
  const uint8_t* px = t.bytes().data();
  // The texture's bytes hold the bottom row first while the part counts from the top: in a texture
  // 16 high, a part at row 2 of height 4 starts at byte row 10.
  const int bottom = t.height() - part.y - part.h;
  std::memcpy(&rgba, px + (static_cast<size_t>(bottom) * t.width() + part.x) * 4, 4);
  for (int y = bottom; y < bottom + part.h; ++y)
    for (int x = part.x; x < part.x + part.w; ++x)
      if (std::memcmp(&rgba, px + (static_cast<size_t>(y) * t.width() + x) * 4, 4) != 0) return false;
  return true;
}

// The casts cut fractions off, so callers pass rectangles that are already snapped.
SDL_Rect wholeRect(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}
}  // namespace

// Says whether two steps would draw the same. The image and words pointers are left out, as they
// belong to one frame's widgets; what the widgets showed was copied into the op and is compared
// instead. Fields of another kind may hold leftovers from earlier use of the op, so each kind
// compares its own.
bool SdlRenderer::DrawOp::operator==(const DrawOp& o) const {
  if (kind != o.kind || !sameRect(box, o.box) || angle != o.angle || alpha != o.alpha || !(color == o.color))
    return false;
  if (clipped != o.clipped || (clipped && !SDL_RectEquals(&clip, &o.clip))) return false;
  switch (kind) {
    case OpKind::Fill:
      return true;
    case OpKind::Picture:
    case OpKind::Slices:
      // The version catches a texture whose pixels changed while its address stayed the same.
      return texture == o.texture && textureVersion == o.textureVersion && border == o.border &&
             borderScale == o.borderScale && pixelScale == o.pixelScale;
    case OpKind::Words:
      return pixelScale == o.pixelScale && fontSize == o.fontSize && minFontSize == o.minFontSize &&
             outline == o.outline && bestFit == o.bestFit && outlineColor == o.outlineColor && text == o.text &&
             alignment == o.alignment && verticalAlignment == o.verticalAlignment;
  }
  return false;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), textures_(renderer), text_(renderer, std::move(fontPath)), pictures_(renderer) {
  // Static batches and canvas pictures are drawn into textures; without render targets batching_
  // stays off and both are drawn piece by piece.
  targetsSupported_ = SDL_RenderTargetSupported(renderer) == SDL_TRUE;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // One white texel: tinted and stretched it serves as a turned rectangle of any colour on the
  // software renderer.
  white_ = Texture::create(1, 1);
  white_->fill({1, 1, 1, 1});
  batching_ = targetsSupported_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // The addresses of the component types, so that record can tell a component's type with a
  // pointer comparison for each one it passes.
  canvasType_ = &ensureComponentType<Canvas>();
  rectType_ = &ensureComponentType<RectTransform>();
  imageType_ = &ensureComponentType<Image>();
  textType_ = &ensureComponentType<Text>();
  buttonType_ = &ensureComponentType<Button>();
  maskType_ = &ensureComponentType<RectMask>();
}

SdlRenderer::~SdlRenderer() {
  if (scratch_) SDL_DestroyTexture(scratch_);
  if (strip_) SDL_DestroyTexture(strip_);
  for (auto& [k, b] : batches_) {
    if (b.tex) SDL_DestroyTexture(b.tex);
    if (b.solid) SDL_DestroyTexture(b.solid);
  }
  for (auto& [k, c] : canvases_) {
    // shown and work can be the same texture, which must be destroyed once. The same test stands
    // wherever a canvas's pictures are dropped.
    if (c.shown && c.shown != c.work) SDL_DestroyTexture(c.shown);
    if (c.work) SDL_DestroyTexture(c.work);
  }
}

// Copies part of a texture, or the whole of it when src is null, onto whole pixels. Blend mode and
// tint are whatever the caller set on the texture.
void SdlRenderer::copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst) {
  const SDL_FRect d = snapped(dst);
  if (!software_) {
    SDL_RenderCopyF(renderer_, tex, src, &d);
    return;
  }
  SDL_Rect whole{0, 0, 0, 0};
  if (!src) {
    SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
    src = &whole;
  }
  const SDL_Rect at = wholeRect(d);
  SDL_Rect view{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &view);
  // Copies at their own size are cut by the blit itself.
  if ((src->w == at.w && src->h == at.h) ||
      (at.x >= 0 && at.y >= 0 && at.x + at.w <= view.w && at.y + at.h <= view.h)) {
    SDL_RenderCopy(renderer_, tex, src, &at);
    return;
  }
  // A scaled copy that crosses the view's edge is split into at most nine that lie inside it.
  // Their edges come from the scaling of the uncut picture, so the texels stay where they would
  // have been and do not creep as the picture scrolls.
  Span xs[3], ys[3];
  const int nx = spansWithin(src->x, src->w, at.x, at.w, view.w, xs);
  const int ny = spansWithin(src->y, src->h, at.y, at.h, view.h, ys);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const SDL_Rect part{xs[i].s, ys[j].s, xs[i].sn, ys[j].sn}, to{xs[i].d, ys[j].d, xs[i].dn, ys[j].dn};
      SDL_RenderCopy(renderer_, tex, &part, &to);
    }
}

// Picks the cheapest way to draw a picture: a filled rectangle, a ready-made scaled or turned
// picture from pictures_, a plain copy, or SDL's own rotating copy. The caller sets tex's blend
// mode beforehand; dst is in pixels, the angle in degrees, and a null centre means the middle of
// dst.
void SdlRenderer::drawPicture(const std::shared_ptr<Texture>& t, SDL_Texture* tex, const SDL_Rect* src,
                              const SDL_FRect& dst, float angle, const SDL_FPoint* centre, bool flipX, bool flipY,
                              SDL_Color mod) {
  // Below a hundredth of a degree a picture counts as upright. A flip counts as turned, since a
  // plain copy cannot mirror.
  const bool turned = std::fabs(angle) >= 0.01f || flipX || flipY;
  if (turned) ++stats_.turned;
  const SDL_FRect d = software_ ? snapped(dst) : dst;
  const SDL_Rect whole{0, 0, t->width(), t->height()};
  const SDL_Rect& part = src ? *src : whole;
  SDL_Texture* picture = nullptr;
  SDL_Rect placed{0, 0, 0, 0};
  bool solid = false;
  uint32_t rgba = 0;
  if (software_ && !turned && (part.w != static_cast<int>(d.w) || part.h != static_cast<int>(d.h)) &&
      oneColour(*t, part, rgba)) {
    // A picture of one colour stretched (a panel's middle) is a filled rectangle, which
    // the software renderer fills far faster, without blending where it is opaque.
    uint8_t c[4];
    std::memcpy(c, &rgba, 4);
    // The product of two colour bytes, rounded: 200 times 128 gives 100, and 255 leaves the other
    // value as it is.
    auto times = [](unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    fill(wholeRect(d), {times(c[0], mod.r), times(c[1], mod.g), times(c[2], mod.b), times(c[3], mod.a)});
    return;
  }
  // pictures_ is asked when the software renderer would have to scale, turn or mirror; an upright
  // copy at its own size is cheap already. A null answer falls through to the ordinary ways below.
  if (software_ && (turned || part.w != static_cast<int>(d.w) || part.h != static_cast<int>(d.h))) {
    const SDL_FPoint c = centre ? *centre : SDL_FPoint{d.w * 0.5f, d.h * 0.5f};
    picture =
        pictures_.get(t, part, static_cast<int>(d.w), static_cast<int>(d.h), c, angle, flipX, flipY, placed, &solid);
  }
  if (picture) {
    // A picture with no see-through pixels can skip blending as long as the tint does not fade it.
    SDL_SetTextureBlendMode(picture, solid && mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(picture, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(picture, mod.a);
    copy(picture, nullptr,
         {d.x + placed.x, d.y + placed.y, static_cast<float>(placed.w), static_cast<float>(placed.h)});
    return;
  }
  SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(tex, mod.a);
  if (!turned) {
    copy(tex, src, d);
    return;
  }
  // Reached on a hardware renderer, and on the software one when no ready-made picture was to be
  // had.
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, tex, src, &d, angle, centre, static_cast<SDL_RendererFlip>(flip));
}

// Draws scaled pieces of tex that need blending. Scaling and blending are done apart, as the
// software renderer scales fast just when it does not blend.
void SdlRenderer::copyThroughScratch(SDL_Texture* tex, const std::vector<Piece>& parts) {
  SDL_Rect view{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &view);
  if (!scratch_ || scratchW_ < view.w || scratchH_ < view.h) {
    if (scratch_) SDL_DestroyTexture(scratch_);
    // Each side keeps the larger of the old and new size, so views that differ in shape do not
    // have the texture made anew again and again.
    scratchW_ = std::max(scratchW_, view.w);
    scratchH_ = std::max(scratchH_, view.h);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scratchW_, scratchH_);
    if (scratch_) SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
  }
  if (!scratch_) {
    // No memory for the scratch picture: blend straight from tex, slower but with the same result
    // on the screen.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (const Piece& p : parts)
      copy(tex, &p.src,
           {static_cast<float>(p.dst.x), static_cast<float>(p.dst.y), static_cast<float>(p.dst.w),
            static_cast<float>(p.dst.h)});
    return;
  }
  // Each piece (cut at the view's edge) scaled into the scratch picture where it
  // goes in the frame, then copied from there at its own size.
  pieces_.clear();
  for (const Piece& p : parts) {
    Span xs[3], ys[3];
    const int nx = spansWithin(p.src.x, p.src.w, p.dst.x, p.dst.w, view.w, xs);
    const int ny = spansWithin(p.src.y, p.src.h, p.dst.y, p.dst.h, view.h, ys);
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        pieces_.push_back({{xs[i].s, ys[j].s, xs[i].sn, ys[j].sn}, {xs[i].d, ys[j].d, xs[i].dn, ys[j].dn}, p.solid});
  }
  // Leaves before the target is touched when the view's edge cut everything away.
  if (pieces_.empty()) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, scratch_);
  // tex comes here with blending off, set by rebuildBatch, so each piece overwrites what the
  // scratch picture held there and no clearing is needed. Putting them all in before taking any
  // out switches the target once each way, not once for each piece.
  for (const Piece& p : pieces_) SDL_RenderCopy(renderer_, tex, &p.src, &p.dst);
  SDL_SetRenderTarget(renderer_, previous);
  // Each copy keeps the blend mode it was given.
  for (const Piece& p : pieces_) {
    SDL_SetTextureBlendMode(scratch_, p.solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, scratch_, &p.dst, &p.dst);
  }
}

// Fills a rectangle with one colour. Opaque fills write without blending; large see-through ones
// on the software renderer are copied from a strip of that colour; the rest go to SDL as a blended
// rectangle.
void SdlRenderer::fill(const SDL_Rect& at, SDL_Color c) {
  if (c.a == 0 || at.w <= 0 || at.h <= 0) return;
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  if (c.a == 255) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &at);
    // The other drawing code counts on blending being on, so it is switched back at once.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  // Only into the frame: that blit leaves the target opaque, which a picture
  // drawn to be blended later must not become.
  constexpr int kRows = 16;
  SDL_Rect view{0, 0, 0, 0};
  SDL_RenderGetViewport(renderer_, &view);
  SDL_Rect in{0, 0, 0, 0};
  const SDL_Rect whole{0, 0, view.w, view.h};
  // The intersection also yields the visible part in `in`, which the loop at the end fills. Below
  // 4096 pixels the strip is not worth its set-up.
  if (!software_ || static_cast<int64_t>(at.w) * at.h < 4096 || SDL_GetRenderTarget(renderer_) != frameTarget_ ||
      !SDL_IntersectRect(&at, &whole, &in)) {
    SDL_RenderFillRect(renderer_, &at);
    return;
  }
  int bpp = 0;
  uint32_t rm = 0, gm = 0, bm = 0, am = 0;
  // A format that is not four bytes with three colour masks gets the usual red, green, blue order.
  // The check for zero masks also protects __builtin_ctz below, which is undefined for 0.
  if (!SDL_PixelFormatEnumToMasks(frameFormat_, &bpp, &rm, &gm, &bm, &am) || bpp != 32 || !rm || !gm || !bm) {
    rm = 0xff0000;
    gm = 0xff00;
    bm = 0xff;
  }
  // The frame's channel order without alpha, so the blit takes the copy's alpha.
  const uint32_t format = SDL_MasksToPixelFormatEnum(32, rm, gm, bm, 0);
  // Each colour is moved up to its mask's lowest bit: a mask of 0xff00 means a shift by 8. The
  // bits outside the three masks are set to one.
  const uint32_t pixel = (uint32_t{c.r} << __builtin_ctz(rm)) | (uint32_t{c.g} << __builtin_ctz(gm)) |
                         (uint32_t{c.b} << __builtin_ctz(bm)) | ~(rm | gm | bm);
  if (!strip_ || stripW_ < view.w || stripFormat_ != format) {
    if (strip_) SDL_DestroyTexture(strip_);
    strip_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, view.w, kRows);
    stripW_ = view.w;
    stripFormat_ = format;
    // Deliberately unlike the wanted pixel, so that a new strip is filled below.
    stripPixel_ = ~pixel;
    if (!strip_) {
      SDL_RenderFillRect(renderer_, &at);
      return;
    }
    SDL_SetTextureBlendMode(strip_, SDL_BLENDMODE_BLEND);
  }
  // The pixel holds no alpha, which goes on as the texture's alpha just before the copies. A panel
  // that fades in one colour therefore reuses the strip without writing it again.
  if (stripPixel_ != pixel) {
    void* px = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(strip_, nullptr, &px, &pitch) != 0) {
      SDL_RenderFillRect(renderer_, &at);
      return;
    }
    for (int y = 0; y < kRows; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(px) + static_cast<ptrdiff_t>(y) * pitch), stripW_,
                  pixel);
    SDL_UnlockTexture(strip_);
    stripPixel_ = pixel;
  }
  SDL_SetTextureAlphaMod(strip_, c.a);
  // Bands of 16 rows, the last one cut: a height of 40 is drawn as 16, 16 and 8.
  for (int y = in.y; y < in.y + in.h; y += kRows) {
    const int rows = std::min(kRows, in.y + in.h - y);
    const SDL_Rect src{0, 0, in.w, rows}, dst{in.x, y, in.w, rows};
    SDL_RenderCopy(renderer_, strip_, &src, &dst);
  }
}

// A rectangle of one colour round its centre, turned clockwise by degrees.
void SdlRenderer::fillQuad(Vec2 c, Vec2 size, float angle, SDL_Color col) {
  if (std::fabs(angle) < 0.01f) {
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    SDL_FRect d{c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
    SDL_RenderFillRectF(renderer_, &d);
    return;
  }
  if (software_) {
    // Its triangles would each blend through a temporary surface.
    if (SDL_Texture* white = textures_.get(white_))
      drawPicture(white_, white, nullptr, {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y}, angle, nullptr,
                  false, false, col);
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
  // Two triangles that share the diagonal from corner 0 to corner 2.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

// ---------------------------------------------------------------- sprites

void SdlRenderer::drawSprite(const SpriteRenderer& r, const SpriteSnapshot& s, float angle, const WorldView& view) {
  bool opaque = false;
  SDL_Texture* tex = textures_.get(r.texture, &opaque);
  if (!tex) return;
  glm::ivec4 rect = r.effectiveRect();
  // Copying without blending is several times faster in the software renderer.
  SDL_SetTextureBlendMode(tex, opaque && r.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const Vec3& scale = s.scale;
  float px = view.scale();
  // Texels to units to pixels: 32 texels at 16 to the unit and scale 1.5 are 3 units, or 120
  // pixels at 40 pixels to the unit. The sign of the scale is left for the flip below.
  float pw = rect.z / r.pixelsPerUnit * std::fabs(scale.x) * px;
  float ph = rect.w / r.pixelsPerUnit * std::fabs(scale.y) * px;
  if (pw <= 0 || ph <= 0) return;
  Vec2 at = view.worldToScreen(s.position);
  // Sprite rectangles count from the texture's bottom, SDL's from the top: y 8 with height 16 in a
  // texture 64 high starts at row 40.
  SDL_Rect src{rect.x, r.texture->height() - rect.y - rect.w, rect.z, rect.w};
  // Edges on whole pixels, so neighbouring pieces meet without seams.
  float left = std::round(at.x - r.pivot.x * pw), top = std::round(at.y - (1 - r.pivot.y) * ph);
  SDL_FRect dst{left, top, std::round(at.x + (1 - r.pivot.x) * pw) - left, std::round(at.y + r.pivot.y * ph) - top};
  // The pivot is worked out from the rounded size, so the picture turns about the same spot in the
  // box that is really drawn.
  pw = dst.w;
  ph = dst.h;
  const SDL_Color mod{byte(r.color.r), byte(r.color.g), byte(r.color.b), byte(r.color.a)};
  // A negative scale mirrors, and together with the flip flag the two cancel out.
  bool fx = r.flipX != (scale.x < 0), fy = r.flipY != (scale.y < 0);
  SDL_FPoint centre{r.pivot.x * pw, (1 - r.pivot.y) * ph};
  drawPicture(r.texture, tex, &src, dst, angle, &centre, fx, fy, mod);
}

// Paints a static group into one texture and works out how drawBatch can copy it fastest: opaque
// throughout, in cells of known content, or blended as a whole.
void SdlRenderer::rebuildBatch(SpriteIndex& index, const SpriteIndex::Group& g, Batch& b) {
  ++stats_.batchRebuilds;
  index.settle(g);
  float ppu = 1;
  // The finest sprite sets the picture's resolution, so coarser ones are enlarged and none loses
  // texels.
  for (uint32_t m : g.members) ppu = std::max(ppu, index.entry(m).sprite->pixelsPerUnit);
  const glm::vec4& box = g.box;
  // Whole texels, so the pieces keep their pixel grid (a hair of slack for turned corners).
  float x0 = std::floor(box.x * ppu + 1e-3f) / ppu, z0 = std::floor(box.y * ppu + 1e-3f) / ppu;
  float x1 = std::ceil((box.x + box.z) * ppu - 1e-3f) / ppu, z1 = std::ceil((box.y + box.w) * ppu - 1e-3f) / ppu;
  int w = std::clamp(static_cast<int>(std::lround((x1 - x0) * ppu)), 1, kMaxBatchPixels);
  int h = std::clamp(static_cast<int>(std::lround((z1 - z0) * ppu)), 1, kMaxBatchPixels);
  b.version = g.version;
  b.built = true;
  // A batch that its opaque pieces cover completely (a floor) is copied without blending.
  covered_.assign(static_cast<size_t>(w) * h, 0);
  for (uint32_t m : g.members) {
    const SpriteEntry& e = index.entry(m);
    const SpriteRenderer& r = *e.sprite;
    bool texOpaque = false;
    textures_.get(r.texture, &texOpaque);
    // A piece turned by a multiple of 90 degrees still fills its bounds, while one at 45 leaves
    // the corners open and cannot count as cover. The remainder is 0 for 270 and 45 for 45.
    float quarter = std::fabs(std::remainder(e.angle, 90.0f));
    if (!texOpaque || r.color.a < 1 || quarter > 0.01f) continue;
    const glm::vec4& sb = e.bounds;
    // The index keeps bounds on the ground plane, so the second number is z. Rows here run from
    // small z, the reverse of the texture, which is no matter since the question is just whether
    // every texel is covered.
    int cx0 = std::max(0, static_cast<int>(std::lround((sb.x - x0) * ppu)));
    int cx1 = std::min(w, static_cast<int>(std::lround((sb.x + sb.z - x0) * ppu)));
    int cz0 = std::max(0, static_cast<int>(std::lround((sb.y - z0) * ppu)));
    int cz1 = std::min(h, static_cast<int>(std::lround((sb.y + sb.w - z0) * ppu)));
    for (int z = cz0; z < cz1; ++z)
      std::fill(covered_.begin() + z * w + cx0, covered_.begin() + z * w + std::max(cx0, cx1), 1);
  }
  b.opaque = std::all_of(covered_.begin(), covered_.end(), [](uint8_t c) { return c != 0; });
  // The software renderer scales a picture fast only as it is (no blending, no
  // tint) and into a target of its own format: an opaque batch is kept in the
  // frame's format, another one in that of the scratch picture it goes through.
  uint32_t format = SDL_PIXELFORMAT_RGBA32;
  if (software_) format = b.opaque ? frameFormat_ : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
  if (!b.tex || b.texW != w || b.texH != h || b.format != format) {
    if (b.tex) SDL_DestroyTexture(b.tex);
    b.tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    b.texW = w;
    b.texH = h;
    b.format = format;
    // batch finds the null texture and leaves the group out.
    if (!b.tex) return;
    SDL_SetTextureScaleMode(b.tex, SDL_ScaleModeNearest);
  }
  // Taken from the final texel count, so drawBatch gets the same resolution back by dividing texW
  // by the width.
  b.bounds = {x0, z0, w / ppu, h / ppu};
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, b.tex);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // A camera over the middle of the group whose height in view is h / ppu units: the group then
  // fills the texture with ppu pixels to the unit, and drawSprite needs no special case.
  WorldView local;
  local.width = w;
  local.height = h;
  local.orthographicSize = h / (2 * ppu);
  local.cameraPosition = {x0 + w / (2 * ppu), 0, z0 + h / (2 * ppu)};
  for (uint32_t m : g.members) {
    const SpriteEntry& e = index.entry(m);
    drawSprite(*e.sprite, e.seen, e.angle, local);
  }
  b.filled.clear();
  if (software_ && !b.opaque) {
    // Which cells hold anything: the empty ones (rock, a wall layer's open floor) are passed over.
    pixels_.resize(static_cast<size_t>(w) * h * 4);
    // If the pixels cannot be read, filled stays empty and the batch is blended as a whole.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w * 4) == 0) {
      b.cellsX = (w + kCell - 1) / kCell;
      b.cellsY = (h + kCell - 1) / kCell;
      b.filled.assign(static_cast<size_t>(b.cellsX) * b.cellsY, kEmpty);
      // A cell is solid while every pixel seen in it is opaque, empty while none holds anything.
      std::vector<uint8_t> clear(b.filled.size(), 1);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t a = pixels_[(static_cast<size_t>(y) * w + x) * 4 + 3];
          const size_t cell = static_cast<size_t>(y / kCell) * b.cellsX + x / kCell;
          // Any visible pixel lifts the cell from empty to mixed; the pass after the loop raises
          // it to solid when no pixel in it was less than opaque.
          if (a != 0) b.filled[cell] = kMixed;
          if (a != 255) clear[cell] = 0;
        }
      for (size_t i = 0; i < b.filled.size(); ++i)
        if (clear[i]) b.filled[i] = kSolid;
    }
  }
  // With its cells known, a see-through batch goes through the scratch picture, where blending is
  // chosen for each piece, so this texture is copied as it is.
  SDL_SetTextureBlendMode(b.tex, b.opaque || !b.filled.empty() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const bool anySolid = std::find(b.filled.begin(), b.filled.end(), kSolid) != b.filled.end();
  // The second texture is kept while it still fits in size and format, and dropped when no cell is
  // solid any more.
  if (b.solid && (!anySolid || b.solidFormat != frameFormat_ || b.solidW != w || b.solidH != h)) {
    SDL_DestroyTexture(b.solid);
    b.solid = nullptr;
  }
  if (anySolid && !b.solid) {
    // A twin in the frame's own format, from which the solid cells can be scaled straight onto the
    // frame. It holds the whole picture, but drawBatch takes solid cells alone from it.
    b.solid = SDL_CreateTexture(renderer_, frameFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    b.solidFormat = frameFormat_;
    b.solidW = w;
    b.solidH = h;
    if (b.solid) {
      SDL_SetTextureScaleMode(b.solid, SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(b.solid, SDL_BLENDMODE_NONE);
    }
  }
  if (b.solid) {
    SDL_SetRenderTarget(renderer_, b.solid);
    SDL_RenderCopy(renderer_, b.tex, nullptr, nullptr);
  }
  SDL_SetRenderTarget(renderer_, previous);
}

// Copies the visible part of a group's picture to the frame. A see-through batch on the software
// renderer is split into runs of cells, so that empty ones cost nothing and solid ones are not
// blended.
void SdlRenderer::drawBatch(const Batch& b, const WorldView& view) {
  ++stats_.batches;
  // Only the texels in view: the software renderer scales the whole source otherwise.
  float ppu = b.texW / b.bounds.z;
  float vx0 = view.cameraPosition.x - view.halfWidth(), vx1 = view.cameraPosition.x + view.halfWidth();
  float vz0 = view.cameraPosition.z - view.halfHeight(), vz1 = view.cameraPosition.z + view.halfHeight();
  // The first texel is rounded down and the last one up, so a texel half in view is still drawn.
  // With the left bound at 10, 16 texels to the unit and the view starting at 12.5, the first is
  // 40.
  int tx0 = std::max(0, static_cast<int>(std::floor((vx0 - b.bounds.x) * ppu)));
  int tx1 = std::min(b.texW, static_cast<int>(std::ceil((vx1 - b.bounds.x) * ppu)));
  // Texture rows run from the top (largest z).
  float top = b.bounds.y + b.bounds.w;
  int ty0 = std::max(0, static_cast<int>(std::floor((top - vz1) * ppu)));
  int ty1 = std::min(b.texH, static_cast<int>(std::ceil((top - vz0) * ppu)));
  if (tx1 <= tx0 || ty1 <= ty0) return;
  SDL_Rect src{tx0, ty0, tx1 - tx0, ty1 - ty0};
  // Back from the cut texel range to the world and on to the screen, so cutting the picture does
  // not shift it.
  Vec2 tl = view.worldToScreen({b.bounds.x + tx0 / ppu, 0, top - ty0 / ppu});
  float s = view.scale() / ppu;
  float dl = std::round(tl.x), dtop = std::round(tl.y);
  SDL_FRect d{dl, dtop, std::round(tl.x + src.w * s) - dl, std::round(tl.y + src.h * s) - dtop};
  if (!software_ || b.opaque || b.filled.empty()) {
    copy(b.tex, &src, d);
    return;
  }
  // Runs of filled cells along each row of cells, each placed where the whole copy puts its texels.
  const SDL_Rect at = wholeRect(snapped(d));
  // The same rounding as in spansWithin. Two runs that share a texel edge get the same pixel for
  // it: texel 13 of 40 on 100 pixels falls at 32.5 and goes to 33 for both.
  auto px = [&](int t) {
    return at.x + static_cast<int>((static_cast<int64_t>(t - src.x) * at.w * 2 + src.w) / (2 * int64_t{src.w}));
  };
  auto py = [&](int t) {
    return at.y + static_cast<int>((static_cast<int64_t>(t - src.y) * at.h * 2 + src.h) / (2 * int64_t{src.h}));
  };
  parts_.clear();
  for (int cy = src.y / kCell; cy < b.cellsY && cy * kCell < src.y + src.h; ++cy) {
    // The outer cells may stick out of the visible part and are cut to it.
    const int t0 = std::max(src.y, cy * kCell), t1 = std::min(src.y + src.h, (cy + 1) * kCell);
    const uint8_t* row = b.filled.data() + static_cast<size_t>(cy) * b.cellsX;
    for (int cx = src.x / kCell; cx < b.cellsX && cx * kCell < src.x + src.w; ++cx) {
      const uint8_t kind = row[cx];
      if (kind == kEmpty) continue;
      int end = cx + 1;
      while (end < b.cellsX && end * kCell < src.x + src.w && row[end] == kind) ++end;
      const int s0 = std::max(src.x, cx * kCell), s1 = std::min(src.x + src.w, end * kCell);
      const Piece part{{s0, t0, s1 - s0, t1 - t0}, {px(s0), py(t0), px(s1) - px(s0), py(t1) - py(t0)}, kind == kSolid};
      // Solid runs go to the frame at once; mixed ones, and solid ones when the second texture
      // could not be made, wait for the scratch picture. Cells do not overlap, so drawing them out
      // of order changes nothing.
      if (part.solid && b.solid) {
        copy(b.solid, &part.src,
             {static_cast<float>(part.dst.x), static_cast<float>(part.dst.y), static_cast<float>(part.dst.w),
              static_cast<float>(part.dst.h)});
      } else {
        parts_.push_back(part);
      }
      // The loop's own step then moves on to the cell where the run ended.
      cx = end - 1;
    }
  }
  copyThroughScratch(b.tex, parts_);
}

void SdlRenderer::drawParticles(ParticleEmitter& p, const WorldView& view, float dt, Engine& engine) {
  // The emitter moves on as part of being drawn, so one that collect leaves out is not advanced
  // here.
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
      copy(tex, nullptr, {at.x - size * 0.5f, at.y - size * 0.5f, size, size});
    } else {
      // Whole pixels keep the pixel-art look.
      SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
      // A particle smaller than a pixel still shows as one.
      float px = std::max(1.0f, std::round(size));
      SDL_FRect d{std::round(at.x - px * 0.5f), std::round(at.y - px * 0.5f), px, px};
      SDL_RenderFillRectF(renderer_, &d);
    }
  }
}

// ---------------------------------------------------------------- the world pass

// What the view holds: its sprites from the index, the living emitters, the
// canvases placed in the world.
void SdlRenderer::collect(Engine& engine, SpriteIndex& index, const WorldView& view) {
  items_.clear();
  seen_.clear();
  index.query(view, seen_);
  for (const SpriteEntry* e : seen_) {
    // Without render targets batching_ is off, and static sprites are drawn one by one like the
    // others.
    if (e->isStatic && batching_) continue;  // drawn with its group
    items_.push_back({e->seen.position.y, e->seen.sortingOrder, e->entityId, e->seq, ItemKind::Sprite, e, nullptr,
                      nullptr, nullptr});
  }
  for (Component* c : engine.componentsOf<ParticleEmitter>()) {
    auto* p = static_cast<ParticleEmitter*>(c);
    Entity& e = p->entity();
    if (!p->enabled || e.isRemoved() || !e.activeInHierarchy() || !p->isAlive()) continue;
    float y = p->transform().position().y;
    if (!view.inFront(y)) continue;
    // Particles sort with order 0, so sprites at the same height go under or over them by their
    // own sorting order.
    items_.push_back({y, 0, e.id(), p->attachOrder(), ItemKind::Particles, nullptr, nullptr, p, nullptr});
  }
  for (Component* c : engine.componentsOf<Canvas>()) {
    auto* cv = static_cast<Canvas*>(c);
    Entity& e = cv->entity();
    // Screen canvases come later in drawFrame, and a canvas inside another is recorded along with
    // its root; listing either here would draw it twice.
    if (cv->screenSpace || !cv->enabled || e.isRemoved() || !e.activeInHierarchy() || rootCanvas(e) != cv) continue;
    items_.push_back({cv->transform().position().y, cv->sortingOrder, e.id(), cv->attachOrder(), ItemKind::WorldCanvas,
                      nullptr, nullptr, nullptr, cv});
  }
}

// Static groups in view, each one picture, redrawn when one of its sprites changed.
void SdlRenderer::batch(SpriteIndex& index, const WorldView& view) {
  if (!batching_) return;
  // The groups in view first: looking at a group's sprites again may change the groups.
  groupKeys_.clear();
  for (const auto& [key, group] : index.groups()) {
    if (!view.inFront(group.y)) continue;
    // Counts the members of groups on the camera's side, also of those that the overlap test then
    // leaves out.
    stats_.staticSprites += static_cast<int>(group.members.size());
    const SpriteIndex::Group& g = index.settle(group);
    if (view.overlaps(g.box.x, g.box.y, g.box.z, g.box.w)) groupKeys_.push_back(key);
  }
  uint64_t ordinal = 0;
  for (const SpriteIndex::GroupKey& key : groupKeys_) {
    // Groups at the same height and order are told apart by this number, which follows the index's
    // order.
    ++ordinal;
    auto it = index.groups().find(key);
    if (it == index.groups().end()) continue;
    Batch& b = batches_[it->second.id];
    // A picture is kept until the group's version moves on. The group is looked up anew after the
    // recheck because the recheck may have replaced or removed it.
    if (!b.built || b.version != it->second.version) {
      // Every member looked at again first, so the picture is of what they are now.
      index.recheck(key);
      it = index.groups().find(key);
      if (it == index.groups().end()) continue;
      rebuildBatch(index, it->second, b);
    }
    if (!b.tex) continue;
    // After every sprite: a group at the same height and order covers them.
    items_.push_back(
        {it->second.y, it->second.order, UINT64_MAX, ordinal, ItemKind::Batch, nullptr, &b, nullptr, nullptr});
  }
  // Groups that are gone take their pictures with them.
  for (const auto& [key, group] : index.groups())
    if (auto b = batches_.find(group.id); b != batches_.end()) b->second.seenFrame = frame_;
  for (auto it = batches_.begin(); it != batches_.end();) {
    if (it->second.seenFrame != frame_) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      if (it->second.solid) SDL_DestroyTexture(it->second.solid);
      it = batches_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::sortItems() {
  // Lowest first, so higher things cover lower ones. Entity id and seq settle ties: std::sort does
  // not keep equal items in order, and without them overlapping sprites could swap from frame to
  // frame.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.order != b.order) return a.order < b.order;
    if (a.entity != b.entity) return a.entity < b.entity;
    return a.seq < b.seq;
  });
}

void SdlRenderer::drawItems(Engine& engine, const WorldView& view, int width, int height) {
  float dt = engine.time.deltaTime;
  for (const Item& it : items_) {
    switch (it.kind) {
      case ItemKind::Sprite:
        ++stats_.sprites;
        drawSprite(*it.sprite->sprite, it.sprite->seen, it.sprite->angle, view);
        break;
      case ItemKind::Batch:
        drawBatch(*it.batch, view);
        break;
      case ItemKind::Particles:
        drawParticles(*it.particles, view, dt, engine);
        break;
      case ItemKind::WorldCanvas:
        // World canvases are recorded and played afresh each frame with no kept picture, so ops_
        // can be shared with the screen canvases.
        recordCanvas(*it.canvas, width, height, &view, ops_);
        play(ops_, 0, 0);
        break;
    }
  }
}

// ---------------------------------------------------------------- widgets

void SdlRenderer::record(Entity& e, const CanvasFrame& f, const WorldView* view, int height, float alpha,
                         const glm::vec4& parentRect, const SDL_Rect* clip, std::vector<DrawOp>& out, size_t& n) {
  // Turns an entity and its children into steps, parents before children, so children are drawn on
  // top. Position, alpha and clip are handed down through the arguments.
  if (!e.activeSelf() || e.isRemoved()) return;
  // The entity's first canvas, rectangle and button, as finding them by type would give.
  Canvas* canvas = nullptr;
  RectTransform* rt = nullptr;
  Component* mask = nullptr;
  bool button = false;
  // One pass over the components finds what several searches by type would.
  for (const auto& c : e.components()) {
    const void* t = &c->type();
    if (t == canvasType_ && !canvas) canvas = static_cast<Canvas*>(c.get());
    if (t == rectType_ && !rt) rt = static_cast<RectTransform*>(c.get());
    if (t == maskType_ && !mask) mask = c.get();
    if (t == buttonType_) button = true;
  }
  if (canvas) {
    if (!canvas->enabled) return;
    // Fades multiply on the way down: a canvas at 0.5 inside another at 0.5 shows its widgets at
    // 0.25.
    alpha *= canvas->alpha;
  }
  if (alpha <= 0.001f) return;
  const glm::vec4 whole{0, 0, f.layoutSize.x, f.layoutSize.y};
  // An entity without a rectangle lets its children lay themselves out against the whole canvas.
  glm::vec4 childRect = whole;
  SDL_Rect childClip{0, 0, 0, 0};
  const SDL_Rect* forChildren = clip;
  if (rt) {
    glm::vec4 r = rectWithin(*rt, parentRect, f.layoutSize);
    childRect = r;
    float ps = f.pixelScale(view);
    Vec2 c = f.toWindow({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, view);
    // The layout counts y from the bottom, SDL from the top.
    Vec2 centre{c.x, height - c.y};
    Vec2 size{r.z * ps, r.w * ps};
    float angle = f.screenSpace ? 0.0f : f.angleDegrees;
    SDL_FRect box{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    // SDL's clip rectangle cannot be turned, so a mask takes effect on upright widgets.
    if (mask && mask->enabled && angle == 0) {
      // Children show only inside the widget's rectangle (and any mask above it).
      const int x0 = static_cast<int>(std::floor(box.x)), y0 = static_cast<int>(std::floor(box.y));
      childClip = SDL_Rect{x0, y0, std::max(0, static_cast<int>(std::ceil(box.x + box.w)) - x0),
                           std::max(0, static_cast<int>(std::ceil(box.y + box.h)) - y0)};
      // No common area leaves an empty clip, at which the end of the method skips the children.
      if (clip && !SDL_IntersectRect(clip, &childClip, &childClip)) childClip = SDL_Rect{0, 0, 0, 0};
      forChildren = &childClip;
    }
    bool pressed = button && ui_ && ui_->isPressed(e);
    for (const auto& comp : e.components()) {
      if (!comp->enabled) continue;
      const void* t = &comp->type();
      if (t != imageType_ && t != textType_) continue;
      // Steps of the last recording are overwritten in place, which lets their strings keep their
      // memory; the list grows when they run out.
      if (n == out.size()) out.emplace_back();
      DrawOp& op = out[n++];
      op.box = box;
      op.angle = angle;
      op.pixelScale = ps;
      op.alpha = alpha;
      op.image = nullptr;
      op.words = nullptr;
      // The widget itself is cut by the masks above it, not by its own.
      op.clipped = clip != nullptr;
      op.clip = clip ? *clip : SDL_Rect{0, 0, 0, 0};
      if (t == imageType_) {
        const auto* img = static_cast<const Image*>(comp.get());
        Color col = img->color;
        // A held button darkens its own images to 78 percent; its texts and its children's images
        // keep their colour.
        if (pressed) col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a};
        op.color = col;
        op.image = img;
        op.texture = img->texture.get();
        op.textureVersion = img->texture ? img->texture->version() : 0;
        op.border = img->border;
        op.borderScale = img->borderScale;
        // No texture means a plain rectangle. Slices need an upright box, so a turned image with a
        // border is stretched as a whole.
        op.kind = !img->texture ? OpKind::Fill : (img->border > 0 && angle == 0 ? OpKind::Slices : OpKind::Picture);
      } else {
        const auto* txt = static_cast<const Text*>(comp.get());
        op.kind = OpKind::Words;
        op.words = txt;
        op.color = txt->color;
        // The text and its settings are copied, though words points to them, because next frame's
        // comparison needs the values as they were now.
        op.text = txt->text;
        op.fontSize = txt->fontSize;
        op.minFontSize = txt->minFontSize;
        op.outline = txt->outline;
        op.outlineColor = txt->outlineColor;
        op.bestFit = txt->bestFit;
        op.alignment = txt->alignment;
        op.verticalAlignment = txt->verticalAlignment;
      }
    }
  }
  if (forChildren && (forChildren->w <= 0 || forChildren->h <= 0)) return;
  for (Entity* child : e.children()) record(*child, f, view, height, alpha, childRect, forChildren, out, n);
}

void SdlRenderer::recordCanvas(Canvas& root, int width, int height, const WorldView* view, std::vector<DrawOp>& out) {
  CanvasFrame f = canvasFrame(root, width, height);
  size_t n = 0;
  record(root.entity(), f, view, height, 1.0f, {0, 0, f.layoutSize.x, f.layoutSize.y}, nullptr, out, n);
  // Cuts off steps left over from a longer earlier recording.
  out.resize(n);
}

// Draws recorded steps in order, moved by (-dx, -dy): zero for the frame, or the corner of the
// canvas's area when painting into its picture.
void SdlRenderer::play(const std::vector<DrawOp>& ops, float dx, float dy) {
  // Clipping as the steps ask, back to none at the end.
  bool clipping = false;
  SDL_Rect current{0, 0, 0, 0};
  for (const DrawOp& op : ops) {
    ++stats_.widgets;
    // Many widgets in a row share a clip, so SDL is told of it just when it changes.
    if (op.clipped != clipping || (op.clipped && !SDL_RectEquals(&op.clip, &current))) {
      clipping = op.clipped;
      current = op.clip;
      SDL_Rect shifted{op.clip.x - static_cast<int>(dx), op.clip.y - static_cast<int>(dy), op.clip.w, op.clip.h};
      SDL_RenderSetClipRect(renderer_, clipping ? &shifted : nullptr);
    }
    SDL_FRect box{op.box.x - dx, op.box.y - dy, op.box.w, op.box.h};
    Vec2 centre{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    Vec2 size{box.w, box.h};
    if (op.kind == OpKind::Words) {
      text_.draw(*op.words, box, op.pixelScale, op.alpha, op.angle);
      continue;
    }
    if (op.kind == OpKind::Fill) {
      if (!op.image->texture) {
        // An upright rectangle takes the quick route through fill.
        if (op.angle == 0) {
          fill(wholeRect(snapped(box)), sdlColor(op.color, op.alpha));
        } else {
          fillQuad(centre, size, op.angle, sdlColor(op.color, op.alpha));
        }
      }
      continue;
    }
    SDL_Texture* tex = textures_.get(op.image->texture);
    if (!tex) continue;
    const SDL_Color mod = sdlColor(op.color, op.alpha);
    if (op.kind == OpKind::Slices) {
      int tw = op.image->texture->width(), th = op.image->texture->height();
      // At most half the texture, or the corner slices would overlap: a border of 8 on a texture
      // 10 wide becomes 5 and leaves no middle, which the size test below then skips.
      int b = std::min({op.border, tw / 2, th / 2});
      if (b > 0) {
        // Nine slices: corners keep their size, edges and middle stretch; every
        // slice's edges on whole pixels, shared with its neighbours.
        const SDL_FRect whole = snapped(box);
        // The border's size on the screen, held to half the box. A border of 4 at scale 1 and 2.5
        // pixels to the unit is 10 pixels, but 6 in a box 12 wide, so the corners still meet
        // without crossing.
        const float bd = std::min(
            {std::round(b * op.borderScale * op.pixelScale), std::floor(whole.w * 0.5f), std::floor(whole.h * 0.5f)});
        const int sx[4] = {0, b, tw - b, tw};
        const int sy[4] = {0, b, th - b, th};
        const float ex[4] = {whole.x, whole.x + bd, whole.x + whole.w - bd, whole.x + whole.w};
        const float ey[4] = {whole.y, whole.y + bd, whole.y + whole.h - bd, whole.y + whole.h};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_FRect d{ex[i], ey[j], ex[i + 1] - ex[i], ey[j + 1] - ey[j]};
            if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0)
              drawPicture(op.image->texture, tex, &s, d, 0, nullptr, false, false, mod);
          }
        continue;
      }
    }
    drawPicture(op.image->texture, tex, nullptr, op.angle == 0 ? snapped(box) : box, op.angle, nullptr, false, false,
                mod);
  }
  if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

// Draws the canvas's steps into its picture; false if the renderer cannot.
bool SdlRenderer::paintCache(CanvasCache& c, int width, int height) {
  // The picture covers what the steps draw, on whole pixels; texts may spill
  // over their boxes.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const DrawOp& op : c.ops) {
    SDL_FRect r = op.kind == OpKind::Words ? text_.extent(*op.words, op.box, op.pixelScale) : op.box;
    if (r.w <= 0 || r.h <= 0) continue;
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w);
    y1 = std::max(y1, r.y + r.h);
  }
  // Onto the screen before the whole numbers: a canvas that draws nothing leaves them at 1e30.
  x0 = std::clamp(x0, 0.0f, static_cast<float>(width));
  x1 = std::clamp(x1, 0.0f, static_cast<float>(width));
  y0 = std::clamp(y0, 0.0f, static_cast<float>(height));
  y1 = std::clamp(y1, 0.0f, static_cast<float>(height));
  // One pixel more on each side, held to the screen, for steps that round outward.
  int ax0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), ay0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  int ax1 = std::min(width, static_cast<int>(std::ceil(x1)) + 1),
      ay1 = std::min(height, static_cast<int>(std::ceil(y1)) + 1);
  // Nothing to show is a valid picture too: drawScreenCanvas sees the empty area and draws nothing
  // until a step changes.
  if (ax1 <= ax0 || ay1 <= ay0) {
    c.area = {0, 0, 0, 0};
    c.valid = true;
    return true;
  }
  SDL_Rect area{ax0, ay0, ax1 - ax0, ay1 - ay0};
  // The software renderer blends this channel order onto the screen fastest.
  const uint32_t format =
      software_ ? static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888) : static_cast<uint32_t>(SDL_PIXELFORMAT_RGBA32);
  // A canvas that moved but kept its size reuses its textures.
  if (!c.work || c.area.w != area.w || c.area.h != area.h) {
    if (c.shown && c.shown != c.work) SDL_DestroyTexture(c.shown);
    if (c.work) SDL_DestroyTexture(c.work);
    c.shown = nullptr;
    c.work = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, area.w, area.h);
    if (!c.work) return false;
    SDL_SetTextureScaleMode(c.work, SDL_ScaleModeNearest);
    // With the custom blend mode one texture is enough, as the picture can be shown just as it was
    // painted. Otherwise work is painted and shown receives a corrected copy.
    if (premultiplied_ != SDL_BLENDMODE_INVALID && SDL_SetTextureBlendMode(c.work, premultiplied_) == 0) {
      c.shown = c.work;
    } else {
      c.shown = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, area.w, area.h);
      if (!c.shown) return false;
      SDL_SetTextureScaleMode(c.shown, SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(c.shown, SDL_BLENDMODE_BLEND);
    }
  }
  c.area = area;
  ++stats_.canvasRedraws;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, c.work);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  if (c.shown == c.work) {
    SDL_RenderClear(renderer_);
    // Shifted by the area's corner, so the picture's top left is the step's place on the screen.
    play(c.ops, static_cast<float>(area.x), static_cast<float>(area.y));
    SDL_SetRenderTarget(renderer_, previous);
    c.valid = true;
    return true;
  }
  // Only the cells the steps can reach are cleared, read back and kept: a
  // heads-up display keeps to the corners of a picture as large as the screen.
  const int cellsX = (area.w + kCell - 1) / kCell, cellsY = (area.h + kCell - 1) / kCell;
  covered_.assign(static_cast<size_t>(cellsX) * cellsY, 0);
  for (const DrawOp& op : c.ops) {
    SDL_FRect r = op.kind == OpKind::Words ? text_.extent(*op.words, op.box, op.pixelScale) : op.box;
    if (r.w <= 0 || r.h <= 0) continue;
    if (op.angle != 0) {  // a turned step stays within the circle round its box
      const float half = 0.5f * std::sqrt(r.w * r.w + r.h * r.h);
      r = {r.x + r.w * 0.5f - half, r.y + r.h * 0.5f - half, 2 * half, 2 * half};
    }
    // Two pixels of slack each side for the steps' rounding.
    const int cx0 = std::clamp(static_cast<int>(std::floor(r.x - area.x)) - 2, 0, area.w) / kCell;
    const int cy0 = std::clamp(static_cast<int>(std::floor(r.y - area.y)) - 2, 0, area.h) / kCell;
    // The far edge is rounded up to a cell boundary and the near one down, so a cell touched at
    // all is cleared and kept.
    const int cx1 = (std::clamp(static_cast<int>(std::ceil(r.x + r.w - area.x)) + 2, 0, area.w) + kCell - 1) / kCell;
    const int cy1 = (std::clamp(static_cast<int>(std::ceil(r.y + r.h - area.y)) + 2, 0, area.h) + kCell - 1) / kCell;
    for (int y = cy0; y < cy1; ++y)
      std::fill(covered_.begin() + static_cast<ptrdiff_t>(y) * cellsX + cx0,
                covered_.begin() + static_cast<ptrdiff_t>(y) * cellsX + std::max(cx0, cx1), 1);
  }
  std::vector<SDL_Rect>& runs = c.filled;  // first the reached runs, then those that hold anything
  runs.clear();
  for (int y = 0; y < cellsY; ++y)
    for (int x = 0; x < cellsX; ++x) {
      if (!covered_[static_cast<size_t>(y) * cellsX + x]) continue;
      int end = x + 1;
      while (end < cellsX && covered_[static_cast<size_t>(y) * cellsX + end]) ++end;
      const int px0 = x * kCell, py0 = y * kCell;
      runs.push_back({px0, py0, std::min(area.w, end * kCell) - px0, std::min(area.h, py0 + kCell) - py0});
      // The cell at end is known to be uncovered, so the loop's step may pass over it.
      x = end;
    }
  // Blending see-through black would change nothing; with blending off it really clears.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& r : runs) SDL_RenderFillRect(renderer_, &r);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  play(c.ops, static_cast<float>(area.x), static_cast<float>(area.y));
  // The swap hands the reached runs on and lets the two lists trade their memory; c.filled is then
  // built up anew.
  reached_.swap(runs);
  c.filled.clear();
  for (const SDL_Rect& r : reached_) {
    // Blending into a clear picture leaves its colours multiplied by their
    // coverage; a renderer without that blend mode gets them divided back.
    pixels_.resize(static_cast<size_t>(r.w) * r.h * 4);
    if (SDL_RenderReadPixels(renderer_, &r, format, pixels_.data(), r.w * 4) != 0) {
      // The canvas stays without a valid picture and is drawn step by step.
      SDL_SetRenderTarget(renderer_, previous);
      return false;
    }
    // Alpha is the fourth byte in either channel order.
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      unsigned a = pixels_[i + 3];
      if (a == 0 || a == 255) continue;
      for (size_t k = 0; k < 3; ++k)
        pixels_[i + k] = static_cast<uint8_t>(std::min(255u, (pixels_[i + k] * 255u + a / 2) / a));
    }
    SDL_UpdateTexture(c.shown, &r, pixels_.data(), r.w * 4);
    // The runs of its cells that hold anything.
    int run = -1;
    // Goes one cell past the right edge, where nothing is found, so a run that reaches the edge is
    // closed as well.
    for (int x0 = 0; x0 < r.w + kCell; x0 += kCell) {
      bool any = false;
      for (int y = 0; y < r.h && x0 < r.w && !any; ++y)
        for (int x = x0; x < std::min(r.w, x0 + kCell) && !any; ++x)
          any = pixels_[(static_cast<size_t>(y) * r.w + x) * 4 + 3] != 0;
      if (any && run < 0) run = x0;
      if (!any && run >= 0) {
        c.filled.push_back({r.x + run, r.y, std::min(r.w, x0) - run, r.h});
        run = -1;
      }
    }
  }
  SDL_SetRenderTarget(renderer_, previous);
  c.valid = true;
  return true;
}

// Draws a root canvas from its kept picture if its steps are unchanged, or else step by step.
// Recording is done every frame, as it is what tells whether anything changed.
void SdlRenderer::drawScreenCanvas(Canvas& root, int width, int height, const WorldView* view) {
  CanvasCache& c = canvases_[&root];
  c.seenFrame = frame_;
  // The cache goes by address, which a new canvas may take over from a deleted one; the entity's
  // id gives that away.
  if (c.entityId != root.entity().id()) {
    c.entityId = root.entity().id();
    c.valid = false;
    c.steadyFrames = 0;
    c.ops.clear();
  }
  recordCanvas(root, width, height, view, ops_);
  if (ops_ == c.ops && c.windowW == width && c.windowH == height) {
    ++c.steadyFrames;
  } else {
    c.steadyFrames = 0;
    c.valid = false;
    c.windowW = width;
    c.windowH = height;
  }
  // The same steps either way, but this frame's widgets to draw them with.
  c.ops.swap(ops_);
  const std::vector<DrawOp>& steps = c.ops;
  // A canvas must hold still for kSteadyFrames before it is painted, so one that is animating does
  // not pay for a picture that would be stale in the next frame.
  if (!c.valid && c.steadyFrames >= kSteadyFrames && batching_) paintCache(c, width, height);
  if (!c.valid) {
    play(steps, 0, 0);
    return;
  }
  ++stats_.cachedCanvases;
  if (c.area.w <= 0 || c.area.h <= 0) return;
  if (c.shown != c.work) {
    for (const SDL_Rect& r : c.filled) {
      // The picture's own coordinates, moved to where its area lies on the screen; the size is
      // unchanged, so nothing is scaled.
      const SDL_Rect to{r.x + c.area.x, r.y + c.area.y, r.w, r.h};
      SDL_RenderCopy(renderer_, c.shown, &r, &to);
    }
    return;
  }
  SDL_Rect dst = c.area;
  SDL_RenderCopy(renderer_, c.shown, nullptr, &dst);
}

// ---------------------------------------------------------------- the frame

void SdlRenderer::drawFrame(Engine& engine, int width, int height) {
  ++frame_;
  // The target the caller chose, a kept texture or the screen; fill compares with it to know
  // whether it draws into the frame or into a cached picture.
  frameTarget_ = SDL_GetRenderTarget(renderer_);
  stats_ = Stats{};
  if (premultiplied_ == SDL_BLENDMODE_INVALID)
    premultiplied_ =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  ui_ = engine.system<UiInputSystem>();
  WorldView view;
  bool haveView = currentView(engine, view, width, height);
  // Without a camera the background is black and the world pass is left out, while canvases and
  // GUI are still drawn.
  Color bg = haveView ? mainCamera(engine)->backgroundColor : Color{0, 0, 0, 1};
  SDL_SetRenderDrawColor(renderer_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  if (haveView) {
    SpriteIndex& index = installVisibility(engine).sprites();
    // Removals and the scene change came after the visibility phase.
    index.refresh();
    // The order matters: collect empties the item list, batch adds to it, and sorting has to see
    // both.
    collect(engine, index, view);
    batch(index, view);
    sortItems();
    drawItems(engine, view, width, height);
  }
  rootCanvases(engine, true, roots_);
  for (Canvas* c : roots_) drawScreenCanvas(*c, width, height, haveView ? &view : nullptr);
  for (auto it = canvases_.begin(); it != canvases_.end();) {
    // A canvas not drawn this frame, removed or switched off, loses its pictures and starts over
    // if it returns.
    if (it->second.seenFrame != frame_) {
      if (it->second.shown && it->second.shown != it->second.work) SDL_DestroyTexture(it->second.shown);
      if (it->second.work) SDL_DestroyTexture(it->second.work);
      it = canvases_.erase(it);
    } else {
      ++it;
    }
  }
  Painter painter(renderer_, textures_, width, height);
  runImmediateGui(engine, painter);
  // Tells the text and picture caches that the frame is done, after the last call that could use
  // them.
  text_.endFrame();
  pictures_.endFrame();
  if (frame_ % 300 == 0) textures_.collect();
}

}  // namespace rd
