/*
 * Builds the panel for the character named in app.profile_character, over the backdrop.
 * view_profile_panel resolves that name to a profile and a canonical cue name, then hands the note
 * panel a column of sections as extra content: other names, the voice when there is a key, and the
 * spoken lines. The sections read the App and change nothing; edits and presses come back as
 * messages. profile_suggestions feeds the first section, and spoken_words gives the word count in
 * the heading of the last.
 */
#include "app/view/profile_panel.hpp"

#include <algorithm>
#include <limits>

#include "app/panels/note_area.hpp"
#include "app/readthrough/chooser.hpp"
#include "app/readthrough/picker.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/alias_chips.hpp"
#include "app/view/bounded_list.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/pieces.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/view.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;

constexpr std::size_t chips_per_row = 3, most_suggestions = 6;

gui::Element also_written_as(const App& app, const std::string& name, const Profile* profile) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const AliasTooltips tips{t[s::same_character], t[s::not_the_same_character]};
  std::vector<gui::Element> chips;
  // A null profile gives no alias chips, so only the candidates follow.
  if (profile) chips = alias_chips(urdu, *profile, tips);
  for (gui::Element& chip : alias_candidate_chips(urdu, name, profile_suggestions(app, name), tips))
    chips.push_back(std::move(chip));
  // With no chips the heading and the hint are dropped too, not left around an empty row.
  if (chips.empty()) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  std::vector<gui::Element> rows;
  // Seven chips make rows of 3, 3 and 1; the min stops the last row at the end of the list. Each
  // chip is moved out, so `chips` must not be read after this loop.
  for (std::size_t at = 0; at < chips.size(); at += chips_per_row) {
    std::vector<gui::Element> row;
    for (std::size_t i = at; i < std::min(at + chips_per_row, chips.size()); ++i) row.push_back(std::move(chips[i]));
    rows.push_back(ui::mirrored_row(urdu, 6.0f, std::move(row)));
  }
  // A short last row ends where the others end: at the right in Urdu.
  gui::Flex chip_rows = gui::column(std::move(rows));
  chip_rows.spacing(6.0f).align(urdu ? gui::Alignment::End : gui::Alignment::Start);
  gui::Flex column = gui::column();
  column.spacing(6.0f).width(gui::Length::fill());
  column.push(title_row(urdu, t[s::also_written_as], std::nullopt));
  column.push(ui::align_to_start(urdu, std::move(chip_rows)));
  column.push(ui::align_to_start(
      urdu, ui::label_figtree(t[s::the_same_character_under_another], 11.0f, palette_colour(10), 344.0f)));
  return column;
}

std::optional<gui::Element> voice_section(const App& app, const std::string& canonical, const Profile* profile) {
  // The section exists only while the key state is Key; on none the caller leaves it out.
  if (app.readthrough.key.kind != KeyState::Kind::Key) return std::nullopt;
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::optional<std::string> voice = profile ? profile->voice : std::nullopt;
  // `voice` is what the profile stores and `shown` is its name for the picker's button; a voice
  // without a known name still reaches the open picker below.
  const std::optional<std::string> shown = voice ? readthrough::voice_name(app.readthrough, *voice) : std::nullopt;
  std::vector<gui::Element> row;
  row.push_back(ui::label(t[s::voice], 12.0f, palette_colour(9), false));
  row.push_back(gui::horizontal_space());
  row.push_back(readthrough::narrator_voice_picker_view(app, shown, canonical));
  gui::Flex voice_row = ui::mirrored_fill_row(urdu, 0, std::move(row));
  gui::Flex column = gui::column();
  column.spacing(4.0f).width(gui::Length::fill());
  column.push(std::move(voice_row));
  const VoicePicker& picker = app.readthrough.voice_picker;
  // The picker state is one for the whole readthrough, so the character is compared as well: a
  // picker open for another character must not unfold here.
  if (picker.kind == VoicePicker::Kind::Character && picker.character == canonical)
    column.push(readthrough::voice_picker_view(app, canonical, voice));
  return gui::Element(std::move(column));
}

// The scene number shown beside each speech: that of the last heading at or before its cue.
std::optional<std::string> scene_number_of(const Script& script, const std::vector<std::string>& numbers,
                                           std::size_t cue) {
  // With headings at blocks 0, 5 and 9 and a cue at 7, the walk ends after the second heading, so
  // scene is 1 and numbers[1] is returned. A cue before the first heading leaves scene empty.
  std::optional<std::size_t> scene;
  std::size_t ordinal = 0;
  for (std::size_t i = 0; i <= cue && i < script.blocks.size(); ++i)
    if (script.blocks[i].kind == BlockKind::SceneHeading) scene = ordinal++;
  // The numbers are taken as one for each heading in script order; a shorter list gives none
  // instead of a read past its end.
  if (!scene || *scene >= numbers.size()) return std::nullopt;
  return numbers[*scene];
}

