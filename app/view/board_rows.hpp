#pragma once
// The cards of one row of the index-card board.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/stats.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// What a card needs besides its scene: its place on the board and which
// scene holds the caret (counted only while `episode` is the one open).
struct BoardRow {
  std::size_t row = 0, columns = 1;
  float card_width = 0;
  std::uint64_t episode = 0;
  std::optional<std::uint64_t> open_episode;
  std::optional<std::size_t> caret_heading;  // block index of the scene holding the caret
};

// The act or part title of a scene: the trimmed, upper-cased text of a
// Centered block standing just before its heading, when not blank.
std::optional<std::string> centred_line_before(const Script& script, std::size_t heading);

// Card j stands for scene row × columns + j: its number, its centred line,
// the caret mark, and a press that opens that scene in its episode.
std::vector<gui::Element> scene_list_rows(bool rtl, const std::vector<stats::SceneCard>& cards, const BoardRow& row,
                                          const Script& script, const std::vector<std::string>& scene_numbers);

}  // namespace qirt::view
