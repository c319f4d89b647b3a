#pragma once
// The one-line description of a voice from its service labels (gender, age,
// accent, style), in English or Urdu words, and the display form of a label.

#include <string>
#include <string_view>
#include <vector>

#include "qirt/online/voices.hpp"

namespace qirt::readthrough {

// "_" becomes a space and the first character is upper-cased.
std::string humanise_label(std::string_view label);
// English: humanised. Urdu: the table's word, else humanised.
std::string describe_word(bool urdu, std::string_view word);
// The non-empty parts in order; a part of spaces only is kept.
std::vector<std::string> collect_voice_description_parts(std::vector<std::string> parts);
std::string voice_description(bool urdu, const Voice& voice);

}  // namespace qirt::readthrough
