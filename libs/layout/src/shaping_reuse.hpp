#pragma once
// Reused shaping. While one of our layouts is being built on a thread, the
// runs the engine shapes are remembered, and a run shaped again exactly as
// before (in this layout or the engine's previous one) gets a copy of the
// earlier result instead of being shaped again.

#include <hb.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qirt::engine {

struct ShapedRun {
  std::vector<hb_glyph_info_t> infos;  // clusters relative to the run's start
  std::vector<hb_glyph_position_t> positions;
};

// The runs shaped in the layout being built and in the one before, and the
// fonts their keys name, held so that no other font takes their address.
struct ShapingMemory {
  std::unordered_map<std::string, ShapedRun> current, previous;
  std::size_t current_bytes = 0;  // key bytes held in `current`
  std::unordered_set<hb_font_t*> fonts;
  std::unordered_set<hb_face_t*> faces;

  ShapingMemory() = default;
  ShapingMemory(const ShapingMemory&) = delete;
  ShapingMemory& operator=(const ShapingMemory&) = delete;
  ~ShapingMemory() {
    for (hb_font_t* font : fonts) hb_font_destroy(font);
    for (hb_face_t* face : faces) hb_face_destroy(face);
  }
  void hold(hb_font_t* font, hb_face_t* face) {
    if (fonts.insert(font).second) hb_font_reference(font);
    if (faces.insert(face).second) hb_face_reference(face);
  }
};

// Marks the span of one layout of ours on this thread: the runs it shapes
// are remembered under the text the engine is shaping at the time.
struct LayoutSpan {
  explicit LayoutSpan(ShapingMemory& memory);
  ~LayoutSpan();
  LayoutSpan(const LayoutSpan&) = delete;
  LayoutSpan& operator=(const LayoutSpan&) = delete;
};

// The text the engine lays out next, within the current span.
void set_shaping_text(std::string_view text);

// HarfBuzz's own shaping, past the reuse: for shaping that must not be remembered.
hb_bool_t shape_straight(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned count,
                         const char* const* shapers);

}  // namespace qirt::engine
