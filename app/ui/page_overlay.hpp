#pragma once
// The canvas over each shown page: selection, find matches and the block read
// aloud as translucent rectangles, the margin markers of scene notes, comments
// and alternates, and the caret bar. Presses on markers open their panels;
// other presses, multiple clicks, drags and right presses become page
// messages with the page index and the point in page points.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/gui/canvas.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt {

// A margin marker of a block (a scene note's, a comment's), in page points.
struct BlockMarker {
  std::size_t page = 0;
  float x = 0, y = 0;
  std::size_t block = 0;
  bool operator==(const BlockMarker&) const = default;
};
// The dots of a block's wordings: one a wording, the one in use filled.
struct AlternatesMarker {
  std::size_t page = 0;
  std::size_t block = 0;
  std::size_t versions = 0;  // the alternates and the wording in use
  std::size_t current = 0;   // the place of the wording in use, never past the alternates
  float x = 0, y = 0;
  bool right_to_left = false;
  bool operator==(const AlternatesMarker&) const = default;
};

// What the overlay draws over the pages, each piece on its page: the editor
// area gathers it for the pages near the viewport, and each page's overlay
// draws its own share (`overlay::marks_on`).
struct OverlayMarks {
  std::vector<HighlightRect> selection;
  std::vector<HighlightRect> find_matches;
  std::vector<HighlightRect> reading_block;
  std::vector<BlockMarker> scene_note_markers;
  std::vector<BlockMarker> comment_markers;
  std::vector<AlternatesMarker> alternates_markers;
  std::optional<CaretRect> caret;
  bool operator==(const OverlayMarks&) const = default;
};

struct OverlayClickState {
  std::optional<gui::ClockInstant> last_press;
  gui::Point last_press_position;  // pixels relative to the canvas
  bool dragging = false;
  std::uint8_t click_count = 0;
  bool operator==(const OverlayClickState&) const = default;
};

// One page's canvas: its share of the marks and how to draw them.
struct PageOverlay : OverlayMarks {
  using State = OverlayClickState;
  // Presses, releases and drags; keys reach the pages through the application.
  static constexpr gui::EventKinds reads = gui::EventKinds::of({gui::EventKind::Pointer});

  std::uint64_t page = 0;
  std::optional<gui::Color> caret_color;
  float scale = 4.0f / 3.0f;  // pixels per point

  void draw(const State& state, gui::canvas::Frame& frame, const gui::Theme& theme, gui::Rectangle bounds,
            gui::Cursor cursor) const;
  std::pair<gui::EventStatus, std::optional<Message>> update(State& state, const gui::Event& event,
                                                             gui::Rectangle bounds, gui::Cursor cursor,
                                                             const gui::CanvasInput& input) const;
  gui::Interaction mouse_interaction(const State& state, gui::Rectangle bounds, gui::Cursor cursor) const;
  bool operator==(const PageOverlay&) const = default;
};

namespace overlay {

// Fixed colours, whatever the palette.
extern const gui::Color kReadingBlock, kFindMatch, kSelection, kMarkerStroke, kCommentFill, kCaret;

// The entries of `list` on `page`, in order.
template <class Mark>
std::vector<Mark> on_page(const std::vector<Mark>& list, std::size_t page) {
  std::vector<Mark> out;
  for (const Mark& m : list)
    if (m.page == page) out.push_back(m);
  return out;
}
// The share of `marks` on `page`.
OverlayMarks marks_on(const OverlayMarks& marks, std::size_t page);

// The first alternates marker whose dot row holds the point (page points).
std::optional<AlternatesMarker> alternates_marker_at(const std::vector<AlternatesMarker>& markers, float px, float py);
// Whether a press repeats the last: under 450 ms later and under 5 px away.
bool is_repeated_click(const OverlayClickState& state, gui::ClockInstant now, gui::Point position);

// The canvas of one page at the page's size in pixels.
gui::Canvas<Message, PageOverlay> page_overlay(PageOverlay program, float width_px, float height_px);

}  // namespace overlay
}  // namespace qirt
