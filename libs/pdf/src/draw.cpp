#include "qirt/pdf/draw.hpp"

#include "draw_steps.hpp"
#include "text_batch.hpp"
#include "word_font.hpp"

#include "qirt/core/text.hpp"
#include "qirt/layout/typeset.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

namespace qirt {

std::size_t PdfFontCache::RunKeyHash::operator()(const RunKey& key) const {
  // FNV-1a over the fields that tell most runs apart; equal keys hash alike.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(key.font_id);
  mix(key.face_index);
  mix(key.size_bits);
  mix(key.rgba);
  mix(key.bold);
  for (const auto& [tag, value] : key.variations) mix((std::uint64_t(tag) << 32) | value);
  for (const std::uint64_t v : key.glyphs) mix(v);
  return std::size_t(h ^ std::hash<std::string>{}(key.font_path));
}

PdfFontCache::~PdfFontCache() {
  for (auto& [key, surface] : runs) cairo_surface_destroy(surface);
  if (word_font) cairo_font_face_destroy(word_font);
  for (cairo_scaled_font_t* font : held_fonts) cairo_scaled_font_destroy(font);
}

}  // namespace qirt

namespace qirt::pdf {

namespace {
std::atomic<bool> batched_text{true};
}  // namespace

void set_batched_text(bool batched) { batched_text = batched; }

Result<cairo_font_face_t*, PdfError> font_for_run(PdfFontCache& cache, const GlyphRun& run) {
  PdfFontCache::LastFace& last = cache.last_face;
  if (!run.font || run.font.get() != last.font || run.face_index != last.face_index)
    last = {run.font.get(), run.face_index, cache.fonts.face_for(run)};
  const cairo_fonts::Face* face = last.face;
  if (!face || cairo_font_face_status(face->face) != CAIRO_STATUS_SUCCESS)
    return PdfError{PdfError::Kind::Font, 0, 0, {}};
  return face->face;
}

std::string text_layer_form(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_text_layer_form(out, text);
  return out;
}

std::size_t append_text_layer_form(std::string& out, std::string_view text) {
  const std::size_t before = out.size();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(text, at);
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
      text::append(out, U'\uFFFD');
    } else {
      out.append(text, from, at - from);
    }
  }
  return out.size() - before;
}

// A context that refused a drawing (a point or transform that is not finite)
// draws nothing more: the export has failed, whatever step notices it.
std::optional<PdfError> surface_error(cairo_t* cr) {
  const cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) return std::nullopt;
  return PdfError{PdfError::Kind::Serialize, 0, 0, cairo_status_to_string(status)};
}

namespace {

constexpr Rgba highlight_fill{255, 236, 140, 255};

using Variations = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Variations variation_bits(const FontSynthesis& synthesis) {
  Variations out;
  for (auto [tag, value] : synthesis.variations) out.emplace_back(tag, std::bit_cast<std::uint32_t>(value));
  return out;
}

// Sets the run's font, in its face, on a context; false when it cannot be used.
bool use_face(cairo_t* cr, cairo_font_face_t* face, const GlyphRun& run) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, run.font_size);
  cairo_font_options_t* options = cairo_fonts::options_for(run);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  return cairo_scaled_font_status(cairo_get_scaled_font(cr)) == CAIRO_STATUS_SUCCESS;
}

