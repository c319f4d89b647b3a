#pragma once
// cairo font faces for the glyph runs of shaped text: one face per font file
// and face index, made from the bytes the text engine registered (or, for a
// face found among the system's fonts, from its file), kept for the life of
// the cache and shared by every thread that draws with it.

#include "qirt/layout/text_engine.hpp"

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace qirt::cairo_fonts {

// The slant of synthetic italic, in degrees, for a face that has no italic.
inline constexpr double synthetic_slant_degrees = 14;

struct Face {
  cairo_font_face_t* face = nullptr;  // owned by the cache
  float underline_position = -0.1f;   // per unit of font size, upwards from the baseline
  float underline_thickness = 0.05f;  // per unit of font size
  // The font's bounding box over all its glyphs, per unit of font size,
  // upwards from the baseline: nothing it draws reaches beyond.
  float ink_top = 2.0f;
  float ink_bottom = -2.0f;
};

class FaceCache {
 public:
  FaceCache() = default;
  ~FaceCache();
  FaceCache(const FaceCache&) = delete;
  FaceCache& operator=(const FaceCache&) = delete;

  // The face of a run's font, or null when its file cannot be opened as a
  // font. Safe to call from several threads.
  const Face* face_for(const GlyphRun& run);

 private:
  using Key = std::tuple<std::uint64_t, std::string, std::uint32_t>;
  std::mutex mutex_;
  std::map<Key, std::unique_ptr<Face>> faces_;
};

// The shear of synthetic italic about a baseline at y = `baseline`: points
// above it lean right, the baseline stays.
cairo_matrix_t synthetic_slant(double baseline);

// The underline of a run drawn with `face` (null: no face known): its top
// below the baseline and its thickness, at least 0.5 points.
struct Underline {
  double offset = 0;  // upwards from the baseline, negative below it
  double thickness = 0;
};
Underline underline_of(const Face* face, float font_size);

// Font options for drawing a run: no hinting, metrics as designed, and the
// run's variation coordinates. The caller destroys them.
cairo_font_options_t* options_for(const GlyphRun& run);
cairo_font_options_t* options_for(const FontSynthesis& synthesis);

// The glyphs of a run that draw something (empty and unknown-character
// glyphs left out), positioned from the run's pen start and baseline.
std::vector<cairo_glyph_t> glyphs_of(const GlyphRun& run);

// Whether a glyph id stands for real glyph outlines. Inline: the PDF export
// asks it of every glyph.
inline bool is_drawable_glyph(std::uint32_t id) {
  return id != empty_glyph && (id & unknown_glyph_flag) == 0;
}

// The "tag=value,…" form of variation coordinates that cairo takes.
std::string variation_string(const FontSynthesis& synthesis);

}  // namespace qirt::cairo_fonts
