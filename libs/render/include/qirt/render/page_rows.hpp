#pragma once
// A band of a page drawn in place, into the page image it belongs to,
// without an image of its own to allocate, clear and copy.

#include "qirt/render/render.hpp"

#include <cstdint>
#include <span>

namespace qirt::render {

// Rows first .. end − 1 of one page at `scale`, exactly as `render_page_strip`
// draws them, into a page image `image_width` pixels wide (rows from the top,
// packed, in `layout`), such as `render_page` gave. The other rows are left as they
// are. Rows outside the image, or a drawing that fails, are an error; the
// rows asked for may then hold anything.
Status render_page_rows_into(const Renderer& renderer, const TypesetScript& ts, std::size_t page,
                             float scale, std::uint32_t first_row, std::uint32_t end_row,
                             std::span<std::uint8_t> image, std::uint32_t image_width,
                             PixelLayout layout = PixelLayout::Rgba);

// The same rows into `rows`, which holds them alone (end − first rows of
// `image_width` pixels, packed from row `first_row`): a strip to compare with
// the page image before any of the image's rows is written.
Status render_page_rows_to(const Renderer& renderer, const TypesetScript& ts, std::size_t page, float scale,
                           std::uint32_t first_row, std::uint32_t end_row, std::span<std::uint8_t> rows,
                           std::uint32_t image_width, PixelLayout layout = PixelLayout::Rgba);

}  // namespace qirt::render
