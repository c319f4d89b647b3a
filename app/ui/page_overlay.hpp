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

namespace qirt {

struct OverlayRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // page points
  bool operator==(const OverlayRect&) const = default;
};
struct BlockMarker {
  float x = 0, y = 0;
  std::uint64_t block = 0;
  bool operator==(const BlockMarker&) const = default;
};
struct AlternatesMarker {
  std::uint64_t block = 0, versions = 0, current = 0;
  float x = 0, y = 0;
  bool right_to_left = false;
  bool operator==(const AlternatesMarker&) const = default;
};
struct OverlayCaret {
  float x = 0, top = 0, bottom = 0;
  bool operator==(const OverlayCaret&) const = default;
};

struct OverlayClickState {
  std::optional<gui::ClockInstant> last_press;
  gui::Point last_press_position;  // pixels relative to the canvas
  bool dragging = false;
  std::uint8_t click_count = 0;
  bool operator==(const OverlayClickState&) const = default;
};

struct PageOverlay {
  using State = OverlayClickState;

  std::vector<OverlayRect> selection;
  std::vector<OverlayRect> find_matches;
  std::vector<OverlayRect> reading_block;
  std::vector<BlockMarker> scene_note_markers;
  std::vector<BlockMarker> comment_markers;
  std::vector<AlternatesMarker> alternates_markers;
  std::optional<OverlayCaret> caret;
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

// The first alternates marker whose dot row holds the point (page points).
std::optional<AlternatesMarker> alternates_marker_at(const std::vector<AlternatesMarker>& markers, float px, float py);
// Whether a press repeats the last: under 450 ms later and under 5 px away.
bool is_repeated_click(const OverlayClickState& state, gui::ClockInstant now, gui::Point position);

// The canvas of one page at the page's size in pixels.
gui::Canvas<Message, PageOverlay> page_overlay(PageOverlay program, float width_px, float height_px);

}  // namespace overlay
}  // namespace qirt
