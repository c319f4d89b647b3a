/*
 * Splits a field's text into script runs, lays them out as one paragraph, and measures the caret,
 * scroll and pointer hits on it. build_run_paragraph has to fill the FieldParagraph first; until
 * then the caret measure is zero and grapheme_at returns none. Callers speak in grapheme indices
 * while clusters use bytes, so measuring converts index to byte and hit testing converts back.
 */
#include "app/ui/field_runs.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "qirt/core/segments.hpp"
#include "qirt/core/text.hpp"

namespace qirt::field {

namespace {

gui::Font arabic_font() { return gui::Font::with_family("Noto Sans Arabic"); }

// Graphemes of text[from, to).
std::size_t graphemes_in(std::string_view text, std::size_t from, std::size_t to) {
  from = std::min(from, text.size()), to = std::min(to, text.size());
  return from < to ? text::grapheme_count(text.substr(from, to - from)) : 0;
}

bool is_rtl(const gui::Cluster& c) { return (c.level & 1) != 0; }

}  // namespace

bool is_arabic_script(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Digits count as strong here, unlike in the bidirectional algorithm, so an ASCII digit after
// Arabic letters starts a new run in the field's font.
bool is_strong(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

float arabic_run_size(float size) { return size <= 12 ? size + 2.0f : size + 1.5f; }

std::vector<gui::Span> script_runs(std::string_view s, const gui::Font& font, float size) {
  std::vector<gui::Span> spans;
  std::string run;
  std::optional<bool> arabic;  // undecided until the first strong character
  auto close = [&] {
    if (run.empty()) return;
    // Text that never had a strong character counts as not Arabic and keeps the field's font and
    // size.
    const bool a = arabic.value_or(false);
    spans.push_back({std::move(run), a ? arabic_font() : font, a ? arabic_run_size(size) : size, std::nullopt});
    // A moved-from string has unspecified contents, so it is cleared before the next run is
    // collected.
    run.clear();
  };
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(s, at);
    if (is_strong(c)) {
      const bool a = is_arabic_script(c);
      if (arabic && !run.empty() && *arabic != a) close();
      arabic = a;
    }
    run.append(s.substr(start, at - start));
  }
  close();
  return spans;
}

void build_run_paragraph(FieldParagraph& cached, const FieldTextSettings& settings, gui::TextSystem& text) {
  // The stored grapheme starts and clusters describe this very paragraph, so all of them are kept
  // or replaced together.
  if (cached.paragraph && cached.settings == settings) return;
  gui::ParagraphSpec spec;
  spec.spans = script_runs(settings.text, settings.font, settings.size);
  // Empty text produces no runs; one empty span still gives the layout something to work on.
  if (spec.spans.empty()) spec.spans.push_back({std::string(), std::nullopt, std::nullopt, std::nullopt});
  spec.font = settings.font;
  spec.size = settings.size;
  spec.line_height = settings.line_height;
  // Infinite width without wrapping keeps a narrow box from breaking the text; alignment and
  // scroll are applied afterwards.
  spec.bounds = {gui::kInfinity, settings.box_height};
  spec.wrapping = gui::Wrapping::None;
  cached.settings = settings;
  cached.paragraph = text.layout(spec);
  cached.grapheme_starts = text::grapheme_boundaries(cached.paragraph->text());
  cached.first_line = cached.paragraph->first_line_clusters();
}

float alignment_offset(float box_width, float min_width, FieldAlignment alignment) {
  // Text wider than the box starts at its left edge unless right-aligned: width 140 in a box of
  // 100 then starts at -40, which keeps the right end in view.
  if (min_width > box_width) return alignment == FieldAlignment::Right ? box_width - min_width : 0;
  switch (alignment) {
    case FieldAlignment::Left: return 0;
    case FieldAlignment::Center: return (box_width - min_width) / 2;
    case FieldAlignment::Right: return box_width - min_width;
  }
  return 0;
}

CaretMeasure measure_cursor_and_scroll_offset(const FieldParagraph& fp, float box_width, std::size_t index,
                                              FieldAlignment alignment) {
  CaretMeasure out;
  if (!fp.paragraph) return out;
  const std::string& t = fp.paragraph->text();
  const auto& bounds = fp.grapheme_starts;
  // The boundaries include the text's end, so 3 graphemes have 4 entries: index 2 reads bounds[2],
  // and 3 or more means the end of the text.
  const std::size_t b = index + 1 < bounds.size() ? bounds[index] : t.size();
  const auto& clusters = fp.first_line;
  if (!clusters.empty()) {
    const gui::Cluster* holder = nullptr;
    for (const auto& c : clusters)
      if (c.start <= b && b < c.end) {
        holder = &c;
        break;
      }
    if (holder) {
      const float x0 = holder->x, x1 = holder->x + holder->width;
      const float g = static_cast<float>(std::max<std::size_t>(1, graphemes_in(t, holder->start, holder->end)));
      const float n = static_cast<float>(graphemes_in(t, holder->start, b));
      out.x = is_rtl(*holder) ? x1 - (x1 - x0) * n / g : x0 + (x1 - x0) * n / g;
    } else {
      // No cluster holds the end of the text, so the caret goes to the trailing side of the
      // cluster with the greatest end byte, which in mixed-direction text need not be the
      // rightmost.
      const gui::Cluster* last = &clusters.front();
      for (const auto& c : clusters)
        if (c.end >= last->end) last = &c;
      out.x = is_rtl(*last) ? last->x : last->x + last->width;
    }
  }
  const float m = fp.paragraph->min_width();
  // In a box of 100, right-aligned text of width 140 with the caret at 30 scrolls by 100 - 140 +
  // 30 - 5 = -15, putting the caret 5 px from the left edge. Otherwise a caret at 120 scrolls by
  // 25 and sits at 95.
  if (alignment == FieldAlignment::Right) out.scroll = m > box_width ? std::min(0.f, box_width - m + out.x - 5) : 0;
  else out.scroll = std::max(0.f, out.x + 5 - box_width);
  return out;
}

std::optional<std::size_t> grapheme_at(const FieldParagraph& fp, float box_height, std::string_view shown,
                                       float scroll, float x) {
  if (!fp.paragraph) return std::nullopt;
  const gui::Hit hit = fp.paragraph->hit_test({x + scroll, box_height / 2});
  // The hit is a byte of the paragraph's text, so it is limited to the shown text before its
  // graphemes are counted.
  const std::size_t byte = std::min(hit.byte, shown.size());
  return graphemes_in(shown, 0, byte);
}

}  // namespace qirt::field
