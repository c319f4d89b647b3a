#pragma once
// Reading one font file of the export's font list for embedding.

#include <filesystem>
#include <optional>
#include <string>

#include "qirt/formats/docx.hpp"

namespace qirt::files {

// One entry of a font list: the file in the fonts folder and how the document names it.
struct FontEntry {
  std::string file_name;
  std::string family;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontEntry&) const = default;
};

// The font's bytes with its family and flags; none when the file cannot be read.
std::optional<docx::EmbedFont> read_named_file(const std::filesystem::path& fonts_folder, const FontEntry& entry);

}  // namespace qirt::files
