#pragma once
// Scripts to export and the poppler tools that read the exported files.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/typeset.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace qirt::testing {

inline Typesetter make_typesetter() {
  return Typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)),
                    fonts::default_font_setup());
}

// One typesetter for all the tests of a binary: loading the fonts is slow.
inline Typesetter& typesetter() {
  static Typesetter t = make_typesetter();
  return t;
}

inline Block block(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

// `scenes` bilingual scenes: an English heading and action, an Urdu speech.
inline Script bilingual_script(int scenes, Paper paper = Paper::UsLetter) {
  Script script;
  script.settings.paper = paper;
  script.settings.language = Language::Bilingual;
  for (int i = 0; i < scenes; ++i) {
    script.blocks.push_back(block(BlockKind::SceneHeading, "INT. HOUSE " + std::to_string(i + 1) + " - DAY"));
    script.blocks.push_back(block(BlockKind::Action, "Rain beats on the window while the kettle sings."));
    script.blocks.push_back(block(BlockKind::Character, "عالیہ"));
    script.blocks.push_back(block(BlockKind::Dialogue, "میں کل صبح واپس آؤں گی"));
  }
  return script;
}

// A scratch file that is removed again.
struct TempFile {
  std::filesystem::path path;
  explicit TempFile(const std::vector<std::uint8_t>& bytes, const std::string& ext = ".pdf") {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("qirt-pdf-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ext);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

// Standard output of a command whose arguments are our own scratch paths.
inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace qirt::testing
