/*
 * Builds five groups of rows from the open script and stacks them in one column. The groups read
 * the current values and pass them to pickers and switches; nothing is changed here, since buttons
 * and links send messages instead. Enum settings reach their pickers as bytes, so the option
 * numbers must stay in step with the enums. The two public text functions name a revision level
 * and the one after it, and the revision line in this column uses both.
 */
#include "app/view/script_settings.hpp"

#include <algorithm>

#include "app/ui/pickers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/button_content.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/switches.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

std::string s(const ui::UiText& t, std::size_t slot) { return std::string(t[slot]); }

gui::Element page_group(const App& app, const ui::UiText& t) {
  const bool u = app.ui_urdu;
  const ScriptSettings& set = app.editor.script.settings;
  std::vector<gui::Element> rows;
  // Options 0 and 1 stand for the paper enum's values cast to a byte. If the enum is reordered or
  // gains a value, this list must change with it.
  rows.push_back(setting_row(u, t[ui::slot::paper],
                             ui::paper_picker(u, {{0, s(t, ui::slot::us_letter)}, {1, s(t, ui::slot::a4)}},
                                              static_cast<std::uint8_t>(set.paper))));
  rows.push_back(settings_link_row(u, t[ui::slot::title_page], std::nullopt, Message(MessageTag::EditTitlePage)));
  return settings_group(u, t[ui::slot::page_81], std::move(rows));
}

gui::Element language_group(const App& app, const ui::UiText& t) {
  const bool u = app.ui_urdu;
  const Script& script = app.editor.script;
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(u, t[ui::slot::script_language],
                             ui::script_language_picker(u,
                                                        {{0, s(t, ui::slot::english)},
                                                         {1, s(t, ui::slot::urdu_177)},
                                                         {2, s(t, ui::slot::both_178)}},
                                                        static_cast<std::uint8_t>(script.settings.language))));
  // The options show the digits themselves, so they read the same in either interface language and
  // need no entry in the text table.
  rows.push_back(setting_row(u, t[ui::slot::numerals],
                             ui::numerals_picker(u, {{0, "123"}, {1, "۱۲۳"}},
                                                 static_cast<std::uint8_t>(script.settings.numerals))));
  std::optional<std::string> own;
  // A script with words of its own says so beside the link; otherwise the value stays empty and
  // settings_link_row shows just the label and chevron.
  if (!script.vocabulary.words.empty()) own = s(t, ui::slot::own_words);
  rows.push_back(settings_link_row(u, t[ui::slot::keywords], own, Message(MessageTag::OpenKeywords)));
  return settings_group(u, t[ui::slot::language], std::move(rows));
}

// These rows are built whatever the script language is; no condition here looks at it.
gui::Element urdu_group(const App& app, const ui::UiText& t) {
  const bool u = app.ui_urdu;
  const ScriptSettings& set = app.editor.script.settings;
  gui::Container caption(ui::label_figtree(t[ui::slot::tv_drama_sets_urdu_scenes], 11,
                                           theme::current_palette().text_muted, 340));
  // Padding runs top, right, bottom, left: the 12 px below the caption keep it off the rule that
  // follows.
  caption.padding(gui::Padding{0, 0, 12, 0});
  // The format row and its caption go in as one entry. As two, settings_group would draw its
  // dividing rule between them.
  gui::Flex format = gui::column(
      setting_row(u, t[ui::slot::format],
                  ui::format_picker(u, {{0, s(t, ui::slot::screenplay)}, {1, s(t, ui::slot::tv_drama)}},
                                    static_cast<std::uint8_t>(set.urdu_format))),
      std::move(caption));
  format.width(gui::Length::fill());
  std::vector<gui::Element> rows;
  rows.push_back(std::move(format));
  rows.push_back(setting_row(u, t[ui::slot::font],
                             ui::urdu_face_picker(u, {{0, s(t, ui::slot::gulzar)}, {1, s(t, ui::slot::noto_nastaliq)}},
                                                  static_cast<std::uint8_t>(set.urdu_face))));
  rows.push_back(setting_row(u, t[ui::slot::line_spacing],
                             ui::urdu_spacing_picker(u,
                                                     {{0, s(t, ui::slot::tight)},
                                                      {1, s(t, ui::slot::normal)},
                                                      {2, s(t, ui::slot::loose)},
                                                      {3, s(t, ui::slot::looser)}},
                                                     static_cast<std::uint8_t>(set.urdu_spacing))));
  return settings_group(u, t[ui::slot::urdu_83], std::move(rows));
}

