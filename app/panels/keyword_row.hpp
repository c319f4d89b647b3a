#pragma once
// One field of the script-terms editor: the script's own word for one term
// in one language, the usual word as its placeholder.

#include "app/state/app.hpp"
#include "app/ui/text_field.hpp"
#include "qirt/core/model.hpp"

namespace qirt::view {

// What the field shows: the text last typed into it while the editor is
// open, else the script's own word, else nothing.
std::string keyword_field_text(const App& app, const Vocabulary& vocabulary, Keyword keyword, bool urdu_side);
// The field; each edit sends the whole text with the term and the language.
TextField view_keyword_row(const App& app, const Vocabulary& vocabulary, Keyword keyword, bool urdu_side);

}  // namespace qirt::view
