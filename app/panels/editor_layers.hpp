#pragma once
// The layers of the editor area above the pages, bottom first, each only
// while its condition holds; the input-method catcher is always there.

#include <optional>
#include <vector>

#include "app/panels/editor_area.hpp"
#include "app/view/completion_popup.hpp"

namespace qirt::view {

std::vector<gui::Element> floating_layers(const App& app, const PagesGeometry& g);

// The nine kinds over a backdrop, at the foot of the area.
gui::Element element_kind_menu(const App& app);
// The completion list's inputs, when completions are held and the caret is on a page.
std::optional<CompletionPopupSpec> completion_spec(const App& app, const PagesGeometry& g);

// The input-method catcher, placed at the caret box when there is one.
gui::Element input_method_layer(const App& app, const PagesGeometry& g);
// "Back to where you were writing", pointing to the side the caret is on.
gui::Element back_to_writing_pill(const App& app);

}  // namespace qirt::view
