#pragma once
// Boot's typesetting of the document it opens: only as far as the first
// screen needs (see app/state/opening_layout.hpp).

#include "app/state/app.hpp"

namespace qirt::files {

// Lays out the open script as far as its first screen needs: the pages from
// the top through those around the caret's (or the reading place's the file
// reopens at) and the view's stand final. The whole script when that is all
// of it, or when labels and numbers set by hand number it from its end.
void typeset_opening(App& app);

}  // namespace qirt::files
