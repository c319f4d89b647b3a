#pragma once
// One CSV cell as a spreadsheet reads it back.

#include <string>
#include <string_view>

namespace qirt::report {

// The text unchanged, or, when it holds a comma, a double quote, CR or LF,
// in double quotes with every double quote inside doubled.
std::string csv_field(std::string_view text);

}  // namespace qirt::report
