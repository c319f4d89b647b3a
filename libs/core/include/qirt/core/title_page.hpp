#pragma once
// Building title-page fields.

#include <string_view>

#include "qirt/core/model.hpp"

namespace qirt::title_page {

// A field with copies of key and value: no marks, size or alignment, not hidden.
TitleField new_field(std::string_view key, std::string_view value);

}  // namespace qirt::title_page
