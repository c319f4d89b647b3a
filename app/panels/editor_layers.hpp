#pragma once
// The layers of the editor area above the pages, bottom first, each only
// while its condition holds; the input-method catcher is always there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/panels/editor_area.hpp"
#include "app/view/completion_popup.hpp"

namespace qirt::view {

std::vector<gui::Element> floating_layers(const App& app, const PagesGeometry& g);

// The nine kinds over a backdrop, at the foot of the area.
gui::Element element_kind_menu(const App& app);
// The completion list's inputs, when completions are held and the caret is on a page.
std::optional<CompletionPopupSpec> completion_spec(const App& app, const PagesGeometry& g);

// A title field's name in the interface language, looked up by its key
// without regard to ASCII case; a key of more than 15 bytes, or one outside
// the standard fields, is shown as it stands.
std::string title_field_name(std::string_view key, bool urdu);
// "{name} · right-click for options", the tag over a title field being edited.
std::string title_field_tag(std::string_view key, bool urdu);

// The input-method catcher, placed at the caret box when there is one.
gui::Element input_method_layer(const App& app, const PagesGeometry& g);
// "Back to where you were writing", pointing to the side the caret is on.
gui::Element back_to_writing_pill(const App& app);

}  // namespace qirt::view
