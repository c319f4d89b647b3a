/*
 * Turns a glyph run into what cairo needs to draw it: a font face, font options and positioned
 * glyphs. A FaceCache opens a font with FreeType the first time a run asks for it and returns the
 * same face from then on. The font's bytes and FreeType face pass to the cairo face, which frees
 * them when its last reference goes. FreeType faces are made and dropped under one process-wide
 * lock, taken inside the cache's own lock when a face is being loaded.
 */
#include "qirt/render/cairo_fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace qirt::cairo_fonts {
namespace {

// FreeType's library object is not thread safe for making and dropping
// faces, and faces may be dropped by cairo on any thread: one library for
// the process, guarded by one lock, never shut down (cairo may hold faces in
// its own caches until exit).
std::mutex& library_mutex() {
  static std::mutex m;
  return m;
}

// Null when FreeType fails to start. That result is kept for the whole process, so face_for tests
// it before opening a font.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

// What a cairo face keeps alive: the FreeType face and the bytes under it.
struct Owned {
  // FT_New_Memory_Face makes no copy and reads from this buffer as long as the face lives, so the
  // bytes must go after the face.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  FT_Face face = nullptr;
};

const cairo_user_data_key_t owned_key{};

// Cairo calls this when the font face is finally freed, which may be after the cache itself is
// gone.
void drop_owned(void* data) {
  auto* owned = static_cast<Owned*>(data);
  {
    std::lock_guard lock(library_mutex());
    FT_Done_Face(owned->face);
  }
  delete owned;
}

std::shared_ptr<const std::vector<std::uint8_t>> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  return bytes;
}

}  // namespace

FaceCache::~FaceCache() {
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face->face);
}

// The cache keeps ownership of the face returned. A failed load gives null and is not remembered,
// so the next run with that font tries again.
const Face* FaceCache::face_for(const GlyphRun& run) {
  // A font held in memory is told apart by its id with an empty path, one on disk by id 0 with its
  // path.
  const Key key{run.font ? run.font->id : 0, run.font ? std::string() : run.font_path,
                run.face_index};
  std::lock_guard lock(mutex_);
  if (auto found = faces_.find(key); found != faces_.end()) return found->second.get();

  auto bytes = run.font ? run.font->bytes : read_file(run.font_path);
  if (!bytes || bytes->empty() || !library()) return nullptr;
  auto owned = std::make_unique<Owned>();
  owned->bytes = bytes;
  {
    std::lock_guard lib_lock(library_mutex());
    if (FT_New_Memory_Face(library(), bytes->data(), FT_Long(bytes->size()),
                           FT_Long(run.face_index), &owned->face) != 0)
      return nullptr;
  }
  auto face = std::make_unique<Face>();
  const FT_Face ft = owned->face;
  // Font units become fractions of the em, positive upwards: a yMax of 950 at 1000 units per em
  // gives 0.95.
  if (ft->units_per_EM > 0 && ft->bbox.yMax > ft->bbox.yMin) {
    face->ink_top = float(ft->bbox.yMax) / float(ft->units_per_EM);
    face->ink_bottom = float(ft->bbox.yMin) / float(ft->units_per_EM);
  }
  if (ft->units_per_EM > 0 && ft->underline_thickness > 0) {
    face->underline_position = float(ft->underline_position) / float(ft->units_per_EM);
    face->underline_thickness = float(ft->underline_thickness) / float(ft->units_per_EM);
  }
  face->face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  // On success cairo owns the data. On failure it does not, so the cairo face goes first, then the
  // FreeType face, then the bytes with `owned`.
  if (cairo_font_face_set_user_data(face->face, &owned_key, owned.get(), drop_owned) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face->face);
    std::lock_guard lib_lock(library_mutex());
    FT_Done_Face(owned->face);
    return nullptr;
  }
  owned.release();
  return faces_.emplace(key, std::move(face)).first->second.get();
}

// Maps x to x + t × (baseline − y): points on the baseline stay put and those above it lean right.
cairo_matrix_t synthetic_slant(double baseline) {
  const double t = std::tan(synthetic_slant_degrees * M_PI / 180);
  return cairo_matrix_t{1, 0, -t, 1, t * baseline, 0};
}

// The offset is positive upwards. Without a face, size 20 gives offset −2 and thickness 1; size 8
// would give 0.4, raised to 0.5.
Underline underline_of(const Face* face, float font_size) {
  const double size = font_size;
  const double offset = face ? face->underline_position * size : -0.1 * size;
  const double thickness = face ? double(face->underline_thickness) * size : 0.05 * size;
  return {offset, std::max(thickness, 0.5)};
}

std::string variation_string(const FontSynthesis& synthesis) {
  std::string out;
  for (auto [tag, value] : synthesis.variations) {
    if (!out.empty()) out += ',';
    // The tag's four letters are packed with the first in the highest byte, so 0x77676874 at 700
    // gives "wght=700".
    for (int shift = 24; shift >= 0; shift -= 8) out += char((tag >> shift) & 0xff);
    char number[32];
    std::snprintf(number, sizeof number, "=%g", double(value));
    out += number;
  }
  return out;
}

cairo_font_options_t* options_for(const GlyphRun& run) { return options_for(run.synthesis); }

// With hinting off, shapes and advances scale evenly and do not snap to pixels. The caller
// destroys the options.
cairo_font_options_t* options_for(const FontSynthesis& synthesis) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  if (!synthesis.variations.empty())
    cairo_font_options_set_variations(options, variation_string(synthesis).c_str());
  return options;
}

std::vector<cairo_glyph_t> glyphs_of(const GlyphRun& run) {
  std::vector<cairo_glyph_t> out;
  out.reserve(run.glyphs.size());
  double pen = run.x;
  for (const Glyph& g : run.glyphs) {
    // A glyph that is not drawn still moves the pen. Offsets shift one glyph only: from x 10 with
    // advances 5 and 6, the first two pens are 10 and 15.
    if (is_drawable_glyph(g.id))
      out.push_back({g.id, pen + g.x_offset, double(run.baseline) + g.y_offset});
    pen += g.advance;
  }
  return out;
}

}  // namespace qirt::cairo_fonts
