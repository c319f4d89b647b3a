#pragma once
// The page fonts: which font files the text engine knows, and the font setup
// that tells the typesetter which families to ask for and how big and how
// tall Latin and Urdu text is set.

#include "qirt/core/model.hpp"
#include "qirt/layout/text_engine.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace qirt {

struct FontSetup {
  std::string latin_family = "Courier Prime";
  std::string urdu_family = "Gulzar";
  std::string urdu_fallback_family = "Noto Nastaliq Urdu";
  std::string nastaliq_family = "Noto Nastaliq Urdu";
  float font_size = 12.0f;
  float urdu_scale = 1.0f;
  float latin_line_height = 1.0f;
  float urdu_line_height = 1.9f;
  float urdu_word_gap = 0.18f;
  float nastaliq_scale = 1.0f;
  float nastaliq_line_height = 2.3f;
  float nastaliq_word_gap = 0.12f;

  bool operator==(const FontSetup&) const = default;
};

std::ostream& operator<<(std::ostream&, const FontSetup&);

}  // namespace qirt

namespace qirt::fonts {

// Largest font file read from the fonts folder; anything bigger is skipped.
inline constexpr std::uintmax_t max_font_file_bytes = 64u << 20;

// Every font file directly in `folder` (sorted by path), each registered with
// all its faces. The system's fonts join in full only when the folder lacks
// the Courier Prime files or "QIRT_SYSTEM_FONTS" is set; otherwise they serve
// only the characters the folder's fonts lack. Never fails: a file that
// is not a regular file, too large, unreadable or not a font is skipped with
// the warning "skipping font {path}: {reason}".
FontCollection load_font_collection(const std::optional<std::filesystem::path>& folder);

// The extension, ASCII lower-cased, is "ttf", "otf" or "ttc".
bool is_font_file(const std::filesystem::path& path);

FontSetup default_font_setup();

// The active setup for a script's Urdu face and line spacing, always derived
// from the unchanged base so factors never compound.
FontSetup urdu_font_setup(const FontSetup& base, UrduFace face, Spacing spacing);

// The multiplier of the Urdu line height for each spacing.
float spacing_factor(Spacing spacing);

}  // namespace qirt::fonts
