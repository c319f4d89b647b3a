/*
 * Builds what floats above the pages: the bars, menus, reading panel, input-method catcher,
 * completion list, find bar and the pill back to the caret. floating_layers fixes their stacking
 * order and asks the state which ones are filled on this pass. The layers tied to the text take a
 * caret rectangle in page points, multiply it by the scale and add the page's top on screen. Both
 * the caret and the geometry must therefore come from the same state.
 */
#include "app/panels/editor_layers.hpp"

#include <algorithm>
#include <cmath>

#include "app/editing/caret_scroll.hpp"
#include "app/editing/context.hpp"
#include "app/editing/typing.hpp"
#include "app/panels/bottom_bar.hpp"
#include "app/panels/find_bar.hpp"
#include "app/readthrough/panel.hpp"
#include "app/state/messages/typing.hpp"
#include "app/ui/page_ime_target.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/completion_popup.hpp"
#include "app/view/icons.hpp"
#include "app/view/kind_menu.hpp"
#include "app/view/overlay_backdrop.hpp"
#include "app/view/responsive_layout.hpp"
#include "qirt/core/text.hpp"
#include "app/view/title_page_panel.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/layout/locate.hpp"

namespace qirt::view {

gui::Element input_method_layer(const App& app, const PagesGeometry& g) {
  PageImeTarget target([](std::string t) -> Message { return msg::TypedText{std::move(t)}; },
                       [](std::string t) -> Message { return msg::PreeditChanged{std::move(t)}; });
  // A text field elsewhere (a comment, a profile note, a key) keeps the
  // composition: the pages' target would otherwise show it at the page caret.
  target.active(!caret_hidden_by_panels(app) && !editing::keyboard_taken(app));
  const std::optional<CaretRect> box = caret_box(app);
  // With a range selected or a panel over the pages there is no caret box, and the catcher goes
  // back without a caret rectangle. It still fills its slot.
  if (!box) return target;
  const float x = pages_left_edge(app.window_width, g.page_width) + box->x * g.scale;
  // The box is measured from its page's top in points. At a scale of 1.5, a top of 100 on a page
  // that starts at 40 gives y = 190.
  const float y = page_top_on_screen(app, g, box->page) + box->top * g.scale;
  const float height = (box->bottom - box->top) * g.scale;
  target.caret(gui::Rectangle{x, y, 1.0f, height});
  const std::optional<std::string> tag = title_field_tag(app);
  // With nothing being composed and no title field tag the bare target is enough; otherwise it
  // becomes the bottom of a small stack with one pill over it.
  if (app.ime_preedit.empty() && !tag) return target;
  std::vector<gui::Element> layers;
  // The 8 taken off equals the pill's left padding, so the text inside starts level with the
  // caret, except at the window's left edge, where the pill stops at 0.
  const float left = std::max(x - 8.0f, 0.0f);
  // Composing text wins over the tag, so the two pills are not shown together. The target gets the
  // composing text before it is moved into the stack.
  if (!app.ime_preedit.empty()) {
    target.preedit(app.ime_preedit);
    layers.push_back(gui::Element(std::move(target)));
    // The composing text stands in a pill just under the caret until it is committed.
    gui::Text composing = ui::colored_text(app.ime_preedit, 15.0f, palette_colour(8));
    gui::Container shown{gui::Element(std::move(composing))};
    shown.style(style::popover).padding(gui::Padding{2, 8, 2, 8});
    layers.push_back(gui::pin(gui::Element(std::move(shown)), {left, std::max(y + height + 4.0f, 0.0f)}));
  } else {
    layers.push_back(gui::Element(std::move(target)));
    // Which title field the caret is in, and how to reach its panel, in the same pill above the field.
    gui::Container chip{gui::Element(ui::colored_text(*tag, 11.0f, palette_colour(9)))};
    chip.style(style::popover).padding(gui::Padding{1, 8, 1, 8});
    layers.push_back(gui::pin(gui::Element(std::move(chip)), {left, std::max(y - 26.0f, 0.0f)}));
  }
  return gui::Stack(std::move(layers));
}

gui::Element back_to_writing_pill(const App& app) {
  // Side 0 is above. floating_layers builds the pill only when the side is not 2, so any other
  // value here means the caret is below.
  const bool above = main::caret_offscreen_side(app) == 0;
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(above ? icons::chevron_up() : icons::chevron_down(), 14, 9));
  parts.push_back(ui::colored_text(t[ui::slot::back_to_where_you_were], 12.0f, palette_colour(8)));
  gui::Flex row = ui::mirrored_row(app.ui_urdu, 6, std::move(parts));
  gui::Container inner{gui::Element(std::move(row))};
  inner.height(gui::Length::fill()).center_y();
  gui::Button<Message> button = gui::button<Message>(gui::Element(std::move(inner)));
  button.height(gui::Length::fixed(36)).padding(gui::Padding{0, 12, 0, 12}).style(style::pill_button);
  button.on_press(Message(MessageTag::BackToCaret));
  gui::Container chip{gui::Element(std::move(button))};
  chip.style(style::floating_bar);
  gui::Container layer{gui::Element(std::move(chip))};
  // The layer fills the area and sets the pill 14 from the top in both cases; only the chevron
  // tells the direction.
  layer.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{14, 0, 0, 0}).center_x();
  return layer;
}

