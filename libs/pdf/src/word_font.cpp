#include "word_font.hpp"

#include "qirt/render/cairo_fonts.hpp"

#include <deque>
#include <mutex>
#include <set>

namespace qirt::pdf {
namespace {

struct Words {
  // Words are added while the writer draws the ones added before (pages are
  // worked out ahead of it): a word, once added, stays where it is.
  std::mutex shapes_mutex;
  std::deque<WordShape> shapes;
  const WordShape* shape(unsigned long glyph) {
    const std::lock_guard lock(shapes_mutex);
    return glyph < shapes.size() ? &shapes[glyph] : nullptr;
  }
  unsigned long add(WordShape word) {
    const std::lock_guard lock(shapes_mutex);
    shapes.push_back(std::move(word));
    return shapes.size() - 1;
  }
  // A reference to each font that a word's drawing sets its glyphs in, for
  // as long as the word font lives. cairo (1.16) drops a glyph's drawing
  // while it holds its glyph cache lock, and the last reference to a font
  // dropped there makes it tidy its cache of unused fonts, which takes that
  // same lock: the export would hang. Held here, the drawing never drops
  // the last one.
  std::mutex mutex;
  std::set<cairo_scaled_font_t*> fonts;
  ~Words() {
    for (WordShape& w : shapes) cairo_font_face_destroy(w.face);
    for (cairo_scaled_font_t* font : fonts) cairo_scaled_font_destroy(font);
  }
  void hold(cairo_scaled_font_t* font) {
    const std::lock_guard lock(mutex);
    if (fonts.insert(font).second) cairo_scaled_font_reference(font);
  }
};

const cairo_user_data_key_t words_key{};

Words* words_of(cairo_font_face_t* face) {
  return static_cast<Words*>(cairo_font_face_get_user_data(face, &words_key));
}

// The word in the font's space (at size 1 that is the space of the page the
// word is shown on). A plain word is its glyphs shown as text of its own
// font: the glyph procedure then only places them, and each glyph's outline
// is stored once, in that font's embedded subset, however many distinct
// words use it (writing a word's outlines as a path costs the writer about
// a thousand numbers a word, twice over). A bold word is its outlines,
// filled and stroked, since text cannot be stroked here.
cairo_status_t render_word(cairo_scaled_font_t* scaled, unsigned long glyph, cairo_t* cr,
                           cairo_text_extents_t* extents) {
  Words* words = words_of(cairo_scaled_font_get_font_face(scaled));
  const WordShape* shape = words ? words->shape(glyph) : nullptr;
  if (!shape) return CAIRO_STATUS_SUCCESS;
  const WordShape& word = *shape;
  cairo_set_font_face(cr, word.face);
  cairo_set_font_size(cr, word.size);
  cairo_font_options_t* options = cairo_fonts::options_for(word.synthesis);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  extents->x_advance = word.advance;
  if (!word.bold) {
    words->hold(cairo_get_scaled_font(cr));
    cairo_show_glyphs(cr, word.glyphs.data(), int(word.glyphs.size()));
    return cairo_status(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_glyph_path(cr, word.glyphs.data(), int(word.glyphs.size()));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.03 * word.size);
  cairo_set_miter_limit(cr, 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
  return cairo_status(cr);
}

// cairo first tests whether text can show at all against a box padded by the
// font's largest advance and height around the glyph origins, and keeps that
// box as a bound of the drawing: the font claims a reach wider than any page,
// so no word is cut by it.
cairo_status_t init_word_font(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents) {
  constexpr double reach = 1 << 14;
  extents->ascent = extents->descent = extents->height = reach;
  extents->max_x_advance = reach;
  extents->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

cairo_font_face_t* make_word_font() {
  cairo_font_face_t* face = cairo_user_font_face_create();
  auto* words = new Words;
  if (cairo_font_face_set_user_data(face, &words_key, words,
                                    [](void* p) { delete static_cast<Words*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    delete words;
    cairo_font_face_destroy(face);
    return nullptr;
  }
  cairo_user_font_face_set_init_func(face, init_word_font);
  cairo_user_font_face_set_render_glyph_func(face, render_word);
  return face;
}

unsigned long add_word(cairo_font_face_t* word_font, WordShape word) {
  cairo_font_face_reference(word.face);
  return words_of(word_font)->add(std::move(word));
}

}  // namespace qirt::pdf
