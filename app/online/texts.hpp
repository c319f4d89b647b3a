#pragma once
// The AI help's and the update check's texts, from the interface texts of the
// language in use.

#include <cstddef>
#include <string>

#include "qirt/online/gemini.hpp"

namespace qirt::online_text {

// The text of one interface slot (`ui::slot::...`).
std::string slot(bool urdu_interface, std::size_t slot);
// The writer's text for a Gemini failure: the service's own message for
// `Other`, else the kind's text ("Gemini gave no answer." when empty).
std::string gemini_error_text(bool urdu_interface, const GeminiError& error);
// "Done. Ctrl Z undoes it.": the shortcut as this desktop writes it.
std::string done(bool urdu_interface);

}  // namespace qirt::online_text