void bold_stroke(cairo_t* cr, float size) {
  cairo_set_line_width(cr, 0.03 * size);
  cairo_set_miter_limit(cr, 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

bool is_opaque_black(Rgba c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 255; }

bool is_direction_mark(char32_t c) {
  return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool is_white(char32_t c) { return text::is_white_space(c); }

std::size_t visible_chars(std::string_view text, std::size_t start, std::size_t end) {
  std::size_t n = 0;
  for (std::size_t at = start; at < end && at < text.size();) {
    if (!is_white(text::decode(text, at))) ++n;
  }
  return n;
}

// A right-to-left run's drawable glyphs placed from its pen start and
// baseline.
std::vector<cairo_glyph_t> placed_glyphs(const GlyphRun& run) {
  std::vector<cairo_glyph_t> placed;
  placed.reserve(run.glyphs.size());
  double pen = 0;
  for (const Glyph& g : run.glyphs) {
    if (cairo_fonts::is_drawable_glyph(g.id)) placed.push_back({g.id, pen + g.x_offset, double(g.y_offset)});
    pen += g.advance;
  }
  return placed;
}

// The key of a right-to-left run's drawing: the same glyphs at the same
// places in the same font, size, colour and boldness are drawn the same.
// Its glyph list is empty when the run draws nothing (a space).
const PdfFontCache::RunKey& run_key(PdfFontCache::RunKey& key, const GlyphRun& run, Rgba colour, bool bold) {
  key.font_id = run.font ? run.font->id : 0;
  if (run.font) {
    key.font_path.clear();
  } else {
    key.font_path = run.font_path;
  }
  key.face_index = run.face_index;
  key.variations.clear();
  for (auto [tag, value] : run.synthesis.variations)
    key.variations.emplace_back(tag, std::bit_cast<std::uint32_t>(value));
  key.size_bits = std::bit_cast<std::uint32_t>(run.font_size);
  key.rgba = (std::uint32_t(colour.r) << 24) | (std::uint32_t(colour.g) << 16) |
             (std::uint32_t(colour.b) << 8) | colour.a;
  key.bold = bold;
  key.glyphs.clear();
  double pen = 0;
  for (const Glyph& g : run.glyphs) {
    if (cairo_fonts::is_drawable_glyph(g.id)) {
      key.glyphs.push_back(g.id);
      key.glyphs.push_back(std::bit_cast<std::uint64_t>(pen + g.x_offset));
      key.glyphs.push_back(std::bit_cast<std::uint64_t>(double(g.y_offset)));
    }
    pen += g.advance;
  }
  return key;
}

// The nominal glyph of each character in a font, with its advance per unit
// of size, measured at size 1000 once per export, font and character.
class NominalGlyphs {
 public:
  NominalGlyphs(PdfFontCache& cache, cairo_font_face_t* face, const FontSynthesis& synthesis)
      : cache_(cache), chars_(cache.nominal[{face, variation_bits(synthesis)}]), face_(face),
        synthesis_(synthesis) {}
  ~NominalGlyphs() {
    if (measure_) {
      cache_.measure();
      cairo_scaled_font_destroy(measure_);
    }
  }
  NominalGlyphs(const NominalGlyphs&) = delete;
  NominalGlyphs& operator=(const NominalGlyphs&) = delete;

  // None when the font cannot be measured.
  std::optional<PdfFontCache::Nominal> operator()(char32_t c) {
    if (auto found = chars_.find(c); found != chars_.end()) return found->second;
    cache_.measure();
    if (!measure_) {
      cairo_matrix_t size, identity;
      cairo_matrix_init_scale(&size, 1000, 1000);
      cairo_matrix_init_identity(&identity);
      cairo_font_options_t* options = cairo_fonts::options_for(synthesis_);
      measure_ = cairo_scaled_font_create(face_, &size, &identity, options);
      cairo_font_options_destroy(options);
    }
    if (cairo_scaled_font_status(measure_) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    FT_Face ft = cairo_ft_scaled_font_lock_face(measure_);
    const std::uint32_t glyph = ft ? FT_Get_Char_Index(ft, c) : 0;
    cairo_ft_scaled_font_unlock_face(measure_);
    const cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(measure_, &g, 1, &extents);
    const PdfFontCache::Nominal found{glyph, std::max(0.0, extents.x_advance / 1000)};
    chars_.emplace(c, found);
    return found;
  }

 private:
  PdfFontCache& cache_;
  std::unordered_map<char32_t, PdfFontCache::Nominal>& chars_;
  cairo_font_face_t* face_;
  const FontSynthesis& synthesis_;
  cairo_scaled_font_t* measure_ = nullptr;
};

// How far the word of a line's run `i` reaches: over the space run that
// follows it, if one does, to where the next word starts. A word's glyph
// advances by its reach where it is first seen, and the writer then places
// the words of a line one after the other with no move between them (each
// move is a number for it to print); only a word set again without a space
// after it takes a move.
double word_reach(const std::string& text, const std::vector<GlyphRun>& runs, std::size_t i) {
  const GlyphRun& run = runs[i];
  if (i + 1 < runs.size()) {
    const GlyphRun& next = runs[i + 1];
    if (next.bidi_level == run.bidi_level && next.baseline == run.baseline &&
        std::abs(next.x - (run.x + run.advance)) < 0.01 && visible_chars(text, next.start, next.end) == 0)
      return double(run.advance) + next.advance;
  }
  return run.advance;
}

// The glyph of the export's word font (made already) that draws run `i` of a
// right-to-left line in `face`, added on first sight with its word_reach as
// its advance (only then worked out); none when the run draws nothing (a
// space).
std::optional<unsigned long> word_glyph(PdfFontCache& cache, cairo_font_face_t* face, const std::string& text,
                                        const std::vector<GlyphRun>& runs, std::size_t i, bool bold) {
  const GlyphRun& run = runs[i];
  const PdfFontCache::RunKey& key = run_key(cache.probe, run, Rgba{0, 0, 0, 0}, bold);
  if (key.glyphs.empty()) return std::nullopt;
  if (auto found = cache.words.find(key); found != cache.words.end()) return found->second;
  std::vector<cairo_glyph_t> placed = placed_glyphs(run);
  std::optional<unsigned long> glyph;
  cache.measure();
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, run.font_size, run.font_size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_fonts::options_for(run);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &size, &identity, options);
  cairo_font_options_destroy(options);
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(scaled, placed.data(), int(placed.size()), &ink);
  const bool drawn = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS && ink.width > 0 &&
                     ink.height > 0;
  cairo_scaled_font_destroy(scaled);
  if (drawn)
    glyph = add_word(cache.word_font, WordShape{face, run.font_size, run.synthesis,
                                                std::move(placed), word_reach(text, runs, i), bold});
  cache.words.emplace(key, glyph);
  return glyph;
}

// Whether a right-to-left run is drawn as a glyph of the export's word font,
// made here when first needed: text is batched, and a bold word is opaque
// black (the word font cannot colour a stroke).
bool drawn_as_word(PdfFontCache& cache, const GlyphRun& run, bool bold) {
  return batched_text && (!bold || is_opaque_black(run.colour)) &&
         (cache.word_font || (cache.word_font = make_word_font()) != nullptr);
}

// A right-to-left run's filled (and, bold, stroked) outlines as one drawing,
// recorded once per export and painted wherever the same word is set again:
// the way of the run-by-run drawing, and of a bold word that is not opaque
// black, whose stroke the word font cannot colour.
cairo_surface_t* recorded_run(cairo_t* cr, PdfFontCache& cache, const GlyphRun& run, Rgba colour, bool bold) {
  const PdfFontCache::RunKey& key = run_key(cache.recorded_probe, run, colour, bold);
  if (key.glyphs.empty()) return nullptr;
  if (auto found = cache.runs.find(key); found != cache.runs.end()) return found->second;
  const std::vector<cairo_glyph_t> placed = placed_glyphs(run);

  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(cairo_get_scaled_font(cr), placed.data(), int(placed.size()), &extents);
  cairo_surface_t* surface = nullptr;
  if (extents.width > 0 && extents.height > 0) {
    // cairo measures the ink from the first glyph's place, which is not the
    // word's origin when that glyph is a mark set above another.
    const double margin = 0.03 * run.font_size + 1;
    const cairo_rectangle_t bounds{placed[0].x + extents.x_bearing - margin,
                                   placed[0].y + extents.y_bearing - margin,
                                   extents.width + 2 * margin, extents.height + 2 * margin};
    surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &bounds);
    cairo_t* rec = cairo_create(surface);
    cairo_set_font_face(rec, cairo_get_font_face(cr));
    cairo_set_font_size(rec, run.font_size);
    cairo_font_options_t* options = cairo_fonts::options_for(run);
    cairo_set_font_options(rec, options);
    cairo_font_options_destroy(options);
    set_fill(rec, colour);
    cairo_set_fill_rule(rec, CAIRO_FILL_RULE_WINDING);
    cairo_glyph_path(rec, placed.data(), int(placed.size()));
    if (bold) {
      cairo_fill_preserve(rec);
      bold_stroke(rec, run.font_size);
    } else {
      cairo_fill(rec);
    }
    cairo_destroy(rec);
  }
  cache.runs.emplace(key, surface);
  return surface;
}

}  // namespace

// The hidden text of a right-to-left span: the nominal glyph of each
// character, right to left, sized so that the text spans exactly the drawn
// run. Direction marks get no glyph.
Result<std::optional<HiddenText>, PdfError> hidden_text(PdfFontCache& cache, const std::string& text,
                                                        const InvisibleTextSpan& span) {
  if (span.end < span.start || span.end > text.size() || !text::is_char_boundary(text, span.start) ||
      !text::is_char_boundary(text, span.end) || span.end == span.start)
    return std::optional<HiddenText>();
  if (!span.run) return std::optional<HiddenText>();
  const auto face = font_for_run(cache, *span.run);
  if (!face) return face.error();
  NominalGlyphs nominal(cache, *face, span.run->synthesis);
  struct Char {
    std::uint32_t glyph;
    double advance;
    std::size_t from;  // its bytes in the text, with any marks after it
    int bytes;
    bool space;  // a plain space, nothing with it
  };
  std::vector<Char> chars;
  chars.reserve(span.end - span.start);
  for (std::size_t at = span.start; at < span.end;) {
    const std::size_t from = at;
    const char32_t c = text::decode(text, at);
    if (is_direction_mark(c)) {
      // Leading marks are left out of the text; others go with the
      // character before them.
      if (!chars.empty()) {
        chars.back().bytes += int(at - from);
        chars.back().space = false;
      }
      continue;
    }
    const auto n = nominal(c);
    if (!n) return PdfError{PdfError::Kind::Font, 0, 0, {}};
    chars.push_back({n->glyph, n->advance, from, int(at - from), c == U' '});
  }
  double total = 0;
  for (const Char& c : chars) total += c.advance;
  const double width = span.right - span.left;
  if (!(width > 0) || !(total > 0)) return std::optional<HiddenText>();
  const double size = width / total;
  // Each character stands at its exact share of the run, but the font size
  // keeps to a grid of 1/64 point: to cairo every size is another font whose
  // glyphs it loads again, and each Urdu line of a real script has a width
  // of its own. A glyph is then a hair (under 0.2 % at the smallest sizes)
  // wider or narrower than its share, which no reader of the text can tell.
  const double grid = batched_text ? std::round(size * 64) / 64 : size;
  HiddenText out{*face, grid > 0 ? grid : size, span.run->synthesis, {}};
  // Batched, a plain space leaves only its gap: cairo sets every character
  // whose text is a space in a font subset of its own (its Latin one), so
  // each space between two words took two font switches. Readers and
  // search see a gap of a space's width as the space it is.
  auto shown = [&](const Char& c) { return !batched_text || !c.space; };
  // The characters go into the file in the order of their glyphs, left to
  // right, each at its font advance from the last: the writer then places
  // them without a move of its own between two glyphs (in text order, right
  // to left, every glyph took a move back over two advances).
  TextGlyphs& glyphs = out.glyphs;
  glyphs.glyphs.reserve(chars.size());
  glyphs.clusters.reserve(chars.size());
  glyphs.text.reserve(span.end - span.start);
  double pen = span.left;
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
    if (shown(*c)) {
      glyphs.glyphs.push_back({c->glyph, pen, span.baseline});
      const std::string_view bytes = std::string_view(text).substr(c->from, std::size_t(c->bytes));
      // Only a lead byte of EF or above starts a character the text layer
      // replaces.
      if (std::uint8_t(bytes.front()) < 0xEF) {
        glyphs.text.append(bytes);
        glyphs.clusters.push_back({c->bytes, 1});
      } else {
        glyphs.clusters.push_back({int(append_text_layer_form(glyphs.text, bytes)), 1});
      }
    }
    pen += c->advance * size;
  }
  if (glyphs.glyphs.empty()) return std::optional<HiddenText>();
  glyphs.mapped = true;
  return std::optional<HiddenText>(std::move(out));
}

