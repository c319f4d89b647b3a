#pragma once
// Keeps emphasis runs on their texts' character boundaries. A damaged file can
// hold a run that starts or ends inside a character; the editor never hands
// such an offset on to a text operation.

#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"

namespace qirt::marks {

// Clamps every run to the text, widens it to whole characters and drops runs
// left empty; the order of the others stays.
void snap(std::string_view text, std::vector<Mark>& marks);
// The block's own runs and those of its alternate wordings.
void snap_block(Block& block);

}  // namespace qirt::marks
