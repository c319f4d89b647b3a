/*
 * Draws the voice picker for one character, or for the narrator when no character is given. Once
 * the account's voices are loaded, voice_picker_view puts filter chips above a scrolling
 * voice_list, and both read the same gender and style filters from app.readthrough. The list
 * decides the order of the rows and the message behind a press, while voice_row lays out a single
 * row from what it is handed. The state is not changed here: a press sends a message, and the
 * picker is drawn again from the result.
 */
#include "app/readthrough/picker.hpp"

#include <algorithm>
#include <map>

#include "app/readthrough/view_parts.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/voice_lists.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/wrap.hpp"
#include "qirt/readthrough/casting.hpp"
#include "qirt/readthrough/describe.hpp"

namespace qirt::readthrough {
namespace {

gui::Element padded(gui::Element element, gui::Padding padding) {
  gui::Container box(std::move(element));
  box.padding(padding);
  return box;
}

gui::Element chip_row(bool urdu, std::vector<gui::Element> chips) {
  gui::Wrap row(std::move(chips));
  row.spacing(4.0f).line_spacing(4.0f).width(gui::Length::fill()).right_to_left(urdu);
  return row;
}

// The style chips come from the unfiltered voices, so picking one does not make the others vanish.
// A gender and a style that no voice has together can therefore be picked, which voice_list
// answers with a note.
gui::Element filters(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const ReadThroughState& rt = app.readthrough;
  std::vector<gui::Element> genders = gender_filter_chips(rt.gender_filter, urdu);

  std::vector<gui::Element> styles;
  styles.push_back(filter_chip(t[ui::slot::any_style], !rt.style_filter, msg::SetVoiceStyleFilter{std::nullopt}));
  for (const std::string& word : style_words(rt))
    styles.push_back(filter_chip(describe_word(urdu, word), rt.style_filter == word, msg::SetVoiceStyleFilter{word}));

  gui::Flex column = gui::column(chip_row(urdu, std::move(genders)), chip_row(urdu, std::move(styles)));
  column.spacing(6.0f).width(gui::Length::fill());
  return column;
}

Message choose(const std::optional<std::string>& character, const std::string& voice) {
  if (character) return msg::SetCharacterVoice{*character, voice};
  return msg::SetNarratorVoice{voice};
}

gui::Element note(std::string_view text, float size, gui::Padding padding) {
  gui::Container box(ui::label_figtree(text, size, view::palette_colour(10), 360.0f));
  box.max_width(360.0f + padding.horizontal()).padding(padding);
  return box;
}

gui::Element voice_list(const App& app, const std::optional<std::string>& character,
                        const std::optional<std::string>& current) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const ReadThroughState& rt = app.readthrough;
  const VoiceRowContext context = voice_row_context(app);
  gui::Flex list = gui::column();
  list.width(gui::Length::fill());
  bool any_voice_row = false;

  // Sending no voice puts a character back on the automatic choice, and this row carries the tick
  // while no voice is set for them. The narrator gets no such row.
  if (character) {
    const auto cast = cast_voice(rt, *character);
    const std::string subtitle = cast ? voice_name(rt, *cast).value_or("") : std::string();
    list.push(voice_row(context, nullptr, t[ui::slot::chosen_for_them], subtitle, !current,
                        msg::SetCharacterVoice{*character, std::nullopt}));
  }

  // Reads the value directly, so the account's voices must be loaded by now; voice_picker_view
  // checks that before it calls.
  const auto matching = collect_filtered_voices(rt.account_voices.value, rt.gender_filter, rt.style_filter);
  // The voice to tick. For a narrator with none set it is the one narrator_voice gives, so the
  // list still shows who reads; a character with none set gets no tick here, as the first row has
  // it.
  const std::optional<std::string> reading = character || current ? current : narrator_voice(rt);
  for (const Voice* v : matching) {
    if (!is_voice_usable(rt, *v)) continue;
    list.push(voice_row(context, v, v->name, voice_description(urdu, *v), v->voice_id == reading,
                        choose(character, v->voice_id)));
    any_voice_row = true;
  }
  // A second pass puts the voices that cannot be used below those that can. They carry no message,
  // so choosing them is impossible, and they are compared with current, so one is ticked only if
  // it was set outright.
  for (const Voice* v : matching) {
    if (is_voice_usable(rt, *v)) continue;
    const std::string subtitle =
        std::string(t[ui::slot::paid_plans_only]) + std::string(t[ui::slot::list_separator]) + voice_description(urdu, *v);
    list.push(voice_row(context, v, v->name, subtitle, v->voice_id == current, std::nullopt));
    any_voice_row = true;
  }

  const std::vector<Voice>* library = rt.library_voices.get();
  const Subscription* plan = rt.subscription.get();
  // On a free plan a note takes the place of the library rows; a plan that is not known yet does
  // not count as free. The note leaves any_voice_row false, so the no-match text can still follow
  // it.
  if (library && !library->empty() && plan && plan->free) {
    list.push(note(t[ui::slot::voice_library_voices_need_a], 11.0f, gui::Padding::all(8.0f)));
  } else if (library) {
    const auto found = collect_filtered_voices(*library, rt.gender_filter, rt.style_filter);
    if (!found.empty()) {
      list.push(ui::align_to_start(urdu, note(t[ui::slot::urdu_voices_from_the_elevenlabs], 11.0f, gui::Padding{8, 8, 4, 8})));
      for (const Voice* v : found)
        list.push(voice_row(context, v, v->name, voice_description(urdu, *v), false,
                            msg::AddLibraryVoice{v->voice_id, character}));
      any_voice_row = true;
    }
  }
  if (!any_voice_row)
    list.push(ui::align_to_start(urdu, padded(coloured(t[ui::slot::no_voices_match_these_filters], 12.0f, 10),
                                              gui::Padding::all(8.0f))));
  return list;
}

}  // namespace

