#pragma once
// A page's drawing worked out ahead of the PDF writer, as steps that hold all
// they draw. Working out asks the export's caches for fonts, words and the
// hidden text's glyphs; drawing the steps asks them only for the recorded
// runs and the hidden text's fonts. Pages can then be worked out on one
// thread while the writer draws the ones before them on another: the two
// share no part of the cache (the word font, made once, is made before the
// first step that draws it is handed over) and take turns at cairo
// (`PdfFontCache::cairo_calls`).

#include "text_batch.hpp"

#include "qirt/pdf/draw.hpp"

#include <cairo.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qirt::pdf {

struct DrawStep {
  struct StartPage {  // the next page's size, drawn with no transform
    double width = 0, height = 0;
  };
  struct Outline {  // a bookmark at the top level
    std::string title, link;
  };
  struct Highlight {
    double x = 0, y = 0, width = 0, height = 0;
  };
  struct Transform {  // saves the drawing state, then transforms
    cairo_matrix_t matrix{};
  };
  struct Restore {};
  // A context that refused a drawing ends the steps with its error.
  struct CheckSurface {};
  struct PutDown {
    TextBatch batch;
  };
  struct Hidden {  // run by run, a span's hidden text on its own
    HiddenText text;
  };
  // A run drawn on its own: left-to-right text that is bold, slanted or does
  // not map back to text, the word of a slanted right-to-left run, a bold
  // right-to-left word that is not opaque black (recorded), and every run when
  // text is drawn run by run.
  struct Alone {
    enum class As : std::uint8_t { Text, Word, Recorded };
    const GlyphRun* run = nullptr;  // of the typeset script, which outlives the export
    cairo_font_face_t* face = nullptr;
    double x = 0, baseline = 0;
    double ox = 0, oy = 0;  // the lines' origin
    bool bold = false;
    As as = As::Text;
    TextGlyphs text;                   // Text
    std::optional<cairo_glyph_t> word;  // Word: none when the run draws nothing
  };
  struct Fill {  // an underline
    double x = 0, y = 0, width = 0, height = 0;
    Rgba colour;
  };
  // What stopped the working out; a font error gives way to the context's.
  struct Fail {
    PdfError error;
    bool context_first = true;
  };
  std::variant<StartPage, Outline, Highlight, Transform, Restore, CheckSurface, PutDown, Hidden, Alone, Fill,
               Fail>
      what;
};

// Measures, holding cairo once, the words and characters that the steps of
// lines [first, end) of `shaped` will measure, so that working them out
// then asks cairo for nothing new.
void measure_ahead(PdfFontCache& cache, const ShapedText& shaped, std::size_t first, std::size_t end);

// Gives cairo back to the writer once measuring is done, however it ends.
struct MeasuringEnds {
  PdfFontCache& cache;
  ~MeasuringEnds() { cache.end_measuring(); }
};

// The steps of lines [first, end) of `shaped` with their origin at (ox, oy),
// text left pending in `batch`; false when the last step is a Fail.
bool plan_lines(std::vector<DrawStep>& steps, const ShapedText& shaped, std::size_t first, std::size_t end,
                double ox, double oy, PdfFontCache& cache, TextBatch& batch);

// Draws the steps in order, taking cairo for each (`PdfFontCache::drawing`);
// the first failure ends them and is given back.
Result<void, PdfError> draw_steps(cairo_t* cr, PdfFontCache& cache, const std::vector<DrawStep>& steps);

}  // namespace qirt::pdf