gui::Element element_kind_menu(const App& app) {
  gui::Flex kinds = element_kind_buttons(element_kind_entries(), 0, editor::current_kind(app.editor), app.ui_urdu,
                                         gui::Flex(gui::Axis::Vertical, {}));
  kinds.width(gui::Length::fill());
  gui::Container panel{gui::Element(std::move(kinds))};
  panel.width(gui::Length::fixed(240)).padding(6).style(style::menu_panel);
  gui::Container place{gui::Element(std::move(panel))};
  // The 70 at the bottom lifts the menu clear of the foot of the area, where the bars stand.
  place.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{22, 22, 70, 22});
  place.align_y(gui::Alignment::End);
  // The same width decides where the format bar goes, so the menu opens centred over the floating
  // bar, or at the reading side's start where the format bar has joined the bottom bar.
  if (app.window_width >= floating_format_bar_width) place.center_x();
  else place.align_x(app.ui_urdu ? gui::Alignment::End : gui::Alignment::Start);
  return gui::stack(overlay_backdrop(), gui::Element(std::move(place)));
}

std::optional<CompletionPopupSpec> completion_spec(const App& app, const PagesGeometry& g) {
  // An empty candidate list counts as no completions, so no empty popup is drawn.
  if (!app.completions || app.completions->candidates.empty()) return std::nullopt;
  const Editor& e = app.editor;
  const std::optional<CaretRect> caret = locate::caret_rect(app.layout, e.caret.block, e.caret.offset);
  // The caret's page must exist in the present layout before its top is worked out.
  if (!caret || caret->page >= app.layout.pages.size()) return std::nullopt;
  CompletionPopupSpec spec;
  spec.rows = app.completions->candidates;
  spec.highlighted = static_cast<std::size_t>(app.completion_selected);
  spec.page_width = g.page_width;
  spec.anchor_x = caret->x;
  // Lined up with the start of the word when it stands on the caret's line.
  const std::optional<CaretRect> start = locate::caret_rect(app.layout, app.completions->block, app.completions->start);
  // Both tops are in points, and less than one point apart counts as the same line. If the word
  // began on the line above, the popup stays under the caret, as the word's start would put it at
  // an unrelated x.
  if (start && start->page == caret->page && std::abs(start->top - caret->top) < 1.0f) spec.anchor_x = start->x;
  spec.scale = g.scale;
  // The top is already in pixels, 6 below the caret's foot, while anchor_x stays in points and
  // travels with the scale.
  spec.top = page_top_on_screen(app, g, caret->page) + caret->bottom * g.scale + 6.0f;
  const auto& blocks = e.script.blocks;
  // The text direction comes from the caret's block and the interface language from the app, so an
  // English line under an Urdu interface keeps its own direction.
  spec.rtl = e.caret.block < blocks.size() && blocks[e.caret.block].is_rtl(e.script.settings.language);
  spec.urdu = app.ui_urdu;
  return spec;
}

std::vector<gui::Element> floating_layers(const App& app, const PagesGeometry& g) {
  // Every layer keeps its slot, empty while its condition fails, so the
  // widgets above (the find field's focus and caret) keep their state.
  const auto empty = [] { return gui::space(gui::Length::shrink(), gui::Length::shrink()); };
  // The push order is the stacking order, bottom first. A new layer needs an entry on every pass,
  // filled or empty, or the slots after it would shift.
  std::vector<gui::Element> layers;
  const bool bars = !blocking_panel_open(app);
  layers.push_back(bars ? bottom_bar(app) : empty());
  // Below this width the format bar joins the bottom bar, so the floating slot stays empty.
  layers.push_back(bars && app.window_width >= floating_format_bar_width ? floating_format_bar(app) : empty());
  layers.push_back(app.element_menu_open ? element_kind_menu(app) : empty());
  layers.push_back(app.context_menu ? context::menu_layer(app) : empty());
  std::optional<gui::Element> reading = readthrough::panel_view(app);
  layers.push_back(reading ? std::move(*reading) : empty());
  layers.push_back(input_method_layer(app, g));
  std::optional<CompletionPopupSpec> completion = completion_spec(app, g);
  layers.push_back(completion ? completion_popup(std::move(*completion)) : empty());
  layers.push_back(app.find_mode != 2 ? find_bar(app) : empty());
  layers.push_back(back_to_writing_shown(app) ? back_to_writing_pill(app) : empty());
  return layers;
}

}  // namespace qirt::view
