/*
 * Draws the sidebar's list of scenes, building widgets just for rows near the visible part and
 * filling the rest with blank space of equal height. view_scene_list first finds the range of rows
 * to build, so that lengths are read for that range alone, then walks the rows again to build
 * them. Each built row passes from scene_row_facts, which reads the app, through gui::lazy to
 * scene_row, which sees nothing but the facts. The row texts come from scene_row_text by way of a
 * cache kept across frames.
 */
#include "app/panels/scene_list.hpp"

#include <algorithm>

#include "app/panels/board.hpp"
#include "app/panels/scene_rows.hpp"
#include "app/ui/primitives.hpp"
#include "app/view/collectors.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/state/opening_layout.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/screen_scroll.hpp"
#include "app/ui/texts.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/colour_picker.hpp"
#include "app/view/icons.hpp"
#include "app/view/menu_icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/page_labels.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::view {
namespace {

// Rows within this many pixels of the visible part are built.
constexpr float build_margin = 600;

// The scene being read aloud, counted from 0, or nothing when reading isn't playing or its line
// has no block in the script. With blocks heading, action, heading, dialogue, a line from block 3
// gives scene 1.
std::optional<std::size_t> read_aloud_scene(const App& app) {
  const auto& session = app.readthrough.session;
  if (!session || session->status.kind != ReadingStatus::Kind::Playing || !session->status.current_line) return {};
  const std::uint64_t line = *session->status.current_line;
  if (line >= session->lines.size() || !session->lines[line].block) return {};
  const std::size_t block = *session->lines[line].block;
  if (block >= app.editor.script.blocks.size()) return {};
  std::optional<std::size_t> scene;
  std::size_t ordinal = 0;
  // The line's own block is included, so a heading being read belongs to the scene it opens. A
  // block before the first heading leaves the result empty.
  for (std::size_t i = 0; i <= block; ++i) {
    if (app.editor.script.blocks[i].kind != BlockKind::SceneHeading) continue;
    scene = ordinal++;
  }
  return scene;
}

// These flags are compared as part of the row's facts, so a hover that moves from one row to
// another changes the facts of those two rows and leaves the others equal.
struct RowFlags {
  bool highlighted = false, hovered = false, dragged = false, read_aloud = false, picker = false;
  bool pending = false;  // the scene's page and length wait for the rest of the script's layout
  bool operator==(const RowFlags&) const = default;
};

// Everything a scene row shows, read from the app before it is built: a row
// whose facts are unchanged keeps the widgets built from them.
struct SceneRowFacts {
  SceneRowRecord record;
  std::uint64_t position = 0;  // counts the scenes from 0 (a SceneRef's ordinal counts from 1)
  std::string number, page;
  float height = 0;
  RowFlags flags;
  // Filled in just for the row with the open picker; otherwise moving over the colours would
  // change every row's facts.
  std::uint8_t colour = kNoColour, previewed_colour = 0;  // for the colour picker
  bool grabbing = false;                                 // a scene is being dragged
  // scene_row never reads this. It is here so that a change of theme makes the facts unequal and
  // the row is built again in the new colours.
  theme::Look look;
  bool operator==(const SceneRowFacts&) const = default;
};

// `scene_row_text`, kept for each row while what it reads is unchanged:
// every frame asks again for the rows in view, and parsing their headings
// was most of a row's facts.
SceneRowText kept_row_text(const App& app, std::uint64_t position, std::size_t heading_block,
                           std::optional<float> pages, bool highlighted) {
  // The inputs of scene_row_text that differ from row to row; language and vocabulary are held
  // once for all rows. Anything more that scene_row_text comes to read must be added to one of the
  // two, or rows would keep old text.
  struct Read {
    std::string heading, centred_before;
    std::optional<std::uint16_t> story_day;
    std::optional<float> pages;
    bool highlighted = false;
  };
  struct Kept {
    bool urdu = false;
    Vocabulary vocabulary;
    std::vector<std::optional<std::pair<Read, SceneRowText>>> rows;
  };
  // Rows are kept by position, not by scene. After a scene is inserted, the rows behind it compare
  // against another scene's inputs and are read again where these differ.
  thread_local Kept kept;
  const Script& script = app.editor.script;
  // Every row's text depends on both of these, so a change in either drops all the rows at once.
  if (kept.urdu != app.ui_urdu || kept.vocabulary != script.vocabulary) kept = Kept{app.ui_urdu, script.vocabulary, {}};
  const Block& heading = script.blocks[heading_block];
  const Block* before = heading_block > 0 ? &script.blocks[heading_block - 1] : nullptr;
  // No block before, a block of another kind and an empty centred block all give an empty text
  // here. scene_row_text treats the three alike too, so they can share one kept result.
  const std::string_view centred = before && before->kind == BlockKind::Centered ? before->text : std::string_view();
  // Rows may be asked for from the middle of the list; the slots skipped over stay empty until
  // their row is first needed.
  if (kept.rows.size() <= position) kept.rows.resize(position + 1);
  auto& row = kept.rows[position];
  // Compared in place: copying the texts to compare was most of a kept row's cost.
  const bool same = row && row->first.heading == heading.text && row->first.centred_before == centred &&
                    row->first.story_day == heading.story_day && row->first.pages == pages &&
                    row->first.highlighted == highlighted;
  if (!same)
    row = std::pair{Read{heading.text, std::string(centred), heading.story_day, pages, highlighted},
                    scene_row_text(app, heading_block, pages, highlighted)};
  return row->second;
}

// Collects all that scene_row will show. A pending row passes no page count on to the text and
// shows the pending figure in place of its page label.
SceneRowFacts scene_row_facts(const App& app, std::size_t heading_block, std::uint64_t position,
                              const std::string& number, float pages, float height, std::uint64_t scenes, RowFlags f) {
  const bool urdu = app.ui_urdu;
  const Block& heading = app.editor.script.blocks[heading_block];
  SceneRowFacts facts;
  SceneRowRecord& record = facts.record;
  record.text = kept_row_text(app, position, heading_block, f.pending ? std::nullopt : std::optional<float>(pages),
                              f.highlighted);
  if (heading.tag) record.tag = static_cast<ui::TagColour>(static_cast<std::uint8_t>(*heading.tag));
  record.bold = f.highlighted && !record.text.fallback_title;
  // An open picker counts as a hover here, so the row keeps its look while the pointer is
  // elsewhere. The actions below need a real hover and disappear during a drag.
  record.row = RowState{f.dragged, f.highlighted, f.hovered || f.picker};
  record.scene = position, record.scenes = scenes, record.heading_block = heading_block;
  // A note of nothing but white space doesn't count as a note.
  record.urdu = urdu, record.bookmark = heading.bookmark, record.note = !text::trim(heading.note).empty();
  record.actions = f.hovered && !f.dragged;
  facts.position = position, facts.number = number, facts.height = height, facts.flags = f;
  const ui::UiText& t = ui::ui_text(urdu);
  const auto label = typeset::page_label_of_block(app.layout, heading_block);
  facts.page = i18n::page_short(t, urdu, f.pending ? std::string(main::pending_figure) : label ? *label : "1");
  if (f.picker) {
    facts.colour = heading.tag ? static_cast<std::uint8_t>(*heading.tag) : kNoColour;
    facts.previewed_colour = app.hovered_colour;
  }
  const auto drag = board::scene_drag(app);
  // Set for every row, not just the dragged one, so the grabbing pointer stays the same whichever
  // row it passes over.
  facts.grabbing = drag && drag->moved;
  facts.look = theme::current_look();
  return facts;
}

// Takes no App on purpose of gui::lazy: it is called again when the facts differ, so a value read
// from elsewhere could change without the row following.
gui::Element scene_row(const SceneRowFacts& facts) {
  const SceneRowRecord& record = facts.record;
  const RowFlags& f = facts.flags;
  const bool urdu = record.urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  parts.push_back(colour_stripe(record.tag, facts.height - 16));
  parts.push_back(caption_text(urdu, facts.number, f.highlighted));
  // The width is known once the row is laid out, after this call has returned, so the function
  // holds its own copy of the record.
  parts.push_back(gui::responsive([record](gui::Size offered) { return scene_row_view(record, offered.width); }));
  if (f.read_aloud)
    parts.push_back(with_tooltip(urdu, tinted_icon(*menu_icon_for_message(Message(MessageTag::ReadAloudFromHere)), 13, 19),
                                 t[ui::slot::being_read_aloud], std::nullopt, TooltipPosition::Top));
  parts.push_back(ui::colored_text(facts.page, 11, palette_colour(10)));
  gui::Flex row = ui::mirrored_fill_row(urdu, 8, std::move(parts));
  row.height(gui::Length::fill());
  gui::Container row_box{gui::Element(std::move(row))};
  row_box.width(gui::Length::fill()).height(gui::Length::fixed(facts.height)).clip(true);
  gui::Element content = std::move(row_box);
  // The picker goes under the row box, inside the same frame and mouse area, so moving from the
  // row down to the colours doesn't leave the row.
  if (f.picker) {
    std::vector<gui::Element> picker;
    picker.push_back(gui::fixed_space(41, 0));
    picker.push_back(scene_colour_picker(urdu, facts.colour, facts.previewed_colour, record.heading_block));
    gui::Flex column(gui::Axis::Vertical, {});
    gui::Flex line = ui::row_from_list(urdu, std::move(picker));
    line.width(gui::Length::fill());
    column.push(std::move(content)).push(std::move(line));
    column.padding(gui::Padding{0, 0, 6, 0});
    content = std::move(column);
  }
  gui::Container frame{std::move(content)};
  frame.width(gui::Length::fill()).padding(gui::Padding{0, 8, 0, 8});
  frame.style(style::list_item_fill(f.dragged, f.highlighted, f.hovered || f.picker));
  return gui::mouse_area<Message>(gui::Element(std::move(frame)))
      .on_press(Message(msg::PressSceneRow{facts.position}))
      .on_enter(Message(msg::HoverSceneRow{facts.position}))
      .on_exit(Message(msg::HoverSceneRow{std::nullopt}))
      .interaction(facts.grabbing ? gui::Interaction::Grabbing : gui::Interaction::Pointer);
}

}  // namespace

