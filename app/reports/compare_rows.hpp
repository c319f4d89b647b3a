#pragma once
// The rows of the comparison screen: the version's block (Then) beside the
// script's (Now), word by word, with placeholders for cut and new blocks.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/reports/comparison.hpp"
#include "qirt/core/diff.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::compare {

// 0 a rewritten block, 1 a placeholder, 2 a cut block, 3 a new block.
enum class BoxMode : std::uint8_t { Rewritten = 0, Placeholder = 1, Cut = 2, New = 3 };

// A run's look: palette slot, struck through, tinted (slot and alpha; none
// for no tint), and underlined below its ink: an Urdu word takes neither the
// strike nor the tint, which would cover its dots, so a changed one is marked
// by more than its colour with a line beneath it.
struct RunLook {
  std::size_t colour = 8;
  bool struck = false;
  std::optional<std::pair<std::size_t, float>> tint;
  bool underlined = false;
  bool operator==(const RunLook&) const = default;
};
RunLook run_look(diff::SegmentKind kind, BoxMode mode, bool urdu_block);
// The block holds a letter of the Arabic-script blocks.
bool is_urdu_text(std::string_view text);
// The starting-side indent of a cue, parenthetical and dialogue (60, 44, 28); 0 otherwise.
float kind_indent(BlockKind kind);

gui::Element line_box(const Block& block, const std::vector<diff::WordSegment>& runs, BoxMode mode);
gui::Element placeholder_box(bool rtl, std::string_view text);
gui::Element side_header(bool rtl, std::string_view title, std::optional<std::string_view> detail);
// One change of the comparison as Then and Now; an empty element for `Same`
// or for an index that neither script holds.
gui::Element change_row(bool rtl, const Script& old_script, const Script& current, const diff::BlockChange& change);

}  // namespace qirt::compare
