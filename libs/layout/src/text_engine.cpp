// The engine's layout of a whole text: cut into paragraphs and windows that
// the engine lays out well, each laid out or taken from the pieces of the
// layout before, placed one under the other and aligned.

#include "qirt/layout/text_engine.hpp"

#include "engine_units.hpp"
#include "font_collection_impl.hpp"
#include "font_metrics.hpp"
#include "line_reuse.hpp"
#include "paragraph_pieces.hpp"
#include "piece_assembly.hpp"
#include "piece_layout.hpp"
#include "piece_memory.hpp"
#include "shaping_reuse.hpp"
#include "text_styles.hpp"

#include "qirt/core/text.hpp"
#include "qirt/core/workers.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace qirt {

namespace {

std::atomic<bool> lay_out_apart{true};

// Lines aligned at a time on one thread.
constexpr std::size_t align_lines = 4096;

// Invalid UTF-8 would make the engine rewrite the text and move every offset,
// and it ends a text at a NUL, whatever length it is given; each bad byte and
// each NUL becomes "?" so offsets stay put.
std::string sanitized(std::string_view s) {
  if (text::is_valid_utf8(s) && s.find('\0') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t from = at;
    const char32_t c = text::decode(s, at);
    if ((c == 0xFFFD && at - from == 1) || c == 0) {  // a malformed byte; a real U+FFFD takes three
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
  engine::EngineContext engine;
  PangoContext* context = nullptr;
  std::uint64_t built = 0;
  engine::ShapingMemory shaping;

  explicit State(FontCollection f)
      : fonts(std::move(f)), engine(engine::open_engine_context(fonts)), shaping(fonts.impl()->shaping.get()) {
    context = engine.context;
  }
  ~State() { engine::close_engine_context(engine); }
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
  const auto shared_text = std::make_shared<const std::string>(sanitized(request.text));
  const std::string& text = *shared_text;
  const auto segments = resolve_segments(request, text);
  const bool finite = std::isfinite(request.width);

  pango_context_set_base_dir(st.context, request.rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  const LayoutSpan span(st.shaping);
  if (OnlyFontsMeasured::here()) {
    measure_fonts_of(st.context, text, request.rtl, segments);
    return {};
  }
  ++st.built;
  st.pieces.begin(shared_text, request.rtl, request.width, request.colour);
  LayoutSnapshot snap;
  const bool apart = lay_out_apart.load(std::memory_order_relaxed) && tabs_allow_pieces(text, segments);
  // Lines of a recent layout of the same paragraphs are kept after an edit
  // only where the engine lays paragraphs out apart and reuses shaping: off,
  // every layout is made afresh to compare with.
  RecentPieces* recent = apart && shaping_reused() ? &st.recent : nullptr;
  lay_out_pieces(st.context, st.fonts, st.pieces, recent, request, text, segments, apart, snap);
  // Alignment is ours, not the engine's: trailing white space hangs past the
  // aligned edge, so an end-aligned "CUT TO:  " ends at the margin. Every x
  // recorded so far is the engine's; each line moves as a whole.
  for (const auto& line : snap.lines) {
    snap.width = std::max(snap.width, line.advance - line.trailing_space);
    snap.full_width = std::max(snap.full_width, line.advance);
  }
  const float align_width = finite ? request.width : snap.width;
  auto align = [&](LineBox& line) {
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
  };
  // Each line moves on its own: the lines of a long text move on the workers.
  const std::size_t chunks = (snap.lines.size() + align_lines - 1) / align_lines;
  workers::run(chunks, workers::pool_size(), [&](std::size_t k, unsigned) {
    const std::size_t end = std::min(snap.lines.size(), (k + 1) * align_lines);
    for (std::size_t l = k * align_lines; l < end; ++l) align(snap.lines[l]);
  });
  if (!snap.lines.empty()) snap.height = snap.lines.back().bottom - snap.lines.front().top;
  return snap;
}

}  // namespace qirt

