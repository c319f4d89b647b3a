/*
 * Shows the read-aloud panel while there is a reading session: a card with a header and a body
 * chosen by the session's status. panel_view is the way in; it turns away sessions it has no place
 * for, then body picks the ready view built here or one of the playing, finished and failed views.
 * ready_body checks for an empty session before calling scene_navigator, which reads the first
 * line. An open voice picker goes under the body, except in the finished view, and cast_list and
 * start_rows measure the first scene by the same rule.
 */
#include "app/readthrough/panel.hpp"

#include <algorithm>
#include <limits>

#include "app/readthrough/panel_bodies.hpp"
#include "app/readthrough/pieces.hpp"
#include "app/readthrough/picker.hpp"
#include "app/readthrough/view_parts.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/online_errors.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/script.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/wrap.hpp"

namespace qirt::readthrough {
namespace {

// next_speed_step needs these in rising order, and goes back to the first after the last.
constexpr float kSpeedSteps[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

std::uint32_t as_count(std::uint64_t n) {
  // Counts too large for the text formatters stop at 4294967295; a plain cast would turn
  // 4294967296 into 0.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// The lines of the first scene: at least one.
std::size_t first_scene_lines(const ReadingSession& session) {
  // Never more than the lines there are: with 5 lines, a scene_end of 0 gives 1 and a scene_end of
  // 9 gives 5. An empty session gives 0.
  return std::min<std::size_t>(session.lines.size(), std::max<std::uint64_t>(session.scene_end, 1));
}

gui::Element speed_button(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  gui::Container label(coloured(i18n::speed_label(app.ui_urdu, app.readthrough.speed), 12.0f, 9));
  label.width(gui::Length::fixed(52.0f)).height(gui::Length::fixed(26.0f)).center();
  gui::Button<Message> b = gui::button<Message>(std::move(label));
  b.padding(0.0f);
  b.style(style::outlined_pill_button).on_press(msg::SetReadSpeed{next_speed_step(app.readthrough.speed)});
  return view::with_tooltip(app.ui_urdu, std::move(b), t[ui::slot::speed], std::nullopt, view::TooltipPosition::Top);
}

gui::Element header(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  std::vector<gui::Element> parts;
  parts.push_back(view::tinted_icon(view::icons::speaker(), 15.0f, 19));
  parts.push_back(ui::strong_text_str(t[ui::slot::read_aloud], 13.0f, view::palette_colour(8)));
  parts.push_back(gui::horizontal_space());
  parts.push_back(speed_button(app));
  parts.push_back(view::icon_button_with_tooltip(app.ui_urdu, view::icons::cross(), t[ui::slot::stop], false,
                                                 Message(MessageTag::StopReading)));
  return ui::mirrored_fill_row(app.ui_urdu, 8.0f, std::move(parts));
}

gui::Element scene_navigator(const App& app, const ReadingSession& session) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  // panel_view lets a session with lines through only if its first line has a block, so the 0 is
  // not reached from there.
  const std::size_t block = session.lines.front().block.value_or(0);
  const auto headings = script::scene_heading_indices(app.editor.script.blocks);
  std::optional<std::size_t> k;
  // Finds the last heading at or before the block, which relies on the indices rising. With
  // headings at 0, 8 and 20 and the block at 12, k ends at 1: both arrows work and the count reads
  // 2 of 3. A block before the first heading leaves k empty.
  for (std::size_t i = 0; i < headings.size() && headings[i] <= block; ++i) k = i;
  if (!k) return gui::fixed_space(0.0f, 16.0f);  // a 12 px line's height in its place

  const std::size_t n = headings.size();
  const auto step = [](std::int32_t s) { return std::optional<Message>(msg::StepReadingScene{s}); };
  // The mirrored row puts this button on the right in Urdu, so its arrow turns as well. At the
  // first scene it gets no message and stays idle.
  gui::Element previous = icon_button_or_idle(urdu, urdu ? view::icons::chevron_right() : view::icons::chevron_left(),
                                              t[ui::slot::previous_scene], *k > 0 ? step(-1) : std::nullopt);
  gui::Element next = icon_button_or_idle(urdu, urdu ? view::icons::chevron_left() : view::icons::chevron_right(),
                                          t[ui::slot::next_scene], *k + 1 < n ? step(1) : std::nullopt);
  gui::Container label(ui::label(scene_label(app, block).value_or(""), 13.0f, view::palette_colour(8), true));
  label.padding(gui::Padding{0, 2, 0, 2});
  std::vector<gui::Element> parts;
  parts.push_back(std::move(previous));
  parts.push_back(std::move(label));
  parts.push_back(std::move(next));
  parts.push_back(gui::horizontal_space());
  parts.push_back(coloured(i18n::at_of(t, urdu, as_count(*k + 1), as_count(n)), 11.0f, 10));
  return ui::mirrored_fill_row(urdu, 2.0f, std::move(parts));
}

bool picker_is_for(const VoicePicker& picker, const std::optional<std::string>& speaker) {
  if (!speaker) return picker.kind == VoicePicker::Kind::Narrator;
  // The name is compared only for a Character picker, so one left over from earlier cannot mark a
  // chip while the picker is closed.
  return picker.kind == VoicePicker::Kind::Character && picker.character == *speaker;
}

gui::Element voice_chip(const App& app, const std::optional<std::string>& speaker) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::label(speaker_title(app.ui_urdu, speaker), 11.0f, view::palette_colour(8), true));
  parts.push_back(ui::label(speaker_voice_name(app, speaker).value_or("\u2026"), 11.0f, view::palette_colour(9), false));
  parts.push_back(view::tinted_icon(view::icons::chevron_down(), 10.0f, 10));
  gui::Button<Message> chip = gui::button<Message>(mirrored_row(app.ui_urdu, 4.0f, std::move(parts)));
  chip.padding(gui::Padding{3, 9, 3, 9}).style(style::option_button(picker_is_for(app.readthrough.voice_picker, speaker)));
  chip.on_press(picker_message(speaker));
  return chip;
}

gui::Element voices(const App& app, const ReadingSession& session) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> heading;
  heading.push_back(coloured(t[ui::slot::voices], 11.0f, 9));
  heading.push_back(coloured(t[ui::slot::click_one_to_change_it], 11.0f, 10));
  std::vector<gui::Element> chips;
  for (const auto& speaker : cast_list(session)) chips.push_back(voice_chip(app, speaker));
  gui::Wrap wrap(std::move(chips));
  wrap.spacing(4.0f).line_spacing(4.0f).width(gui::Length::fill()).right_to_left(urdu);
  gui::Flex column = gui::column(ui::align_to_start(urdu, mirrored_row(urdu, 6.0f, std::move(heading))),
                                 gui::Element(std::move(wrap)));
  column.spacing(6.0f).width(gui::Length::fill());
  return column;
}

