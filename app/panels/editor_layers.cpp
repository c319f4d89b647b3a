#include "app/panels/editor_layers.hpp"

#include <algorithm>

#include "app/editing/caret_scroll.hpp"
#include "app/readthrough/panel.hpp"
#include "app/shell/messages/typing.hpp"
#include "app/ui/page_ime_target.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

// The page's left edge on screen: the column is centred in a box at least
// the page and its side margins wide.
float page_left(const App& app, const PagesGeometry& g) {
  const float box = std::max(g.page_width + 64.0f, app.window_width);
  return (box - g.page_width) / 2.0f;
}

}  // namespace

gui::Element input_method_layer(const App& app, const PagesGeometry& g) {
  PageImeTarget target([](std::string t) -> Message { return msg::TypedText{std::move(t)}; },
                       [](std::string t) -> Message { return msg::PreeditChanged{std::move(t)}; });
  target.active(!caret_hidden_by_panels(app));
  const std::optional<CaretRect> box = caret_box(app);
  if (!box) return target;
  const float x = page_left(app, g) + box->x * g.scale;
  const float y = page_top_on_screen(app, g, box->page) + box->top * g.scale;
  const float height = (box->bottom - box->top) * g.scale;
  target.caret(gui::Rectangle{x, y, 1.0f, height});
  if (app.ime_preedit.empty()) return target;
  target.preedit(app.ime_preedit);
  // The composing text stands beside the caret until it is committed.
  gui::Text composing = ui::colored_text(app.ime_preedit, 15.0f, palette_colour(8));
  gui::Container shown{gui::Element(std::move(composing))};
  shown.style(style::popover).padding(gui::Padding{2, 4, 2, 4});
  return gui::stack(gui::Element(std::move(target)), gui::pin(gui::Element(std::move(shown)), {x + 2.0f, y}));
}

gui::Element back_to_writing_pill(const App& app) {
  const bool above = main::caret_offscreen_side(app) == 0;
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(above ? icons::chevron_up() : icons::chevron_down(), 14, 9));
  parts.push_back(ui::colored_text(t[ui::slot::back_to_where_you_were], 12.0f, palette_colour(8)));
  if (app.ui_urdu) std::reverse(parts.begin(), parts.end());
  gui::Flex row(gui::Axis::Horizontal, std::move(parts));
  row.spacing(6).align(gui::Alignment::Center);
  gui::Container inner{gui::Element(std::move(row))};
  inner.height(gui::Length::fill()).center_y();
  gui::Button<Message> button = gui::button<Message>(gui::Element(std::move(inner)));
  button.height(gui::Length::fixed(36)).padding(gui::Padding{0, 12, 0, 12}).style(style::pill_button);
  button.on_press(Message(MessageTag::BackToCaret));
  gui::Container chip{gui::Element(std::move(button))};
  chip.style(style::floating_bar);
  gui::Container layer{gui::Element(std::move(chip))};
  layer.width(gui::Length::fill()).height(gui::Length::fill()).padding(gui::Padding{14, 0, 0, 0}).center_x();
  return layer;
}

std::vector<gui::Element> floating_layers(const App& app, const PagesGeometry& g) {
  std::vector<gui::Element> layers;
  if (std::optional<gui::Element> reading = readthrough::panel_view(app)) layers.push_back(std::move(*reading));
  layers.push_back(input_method_layer(app, g));
  if (back_to_writing_shown(app)) layers.push_back(back_to_writing_pill(app));
  return layers;
}

}  // namespace qirt::view
