/*
 * Converts between pixel images and the cell grids that the records hold. Both ways turn what is
 * missing into four zeros: an unreadable or fully transparent pixel when a grid is filled, an
 * empty or absent cell when an image is rebuilt.
 */
#include "persistence/records/records.h"

namespace rd::records {

TextureGrid TextureGrid::filled(int w, int h, const Rgba& value) {
  TextureGrid g;
  g.width = w;
  g.height = h;
  g.cells.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), value);
  return g;
}

namespace {

// [r, g, b, a] when alpha is not 0, [0, 0, 0, 0] when it is or when the pixel
// cannot be read.
Rgba stored_pixel(const RgbaImage& image, int x, int y) {
  if (!image.readable(x, y)) return {0, 0, 0, 0};
  Rgba c = image.get(x, y);
  if (c[3] == 0.0f) return {0, 0, 0, 0};
  return c;
}

TextureGrid fill(const RgbaImage& image, int side) {
  TextureGrid g = TextureGrid::filled(side, side);
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) g.at(x, y) = stored_pixel(image, x, y);
  return g;
}

bool all_readable(const RgbaImage& image, int side) { return image.readable(side - 1, side - 1); }

}  // namespace

TextureGrid translatetexture(const RgbaImage& image) { return fill(image, 16); }

// The 16 by 16 grid is used only when pixel (15, 15) can be read; otherwise the grid is 8 by 8.
TextureGrid translatetexture_skin(const RgbaImage& image) { return fill(image, all_readable(image, 16) ? 16 : 8); }

RgbaImage rebuildtexture(const TextureGrid& grid) {
  if (grid.width <= 0 || grid.height <= 0) return {};
  RgbaImage img = RgbaImage::blank(grid.width, grid.height);
  for (int x = 0; x < grid.width; ++x)
    for (int y = 0; y < grid.height; ++y) {
      // Cells run column by column: in a grid 16 high, pixel (2, 3) is cell 2 * 16 + 3 = 35.
      const std::size_t k = static_cast<std::size_t>(x) * grid.height + y;
      const bool held = k < grid.cells.size() && grid.cells[k].has_value();
      img.set(x, y, held ? *grid.cells[k] : Rgba{0, 0, 0, 0});
    }
  return img;
}

}  // namespace rd::records
