#pragma once
// A typesetter over the shipped page fonts, made once per test binary.

#include "qirt/layout/fonts.hpp"
#include "qirt/layout/shaping.hpp"

#include <filesystem>

namespace qirt::testing {

inline Typesetter make_typesetter(FontSetup setup = fonts::default_font_setup()) {
  return Typesetter(fonts::load_font_collection(std::filesystem::path(QIRT_FONTS_DIR)), std::move(setup));
}

inline Block block(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

}  // namespace qirt::testing
