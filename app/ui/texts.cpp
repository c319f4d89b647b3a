/*
 * Returns the Urdu or the English text table by reference, uncopied.
 */
#include "app/ui/texts.hpp"

#include "app/ui/texts_english.hpp"
#include "app/ui/texts_urdu.hpp"

namespace qirt::ui {

const UiText& ui_text(bool urdu) { return urdu ? kUrduText : kEnglishText; }

}  // namespace qirt::ui
