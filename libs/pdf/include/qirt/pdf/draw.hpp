#pragma once
// Drawing shaped lines onto a PDF page: left-to-right runs as real text,
// right-to-left runs as glyph outlines recorded once per export, each line's
// right-to-left runs of one baseline under one hidden text span.

#include "qirt/core/result.hpp"
#include "qirt/layout/shaping.hpp"
#include "qirt/render/cairo_fonts.hpp"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qirt {

struct PdfError {
  enum class Kind : std::uint8_t { PageSize, Font, Serialize };
  Kind kind = Kind::Serialize;
  float width = 0, height = 0;  // PageSize
  std::string writer_error;     // Serialize
  bool operator==(const PdfError&) const = default;
};

// What one export keeps for all its pages and parts: a font per font file,
// face and variation coordinates, and a recorded drawing per distinct
// right-to-left run (its glyphs with their places, size, colour and boldness).
struct PdfFontCache {
  struct RunKey {
    std::uint64_t font_id = 0;
    std::string font_path;  // a face that is not one of ours
    std::uint32_t face_index = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> variations;  // tag, value bits
    // Each glyph's id and the bits of its x and y from the run's origin.
    std::vector<std::uint64_t> glyphs;
    std::uint32_t size_bits = 0;
    std::uint32_t rgba = 0;
    bool bold = false;
    auto operator<=>(const RunKey&) const = default;
  };

  cairo_fonts::FaceCache fonts;
  std::map<RunKey, cairo_surface_t*> runs;  // owned; null for a run with no outline

  PdfFontCache() = default;
  PdfFontCache(const PdfFontCache&) = delete;
  PdfFontCache& operator=(const PdfFontCache&) = delete;
  ~PdfFontCache();
};

// Right-to-left text waiting to be laid over its drawn outlines: the runs of
// one baseline on one line, with the font and style of the run that holds the
// most visible (not white-space) characters.
struct InvisibleTextSpan {
  double left = 0, right = 0, baseline = 0;
  std::size_t start = 0, end = 0;  // byte range of the layout text
  const GlyphRun* run = nullptr;
  std::size_t visible = 0;
  bool operator==(const InvisibleTextSpan&) const = default;
};

}  // namespace qirt

namespace qirt::pdf {

// The run's font face, made once per cache; PdfError::Font when its bytes are
// not a usable font.
Result<cairo_font_face_t*, PdfError> font_for_run(PdfFontCache& cache, const GlyphRun& run);

// Lines [first, end) of `shaped` (lines beyond its count are ignored) with
// their origin at (ox, oy).
Result<void, PdfError> draw_lines(cairo_t* surface, const ShapedText& shaped, std::size_t first,
                                  std::size_t end, double ox, double oy, PdfFontCache& cache);

// The hidden text of a span, sized to cover exactly its drawn run; a range off
// the text's character boundaries, or of no width, writes nothing.
Result<void, PdfError> draw_invisible_text(cairo_t* surface, PdfFontCache& cache,
                                           const std::string& text, const InvisibleTextSpan& span);

// The form a piece of the layout text takes in the text layer: cairo refuses
// a noncharacter (U+FDD0 to U+FDEF, the last two code points of every plane)
// as text, so it stands there as U+FFFD; its glyph is drawn as the font has it.
std::string text_layer_form(std::string_view text);

// The error of a surface that refused a drawing (a point or transform that is
// not finite): it draws nothing more, so the export has failed.
std::optional<PdfError> surface_error(cairo_t* surface);

// Adds a right-to-left run drawn at (x, baseline) to the pending span: it joins
// a span on the same baseline, else it starts a new one and the pending span,
// finished, is given back to be written.
std::optional<InvisibleTextSpan> add_to_span(std::optional<InvisibleTextSpan>& pending,
                                             const std::string& text, const GlyphRun& run,
                                             double x, double baseline);

}  // namespace qirt::pdf
