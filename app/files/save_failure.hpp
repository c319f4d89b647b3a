#pragma once
// The one wording of a failed save, whatever was being written.

#include <string>

namespace qirt::files {

std::string save_failure_text(bool urdu, const std::string& cause);

}  // namespace qirt::files
