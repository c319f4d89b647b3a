#pragma once
// Duplicating a document file whole, as the database sees it: a copy taken
// while another connection saves into the file is the file before that save
// or after it, never a mix of pages.

#include <string>

#include "qirt/store/error.hpp"

namespace qirt::store {

// Copies the script file `source` into the new file `target` with SQLite's
// backup, under one read lock of the source, into a temporary beside the
// target that then takes the name. An existing `target` is never replaced
// (the copy fails instead); on any failure nothing is left behind. A source
// that is not a script database fails with NotAScript.
Status copy_file(const std::string& source, const std::string& target);

}  // namespace qirt::store
