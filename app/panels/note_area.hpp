#pragma once
// The text panels of free notes that never print (the scene note, the
// comment composer, a character's profile): one multi-line area whose
// direction follows its own text, a hint under it, placed at a window edge.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/state/app.hpp"
#include "qirt/gui/image.hpp"
#include "qirt/gui/text_editor.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

struct NotePanelSpec {
  std::optional<std::string> title;
  std::optional<gui::SvgHandle> icon;  // drawn before the title
  std::shared_ptr<gui::TextEditorContent> content;  // owned by the state; only read here
  std::string widget_id;
  std::string placeholder;
  std::function<Message(gui::EditorAction)> on_edit;
  std::string hint;
  std::optional<gui::Element> extra;
  bool beside_sidebar = false;
};

// Right to left for a right-to-left text, and for one without a strong
// letter under the Urdu interface.
bool note_reads_rtl(std::string_view text, bool urdu_interface);

gui::Element view_note_area(const App& app, NotePanelSpec spec);

}  // namespace qirt::view
