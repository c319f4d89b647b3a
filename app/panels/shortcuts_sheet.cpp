/*
 * Lays the table of shortcuts out as a modal sheet. The window's width picks a column plan, the
 * plan names groups by their index in the table, and each group becomes a title, a rule and rows
 * of names and key caps. Keys are stored in one notation and turned into this platform's labels
 * when a row is drawn. The table is built once and shared; everything else is made anew from the
 * app's state on each call.
 */
#include "app/panels/shortcuts_sheet.hpp"

#include <algorithm>

#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/sheets.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// Draws a badge for each text shortcut_caps returns, so a row storing three shortcuts shows three
// caps, set from the right in Urdu.
gui::Element cap_row(std::string_view stored, bool urdu) {
  std::vector<gui::Element> caps;
  for (const std::string& cap : shortcut_caps(stored)) caps.push_back(ui::badge(cap));
  return ui::mirrored_row(urdu, 4, std::move(caps));
}

// The name's box takes all the width the caps leave, which pushes the caps to the row's far edge
// and lines them up down the column.
gui::Element shortcut_row(const ShortcutRow& r, bool urdu) {
  std::vector<gui::Element> parts;
  // The keys keep their width; in a narrow column the name wraps instead.
  gui::RichText name = ui::mixed_text(urdu ? r.urdu : r.english, 13, palette_colour(9), ui::figtree(), gui::Wrapping::Word);
  // This aligns the lines within a wrapped name, while the box below places the name as a whole;
  // an Urdu name needs both to end at the right.
  if (urdu) name.align_x(gui::Alignment::End);
  gui::Container name_box{gui::Element(std::move(name))};
  name_box.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  parts.push_back(gui::Element(std::move(name_box)));
  parts.push_back(cap_row(r.keys, urdu));
  gui::Flex row = ui::mirrored_fill_row(urdu, 12, std::move(parts));
  // Urdu rows are padded by 8 px in total and English ones by 10.
  const float pad = urdu ? 4 : 5;
  row.padding(gui::Padding{pad, 0, pad, 0});
  return row;
}

// The rows have a column of their own because they stand 2 px apart, while the title, the rule and
// the block of rows stand 8 px apart.
gui::Element group_column(const ShortcutGroup& g, bool urdu) {
  gui::Flex rows(gui::Axis::Vertical, {});
  rows.spacing(2).width(gui::Length::fill());
  for (const ShortcutRow& r : g.rows) rows.push(shortcut_row(r, urdu));
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(8).width(gui::Length::fill());
  column.push(title_row(urdu, urdu ? g.urdu : g.english, std::nullopt)).push(ui::rule_horizontal()).push(
      gui::Element(std::move(rows)));
  return column;
}

}  // namespace

// The order of the groups matters: shortcut_sheet_columns refers to them by position, 0 to 3, so
// moving or inserting a group here means changing its plans too. The texts are views of string
// literals, which last as long as the program, and the returned reference stays valid for just as
// long.
const std::vector<ShortcutGroup>& shortcut_groups() {
  static const std::vector<ShortcutGroup> groups = {
      {"Writing", "لکھنا",
       {{"↩", "Next element", "اگلا عنصر"},
        {"⇥", "Change element", "عنصر بدلیں"},
        {"⇧⇥", "Previous element", "پچھلا عنصر"},
        {"⌘1–9", "Set element", "عنصر چنیں"},
        {"⇧↩", "Line break", "نئی سطر"},
        {"⌘B  ⌘I  ⌘U", "Bold, italic, underline", "جلی، ترچھا، خط کشیدہ"},
        {"⌘D", "Dual dialogue", "دوہرا مکالمہ"},
        {"⇧⌘U", "Urdu phonetic keyboard", "اردو صوتی کی بورڈ"}}},
      {"Moving around", "آنا جانا",
       {{"⌘K", "Commands, scenes, pages", "کمانڈ، مناظر، صفحات"},
        {"⌘F", "Find", "تلاش"},
        {"⌥⌘F", "Find and replace", "تلاش اور تبدیل"},
        {"⌘G  ⇧⌘G", "Next, previous match", "اگلا، پچھلا"},
        {"PgUp  PgDn", "A screen up or down", "ایک اسکرین اوپر یا نیچے"},
        {"⌥⌘↑  ⌥⌘↓", "Move scene", "منظر منتقل کریں"},
        {"⌥⌘B", "Bookmark scene", "منظر پر نشانی"},
        {"⌥⌘J  ⌥⇧⌘J", "Next, previous bookmark", "اگلی، پچھلی نشانی"}}},
      {"Script", "اسکرپٹ",
       {{"⇧⌘H", "Home", "ہوم"},
        {"⌘N", "New script", "نیا اسکرپٹ"},
        {"⌘O", "Open", "کھولیں"},
        {"⌘S  ⇧⌘S", "Save, save as", "محفوظ، نئے نام سے"},
        {"⌘E", "Export", "برآمد کریں"},
        {"⌘P", "Print", "پرنٹ"},
        {"⌥⌘S", "Save a version", "نسخہ محفوظ کریں"},
        {"⌥⇧⌘S", "Versions", "نسخے"},
        {"⌥⌘N", "Scene note", "منظر کا نوٹ"},
        {"⌥⌘M", "Comment on a line", "سطر پر تبصرہ"},
        {"⌥⌘L", "Alternate for a line", "سطر کا روپ"},
        {"⌥⌘←  ⌥⌘→", "Switch between alternates", "روپ بدلیں"},
        {"⌘Z  ⇧⌘Z", "Undo, redo", "واپس، دوبارہ"}}},
      {"View", "منظر نامہ",
       {{"⌘\\", "Show or hide scenes", "مناظر دکھائیں یا چھپائیں"},
        {"⇧⌘B", "Index cards", "انڈیکس کارڈ"},
        {"⇧⌘R", "Report", "رپورٹ"},
        {"⌥⌘R", "Read aloud", "پڑھ کر سنائیں"},
        {"⇧⌘F", "Focus mode", "توجہ موڈ"},
        {"⌘+  ⌘−  ⌘0", "Zoom", "زوم"},
        {"⌘,", "Preferences", "ترجیحات"},
        {"⌘/", "This sheet", "یہ فہرست"}}},
  };
  return groups;
}

