/*
 * Shows how the script differs from a saved version, one row per change, or a short notice when
 * nothing differs. comparison_screen picks the layout by whether the comparison has entries, and
 * both layouts share the header with its actions. The entries mix scene headings with block
 * changes and are laid out in their stored order; each change row is given the old script from the
 * comparison and the current one from the editor. `now` is passed down only to word the version's
 * age in the subtitle.
 */
#include "app/view/comparison_screen.hpp"

#include <algorithm>
#include <limits>

#include "app/files/home_view.hpp"
#include "app/reports/compare_rows.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/view/sheets.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::view {
namespace {

namespace slot = ui::slot;

// A count too large for 32 bits is capped instead of wrapping: 4294967296 becomes 4294967295,
// where a plain cast would give 0.
std::uint32_t clamp32(std::uint64_t n) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// The stored version id travels in the messages unchanged; ids are never negative.
std::uint64_t version_of(const Comparison& c) { return static_cast<std::uint64_t>(std::max<std::int64_t>(c.version_id, 0)); }

std::vector<gui::Element> actions(bool urdu, const Comparison& c) {
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> out;
  // Without entries there is nothing to count or to mark, so both parts are left out. Restore and
  // the way back are offered in either case.
  if (!c.entries.empty()) {
    out.push_back(ui::colored_text(i18n::join_parts(t, urdu, clamp32(c.rewritten), clamp32(c.added), clamp32(c.cut)),
                                   12, palette_colour(9)));
    ButtonContent mark = ButtonContent::make(urdu, ButtonTone::Quiet, t[slot::mark_on_the_pages]);
    mark.icon = icons::pencil();
    mark.press(msg::PreviewVersion{version_of(c)});
    out.push_back(button_content(mark));
  }
  ButtonContent restore = ButtonContent::make(urdu, ButtonTone::Secondary, t[slot::restore]);
  restore.large = false;
  restore.press(msg::RestoreVersion{version_of(c)});
  out.push_back(button_content(restore));
  out.push_back(back_to_pages_button(urdu, Message(MessageTag::CloseComparison)));
  return out;
}

gui::Element header(bool urdu, const Comparison& c, std::int64_t now) {
  gui::Element subtitle = ui::colored_text(comparison_subtitle(urdu, c, now), 12, palette_colour(10));
  return page_header(urdu, ui::ui_text(urdu)[slot::compare], std::move(subtitle), actions(urdu, c));
}

gui::Element context_heading(bool urdu, const ChangeHeading& h) {
  const std::string_view text = text::trim(h.text);
  // A heading that is empty or blank after trimming stands for the part ahead of the first scene
  // and gets a fixed label. Any other is put through the page's casing for scene headings.
  const std::string shown = text.empty() ? std::string(ui::ui_text(urdu)[slot::before_the_first_scene])
                                         : typeset::page_case(BlockKind::SceneHeading, text);
  gui::Container box(ui::align_to_start(urdu, ui::label(shown, 12, palette_colour(9), true)));
  box.width(gui::Length::fill()).padding(gui::Padding{14, 0, 2, 0});
  return box;
}

// Both layouts end here: the content fills the window over its background, and parts with a width
// limit are centred in it.
gui::Element screen(gui::Element content) {
  gui::Container whole(std::move(content));
  whole.width(gui::Length::fill()).height(gui::Length::fill()).center_x().style(style::window_background);
  return whole;
}

gui::Element with_changes(const App& app, const Comparison& c, std::int64_t now) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Container head(header(urdu, c, now));
  // The 1176 includes the padding: less 28 on each side it leaves 1120, the limit of the change
  // rows below. That keeps the header, the side titles and the rows on the same edges in a wide
  // window, so the three limits have to change together.
  head.width(gui::Length::fill()).max_width(1176).padding(gui::Padding{18, 28, 18, 28});

  std::vector<gui::Element> sides;
  // The saved version comes first and the current script second, the order in which change_row
  // receives its two scripts. Only the saved side has a name to show.
  sides.push_back(compare::side_header(urdu, t[slot::then], c.label));
  sides.push_back(compare::side_header(urdu, t[slot::now], std::nullopt));
  gui::Flex side_row = ui::row_from_list(urdu, std::move(sides));
  side_row.spacing(12).width(gui::Length::fill());
  gui::Container side_box(std::move(side_row));
  side_box.width(gui::Length::fill()).max_width(1176).padding(gui::Padding{0, 28, 0, 28});

  gui::Flex body(gui::Axis::Vertical, {});
  body.spacing(6).width(gui::Length::fill());
  for (const ChangeEntry& entry : c.entries) {
    // An entry that is not a heading is taken to be a block change. std::get throws on any other
    // alternative, so a new kind of entry needs its own branch before this one.
    if (const auto* h = std::get_if<ChangeHeading>(&entry)) body.push(context_heading(urdu, *h));
    else body.push(compare::change_row(urdu, c.old_script, app.editor.script, std::get<diff::BlockChange>(entry)));
  }
  gui::Container limited(std::move(body));
  limited.width(gui::Length::fill()).max_width(1120);
  // The padding belongs to the scrolled content, so the 48 pixels at the bottom move with the rows
  // and leave room after the last one.
  gui::Container padded{gui::Element(std::move(limited))};
  padded.width(gui::Length::fill()).padding(gui::Padding{8, 28, 48, 28}).center_x();
  gui::Element scroll = screen_scroll(gui::Element(std::move(padded)), "compare");
  gui::Flex column(gui::Axis::Vertical, {});
  // The header and side titles stay outside the scrollable, so they remain in view while the rows
  // move.
  column.push(std::move(head)).push(std::move(side_box)).push(std::move(scroll));
  column.spacing(10).align(gui::Alignment::Center).width(gui::Length::fill()).height(gui::Length::fill());
  return screen(std::move(column));
}

gui::Element without_changes(bool urdu, const Comparison& c, std::int64_t now) {
  gui::Container head(header(urdu, c, now));
  // Here the column below carries the padding, so the limit is the bare 1120 and not 1176.
  head.width(gui::Length::fill()).max_width(1120);
  gui::Flex message(gui::Axis::Vertical, {});
  message.push(tinted_icon(icons::check(), 26, 20));
  message.push(ui::colored_text(ui::ui_text(urdu)[slot::nothing_has_changed_since_this], 14, palette_colour(9)));
  message.spacing(10).align(gui::Alignment::Center);
  gui::Container middle(std::move(message));
  // This box takes the height the header leaves, which centres the notice in the remaining area
  // and not in the whole window.
  middle.width(gui::Length::fill()).height(gui::Length::fill()).center_x().center_y();
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(std::move(head)).push(std::move(middle));
  column.padding(gui::Padding{18, 28, 18, 28}).width(gui::Length::fill()).height(gui::Length::fill());
  return screen(std::move(column));
}

}  // namespace

std::string comparison_subtitle(bool urdu, const Comparison& c, std::int64_t now) {
  const ui::UiText& t = ui::ui_text(urdu);
  // "Since “" and "”" around the name; Urdu puts "کے بعد" after the closing mark.
  std::string since(t[slot::since]);
  since += c.label;
  since += t[slot::since_quote_end];
  return since + std::string(t[slot::list_separator]) + relative_age_label(urdu, c.created, now);
}

gui::Element comparison_screen(const App& app, std::int64_t now) {
  if (!app.comparison) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  const Comparison& c = *app.comparison;
  return c.entries.empty() ? without_changes(app.ui_urdu, c, now) : with_changes(app, c, now);
}

}  // namespace qirt::view
