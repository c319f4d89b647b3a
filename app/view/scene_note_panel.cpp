/*
 * Shows the note of one scene over a backdrop, with a control for its story day. story_day_shown
 * gathers the day values, story_day_control draws them and turns presses into SetStoryDay
 * messages, and the note area's edits are wrapped as SceneNoteEdited. The functions only read the
 * app state; changes leave as messages that carry the block index or the edit.
 */
#include "app/view/scene_note_panel.hpp"

#include <algorithm>
#include <limits>

#include "app/editing/context.hpp"
#include "app/panels/note_area.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/structure.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;

const gui::SvgHandle& note_icon() {
  static const gui::SvgHandle h = stroked_icon(
      "<rect x=\"4.25\" y=\"3.75\" width=\"11.5\" height=\"12.5\" rx=\"2\"/>"
      "<path d=\"M7.25 8H12.75M7.25 11H10.75\"/>");
  return h;
}

const gui::SvgHandle& minus_icon() {
  static const gui::SvgHandle h = stroked_icon("<path d=\"M5.5 10H14.5\"/>");
  return h;
}

// Has two forms. A scene with its own day gets buttons to step and clear it; otherwise the
// inherited day is shown with a button that sets the proposed one.
gui::Element story_day_control(const App& app, std::size_t block, const StoryDayShown& day) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  if (day.own) {
    const std::uint16_t n = *day.own;
    // At 65535 the plus button sends the same day again, since adding 1 and casting back would
    // wrap to 0.
    constexpr std::uint16_t last = std::numeric_limits<std::uint16_t>::max();
    // A file may store day 0; stepping back never goes below day 1.
    const std::uint16_t before = n > 1 ? static_cast<std::uint16_t>(n - 1) : 1;
    parts.push_back(sized_icon_button(minus_icon(), 2, msg::SetStoryDay{block, before}));
    parts.push_back(ui::label(i18n::day_label(t, urdu, n), 13.0f, palette_colour(8), false));
    parts.push_back(
        sized_icon_button(icons::plus(), 2, msg::SetStoryDay{block, n == last ? last : static_cast<std::uint16_t>(n + 1)}));
    parts.push_back(with_tooltip(urdu, sized_icon_button(icons::cross(), 2, msg::SetStoryDay{block, std::nullopt}),
                                 t[s::same_day_as_the_scene], std::nullopt, TooltipPosition::Bottom));
    return ui::mirrored_row(urdu, 4.0f, std::move(parts));
  }
  // Stays blank when there is no day to inherit; the label is still added, so the row has the same
  // two parts.
  const std::string inherited = day.inherited ? i18n::day_label(t, urdu, *day.inherited) : std::string();
  parts.push_back(ui::label(inherited, 13.0f, palette_colour(10), false));
  parts.push_back(button_content(ButtonContent::make(urdu, ButtonTone::Secondary, t[s::new_story_day_here])
                                     .press(msg::SetStoryDay{block, day.proposed})));
  return ui::mirrored_row(urdu, 8.0f, std::move(parts));
}

gui::Element story_day_block(const App& app, std::size_t block) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Flex column = gui::column();
  column.spacing(4.0f).width(gui::Length::fill());
  column.push(setting_row(urdu, t[s::story_day], story_day_control(app, block, story_day_shown(app, block))));
  column.push(ui::align_to_start(urdu, ui::label(t[s::mark_where_a_new_day], 11.0f, palette_colour(10), false)));
  return column;
}

}  // namespace

StoryDayShown story_day_shown(const App& app, std::size_t heading) {
  const Script& script = app.editor.script;
  StoryDayShown shown;
  // An index past the end leaves the struct at its defaults; without this the read below would be
  // out of bounds.
  if (heading >= script.blocks.size()) return shown;
  shown.own = script.blocks[heading].story_day;
  // The list of days is indexed by scene, not by block, so the headings before this one are
  // counted. With headings at blocks 0, 7 and 15, block 7 gets ordinal 1.
  std::size_t ordinal = 0;
  for (std::size_t i = 0; i < heading; ++i)
    if (script.blocks[i].kind == BlockKind::SceneHeading) ++ordinal;
  const std::vector<std::optional<std::uint16_t>> days = script.scene_story_days();
  if (ordinal < days.size()) shown.inherited = days[ordinal];
  shown.proposed = notes::proposed_story_day(app, heading);
  return shown;
}

gui::Element view_scene_note_panel(const App& app) {
  std::vector<gui::Element> layers;
  layers.push_back(overlay_backdrop());
  const auto& blocks = app.editor.script.blocks;
  // The optional is tested first, as the comparison dereferences it. In either failing case the
  // backdrop is still returned with an empty layer above it, so the stack keeps two layers.
  if (!app.scene_note_block || *app.scene_note_block >= blocks.size()) {
    layers.push_back(gui::space(gui::Length::shrink(), gui::Length::shrink()));
    return gui::Stack(std::move(layers));
  }
  const std::size_t block = *app.scene_note_block;
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  NotePanelSpec spec;
  spec.title = blocks[block].text;
  spec.icon = note_icon();
  spec.content = app.scene_note_area;
  spec.widget_id = "scene-note";
  spec.placeholder = std::string(t[s::anything_to_remember_about_this]);
  // The callback captures nothing, so it holds no reference to app.
  spec.on_edit = [](gui::EditorAction a) { return Message(msg::SceneNoteEdited{std::move(a)}); };
  spec.hint = std::string(t[s::notes_stay_in_qirt_they]);
  spec.extra = story_day_block(app, block);
  layers.push_back(view_note_area(app, std::move(spec)));
  return gui::Stack(std::move(layers));
}

}  // namespace qirt::view