// cairo drops drawing that is fully transparent and has no invisible text
// mode, so the layer is drawn in white with the multiply blend mode, which
// changes no pixel under it.
bool show_hidden_text(cairo_t* cr, PdfFontCache& cache, const HiddenText& hidden) {
  cairo_save(cr);
  cairo_set_font_face(cr, hidden.face);
  cairo_font_options_t* options = cairo_fonts::options_for(hidden.synthesis);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_size(cr, hidden.size);
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_restore(cr);
    return false;
  }
  // Held for the export, so that cairo keeps the font and its loaded glyphs.
  if (cache.held_fonts.insert(scaled).second) cairo_scaled_font_reference(scaled);
  // Multiplying by white leaves every backdrop as it was, so nothing of
  // the layer shows, while it stays ordinary text for readers and search.
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  show_text_glyphs(cr, hidden.glyphs);
  cairo_restore(cr);
  return true;
}

Result<void, PdfError> draw_invisible_text(cairo_t* cr, PdfFontCache& cache, const std::string& text,
                                           const InvisibleTextSpan& span) {
  auto hidden = hidden_text(cache, text, span);
  if (!hidden) return hidden.error();
  if (*hidden && !show_hidden_text(cr, cache, **hidden)) return PdfError{PdfError::Kind::Font, 0, 0, {}};
  return {};
}