// The label is made first and then split, so it has to keep the double spaces of the stored keys.
// For the label "PgUp  PgDn" the first cut is at 4 and the next piece starts at 6; no further cut
// is found, so the rest is the last cap. Offsets count bytes, which is harmless for the key signs,
// as a space byte cannot occur inside a longer UTF-8 character. A label without a double space
// gives one cap.
std::vector<std::string> shortcut_caps(std::string_view stored) {
  const std::string text = ui::shortcut_label(stored);
  std::vector<std::string> caps;
  for (std::size_t at = 0;;) {
    const std::size_t cut = text.find("  ", at);
    caps.push_back(text.substr(at, cut == std::string::npos ? std::string::npos : cut - at));
    if (cut == std::string::npos) break;
    at = cut + 2;
  }
  return caps;
}

// A width of 1119 gives two columns, 1120 to 1299 three, and 1300 or more four; an unknown window
// size falls through to three. The groups hold 8, 8, 13 and 8 rows, so the columns carry 16 and 21
// rows in the first plan and 16, 13 and 8 in the last. Each plan must list every group once, or a
// group is missing or drawn twice.
SheetColumns shortcut_sheet_columns(const std::optional<WindowSize>& window) {
  if (window && window->width < 1120) return {{{0, 1}, {2, 3}}, 40, 780};
  if (window && window->width >= 1300) return {{{0}, {2}, {1}, {3}}, 28, 1240};
  return {{{0, 3}, {2}, {1}}, 36, 1000};
}

// Stacks the given groups in the order of the list, 26 px apart. An index past the table's end is
// skipped, and an empty list gives an empty column.
gui::Element view_shortcuts_sheet(bool urdu, const std::vector<std::size_t>& groups) {
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(26).width(gui::Length::fill());
  const auto& all = shortcut_groups();
  for (std::size_t g : groups)
    if (g < all.size()) column.push(group_column(all[g], urdu));
  return column;
}

gui::Element shortcuts_sheet(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  // The window as last reported (the kept preference only until then).
  const std::optional<WindowSize>& window = app.pending_window_size ? app.pending_window_size : app.window_size;
  const SheetColumns layout = shortcut_sheet_columns(window);
  std::vector<gui::Element> columns;
  // Each column is set to fill, so they share the row's width equally, whatever number of groups
  // they hold.
  for (const auto& list : layout.groups) {
    gui::Container c{view_shortcuts_sheet(urdu, list)};
    c.width(gui::Length::fill());
    columns.push_back(gui::Element(std::move(c)));
  }
  gui::Flex row = ui::row_from_list(urdu, std::move(columns));
  row.spacing(layout.spacing).width(gui::Length::fill());
  std::vector<gui::Element> foot;
  foot.push_back(ui::colored_text(t[ui::slot::everything_else_and_every_scene], 12, palette_colour(10)));
  foot.push_back(ui::spaced_parts_row(ctrl_hint("K"), urdu));
  gui::Flex footer = ui::mirrored_row(urdu, 8, std::move(foot));
  gui::Container footer_line{gui::Element(std::move(footer))};
  footer_line.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  gui::Flex sheet(gui::Axis::Vertical, {});
  sheet.spacing(24).padding(gui::Padding{24, 18, 24, 32}).width(gui::Length::fixed(layout.width));
  sheet.push(sheet_header(urdu, t[ui::slot::keyboard_shortcuts], t[ui::slot::qirt_is_made_to_be],
                          Message(MessageTag::ToggleShortcuts)));
  // The bar has a band of its own beside the columns, and the scroll area
  // takes only the height the header and the footer leave.
  sheet.push(gui::scrollable<Message>(gui::Element(std::move(row)))
                 .scrollbar_width(10)
                 .scroller_width(10)
                 .embedded(8)
                 .style(style::scrollable)
                 .width(gui::Length::fill())
                 .height(gui::Length::fill()));
  // The rule and the footer are pushed after the scroll area and not into it, so they stay in view
  // while the columns scroll.
  gui::Flex bottom(gui::Axis::Vertical, {});
  bottom.spacing(12).width(gui::Length::fill()).push(ui::rule_horizontal()).push(gui::Element(std::move(footer_line)));
  sheet.push(gui::Element(std::move(bottom)));
  // The height follows the window down to a floor: a viewport 900 high gives 820, and one 300 high
  // gives 240 rather than 220.
  return modal_sheet(gui::Element(std::move(sheet)), 72, std::max(app.viewport_height - 80, 240.0f));
}

}  // namespace qirt::view
