/*
 * Measures how wide a line of text is when laid out, and uses that to build a label that is either
 * shown whole or clipped to the room there is. text_width answers from a cache and lays the text
 * out on a miss; fitted_label asks it first and builds the clipped box just when the text is too
 * wide.
 */
#include "app/ui/measure.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"

namespace qirt::ui {
namespace {

constexpr std::size_t kCacheLimit = 4096;

// The size is kept as its bits, so equality and hashing work on an integer: 13.0f is 0x41500000.
struct TextWidthKey {
  std::string text;
  std::uint32_t size_bits = 0;
  bool bold = false;
  bool operator==(const TextWidthKey&) const = default;
};

struct KeyHash {
  std::size_t operator()(const TextWidthKey& k) const {
    const std::size_t h = std::hash<std::string>{}(k.text);
    return h ^ (static_cast<std::size_t>(k.size_bits) * 0x9E3779B97F4A7C15ull) ^ (k.bold ? 0x5bd1e995u : 0u);
  }
};

// Each thread has its own cache, so no lock is needed; the size and clear functions reach the
// calling thread's alone.
thread_local std::unordered_map<TextWidthKey, float, KeyHash> g_text_width_cache;

gui::Font base_face(bool bold) { return figtree(bold ? gui::Font::Weight::Semibold : gui::Font::Weight::Normal); }

float measure(std::string_view content, float size, bool bold) {
  auto system = gui::TextSystem::current();
  if (!system) return 0.0f;
  std::string shown(content);
  if (starts_with_arabic_letter(content)) shown = "\u2009" + shown;
  float width = 0.0f;
  for (const ScriptRun& run : script_runs(shown, size, base_face(bold))) {
    gui::ParagraphSpec spec = gui::ParagraphSpec::plain(run.text, run.font, run.size);
    spec.line_height = gui::LineHeight::relative(1.3f);
    // Without wrapping a run cannot be broken, so its minimum width is its full width, and the
    // runs add up.
    spec.wrapping = gui::Wrapping::None;
    width += system->layout(spec)->min_width();
  }
  return width;
}

}  // namespace

float text_width(std::string_view content, float size, bool bold) {
  TextWidthKey key{std::string(content), std::bit_cast<std::uint32_t>(size), bold};
  if (auto it = g_text_width_cache.find(key); it != g_text_width_cache.end()) return it->second;
  const float width = measure(content, size, bold);
  // The test comes before the insert, so the cache can reach 4097 entries; the next miss empties
  // it and leaves one.
  if (g_text_width_cache.size() > kCacheLimit) g_text_width_cache.clear();
  g_text_width_cache.emplace(std::move(key), width);
  return width;
}

std::size_t text_width_cache_size() { return g_text_width_cache.size(); }
void clear_text_width_cache() { g_text_width_cache.clear(); }

FittedLine fitted_label(std::string_view content, float size, gui::Color colour, bool bold, float available) {
  if (available >= text_width(content, size, bold)) return {label(content, size, colour, bold), true, false};
  const bool rtl = lang::base_direction(content) == BaseDirection::RightToLeft;
  // A right-to-left line begins at its right edge, so it is held to that side.
  const gui::Alignment side = rtl ? gui::Alignment::End : gui::Alignment::Start;
  gui::Element line;
  if (is_mixed(content)) {
    gui::RichText t = mixed_text(content, size, colour, base_face(bold), gui::Wrapping::None);
    t.width(gui::Length::fill()).align_x(side);
    line = std::move(t);
  } else {
    gui::Text t = bold ? strong_text_str(content, size, colour) : colored_text(content, size, colour);
    t.width(gui::Length::fill()).align_x(side).wrapping(gui::Wrapping::None);
    line = std::move(t);
  }
  gui::Container box(std::move(line));
  // A negative width becomes 0.
  box.width(gui::Length::fixed(std::max(available, 0.0f))).clip(true);
  return {gui::Element(std::move(box)), false, rtl};
}

}  // namespace qirt::ui
