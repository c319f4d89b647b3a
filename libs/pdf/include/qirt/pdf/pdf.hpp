#pragma once
// Typeset scripts written as one PDF document whose pages look exactly like
// the pages on screen: every item drawn from the same shaped text at the same
// place. Left-to-right text is real text in embedded font subsets; right-to-
// left (Nastaliq) text is drawn as words, each distinct word stored once (as
// a glyph of a font made for the export, which places the glyphs of the
// word's embedded font) and placed where it repeats, under a hidden text
// layer in logical order so that the words can still be searched and copied.

#include "qirt/core/result.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/pdf/draw.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/layout/shaping.hpp"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qirt {

struct PdfMeta {
  std::vector<HighlightRect> highlights;  // of the single part of a one-script export
  std::optional<std::string> title;
  std::optional<std::string> author;
};

// One typeset script inside an export; highlights count its own pages from 0.
struct PdfPart {
  std::optional<std::string> heading;  // the part's bookmark; none: no bookmark
  const TypesetScript* typeset = nullptr;
  const std::vector<HighlightRect>* highlights = nullptr;
};

}  // namespace qirt

namespace qirt::pdf {

inline constexpr const char* creator = "Qirt";

// "invalid page size 612x0", "could not load font for PDF embedding",
// "PDF serialization failed: …".
std::string describe_error(const PdfError& error);

// The bytes of the PDF file, or what stopped it (`describe_error` gives the
// writer its text). Only the meta's title and author are used here.
Result<std::vector<std::uint8_t>, PdfError> export_pdf(const std::vector<PdfPart>& parts,
                                             const PdfMeta& meta,
                                             const ShapedText* watermark = nullptr);

// One script, no bookmark, the meta's highlights.
Result<std::vector<std::uint8_t>, PdfError> export_script_pdf(const TypesetScript& typeset,
                                                    const PdfMeta& meta,
                                                    const ShapedText* watermark = nullptr);

}  // namespace qirt::pdf
