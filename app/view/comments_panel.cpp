/*
 * Builds the comments overlay: a note area for writing, with the buttons, a caption and the list
 * of cards hung below it. view_comments_panel collects the entries from the script's blocks once
 * and lends them to both caption and list, so the two describe the same state. The composer in App
 * decides the title and whether Cancel is offered. App is only read here; edits, submitting and
 * cancelling leave as messages.
 */
#include "app/view/comments_panel.hpp"

#include <algorithm>

#include "app/editing/comments.hpp"
#include "app/panels/note_area.hpp"
#include "app/state/messages/comments.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/texts.hpp"
#include "app/view/bounded_list.hpp"
#include "app/view/button_content.hpp"
#include "app/view/comment_cards.hpp"
#include "app/view/icons.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/pieces.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/switches.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;

const gui::SvgHandle& comment_icon() {
  // The static handle is built on the first call and shared by later ones, so the path is not
  // prepared again for every redraw.
  static const gui::SvgHandle h = stroked_icon(
      "<path d=\"M5 4.25H15A1.75 1.75 0 0 1 16.75 6V12.25A1.75 1.75 0 0 1 15 14H9L6.25 16.75V14H5"
      "A1.75 1.75 0 0 1 3.25 12.25V6A1.75 1.75 0 0 1 5 4.25Z\"/>");
  return h;
}

gui::Element composer_buttons(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  // Cancel appears only while an existing comment is being edited; a new comment has the submit
  // button alone.
  if (app.comment_composer && app.comment_composer->editing)
    parts.push_back(button_content(ButtonContent::make(urdu, ButtonTone::Quiet, t[s::cancel])
                                       .press(msg::OpenComments{std::nullopt})));
  ButtonContent submit = ButtonContent::make(urdu, ButtonTone::Primary, t[s::comment]);
  // This only shows the shortcut on the button; no key is bound here. The message below is a bare
  // tag without text, so what is submitted has to come from the state.
  submit.shortcut = ctrl_hint("↩");
  parts.push_back(button_content(submit.press(Message(MessageTag::SubmitComment))));
  return ui::mirrored_row(urdu, 8.0f, std::move(parts));
}

gui::Element comment_list(const App& app, const std::vector<palette::CommentEntry>& entries) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  // These pointers refer to elements of `entries`, which therefore has to outlive the building of
  // the cards below.
  const std::vector<const palette::CommentEntry*> shown = collect_shown_comments(entries, app.comments_show_resolved);
  const float limit = list_height_limit(app.viewport_height, 420.0f);
  // The filtered list is tested, so this branch is also taken when every comment is resolved and
  // resolved ones are hidden.
  if (shown.empty()) {
    std::vector<gui::Element> note;
    note.push_back(icon_note(comment_icon(), ui::shortcut_label(t[s::no_comments_yet_select_some])));
    return bounded_list(std::move(note), 8.0f, 6.0f, limit);
  }
  // The order follows the struct's fields: resolve, reopen, edit, remove. All four have the same
  // type, so a swapped pair would compile and put the wrong tooltip on a button.
  const CommentTooltips tips{t[s::resolve], t[s::reopen], t[s::edit], t[s::delete_text]};
  return bounded_list(comment_cards(shown, t, urdu, app.editor.script, tips, comments::local_day(app)), 8.0f, 6.0f,
                      limit);
}

gui::Element caption(const App& app, const std::vector<palette::CommentEntry>& entries) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  // The count ignores the switch for resolved comments. With five comments, two of them resolved,
  // it is three whether the list shows three cards or five.
  const auto open = static_cast<std::uint32_t>(
      std::count_if(entries.begin(), entries.end(), [](const palette::CommentEntry& e) { return !e.comment->resolved; }));
  const std::string text =
      std::string(t[s::comments]) + std::string(t[s::list_separator]) + i18n::open_count(t, urdu, open);
  std::vector<gui::Element> end;
  end.push_back(role_text(TextRole::Caption, t[s::show_resolved], palette_colour(10)));
  end.push_back(toggle_show_resolved(app.comments_show_resolved));
  return caption_row(urdu, text, ui::mirrored_row(urdu, 8.0f, std::move(end)));
}

}  // namespace

std::string comments_panel_title(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  if (!app.comment_composer) return {};
  // Editing is tested before the quote, so an edited comment that has a quote still gets the
  // editing title.
  if (app.comment_composer->editing) return std::string(t[s::edit_comment]);
  if (app.comment_composer->quote.empty()) return std::string(t[s::on_this_paragraph]);
  // The quote is isolated, so words of the other script keep their own order inside the marks.
  return std::string(t[s::on_123]) + "\u2068" + app.comment_composer->quote + "\u2069" + std::string(t[s::on_quote_end]);
}

gui::Element view_comments_panel(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::vector<palette::CommentEntry> entries = palette::collect_comment_entries(app.editor.script.blocks);
  gui::Flex extra = gui::column();
  extra.spacing(12.0f).width(gui::Length::fill());
  extra.push(composer_buttons(app)).push(ui::rule_horizontal()).push(caption(app, entries));
  extra.push(comment_list(app, entries));
  NotePanelSpec spec;
  spec.title = comments_panel_title(app);
  spec.icon = comment_icon();
  spec.content = app.comment_area;
  spec.widget_id = "comment";
  spec.placeholder = std::string(t[s::write_a_comment]);
  // The lambda captures nothing, so it stays valid after this call returns, however long the panel
  // keeps it.
  spec.on_edit = [](gui::EditorAction a) { return Message(msg::CommentEdited{std::move(a)}); };
  spec.hint = std::string(t[s::comments_stay_in_qirt_they]);
  spec.extra = gui::Element(std::move(extra));
  std::vector<gui::Element> layers;
  // The backdrop must be the first layer, so that the panel is drawn over it.
  layers.push_back(overlay_backdrop());
  layers.push_back(view_note_area(app, std::move(spec)));
  return gui::Stack(std::move(layers));
}

}  // namespace qirt::view
