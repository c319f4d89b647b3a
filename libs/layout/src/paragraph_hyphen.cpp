#include "paragraph_hyphen.hpp"
#include "next_definition.hpp"

#include <hb.h>

namespace qirt::engine {

namespace {

thread_local HyphenWatch* watch = nullptr;
thread_local int shaping = 0;

using GlyphAdvance = hb_position_t (*)(hb_font_t*, hb_codepoint_t);
using NominalGlyph = hb_bool_t (*)(hb_font_t*, hb_codepoint_t, hb_codepoint_t*);

GlyphAdvance harfbuzz_glyph_advance() {
  static const GlyphAdvance real = next_definition<GlyphAdvance>("hb_font_get_glyph_h_advance");
  return real;
}

NominalGlyph harfbuzz_nominal_glyph() {
  static const NominalGlyph real = next_definition<NominalGlyph>("hb_font_get_nominal_glyph");
  return real;
}

constexpr hb_codepoint_t hyphen = 0x2010;

}  // namespace

struct HyphenWatchAccess {
  // The engine's first look for a hyphen glyph once it has shaped a run:
  // it is working out the paragraph's hyphen width from that font (only
  // then, and to put a hyphen at a line's end, does it look for one outside
  // shaping, and a line takes a hyphen only once the width is known). The
  // width is the advance of the font's U+2010, else of its "-", else 0,
  // asked of HarfBuzz next, unless the font has neither: then it is taken
  // to be 0 without asking, so a width given is answered by making the font
  // seem to have a U+2010.
  static hb_bool_t looked_for(hb_font_t* font, hb_codepoint_t unicode, hb_codepoint_t* glyph) {
    const NominalGlyph nominal = harfbuzz_nominal_glyph();
    HyphenWatch& w = *watch;
    const hb_bool_t found = nominal(font, unicode, glyph);
    if (unicode != hyphen || w.use_.asked || !w.shaped_) return found;
    hb_codepoint_t dash = 0;
    int own = 0;
    if (found) {
      own = harfbuzz_glyph_advance()(font, *glyph);
    } else if (nominal(font, '-', &dash)) {
      own = harfbuzz_glyph_advance()(font, dash);
    }
    w.use_ = HyphenUse{true, w.width_ ? *w.width_ : own, own, w.last_run_};
    w.answering_ = found || w.width_ || own != 0;
    if (!found && w.width_) {
      *glyph = 0;
      return true;
    }
    return found;
  }

  // The advance the engine then asks for: the width to take.
  static bool answer(hb_position_t& out) {
    HyphenWatch& w = *watch;
    if (!w.answering_) return false;
    w.answering_ = false;
    out = w.use_.width;
    return true;
  }

  static void shaped(std::size_t start) {
    if (!watch) return;
    watch->last_run_ = start;
    watch->shaped_ = true;
  }
};

HyphenWatch::HyphenWatch(std::optional<int> width) : width_(width), outer_(watch) { watch = this; }

HyphenWatch::~HyphenWatch() { watch = outer_; }

void note_run_shaped(std::size_t start) { HyphenWatchAccess::shaped(start); }

ShapingNow::ShapingNow() { ++shaping; }

ShapingNow::~ShapingNow() { --shaping; }

}  // namespace qirt::engine

extern "C" hb_bool_t hb_font_get_nominal_glyph(hb_font_t* font, hb_codepoint_t unicode, hb_codepoint_t* glyph) {
  using namespace qirt::engine;
  if (!watch || shaping > 0) return harfbuzz_nominal_glyph()(font, unicode, glyph);
  return HyphenWatchAccess::looked_for(font, unicode, glyph);
}

extern "C" hb_position_t hb_font_get_glyph_h_advance(hb_font_t* font, hb_codepoint_t glyph) {
  using namespace qirt::engine;
  hb_position_t width = 0;
  if (watch && shaping == 0 && HyphenWatchAccess::answer(width)) return width;
  return harfbuzz_glyph_advance()(font, glyph);
}
