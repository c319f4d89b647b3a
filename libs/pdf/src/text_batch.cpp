#include "text_batch.hpp"

#include "qirt/core/text.hpp"
#include "qirt/render/cairo_fonts.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace qirt::pdf {

TextGlyphs text_glyphs(const std::string& text, const GlyphRun& run, double x, double baseline) {
  TextGlyphs out;
  out.glyphs.reserve(run.glyphs.size());
  out.clusters.reserve(run.glyphs.size());
  std::vector<std::size_t> cluster_starts;
  cluster_starts.reserve(run.glyphs.size());
  double pen = x;
  const std::size_t run_end = std::min(run.end, text.size());
  for (const Glyph& glyph : run.glyphs) {
    if (cairo_fonts::is_drawable_glyph(glyph.id)) {
      out.glyphs.push_back({glyph.id, pen + glyph.x_offset, baseline + glyph.y_offset});
      if (cluster_starts.empty() || glyph.cluster > cluster_starts.back()) {
        cluster_starts.push_back(glyph.cluster);
        out.clusters.push_back({0, 0});
      }
      out.clusters.back().num_glyphs++;
    }
    pen += glyph.advance;
  }
  if (out.glyphs.empty()) return out;
  // Byte lengths: up to the next cluster's start, the last one to the run's end.
  for (std::size_t c = 0; c < out.clusters.size(); ++c) {
    const std::size_t end = c + 1 < out.clusters.size() ? cluster_starts[c + 1] : run_end;
    out.clusters[c].num_bytes = int(end > cluster_starts[c] ? end - cluster_starts[c] : 0);
  }
  const std::size_t from = cluster_starts.front();
  if (from >= run_end || !text::is_char_boundary(text, from)) return out;
  // A cluster of zero bytes (glyphs out of logical order) cannot be mapped
  // back to text.
  for (const auto& cl : out.clusters)
    if (cl.num_bytes <= 0) return out;
  // Clusters cover the run's text from the first one on without a gap, and
  // only a lead byte of EF or above can start a character the text layer
  // replaces: text without one stands there as it is.
  const std::string_view covered = std::string_view(text).substr(from, run_end - from);
  if (std::none_of(covered.begin(), covered.end(), [](char b) { return std::uint8_t(b) >= 0xEF; })) {
    out.text.assign(covered);
    out.mapped = true;
    return out;
  }
  out.text.reserve(run_end - from);
  for (std::size_t at = from; auto& cl : out.clusters) {
    const std::size_t bytes =
        append_text_layer_form(out.text, std::string_view(text).substr(at, std::size_t(cl.num_bytes)));
    at += std::size_t(cl.num_bytes);
    cl.num_bytes = int(bytes);
  }
  out.mapped = true;
  return out;
}

void show_text_glyphs(cairo_t* cr, const TextGlyphs& g) {
  if (g.glyphs.empty()) return;
  if (!g.mapped) {
    cairo_show_glyphs(cr, g.glyphs.data(), int(g.glyphs.size()));
    return;
  }
  cairo_show_text_glyphs(cr, g.text.data(), int(g.text.size()), g.glyphs.data(), int(g.glyphs.size()),
                         g.clusters.data(), int(g.clusters.size()), cairo_text_cluster_flags_t(0));
}

namespace {

void append_glyphs(TextGlyphs& into, const TextGlyphs& glyphs) {
  into.glyphs.insert(into.glyphs.end(), glyphs.glyphs.begin(), glyphs.glyphs.end());
  into.clusters.insert(into.clusters.end(), glyphs.clusters.begin(), glyphs.clusters.end());
  into.text += glyphs.text;
}

}  // namespace

void add_text(TextBatch& batch, cairo_font_face_t* face, const GlyphRun& run, TextGlyphs glyphs) {
  auto same_font = [&](const TextBatch::Text& t) {
    return t.face == face && t.size == run.font_size && t.synthesis.variations == run.synthesis.variations;
  };
  auto found = std::find_if(batch.texts.begin(), batch.texts.end(), same_font);
  if (found == batch.texts.end()) {
    batch.texts.push_back({face, run.font_size, run.synthesis, std::move(glyphs)});
    return;
  }
  append_glyphs(found->glyphs, glyphs);
}

void add_hidden(TextBatch& batch, HiddenText hidden) {
  auto same_font = [&](const HiddenText& h) {
    return h.face == hidden.face && h.size == hidden.size &&
           h.synthesis.variations == hidden.synthesis.variations;
  };
  auto found = std::find_if(batch.hidden.begin(), batch.hidden.end(), same_font);
  if (found == batch.hidden.end()) {
    batch.hidden.push_back(std::move(hidden));
    return;
  }
  append_glyphs(found->glyphs, hidden.glyphs);
}

void set_fill(cairo_t* cr, Rgba c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, std::min(c.a / 255.0, 1.0));
}

bool put_down(cairo_t* cr, PdfFontCache& cache, TextBatch& batch) {
  bool fonts_ok = true;
  for (const HiddenText& hidden : batch.hidden)
    if (!show_hidden_text(cr, cache, hidden)) {
      fonts_ok = false;
      break;
    }
  if (fonts_ok && batch.colour && (!batch.texts.empty() || !batch.words.empty())) {
    cairo_save(cr);
    set_fill(cr, *batch.colour);
    for (const TextBatch::Text& t : batch.texts) {
      cairo_set_font_face(cr, t.face);
      cairo_set_font_size(cr, t.size);
      cairo_font_options_t* options = cairo_fonts::options_for(t.synthesis);
      cairo_set_font_options(cr, options);
      cairo_font_options_destroy(options);
      if (cairo_scaled_font_status(cairo_get_scaled_font(cr)) != CAIRO_STATUS_SUCCESS) {
        fonts_ok = false;
        break;
      }
      show_text_glyphs(cr, t.glyphs);
    }
    if (fonts_ok && !batch.words.empty()) {
      // The words' text is empty: they add nothing to what readers extract,
      // the hidden spans carry the lines' text.
      cairo_set_font_face(cr, cache.word_font);
      cairo_set_font_size(cr, 1);
      const cairo_text_cluster_t all{0, int(batch.words.size())};
      cairo_show_text_glyphs(cr, "", 0, batch.words.data(), int(batch.words.size()), &all, 1,
                             cairo_text_cluster_flags_t(0));
    }
    cairo_restore(cr);
  }
  batch.texts.clear();
  batch.words.clear();
  batch.hidden.clear();
  batch.colour.reset();
  return fonts_ok;
}

}  // namespace qirt::pdf
