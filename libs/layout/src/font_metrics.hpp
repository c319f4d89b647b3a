#pragma once
// Pango 1.50 measures a font's approximate character width (which decides
// how far past a line's end the engine looks closely at places to break
// it) the first time it is asked, by laying out a sample text, and keeps
// it. While it measures, a flag shared by the whole process makes any other
// measuring skip that width and keep 0 for its font: fonts measured at the
// same moment on other threads, and the fonts the sample itself falls back
// to, measured inside it. So one engine could keep 0 for a font where
// another, which met its fonts in another order, keeps its width, and break
// a line elsewhere. `measure_fonts_whole` (once, before any engine lays out)
// puts a measuring of its own in front of Pango's for our fonts: one
// thread measures at a time, and a font the sample falls back to is given
// a stand-in inside the sample's layout (which reads no measure of it for
// the width) and measured when it is first asked outside one. So every
// font's measures are made afresh, the same whatever was measured before.
//
// Measuring a font costs a sample's layout, and every engine over a font
// collection measures the same fonts. What a font's measures depend on is
// the font, the language and the collection, so the first engine to
// measure a font keeps its measures in the collection's lookups, and the
// others are given the same values without laying out a sample.

#include "text_styles.hpp"

#include <pango/pango.h>

#include <atomic>
#include <string_view>
#include <vector>

namespace qirt::engine {

void measure_fonts_whole();

// Whether engines share their fonts' measures (on by default).
extern std::atomic<bool> font_measures_shared;

// Measures the fonts of the runs of `text` styled as `segments`, as
// breaking its lines would measure them, before the text is laid out.
void measure_fonts_of(PangoContext* context, std::string_view text, bool rtl, const std::vector<Segment>& segments);

// While in scope on a thread, a layout there only measures the fonts of
// its text's runs and lays nothing out: a thread with nothing else to do
// measures them ahead of the threads that will lay those texts out over the
// same collection, which are then given the measures.
class OnlyFontsMeasured {
 public:
  OnlyFontsMeasured();
  ~OnlyFontsMeasured();
  OnlyFontsMeasured(const OnlyFontsMeasured&) = delete;
  OnlyFontsMeasured& operator=(const OnlyFontsMeasured&) = delete;
  static bool here();

 private:
  bool before_;
};

}  // namespace qirt::engine
