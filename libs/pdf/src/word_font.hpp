#pragma once
// Right-to-left words as the glyphs of one font made for an export: glyph k
// draws the k-th distinct word, its glyphs set in the word's own font, size
// and variations (a bold word as those glyphs' outlines, filled and
// stroked). A line of words is then one text drawing that places each word;
// the file stores each distinct word's placement once, and each glyph's
// outline once in the embedded subset of its font.

#include "qirt/layout/text_engine.hpp"

#include <cairo.h>

#include <string>
#include <vector>

namespace qirt::pdf {

struct WordShape {
  cairo_font_face_t* face = nullptr;  // the word's font; the word font keeps a reference
  double size = 0;
  FontSynthesis synthesis;            // its variations go into the font options
  std::vector<cairo_glyph_t> glyphs;  // placed from the word's pen start and baseline
  double advance = 0;
  // Synthetic bold: the outlines stroked too, 0.03 of the size wide. A glyph
  // of this font takes no colour of its own; readers paint its stroke with
  // the text's colour or with the page's stroke colour, black unless set, so
  // only black words are drawn bold here.
  bool bold = false;
};

// A new font face whose glyphs are the words added to it, or null when cairo
// cannot make one. The caller destroys it; its words live as long as it does.
cairo_font_face_t* make_word_font();

// Adds a word to the font, giving the glyph id that draws it.
unsigned long add_word(cairo_font_face_t* word_font, WordShape word);

}  // namespace qirt::pdf
