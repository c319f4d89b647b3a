/*
 * Draws one page's marks and turns pointer events on that page into messages. Marks are kept in
 * page points: `draw` multiplies them by `scale`, while `update` and `mouse_interaction` divide
 * the cursor position by it, so hit tests do not depend on the zoom. `marks_on` picks a page's
 * share before its `PageOverlay` is drawn. The click state carries over between events, so that
 * presses can be counted and a drag followed until its release.
 */
#include "app/ui/page_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "app/state/messages/comments.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"

namespace qirt {

namespace overlay {

// The low alpha of the first three fills lets the page text show through, and lets them show
// through one another where they overlap.
const gui::Color kReadingBlock{0.24f, 0.52f, 0.86f, 0.16f};
const gui::Color kFindMatch{0.79f, 0.39f, 0.26f, 0.12f};
const gui::Color kSelection{0.79f, 0.39f, 0.26f, 0.26f};
const gui::Color kMarkerStroke{0.56f, 0.54f, 0.50f, 1.0f};
const gui::Color kCommentFill{0.79f, 0.39f, 0.26f, 1.0f};
const gui::Color kCaret{0.12f, 0.11f, 0.10f, 1.0f};

namespace {

// At most five dots stand for a block, however many wordings it has. `draw` uses the same limit,
// and the two must agree for the hit area to match the row.
float dot_count(const AlternatesMarker& m) { return static_cast<float>(std::min<std::size_t>(m.versions, 5)); }

// The hit area is a square, not a circle: with a reach of 8, a point 7 away on both axes still
// hits.
bool near_marker(const BlockMarker& m, float px, float py, float reach) {
  return std::abs(px - m.x) <= reach && std::abs(py - m.y) <= reach;
}

}  // namespace

OverlayMarks marks_on(const OverlayMarks& marks, std::size_t page) {
  OverlayMarks out;
  out.selection = on_page(marks.selection, page);
  out.find_matches = on_page(marks.find_matches, page);
  out.reading_block = on_page(marks.reading_block, page);
  out.scene_note_markers = on_page(marks.scene_note_markers, page);
  out.comment_markers = on_page(marks.comment_markers, page);
  out.alternates_markers = on_page(marks.alternates_markers, page);
  if (marks.caret && marks.caret->page == page) out.caret = marks.caret;
  return out;
}

std::optional<AlternatesMarker> alternates_marker_at(const std::vector<AlternatesMarker>& markers, float px, float py) {
  for (const auto& m : markers) {
    // Dots stand 5 points apart with a radius of 1.6, and 3 more points are allowed at each end.
    // Three dots give 2.5 × 2 + 1.6 + 3 = 9.6 points to each side of the centre.
    const float half_row = 2.5f * (dot_count(m) - 1) + 1.6f + 3;
    if (std::abs(px - m.x) <= half_row && std::abs(py - m.y) <= 6) return m;
  }
  return std::nullopt;
}

bool is_repeated_click(const OverlayClickState& state, gui::ClockInstant now, gui::Point position) {
  if (!state.last_press) return false;
  const auto elapsed = now - *state.last_press;
  // A time before the last press gives a negative span and does not count as a repeat. Both
  // positions must be in canvas pixels, so the 5 px limit stays the same at each zoom.
  return elapsed >= gui::Duration::zero() && elapsed < std::chrono::milliseconds(450) &&
         position.distance(state.last_press_position) < 5.0f;
}

gui::Canvas<Message, PageOverlay> page_overlay(PageOverlay program, float width_px, float height_px) {
  return gui::canvas_of<Message>(std::move(program))
      .width(gui::Length::fixed(width_px))
      .height(gui::Length::fixed(height_px));
}

}  // namespace overlay

void PageOverlay::draw(const State&, gui::canvas::Frame& frame, const gui::Theme&, gui::Rectangle,
                       gui::Cursor) const {
  using gui::canvas::Path;
  using gui::canvas::Stroke;
  // Markers are built from `u`, 6 points in pixels, so they grow with the page.
  const float s = scale, u = 6 * s;
  // Later lists paint over earlier ones, which puts the selection on top. The colour is chosen by
  // the address of the list, so the loop must go over the members themselves and not over copies.
  for (const auto* list : {&reading_block, &find_matches, &selection}) {
    const gui::Color c = list == &reading_block ? overlay::kReadingBlock
                         : list == &find_matches ? overlay::kFindMatch
                                                 : overlay::kSelection;
    for (const auto& r : *list) frame.fill_rectangle({r.x0 * s, r.y0 * s, (r.x1 - r.x0) * s, (r.y1 - r.y0) * s}, c);
  }
  // The line width follows the scale but stays at least one pixel, so outlines remain visible on a
  // small page.
  const Stroke marker{overlay::kMarkerStroke, std::max(0.9f * s, 1.0f), gui::canvas::LineCap::Butt,
                      gui::canvas::LineJoin::Miter};
  for (const auto& m : scene_note_markers) {
    const gui::Point c{m.x * s, m.y * s};
    frame.stroke(Path().rounded_rectangle({c.x - u, c.y - u, 2 * u, 2 * u}, 0.3f * u), marker);
    for (float dy : {-0.35f * u, 0.35f * u})
      frame.stroke(Path().move_to({c.x - 0.5f * u, c.y + dy}).line_to({c.x + 0.5f * u, c.y + dy}), marker);
  }
  for (const auto& m : comment_markers) {
    const gui::Point c{m.x * s, m.y * s};
    // Corners of the speech bubble in units of `u` around the marker's centre, y pointing down.
    // The point at (-0.6, 1.05) is the tip of the tail; `close` joins the last corner to the
    // first.
    static constexpr float bubble[][2] = {{-1, -0.8f}, {1, -0.8f},     {1, 0.55f},  {-0.15f, 0.55f},
                                          {-0.6f, 1.05f}, {-0.6f, 0.55f}, {-1, 0.55f}};
    Path p;
    p.move_to({c.x + bubble[0][0] * u, c.y + bubble[0][1] * u});
    for (std::size_t i = 1; i < std::size(bubble); ++i) p.line_to({c.x + bubble[i][0] * u, c.y + bubble[i][1] * u});
    frame.fill(p.close(), overlay::kCommentFill);
  }
  const Stroke ring{overlay::kMarkerStroke, std::max(0.8f * s, 1.0f), gui::canvas::LineCap::Butt,
                    gui::canvas::LineJoin::Miter};
  for (const auto& m : alternates_markers) {
    const std::size_t n = std::min<std::size_t>(m.versions, 5);
    if (n == 0) continue;
    // A wording past the fifth fills the last dot: with 8 versions and current 6, n is 5 and
    // filled is min(4, 6) = 4. The check for zero above must come first, because `n - 1` would
    // wrap around.
    const std::size_t filled = std::min(n - 1, m.current);
    // Centres the row on the marker: three dots stand at x - 5, x and x + 5.
    const float first = m.x - 2.5f * static_cast<float>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
      // Right to left, the first wording takes the rightmost place; `i` still names the wording,
      // so the comparison with `filled` needs no mirroring.
      const std::size_t slot = m.right_to_left ? n - 1 - i : i;
      const gui::Point c{(first + 5 * static_cast<float>(slot)) * s, m.y * s};
      if (i == filled) frame.fill(Path().circle(c, 1.6f * s), overlay::kMarkerStroke);
      else frame.stroke(Path().circle(c, 1.6f * s), ring);
    }
  }
  // Painted last, over the other marks. The bar is 2 pixels wide at any scale and starts on a
  // whole pixel: a caret at 100.4 covers 99 to 101.
  if (caret)
    frame.fill_blinking({std::round(caret->x * s) - 1, caret->top * s, 2.0f, (caret->bottom - caret->top) * s},
                        caret_color.value_or(overlay::kCaret));
}

