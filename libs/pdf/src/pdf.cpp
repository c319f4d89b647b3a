#include "qirt/pdf/pdf.hpp"

#include "text_batch.hpp"

#include "qirt/layout/coverage.hpp"
#include "qirt/layout/typeset.hpp"

#include <spdlog/spdlog.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>

namespace qirt::pdf {

namespace {

std::string shortest(float v) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}

}  // namespace

std::string describe_error(const PdfError& error) {
  switch (error.kind) {
    case PdfError::Kind::PageSize:
      return "invalid page size " + shortest(error.width) + "x" + shortest(error.height);
    case PdfError::Kind::Font:
      return "could not load font for PDF embedding";
    case PdfError::Kind::Serialize:
      return "PDF serialization failed: " + error.writer_error;
  }
  return "PDF export failed";
}

namespace {

constexpr Rgba highlight_fill{255, 236, 140, 255};

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool valid_size(float w, float h) { return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0; }

// A character no font on the machine has is left blank; the export goes on
// and says once which characters they were.
void warn_of_missing_characters(const std::vector<char32_t>& missing) {
  if (!missing.empty()) {
    spdlog::warn("PDF export: no font has {}; left blank", typeset::describe_characters(missing));
  }
}

}  // namespace

Result<std::vector<std::uint8_t>, PdfError> export_pdf(const std::vector<PdfPart>& parts, const PdfMeta& meta,
                                             const ShapedText* watermark) {
  for (const PdfPart& part : parts) {
    if (!part.typeset) continue;
    if (!valid_size(part.typeset->page_width, part.typeset->page_height))
      return PdfError{PdfError::Kind::PageSize, part.typeset->page_width, part.typeset->page_height, {}};
  }

  std::vector<std::uint8_t> bytes;
  float first_w = 612, first_h = 792;
  for (const PdfPart& part : parts)
    if (part.typeset) {
      first_w = part.typeset->page_width, first_h = part.typeset->page_height;
      break;
    }
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_bytes, &bytes, first_w, first_h);
  auto fail_serialize = [&](cairo_status_t status) {
    return PdfError{PdfError::Kind::Serialize, 0, 0, std::string(cairo_status_to_string(status))};
  };
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    const auto status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    return fail_serialize(status);
  }
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator);
  if (meta.title)
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   text_layer_form(*meta.title).c_str());
  if (meta.author)
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR,
                                   text_layer_form(*meta.author).c_str());

  std::optional<PdfError> failure;
  std::vector<char32_t> missing;
  auto cache = std::make_unique<PdfFontCache>();
  cairo_t* cr = cairo_create(surface);
  // The first failure of a drawing step ends the export with its error.
  const auto note = [&](Result<void, PdfError> drawn) {
    if (!drawn) failure = drawn.error();
  };
  std::size_t before = 0;
  for (const PdfPart& part : parts) {
    if (!part.typeset || failure) continue;
    const TypesetScript& ts = *part.typeset;
    if (part.heading && !part.typeset->pages.empty()) {
      const std::string link = "page=" + std::to_string(before + 1) + " pos=[0 0]";
      cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT,
                                    text_layer_form(*part.heading).c_str(),
                                    link.c_str(), cairo_pdf_outline_flags_t(0));
    }
    const float w = ts.page_width, h = ts.page_height;
    std::optional<AffineTransform> mark;
    if (watermark) mark = typeset::watermark_transform(w, h, *watermark);
    for (std::size_t i = 0; i < ts.pages.size() && !failure; ++i) {
      cairo_pdf_surface_set_size(surface, w, h);
      cairo_identity_matrix(cr);
      if (part.highlights)
        for (const HighlightRect& r : *part.highlights) {
          if (r.page != i) continue;
          if (!(std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) &&
                std::isfinite(r.y1)) ||
              r.x1 < r.x0 || r.y1 < r.y0)
            continue;
          cairo_set_source_rgb(cr, highlight_fill.r / 255.0, highlight_fill.g / 255.0,
                               highlight_fill.b / 255.0);
          cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
          cairo_fill(cr);
        }
      if (watermark && mark) {
        cairo_save(cr);
        const cairo_matrix_t m{mark->a, mark->b, mark->c, mark->d, mark->e, mark->f};
        cairo_transform(cr, &m);
        note(draw_lines(cr, *watermark, 0, watermark->line_count(), 0, 0, *cache));
        cairo_restore(cr);
      }
      // Looked for page by page, just before the page is drawn: the drawing
      // then finds the page's glyphs at hand.
      typeset::add_missing_characters(ts, ts.pages[i], missing);
      // The page's text goes down in as few drawings as its fonts and colours allow.
      TextBatch batch;
      for (const DisplayItem& item : ts.pages[i].items) {
        if (failure) break;
        if (item.layout >= ts.layouts.size() || !ts.layouts[item.layout]) continue;
        note(draw_lines_into(cr, *ts.layouts[item.layout], item.first_line, item.end_line, item.x,
                             item.y, *cache, batch));
      }
      if (!failure && !put_down(cr, *cache, batch))
        failure = surface_error(cr).value_or(PdfError{PdfError::Kind::Font, 0, 0, {}});
      cairo_show_page(cr);
    }
    before += ts.pages.size();
  }

  warn_of_missing_characters(missing);
  if (!failure) failure = surface_error(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  cache.reset();
  if (failure) return *failure;
  if (status != CAIRO_STATUS_SUCCESS) return fail_serialize(status);
  return bytes;
}

Result<std::vector<std::uint8_t>, PdfError> export_script_pdf(const TypesetScript& typeset, const PdfMeta& meta,
                                                    const ShapedText* watermark) {
  return export_pdf({PdfPart{std::nullopt, &typeset, &meta.highlights}}, meta, watermark);
}

}  // namespace qirt::pdf
