#pragma once
// Small typeset scripts built by hand: shaped texts placed on pages, so
// drawing can be tested apart from pagination.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/shaping.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace qirt::testing {

inline Typesetter& shared_typesetter() {
  static Typesetter typesetter(
      fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
      fonts::default_font_setup());
  return typesetter;
}

// A script of `pages` Letter pages and no items.
inline TypesetScript blank_script(std::size_t pages = 1) {
  TypesetScript ts;
  ts.pages.resize(pages);
  return ts;
}

// Places a layout on a page with the top of its first line at (x, top).
inline void place(TypesetScript& ts, std::size_t page, SharedText text, float x, float top,
                  DisplayItemKind kind = DisplayItemKind::Text, std::size_t index = 0) {
  const float first_top = text->line_count() ? text->line(0).top : 0.0f;
  const std::size_t lines = std::max<std::size_t>(1, text->line_count());
  ts.layouts.push_back(std::move(text));
  ts.pages.at(page).items.push_back(
      {kind, index, ts.layouts.size() - 1, 0, lines, x, top - first_top});
}

inline SharedText shape(const std::string& text, std::vector<Mark> marks = {}, bool rtl = false,
                        float width = 432, LineAlign align = LineAlign::Start) {
  return shared_typesetter().shape(text, marks, rtl, width, align, 12);
}

inline SharedText shape_coloured(const std::string& text, Rgba colour) {
  return std::make_shared<const ShapedText>(
      shared_typesetter().build_layout(text, {}, false, 432, LineAlign::Start, 12, colour));
}

}  // namespace qirt::testing
