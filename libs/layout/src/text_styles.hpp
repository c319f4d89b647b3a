#pragma once
// The ranged styles of a layout request flattened into segments, and the
// engine's attributes made from them.

#include "qirt/layout/text_engine.hpp"

#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qirt::engine {

// A comma-separated family stack, its text shared by the copies: segments
// are copied into every piece of a layout and every key that finds one, and
// a stack is longer than a string holds without allocating.
class FamilyStack {
 public:
  FamilyStack() = default;
  explicit FamilyStack(std::string names) : names_(std::make_shared<const std::string>(std::move(names))) {}

  const std::string& names() const {
    static const std::string none;
    return names_ ? *names_ : none;
  }
  bool operator==(const FamilyStack& other) const { return names_ == other.names_ || names() == other.names(); }

 private:
  std::shared_ptr<const std::string> names_;
};

// The resolved style of one stretch of text between range boundaries.
struct Segment {
  std::size_t start = 0, end = 0;
  FamilyStack families;
  float size = 0;
  float line_height = 0;
  bool bold = false, italic = false, underline = false;
  float letter_spacing = 0;

  bool operator==(const Segment&) const = default;
};

// Flattens the ranged styles into non-overlapping segments, later ranges
// winning, with every boundary on a character boundary.
std::vector<Segment> resolve_segments(const LayoutRequest& request, std::string_view text);

// The engine's attributes of the segments; with `underlines` false, none
// for underlines (they move no glyph and break no line), which are then
// given to the runs after breaking (see underline_runs in piece_layout.cpp).
PangoAttrList* make_attributes(const std::vector<Segment>& segments, bool underlines = true);

// The stretches of text underlined, in order: one for each underline
// attribute make_attributes gives the engine.
struct Underlined {
  std::size_t start = 0, end = 0;
};
std::vector<Underlined> underlined(const std::vector<Segment>& segments);

// The segment that holds byte `at`; the first one before any.
const Segment* segment_at(const std::vector<Segment>& segments, std::size_t at);

// The segments over [start, end), in the stretch's own offsets.
std::vector<Segment> segments_of(const std::vector<Segment>& segments, std::size_t start, std::size_t end);

}  // namespace qirt::engine
