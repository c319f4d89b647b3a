/*
 * Turns one row's scene cards into list items, reading each heading and its centred line from the
 * script and counting the scene's number over the whole board.
 */
#include "app/view/board_rows.hpp"

#include "app/state/messages/screens.hpp"
#include "app/view/scene_card.hpp"
#include "qirt/core/text.hpp"

namespace qirt::view {

std::optional<std::string> centred_line_before(const Script& script, std::size_t heading) {
  // The first block has nothing before it. A heading equal to the block count is still allowed, as
  // the last block can then be read.
  if (heading == 0 || heading > script.blocks.size()) return std::nullopt;
  const Block& before = script.blocks[heading - 1];
  if (before.kind != BlockKind::Centered) return std::nullopt;
  const std::string_view trimmed = text::trim(before.text);
  if (trimmed.empty()) return std::nullopt;
  return text::to_upper(trimmed);
}

std::vector<gui::Element> scene_list_rows(bool rtl, const std::vector<stats::SceneCard>& cards, const BoardRow& row,
                                          const Script& script, const std::vector<std::string>& scene_numbers) {
  std::vector<gui::Element> out;
  const bool open = row.open_episode && *row.open_episode == row.episode;
  for (std::size_t j = 0; j < cards.size(); ++j) {
    const stats::SceneCard& card = cards[j];
    if (card.heading >= script.blocks.size()) continue;  // a stale card draws nothing
    // With 3 columns, card 1 of row 2 is scene 2 × 3 + 1 = 7, counted from zero. A stale card
    // still uses up its j, so the cards after it keep their numbers and targets.
    const std::size_t ordinal = row.row * row.columns + j;
    const std::string number = ordinal < scene_numbers.size() ? scene_numbers[ordinal] : std::string();
    const bool selected = open && row.caret_heading && *row.caret_heading == card.heading;
    out.push_back(scene_list_item(rtl, number, script.blocks[card.heading], centred_line_before(script, card.heading),
                                  card, script.settings.urdu_face, row.card_width, selected,
                                  Message(msg::GoToEpisodeScene{row.episode, ordinal})));
  }
  return out;
}

}  // namespace qirt::view
