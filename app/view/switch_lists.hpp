#pragma once
// The entries of two side panels the writer switches between: the wordings of
// the paragraph under the caret, and the episodes of a serial.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/serial_state.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// One card per wording of `block`; the one in use marked, the others offering
// "Use this" and delete, and pressable as a whole. A wording wraps at
// `text_width`, aligned to the side it reads from.
std::vector<gui::Element> alternate_cards(bool urdu, std::uint64_t block, const std::vector<Alternate>& wordings,
                                          std::size_t in_use, float text_width);

// Title, separator and word count; the words alone, or "Not written yet" for none.
std::string episode_detail_text(bool urdu, std::string_view place, std::uint64_t words);
// The episode's first paragraph, from its summary, as a heading's place, else
// its trimmed text; upper-cased; empty for none.
std::string episode_title(const serial::EpisodeSummary& summary, const Vocabulary& vocabulary);
// One row per entry of the serial's episode list (serial::episode_rows): its
// number over its title and length; the open one raised, and its press closes
// the list; the others switch to their episode.
std::vector<gui::Element> episode_rows(bool urdu, const std::vector<serial::EpisodeRow>& rows,
                                       const Vocabulary& vocabulary);

}  // namespace qirt::view
