#include "qirt/pdf/draw.hpp"

#include "qirt/core/text.hpp"
#include "qirt/layout/typeset.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <bit>
#include <cmath>

namespace qirt {

PdfFontCache::~PdfFontCache() {
  for (auto& [key, surface] : runs) cairo_surface_destroy(surface);
}

}  // namespace qirt

namespace qirt::pdf {

Result<cairo_font_face_t*, PdfError> font_for_run(PdfFontCache& cache, const GlyphRun& run) {
  const cairo_fonts::Face* face = cache.fonts.face_for(run);
  if (!face || cairo_font_face_status(face->face) != CAIRO_STATUS_SUCCESS)
    return PdfError{PdfError::Kind::Font, 0, 0, {}};
  return face->face;
}

std::string text_layer_form(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(text, at);
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
      text::append(out, U'\uFFFD');
    } else {
      out.append(text, from, at - from);
    }
  }
  return out;
}

// A context that refused a drawing (a point or transform that is not finite)
// draws nothing more: the export has failed, whatever step notices it.
std::optional<PdfError> surface_error(cairo_t* cr) {
  const cairo_status_t status = cairo_status(cr);
  if (status == CAIRO_STATUS_SUCCESS) return std::nullopt;
  return PdfError{PdfError::Kind::Serialize, 0, 0, cairo_status_to_string(status)};
}

namespace {

using Variations = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Variations variation_bits(const FontSynthesis& synthesis) {
  Variations out;
  for (auto [tag, value] : synthesis.variations) out.emplace_back(tag, std::bit_cast<std::uint32_t>(value));
  return out;
}

// Sets the run's font on a context; false when its face cannot be used.
bool use_font(cairo_t* cr, PdfFontCache& cache, const GlyphRun& run) {
  const auto face = font_for_run(cache, run);
  if (!face) return false;
  cairo_set_font_face(cr, *face);
  cairo_set_font_size(cr, run.font_size);
  cairo_font_options_t* options = cairo_fonts::options_for(run);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  return cairo_scaled_font_status(cairo_get_scaled_font(cr)) == CAIRO_STATUS_SUCCESS;
}

void set_fill(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, std::min(c.a / 255.0, 1.0));
}

