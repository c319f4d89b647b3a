/*
 * Builds the sidebar's character and place rows and collects the texts of its status and detail
 * lines. For each row the public functions first gather what it shows into a plain facts struct,
 * then hand that struct and a drawing function to `gui::lazy`, so that an unchanged row need not
 * be built again. The drawing functions may therefore depend only on the facts and on the theme,
 * whose look is among the facts. Hovering and presses leave as messages; the hovered name is read
 * back from `App` and changes the facts.
 */
#include "app/view/sidebar_rows.hpp"

#include <algorithm>
#include <utility>

#include "app/reports/report_parts.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/shorten.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::view {
namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// A label filling the rest of its row, at the start side.
gui::Element start_label(bool rtl, std::string_view text, float size, std::size_t slot) {
  gui::Container c(ui::label(text, size, palette_colour(slot), false));
  c.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return c;
}

// The separator is trimmed and set between two pairs of spaces, so the gap is the same whatever
// white space the text table holds around it.
std::string counts_text(const stats::CharacterStats& c, std::uint32_t percent, bool urdu, const ui::UiText& t) {
  return i18n::speech_count(t, urdu, static_cast<std::uint32_t>(c.cues)) + "  " +
         std::string(text::trim(t[ui::slot::wide_separator])) + "  " + i18n::format_percent(urdu, percent);
}

// The first line of the character's profile note, if any.
std::optional<std::string> note_text(const Script& script, const std::string& name) {
  const Profile* profile = script.find_profile(name);
  if (!profile) return std::nullopt;
  std::string line = report::first_note_line(profile->note);
  // An empty first line counts as no note, so the row gets no blank line for it.
  if (line.empty()) return std::nullopt;
  return line;
}

// The note's own direction, not the interface's, sets its side and limits: a right-to-left line
// may take 48 characters and 31 px, any other 40 and 16, and the clip hides what still runs over.
gui::Element note_line(const std::string& line) {
  const bool rtl = lang::base_direction(line) == BaseDirection::RightToLeft;
  gui::Container c(ui::label(shorten_at_word(line, rtl ? 48 : 40), 11.0f, palette_colour(10), false));
  c.width(gui::Length::fill()).max_height(rtl ? 31.0f : 16.0f).clip(true);
  c.align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return c;
}

// What a character row shows, read beforehand: a row is built again only
// when one of them changed.
struct CharacterRowFacts {
  std::string name, names, counts;
  std::optional<std::string> note;
  float share = 0, first_line_height = 18;
  bool hovered = false, urdu = false;
  std::string rename_tooltip, profile_tooltip;
  // `character_row` does not read `look`; as a field it makes the facts unequal after a theme
  // change, so the row is drawn again in the new colours.
  theme::Look look;
  // The comparison covers each field, so anything new that the row draws must become a field too,
  // or the row could stay out of date.
  bool operator==(const CharacterRowFacts&) const = default;
};

gui::Element character_row(const CharacterRowFacts& f) {
  const bool urdu = f.urdu;
  std::vector<gui::Element> first;
  first.push_back(start_label(urdu, f.names, 13.0f, 8));
  if (f.hovered) {
    std::vector<gui::Element> buttons;
    buttons.push_back(row_icon_button(urdu, icons::person(), f.profile_tooltip, Message(msg::OpenProfile{f.name})));
    buttons.push_back(row_icon_button(urdu, icons::pencil(), f.rename_tooltip, Message(msg::StartRename{f.name})));
    gui::Flex pair = ui::mirrored_row(urdu, 2.0f, std::move(buttons));
    first.push_back(std::move(pair));
  } else {
    first.push_back(ui::colored_text(f.counts, 11.0f, palette_colour(10)));
  }
  // The height is fixed, so swapping the counts for the two buttons on hover does not make the
  // rows below jump.
  gui::Container first_line(ui::mirrored_fill_row(urdu, 8.0f, std::move(first)));
  first_line.width(gui::Length::fill()).height(gui::Length::fixed(f.first_line_height)).center_y();

  std::vector<gui::Element> lines;
  lines.push_back(std::move(first_line));
  if (f.note) lines.push_back(note_line(*f.note));
  lines.push_back(share_bar(urdu, f.share, 4.0f, f.hovered ? BarTone::Secondary : BarTone::Muted));
  gui::Flex stack = gui::column(std::move(lines));
  stack.spacing(6.0f).width(gui::Length::fill());

  gui::Button<Message> b = gui::button<Message>(std::move(stack));
  b.width(gui::Length::fill()).padding(gui::Padding{8, 10, 8, 10}).style(style::list_row_button(false));
  b.on_press(Message(msg::NextLineOf{f.name}));
  // The area encloses the whole button, so the pointer is still inside it when over the profile
  // and rename buttons, which are shown only while hovered.
  gui::MouseArea<Message> area(std::move(b));
  area.on_enter(Message(msg::HoverCharacter{f.name, true}));
  area.on_exit(Message(msg::HoverCharacter{f.name, false}));
  return area;
}

