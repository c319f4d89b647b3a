#pragma once
// Texts of the read-through panel: what a run of lines will cost and the
// label of the scene being read.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "app/shell/app.hpp"

namespace qirt::readthrough {

// The reading time, then the characters the service will count, "already
// heard: free", or "Getting your voices…" while the lines have no voices.
std::string estimate_text(const App& app, std::span<const ReadingLine> lines);
// "12 · " and the place of the scene holding `block`, isolated; none before
// the first scene.
std::optional<std::string> scene_label(const App& app, std::size_t block);

}  // namespace qirt::readthrough
