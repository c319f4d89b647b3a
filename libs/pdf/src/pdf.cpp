#include "qirt/pdf/pdf.hpp"

#include "draw_steps.hpp"
#include "text_batch.hpp"
#include "work_ahead.hpp"

#include "qirt/layout/coverage.hpp"
#include "qirt/layout/typeset.hpp"

#include <spdlog/spdlog.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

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

namespace {

// A page of a part, with what it shares with the part's other pages.
struct PageAt {
  const PdfPart* part = nullptr;
  std::size_t index = 0;   // in its part
  std::size_t before = 0;  // pages of the parts before
  std::optional<AffineTransform> mark;  // of the watermark
};

// A page worked out for the writer: its steps, and how many characters no
// font has had been found up to it.
struct PagePlan {
  std::vector<DrawStep> steps;
  std::size_t missing = 0;
};

// Pages the writer may be behind the working out: enough that it never
// waits, few enough that the steps held stay small.
constexpr std::size_t pages_ahead = 16;

// The steps of one page; false when one of them fails, which ends the
// export.
bool plan_page(PagePlan& plan, const PageAt& at, const ShapedText* watermark, PdfFontCache& cache,
               std::vector<char32_t>& missing) {
  const TypesetScript& ts = *at.part->typeset;
  std::vector<DrawStep>& steps = plan.steps;
  const MeasuringEnds ends{cache};
  {
    const MeasuringEnds measured{cache};
    if (watermark && at.mark) measure_ahead(cache, *watermark, 0, watermark->line_count());
    for (const DisplayItem& item : ts.pages[at.index].items)
      if (item.layout < ts.layouts.size() && ts.layouts[item.layout])
        measure_ahead(cache, *ts.layouts[item.layout], item.first_line, item.end_line);
  }
  if (at.index == 0 && at.part->heading)
    steps.push_back({DrawStep::Outline{text_layer_form(*at.part->heading),
                                       "page=" + std::to_string(at.before + 1) + " pos=[0 0]"}});
  steps.push_back({DrawStep::StartPage{ts.page_width, ts.page_height}});
  if (at.part->highlights)
    for (const HighlightRect& r : *at.part->highlights) {
      if (r.page != at.index) continue;
      if (!(std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1)) ||
          r.x1 < r.x0 || r.y1 < r.y0)
        continue;
      steps.push_back({DrawStep::Highlight{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}});
    }
  bool ok = true;
  if (watermark && at.mark) {
    const AffineTransform& m = *at.mark;
    steps.push_back({DrawStep::Transform{cairo_matrix_t{m.a, m.b, m.c, m.d, m.e, m.f}}});
    TextBatch batch;
    ok = plan_lines(steps, *watermark, 0, watermark->line_count(), 0, 0, cache, batch);
    if (ok) {
      steps.push_back({DrawStep::PutDown{std::move(batch)}});
      steps.push_back({DrawStep::CheckSurface{}});
    }
    steps.push_back({DrawStep::Restore{}});
  }
  // Looked for page by page, just before the page is drawn: the drawing
  // then finds the page's glyphs at hand.
  typeset::add_missing_characters(ts, ts.pages[at.index], missing);
  plan.missing = missing.size();
  if (!ok) return false;
  // The page's text goes down in as few drawings as its fonts and colours allow.
  TextBatch batch;
  for (const DisplayItem& item : ts.pages[at.index].items) {
    if (item.layout >= ts.layouts.size() || !ts.layouts[item.layout]) continue;
    if (!plan_lines(steps, *ts.layouts[item.layout], item.first_line, item.end_line, item.x, item.y, cache,
                    batch))
      return false;
  }
  steps.push_back({DrawStep::PutDown{std::move(batch)}});
  return true;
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

  std::vector<PageAt> pages;
  std::size_t before = 0;
  for (const PdfPart& part : parts) {
    if (!part.typeset) continue;
    const TypesetScript& ts = *part.typeset;
    std::optional<AffineTransform> mark;
    if (watermark) mark = typeset::watermark_transform(ts.page_width, ts.page_height, *watermark);
    for (std::size_t i = 0; i < ts.pages.size(); ++i) pages.push_back({&part, i, before, mark});
    before += ts.pages.size();
  }

  // The next pages are worked out while the writer draws one: the writer's
  // share is most of the export and does not wait on the working out.
  std::optional<PdfError> failure;
  std::vector<char32_t> missing;
  std::size_t missing_drawn = 0;
  auto cache = std::make_unique<PdfFontCache>();
  cairo_t* cr = cairo_create(surface);
  std::vector<PagePlan> plans(pages.size());
  work_ahead(
      pages.size(), pages_ahead, pages.size() > 2,
      [&](std::size_t k) {
        // A page drawn long ago is let go here, off the writer's thread:
        // the writer is done with every page up to `pages_ahead` before.
        if (k > pages_ahead) plans[k - pages_ahead - 1] = PagePlan{};
        return plan_page(plans[k], pages[k], watermark, *cache, missing);
      },
      [&](std::size_t k) {
        missing_drawn = plans[k].missing;
        if (auto drawn = draw_steps(cr, *cache, plans[k].steps); !drawn) failure = drawn.error();
        const auto turn = cache->drawing();
        cairo_show_page(cr);
        return !failure;
      });

  missing.resize(std::min(missing.size(), missing_drawn));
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
