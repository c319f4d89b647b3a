// The store's load over any bytes taken as a database: a script with a
// script's text, or an error; a script loaded writes and loads again.

#include <cstddef>
#include <cstdint>
#include <span>

#include "checks.hpp"
#include "qirt/store/image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto script = qirt::store::load_image(std::span<const std::uint8_t>(data, size));
  if (!script) return 0;
  qirt::fuzz::check_script(*script);
  const auto image = qirt::store::script_image(*script);
  qirt::fuzz::require(image.ok());
  const auto again = qirt::store::load_image(*image);
  qirt::fuzz::require(again.ok() && *again == *script);
  return 0;
}