void bold_stroke(cairo_t* cr, float size) {
  cairo_set_line_width(cr, 0.03 * size);
  cairo_set_miter_limit(cr, 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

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

// Left-to-right text as real text: glyphs with the clusters of the layout
// text they stand for; glyphs that draw nothing give their bytes to the
// cluster before them.
void show_text_run(cairo_t* cr, const std::string& text, const GlyphRun& run, double x,
                   double baseline) {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::vector<std::size_t> cluster_starts;
  double pen = x;
  const std::size_t run_end = std::min(run.end, text.size());
  for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
    const Glyph& glyph = run.glyphs[g];
    const bool drawable = cairo_fonts::is_drawable_glyph(glyph.id);
    const bool new_cluster = cluster_starts.empty() || glyph.cluster > cluster_starts.back();
    if (drawable) {
      glyphs.push_back({glyph.id, pen + glyph.x_offset, baseline + glyph.y_offset});
      if (new_cluster) {
        cluster_starts.push_back(glyph.cluster);
        clusters.push_back({0, 0});
      }
      clusters.back().num_glyphs++;
    }
    pen += glyph.advance;
  }
  if (glyphs.empty()) return;
  // Byte lengths: up to the next cluster's start, the last one to the run's end.
  for (std::size_t c = 0; c < clusters.size(); ++c) {
    const std::size_t end = c + 1 < clusters.size() ? cluster_starts[c + 1] : run_end;
    clusters[c].num_bytes = int(end > cluster_starts[c] ? end - cluster_starts[c] : 0);
  }
  const std::size_t from = cluster_starts.front();
  if (from >= run_end || !text::is_char_boundary(text, from)) {
    cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
    return;
  }
  // A cluster of zero bytes (glyphs out of logical order) cannot be mapped
  // back to text; draw such a run without its text mapping.
  for (const auto& cl : clusters)
    if (cl.num_bytes <= 0) {
      cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
      return;
    }
  std::string layer;
  for (std::size_t at = from; auto& cl : clusters) {
    const std::string piece =
        text_layer_form(std::string_view(text).substr(at, std::size_t(cl.num_bytes)));
    at += std::size_t(cl.num_bytes);
    cl.num_bytes = int(piece.size());
    layer += piece;
  }
  cairo_show_text_glyphs(cr, layer.data(), int(layer.size()), glyphs.data(), int(glyphs.size()),
                         clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
}

// A right-to-left run's glyphs as one drawing, recorded once per export and
// painted wherever the same word is set again: the page then holds one
// drawing per word rather than one per glyph, which the PDF writer would
// otherwise have to weigh one by one.
cairo_surface_t* recorded_run(cairo_t* cr, PdfFontCache& cache, const GlyphRun& run, Rgba colour, bool bold) {
  std::vector<cairo_glyph_t> placed;
  PdfFontCache::RunKey key{run.font ? run.font->id : 0,
                             run.font ? std::string() : run.font_path,
                             run.face_index,
                             variation_bits(run.synthesis),
                             {},
                             std::bit_cast<std::uint32_t>(run.font_size),
                             (std::uint32_t(colour.r) << 24) | (std::uint32_t(colour.g) << 16) |
                                 (std::uint32_t(colour.b) << 8) | colour.a,
                             bold};
  double pen = 0;
  for (const Glyph& g : run.glyphs) {
    if (cairo_fonts::is_drawable_glyph(g.id)) {
      const cairo_glyph_t glyph{g.id, pen + g.x_offset, double(g.y_offset)};
      placed.push_back(glyph);
      key.glyphs.push_back(g.id);
      key.glyphs.push_back(std::bit_cast<std::uint64_t>(glyph.x));
      key.glyphs.push_back(std::bit_cast<std::uint64_t>(glyph.y));
    }
    pen += g.advance;
  }
  if (placed.empty()) return nullptr;
  if (auto found = cache.runs.find(key); found != cache.runs.end()) return found->second;

  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(cairo_get_scaled_font(cr), placed.data(), int(placed.size()), &extents);
  cairo_surface_t* surface = nullptr;
  if (extents.width > 0 && extents.height > 0) {
    const double margin = 0.03 * run.font_size + 1;
    const cairo_rectangle_t bounds{extents.x_bearing - margin, extents.y_bearing - margin,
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
  cache.runs.emplace(std::move(key), surface);
  return surface;
}

}  // namespace

// The hidden text of a right-to-left span: the nominal glyph of each
// character, right to left, sized so that the text spans exactly the drawn
// run. cairo drops drawing that is fully transparent and has no invisible
// text mode, so the layer is drawn in white with the multiply blend mode,
// which changes no pixel under it. Direction marks get no glyph.
Result<void, PdfError> draw_invisible_text(cairo_t* cr, PdfFontCache& cache, const std::string& text,
                                           const InvisibleTextSpan& span) {
  if (span.end < span.start || span.end > text.size() || !text::is_char_boundary(text, span.start) ||
      !text::is_char_boundary(text, span.end) || span.end == span.start)
    return {};
  if (!span.run) return {};
  cairo_save(cr);
  if (!use_font(cr, cache, *span.run)) {
    cairo_restore(cr);
    return PdfError{PdfError::Kind::Font, 0, 0, {}};
  }
  cairo_set_font_size(cr, 1000);
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  struct Char {
    std::uint32_t glyph;
    double advance;
    int bytes;
  };
  std::vector<Char> chars;
  std::size_t start = span.start;
  {
    FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
    for (std::size_t at = span.start; at < span.end;) {
      const std::size_t from = at;
      const char32_t c = text::decode(text, at);
      if (is_direction_mark(c)) {
        if (chars.empty()) {
          start = at;  // leading marks are left out of the text
        } else {
          chars.back().bytes += int(at - from);
        }
        continue;
      }
      const std::uint32_t glyph = face ? FT_Get_Char_Index(face, c) : 0;
      chars.push_back({glyph, 0, int(at - from)});
    }
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  double total = 0;
  for (Char& c : chars) {
    const cairo_glyph_t g{c.glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, &g, 1, &extents);
    c.advance = std::max(0.0, extents.x_advance / 1000);
    total += c.advance;
  }
  const double width = span.right - span.left;
  if (!(width > 0) || !(total > 0)) {
    cairo_restore(cr);
    return {};
  }
  const double size = width / total;
  cairo_set_font_size(cr, size);
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  double pen = span.left;
  for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
    glyphs.push_back({c->glyph, pen, span.baseline});
    pen += c->advance * size;
  }
  std::string layer;
  for (std::size_t at = start; const Char& c : chars) {
    const std::string piece =
        text_layer_form(std::string_view(text).substr(at, std::size_t(c.bytes)));
    at += std::size_t(c.bytes);
    clusters.push_back({int(piece.size()), 1});
    layer += piece;
  }

  // Multiplying by white leaves every backdrop as it was, so nothing of
  // the layer shows, while it stays ordinary text for readers and search.
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_show_text_glyphs(cr, layer.data(), int(layer.size()), glyphs.data(), int(glyphs.size()),
                         clusters.data(), int(clusters.size()), CAIRO_TEXT_CLUSTER_FLAG_BACKWARD);
  cairo_restore(cr);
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

Result<void, PdfError> draw_lines(cairo_t* cr, const ShapedText& shaped, std::size_t first,
                                  std::size_t end, double ox, double oy, PdfFontCache& cache) {
  const std::string& text = shaped.text;
  if (auto failed = surface_error(cr)) return *failed;
  // A font that will not load, unless the context failed first.
  const auto font_error = [&]() {
    return surface_error(cr).value_or(PdfError{PdfError::Kind::Font, 0, 0, {}});
  };
  for (std::size_t k = first; k < end && k < shaped.line_count(); ++k) {
    std::optional<InvisibleTextSpan> pending;
    auto write = [&](const std::optional<InvisibleTextSpan>& span) {
      return !span || draw_invisible_text(cr, cache, text, *span).ok();
    };
    for (const GlyphRun& run : shaped.line(k).runs) {
      const double x = ox + run.x, baseline = oy + run.baseline;
      const float size = run.font_size;
      cairo_save(cr);
      if (!use_font(cr, cache, run)) {
        cairo_restore(cr);
        return font_error();
      }
      const Rgba colour = run.colour;
      set_fill(cr, colour);
      const bool bold = typeset::run_is_bold(run);
      if (run.synthesis.skew) {
        const cairo_matrix_t shear = cairo_fonts::synthetic_slant(baseline);
        cairo_transform(cr, &shear);
      }
      if (run.bidi_level % 2 == 0) {
        const bool written = write(pending);
        pending.reset();
        if (!written) {
          cairo_restore(cr);
          return font_error();
        }
        show_text_run(cr, text, run, x, baseline);
        if (bold) {
          const auto glyphs = cairo_fonts::glyphs_of(run);
          std::vector<cairo_glyph_t> placed(glyphs);
          for (auto& g : placed) g.x += ox, g.y += oy;
          cairo_new_path(cr);
          cairo_glyph_path(cr, placed.data(), int(placed.size()));
          bold_stroke(cr, size);
        }
      } else {
        if (cairo_surface_t* drawing = recorded_run(cr, cache, run, colour, bold)) {
          cairo_save(cr);
          cairo_translate(cr, x, baseline);
          cairo_set_source_surface(cr, drawing, 0, 0);
          cairo_paint(cr);
          cairo_restore(cr);
        }
        if (!write(add_to_span(pending, text, run, x, baseline))) {
          cairo_restore(cr);
          return font_error();
        }
      }
      cairo_restore(cr);  // drops the slant

      if (run.underline) {
        const auto [offset, thickness] = cairo_fonts::underline_of(cache.fonts.face_for(run), size);
        const double top = baseline - offset;
        if (std::isfinite(top) && std::isfinite(thickness) && run.advance >= 0 &&
            std::isfinite(run.advance)) {
          set_fill(cr, colour);
          cairo_rectangle(cr, x, top, run.advance, thickness);
          cairo_fill(cr);
        }
      }
    }
    if (!write(pending)) return font_error();
  }
  if (auto failed = surface_error(cr)) return *failed;
  return {};
}

}  // namespace qirt::pdf
