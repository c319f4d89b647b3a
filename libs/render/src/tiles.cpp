/*
 * Cuts an image into rectangles small enough for cairo, has a caller's function paint them,
 * possibly on several threads, and turns the result into RGBA bytes. A tile list from tiles_for or
 * split goes to draw_image, which allocates a zeroed buffer and hands both to draw_into; draw_into
 * also works directly on a buffer the caller owns. Each tile gets its own surface over its part of
 * that one buffer, and convert_tile then rewrites the same bytes in place. The threads share the
 * buffer and one failure slot behind a mutex.
 */
#include "tiles.hpp"

#include "qirt/core/workers.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace qirt::raster {

// The last tile in each direction takes what is left: 100 × 70 with limits 40 × 32 gives widths
// 40, 40, 20 and heights 32, 32, 6, so nine tiles. A zero width or height gives none.
std::vector<Tile> split(std::uint32_t width, std::uint32_t height, std::uint32_t max_width,
                        std::uint32_t max_height) {
  // A limit of 0 would make a step of 0 below, and the loops would never end.
  max_width = std::max<std::uint32_t>(max_width, 1);
  max_height = std::max<std::uint32_t>(max_height, 1);
  std::vector<Tile> tiles;
  for (std::uint32_t y = 0; y < height;) {
    const std::uint32_t h = std::min(max_height, height - y);
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t w = std::min(max_width, width - x);
      tiles.push_back({x, y, w, h});
      x += w;
    }
    y += h;
  }
  return tiles;
}

std::vector<Tile> tiles_for(std::uint32_t width, std::uint32_t height, unsigned workers, std::uint32_t min_rows) {
  // With 100 rows, min_rows 30 and 8 workers, 100 / 30 allows 3 bands.
  const std::uint32_t bands = std::clamp(height / std::max(1u, min_rows), 1u, std::max(1u, workers));
  // Rounded up so the bands reach the last row: 100 rows in 3 bands are cut 34, 34, 32.
  const std::uint32_t band = std::max<std::uint32_t>(1, (height + bands - 1) / bands);
  return split(width, height, max_surface_side, std::min(band, max_surface_side));
}

namespace {

std::string size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

// Turns a finished tile, drawn in place as cairo's native-endian
// premultiplied ARGB, into RGBA bytes: straight alpha, or opaque when every
// pixel is known to be covered.
void convert_tile(const Tile& tile, std::uint32_t image_width, Alpha alpha, std::uint8_t* out) {
  if (alpha == Alpha::Opaque && std::endian::native == std::endian::little) {
    // Whole pixels at a time, which the compiler turns into vector code:
    // ARGB read as one word, RGBA written as one word.
    for (std::uint32_t row = 0; row < tile.height; ++row) {
      std::uint8_t* px = out + ((std::size_t(tile.y) + row) * image_width + tile.x) * 4;
      for (std::uint32_t col = 0; col < tile.width; ++col, px += 4) {
        std::uint32_t p;
        std::memcpy(&p, px, 4);
        // Swaps red and blue and forces alpha: 0xff112233 becomes 0xff332211, stored on a
        // little-endian machine as the bytes 11 22 33 ff.
        const std::uint32_t q = ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16) | 0xff000000u;
        std::memcpy(px, &q, 4);
      }
    }
    return;
  }
  for (std::uint32_t row = 0; row < tile.height; ++row) {
    std::uint8_t* px = out + ((std::size_t(tile.y) + row) * image_width + tile.x) * 4;
    for (std::uint32_t col = 0; col < tile.width; ++col, px += 4) {
      std::uint32_t p;
      std::memcpy(&p, px, 4);
      const std::uint32_t a = p >> 24;
      std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (alpha == Alpha::Opaque) {
        px[0] = std::uint8_t(r), px[1] = std::uint8_t(g), px[2] = std::uint8_t(b), px[3] = 255;
        continue;
      }
      // A fully transparent pixel has no colour to recover, and its alpha would be a zero divisor.
      if (a == 0) {
        r = g = b = 0;
      } else if (a < 255) {
        // Undoes the premultiplication, rounding to nearest: red 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. The cap keeps a channel larger than its alpha within a byte.
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
      }
      px[0] = std::uint8_t(r), px[1] = std::uint8_t(g), px[2] = std::uint8_t(b);
      px[3] = std::uint8_t(a);
    }
  }
}

}  // namespace

