/*
 * Builds what the panel shows while a session is being read, has finished or has failed, afresh
 * from App and ReadingSession without changing either. The playing body stacks the speaker, the
 * line's text and a row of buttons and progress; the finished body sums up the range and offers
 * ways on; the failed body turns failed_remedies into buttons. A press sends a message, and its
 * effect shows when the body is next built. Lines are indexes into the session, and a range runs
 * from range_start up to but not including range_end.
 */
#include <algorithm>
#include <limits>

#include "app/readthrough/panel_bodies.hpp"
#include "app/readthrough/pieces.hpp"
#include "app/readthrough/view_parts.hpp"
#include "app/state/messages/read_playback.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/online_errors.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "app/view/tooltip.hpp"
#include "app/view/voice_lists.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::readthrough {
namespace {

// The reading side's alignment of a whole-width part.
gui::Alignment reading_side(bool urdu) { return urdu ? gui::Alignment::End : gui::Alignment::Start; }

// Caps at the largest 32-bit value rather than wrapping: a plain cast of 4294967296 would give 0.
std::uint32_t as_count(std::uint64_t n) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

gui::Element full_width(bool urdu, gui::Element element) {
  gui::Container box(std::move(element));
  // The box has to fill the width: at its natural width there would be no spare room for align_x
  // to move the element in.
  box.width(gui::Length::fill()).align_x(reading_side(urdu));
  return box;
}

std::uint64_t spoken_characters(std::span<const ReadingLine> lines) {
  std::uint64_t n = 0;
  for (const ReadingLine& line : lines) n += text::char_count(line.text);
  return n;
}

// Lines [from, to) of the session, both held inside it.
std::span<const ReadingLine> lines_between(const ReadingSession& s, std::uint64_t from, std::uint64_t to) {
  const std::size_t size = s.lines.size();
  // Both ends are held inside because subspan must not reach past the lines. With 10 lines, 7 to
  // 15 gives the last three and 12 to 15 gives none; an end before the start also gives none,
  // since b is held at a or above.
  const std::size_t a = static_cast<std::size_t>(std::min<std::uint64_t>(from, size));
  const std::size_t b = static_cast<std::size_t>(std::clamp<std::uint64_t>(to, a, size));
  return std::span<const ReadingLine>(s.lines).subspan(a, b - a);
}

view::ButtonContent content(bool urdu, view::ButtonTone tone, std::string_view label, bool regular) {
  view::ButtonContent c = view::ButtonContent::make(urdu, tone, label);
  c.large = regular;
  return c;
}

// The playing line, when one has started and is one of the session's.
const ReadingLine* current_line(const ReadingSession& s) {
  const auto& at = s.status.current_line;
  return at && *at < s.lines.size() ? &s.lines[*at] : nullptr;
}

gui::Element speaker_row(const App& app, const ReadingSession& s) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const ReadingLine* line = current_line(s);
  if (!line) return full_width(urdu, coloured(t[ui::slot::getting_the_first_line_ready], 12.0f, 10));

  std::vector<gui::Element> inner;
  inner.push_back(ui::label(speaker_title(urdu, line->speaker), 12.0f, view::palette_colour(8), true));
  inner.push_back(ui::label(speaker_voice_name(app, line->speaker).value_or(""), 11.0f, view::palette_colour(10), false));
  inner.push_back(view::tinted_icon(view::icons::chevron_down(), 10.0f, 10));
  gui::Button<Message> voice = gui::button<Message>(mirrored_row(urdu, 4.0f, std::move(inner)));
  voice.padding(gui::Padding{1, 4, 1, 4}).style(style::ghost_button).on_press(picker_message(line->speaker));

  std::vector<gui::Element> parts;
  parts.push_back(view::with_tooltip(urdu, std::move(voice), t[ui::slot::change_this_voice], std::nullopt,
                                     view::TooltipPosition::Top));
  parts.push_back(gui::horizontal_space());
  parts.push_back(ui::label(line->block ? scene_label(app, *line->block).value_or("") : "", 11.0f,
                            view::palette_colour(10), false));
  return ui::mirrored_fill_row(urdu, 8.0f, std::move(parts));
}