gui::Element scenes_group(const App& app, const ui::UiText& t) {
  const bool u = app.ui_urdu;
  const Script& script = app.editor.script;
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(u, t[ui::slot::scene_numbers], toggle_scene_numbers(script.settings.scene_numbers)));
  // The lock row appears only while scene numbers are on. Its switch takes its state from whether
  // the script has number overrides, not from a flag in the settings.
  if (script.settings.scene_numbers)
    rows.push_back(setting_row(u, t[ui::slot::lock_numbers], toggle_lock_numbers(script.has_scene_number_overrides())));
  // Page locks are likewise read from the script itself, but this row stands whether or not the
  // scenes are numbered.
  rows.push_back(setting_row(u, t[ui::slot::lock_pages_703], toggle_lock_pages(script.has_page_locks())));
  rows.push_back(
      setting_row(u, t[ui::slot::each_scene_on_a_new], toggle_scene_per_page(script.settings.scene_per_page)));
  rows.push_back(setting_row(u, t[ui::slot::episode_header], toggle_episode_header(script.settings.episode_header)));
  return settings_group(u, t[ui::slot::scenes_82], std::move(rows));
}

// Expects a level above 0, which revisions_group checks before calling. The dot and the level's
// name take the reading start, and the spacer pushes the two buttons to the far end.
gui::Element revision_line(const App& app, const ui::UiText& t) {
  const bool u = app.ui_urdu;
  const Script& script = app.editor.script;
  const std::uint8_t level = script.settings.revision;
  const auto rgb = heading::revision_colour(level).rgb;
  gui::Container dot(gui::space(gui::Length::fixed(9), gui::Length::fixed(9)));
  dot.style(style::swatch_circle(gui::Color::rgb8(rgb[0], rgb[1], rgb[2])));
  const std::string name = revision_level_name(level, u);
  gui::Element label = ui::colored_text(name, 13, theme::current_palette().text_secondary);
  ButtonContent start = ButtonContent::make(u, ButtonTone::Secondary, start_revision_label(level, u));
  start.large = false;
  start.press(Message(MessageTag::NextRevision));
  ButtonContent clear = ButtonContent::make(u, ButtonTone::Secondary, t[ui::slot::clear_marks]);
  clear.large = false;
  // Marks sit on the blocks, so the level alone does not tell whether there is anything to clear:
  // at level 2 with no marked block, the clear button gets no message.
  const bool marked =
      std::any_of(script.blocks.begin(), script.blocks.end(), [](const Block& b) { return b.revision.has_value(); });
  if (marked) clear.press(Message(MessageTag::ClearRevisionMarks));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(dot));
  parts.push_back(std::move(label));
  parts.push_back(gui::horizontal_space());
  parts.push_back(button_content(start));
  parts.push_back(button_content(clear));
  gui::Flex row = ui::mirrored_fill_row(u, 8, std::move(parts));
  gui::Container line(std::move(row));
  // The same heights as a setting row, 44 in Urdu and 40 otherwise, so the line matches the row
  // above it on the card.
  line.width(gui::Length::fill()).height(gui::Length::fixed(u ? 44.0f : 40.0f)).center_y();
  return line;
}

gui::Element revisions_group(const App& app, const ui::UiText& t) {
  const bool u = app.ui_urdu;
  std::vector<gui::Element> rows;
  rows.push_back(setting_row(u, t[ui::slot::mark_changes], toggle_mark_changes(app.editor.script.settings.mark_revisions)));
  // Level 0 has no revision line, even while marking is switched on: the switch and the level are
  // separate settings.
  if (app.editor.script.settings.revision > 0) rows.push_back(revision_line(app, t));
  return settings_group(u, t[ui::slot::revisions], std::move(rows));
}

}  // namespace

// The language picks both the colour's name and the word after it; the colour comes first in
// either case.
std::string revision_level_name(std::uint8_t level, bool urdu) {
  const RevisionColour c = heading::revision_colour(level);
  return urdu ? std::string(c.urdu_name) + " ترمیم" : std::string(c.name) + " revision";
}

std::string start_revision_label(std::uint8_t level, bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  // Level 1 gives 2. At 255 the level stays put, since 256 cast to a byte would wrap to 0 and name
  // the colour of the wrong level.
  const std::uint8_t next = level == 255 ? 255 : static_cast<std::uint8_t>(level + 1);
  const RevisionColour c = heading::revision_colour(next);
  // No spaces are added here, so the texts before and after the colour must bring their own.
  return std::string(t[ui::slot::start_713]) + std::string(urdu ? c.urdu_name : c.name) +
         std::string(t[ui::slot::revision_714]);
}

// The text table is chosen once from the interface language and lent to the groups by reference.
// The order of the arguments is the order on the panel.
gui::Element script_settings_column(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  gui::Flex column = gui::column(page_group(app, t), language_group(app, t), urdu_group(app, t), scenes_group(app, t),
                                 revisions_group(app, t));
  column.spacing(18).width(gui::Length::fill());
  return column;
}

}  // namespace qirt::view
