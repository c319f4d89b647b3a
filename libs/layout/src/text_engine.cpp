// The engine's layout of a whole text: cut into paragraphs and windows that
// the engine lays out well, each laid out or taken from the pieces of the
// layout before, placed one under the other and aligned.

#include "qirt/layout/text_engine.hpp"

#include "engine_units.hpp"
#include "font_collection_impl.hpp"
#include "line_reuse.hpp"
#include "paragraph_pieces.hpp"
#include "piece_layout.hpp"
#include "piece_memory.hpp"
#include "shaping_reuse.hpp"
#include "text_styles.hpp"

#include "qirt/core/text.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace qirt {

namespace {

std::atomic<bool> lay_out_apart{true};

// Invalid UTF-8 would make the engine rewrite the text and move every offset;
// each bad byte becomes "?" so offsets stay put.
std::string sanitized(std::string_view s) {
  if (text::is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t from = at;
    const char32_t c = text::decode(s, at);
    if (c == 0xFFFD && at - from == 1) {  // a malformed byte; a real U+FFFD takes three
      out.push_back('?');
    } else {
      out.append(s.substr(from, at - from));
    }
  }
  return out;
}

}  // namespace

void TextEngine::lay_out_paragraphs_apart(bool on) { lay_out_apart.store(on); }

struct TextEngine::State {
  FontCollection fonts;
  engine::PieceMemory pieces;
  engine::RecentPieces recent;
  PangoFontMap* font_map = nullptr;
  PangoContext* context = nullptr;
  std::uint64_t built = 0;
  engine::ShapingMemory shaping;

  explicit State(FontCollection f) : fonts(std::move(f)) {
    font_map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), fonts.impl()->config);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(font_map), 72.0);
    context = pango_font_map_create_context(font_map);
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
  }
  ~State() {
    if (context) g_object_unref(context);
    if (font_map) {
      // The font map keeps a reference to the configuration that its own
      // finalisation never drops (Pango 1.50); handing it back here lets the
      // collection free the configuration and every face it registered.
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map), nullptr);
      g_object_unref(font_map);
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

TextEngine::TextEngine(FontCollection fonts) : state_(std::make_unique<State>(std::move(fonts))) {}
TextEngine::~TextEngine() = default;
TextEngine::TextEngine(TextEngine&&) noexcept = default;
TextEngine& TextEngine::operator=(TextEngine&&) noexcept = default;

const FontCollection& TextEngine::fonts() const { return state_->fonts; }
std::uint64_t TextEngine::layouts_built() const { return state_->built; }