gui::Element start_rows(const App& app, const ReadingSession& session, bool from_caret) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const std::size_t scene = first_scene_lines(session);
  gui::Flex column = gui::column();
  column.spacing(8.0f).width(gui::Length::fill());
  column.push(ui::align_to_start(
      app.ui_urdu, start_row(app, t[from_caret ? ui::slot::read_from_the_caret : ui::slot::read_the_scene], 0, scene)));
  // A second row would repeat the first when the scene is all there is: 12 lines with the scene
  // ending at 12 give one row, 40 lines give one for 12 and one for 40.
  if (session.lines.size() > scene)
    column.push(ui::align_to_start(app.ui_urdu, start_row(app, t[ui::slot::read_to_the_end], 1, session.lines.size())));
  return column;
}

gui::Element account_line(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const auto& plan = app.readthrough.subscription;
  switch (plan.kind) {
    case LoadState<Subscription>::Kind::Loaded: {
      const std::uint64_t left = characters_left(app.readthrough).value_or(0);
      const std::uint64_t limit = plan.value.character_limit;
      // A limit of 0 would divide by zero, so it gives an empty bar. 500 characters of 10000 is
      // 0.05 and shows red; 1000 is 0.1, which is not below the threshold, and stays muted.
      const float fraction = limit == 0 ? 0.0f : static_cast<float>(static_cast<double>(left) / static_cast<double>(limit));
      gui::Flex column = gui::column(
          ui::aligned_block(urdu, coloured(i18n::characters_left(t, urdu, as_count(left), as_count(limit)), 11.0f, 10)),
          view::share_bar(urdu, fraction, 4.0f, fraction < 0.1f ? view::BarTone::Red : view::BarTone::Muted));
      column.spacing(4.0f).width(gui::Length::fill());
      return column;
    }
    case LoadState<Subscription>::Kind::Failed:
      return ui::aligned_block(urdu, coloured(i18n::eleven_error_text(t, urdu, plan.error), 11.0f, 10));
    case LoadState<Subscription>::Kind::NotLoaded:
    case LoadState<Subscription>::Kind::Loading: break;
  }
  return ui::aligned_block(urdu, coloured(t[ui::slot::checking_273], 11.0f, 10));
}

