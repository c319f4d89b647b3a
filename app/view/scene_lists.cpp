/*
 * Makes the scene strip's dots and plain lists taken from the script, its layout and the
 * shortcuts. The plan sets how many scenes share a dot, and the dots are then built from that step
 * and count. The collecting functions keep input order, so labels match their blocks or shortcuts
 * by index.
 */
#include "app/view/scene_lists.hpp"

#include <algorithm>

#include "app/state/messages/pages_view.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/style.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/layout/page_labels.hpp"

namespace qirt::view {

SceneDotPlan scene_dot_plan(std::uint32_t scenes) {
  // Zero would give a step of 0 and a division by zero below.
  if (scenes == 0) return {};
  // Both divisions round up: 100 scenes give a step of 4 and 25 dots, 33 give 2 and 17.
  const std::uint32_t step = (scenes + 31) / 32;
  return {step, (scenes + step - 1) / step};
}

std::vector<gui::Element> scene_dots(std::uint32_t step, std::uint32_t count, std::optional<std::uint32_t> highlighted,
                                     bool /*urdu: the strip runs top to bottom in both languages*/) {
  std::vector<gui::Element> dots;
  if (step == 0) return dots;  // nothing to divide the scenes by
  for (std::uint32_t k = 0; k < count; ++k) {
    // Widened before multiplying so the product can't wrap in 32 bits. With a step of 4, dot 3
    // starts at scene 12 and covers 12 to 15.
    const std::uint64_t first = std::uint64_t(k) * step;
    const bool on = highlighted && *highlighted >= first && *highlighted < first + step;
    const gui::Color colour = palette_colour(on ? 11 : 7);
    gui::Container bar(gui::space(gui::Length::fill(), gui::Length::fill()));
    bar.width(gui::Length::fixed(on ? 18.0f : 10.0f)).height(gui::Length::fixed(2.0f));
    // The colour is captured by value because the style function outlives this pass of the loop.
    bar.style([colour](const gui::Theme&) {
      gui::ContainerStyle s;
      s.background = colour;
      s.border.radius = gui::Radius(1);
      return s;
    });
    gui::Container cell{gui::Element(std::move(bar))};  // wrapped, not moved into
    cell.width(gui::Length::fill()).height(gui::Length::fill()).center();
    gui::Button<Message> b = gui::button<Message>(std::move(cell));
    // The press area is 24 by 8, larger than the thin bar inside it.
    b.width(gui::Length::fixed(24.0f)).height(gui::Length::fixed(8.0f)).padding(0);
    b.style(style::ghost_button).on_press(Message(msg::GoToScene{first}));
    dots.push_back(std::move(b));
  }
  return dots;
}

std::vector<std::size_t> collect_scene_heading_indices(const Script& script) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < script.blocks.size(); ++i)
    if (script.blocks[i].kind == BlockKind::SceneHeading) out.push_back(i);
  return out;
}

std::vector<std::string> collect_page_labels(const std::vector<std::size_t>& blocks, const TypesetScript& layout) {
  std::vector<std::string> out;
  out.reserve(blocks.size());
  for (const std::size_t b : blocks) out.push_back(typeset::page_label_of_block(layout, b).value_or("1"));
  return out;
}

std::vector<std::string> collect_shortcut_labels(const std::vector<std::string>& shortcuts) {
  std::vector<std::string> out;
  out.reserve(shortcuts.size());
  for (const std::string& s : shortcuts) out.push_back(ui::shortcut_label(s));
  return out;
}

}  // namespace qirt::view
