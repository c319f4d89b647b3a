#pragma once
// The report's scene breakdown written as a CSV file.

#include <filesystem>

#include "app/state/app.hpp"

namespace qirt::files {

// The breakdown of the open script, built afresh, written to `path` in one
// piece; the toast says which file was written or why it was not.
bool export_breakdown_csv(App& app, const std::filesystem::path& path);
// The save dialog, suggesting "{name} - breakdown.csv"; its answer arrives as BreakdownPathChosen.
Task choose_breakdown_csv_path(const App& app);

}  // namespace qirt::files
