#pragma once
// One CSV cell as a spreadsheet reads it back.

#include <string>
#include <string_view>

namespace qirt::report {

// The text unchanged, or, when it holds a comma, a double quote, CR or LF,
// in double quotes with every double quote inside doubled. A cell that starts
// with "=", "+", "-" or "@" (a heading or a name from an imported script can)
// would open as a formula: it is quoted with an apostrophe first inside the
// quotes, which spreadsheets take as "show this as text".
std::string csv_field(std::string_view text);

}  // namespace qirt::report
