/*
 * Draws every scene as a card in a grid and turns presses, hovers and pointer moves on it into
 * messages; nothing here changes the app. The board is built once its width is known: page lengths
 * are gathered first, then view_board collects the facts of all scenes and builds the rows near
 * the visible part, with blank space for the others. Each card first estimates how many lines its
 * heading and body may take, and its boxes then use those fixed heights. Cards are known by scene
 * ordinal, while the script's blocks are reached through the heading's block index, so the two
 * must not be mixed.
 */
#include "app/panels/board_view.hpp"

#include <algorithm>
#include <cmath>

#include "app/panels/board.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/structure.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/board_bodies.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/colour_picker.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/menu_icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/shorten.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::board {
namespace {

// A 192 px card less 1 px of outer and 13 px of inner padding above and below leaves 164. The top
// row (25), the bottom box (32) and three gaps of 8 take 81 of that, which leaves 83 for heading
// and body. Change any of these heights together.
constexpr float text_room = 83, content_height = 164;
// Rows within this many pixels of the visible part are built.
constexpr float build_margin = 600;

bool reads_rtl(std::string_view text) { return lang::base_direction(text) == BaseDirection::RightToLeft; }

// The colour is carried over by its number, so both enums must list the colours in the same order.
std::optional<ui::TagColour> ui_tag(const std::optional<TagColour>& tag) {
  if (!tag) return std::nullopt;
  return static_cast<ui::TagColour>(static_cast<std::uint8_t>(*tag));
}

gui::Element rtl_aligned(bool rtl, gui::Element e) {
  gui::Container box{std::move(e)};
  box.width(gui::Length::fill());
  if (rtl) box.align_x(gui::Alignment::End).padding(gui::Padding{0, 4, 0, 0});
  return box;
}

// The cell is 16 by 192 px whether lit or not, so lighting a slot during a drag shifts no card.
// The width is also the one drop_index_at counts into its pitch.
gui::Element drop_slot(bool lit) {
  gui::Container bar(gui::space(gui::Length::fixed(3), gui::Length::fixed(168)));
  if (lit) bar.style(style::bar_segment(view::palette_colour(11), 1, true));
  gui::Container cell{gui::Element(std::move(bar))};
  cell.width(gui::Length::fixed(slot_width)).height(gui::Length::fixed(card_height)).center();
  return cell;
}

// What the board needs of every scene, gathered once per pass: the heading
// blocks (one card each), numbers, story days and lengths. A card's synopsis
// and characters are read only for the cards built.
struct Cards {
  // The position in this list is the scene ordinal and the value is the block index of its
  // heading.
  std::vector<std::size_t> headings;
  // Numbers, days and lengths are indexed by the same ordinal as headings. top_row checks each for
  // its size and falls back to an empty number, no day or zero pages.
  std::vector<std::string> numbers;
  std::vector<std::optional<std::uint16_t>> days;
  std::vector<float> lengths;
};

struct CardState {
  bool selected = false, hovered = false, dragged = false;
};

gui::Element top_row(const App& app, const Block& heading, std::size_t n, const Cards& c, CardState s) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  parts.push_back(view::caption_text(urdu, n < c.numbers.size() ? c.numbers[n] : std::string(), s.selected));
  if (n < c.days.size() && c.days[n]) {
    // The day comes from the list for all scenes; its colour tells whether this heading has a
    // story_day of its own (8) or not (10).
    const std::string day = std::string(t[ui::slot::day_595]) + i18n::format_count(urdu, *c.days[n]);
    parts.push_back(ui::colored_text(day, 11, view::palette_colour(heading.story_day ? 8 : 10)));
  }
  parts.push_back(gui::horizontal_space());
  // A hovered card swaps its bookmark, note and length for buttons. A card being dragged keeps the
  // plain facts even under the pointer.
  if (!s.hovered || s.dragged) {
    if (heading.bookmark)
      parts.push_back(view::tinted_icon(*view::menu_icon_for_message(Message(MessageTag::ToggleBookmark)), 13, 11));
    if (!text::trim(heading.note).empty())
      parts.push_back(view::tinted_icon(*view::menu_icon_for_message(Message(MessageTag::OpenSceneNote)), 13, 10));
    const float pages = n < c.lengths.size() ? c.lengths[n] : 0.0f;
    parts.push_back(ui::colored_text(card_length(urdu, pages), 11, view::palette_colour(10)));
  } else {
    // The colour menu and the note are addressed by block index, but OpenBoardCard below takes the
    // scene ordinal n.
    const std::uint64_t block = c.headings[n];
    std::vector<gui::Element> buttons;
    gui::Button<Message> colour = gui::button<Message>(view::colour_swatch(ui_tag(heading.tag), 11));
    colour.width(gui::Length::fixed(25)).height(gui::Length::fixed(25)).style(style::ghost_button);
    colour.on_press(Message(msg::ToggleSceneMenu{block}));
    buttons.push_back(view::with_tooltip(urdu, gui::Element(std::move(colour)), t[ui::slot::scene_colour], std::nullopt,
                                         view::TooltipPosition::Top));
    std::string note_label(t[ui::slot::scene_note]);
    buttons.push_back(view::icon_button_with_tooltip(urdu,
                                                     *view::menu_icon_for_message(Message(MessageTag::OpenSceneNote)),
                                                     note_label, false, Message(msg::OpenSceneNote{block})));
    buttons.push_back(view::icon_button_with_tooltip(urdu, view::icons::chevron_right(), t[ui::slot::open_24], false,
                                                     Message(msg::OpenBoardCard{n})));
    parts.push_back(ui::mirrored_row(urdu, 2, std::move(buttons)));
  }
  gui::Flex row(gui::Axis::Horizontal, {});
  row.push(ui::mirrored_row(urdu, 8, std::move(parts)));
  gui::Container box{gui::Element(std::move(row))};
  box.width(gui::Length::fill()).height(gui::Length::fixed(25)).center_y();
  return box;
}