VoiceRowContext voice_row_context(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  return {app.ui_urdu, t[ui::slot::hear_this_voice], t[ui::slot::adding_to_your_voices], app.readthrough.sample_voice,
          app.readthrough.adding_voice};
}

// voice is null for the automatic choice, which then has no preview. Preview and row are two
// buttons side by side, so listening to a voice does not choose it.
gui::Element voice_row(const VoiceRowContext& c, const Voice* voice, std::string_view title, std::string_view subtitle,
                       bool chosen, std::optional<Message> message) {
  const bool urdu = c.urdu;
  // As wide as the preview button, a 13 px icon with 5 px of padding on both sides, so that titles
  // line up with or without a sample.
  gui::Element preview = gui::fixed_space(23.0f, 0.0f);
  if (voice && voice->preview_url) {
    const bool playing = c.sample_voice == voice->voice_id;
    gui::Button<Message> b = gui::button<Message>(
        view::tinted_icon(playing ? view::icons::speaker() : view::icons::play(), 13.0f, playing ? 19 : 9));
    b.padding(5.0f).style(style::pill_button).on_press(msg::PlayVoiceSample{voice->voice_id});
    preview = view::with_tooltip(urdu, std::move(b), c.hear_tooltip, std::nullopt, view::TooltipPosition::Top);
  }
  const bool adding = voice && c.adding_voice == voice->voice_id;

  gui::Flex words = gui::column(ui::label(title, 13.0f, view::palette_colour(chosen ? 8 : 9), chosen),
                                ui::colored_text(adding ? c.adding_text : subtitle, 11.0f, view::palette_colour(10)));
  words.spacing(1.0f).align(urdu ? gui::Alignment::End : gui::Alignment::Start).width(gui::Length::fill());
  std::vector<gui::Element> inner;
  inner.push_back(chosen ? view::tinted_icon(view::icons::check(), 13.0f, 19) : gui::Element(gui::fixed_space(13.0f, 0.0f)));
  inner.push_back(gui::Element(std::move(words)));
  gui::Flex inner_row = ui::mirrored_fill_row(urdu, 8.0f, std::move(inner));

  gui::Button<Message> row_button = gui::button<Message>(std::move(inner_row));
  row_button.width(gui::Length::fill()).padding(gui::Padding{5, 8, 5, 8}).style(style::list_row_button(chosen));
  // While this voice is being added the row gets no message, so a second press cannot send the
  // request again.
  if (!adding) row_button.on_press_maybe(std::move(message));

  std::vector<gui::Element> parts;
  parts.push_back(std::move(preview));
  parts.push_back(std::move(row_button));
  return ui::mirrored_fill_row(urdu, 2.0f, std::move(parts));
}

// Gives at most eight words, the most frequent first. A voice present in both lists counts twice,
// and a list that is not loaded adds nothing.
std::vector<std::string> style_words(const ReadThroughState& state) {
  std::map<std::string, std::size_t> counts;
  auto count = [&](const std::vector<Voice>& voices) {
    for (const Voice& v : voices)
      if (!v.descriptive.empty()) ++counts[v.descriptive];
  };
  if (const auto* account = state.account_voices.get()) count(*account);
  if (const auto* library = state.library_voices.get()) count(*library);
  std::vector<std::pair<std::string, std::size_t>> words(counts.begin(), counts.end());  // byte order
  // The map hands over the words sorted, and a stable sort keeps that order among equal counts:
  // calm 3, deep 3 and warm 5 become warm, calm, deep. An unstable sort could let tied chips
  // change places.
  std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < words.size() && i < 8; ++i) out.push_back(words[i].first);
  return out;
}

gui::Element voice_picker_view(const App& app, const std::optional<std::string>& character,
                               const std::optional<std::string>& current) {
  if (!app.readthrough.account_voices.is_loaded())
    return padded(coloured(ui::ui_text(app.ui_urdu)[ui::slot::getting_your_voices], 12.0f, 10), gui::Padding{8, 12, 8, 12});

  // The list is as tall as its rows up to 260 px and scrolls beyond that. The filters sit outside
  // the scrolling part, so they stay in view.
  gui::Scrollable<Message> scroll = gui::scrollable<Message>(voice_list(app, character, current));
  scroll.width(gui::Length::fill()).height(gui::Length::shrink()).style(style::scrollable);
  gui::Container area{gui::Element(std::move(scroll))};
  area.width(gui::Length::fill()).max_height(260.0f);
  gui::Flex column = gui::column(filters(app), gui::Element(std::move(area)));
  column.spacing(4.0f).padding(4.0f).width(gui::Length::fill());
  return column;
}

}  // namespace qirt::readthrough