std::optional<InvisibleTextSpan> add_to_span(std::optional<InvisibleTextSpan>& pending,
                                             const std::string& text, const GlyphRun& run,
                                             double x, double baseline) {
  const std::size_t visible = visible_chars(text, run.start, run.end);
  if (pending && std::abs(pending->baseline - baseline) < 0.01) {
    pending->left = std::min(pending->left, x);
    pending->right = std::max(pending->right, x + run.advance);
    pending->start = std::min(pending->start, run.start);
    pending->end = std::max(pending->end, run.end);
    if (visible > pending->visible) pending->run = &run, pending->visible = visible;
    return std::nullopt;
  }
  std::optional<InvisibleTextSpan> finished = std::move(pending);
  pending = InvisibleTextSpan{x, x + run.advance, baseline, run.start, run.end, &run, visible};
  return finished;
}

void measure_ahead(PdfFontCache& cache, const ShapedText& shaped, std::size_t first, std::size_t end) {
  const std::string& text = shaped.text;
  for (std::size_t k = first; k < end && k < shaped.line_count(); ++k) {
    const std::vector<GlyphRun>& runs = shaped.line(k).runs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const GlyphRun& run = runs[i];
      if (run.bidi_level % 2 == 0) continue;
      const auto face = font_for_run(cache, run);
      if (!face) continue;
      // The words, measured in the order the steps will ask for them, as the
      // word font numbers them by when they are first added.
      const bool bold = typeset::run_is_bold(run);
      if (drawn_as_word(cache, run, bold)) word_glyph(cache, *face, text, runs, i, bold);
      NominalGlyphs nominal(cache, *face, run.synthesis);
      for (std::size_t at = run.start; at < run.end && at < text.size();) {
        const char32_t c = text::decode(text, at);
        if (!is_direction_mark(c)) nominal(c);
      }
    }
  }
}