// Works out a row's title and its line of details. The title is the heading's place, else the
// whole trimmed heading, else the centred line just before it, else a fixed text.
SceneRowText scene_row_text(const App& app, std::size_t heading_block, std::optional<float> pages, bool highlighted) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const Script& script = app.editor.script;
  const Block& heading = script.blocks[heading_block];
  SceneRowText r;
  const auto parts = heading::parse(heading.text, &script.vocabulary);
  // The heading's parts as the page sets them: a heading typed in lower case is printed in capitals.
  const auto printed = [](std::string_view part) { return typeset::page_case(BlockKind::SceneHeading, part); };
  r.title = printed(parts && !parts->place.empty() ? std::string_view(parts->place) : text::trim(heading.text));
  r.title_colour = highlighted ? 8 : 9;
  if (r.title.empty()) {
    r.fallback_title = true;
    r.title_colour = 10;
    const Block* before = heading_block > 0 ? &script.blocks[heading_block - 1] : nullptr;
    if (before && before->kind == BlockKind::Centered && !text::trim(before->text).empty()) r.title = std::string(text::trim(before->text));
    else r.title = std::string(t[ui::slot::scene_without_a_heading]);
  }
  // Judged by the heading, not by the title shown: a row titled from the centred line before it
  // doesn't take its direction from that line.
  r.rtl = lang::base_direction(heading.text) == BaseDirection::RightToLeft;
  r.separator = r.rtl ? "، " : "  ·  ";
  r.length = pages ? i18n::page_length_label(urdu, *pages) : std::string(main::pending_figure);
  std::vector<std::string> details;
  if (heading.story_day) details.push_back(std::string(t[ui::slot::day_595]) + i18n::format_count(urdu, *heading.story_day));
  if (parts && !parts->prefix.empty()) details.push_back(printed(parts->prefix));
  if (parts && parts->time && !parts->time->empty()) details.push_back(printed(*parts->time));
  // The separator goes in front of each part but the first. A prefix INT. and a time NIGHT without
  // a story day give "INT.  ·  NIGHT", and the line below adds the length after one more
  // separator.
  for (const std::string& d : details) r.details += (r.details.empty() ? "" : r.separator) + d;
  r.details_line = r.details.empty() ? r.length : r.details + r.separator + r.length;
  return r;
}

