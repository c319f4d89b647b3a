/*
 * Draws the command bar from App: a query row above a rule and the scrolling list of results.
 * Typing does not change the field directly but sends the new text as a message, and the next
 * build shows the query App then holds. The rows come from the palette code, which gets the whole
 * App.
 */
#include "app/view/command_bar.hpp"

#include <string>

#include "app/editing/command_rows.hpp"
#include "app/state/messages/settings.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/style.hpp"
#include "app/ui/text_field.hpp"
#include "app/ui/texts.hpp"
#include "app/view/field_rules.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/sheets.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// Enter is the keyboard handler's: it runs the highlighted row while the bar is open.
gui::Element query_field(const std::string& query, bool urdu) {
  // At size 16 the relative line height gives 35.2 px, and the padding of 3 above and below makes
  // 41.2. The alignment depends on the query as well as the language, so it can change while
  // typing.
  TextField field = field::make(field_placeholder(ui::ui_text(urdu)[ui::slot::type_a_command_or_a]), query);
  field.id(gui::WidgetId("command-input"))
      .on_input([](std::string text) { return Message(msg::CommandQueryChanged{std::move(text)}); })
      .size(16)
      .line_height(gui::LineHeight::relative(2.2f))
      .padding(gui::Padding{3, 12, 3, 12})
      .style(style::bare_text_input)
      .alignment(field_alignment_for(query, urdu));
  return field;
}

// The parts are listed for left to right; the mirrored row turns them round for Urdu.
gui::Element header_row(const std::string& query, bool urdu) {
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(icons::magnifier(), 18, 10));
  parts.push_back(query_field(query, urdu));
  parts.push_back(ui::badge("Esc"));
  gui::Flex row = ui::mirrored_fill_row(urdu, 10, std::move(parts));
  row.padding(gui::Padding{6, 16, 6, 16});
  return row;
}

}  // namespace

gui::Element view_command_bar(const App& app) {
  // The optional is itself the open flag: an empty string is an open bar with nothing typed.
  // Returning here also guards the dereference below and saves ranking rows for a closed bar.
  if (!app.command_query) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  const bool urdu = app.ui_urdu;
  gui::Element list = gui::scrollable<Message>(palette::command_rows(app))
                          .scrollbar_width(10)
                          .scroller_width(10)
                          .style(style::scrollable)
                          .width(gui::Length::fill())
                          .height(gui::Length::shrink());
  // The query row and the rule are outside the scrollable, so they stay in place while the results
  // move beneath them.
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(header_row(*app.command_query, urdu)).push(ui::rule_horizontal()).push(std::move(list));
  column.width(gui::Length::fixed(command_bar_width));
  return modal_sheet(std::move(column), command_bar_top, command_bar_max_height);
}

}  // namespace qirt::view
