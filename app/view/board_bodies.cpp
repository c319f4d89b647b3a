/*
 * Lays out the scene board for the width it is offered. board_columns_view handles a single script
 * and leaves the drawing to board::view_board; serial_board_area wraps serial_board_view, which
 * stacks one section per episode and cuts its scenes into rows of cards. The width is known only
 * at layout, so both views store the column count they arrive at in the app, where other code can
 * read it.
 */
#include "app/view/board_bodies.hpp"

#include <algorithm>
#include <memory>

#include "app/panels/board_view.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/board_rows.hpp"
#include "app/view/icons.hpp"
#include "app/view/responsive_layout.hpp"
#include "app/view/screen_scroll.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// A count too large for 32 bits stops at the maximum instead of wrapping round to a small number.
std::uint32_t clamp_count(std::size_t n) { return static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX)); }

// The heading block of the scene holding the caret; none before the first heading.
std::optional<std::size_t> caret_heading(const Editor& editor) {
  // Relies on scenes() listing the headings in script order: with headings at 0, 12 and 30 and the
  // caret in block 15, it takes 12 and stops at 30.
  std::optional<std::size_t> heading;
  for (const SceneRef& scene : editor.script.scenes()) {
    if (scene.index > editor.caret.block) break;
    heading = scene.index;
  }
  return heading;
}

gui::Element episode_section(const SerialBoardInput& input, const BoardColumns& board, std::uint64_t position,
                             const Script& script) {
  const bool urdu = input.urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const App& app = *input.app;
  const std::vector<stats::SceneCard> cards = stats::scene_cards(script);
  const std::vector<std::string> numbers = script.scene_numbers();
  // Positions count from 0 and labels from 1, so position 0 is shown as episode 1.
  const std::string heading_text = i18n::episode_label(t, urdu, clamp_count(position + 1)) +
                                   (urdu ? "، " : "  ·  ") + i18n::scene_count(t, urdu, clamp_count(cards.size()));
  gui::Container heading(ui::strong_text_str(heading_text, 13.0f, palette_colour(9)));
  heading.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  const std::uint64_t open = app.serial ? app.serial->open_position() : 0;
  // At least one column, since n is the loop's step and a divisor below; 0 would divide by zero.
  const std::size_t n = static_cast<std::size_t>(std::max<std::uint64_t>(board.columns, 1));
  std::vector<gui::Element> rows;
  // Seven cards in three columns make rows of 3, 3 and 1; the min keeps the last slice inside the
  // list.
  for (std::size_t start = 0; start < cards.size(); start += n) {
    const std::vector<stats::SceneCard> slice(cards.begin() + static_cast<std::ptrdiff_t>(start),
                                              cards.begin() + static_cast<std::ptrdiff_t>(std::min(cards.size(), start + n)));
    // The caret's heading is a block index in the open script, and another episode can have a
    // heading at the same index. The row therefore also gets this episode's position and the open
    // one.
    BoardRow row{start / n, n, board.card_width, position, open, caret_heading(app.editor)};
    std::vector<gui::Element> line = scene_list_rows(urdu, slice, row, script, numbers);
    gui::Flex cards_row = ui::row_from_list(urdu, std::move(line));
    cards_row.spacing(16);
    rows.push_back(std::move(cards_row));
  }
  gui::Flex card_rows(gui::Axis::Vertical, std::move(rows));
  card_rows.spacing(16).width(gui::Length::fill()).align(urdu ? gui::Alignment::End : gui::Alignment::Start);
  gui::Flex section(gui::Axis::Vertical, {});
  section.push(std::move(heading)).push(std::move(card_rows));
  section.spacing(12).width(gui::Length::fill());
  return section;
}

}  // namespace

gui::Element board_columns_view(const BoardColumnsInput& input, float offered_width) {
  const board::BoardLayout layout = board::board_layout(offered_width, input.rtl);
  input.app->board_columns = layout.columns;
  return board::view_board(*input.app, layout, input.lengths);
}

gui::Element serial_board_view(const SerialBoardInput& input, float offered_width) {
  const App& app = *input.app;
  const BoardColumns b = board_columns(offered_width);
  app.board_columns = b.columns;
  // The stored episodes and the open one, in serial order.
  std::vector<std::pair<std::uint64_t, const Script*>> episodes;
  // `stored` may be null, and the open script then stands alone. Scripts are held by pointer, not
  // copied.
  if (input.stored)
    for (const auto& [position, script] : *input.stored) episodes.emplace_back(position, &script);
  episodes.emplace_back(app.serial ? app.serial->open_position() : 0, &app.editor.script);
  // The open episode was appended last, so it has to be sorted into its place among the stored
  // ones.
  std::stable_sort(episodes.begin(), episodes.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
  gui::Flex column(gui::Axis::Vertical, {});
  for (const auto& [position, script] : episodes) column.push(episode_section(input, b, position, *script));
  column.spacing(28).padding(gui::Padding{8, 16, 40, 16});
  gui::Container area{gui::Element(std::move(column))};
  // Three cards of 300 px give 3 * 316 + 16 = 964: 900 for the cards, 32 for the two gaps and 32
  // for the side padding. The fixed width lets the outer container centre the board as a whole.
  area.width(gui::Length::fixed(static_cast<float>(b.columns) * (b.card_width + 16) + 16));
  gui::Container centred{gui::Element(std::move(area))};
  centred.width(gui::Length::fill()).center_x();
  return board_scroll_area(gui::Element(std::move(centred)));
}

gui::Element board_scroll_area(gui::Element content) {
  return screen_scroll(std::move(content), "board").on_scroll([](gui::Viewport v) -> Message {
    return msg::BoardScrolled{v};
  });
}

gui::Element serial_board_area(const App& app) {
  // The callback can run after this function has returned, so it shares ownership of the input
  // instead of referring to a local. The input still points into the app, which must outlive the
  // element.
  auto input = std::make_shared<const SerialBoardInput>(SerialBoardInput{&app, &app.board_episodes, app.ui_urdu});
  gui::Container area{gui::Element(gui::responsive([input](gui::Size size) { return serial_board_view(*input, size.width); }))};
  area.width(gui::Length::fill()).height(gui::Length::fill()).style(style::window_background);
  return area;
}

}  // namespace qirt::view
