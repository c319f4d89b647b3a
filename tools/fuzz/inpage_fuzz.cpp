// The InPage readers over any bytes: a file's text lines and their blocks,
// and the same bytes as pasted text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "checks.hpp"
#include "qirt/formats/inpage.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const auto lines = qirt::inpage::extract_text(bytes)) {
    for (const std::string& line : *lines) qirt::fuzz::check_text(line);
    qirt::fuzz::check_script(qirt::inpage::lines_to_blocks(*lines));
  }
  if (const auto pasted = qirt::inpage::parse_pasted(qirt::text::to_valid_utf8(bytes))) {
    qirt::fuzz::require(qirt::text::is_valid_utf8(*pasted));
  }
  return 0;
}
