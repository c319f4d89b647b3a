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
// thread measures at a time, and the fonts a sample falls back to are
// measured before it.

namespace qirt::engine {

void measure_fonts_whole();

}  // namespace qirt::engine
