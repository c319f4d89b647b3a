#pragma once
// The script's parts beside its blocks: title-page fields and character
// profiles. These change the script directly and record no undo step; every
// change that alters something adds 1 to the editor's revision.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "qirt/editor/editor.hpp"

namespace qirt::title {

// The standard keys in their customary order on the page.
inline constexpr std::array<std::string_view, 7> STANDARD_KEYS = {
    "Title", "Credit", "Author", "Source", "Episode title", "Draft date", "Contact",
};

// Keys match with ASCII letters compared without case (equal byte length);
// the first matching field is the one used.

// Sets the field's value; a blank value removes the field; a missing field is
// created at its standard place.
void set_title_field(Editor& editor, std::string_view key, std::string_view value);
// The same, but any value (also a blank one) is stored and never removes.
void put_title_field(Editor& editor, std::string_view key, std::string_view value);
void set_title_field_hidden(Editor& editor, std::string_view key, bool hidden);
// The value of the field at `index`; blank values stay.
void set_title_field_value(Editor& editor, std::size_t index, std::string_view value);
// The text size (none: automatic) and alignment (none: the layout's own) of
// the field at `index`; whether anything changed.
bool set_title_field_style(Editor& editor, std::size_t index, std::optional<std::uint8_t> size,
                           std::optional<Align> align);
// Whether any field went.
bool remove_blank_title_fields(Editor& editor);
// The marks of `old_text` moved to fit `new_text`, the change taken as one
// replacement of the part in which the two differ.
std::vector<Mark> refit_marks(std::string_view old_text, const std::vector<Mark>& marks,
                              std::string_view new_text);
std::optional<std::size_t> standard_key_index(std::string_view key);

// Character profiles. A profile exists while it holds a note, another form of
// the name or a voice; these operations create and drop profiles accordingly.
void set_character_note(Editor& editor, std::string_view name, std::string_view note);
void remove_character_alias(Editor& editor, std::string_view name, std::string_view alias);
// Makes `alias` one more form of the name of the character called `name`,
// folding the alias's own profile into the target.
void merge_character_alias(Editor& editor, std::string_view name, std::string_view alias);
void set_character_voice(Editor& editor, std::string_view name, std::optional<std::string_view> voice);

}  // namespace qirt::title