// The box is as tall as the lines fit_card allowed, plus 1 px, however many the shaped text really
// needs. max_lines and the clip hold a longer text inside it, so the body below starts where the
// estimate put it.
gui::Element heading_box(const App& app, const Block& heading, const CardFit& fit, float text_width) {
  const std::string text = card_heading(heading.text);
  gui::Element shown;
  const bool nastaliq = app.editor.script.settings.urdu_face == UrduFace::NotoNastaliq;
  // The placeholder for an empty heading follows the interface language; a real heading follows
  // the direction of its own text.
  bool rtl = app.ui_urdu;
  if (text.empty()) {
    shown = ui::colored_text(ui::ui_text(app.ui_urdu)[ui::slot::scene_without_a_heading], 13, view::palette_colour(10));
  } else {
    rtl = reads_rtl(text);
    gui::RichText lines = ui::script_face_text(text, 13, view::palette_colour(8), true, nastaliq, false, text_width);
    lines.max_lines(fit.heading_lines);
    shown = std::move(lines);
  }
  gui::Container box{rtl_aligned(rtl, std::move(shown))};
  box.width(gui::Length::fill())
      .height(gui::Length::fixed(fit.heading_line * static_cast<float>(fit.heading_lines) + 1))
      .clip(true);
  return box;
}

// Shows the scene's note if it has one, otherwise its synopsis, cut at a word to the estimated
// character count. The height is the same on every path, so the bottom box keeps its place.
gui::Element body_box(const App& app, const Block& heading, const stats::SceneCard& card, const CardFit& fit,
                      float text_width) {
  const float height = fit.body_line * static_cast<float>(fit.body_lines) + 1;
  const std::string_view note = text::trim(heading.note);
  // The note was trimmed first, so one made of blanks alone gives way to the synopsis.
  const std::string_view body = note.empty() ? std::string_view(card.synopsis) : note;
  const std::string shortened = fit.body_lines == 0 ? std::string() : view::shorten_at_word(body, fit.body_characters);
  // No room for a body line or no text at all still takes up the body's height.
  if (shortened.empty()) return gui::fixed_space(1, height);
  const bool nastaliq = app.editor.script.settings.urdu_face == UrduFace::NotoNastaliq;
  // The estimate by characters may leave a word too many for the lines; the
  // text then ends on its last whole line, never in half of one.
  gui::RichText text =
      ui::script_face_text(shortened, 12, view::palette_colour(note.empty() ? 10 : 9), false, nastaliq, false, text_width);
  text.max_lines(fit.body_lines);
  gui::Container box{rtl_aligned(reads_rtl(shortened), gui::Element(std::move(text)))};
  box.width(gui::Length::fill()).height(gui::Length::fixed(height)).clip(true);
  return box;
}

