#pragma once
// Bold, italic and underline switched on and off: over a selection as one
// undoable edit that keeps the selection, or at a collapsed caret as the
// pending style the next typed text takes. The queries tell the format
// buttons which styles are on.

#include "qirt/editor/editor.hpp"

namespace qirt::editor {

// Sets the styles in `style` over the whole selection, or clears them when
// the selection already carries them everywhere.
void toggle_emphasis(Editor& editor, Emphasis style);
// The styles on over the selection, or the typing style at a collapsed caret.
Emphasis selection_emphasis(const Editor& editor);
// Every non-empty selected part carries every style in `style`.
bool selection_has_style(const Editor& editor, Emphasis style);
// The pending style, else the style of the character before the caret (the
// first character at a block's start); none in an empty block.
Emphasis typing_style(const Editor& editor);

}  // namespace qirt::editor