bool plan_lines(std::vector<DrawStep>& steps, const ShapedText& shaped, std::size_t first, std::size_t end,
                double ox, double oy, PdfFontCache& cache, TextBatch& batch) {
  const std::string& text = shaped.text;
  steps.push_back({DrawStep::CheckSurface{}});
  // A font that will not load, unless the context failed first.
  const auto font_error = [&]() {
    steps.push_back({DrawStep::Fail{PdfError{PdfError::Kind::Font, 0, 0, {}}, true}});
    return false;
  };
  for (std::size_t k = first; k < end && k < shaped.line_count(); ++k) {
    std::optional<InvisibleTextSpan> pending;
    // The hidden text changes no pixel, so it may go down before or after
    // what it covers: batched, the spans of one font and size go down as
    // one text drawing.
    auto write = [&](const std::optional<InvisibleTextSpan>& span) {
      if (!span) return true;
      auto hidden = hidden_text(cache, text, *span);
      if (!hidden) return false;
      if (!*hidden) return true;
      if (batched_text) {
        add_hidden(batch, std::move(**hidden));
      } else {
        steps.push_back({DrawStep::Hidden{std::move(**hidden)}});
      }
      return true;
    };
    const std::vector<GlyphRun>& runs = shaped.line(k).runs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const GlyphRun& run = runs[i];
      const double x = ox + run.x, baseline = oy + run.baseline;
      const float size = run.font_size;
      const Rgba colour = run.colour;
      const bool bold = typeset::run_is_bold(run);
      const bool rtl = run.bidi_level % 2 == 1;
      // A place that is not finite is one cairo refuses as a transform;
      // batched text would not be refused but drawn nowhere.
      if (!std::isfinite(x) || !std::isfinite(baseline)) {
        steps.push_back({DrawStep::Fail{PdfError{PdfError::Kind::Serialize, 0, 0,
                                                 cairo_status_to_string(CAIRO_STATUS_INVALID_MATRIX)},
                                        false}});
        return false;
      }
      const auto face = font_for_run(cache, run);
      if (!face) return font_error();
      if (batch.colour && *batch.colour != colour)
        steps.push_back({DrawStep::PutDown{std::exchange(batch, TextBatch{})}});

      if (!rtl) {
        const bool written = write(pending);
        pending.reset();
        if (!written) return font_error();
      }
      const bool as_word = rtl && drawn_as_word(cache, run, bold);
      // A left-to-right run joins the pending text when its glyphs map back
      // to text; one that does not is drawn on its own.
      const bool batched =
          batched_text && !run.synthesis.skew &&
          (rtl ? as_word : !bold && add_text(batch, *face, text, run, x, baseline));
      if (batched) {
        batch.colour = colour;
        if (rtl) {
          if (const auto glyph = word_glyph(cache, *face, text, runs, i, bold))
            batch.words.push_back({*glyph, x, baseline});
        }
      } else {
        DrawStep::Alone alone{&run, *face, x, baseline, ox, oy, bold, DrawStep::Alone::As::Recorded, {}, {}};
        if (!rtl) {
          alone.as = DrawStep::Alone::As::Text;
          alone.text = text_glyphs(text, run, x, baseline);
        } else if (as_word) {
          alone.as = DrawStep::Alone::As::Word;
          if (const auto glyph = word_glyph(cache, *face, text, runs, i, bold))
            alone.word = cairo_glyph_t{*glyph, x, baseline};
        }
        steps.push_back({std::move(alone)});
      }
      if (rtl && !write(add_to_span(pending, text, run, x, baseline))) return font_error();

      if (run.underline) {
        const auto [offset, thickness] = cairo_fonts::underline_of(cache.fonts.face_for(run), size);
        const double top = baseline - offset;
        if (std::isfinite(top) && std::isfinite(thickness) && run.advance >= 0 &&
            std::isfinite(run.advance))
          steps.push_back({DrawStep::Fill{x, top, run.advance, thickness, colour}});
      }
    }
    if (!write(pending)) return font_error();
  }
  steps.push_back({DrawStep::CheckSurface{}});
  return true;
}

