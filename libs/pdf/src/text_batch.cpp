#include "text_batch.hpp"

#include "qirt/core/text.hpp"
#include "qirt/render/cairo_fonts.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace qirt::pdf {

bool append_text_glyphs(TextGlyphs& into, const std::string& text, const GlyphRun& run, double x,
                        double baseline) {
  const std::size_t first_glyph = into.glyphs.size(), first_cluster = into.clusters.size();
  // Sized for every glyph up front and cut back after, so that the loop
  // writes without a check of the capacity for each glyph.
  into.glyphs.resize(first_glyph + run.glyphs.size());
  into.clusters.resize(first_cluster + run.glyphs.size());
  cairo_glyph_t* glyph_out = into.glyphs.data() + first_glyph;
  cairo_text_cluster_t* const clusters = into.clusters.data() + first_cluster;
  cairo_text_cluster_t* cluster_out = clusters;
  std::size_t first_start = 0, last_start = 0;
  double pen = x;
  for (const Glyph& glyph : run.glyphs) {
    if (cairo_fonts::is_drawable_glyph(glyph.id)) {
      *glyph_out++ = {glyph.id, pen + glyph.x_offset, baseline + glyph.y_offset};
      if (cluster_out == clusters) {
        first_start = last_start = glyph.cluster;
        *cluster_out++ = {0, 0};
      } else if (glyph.cluster > last_start) {
        // Byte lengths: up to the next cluster's start.
        cluster_out[-1].num_bytes = int(glyph.cluster - last_start);
        last_start = glyph.cluster;
        *cluster_out++ = {0, 0};
      }
      cluster_out[-1].num_glyphs++;
    }
    pen += glyph.advance;
  }
  const std::size_t glyph_count = std::size_t(glyph_out - (into.glyphs.data() + first_glyph));
  const std::size_t cluster_count = std::size_t(cluster_out - clusters);
  into.glyphs.resize(first_glyph + glyph_count);
  into.clusters.resize(first_cluster + cluster_count);
  if (glyph_count == 0) return false;
  // The last cluster's bytes run to the run's end.
  const std::size_t run_end = std::min(run.end, text.size());
  into.clusters.back().num_bytes = int(run_end > last_start ? run_end - last_start : 0);
  const std::size_t from = first_start;
  if (from >= run_end || !text::is_char_boundary(text, from)) return false;
  // A cluster of zero bytes (glyphs out of logical order) cannot be mapped
  // back to text; only the last one can have none.
  if (into.clusters.back().num_bytes <= 0) return false;
  // Clusters cover the run's text from the first one on without a gap, and
  // only a lead byte of EF or above can start a character the text layer
  // replaces: text without one stands there as it is.
  const std::string_view covered = std::string_view(text).substr(from, run_end - from);
  if (std::none_of(covered.begin(), covered.end(), [](char b) { return std::uint8_t(b) >= 0xEF; })) {
    into.text.append(covered);
    return true;
  }
  std::size_t at = from;
  for (std::size_t c = first_cluster; c < into.clusters.size(); ++c) {
    cairo_text_cluster_t& cl = into.clusters[c];
    const std::size_t bytes =
        append_text_layer_form(into.text, std::string_view(text).substr(at, std::size_t(cl.num_bytes)));
    at += std::size_t(cl.num_bytes);
    cl.num_bytes = int(bytes);
  }
  return true;
}

TextGlyphs text_glyphs(const std::string& text, const GlyphRun& run, double x, double baseline) {
  TextGlyphs out;
  out.mapped = append_text_glyphs(out, text, run, x, baseline);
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

bool add_text(TextBatch& batch, cairo_font_face_t* face, const std::string& text, const GlyphRun& run,
              double x, double baseline) {
  auto same_font = [&](const TextBatch::Text& t) {
    return t.face == face && t.size == run.font_size && t.synthesis.variations == run.synthesis.variations;
  };
  auto found = std::find_if(batch.texts.begin(), batch.texts.end(), same_font);
  const bool fresh = found == batch.texts.end();
  if (fresh) {
    batch.texts.push_back({face, run.font_size, run.synthesis, {}});
    found = batch.texts.end() - 1;
  }
  TextGlyphs& into = found->glyphs;
  const std::size_t glyphs = into.glyphs.size(), clusters = into.clusters.size(), bytes = into.text.size();
  if (append_text_glyphs(into, text, run, x, baseline)) {
    into.mapped = true;
    return true;
  }
  if (fresh) {
    batch.texts.pop_back();
  } else {
    into.glyphs.resize(glyphs);
    into.clusters.resize(clusters);
    into.text.resize(bytes);
  }
  return false;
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

bool draw_batch(cairo_t* cr, PdfFontCache& cache, const TextBatch& batch) {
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
  return fonts_ok;
}

}  // namespace qirt::pdf
