// The Fountain and plain-text reader over any bytes: it always answers with
// a script's text, and what it answers writes and reads again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "checks.hpp"
#include "qirt/formats/fountain.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const qirt::Script script = qirt::fountain::parse(bytes);
  qirt::fuzz::check_script(script);
  qirt::fuzz::check_script(qirt::fountain::parse(qirt::fountain::write(script)));
  return 0;
}