gui::Element ready_body(const App& app, const ReadingSession& session) {
  const bool urdu = app.ui_urdu;
  if (session.lines.empty())
    return ui::aligned_block(urdu, coloured(ui::ui_text(urdu)[ui::slot::nothing_to_read_from_here], 13.0f, 9));
  // front() is allowed only after the check above. The hint does double work: it is shown, and its
  // presence changes the first start row's text to reading from the caret.
  std::optional<gui::Element> hint = caret_start_hint(app, session.lines.front());
  const bool from_caret = hint.has_value();
  gui::Flex column = gui::column();
  column.spacing(10.0f).width(gui::Length::fill());
  column.push(scene_navigator(app, session));
  if (hint) column.push(std::move(*hint));
  column.push(voices(app, session));
  column.push(start_rows(app, session, from_caret));
  column.push(account_line(app));
  return column;
}

gui::Element body(const App& app, const ReadingSession& session) {
  switch (session.status.kind) {
    case ReadingStatus::Kind::Playing: return playing_body(app, session);
    case ReadingStatus::Kind::Finished: return finished_body(app, session);
    case ReadingStatus::Kind::Failed: return failed_body(app, session);
    // Ready leaves the switch for the return below; listing it without a default lets the compiler
    // warn when a status is added.
    case ReadingStatus::Kind::Ready: break;
  }
  return ready_body(app, session);
}

// The picker for its target with the voice that target has now.
std::optional<gui::Element> open_picker(const App& app) {
  const VoicePicker& picker = app.readthrough.voice_picker;
  switch (picker.kind) {
    case VoicePicker::Kind::Closed: return std::nullopt;
    case VoicePicker::Kind::Narrator: return voice_picker_view(app, std::nullopt, app.readthrough.narrator_voice);
    case VoicePicker::Kind::Character: break;
  }
  const Profile* profile = app.editor.script.find_profile(picker.character);
  return voice_picker_view(app, picker.character, profile ? profile->voice : std::nullopt);
}

}  // namespace

float next_speed_step(float speed) {
  // The small margin keeps a speed stored a hair under a step from being given that same step
  // again: 0.9999 becomes 1.0099 and goes on to 1.25. At 2.0 no step is higher, so it starts over
  // at 0.75.
  const float s = speed + 0.01f;
  for (float step : kSpeedSteps)
    if (step > s) return step;
  return kSpeedSteps[0];
}

std::vector<std::optional<std::string>> cast_list(const ReadingSession& session) {
  // The narrator leads as the empty entry, which also covers lines without a speaker. Others
  // follow in the order they first speak in the first scene, once each, up to six, so a seventh
  // speaker gets no chip.
  std::vector<std::optional<std::string>> cast = {std::nullopt};
  const std::size_t n = first_scene_lines(session);
  for (std::size_t i = 0; i < n && cast.size() < 7; ++i) {
    const auto& speaker = session.lines[i].speaker;
    if (speaker && std::find(cast.begin(), cast.end(), speaker) == cast.end()) cast.push_back(speaker);
  }
  return cast;
}

std::optional<gui::Element> panel_view(const App& app) {
  const auto& session = app.readthrough.session;
  if (!session) return std::nullopt;
  // An empty session passes, since ready_body has a message for it; one whose first line belongs
  // to no block shows no panel at all.
  if (!session->lines.empty() && !session->lines.front().block) return std::nullopt;

  gui::Flex column = gui::column();
  column.spacing(8.0f).width(gui::Length::fill());
  column.push(body(app, *session));
  if (session->status.kind != ReadingStatus::Kind::Finished) {
    if (std::optional<gui::Element> picker = open_picker(app)) {
      column.push(ui::rule_horizontal());
      column.push(std::move(*picker));
    }
  }
  gui::Flex card_column = gui::column(header(app), gui::Element(std::move(column)));
  card_column.spacing(12.0f).width(gui::Length::fill());
  gui::Container card(std::move(card_column));
  card.padding(gui::Padding{12, 16, 12, 16}).width(gui::Length::fixed(460.0f)).style(style::menu_panel);

  gui::Container place{gui::Element(std::move(card))};
  // It fills the area so that centring and End alignment can bring the card to the bottom middle,
  // held off the edges by the padding.
  place.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{22, 22, 72, 22});
  place.center_x().align_y(gui::Alignment::End);
  return gui::Element(std::move(place));
}

}  // namespace qirt::readthrough
