/*
 * Draws the rename dialog from the two names held in rename_box and turns input into messages.
 * Typing sends the whole new text as RenameTextChanged, and the names are compared afresh when the
 * view is built. That one result decides whether Enter and the Rename button send ConfirmRename,
 * so the two can't disagree.
 */
#include "app/view/rename_dialog.hpp"

#include <string>

#include "app/state/messages/notes.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/text_field.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/button_content.hpp"
#include "app/view/field_rules.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/sheets.hpp"
#include "app/view/side_panel.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {

// Both names are trimmed before comparing, so "Sara " is no change from "Sara", and a field of
// spaces counts as blank. Case still matters: "SARA" to "Sara" is allowed.
bool rename_is_allowed(std::string_view old_name, std::string_view new_name) {
  const std::string_view name = text::trim(new_name);
  return !name.empty() && name != text::trim(old_name);
}

gui::Element view_rename_dialog(const App& app) {
  // This test has to stay ahead of the binding below, which dereferences the optional.
  if (!app.rename_box) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const auto& [old_name, new_name] = *app.rename_box;
  // A blank name would wipe every cue and the old one changes nothing: the
  // dialog only offers a rename that does something.
  const bool allowed = rename_is_allowed(old_name, new_name);

  TextField field = field::make(field_placeholder(old_name), new_name);
  field.id(gui::WidgetId("rename"))
      .on_input([](std::string s) { return Message(msg::RenameTextChanged{std::move(s)}); })
      .padding(gui::Padding{2, 12, 2, 12})
      .style(style::text_input)
      .alignment(field_alignment_for(new_name, rtl));
  if (allowed) field.on_submit(Message(MessageTag::ConfirmRename));

  gui::Container note(ui::colored_text(t[ui::slot::changes_every_cue_and_every], 11, theme::current_palette().text_muted));
  note.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);

  ButtonContent cancel = ButtonContent::make(rtl, ButtonTone::Quiet, t[ui::slot::cancel]);
  cancel.shortcut = "Esc";
  cancel.press(Message(MessageTag::CloseOverlays));
  ButtonContent rename = ButtonContent::make(rtl, ButtonTone::Primary, t[ui::slot::rename_55]);
  rename.shortcut = "↩";
  if (allowed) rename.press(Message(MessageTag::ConfirmRename));
  std::vector<gui::Element> parts;
  // The stretching space comes first so that it takes the spare width and the buttons sit together
  // at the row's end.
  parts.push_back(gui::horizontal_space());
  parts.push_back(button_content(cancel));
  parts.push_back(button_content(rename));
  gui::Flex footer = ui::row_from_list(rtl, std::move(parts));
  footer.spacing(8).width(gui::Length::fill());

  SidePanel panel = SidePanel::make(rtl);
  // The old name is joined straight onto the texts on either side, so any spacing around it has to
  // be part of those texts.
  panel.title = std::string(t[ui::slot::rename_64]) + old_name + std::string(t[ui::slot::everywhere]);
  panel.width = 340;
  panel.padding = 18;
  panel.spacing = 12;
  gui::Element built =
      std::move(panel).push_text_field(std::move(field)).push_element(std::move(note)).footer(std::move(footer)).view();
  return gui::stack(overlay_backdrop(), modal_dialog(std::move(built), 140, 320));
}

}  // namespace qirt::view
