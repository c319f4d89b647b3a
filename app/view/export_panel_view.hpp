#pragma once
// The export panel: the format, for a serial the episodes, for a PDF the
// watermark and whose lines to shade, and the button that exports.

#include <cstdint>
#include <optional>

#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// The running time in minutes the summary shows: only for a script with
// words and pages, the length in pages rounded half away from zero, at
// least 1.
std::optional<std::uint32_t> export_minutes(std::uint64_t words, float pages);
gui::Element view_export_panel(const App& app);

}  // namespace qirt::view