// A press is tried against the markers first and becomes a page click only if it hits none. A
// marker press returns before the click state is touched, so it neither counts as a click nor
// starts a drag.
std::pair<gui::EventStatus, std::optional<Message>> PageOverlay::update(State& state, const gui::Event& event,
                                                                        gui::Rectangle bounds, gui::Cursor cursor,
                                                                        const gui::CanvasInput& input) const {
  using R = std::pair<gui::EventStatus, std::optional<Message>>;
  const auto captured = [](Message m) { return R{gui::EventStatus::Captured, std::move(m)}; };
  // Undoes the scaling of `draw`. The result is not clamped, so a drag past the edge gives points
  // outside the page.
  auto at = [&](gui::Point p) {
    return msg::PagePoint{page, (p.x - bounds.x) / scale, (p.y - bounds.y) / scale};
  };
  if (const auto* press = std::get_if<gui::ButtonPressed>(&event)) {
    const auto over = cursor.position_over(bounds);
    if (!over) return R{gui::EventStatus::Ignored, std::nullopt};
    const msg::PagePoint point = at(*over);
    if (press->button == gui::MouseButton::Right) {
      // Moves after a right press must not go on extending a drag begun with the left button.
      state.dragging = false;
      return captured(msg::PageRightClicked{point});
    }
    if (press->button != gui::MouseButton::Left) return R{gui::EventStatus::Ignored, std::nullopt};
    for (const auto& m : scene_note_markers)
      if (overlay::near_marker(m, point.x, point.y, 8)) return captured(msg::OpenSceneNote{m.block});
    for (const auto& m : comment_markers)
      if (overlay::near_marker(m, point.x, point.y, 9)) return captured(msg::OpenComments{m.block});
    if (auto m = overlay::alternates_marker_at(alternates_markers, point.x, point.y))
      return captured(msg::OpenAlternates{m->block});
    const gui::Point pixels{over->x - bounds.x, over->y - bounds.y};
    // Must be worked out before `last_press` and its position are overwritten below, or each press
    // would be compared with itself.
    const bool repeated = overlay::is_repeated_click(state, input.now, pixels);
    // Quick presses count 1, 2, 3 and then start again at 1, since 3 % 3 + 1 = 1.
    state.click_count = repeated ? static_cast<std::uint8_t>(state.click_count % 3 + 1) : 1;
    state.last_press = input.now;
    state.last_press_position = pixels;
    // Set for double and triple clicks too, so moving on with the button held sends `PageDragged`
    // after them as well.
    state.dragging = true;
    if (state.click_count == 3) return captured(msg::PageTripleClicked{point});
    if (state.click_count == 2) return captured(msg::PageDoubleClicked{point});
    return captured(msg::PagePressed{point});
  }
  if (const auto* release = std::get_if<gui::ButtonReleased>(&event)) {
    // Any left release ends a drag, also one the window reports after losing its grab.
    if (release->button == gui::MouseButton::Left && state.dragging) state.dragging = false;
    // The release is left as ignored, so other widgets can still act on it.
    return R{gui::EventStatus::Ignored, std::nullopt};
  }
  if (std::holds_alternative<gui::CursorMoved>(event) && state.dragging) {
    // Uses the cursor's position without the bounds test, so that a drag can go on outside this
    // canvas; its points still refer to this page.
    if (const auto p = cursor.position()) return captured(msg::PageDragged{at(*p)});
  }
  return R{gui::EventStatus::Ignored, std::nullopt};
}

gui::Interaction PageOverlay::mouse_interaction(const State&, gui::Rectangle bounds, gui::Cursor cursor) const {
  const auto over = cursor.position_over(bounds);
  if (!over) return gui::Interaction::None;
  // The markers' positions are in page points, so the cursor is converted before the tests.
  const float px = (over->x - bounds.x) / scale, py = (over->y - bounds.y) / scale;
  for (const auto* list : {&scene_note_markers, &comment_markers})
    for (const auto& m : *list)
      if (overlay::near_marker(m, px, py, 9)) return gui::Interaction::Pointer;
  if (overlay::alternates_marker_at(alternates_markers, px, py)) return gui::Interaction::Pointer;
  return gui::Interaction::Text;
}

}  // namespace qirt
