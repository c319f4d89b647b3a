#include "text_styles.hpp"

#include "engine_units.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>

namespace qirt::engine {

namespace {

// A range's bytes snapped outward to character boundaries within the text.
std::pair<std::size_t, std::size_t> snapped(const RangeStyle& r, std::string_view text) {
  const std::size_t start = text::floor_boundary(text, std::min(r.start, text.size()));
  const std::size_t end = text::ceil_boundary(text, std::min(r.end, text.size()));
  return {start, std::max(start, end)};
}

}  // namespace

std::vector<Segment> resolve_segments(const LayoutRequest& request, std::string_view text) {
  std::vector<std::size_t> cuts = {0, text.size()};
  cuts.reserve(2 + 2 * request.ranges.size());
  for (const auto& r : request.ranges) {
    const auto [start, end] = snapped(r, text);
    cuts.push_back(start);
    cuts.push_back(end);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  // Each stack the request names is made once: the ranges name few.
  std::vector<FamilyStack> stacks = {FamilyStack(request.families)};
  auto stack_of = [&](const std::string& names) {
    for (const FamilyStack& known : stacks) {
      if (known.names() == names) return known;
    }
    return stacks.emplace_back(names);
  };
  std::vector<Segment> segments;
  segments.reserve(cuts.size());
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    segments.push_back(Segment{cuts[k], cuts[k + 1], stacks.front(), request.size, request.line_height});
  }
  // Each range touches only the segments it covers (found by binary search),
  // so a paragraph with a widened gap per word stays linear.
  for (const auto& r : request.ranges) {
    const auto [start, end] = snapped(r, text);
    if (start == end) continue;
    const std::optional<FamilyStack> families = r.families ? std::optional(stack_of(*r.families)) : std::nullopt;
    auto it = std::lower_bound(segments.begin(), segments.end(), start,
                               [](const Segment& seg, std::size_t at) { return seg.start < at; });
    for (; it != segments.end() && it->end <= end; ++it) {
      Segment& seg = *it;
      if (families) seg.families = *families;
      if (r.size) seg.size = *r.size;
      if (r.line_height) seg.line_height = *r.line_height;
      seg.bold = seg.bold || r.bold;
      seg.italic = seg.italic || r.italic;
      seg.underline = seg.underline || r.underline;
      if (r.letter_spacing != 0) seg.letter_spacing = r.letter_spacing;
    }
  }
  return segments;
}

namespace {

// Calls `each(first, last)` for every maximal stretch of segments that agree
// on a style.
template <class Same, class Each>
void for_each_stretch(const std::vector<Segment>& segments, Same same, Each each) {
  std::size_t k = 0;
  while (k < segments.size()) {
    std::size_t j = k + 1;
    while (j < segments.size() && same(segments[k], segments[j])) ++j;
    each(segments[k], segments[j - 1]);
    k = j;
  }
}

// Emits one attribute per maximal stretch of segments that agree on it.
template <class Same, class Make>
void emit_runs(std::vector<PangoAttribute*>& out, const std::vector<Segment>& segments, Same same, Make make) {
  for_each_stretch(segments, same, [&](const Segment& first, const Segment& last) {
    if (PangoAttribute* attr = make(first)) {
      attr->start_index = static_cast<guint>(first.start);
      attr->end_index = static_cast<guint>(last.end);
      out.push_back(attr);
    }
  });
}

bool same_underline(const Segment& a, const Segment& b) { return a.underline == b.underline; }

}  // namespace

PangoAttrList* make_attributes(const std::vector<Segment>& segments, bool underlines) {
  PangoAttrList* list = pango_attr_list_new();
  std::vector<PangoAttribute*> attrs;
  // No colour: runs take the request's colour from us, and the engine copies
  // every attribute onto every run it splits at an underline.
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.families == b.families; },
      [](const Segment& s) { return pango_attr_family_new(s.families.names().c_str()); });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.size == b.size; },
      [](const Segment& s) { return pango_attr_size_new_absolute(to_units(s.size)); });
  emit_runs(
      attrs, segments,
      [](const Segment& a, const Segment& b) { return a.line_height == b.line_height; },
      [](const Segment& s) { return pango_attr_line_height_new_absolute(to_units(s.line_height)); });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.bold == b.bold; },
      [](const Segment& s) {
        return s.bold ? pango_attr_weight_new(PANGO_WEIGHT_BOLD) : nullptr;
      });
  emit_runs(
      attrs, segments, [](const Segment& a, const Segment& b) { return a.italic == b.italic; },
      [](const Segment& s) {
        return s.italic ? pango_attr_style_new(PANGO_STYLE_ITALIC) : nullptr;
      });
  if (underlines) {
    emit_runs(attrs, segments, same_underline, [](const Segment& s) {
      return s.underline ? pango_attr_underline_new(PANGO_UNDERLINE_SINGLE) : nullptr;
    });
  }
  emit_runs(
      attrs, segments,
      [](const Segment& a, const Segment& b) { return a.letter_spacing == b.letter_spacing; },
      [](const Segment& s) {
        return s.letter_spacing != 0 ? pango_attr_letter_spacing_new(to_units(s.letter_spacing))
                                     : nullptr;
      });
  // In start order the list only ever appends; no two attributes of one
  // kind overlap, so their order among equal starts does not matter.
  std::stable_sort(attrs.begin(), attrs.end(),
                   [](const PangoAttribute* a, const PangoAttribute* b) { return a->start_index < b->start_index; });
  for (PangoAttribute* attr : attrs) pango_attr_list_insert(list, attr);
  return list;
}

std::vector<Underlined> underlined(const std::vector<Segment>& segments) {
  std::vector<Underlined> out;
  for_each_stretch(segments, same_underline, [&](const Segment& first, const Segment& last) {
    if (first.underline) out.push_back(Underlined{first.start, last.end});
  });
  return out;
}

const Segment* segment_at(const std::vector<Segment>& segments, std::size_t at) {
  if (segments.empty()) return nullptr;
  auto it = std::upper_bound(segments.begin(), segments.end(), at,
                             [](std::size_t a, const Segment& seg) { return a < seg.start; });
  return it == segments.begin() ? &segments.front() : &*std::prev(it);
}

std::vector<Segment> segments_of(const std::vector<Segment>& segments, std::size_t start, std::size_t end) {
  std::vector<Segment> out;
  auto it = std::upper_bound(segments.begin(), segments.end(), start,
                             [](std::size_t at, const Segment& seg) { return at < seg.end; });
  for (; it != segments.end() && it->start < end; ++it) {
    Segment seg = *it;
    seg.start = std::max(seg.start, start) - start;
    seg.end = std::min(seg.end, end) - start;
    out.push_back(std::move(seg));
  }
  if (out.empty() && !segments.empty()) {  // an empty stretch keeps the style around it
    Segment seg = *segment_at(segments, start);
    seg.start = seg.end = 0;
    out.push_back(std::move(seg));
  }
  return out;
}

}  // namespace qirt::engine