// The gap above row index, or below the last row when index is the number of scenes. It has the
// same height lit or unlit, so the rows don't shift as a drag passes over them.
gui::Element scene_drop_marker(const App& app, std::size_t index) {
  const auto drag = board::scene_drag(app);
  const bool lit = drag && drag->moved && drag->drop_slot == index;
  gui::Container marker(gui::space(gui::Length::fill(), gui::Length::fixed(scene_row_gap)));
  marker.width(gui::Length::fill()).height(gui::Length::fixed(scene_row_gap));
  if (lit) marker.style(style::colour_fill(palette_colour(11)));
  return marker;
}

gui::Element view_scene_list(const App& app) {
  // The headings' blocks, numbers and row heights as the figures keep them:
  // nothing here reads every heading after a key that changed none.
  const stats::ScriptFigures& figures = editor::figures(app.editor);
  const std::vector<std::size_t>& scenes = figures.scenes;
  // This handle and held_heights stay in scope to the end, since numbers and base refer to what
  // they hold.
  const auto held_numbers = figures.scene_numbers;
  const std::vector<std::string>& numbers = *held_numbers;
  const auto held_heights = scene_list_heights(app.editor);
  const std::vector<float>& base = *held_heights;
  // These heights, with the gap added, decide where rows fall in the window; the row box itself is
  // given its height from base.
  const std::vector<float> heights = scene_drop_heights(app, base);
  const std::optional<std::size_t> highlighted = main::highlighted_scene(app);
  const std::optional<std::size_t> reading = read_aloud_scene(app);
  const auto drag = board::scene_drag(app);
  // Until the list has a viewport height of its own, the app's is used.
  const float viewport =
      app.scene_list_scroll.viewport_height > 0 ? app.scene_list_scroll.viewport_height : app.viewport_height;
  // With an offset of 1000 and a viewport of 800, rows that touch the span from 400 to 2400 are
  // built.
  const float window_top = app.scene_list_scroll.offset - build_margin;
  const float window_bottom = app.scene_list_scroll.offset + viewport + build_margin;
  auto outside = [&](float top, float extent) { return top > window_bottom || top + extent < window_top; };
  // Only the rows near the view are built, so only their lengths are read.
  std::size_t first_built = scenes.size(), last_built = 0;
  float row_top = 0;
  for (std::size_t i = 0; i < scenes.size() && i < heights.size(); ++i) {
    const float extent = heights[i] + scene_row_gap;
    // Tops only grow down the list, so the rows inside the window form one unbroken run and two
    // indexes describe it. If none is inside, first_built stays past last_built.
    if (!outside(row_top, extent)) first_built = std::min(first_built, i), last_built = i;
    row_top += extent;
  }
  const std::vector<float> lengths = scene_lengths_of_rows(app.layout, scenes, first_built, last_built);
  gui::Flex column(gui::Axis::Vertical, {});
  column.width(gui::Length::fill());
  // Here pending is the height of skipped rows not yet pushed, unrelated to the flag of that name
  // in RowFlags.
  float top = 0, pending = 0;
  for (std::size_t i = 0; i < scenes.size() && i < heights.size(); ++i) {
    const float extent = heights[i] + scene_row_gap;
    // The same test on the same heights as in the first walk, so every row built here lies within
    // the range whose lengths were read. Forty skipped rows of 60 each become one space of 2400,
    // which keeps the scroll range and the rows' places as if all were built.
    if (outside(top, extent)) {
      pending += extent;
      top += extent;
      continue;
    }
    if (pending > 0) column.push(gui::fixed_space(0, pending));
    pending = 0;
    column.push(scene_drop_marker(app, i));
    RowFlags f;
    f.highlighted = highlighted == i;
    f.hovered = app.hovered_scene_row == i;
    // A press alone doesn't mark the row as dragged; the pointer must have moved first.
    f.dragged = drag && drag->source == i && drag->moved;
    f.read_aloud = reading == i;
    // scene_menu holds the heading's block, while hovered_scene_row and the drag's source hold the
    // scene's position.
    f.picker = app.scene_menu == scenes[i];
    // A scene's length runs to the next heading: both on final pages.
    f.pending = i + 1 < scenes.size() ? !main::block_placed_final(app, scenes[i + 1]) : main::layout_pending(app);
    // lengths starts at first_built, so with first_built 12 row 15 reads entry 3. A row without an
    // entry gets 0.
    column.push(gui::lazy(scene_row_facts(app, scenes[i], i, i < numbers.size() ? numbers[i] : std::string(),
                                          i - first_built < lengths.size() ? lengths[i - first_built] : 0.0f, base[i],
                                          scenes.size(), f),
                          scene_row));
    top += extent;
  }
  // Stands for the rows skipped below the window; without it the list would end at the last built
  // row and couldn't be scrolled further.
  if (pending > 0) column.push(gui::fixed_space(0, pending));
  column.push(scene_drop_marker(app, scenes.size()));
  gui::Container padded{gui::Element(std::move(column))};
  padded.width(gui::Length::fill()).padding(gui::Padding{0, 8, 0, 8});
  // Pointer moves are taken over the whole list, gaps and blank space included, so a drag is
  // followed between rows too.
  gui::Element area = gui::mouse_area<Message>(gui::Element(std::move(padded)))
                          .on_move([](gui::Point p) -> Message { return msg::SceneListPointerMoved{p}; })
                          .on_exit(Message(MessageTag::DragPointerLeft));
  return thin_scroll(std::move(area))
      .id(gui::WidgetId(scene_list_id))
      .height(gui::Length::fill())
      .on_scroll([](gui::Viewport v) -> Message { return msg::SceneListScrolled{v}; });
}

}  // namespace qirt::view