// The 32 px strip holds the colour picker while this scene's menu is open, otherwise the character
// names, otherwise nothing. The menu is matched by block index, the same value top_row sends with
// ToggleSceneMenu.
gui::Element bottom_box(const App& app, const Block& heading, const stats::SceneCard& card) {
  gui::Element shown;
  if (app.scene_menu == card.heading) {
    const std::uint8_t current = heading.tag ? static_cast<std::uint8_t>(*heading.tag) : view::kNoColour;
    shown = view::scene_colour_picker(app.ui_urdu, current, app.hovered_colour, card.heading);
  } else if (!card.characters.empty()) {
    // The first name picks the separator, the Arabic comma or the Latin one; the alignment is
    // judged from the joined list.
    const bool rtl = reads_rtl(card.characters.front());
    std::string joined;
    for (const std::string& name : card.characters) joined += (joined.empty() ? "" : rtl ? "، " : ", ") + name;
    const bool nastaliq = app.editor.script.settings.urdu_face == UrduFace::NotoNastaliq;
    // The width passed here is far beyond any card's, unlike the real text width given for heading
    // and body; the container's clip cuts off what runs past the card.
    shown = rtl_aligned(reads_rtl(joined),
                        ui::script_face_text(joined, 11, view::palette_colour(10), false, nastaliq, false, 10'000));
  } else {
    shown = gui::fixed_space(0, 0);
  }
  gui::Container box{std::move(shown)};
  box.width(gui::Length::fill()).height(gui::Length::fixed(32)).clip(true);
  return box;
}

gui::Element card_element(const App& app, const BoardLayout& layout, std::size_t n, const Cards& c, CardState s) {
  const stats::SceneCard card = stats::scene_card(app.editor.script, c.headings[n]);
  const Block& heading = app.editor.script.blocks[card.heading];
  // fit_card subtracts the same 47 px from the card width. If the two differ, the estimated lines
  // no longer match the width the text is set in.
  const float text_width = layout.card_width - 47;
  // The estimate must count the heading as heading_box shows it, trimmed and in page case, so both
  // go through card_heading.
  const std::string heading_text = card_heading(heading.text);
  const bool heading_rtl = heading_text.empty() ? app.ui_urdu : reads_rtl(heading_text);
  const std::string_view note = text::trim(heading.note);
  const bool body_rtl = reads_rtl(note.empty() ? std::string_view(card.synopsis) : note);
  const CardFit fit = fit_card(layout.card_width, text::char_count(heading_text), heading_rtl, body_rtl,
                               app.editor.script.settings.urdu_face == UrduFace::NotoNastaliq);
  gui::Flex content(gui::Axis::Vertical, {});
  content.spacing(8).width(gui::Length::fill());
  content.push(top_row(app, heading, n, c, s))
      .push(heading_box(app, heading, fit, text_width))
      .push(body_box(app, heading, card, fit, text_width))
      .push(bottom_box(app, heading, card));
  std::vector<gui::Element> parts;
  parts.push_back(view::colour_stripe(ui_tag(heading.tag), content_height));
  parts.push_back(std::move(content));
  gui::Element row = ui::mirrored_row(layout.right_to_left, 10, std::move(parts));
  gui::Container inner{std::move(row)};
  inner.width(gui::Length::fill()).height(gui::Length::fill());
  // The two side paddings swap with the reading direction, as the mirrored row moves the colour
  // stripe to the other side.
  inner.padding(layout.right_to_left ? gui::Padding{13, 9, 13, 14} : gui::Padding{13, 14, 13, 9});
  gui::Container outer{gui::Element(std::move(inner))};
  outer.width(gui::Length::fixed(layout.card_width)).height(gui::Length::fixed(card_height)).padding(1);
  outer.style(style::board_card(s.dragged, s.hovered, s.selected));
  // Any scene drag that has moved changes the pointer, including one begun in the sidebar's list,
  // since from_board is not asked here.
  const bool grabbing = scene_drag(app) && scene_drag(app)->moved;
  return gui::mouse_area<Message>(gui::Element(std::move(outer)))
      .on_press(Message(msg::PressBoardCard{n}))
      .on_double_click(Message(msg::OpenBoardCard{n}))
      .on_enter(Message(msg::HoverBoardCard{n}))
      .on_exit(Message(msg::HoverBoardCard{std::nullopt}))
      .interaction(grabbing ? gui::Interaction::Grabbing : gui::Interaction::Pointer);
}

Cards gather(const App& app, const std::vector<float>& lengths) {
  const Script& script = app.editor.script;
  std::vector<std::size_t> headings;
  for (const SceneRef& scene : script.scenes()) headings.push_back(scene.index);
  return Cards{std::move(headings), script.scene_numbers(), script.scene_story_days(), lengths};
}

}  // namespace

// Worked example: a card 284 px wide leaves 237 for text. A Latin heading of 45 characters fits 30
// to a line and takes 2 lines, 32.5 px. The remaining 50.5 px hold 3 Latin body lines of 15, at 32
// characters each, so the body gets 96 characters.
CardFit fit_card(float card_width, std::size_t heading_characters, bool heading_rtl, bool body_rtl, bool nastaliq) {
  CardFit f;
  const double wh = double(card_width) - 47;
  f.heading_line = heading_rtl ? (nastaliq ? 36.8f : 28.0f) : 16.25f;
  // A card too narrow for one glyph still counts one character per line, which keeps the division
  // for heading_lines away from zero.
  const auto per_line = [&](double glyph) {
    const double n = std::floor(wh / glyph);
    return n >= 1 ? static_cast<std::size_t>(n) : std::size_t{1};
  };
  const std::size_t cpl = per_line(heading_rtl ? 6.72 : 7.8);
  // Rounds up to whole lines; an empty heading keeps one line for its placeholder text.
  f.heading_lines = heading_characters == 0 ? 1 : (heading_characters + cpl - 1) / cpl;
  f.heading_lines = std::min<std::size_t>(f.heading_lines, heading_rtl ? 2 : 3);
  f.body_line = body_rtl ? (nastaliq ? 34.5f : 26.25f) : 15.0f;
  const double room = (text_room - double(f.heading_line) * double(f.heading_lines)) / f.body_line;
  // Two Nastaliq heading lines take 73.6 of the 83 px, and the 9.4 left over hold no body line, so
  // this can be 0 and body_characters with it.
  f.body_lines = room > 0 ? static_cast<std::size_t>(std::floor(room)) : 0;
  f.body_characters = per_line(body_rtl ? 6.3 : 7.2) * f.body_lines;
  return f;
}

std::string card_heading(std::string_view text) {
  std::string out = typeset::page_case(BlockKind::SceneHeading, text::trim(text));
  for (const std::string_view dash : {std::string_view(" - "), std::string_view(" \u2013 ")}) {
    // Only the space after the dash is replaced, so a line may still break before the dash. The
    // no-break space takes two bytes in UTF-8, which makes bound one byte longer than dash; the
    // search therefore resumes after bound's length.
    const std::string bound = std::string(dash.substr(0, dash.size() - 1)) + "\u00A0";
    for (std::size_t at = out.find(dash); at != std::string::npos; at = out.find(dash, at + bound.size()))
      out.replace(at, dash.size(), bound);
  }
  return out;
}

std::string card_length(bool urdu, float pages) { return i18n::page_length_label(urdu, pages); }

// Lays the cards out row by row, each row as slot, card, slot, card and a closing slot. lengths
// must follow the order of script.scenes(), as card n reads lengths[n]. An empty script gives an
// empty area.
gui::Element view_board(const App& app, const BoardLayout& layout, const std::vector<float>& lengths) {
  const Cards c = gather(app, lengths);
  const std::size_t n = std::max<std::size_t>(layout.columns, 1);
  const std::size_t count = c.headings.size();
  const auto drag = scene_drag(app);
  // Slots light up only for a drag that began on the board, has passed the threshold and has a
  // slot under the pointer.
  const bool lighting = drag && drag->from_board && drag->moved && drag->drop_slot;
  const std::optional<std::size_t> caret_scene = scene_index_at_caret(app);
  gui::Flex rows(gui::Axis::Vertical, {});
  rows.spacing(16).padding(gui::Padding{first_row_top, 0, 40, 0});
  rows.align(layout.right_to_left ? gui::Alignment::End : gui::Alignment::Start).width(gui::Length::fill());
  // Rows far from the view are one space each run, as tall as the rows they
  // stand for, so the scroll extent stays that of the whole board.
  const float viewport = app.board_scroll.viewport_height > 0 ? app.board_scroll.viewport_height : app.viewport_height;
  // With offset 1000 and a viewport of 800 the window runs from 400 to 2400. Row 0 ends at 200 and
  // is skipped, rows 1 to 11 are built, and row 12 starts at 2504 and is skipped.
  const float window_top = app.board_scroll.offset - build_margin;
  const float window_bottom = app.board_scroll.offset + viewport + build_margin;
  std::size_t skipped = 0;
  const auto flush = [&] {
    if (skipped == 0) return;
    // Three skipped rows give 3 * 192 + 2 * 16 = 608 px; the column's own spacing of 16 before the
    // next row makes up the full 624 of three row pitches.
    const float rows_height = static_cast<float>(skipped) * card_height + static_cast<float>(skipped - 1) * 16;
    rows.push(gui::fixed_space(0, rows_height));
    skipped = 0;
  };
  for (std::size_t start = 0; start < count; start += n) {
    const std::size_t end = std::min(count, start + n);
    const float top = first_row_top + static_cast<float>(start / n) * row_pitch;
    if (top > window_bottom || top + card_height < window_top) {
      ++skipped;
      continue;
    }
    flush();
    std::vector<gui::Element> row;
    for (std::size_t k = start; k < end; ++k) {
      row.push_back(drop_slot(lighting && *drag->drop_slot == k));
      CardState s;
      s.selected = caret_scene == k;
      s.hovered = app.hovered_board_card == k;
      s.dragged = drag && drag->from_board && drag->moved && drag->source == k;
      row.push_back(card_element(app, layout, k, c, s));
    }
    // The slot after a full row has the same number as the one before the next row's first card,
    // and is lit there. Only the end slot, equal to count, has no card after it and lights here.
    row.push_back(drop_slot(lighting && *drag->drop_slot == count && end == count));
    rows.push(ui::row_from_list(layout.right_to_left, std::move(row)));
  }
  // Skipped rows at the bottom are still pending when the loop ends; without this the scroll
  // extent would stop at the last built row.
  flush();
  gui::Container area{gui::Element(std::move(rows))};
  // The width covers n cards and n + 1 slots even when the last row is short. drop_index_at
  // mirrors x over this same width when right to left.
  area.width(gui::Length::fixed(static_cast<float>(n) * (layout.card_width + slot_width) + slot_width));
  // The callback keeps its own copy because it runs after this pass. Each move thus carries the
  // geometry the cards were drawn with.
  const BoardLayout geometry = layout;
  gui::Element pointer = gui::mouse_area<Message>(gui::Element(std::move(area)))
                             .on_move([geometry](gui::Point p) -> Message {
                               return msg::BoardPointerMoved{p.x, p.y, geometry};
                             })
                             .on_exit(Message(MessageTag::DragPointerLeft));
  return view::board_scroll_area(std::move(pointer));
}

// Collects the headings in the same order as gather, so that each page length lands on its own
// card.
gui::Element board_for_width(const App& app, float width) {
  std::vector<std::size_t> headings;
  for (const SceneRef& scene : app.editor.script.scenes()) headings.push_back(scene.index);
  return view::board_columns_view({&app, typeset::scene_page_lengths(app.layout, headings), app.ui_urdu}, width);
}

// The closure holds app by reference, so the app must outlive the returned element.
gui::Element board_area(const App& app) {
  return gui::responsive([&app](gui::Size size) { return board_for_width(app, size.width); });
}

}  // namespace qirt::board