gui::Element line_text(const ReadingSession& s) {
  const ReadingLine* line = current_line(s);
  if (!line) return gui::fixed_space(0.0f, 0.0f);
  gui::Container text(ui::label_figtree(line->text, 12.5f, view::palette_colour(9), 412.0f));
  // Long text is cut off here so that one line cannot stretch the panel. Height and side follow
  // the line's own direction, not the interface language.
  text.width(gui::Length::fill()).max_height(line->right_to_left ? 84.0f : 60.0f).clip(true);
  text.padding(gui::Padding{0, 4, 0, 4}).align_x(line->right_to_left ? gui::Alignment::End : gui::Alignment::Start);
  return text;
}

gui::Element transport(const App& app, const ReadingSession& s) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const auto& at = s.status.current_line;
  // Stepping stays inside the range. For 10 to 20, whose last line is 19, back works from 11 on
  // and next works up to 18; before a line has started both are off.
  const bool back = at && *at > s.range_start;
  const bool on = at && *at + 1 < s.range_end;
  const auto step = [](std::int32_t n) { return std::optional<Message>(msg::StepReadingLine{n}); };
  const bool paused = s.status.paused;

  // A 16 px icon centred in 34 by 34.
  gui::Button<Message> pause =
      gui::button<Message>(view::tinted_icon(paused ? view::icons::play() : view::icons::pause(), 16.0f, 14));
  pause.padding(9.0f);
  pause.style(style::accent_pill_button).on_press(Message(MessageTag::PauseOrResumeReading));
  const std::string hint = view::ctrl_hint("⌥R");

  std::vector<gui::Element> parts;
  // The row is mirrored for Urdu, so the two icons are swapped to keep pointing away from the
  // pause button. The messages stay the same: -1 is the previous line in both languages.
  parts.push_back(icon_button_or_idle(urdu, urdu ? view::icons::skip_forward() : view::icons::skip_back(),
                                      t[ui::slot::previous_line], back ? step(-1) : std::nullopt));
  parts.push_back(view::with_tooltip_hint(urdu, std::move(pause), t[paused ? ui::slot::go_on : ui::slot::pause], hint,
                                          view::TooltipPosition::Top));
  parts.push_back(icon_button_or_idle(urdu, urdu ? view::icons::skip_back() : view::icons::skip_forward(),
                                      t[ui::slot::next_line], on ? step(1) : std::nullopt));
  return mirrored_row(urdu, 2.0f, std::move(parts));
}

gui::Element progress_strip(const App& app, const ReadingSession& s) {
  // At least 1, so an empty range still asks for one bar. Below, the bars stop at 60: 25 lines ask
  // for 25, and 240 lines ask for 60.
  const std::uint64_t count = std::max<std::uint64_t>(s.range_end - s.range_start, 1);
  const auto& at = s.status.current_line;
  std::vector<gui::Element> bars =
      progress_segments(as_count(s.range_start), as_count(count), as_count(std::min<std::uint64_t>(count, 60)),
                        at ? std::optional<std::uint32_t>(as_count(*at)) : std::nullopt);
  gui::Flex row = ui::mirrored_fill_row(app.ui_urdu, 1.0f, std::move(bars));
  gui::Container box{gui::Element(std::move(row))};
  box.width(gui::Length::fill());
  return box;
}

std::string progress_text(const App& app, const ReadingSession& s) {
  const auto& at = s.status.current_line;
  if (!at) return {};
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::uint64_t p = *at;
  const std::uint64_t shown = p < s.range_start ? 1 : p - s.range_start + 1;
  // The playing line counts in full, so the time left drops when the reading moves to another
  // line, not while one is spoken. Holding p at range_end leaves nothing to count past the range.
  const auto left = lines_between(s, std::min(p, s.range_end), s.range_end);
  return i18n::at_of(t, urdu, as_count(shown), as_count(s.range_end - s.range_start)) +
         std::string(t[ui::slot::list_separator]) +
         i18n::fill(t[ui::slot::t_left], "{t}",
                    i18n::duration_minutes(t, urdu, spoken_characters(left), app.readthrough.speed));
}