namespace {

// A run on its own, in its font, colour and slant; false when its font
// cannot be used.
bool draw_alone(cairo_t* cr, PdfFontCache& cache, const DrawStep::Alone& alone) {
  const GlyphRun& run = *alone.run;
  cairo_save(cr);
  if (!use_face(cr, alone.face, run)) {
    cairo_restore(cr);
    return false;
  }
  set_fill(cr, run.colour);
  if (run.synthesis.skew) {
    const cairo_matrix_t shear = cairo_fonts::synthetic_slant(alone.baseline);
    cairo_transform(cr, &shear);
  }
  switch (alone.as) {
    case DrawStep::Alone::As::Text:
      show_text_glyphs(cr, alone.text);
      if (alone.bold) {
        std::vector<cairo_glyph_t> placed = cairo_fonts::glyphs_of(run);
        for (auto& g : placed) g.x += alone.ox, g.y += alone.oy;
        cairo_new_path(cr);
        cairo_glyph_path(cr, placed.data(), int(placed.size()));
        bold_stroke(cr, run.font_size);
      }
      break;
    case DrawStep::Alone::As::Word:
      if (alone.word) {
        cairo_set_font_face(cr, cache.word_font);
        cairo_set_font_size(cr, 1);
        const cairo_text_cluster_t all{0, 1};
        cairo_show_text_glyphs(cr, "", 0, &*alone.word, 1, &all, 1, cairo_text_cluster_flags_t(0));
      }
      break;
    case DrawStep::Alone::As::Recorded:
      if (cairo_surface_t* drawing = recorded_run(cr, cache, run, run.colour, alone.bold)) {
        cairo_translate(cr, alone.x, alone.baseline);
        cairo_set_source_surface(cr, drawing, 0, 0);
        cairo_paint(cr);
      }
      break;
  }
  cairo_restore(cr);  // drops the slant
  return true;
}

// Draws one step; its failure ends the drawing.
Result<void, PdfError> draw_step(cairo_t* cr, PdfFontCache& cache, const DrawStep& step) {
  const auto font_error = [&]() {
    return surface_error(cr).value_or(PdfError{PdfError::Kind::Font, 0, 0, {}});
  };
  std::optional<PdfError> failed;
  std::visit(
      [&](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, DrawStep::StartPage>) {
          cairo_pdf_surface_set_size(cairo_get_target(cr), s.width, s.height);
          cairo_identity_matrix(cr);
        } else if constexpr (std::is_same_v<S, DrawStep::Outline>) {
          cairo_pdf_surface_add_outline(cairo_get_target(cr), CAIRO_PDF_OUTLINE_ROOT, s.title.c_str(),
                                        s.link.c_str(), cairo_pdf_outline_flags_t(0));
        } else if constexpr (std::is_same_v<S, DrawStep::Highlight>) {
          cairo_set_source_rgb(cr, highlight_fill.r / 255.0, highlight_fill.g / 255.0,
                               highlight_fill.b / 255.0);
          cairo_rectangle(cr, s.x, s.y, s.width, s.height);
          cairo_fill(cr);
        } else if constexpr (std::is_same_v<S, DrawStep::Transform>) {
          cairo_save(cr);
          cairo_transform(cr, &s.matrix);
        } else if constexpr (std::is_same_v<S, DrawStep::Restore>) {
          cairo_restore(cr);
        } else if constexpr (std::is_same_v<S, DrawStep::CheckSurface>) {
          failed = surface_error(cr);
        } else if constexpr (std::is_same_v<S, DrawStep::PutDown>) {
          if (!draw_batch(cr, cache, s.batch)) failed = font_error();
        } else if constexpr (std::is_same_v<S, DrawStep::Hidden>) {
          if (!show_hidden_text(cr, cache, s.text)) failed = font_error();
        } else if constexpr (std::is_same_v<S, DrawStep::Alone>) {
          if (!draw_alone(cr, cache, s)) failed = font_error();
        } else if constexpr (std::is_same_v<S, DrawStep::Fill>) {
          set_fill(cr, s.colour);
          cairo_rectangle(cr, s.x, s.y, s.width, s.height);
          cairo_fill(cr);
        } else if constexpr (std::is_same_v<S, DrawStep::Fail>) {
          failed = s.context_first ? surface_error(cr).value_or(s.error) : s.error;
        }
      },
      step.what);
  if (failed) return *failed;
  return {};
}

}  // namespace

