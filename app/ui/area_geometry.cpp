/*
 * Works out a caret point or selection rectangles from the toolkit's laid-out editor content, and
 * splits lines into script runs for highlighting. selection_geometry chooses between the two
 * geometries, and both walk the visual lines and their clusters. Columns, cluster bounds and run
 * bounds are byte offsets into one logical line, which may span several visual lines.
 * RunHighlighter passes each script run's highlight number to its format function and keeps no
 * other state.
 */
#include "app/ui/area_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "app/ui/field_runs.hpp"
#include "qirt/core/segments.hpp"
#include "qirt/core/text.hpp"

namespace qirt::area {

namespace {

// Clamping keeps substr from throwing when a column lies past the line's end; an empty or reversed
// range counts 0.
std::size_t graphemes_in(std::string_view s, std::size_t from, std::size_t to) {
  from = std::min(from, s.size()), to = std::min(to, s.size());
  return from < to ? text::grapheme_count(s.substr(from, to - from)) : 0;
}

// Odd embedding levels run right to left in the Unicode bidirectional algorithm.
bool is_rtl(const gui::Cluster& c) { return (c.level & 1) != 0; }

}  // namespace

// A cluster that holds the cursor settles the position at once, while one that merely ends at it
// is a fallback until later visual lines are searched. At a soft wrap the caret therefore lands on
// the next visual line if a cluster starts there.
gui::Point caret_position(const gui::TextEditorContent& content, gui::TextPosition cursor, bool right_to_left) {
  const float width = content.layout_width().value_or(0);
  const auto& all = content.lines();
  const std::string_view line = cursor.line < all.size() ? std::string_view(all[cursor.line].text) : "";
  const bool line_rtl = gui::base_direction(line) == gui::Direction::RightToLeft;
  std::optional<gui::Point> found;
  bool exact = false;
  for (const auto& vl : content.visual_lines()) {
    if (vl.line != cursor.line) continue;
    if (vl.clusters.empty()) {
      // Without clusters there is nothing to measure from, so the caret takes the edge where text
      // would begin.
      if (!found) found = gui::Point{right_to_left || line_rtl ? width : 0, vl.top};
      continue;
    }
    for (const auto& c : vl.clusters) {
      if (c.start <= cursor.column && cursor.column < c.end) {
        // A ligature can hold several graphemes, so its width is shared equally among them. With x
        // 10, width 12, 3 graphemes and the cursor after the first, the caret is at 10 + 4 = 14
        // left to right, or 22 - 4 = 18 right to left. The minimum of 1 prevents a division by
        // zero.
        const float g = static_cast<float>(std::max<std::size_t>(1, graphemes_in(line, c.start, c.end)));
        const float n = static_cast<float>(graphemes_in(line, c.start, cursor.column));
        const float x = is_rtl(c) ? c.x + c.width - c.width * n / g : c.x + c.width * n / g;
        found = gui::Point{x, vl.top};
        exact = true;
        break;
      }
    }
    if (exact) break;
    for (const auto& c : vl.clusters)
      if (c.end == cursor.column) found = gui::Point{is_rtl(c) ? c.x : c.x + c.width, vl.top};
  }
  gui::Point p = found.value_or(gui::Point{right_to_left ? width : 0, 0});
  const float hi = width - 1;
  // The upper bound is raised to at least 0 because clamp needs ordered bounds; NaN is tested
  // first because clamp would let it through.
  p.x = std::isnan(p.x) ? hi : std::clamp(p.x, 0.f, std::max(0.f, hi));
  return p;
}

std::vector<gui::Rectangle> selection_rects(const gui::TextEditorContent& content, gui::TextPosition start,
                                            gui::TextPosition end) {
  std::vector<gui::Rectangle> out;
  for (const auto& vl : content.visual_lines()) {
    if (vl.line < start.line || vl.line > end.line) continue;
    const std::size_t from = vl.line == start.line ? start.column : 0;
    // SIZE_MAX selects lines before the last one through to their end.
    const std::size_t to = vl.line == end.line ? end.column : SIZE_MAX;
    std::vector<std::pair<float, float>> spans;
    // Any overlap takes the whole cluster, so selecting half a ligature highlights all of it.
    for (const auto& c : vl.clusters)
      if (c.start < to && from < c.end) spans.emplace_back(c.x, c.x + c.width);
    // Mixed-direction text can place clusters out of x order, and the single merging pass needs
    // them sorted. Spans [0, 10] and [10.4, 20] join into [0, 20]; one starting at 10.6 would stay
    // separate.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<float, float>> merged;
    for (const auto& s : spans) {
      if (!merged.empty() && s.first <= merged.back().second + 0.5f) merged.back().second = std::max(merged.back().second, s.second);
      else merged.push_back(s);
    }
    for (const auto& [l, r] : merged)
      if (l < r) out.push_back({l, vl.top, r - l, vl.height});
  }
  return out;
}

SelectionGeometry selection_geometry(const gui::TextEditorContent& content, bool right_to_left) {
  if (auto sel = content.selection()) return selection_rects(content, sel->first, sel->second);
  return caret_position(content, content.cursor(), right_to_left);
}

// Characters that are not strong stay with the run they follow, and leading ones join the first
// run. "ab " followed by two 2-byte Arabic letters gives [0, 3) with highlight 1 and [3, 7) with
// highlight 0.
std::vector<ScriptRun> script_runs(std::string_view line) {
  std::vector<ScriptRun> runs;
  std::optional<bool> arabic;  // of the current run, once a letter or digit decided it
  std::size_t run_start = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(line, at);
    if (!field::is_strong(c)) continue;
    const bool a = field::is_arabic_script(c);
    if (arabic && *arabic != a) {
      runs.push_back({run_start, start, static_cast<uint8_t>(*arabic ? 0 : 1)});
      run_start = start;
    }
    arabic = a;
  }
  // The last run is pushed unconditionally, so even an empty line yields one run, [0, 0).
  runs.push_back({run_start, line.size(), static_cast<uint8_t>(arabic.value_or(false) ? 0 : 1)});
  return runs;
}

Format plain_format(uint8_t) { return {}; }

Format font_for(uint8_t highlight) {
  return {gui::Font::with_family(highlight == 1 ? "Figtree" : "Noto Sans Arabic"), std::nullopt};
}

// The index is ignored because each line is split on its own, with nothing carried over from the
// line before.
std::vector<gui::HighlightRun> RunHighlighter::highlight_line(std::size_t, std::string_view line) {
  std::vector<gui::HighlightRun> out;
  for (const ScriptRun& r : script_runs(line)) {
    const Format f = format_(r.highlight);
    out.push_back({r.start, r.end, f.font, f.color});
  }
  return out;
}

std::vector<std::string> lines(const gui::TextEditorContent& content) {
  std::vector<std::string> out;
  const auto& all = content.lines();
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::string line = all[i].text;
    if (i + 1 < all.size())
      line += all[i].ending == gui::LineEnding::None ? "\n" : std::string(gui::line_ending_text(all[i].ending));
    out.push_back(std::move(line));
  }
  return out;
}

std::string text(const gui::TextEditorContent& content) {
  std::string out;
  for (const auto& l : lines(content)) out += l;
  return out;
}

}  // namespace qirt::area
