/*
 * Turns a path into valid UTF-8 text, unchanged where it already is.
 */
#include "app/state/path_text.hpp"

#include "qirt/core/text.hpp"

namespace qirt::main {

std::string path_text(const std::filesystem::path& path) {
  const std::string raw = path.string();
  if (text::is_valid_utf8(raw)) return raw;
  std::string out;
  // decode advances `at`, so the loop has no increment.
  for (std::size_t at = 0; at < raw.size();) text::append(out, text::decode(raw, at));
  return out;
}

}  // namespace qirt::main
