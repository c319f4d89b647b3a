#pragma once
// Comparing the open script with a saved version, and marking on the pages
// every paragraph that changed since it.

#include <cstdint>

#include "app/state/app.hpp"

namespace qirt::versions {

// Opens the Compare screen for the version; a version that cannot be read is a toast.
Task compare_with_version(App& app, std::int64_t id);
// Ends any comparison and marks the paragraphs that are new or changed since the version.
Task mark_changes_since_version(App& app, std::int64_t id);

}  // namespace qirt::versions
