/*
 * Lays out the panel of saved versions: a title, a save button, the list grouped by local day, and
 * a footer note. A file without a version store gets an explanation and a way to save it as one
 * that has it. Rows only send messages carrying a version's id; restoring, renaming and deleting
 * happen elsewhere, and the app state decides what is drawn next. One reading of the clock and one
 * word count serve the whole list, so its ages and word differences agree with each other.
 */
#include "app/view/versions_panel_view.hpp"

#include <algorithm>
#include <cstdint>

#include "app/files/home_view.hpp"
#include "app/files/versions.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/ui/text_field.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/date_label.hpp"
#include "app/view/field_rules.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/pieces.hpp"
#include "app/view/record_icons.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/sheets.hpp"
#include "app/view/side_panel.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;
// Indices into the palette, passed to `palette_colour` and `tinted_icon`; they must follow the
// palette's field order.
constexpr std::size_t text_slot = 8, secondary_slot = 9, muted_slot = 10;

// The null test comes first, so a script outside a serial never reaches `episode_count`.
bool several_episodes(const App& app) { return app.serial && app.serial->episode_count() > 1; }

std::uint64_t version_id(const store::VersionInfo& v) { return static_cast<std::uint64_t>(v.id); }

gui::Element full_width_start(bool rtl, gui::Element e) {
  // The container fills the width so that the alignment has room to act; the side follows the
  // interface language, not the label's own script.
  gui::Container c(std::move(e));
  c.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return c;
}

// Kinds without an icon of their own, present or added later, get the history icon.
const gui::SvgHandle& kind_icon(store::VersionKind kind) {
  switch (kind) {
    case store::VersionKind::Export: return icons::export_tray();
    case store::VersionKind::Restore: return icons::turn_back();
    default: return icons::history();
  }
}

gui::Element name_field(const App& app, const store::VersionInfo& v) {
  // With no typed text held, the field starts from the stored label. A held empty string still
  // counts as a value, so a cleared field stays empty instead of showing the label again.
  const std::string typed = app.version_rename_text.value_or(v.label);
  TextField field = field::make(field_placeholder(v.label), typed);
  field.id(gui::WidgetId("version-name"))
      .size(13)
      .padding(gui::Padding{0, 8, 0, 8})
      .style(style::text_input)
      .alignment(field_alignment_for(typed, app.ui_urdu))
      .on_input([](std::string text) { return Message(msg::VersionNameChanged{std::move(text)}); })
      .on_submit(Message(MessageTag::ConfirmRenameVersion));
  return field;
}

gui::Element name_line(const App& app, const store::VersionInfo& v) {
  const bool rtl = app.ui_urdu;
  // A named version shows its label alone, one size larger; the other kinds get an icon and a
  // quieter colour, so the writer's own versions stand out.
  if (v.kind == store::VersionKind::Named) return full_width_start(rtl, ui::label(v.label, 13, palette_colour(text_slot), true));
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(kind_icon(v.kind), 13, muted_slot));
  parts.push_back(ui::label(v.label, 12, palette_colour(secondary_slot), false));
  gui::Flex row = ui::mirrored_row(rtl, 6, std::move(parts));
  return full_width_start(rtl, std::move(row));
}

std::vector<gui::Element> row_buttons(const App& app, const store::VersionInfo& v) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const std::uint64_t id = version_id(v);
  std::vector<gui::Element> buttons;
  buttons.push_back(icon_button_with_tooltip(rtl, icons::compare(), t[s::compare], false, msg::CompareWithVersion{id}));
  // A read-only file keeps only the compare button; restore, rename and delete are left out.
  if (app.versions_read_only) return buttons;
  buttons.push_back(icon_button_with_tooltip(rtl, icons::turn_back(), t[s::restore], false, msg::RestoreVersion{id}));
  buttons.push_back(icon_button_with_tooltip(rtl, icons::pencil(), t[s::rename_442], false, msg::StartRenameVersion{id}));
  buttons.push_back(icon_button_with_tooltip(rtl, icons::waste_bin(), t[s::delete_text], true, msg::DeleteVersion{id}));
  return buttons;
}

gui::Element version_row(const App& app, const store::VersionInfo& v, std::uint64_t words, std::int64_t now) {
  const bool rtl = app.ui_urdu;
  // The row being renamed swaps its label for the text field and returns below without its
  // buttons, while the details line stays.
  const bool renaming = app.version_rename_id == v.id;
  gui::Flex lines(gui::Axis::Vertical, {});
  lines.spacing(2).width(gui::Length::fill());
  lines.push(renaming ? name_field(app, v) : name_line(app, v));
  lines.push(full_width_start(rtl, ui::colored_text(version_details(rtl, v, words, now), 11, palette_colour(muted_slot))));
  gui::Container row(std::move(lines));
  row.width(gui::Length::fill()).padding(gui::Padding{8, 10, 8, 10}).style(style::list_item_fill(false, false, false));
  if (renaming) return row;
  return tight_row(rtl, std::move(row), row_buttons(app, v), true);
}

gui::Element day_caption(bool rtl, std::string_view caption) {
  gui::Container c(caption_row(rtl, caption, std::nullopt));
  c.width(gui::Length::fill()).padding(gui::Padding{8, 0, 4, 0});
  return c;
}

