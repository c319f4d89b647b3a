/*
 * Builds a font collection from a folder and works out the font settings for a chosen Urdu face
 * and line spacing. Loading keeps a fixed order: files are listed and sorted, their names decide
 * the flag the collection is built with, then each is read under a size limit and added. A file
 * that fails is logged and skipped, so one bad font costs only itself. The settings functions
 * share no state with loading.
 */
#include "qirt/layout/fonts.hpp"

#include "qirt/core/text.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <system_error>

namespace qirt {

std::ostream& operator<<(std::ostream& out, const FontSetup& s) {
  return out << "FontSetup { latin_family: \"" << s.latin_family << "\", urdu_family: \""
             << s.urdu_family << "\", urdu_fallback_family: \"" << s.urdu_fallback_family
             << "\", font_size: " << s.font_size << ", urdu_scale: " << s.urdu_scale
             << ", latin_line_height: " << s.latin_line_height
             << ", urdu_line_height: " << s.urdu_line_height
             << ", urdu_word_gap: " << s.urdu_word_gap << " }";
}

}  // namespace qirt

namespace qirt::fonts {

namespace {

// Reads one candidate font file; a reason when it must be skipped. Only
// regular files are opened (a FIFO or a device would block or never end) and
// only up to the size limit.
Result<std::vector<std::uint8_t>> read_font_file(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) return make_error(ec.message());
  if (!std::filesystem::is_regular_file(status)) return make_error("not a regular file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return make_error(ec.message());
  if (size > max_font_file_bytes) return make_error("larger than 64 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) return make_error("cannot be opened for reading");
  // Read in blocks, not a character at a time (a bundled Nastaliq face is
  // most of a megabyte); the file may have changed size since it was
  // measured, so it is read to its end, never past the limit.
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t block = std::size_t{1} << 16;
  std::size_t have = 0;
  // One byte more than the measured size lets an unchanged file end within the first read: for
  // 1,000 bytes it asks for 1,001, gets 1,000 and meets the end. An exact buffer would fill
  // without showing the end.
  bytes.resize(static_cast<std::size_t>(size) + 1);
  while (true) {
    if (have == bytes.size()) {
      if (bytes.size() > max_font_file_bytes) return make_error("larger than 64 MiB");
      // The file grew. The buffer may reach one byte over the limit, and filling that byte too
      // proves the file too large.
      bytes.resize(std::min<std::size_t>(bytes.size() + block, max_font_file_bytes + 1));
    }
    in.read(reinterpret_cast<char*>(bytes.data() + have), static_cast<std::streamsize>(bytes.size() - have));
    have += static_cast<std::size_t>(in.gcount());
    // A read cut short by the end sets the fail state as well, so the end is tested first;
    // otherwise a complete file would count as failed.
    if (in.eof()) break;
    if (!in) return make_error("read failed");
  }
  if (in.bad()) return make_error("read failed");
  if (have > max_font_file_bytes) return make_error("larger than 64 MiB");
  bytes.resize(have);
  return bytes;
}

std::vector<std::filesystem::path> list_font_files(const std::optional<std::filesystem::path>& folder) {
  std::vector<std::filesystem::path> paths;
  if (!folder) return paths;
  std::error_code ec;
  std::filesystem::directory_iterator it(*folder, ec), end;
  if (ec) return paths;
  while (it != end) {
    const auto& path = it->path();
    if (is_font_file(path)) paths.push_back(path);
    it.increment(ec);
    // A failure midway keeps the files found so far.
    if (ec) break;
  }
  // Directory order is unspecified; sorting adds the fonts in the same order on every run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Goes by names alone, before a file is read, so a matching file that is skipped later still
// counts. The variable only has to be set, even to nothing.
bool wants_system_fonts(const std::vector<std::filesystem::path>& paths) {
  for (const auto& path : paths) {
    const std::string name = path.filename().string();
    if (text::is_valid_utf8(name) && name.size() >= 12 && name.starts_with("CourierPrime")) {
      return std::getenv("QIRT_SYSTEM_FONTS") != nullptr;
    }
  }
  return true;
}

}  // namespace

bool is_font_file(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  // A leading dot marks a hidden file, so ".ttf" alone has no extension.
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  if (ext.empty() || !text::is_valid_utf8(ext)) return false;
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == "ttf" || ext == "otf" || ext == "ttc";
}

FontCollection load_font_collection(const std::optional<std::filesystem::path>& folder) {
  const auto paths = list_font_files(folder);
  FontCollection fonts(wants_system_fonts(paths));
  for (const auto& path : paths) {
    auto bytes = read_font_file(path);
    if (!bytes) {
      spdlog::warn("skipping font {}: {}", path.string(), bytes.error().text);
      continue;
    }
    if (auto added = fonts.add_font_file(path, std::move(bytes.value())); !added) {
      spdlog::warn("skipping font {}: {}", path.string(), added.error().text);
    }
  }
  // Text our fonts cannot show would otherwise vanish from the page.
  fonts.add_system_fallback();
  return fonts;
}

FontSetup default_font_setup() { return FontSetup{}; }

float spacing_factor(Spacing spacing) {
  switch (spacing) {
    case Spacing::Tight: return 0.9f;
    case Spacing::Normal: return 1.0f;
    case Spacing::Loose: return 1.1f;
    case Spacing::Looser: return 1.2f;
  }
  return 1.0f;
}

FontSetup urdu_font_setup(const FontSetup& base, UrduFace face, Spacing spacing) {
  FontSetup setup = base;
  float line_height = base.urdu_line_height;
  if (face == UrduFace::NotoNastaliq) {
    setup.urdu_family = base.nastaliq_family;
    // Taken from `base`, as `setup.urdu_family` has just been overwritten: the former first choice
    // becomes the fallback.
    setup.urdu_fallback_family = base.urdu_family;
    setup.urdu_scale = base.nastaliq_scale;
    setup.urdu_word_gap = base.nastaliq_word_gap;
    line_height = base.nastaliq_line_height;
  }
  // A height of 2.0 with Loose gives 2.2. `base` has to be unscaled: passing a result back in
  // would scale it twice.
  setup.urdu_line_height = line_height * spacing_factor(spacing);
  return setup;
}

}  // namespace qirt::fonts
