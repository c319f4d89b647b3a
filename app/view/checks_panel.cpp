/*
 * Runs the checks on the open script and lists the findings in a side panel under the scenes they
 * occur in. The scene starts are gathered once and used three times: to measure scene lengths for
 * the checks, to find the scene of each finding, and to look up its number. The findings must be
 * in block order before the rows are built, because a heading row is added whenever the scene
 * differs from that of the finding before. Pressing a row sends its block as the place to go to.
 */
#include "app/view/checks_panel.hpp"

#include <algorithm>

#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/side_panel.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;
constexpr std::size_t text_slot = 8, secondary_slot = 9, muted_slot = 10;

// The lists run side by side: `numbers[i]` belongs to the heading at `starts[i]`. The starts must
// ascend, as `scene_start_of` searches them by halving.
struct Scenes {
  std::vector<std::size_t> starts;  // block indices of the headings
  std::vector<std::string> numbers;
};

Scenes scenes_of(const Script& script) {
  Scenes out;
  for (const SceneRef& scene : script.scenes()) out.starts.push_back(scene.index);
  out.numbers = script.scene_numbers();
  return out;
}

std::vector<Finding> findings_in_order(const App& app, const Scenes& scenes) {
  const std::vector<float> lengths = typeset::scene_page_lengths(app.layout, scenes.starts);
  std::vector<Finding> findings = checks::run_checks(app.editor.script, lengths);
  // A stable sort, so findings on the same block keep the order the checks gave them in.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.block() < b.block(); });
  return findings;
}

// A `start` of none stands for the blocks before the first heading. That case and a blank heading
// both get the text for a scene without a heading, and no number.
gui::Element heading_row(const App& app, const Scenes& scenes, std::optional<std::size_t> start, bool first) {
  const bool rtl = app.ui_urdu;
  const std::vector<Block>& blocks = app.editor.script.blocks;
  const std::string_view heading = start && *start < blocks.size() ? text::trim(blocks[*start].text) : "";
  std::vector<gui::Element> parts;
  if (heading.empty()) {
    parts.push_back(ui::colored_text(ui::ui_text(rtl)[s::scene_without_a_heading], 12, palette_colour(secondary_slot)));
  } else {
    // A heading with text means `start` has a value. Its place among the starts is also its place
    // among the numbers: starts 0, 12, 30 and a start of 12 give `numbers[1]`. A start that is not
    // found gives the list's size, which the next test turns away.
    const auto at = std::find(scenes.starts.begin(), scenes.starts.end(), *start) - scenes.starts.begin();
    if (static_cast<std::size_t>(at) < scenes.numbers.size())
      parts.push_back(caption_text(rtl, scenes.numbers[static_cast<std::size_t>(at)], false));
    parts.push_back(ui::label(typeset::page_case(BlockKind::SceneHeading, heading), 12, palette_colour(secondary_slot), true));
  }
  gui::Flex row = ui::mirrored_row(rtl, 8, std::move(parts));
  gui::Container box(std::move(row));
  // Later headings get 12 px above them to part the groups; the first one needs none.
  box.width(gui::Length::fill()).padding(gui::Padding{first ? 0.0f : 12.0f, 8, 4, 8});
  box.align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return box;
}

gui::Element finding_row(const App& app, const Finding& finding) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const auto* spellings = std::get_if<Finding::TwoSpellings>(&finding.value);
  // The narrower text leaves 344 − 214 = 130 px for the button beside it.
  const float width = spellings ? 214 : 344;
  gui::Container text(ui::label_figtree(i18n::check_message(t, rtl, finding), 13, palette_colour(text_slot), width));
  text.max_width(width);
  std::vector<gui::Element> parts;
  parts.push_back(std::move(text));
  if (spellings) {
    // The less used spelling becomes another name of the more used one.
    ButtonContent same = ButtonContent::make(rtl, ButtonTone::Secondary, t[s::same_character]);
    same.press(msg::AddCharacterAlias{spellings->other, spellings->name});
    parts.push_back(button_content(same));
  }
  gui::Flex row = ui::mirrored_row(rtl, 10, std::move(parts));
  gui::Container padded(std::move(row));
  padded.width(gui::Length::fill()).padding(gui::Padding{6, 0, 6, 0});
  padded.align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  // The whole row is a button around the text and the smaller button, so the space beside the text
  // also leads to the finding.
  gui::Button<Message> button = gui::button<Message>(std::move(padded));
  button.width(gui::Length::fill()).padding(gui::Padding{0, 8, 0, 8}).style(style::list_row_button(false));
  button.on_press(Message(msg::GoToFinding{finding.block()}));
  return button;
}

}  // namespace

// Finds the first start past the block and steps back one. With starts 3 and 10, block 9 gives 3,
// block 10 gives 10 since a heading belongs to its own scene, and block 2 gives none.
std::optional<std::size_t> scene_start_of(const std::vector<std::size_t>& scene_starts, std::size_t block) {
  const auto after = std::upper_bound(scene_starts.begin(), scene_starts.end(), block);
  if (after == scene_starts.begin()) return std::nullopt;
  return *(after - 1);
}

// Shares the panel's sorting, so a caller meets the findings in the same order as the rows.
std::vector<Finding> script_findings(const App& app) { return findings_in_order(app, scenes_of(app.editor.script)); }

gui::Element view_checks_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const Scenes scenes = scenes_of(app.editor.script);
  const std::vector<Finding> findings = findings_in_order(app, scenes);

  SidePanel panel = SidePanel::make(rtl);
  panel.width = 420;
  panel.title = std::string(t[s::checks]);
  const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(findings.size(), UINT32_MAX));
  panel.header_extra_element = gui::Element(ui::colored_text(i18n::format_count(rtl, count), 12, palette_colour(muted_slot)));
  if (findings.empty()) {
    panel.body.push_back(ui::align_to_start(rtl, ui::colored_text(t[s::nothing_to_flag], 13, palette_colour(secondary_slot))));
  } else {
    gui::Flex rows(gui::Axis::Vertical, {});
    rows.spacing(2).width(gui::Length::fill());
    bool first = true;
    // The outer optional tells whether a heading row was made yet, the inner one whether the scene
    // has a heading. With a single level, findings before the first heading would seem to be under
    // a row already shown and would get none.
    std::optional<std::optional<std::size_t>> shown_scene;  // none until the first heading row
    for (const Finding& finding : findings) {
      const std::optional<std::size_t> scene = scene_start_of(scenes.starts, finding.block());
      if (!shown_scene || *shown_scene != scene) {
        rows.push(heading_row(app, scenes, scene, first));
        first = false;
        shown_scene = scene;
      }
      rows.push(finding_row(app, finding));
    }
    panel.body.push_back(std::move(rows));
  }
  // Added after either branch, so the note also stands under an empty result.
  panel.body.push_back(
      ui::align_to_start(rtl, ui::colored_text(t[s::gentle_warnings_not_errors_a], 11, palette_colour(muted_slot))));
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
