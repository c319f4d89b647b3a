#pragma once
// The shipped font files as the DOCX tests embed them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qirt/formats/docx.hpp"

namespace qirt::docx::testing {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The page fonts of the fonts folder; a missing file is simply left out.
inline std::vector<EmbedFont> shipped_fonts() {
  const std::filesystem::path dir = QIRT_FONTS_DIR;
  struct File {
    const char* name;
    const char* family;
    bool bold, italic;
  };
  const File files[] = {{"CourierPrime-Regular.ttf", "Courier Prime", false, false},
                        {"CourierPrime-Bold.ttf", "Courier Prime", true, false},
                        {"CourierPrime-Italic.ttf", "Courier Prime", false, true},
                        {"CourierPrime-BoldItalic.ttf", "Courier Prime", true, true},
                        {"Gulzar-Regular.ttf", "Gulzar", false, false},
                        {"NotoNastaliqUrdu-Variable.ttf", "Noto Nastaliq Urdu", false, false}};
  std::vector<EmbedFont> fonts;
  for (const File& f : files) {
    if (std::filesystem::exists(dir / f.name)) {
      fonts.push_back(EmbedFont{f.family, read_file(dir / f.name), f.bold, f.italic});
    }
  }
  return fonts;
}

}  // namespace qirt::docx::testing