// "Free: already heard" when every line of the range is cached, else empty.
std::string free_note(const App& app, const ReadingSession& s) {
  // An absent estimate is not zero: the note needs a cost that is known and is 0.
  const auto cost = estimate_characters(app.readthrough, app.editor.script, lines_between(s, s.range_start, s.range_end));
  return cost && *cost == 0 ? std::string(ui::ui_text(app.ui_urdu)[ui::slot::free_already_heard]) : std::string();
}

}  // namespace

gui::Element playing_body(const App& app, const ReadingSession& s) {
  std::vector<gui::Element> bottom;
  bottom.push_back(transport(app, s));
  bottom.push_back(progress_strip(app, s));
  bottom.push_back(coloured(progress_text(app, s), 11.0f, 10));
  gui::Flex bottom_row = ui::mirrored_fill_row(app.ui_urdu, 10.0f, std::move(bottom));

  gui::Flex column = gui::column(speaker_row(app, s), line_text(s), gui::Element(std::move(bottom_row)));
  column.spacing(8.0f).width(gui::Length::fill());
  return column;
}

gui::Element finished_body(const App& app, const ReadingSession& s) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::uint64_t total = s.lines.size();
  const auto read = lines_between(s, s.range_start, s.range_end);

  std::vector<gui::Element> summary;
  summary.push_back(view::tinted_icon(view::icons::check(), 14.0f, 20));
  summary.push_back(ui::strong_text_str(t[s.range_end < total ? ui::slot::finished_the_scene : ui::slot::finished_reading],
                                        13.0f, view::palette_colour(8)));
  summary.push_back(gui::horizontal_space());
  summary.push_back(coloured(i18n::line_count(t, urdu, as_count(read.size())) + std::string(t[ui::slot::list_separator]) +
                                 i18n::duration_minutes(t, urdu, spoken_characters(read), app.readthrough.speed),
                             11.0f, 10));
  gui::Flex summary_row = ui::mirrored_fill_row(urdu, 8.0f, std::move(summary));

  gui::Flex column = gui::column(gui::Element(std::move(summary_row)));
  column.spacing(10.0f).width(gui::Length::fill());
  const std::string free = free_note(app, s);
  // Takes the tone because its rank depends on the other offers: primary when it stands alone,
  // secondary below the next scene.
  auto again = [&](view::ButtonTone tone) {
    view::ButtonContent c = content(urdu, tone, t[ui::slot::play_again], true);
    c.icon = view::icons::play();
    c.press(Message(MessageTag::ReadAgain));
    return button_with_note(urdu, c, free);
  };
  // With no lines left, playing again is the one offer. This return also guards
  // s.lines[s.range_end] below, which would be out of bounds at the end.
  if (s.range_end >= total) {
    column.push(again(view::ButtonTone::Primary));
    return column;
  }

  // The next scene: from line range_end up to the first heading after its block.
  const std::size_t b = s.lines[s.range_end].block.value_or(0);
  const auto headings = script::scene_heading_indices(app.editor.script.blocks);
  // upper_bound finds the first heading strictly after b, so a scene that opens on its own heading
  // is not ended by it; the indices must be in ascending order. With headings at 0, 14 and 30 and
  // b at 14, the scene runs up to block 30.
  const auto after = std::upper_bound(headings.begin(), headings.end(), b);
  std::uint64_t m = 0;
  // m counts the lines of that scene. A line without a block is counted in, and with no later
  // heading the count runs to the end of the session.
  for (std::uint64_t i = s.range_end; i < total; ++i, ++m) {
    const auto block = s.lines[i].block;
    if (after != headings.end() && block && *block >= *after) break;
  }
  m = std::max<std::uint64_t>(m, 1);

  view::ButtonContent next = content(urdu, view::ButtonTone::Primary, t[ui::slot::read_the_next_scene], true);
  next.icon = view::icons::play();
  next.press(Message(MessageTag::ReadNextScene));
  column.push(button_with_note(urdu, next,
                               scene_label(app, b).value_or("") + std::string(t[ui::slot::list_separator]) +
                                   estimate_text(app, lines_between(s, s.range_end, s.range_end + m))));
  column.push(again(view::ButtonTone::Secondary));
  // Offered when lines remain past the next scene. With 50 lines and range_end at 20, an m of 12
  // leaves more, and the estimate covers all 30; an m of 30 would make this button repeat the one
  // for the next scene.
  if (m < total - s.range_end) {
    view::ButtonContent on = content(urdu, view::ButtonTone::Secondary, t[ui::slot::read_on_to_the_end], true);
    on.icon = view::icons::skip_forward();
    on.press(Message(MessageTag::ReadOn));
    column.push(button_with_note(urdu, on, estimate_text(app, lines_between(s, s.range_end, total))));
  }
  return column;
}

