#pragma once
// The AI help's and the update check's texts, from the interface texts of the
// language in use.

#include <cstddef>
#include <string>


namespace qirt::online_text {

// The text of one interface slot (`ui::slot::...`).
std::string slot(bool urdu_interface, std::size_t slot);
// "Done. Ctrl Z undoes it.": the shortcut as this desktop writes it.
std::string done(bool urdu_interface);

}  // namespace qirt::online_text
