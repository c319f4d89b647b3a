// The Final Draft reader over any bytes, as opening a file hands them on: a
// script with a script's text, or an error that says it is no Final Draft file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "checks.hpp"
#include "qirt/formats/fdx.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto script = qirt::fdx::parse(qirt::text::to_valid_utf8(bytes));
  if (script.ok()) {
    qirt::fuzz::check_script(script.value());
  } else {
    qirt::fuzz::require(script.error().display_text().starts_with("not a Final Draft file: "));
  }
  return 0;
}