// Several can apply at once: Forbidden on a line inside the session gives TryAgain, ChangeVoice
// and Settings. A bad key or a missing connection leaves ChangeVoice out, since another voice
// would meet the same failure. The buttons appear in the order built here.
std::vector<Remedy> failed_remedies(ElevenError::Kind kind, bool line_inside) {
  using K = ElevenError::Kind;
  std::vector<Remedy> out = {Remedy::TryAgain};
  if (line_inside && kind != K::BadKey && kind != K::NoConnection) out.push_back(Remedy::ChangeVoice);
  if (kind == K::BadKey || kind == K::Forbidden) out.push_back(Remedy::Settings);
  if (kind == K::QuotaUsedUp || kind == K::PaidPlanRequired) out.push_back(Remedy::Plans);
  return out;
}

gui::Element failed_body(const App& app, const ReadingSession& s) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const ElevenError& error = s.status.error;
  const std::uint64_t f = s.status.failed_line;
  // Counting starts at the range, or at the failed line when that comes earlier, so f + 1 - from
  // is at least 1 and cannot wrap. The total stretches in the same way. For a range of 10 to 20, a
  // failure at 12 reads as 3 of 10, at 8 as 1 of 12 and at 25 as 16 of 16.
  const std::uint64_t from = std::min(f, s.range_start);
  const bool inside = f < s.lines.size();

  std::vector<gui::Element> buttons;
  for (Remedy r : failed_remedies(error.kind, inside)) {
    view::ButtonContent c;
    switch (r) {
      case Remedy::TryAgain:
        c = content(urdu, view::ButtonTone::Primary, t[ui::slot::try_again], false);
        c.press(Message(MessageTag::RetryReading));
        break;
      case Remedy::ChangeVoice:
        c = content(urdu, view::ButtonTone::Secondary, t[ui::slot::change_this_voice], false);
        // The index is in bounds because failed_remedies offers ChangeVoice only when inside is
        // true; loosening that condition would need a check here.
        c.press(picker_message(s.lines[f].speaker));
        break;
      case Remedy::Settings:
        c = content(urdu, view::ButtonTone::Link, t[ui::slot::read_through_settings], false);
        c.press(Message(MessageTag::ToggleAiSettings));
        break;
      case Remedy::Plans:
        c = content(urdu, view::ButtonTone::Link, t[ui::slot::elevenlabs_plans], true);
        c.icon = view::icons::external_link();
        c.press(Message(MessageTag::OpenElevenLabsPricing));
        break;
    }
    buttons.push_back(view::button_content(c));
  }

  gui::Flex column = gui::column(
      ui::align_to_start(urdu, ui::label_figtree(i18n::eleven_error_text(t, urdu, error), 13.0f, view::palette_colour(21), 420.0f)),
      full_width(urdu, coloured(i18n::stopped_at_line(t, urdu, as_count(f + 1 - from),
                                                      as_count(std::max(f + 1, s.range_end) - from)),
                                11.0f, 10)),
      full_width(urdu, mirrored_row(urdu, 8.0f, std::move(buttons))));
  column.spacing(8.0f).width(gui::Length::fill());
  return column;
}

}  // namespace qirt::readthrough
