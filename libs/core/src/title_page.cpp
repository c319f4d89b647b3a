/*
 * Builds a title field from copies of the given key and value.
 */
#include "qirt/core/title_page.hpp"

namespace qirt::title_page {

TitleField new_field(std::string_view key, std::string_view value) {
  TitleField field;
  field.key = std::string(key);
  field.value = std::string(value);
  return field;
}

}  // namespace qirt::title_page
