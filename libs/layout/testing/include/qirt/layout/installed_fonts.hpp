#pragma once
// For tests whose result depends on the fonts installed on the machine.

#include <cstdio>
#include <string>

namespace qirt::testing {

// Whether some installed face covers the character, as the system sees it.
inline bool installed_font_covers(char32_t c) {
  char command[80];
  std::snprintf(command, sizeof command, "fc-list ':charset=%x' family 2>/dev/null", unsigned(c));
  std::string out;
  if (FILE* pipe = ::popen(command, "r")) {
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return !out.empty();
}

}  // namespace qirt::testing