Result<void, PdfError> draw_steps(cairo_t* cr, PdfFontCache& cache, const std::vector<DrawStep>& steps) {
  for (const DrawStep& step : steps) {
    const auto turn = cache.drawing();
    if (auto drawn = draw_step(cr, cache, step); !drawn) return drawn;
  }
  return {};
}

Result<void, PdfError> draw_lines_into(cairo_t* cr, const ShapedText& shaped, std::size_t first,
                                       std::size_t end, double ox, double oy, PdfFontCache& cache,
                                       TextBatch& batch) {
  std::vector<DrawStep> steps;
  {
    const MeasuringEnds ends{cache};
    plan_lines(steps, shaped, first, end, ox, oy, cache, batch);
  }
  return draw_steps(cr, cache, steps);
}

Result<void, PdfError> draw_lines(cairo_t* cr, const ShapedText& shaped, std::size_t first,
                                  std::size_t end, double ox, double oy, PdfFontCache& cache) {
  TextBatch batch;
  auto drawn = draw_lines_into(cr, shaped, first, end, ox, oy, cache, batch);
  if (!drawn) return drawn;
  if (!draw_batch(cr, cache, batch))
    return surface_error(cr).value_or(PdfError{PdfError::Kind::Font, 0, 0, {}});
  if (auto failed = surface_error(cr)) return *failed;
  return {};
}

}  // namespace qirt::pdf
