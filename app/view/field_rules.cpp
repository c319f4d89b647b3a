/*
 * Works out how a one-line field is set from its text: the text's own direction decides first, and
 * fallbacks cover text without one.
 */
#include "app/view/field_rules.hpp"

#include <algorithm>

#include "qirt/core/lang.hpp"

namespace qirt::view {

FieldAlignment field_alignment_for(std::string_view text, bool urdu_interface) {
  switch (lang::base_direction(text)) {
    case BaseDirection::RightToLeft: return FieldAlignment::Right;
    case BaseDirection::LeftToRight: return FieldAlignment::Left;
    case BaseDirection::Neutral: break;
  }
  // Reached only by text without a direction: "12" goes left even in an Urdu interface, while "--"
  // goes right there.
  const bool digit = std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digit) return FieldAlignment::Left;
  return urdu_interface ? FieldAlignment::Right : FieldAlignment::Left;
}

std::string field_placeholder(std::string_view placeholder) {
  if (lang::base_direction(placeholder) != BaseDirection::RightToLeft) return std::string(placeholder);
  return "\u2009\u2009\u2009" + std::string(placeholder);
}

}  // namespace qirt::view