// Serves `place_row` as `CharacterRowFacts` serves the character row, with `look` again kept only
// for the comparison.
struct PlaceRowFacts {
  std::string place, count;
  bool urdu = false;
  theme::Look look;
  bool operator==(const PlaceRowFacts&) const = default;
};

gui::Element place_row(const PlaceRowFacts& f) {
  std::vector<gui::Element> parts;
  parts.push_back(start_label(f.urdu, f.place, 13.0f, 8));
  parts.push_back(ui::colored_text(f.count, 11.0f, palette_colour(10)));
  gui::Container box(ui::mirrored_fill_row(f.urdu, 8.0f, std::move(parts)));
  box.width(gui::Length::fill()).height(gui::Length::fixed(50.0f)).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(box));
  b.width(gui::Length::fill()).padding(gui::Padding{0, 10, 0, 10}).style(style::list_row_button(false));
  b.on_press(Message(msg::NextSceneAtPlace{f.place}));
  return b;
}

}  // namespace

CharacterShare character_share(std::size_t words, std::size_t most_words, std::size_t total_words) {
  CharacterShare s;
  // The bar is relative to `most_words`: 30 words against 120 give 0.25. When `most_words` is 0
  // the test avoids a division by zero and the floor gives 0.001.
  s.share = std::max(most_words ? float(double(words) / double(most_words)) : 0.0f, 0.001f);
  // Adding half the total before the whole-number division does the rounding: 30 of 400 words give
  // (3000 + 200) / 400 = 8. The 64-bit product keeps `words * 100` from overflowing where `size_t`
  // has 32 bits.
  if (total_words) s.percent = static_cast<std::uint32_t>((std::uint64_t(words) * 100 + total_words / 2) / total_words);
  return s;
}

std::vector<std::string> collect_character_names(const stats::CharacterStats& character) {
  std::vector<std::string> names{character.name};
  names.insert(names.end(), character.aliases.begin(), character.aliases.end());
  return names;
}

gui::Flex character_rows(const std::vector<stats::CharacterStats>& characters, std::size_t most_words,
                         std::size_t total_words, bool urdu, const App& app, std::string_view rename_tooltip,
                         std::string_view profile_tooltip, const ui::UiText& texts, float first_line_height,
                         gui::Flex column) {
  const theme::Look look = theme::current_look();
  for (const stats::CharacterStats& c : characters) {
    const CharacterShare share = character_share(c.words, most_words, total_words);
    // The values are matched to the fields by position. Both tooltips are strings, so swapping
    // them would still compile and put the wrong hint on each button.
    CharacterRowFacts f{c.name, joined(collect_character_names(c), " \u00B7 "), counts_text(c, share.percent, urdu, texts),
                        note_text(app.editor.script, c.name), share.share, first_line_height,
                        app.hovered_character && *app.hovered_character == c.name, urdu, std::string(rename_tooltip),
                        std::string(profile_tooltip), look};
    column.push(gui::lazy(std::move(f), character_row));
  }
  return column;
}

gui::Flex place_rows(const std::vector<stats::PlaceScenes>& places, bool urdu, const ui::UiText& texts,
                     gui::Flex column) {
  const theme::Look look = theme::current_look();
  for (const stats::PlaceScenes& p : places)
    column.push(gui::lazy(
        PlaceRowFacts{p.place, i18n::scene_count(texts, urdu, static_cast<std::uint32_t>(p.scenes.size())), urdu, look},
        place_row));
  return column;
}

namespace {
// Takes pointers because an `initializer_list` of optionals would copy each text. The pointers
// must not be null; only the optionals may be empty.
std::vector<std::string> present(std::initializer_list<const std::optional<std::string>*> parts) {
  std::vector<std::string> out;
  for (const std::optional<std::string>* p : parts)
    if (*p && !(*p)->empty()) out.push_back(**p);
  return out;
}
}  // namespace

std::vector<std::string> collect_status_parts(const std::optional<std::string>& page,
                                              const std::optional<std::string>& progress,
                                              const std::optional<std::string>& running_time) {
  return present({&page, &progress, &running_time});
}

std::vector<std::string> collect_sidebar_row_details(const std::optional<std::string>& story_day,
                                                     const std::optional<std::string>& place,
                                                     const std::optional<std::string>& time_of_day) {
  return present({&story_day, &place, &time_of_day});
}

}  // namespace qirt::view
