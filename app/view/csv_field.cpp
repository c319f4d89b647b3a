/*
 * Writes text as one CSV cell, copying it whole or rebuilding it character by character between
 * quotes.
 */
#include "app/view/csv_field.hpp"

namespace qirt::report {

namespace {

bool reads_as_formula(std::string_view text) {
  return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

}  // namespace

std::string csv_field(std::string_view text) {
  const bool formula = reads_as_formula(text);
  if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = formula ? "\"'" : "\"";
  for (const char c : text) {
    // The extra quote goes in before the character itself, so a"b ends as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace qirt::report