gui::Element speech_button(const App& app, const stats::Speech& speech, const std::vector<std::string>& numbers) {
  const bool urdu = app.ui_urdu;
  std::vector<gui::Element> parts;
  // The number stands in a box as wide as the gap a speech without one keeps, so all lines align.
  constexpr float number_width = 26;
  if (const auto number = scene_number_of(app.editor.script, numbers, speech.cue)) {
    gui::Container box(caption_text(urdu, *number, false));
    box.width(gui::Length::fixed(number_width)).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
    parts.push_back(std::move(box));
  } else {
    parts.push_back(gui::space(gui::Length::fixed(number_width), gui::Length::shrink()));
  }
  gui::Flex lines = gui::column();
  lines.spacing(2.0f).width(gui::Length::fill());
  for (const auto& [kind, text] : speech.lines) {
    // Parentheticals are set smaller and in another colour; spoken_words leaves them out of the
    // count as well.
    const bool parenthetical = kind == BlockKind::Parenthetical;
    lines.push(ui::align_to_start(urdu, ui::label_figtree(text, parenthetical ? 12.0f : 13.0f,
                                                          palette_colour(parenthetical ? 10 : 8), 280.0f)));
  }
  parts.push_back(std::move(lines));
  gui::Flex row = ui::row_from_list(urdu, std::move(parts));
  row.spacing(10.0f).align(gui::Alignment::Start).width(gui::Length::fill());
  gui::Button<Message> b = gui::button<Message>(std::move(row));
  b.padding(gui::Padding{6, 8, 6, 8}).width(gui::Length::fill()).style(style::list_row_button(false));
  b.on_press(Message(msg::GoToCharacterLine{speech.cue}));
  return b;
}

gui::Element every_line(const App& app, const std::string& canonical) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::vector<stats::Speech> speeches = stats::speeches_of(app.editor.script, canonical);
  // The count texts are given 32 bits, so a larger size is held at the maximum and does not wrap
  // to a small number.
  const auto clamp = [](std::size_t n) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
  };
  const std::string counts = i18n::speech_count(t, urdu, clamp(speeches.size())) + std::string(t[s::list_separator]) +
                             i18n::word_count(t, urdu, clamp(spoken_words(speeches)));
  // Asked for once and shared by the speech buttons, not once for each speech.
  const std::vector<std::string> numbers = app.editor.script.scene_numbers();
  std::vector<gui::Element> buttons;
  for (const stats::Speech& speech : speeches) buttons.push_back(speech_button(app, speech, numbers));
  gui::Flex column = gui::column();
  column.spacing(10.0f).width(gui::Length::fill());
  column.push(title_row(urdu, t[s::every_line], gui::Element(ui::colored_text(counts, 11.0f, palette_colour(10)))));
  column.push(ui::rule_horizontal());
  column.push(bounded_list(std::move(buttons), 2.0f, 10.0f, 340.0f));
  return column;
}

}  // namespace

std::vector<std::string> profile_suggestions(const App& app, std::string_view character) {
  const SharedCharacterStats stats = editor::character_stats(app.editor);
  if (!stats) return {};
  std::vector<std::string> names = collect_other_character_names(*stats, character);
  // For SARA, the names ALI, علی, OMAR become علی, ALI, OMAR. The partition is stable, so the
  // statistics' order holds within both groups, and it comes before the cut, so names in the same
  // script are the first to be dropped.
  std::stable_partition(names.begin(), names.end(),
                        [&](const std::string& n) { return !same_script(n, character); });
  if (names.size() > most_suggestions) names.resize(most_suggestions);
  return names;
}

std::size_t spoken_words(const std::vector<stats::Speech>& speeches) {
  std::size_t words = 0;
  for (const stats::Speech& speech : speeches)
    for (const auto& [kind, text] : speech.lines)
      if (kind != BlockKind::Parenthetical) words += stats::count_words(text);
  return words;
}

gui::Element view_profile_panel(const App& app) {
  std::vector<gui::Element> layers;
  layers.push_back(overlay_backdrop());
  // The empty space takes the panel's place, so the stack has two layers in both cases.
  if (!app.profile_character) {
    layers.push_back(gui::space(gui::Length::shrink(), gui::Length::shrink()));
    return gui::Stack(std::move(layers));
  }
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::string& name = *app.profile_character;
  // May be null; also_written_as and voice_section both test for it.
  const Profile* profile = app.editor.script.find_profile(name);
  // The voice and the spoken lines go by this name, while the title, the profile and the suggested
  // names go by the name the panel was opened with.
  const std::string canonical(app.editor.script.canonical_cue_name(name));
  gui::Flex extra = gui::column();
  extra.spacing(16.0f).width(gui::Length::fill());
  extra.push(also_written_as(app, name, profile));
  if (std::optional<gui::Element> voice = voice_section(app, canonical, profile)) extra.push(std::move(*voice));
  extra.push(every_line(app, canonical));
  NotePanelSpec spec;
  spec.title = name;
  spec.icon = icons::person();
  spec.content = app.profile_note_area;
  spec.widget_id = "character-profile";
  spec.placeholder = std::string(t[s::age_look_what_they_want]);
  spec.on_edit = [](gui::EditorAction a) { return Message(msg::ProfileNoteEdited{std::move(a)}); };
  spec.hint = std::string(t[s::profiles_stay_in_qirt_they]);
  // The column is moved away here, so a new section has to be pushed before this line.
  spec.extra = gui::Element(std::move(extra));
  spec.beside_sidebar = sidebar_on_screen(app);
  layers.push_back(view_note_area(app, std::move(spec)));
  return gui::Stack(std::move(layers));
}

}  // namespace qirt::view
