#pragma once
// The open script's steps that every feature takes: laying it out again, and
// the name it is shown and saved under.

#include <string>

#include "app/state/app.hpp"

namespace qirt::main {

// Lays the open script out again and invalidates every page raster.
void retypeset(App& app);
// Lays the open script out again and marks dirty only the bands whose content changed.
void relayout_document(App& app);

// Asks glibc, on a worker, to give back to the system what threads freed: after a
// script shaped on the pool's threads, or a pause in typing, it stays resident
// in their allocators (some 5 MB for a long script) until asked.
void give_back_freed_memory();

// The title from the title page, else the file's stem, else "Untitled" / "بے عنوان".
std::string document_display_name(const App& app);

}  // namespace qirt::main