Result<std::vector<std::uint8_t>> allocate_image(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels;
  // Dividing instead of multiplying keeps the test itself from overflowing; a height of 0 is let
  // through first because it cannot be a divisor.
  if (height != 0 && std::size_t(width) > SIZE_MAX / 4 / height)
    return make_error("not enough memory for a " + size_text(width, height) + " pixel image");
  try {
    // resize fills with zeros, so drawing starts on transparent pixels.
    pixels.resize(std::size_t(width) * height * 4);
  } catch (const std::bad_alloc&) {
    return make_error("not enough memory for a " + size_text(width, height) + " pixel image");
  } catch (const std::length_error&) {
    return make_error("not enough memory for a " + size_text(width, height) + " pixel image");
  }
  return pixels;
}

Result<std::vector<std::uint8_t>> draw_image(std::uint32_t width, std::uint32_t height,
                                             std::span<const Tile> tiles, Alpha alpha,
                                             unsigned workers, const DrawTile& draw) {
  auto pixels = allocate_image(width, height);
  if (!pixels.ok()) return pixels;
  if (auto drawn = draw_into(*pixels, width, height, tiles, alpha, workers, draw); !drawn.ok())
    return drawn.error();
  return pixels;
}

// Tiles must not overlap, since threads write them without locking and each is converted in place.
// After a drawing error, the tiles already painted stay in the buffer.
Status draw_into(std::span<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                 std::span<const Tile> tiles, Alpha alpha, unsigned workers, const DrawTile& draw) {
  if (height != 0 && std::size_t(width) > pixels.size() / 4 / height)
    return make_error("a " + size_text(width, height) + " pixel drawing does not fit its image");
  for (const Tile& tile : tiles)
    if (std::uint64_t(tile.x) + tile.width > width || std::uint64_t(tile.y) + tile.height > height)
      return make_error("a tile lies outside its " + size_text(width, height) + " pixel image");

  const std::size_t stride = std::size_t(width) * 4;
  // cairo takes the stride as an int.
  if (stride > std::size_t(INT32_MAX))
    return make_error("could not allocate a " + size_text(width, height) + " pixel image");
  std::mutex failure_mutex;
  std::optional<Error> failure;
  auto draw_tile = [&](std::size_t i, unsigned thread) {
    {
      // Once one tile has failed, tiles not yet started are skipped.
      std::lock_guard lock(failure_mutex);
      if (failure) return;
    }
    const Tile& tile = tiles[i];
    // Each tile draws straight into its part of the image.
    std::uint8_t* origin = pixels.data() + (std::size_t(tile.y) * width + tile.x) * 4;
    // The stride is the whole image's, so each surface row lands one image row further down.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        origin, CAIRO_FORMAT_ARGB32, int(tile.width), int(tile.height), int(stride));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      std::lock_guard lock(failure_mutex);
      failure = make_error("could not allocate a " + size_text(tile.width, tile.height) +
                           " pixel drawing surface");
      return;
    }
    cairo_surface_set_device_offset(surface, -double(tile.x), -double(tile.y));
    cairo_t* cr = cairo_create(surface);
    draw(cr, tile, thread);
    // Errors while drawing stick to the context, so the status is read before it is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      std::lock_guard lock(failure_mutex);
      failure = make_error(std::string("drawing failed: ") + cairo_status_to_string(status));
      return;
    }
    // cairo may hold back drawing, so it is flushed before the pixels are read.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (alpha != Alpha::Cairo) convert_tile(tile, width, alpha, pixels.data());
  };

  workers::run(tiles.size(), workers, draw_tile);
  if (failure) return *failure;
  return {};
}

}  // namespace qirt::raster