LayoutSnapshot TextEngine::layout(const LayoutRequest& request) {
  using namespace engine;
  State& st = *state_;
  ++st.built;
  const auto shared_text = std::make_shared<const std::string>(sanitized(request.text));
  const std::string& text = *shared_text;
  const auto segments = resolve_segments(request, text);
  const bool finite = std::isfinite(request.width);

  pango_context_set_base_dir(st.context, request.rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  const LayoutSpan span(st.shaping);
  st.pieces.begin(shared_text, request.rtl, request.width, request.colour);
  const bool apart = lay_out_apart.load(std::memory_order_relaxed) && tabs_allow_pieces(text, segments);
  // Lines of a recent layout of the same paragraphs are kept after an edit
  // only where the engine lays paragraphs out apart and reuses shaping: off,
  // every layout is made afresh to compare with.
  const bool keep_lines = apart && shaping_reused();
  // The engine's layout of text[from, to), or the same one remembered, or
  // one keeping lines of a recent layout of whole paragraphs before an edit.
  auto piece_at = [&](std::size_t from, std::size_t to, bool whole_paragraphs) {
    std::vector<Segment> styles = segments_of(segments, from, to);
    const std::string_view piece = std::string_view(text).substr(from, to - from);
    const bool from_recent = keep_lines && whole_paragraphs;
    auto made = st.pieces.find_or_make(from, to, styles, [&] {
      if (from_recent) {
        auto lay_out_from = [&](std::size_t start) {
          return lay_out_piece(st.context, st.fonts, request, piece.substr(start),
                               segments_of(styles, start, piece.size()));
        };
        if (auto kept = st.recent.reuse(piece, styles, request.rtl, request.width, request.colour, lay_out_from)) {
          return std::move(*kept);
        }
      }
      return lay_out_piece(st.context, st.fonts, request, piece, styles);
    });
    if (from_recent) st.recent.remember(piece, styles, request.rtl, request.width, request.colour, made);
    return made;
  };

  LayoutSnapshot snap;
  int y = 0;
  // Each paragraph but the last is laid out with its delimiter, so the
  // engine sees the same characters and styles at its end as in the whole
  // text; the empty line the delimiter starts is the next paragraph's.
  for (std::size_t start = 0;;) {
    std::size_t end = apart ? paragraph_end(text, start) : text.size();
    if (apart && end - start <= long_paragraph_bytes) {
      // Where a run of short paragraphs ends depends on their text, not on
      // where it started, so that after a keystroke the runs after the
      // changed one are the same as before and are taken over.
      for (std::size_t paragraph = start; end < text.size();) {
        if (ends_a_run(std::string_view(text).substr(paragraph, end - paragraph))) break;
        const std::size_t next = paragraph_end(text, end);
        if (next - start > window_bytes) break;
        paragraph = end;
        end = next;
      }
    }
    const bool last = end >= text.size();
    const bool windows = apart && finite && end - start > long_paragraph_bytes;
    std::size_t from = start;
    if (windows) {
      for (;;) {
        std::size_t bytes = window_bytes;
        std::size_t cut = window_end(text, from, end, bytes);
        if (cut >= end) break;
        auto piece = piece_at(from, cut, false);
        while (piece->snap.lines.size() < 2 && cut < end) {  // one line holds the window: widen it
          bytes *= 2;
          cut = window_end(text, from, end, bytes);
          piece = piece_at(from, cut, false);
        }
        if (cut >= end) break;
        const std::size_t kept = piece->snap.lines.size() - 1;
        place(*piece, kept, 0, y, from, snap);
        y += piece->lines.back().top;
        from += piece->snap.lines.back().start;
      }
    }
    const auto piece = piece_at(from, end, !windows);
    if (windows) append_paragraph_chars(text, start, end, request.rtl, last, snap.chars);
    const std::size_t chars_until = windows ? 0 : last ? std::numeric_limits<std::size_t>::max() : end - from;
    if (last) {
      place(*piece, piece->snap.lines.size(), chars_until, y, from, snap);
      break;
    }
    place(*piece, piece->snap.lines.size() - 1, chars_until, y, from, snap);
    y += piece->lines.back().top;
    start = end;
  }
  // Alignment is ours, not the engine's: trailing white space hangs past the
  // aligned edge, so an end-aligned "CUT TO:  " ends at the margin. Every x
  // recorded so far is the engine's; each line moves as a whole.
  for (const auto& line : snap.lines) {
    snap.width = std::max(snap.width, line.advance - line.trailing_space);
    snap.full_width = std::max(snap.full_width, line.advance);
  }
  const float align_width = finite ? request.width : snap.width;
  for (auto& line : snap.lines) {
    const float visible = line.advance - line.trailing_space;
    const float visible_left = request.rtl ? line.trailing_space : 0.0f;
    float left = 0;
    switch (request.align) {
      case LineAlign::Start: left = request.rtl ? align_width - visible : 0.0f; break;
      case LineAlign::End: left = request.rtl ? 0.0f : align_width - visible; break;
      case LineAlign::Center: left = (align_width - visible) / 2; break;
    }
    const float x = left - visible_left;
    const float shift = x - line.x;
    line.x = x;
    for (auto& run : line.runs) run.x += shift;
    for (auto& stop : line.carets) {
      stop.strong_x += shift;
      stop.weak_x += shift;
    }
    line.end_x += shift;
    line.wrap_x += shift;
  }
  if (!snap.lines.empty()) snap.height = snap.lines.back().bottom - snap.lines.front().top;
  return snap;
}

}  // namespace qirt

