/*
 * Loads a listed font file whole, in binary mode so that no byte is translated, and pairs the
 * bytes with the entry's family and flags; a failed open or read yields none.
 */
#include "app/files/named_file.hpp"

#include <fstream>
#include <iterator>

namespace qirt::files {

std::optional<docx::EmbedFont> read_named_file(const std::filesystem::path& fonts_folder, const FontEntry& entry) {
  std::ifstream in(fonts_folder / entry.file_name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return docx::EmbedFont{entry.family, std::move(bytes), entry.bold, entry.italic};
}

}  // namespace qirt::files
