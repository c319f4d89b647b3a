#pragma once
// The editor area: the pages and everything that floats over them while the
// writer works (caret, selection and highlights, the input-method catcher,
// the popups, the bars and the "Back to where you were writing" pill), as
// one stack of layers built from the application state on each view pass.

#include <optional>

#include "app/state/app.hpp"
#include "app/view/page_window.hpp"
#include "app/view/pages_view.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The pages column's geometry at the state's zoom and pages-view width.
struct PagesGeometry {
  float zoom = 1, scale = 4.0f / 3.0f, stride = 0;
  float page_width = 0, page_height = 0;  // pixels
  PageWindow window;
  bool operator==(const PagesGeometry&) const = default;
};
PagesGeometry pages_geometry(const App& app);
// Top of page `index` in the editor area (the scroll offset taken off).
float page_top_on_screen(const App& app, const PagesGeometry& g, std::size_t index);

// Panels over the pages that hide the caret while open (the find field's
// focus counts too); the input-method box follows the same rule.
bool caret_hidden_by_panels(const App& app);
// The caret rule: pages shown, no hiding panel (the caret is placed), and the
// blink on, a range selected or the writer idle for a minute (it shows).
bool caret_drawn(const App& app);
bool caret_placed(const App& app);
// The blink's part of the rule, which the view leaves to the frame: the caret
// is placed whenever the panels leave it, and drawn while this holds.
bool caret_blink_shown(const App& app);
// Where the caret stands when the panels leave it; none for a range or off the pages.
std::optional<CaretRect> caret_box(const App& app);
// Panels that take the bottom bar and the format bar away.
bool blocking_panel_open(const App& app);
// The pill: the caret is out of view where the writer last typed and no drag runs.
bool back_to_writing_shown(const App& app);

PagesViewInput editor_area_input(const App& app, const PagesGeometry& g);

gui::Element view_editor_area(const App& app);

}  // namespace qirt::view