gui::Element version_list(const App& app, const std::vector<store::VersionInfo>& versions, std::int64_t now) {
  const bool rtl = app.ui_urdu;
  // Counted once here and handed to each row, as counting again per row would repeat the work for
  // the same script.
  const std::uint64_t words = editor::word_count(app.editor);
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(2).width(gui::Length::fill());
  std::string previous_day;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    // Compares each version only with the one before it, so the list must arrive ordered by time.
    // Dates A, A, B give captions above the first and third rows; A, B, A would caption A twice.
    const std::string day = local_date(versions[i].created);
    if (i == 0 || day != previous_day) column.push(day_caption(rtl, version_day_caption(rtl, versions[i].created, now)));
    previous_day = day;
    column.push(version_row(app, versions[i], words, now));
  }
  gui::Container padded(std::move(column));
  padded.width(gui::Length::fill()).padding(gui::Padding{0, 8, 0, 0});
  gui::Scrollable<Message> scroll = thin_scroll(std::move(padded));
  // Filling the height makes the list scroll inside the panel and leaves the footer in place below
  // it.
  scroll.height(gui::Length::fill());
  return scroll;
}

gui::Element footer_note(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const std::string_view note = app.versions_read_only ? t[s::this_file_is_read_only] : t[s::qirt_keeps_the_last_10];
  return full_width_start(app.ui_urdu, ui::colored_text(note, 11, palette_colour(muted_slot)));
}

// The body for a file that keeps no versions.
void explain_qirt_only(const App& app, SidePanel& panel) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  // The icon goes in without words, since the explanation follows in its own container, held to
  // 360 px inside the 400 px panel.
  panel.body.push_back(icon_note(icons::history(), ""));
  gui::Container text(ui::label_figtree(t[s::versions_are_kept_inside_a], 13, palette_colour(secondary_slot), 360));
  text.max_width(360);
  panel.body.push_back(full_width_start(rtl, std::move(text)));
  ButtonContent save = ButtonContent::make(rtl, ButtonTone::Primary, t[s::save_as_qirt]);
  save.press(Message(MessageTag::SaveImportAs));
  panel.body.push_back(full_width_start(rtl, button_content(save)));
}

}  // namespace

std::string versions_title(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::string title(t[s::versions]);
  if (!several_episodes(app)) return title;
  // Positions count from 0 and episode numbers from 1, so position 0 is episode 1. The clamp comes
  // before the cast, which would otherwise wrap a larger value. `app.serial` is known to be set
  // here because of the return above.
  const auto number = static_cast<std::uint32_t>(std::min<std::size_t>(app.serial->open_position() + 1, UINT32_MAX));
  return title + std::string(t[s::list_separator]) + i18n::episode_label(t, urdu, number);
}

// Both instants become local dates before they are compared, so calendar days count and not
// elapsed hours: 23:50 and 00:10 twenty minutes later fall on different days.
std::string version_day_caption(bool urdu, std::int64_t created, std::int64_t now) {
  return relative_day_label(urdu, local_date(created), local_date(now));
}

// Joins the time of day, the age and, where a count was stored, the change in words. The time goes
// to its label as whole minutes since midnight: 14:30 is 52,200 seconds, which gives 870.
std::string version_details(bool urdu, const store::VersionInfo& version, std::uint64_t current_words,
                            std::int64_t now) {
  const ui::UiText& t = ui::ui_text(urdu);
  // Each stamp goes through the local rules of its own instant, so a version
  // from before a change of daylight saving keeps the hour it was saved at.
  std::string out = minutes_seconds_label(urdu, seconds_since_local_midnight(version.created) / 60);
  out += t[s::list_separator];
  out += relative_age_label(urdu, version.created, now);
  // Tests whether a count was stored, not whether it is above zero; a version without one simply
  // ends after its age.
  if (version.words) {
    out += t[s::list_separator];
    // Positive when the script has grown since. Both counts are made signed before subtracting, so
    // 900 words now against 1,000 then gives -100 instead of a huge unsigned number.
    out += i18n::word_delta(t, urdu, static_cast<std::int64_t>(current_words) - static_cast<std::int64_t>(*version.words));
  }
  return out;
}

gui::Element view_versions_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  SidePanel panel = SidePanel::make(rtl);
  panel.title = versions_title(app);
  panel.width = 400;
  panel.spacing = 12;
  panel.fill_height = true;
  // This branch returns before the save button and the list are built, as neither applies without
  // a store.
  if (!versions::store_path(app)) {
    explain_qirt_only(app, panel);
    return placed_filling_side_panel(app, std::move(panel));
  }
  if (!app.versions_read_only) {
    ButtonContent save = ButtonContent::make(rtl, ButtonTone::Primary, t[s::save_version]);
    save.large = false;
    // Given without ⌘, which `ctrl_hint` puts in front itself.
    save.shortcut = ctrl_hint("⌥S");
    save.press(Message(MessageTag::SaveVersion));
    panel.header_extra_element = button_content(save);
  }
  // A lasting empty list for the reference below. A temporary in its place would make the
  // conditional yield a copy of the whole version list on each draw.
  static const std::vector<store::VersionInfo> none;
  const std::vector<store::VersionInfo>& versions = app.versions_panel ? *app.versions_panel : none;
  // Without a clock, or with one that reads below zero, `now` is 0. It is read once so that
  // captions and ages are measured from the same instant.
  const std::int64_t now = app.wall_clock.seconds ? std::max<std::int64_t>(app.wall_clock.seconds(), 0) : 0;
  if (versions.empty()) {
    panel.body.push_back(icon_note(icons::history(), t[s::no_versions_yet_save_one]));
    // Takes up the height the list would have filled, which keeps the footer note at the bottom of
    // an empty panel too.
    panel.body.push_back(gui::vertical_space());
  } else {
    panel.body.push_back(version_list(app, versions, now));
  }
  panel.body.push_back(footer_note(app));
  return placed_filling_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
