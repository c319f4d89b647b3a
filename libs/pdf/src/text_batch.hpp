#pragma once
// Text of a page waiting to be drawn, so that the runs of one font, size and
// colour go down as one text drawing: the PDF writer weighs every drawing of
// a page several times over, so one drawing of a page's lines costs far less
// than one per run. Everything pending has one colour, and drawings of one
// colour give the same pixels in any order: putting the text down after the
// drawings that came between changes nothing. A drawing of another colour,
// or a change of transform, puts down what is pending first.

#include "qirt/layout/text_engine.hpp"
#include "qirt/pdf/draw.hpp"

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

namespace qirt::pdf {

// A left-to-right run as real text: its drawable glyphs, and the clusters of
// the layout text they stand for (glyphs that draw nothing give their bytes
// to the cluster before them). `mapped` is false when the glyphs cannot be
// mapped back to text (out of logical order, or off the text's characters):
// such a run is drawn as glyphs alone.
struct TextGlyphs {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string text;  // in its text-layer form
  bool mapped = false;
};

TextGlyphs text_glyphs(const std::string& text, const GlyphRun& run, double x, double baseline);

// `text_glyphs` appended to `into`; gives whether they map back to text (the
// text is appended only then, the glyphs and clusters in any case).
bool append_text_glyphs(TextGlyphs& into, const std::string& text, const GlyphRun& run, double x,
                        double baseline);

// The run colour as the context's fill.
void set_fill(cairo_t* cr, Rgba colour);

// Draws the glyphs with the context's font and fill.
void show_text_glyphs(cairo_t* cr, const TextGlyphs& glyphs);

// The hidden text of right-to-left spans in one font and size, drawn
// invisibly over what they cover.
struct HiddenText {
  cairo_font_face_t* face = nullptr;  // owned by the export's face cache
  double size = 0;
  FontSynthesis synthesis;  // its variations go into the font options
  TextGlyphs glyphs;
};

// The hidden text of a span (`draw_invisible_text` without the drawing);
// none when it writes nothing.
Result<std::optional<HiddenText>, PdfError> hidden_text(PdfFontCache& cache, const std::string& text,
                                                        const InvisibleTextSpan& span);

// Draws hidden text; false when its font cannot be used.
bool show_hidden_text(cairo_t* cr, PdfFontCache& cache, const HiddenText& hidden);

struct TextBatch {
  struct Text {  // mapped left-to-right runs of one font and size
    cairo_font_face_t* face = nullptr;  // owned by the export's face cache
    float size = 0;
    FontSynthesis synthesis;  // its variations go into the font options
    TextGlyphs glyphs;
  };
  std::vector<Text> texts;
  std::vector<cairo_glyph_t> words;  // glyphs of the export's word font
  std::optional<Rgba> colour;          // of the texts and words
  std::vector<HiddenText> hidden;      // of any colour: it changes no pixel
};

// Adds a left-to-right run drawn at (x, baseline) in its font face, written
// straight into the pending text of that font and size; false, and nothing
// added, when its glyphs do not map back to text.
bool add_text(TextBatch& batch, cairo_font_face_t* face, const std::string& text, const GlyphRun& run,
              double x, double baseline);

// Adds hidden text, joining the pending text of its font and size.
void add_hidden(TextBatch& batch, HiddenText hidden);

// Draws what is pending; false when a font cannot be used (the export has
// failed).
bool draw_batch(cairo_t* cr, PdfFontCache& cache, const TextBatch& batch);

// `draw_lines`, leaving text pending in the batch.
Result<void, PdfError> draw_lines_into(cairo_t* cr, const ShapedText& shaped, std::size_t first,
                                       std::size_t end, double ox, double oy, PdfFontCache& cache,
                                       TextBatch& batch);

}  // namespace qirt::pdf
