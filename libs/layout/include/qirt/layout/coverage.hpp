#pragma once
// Characters that no font could draw: the text engine found no face on the
// machine for them, so they stand on the page as blank space.

#include "qirt/layout/page_model.hpp"

#include <string>
#include <vector>

namespace qirt::typeset {

// Every character on the script's pages that was set without a glyph, each
// once, in order of first appearance.
std::vector<char32_t> missing_characters(const TypesetScript& ts);

// Those of one page that `missing` does not hold yet, added in order of first
// appearance.
void add_missing_characters(const TypesetScript& ts, const Page& page, std::vector<char32_t>& missing);

// "U+0416 Ж, U+10FFFD" (the character itself where it can be shown), for a
// message naming them.
std::string describe_characters(const std::vector<char32_t>& chars);

}  // namespace qirt::typeset
