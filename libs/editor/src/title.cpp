/*
 * Edits the title-page fields and the character profiles held in an editor's script. Fields are
 * found by key or by index and profiles by upper-cased name, and the change is then made in place
 * in the script's vectors. A call that finds nothing to do returns before the increment of
 * editor.revision, so the counter moves once for a call that goes through. New field values pass
 * through refit_marks, so that emphasis marks still cover the right characters. Profiles that an
 * edit leaves without note, alias or voice are dropped.
 */
#include "qirt/editor/title.hpp"

#include <algorithm>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/core/title_page.hpp"
#include "marks.hpp"

namespace qirt::title {

namespace {

bool is_blank(std::string_view s) { return text::trim(s).empty(); }

std::vector<TitleField>::iterator find_field(Editor& editor, std::string_view key) {
  auto& fields = editor.script.title.fields;
  return std::find_if(fields.begin(), fields.end(),
                      [&](const TitleField& f) { return text::ascii_iequal(f.key, key); });
}

// A standard field goes in front of the first field whose standard index is larger: with indexes 0
// and 3 present, index 2 lands between them. Fields with other keys are passed over in that
// search, and a new field with such a key goes to the end.
void insert_at_standard_place(Editor& editor, TitleField field) {
  auto& fields = editor.script.title.fields;
  auto at = fields.end();
  if (const auto k = standard_key_index(field.key)) {
    at = std::find_if(fields.begin(), fields.end(), [&](const TitleField& f) {
      const auto other = standard_key_index(f.key);
      return other && *other > *k;
    });
  }
  fields.insert(at, std::move(field));
}

// The marks must be refitted first, while field.value still holds the text that their offsets
// refer to.
void set_value(TitleField& field, std::string_view value) {
  field.marks = refit_marks(field.value, field.marks, value);
  field.value = std::string(value);
}

// Shared body of set_title_field and put_title_field. With blank_removes a blank value deletes the
// field or declines to create it; without it the blank value is stored like any other.
void set_or_put(Editor& editor, std::string_view key, std::string_view value, bool blank_removes) {
  const auto it = find_field(editor, key);
  if (it != editor.script.title.fields.end()) {
    // Tested before equality, so that a field already holding the same blank value is removed
    // instead of being taken as unchanged.
    if (blank_removes && is_blank(value)) {
      editor.script.title.fields.erase(it);
    } else if (it->value == value) {
      return;
    } else {
      set_value(*it, value);
    }
  } else {
    if (blank_removes && is_blank(value)) return;
    insert_at_standard_place(editor, title_page::new_field(key, value));
  }
  ++editor.revision;
}

// Compares upper-cased forms, so "Ali" and "ALI" name one profile.
bool same_name(std::string_view a, std::string_view b) { return text::to_upper(a) == text::to_upper(b); }

std::vector<Profile>::iterator find_profile(std::vector<Profile>& profiles, std::string_view name) {
  return std::find_if(profiles.begin(), profiles.end(),
                      [&](const Profile& p) { return same_name(p.name, name); });
}

// A voice counts as content even if its string is empty, while a note of nothing but blanks does
// not.
bool holds_something(const Profile& p) { return !is_blank(p.note) || !p.also.empty() || p.voice; }

}  // namespace

void set_title_field(Editor& editor, std::string_view key, std::string_view value) {
  set_or_put(editor, key, value, true);
}

void put_title_field(Editor& editor, std::string_view key, std::string_view value) {
  set_or_put(editor, key, value, false);
}

void set_title_field_hidden(Editor& editor, std::string_view key, bool hidden) {
  const auto it = find_field(editor, key);
  if (it == editor.script.title.fields.end() || it->hidden == hidden) return;
  it->hidden = hidden;
  ++editor.revision;
}

// Addresses the field by position and keeps it even when the value is blank, so the indexes of the
// other fields stay as they are. An index past the end is ignored.
void set_title_field_value(Editor& editor, std::size_t index, std::string_view value) {
  auto& fields = editor.script.title.fields;
  if (index >= fields.size() || fields[index].value == value) return;
  set_value(fields[index], value);
  ++editor.revision;
}

// Both settings are written together, and nullopt is stored as such, so a caller changing one must
// pass the other's current value. The result tells whether anything changed.
bool set_title_field_style(Editor& editor, std::size_t index, std::optional<std::uint8_t> size,
                           std::optional<Align> align) {
  auto& fields = editor.script.title.fields;
  if (index >= fields.size() || (fields[index].size == size && fields[index].align == align)) return false;
  fields[index].size = size;
  fields[index].align = align;
  ++editor.revision;
  return true;
}

bool remove_blank_title_fields(Editor& editor) {
  const auto removed = std::erase_if(editor.script.title.fields,
                                     [](const TitleField& f) { return is_blank(f.value); });
  if (removed == 0) return false;
  ++editor.revision;
  return true;
}

// Treats the edit as one replaced stretch between the longest common start (a bytes) and common
// end (s bytes). From "The Sea" to "The Red Sea", a is 4 and s is 3: nothing is deleted and 4
// bytes are inserted at 4, so marks on "Sea" move along with it.
std::vector<Mark> refit_marks(std::string_view old_text, const std::vector<Mark>& marks,
                              std::string_view new_text) {
  std::size_t a = 0;
  for (std::size_t i = 0, j = 0; i < old_text.size() && j < new_text.size();) {
    // Decoding moves i and j past a whole character, but a is updated only after a match, so it
    // stays on a character boundary when the loop breaks.
    if (text::decode(old_text, i) != text::decode(new_text, j)) break;
    a = i;
  }
  std::size_t s = 0;
  // The common end may not reach back into the common start. From "aa" to "aaa" the start takes 2
  // bytes, this loop does not run, and one byte counts as inserted at 2.
  for (std::size_t i = old_text.size(), j = new_text.size(); i > a && j > a;) {
    if (text::decode_before(old_text, i) != text::decode_before(new_text, j) || i < a || j < a) break;
    s = old_text.size() - i;
  }
  std::vector<Mark> fitted = marks;
  // Offsets are snapped against the text they refer to at that moment: the old text before the
  // shifts, the new one after them.
  marks::snap(old_text, fitted);
  fitted = emphasis::shift_for_delete(fitted, a, old_text.size() - s);
  fitted = emphasis::shift_for_insert(fitted, a, new_text.size() - a - s);
  marks::snap(new_text, fitted);
  return fitted;
}

std::optional<std::size_t> standard_key_index(std::string_view key) {
  for (std::size_t i = 0; i < STANDARD_KEYS.size(); ++i)
    if (text::ascii_iequal(STANDARD_KEYS[i], key)) return i;
  return std::nullopt;
}

// The note is stored under the reduced cue name, and a name that reduces to nothing is ignored.
void set_character_note(Editor& editor, std::string_view name, std::string_view note) {
  const std::string_view reduced = text::trim(script::cue_name(name));
  if (reduced.empty()) return;
  auto& profiles = editor.script.profiles;
  const auto p = find_profile(profiles, reduced);
  if (p != profiles.end()) {
    // A blank note deletes the profile when it has neither alias nor voice. Otherwise the profile
    // stays and the blank note is stored in it.
    if (is_blank(note) && p->also.empty() && !p->voice) {
      profiles.erase(p);
    } else if (p->note == note) {
      return;
    } else {
      p->note = std::string(note);
    }
  } else {
    if (is_blank(note)) return;
    profiles.push_back({std::string(reduced), std::string(note), {}, std::nullopt});
  }
  ++editor.revision;
}

// The name is resolved through canonical_cue_name, which reads the profiles, before any of them is
// changed. Passing nullopt takes the voice away.
void set_character_voice(Editor& editor, std::string_view name, std::optional<std::string_view> voice) {
  const std::string_view reduced = text::trim(editor.script.canonical_cue_name(name));
  if (reduced.empty()) return;
  auto& profiles = editor.script.profiles;
  const auto p = find_profile(profiles, reduced);
  if (p != profiles.end()) {
    // An absent voice and an empty string differ here: setting "" on a profile without a voice is
    // a change.
    if (voice ? p->voice == *voice : !p->voice) return;
    if (!voice) {
      p->voice.reset();
      if (is_blank(p->note) && p->also.empty()) profiles.erase(p);
    } else {
      p->voice = std::string(*voice);
    }
  } else {
    if (!voice) return;
    profiles.push_back({std::string(reduced), "", {}, std::string(*voice)});
  }
  ++editor.revision;
}

void remove_character_alias(Editor& editor, std::string_view name, std::string_view alias) {
  const std::string n = text::to_upper(script::cue_name(name));
  const std::string a = text::to_upper(script::cue_name(alias));
  auto& profiles = editor.script.profiles;
  const auto p = find_profile(profiles, n);
  if (p == profiles.end()) return;
  const auto removed = std::erase_if(p->also, [&](const std::string& x) { return text::to_upper(x) == a; });
  if (removed == 0) return;
  if (!holds_something(*p)) profiles.erase(p);
  ++editor.revision;
}

// Makes alias another form of name and folds the alias's own profile into the target. If ALI has
// the note "tall" and ALY has "limps", merging ALY into ALI leaves one profile with ALY among its
// aliases and both notes, a blank line between them.
void merge_character_alias(Editor& editor, std::string_view name, std::string_view alias) {
  // Reduced before anything changes: the canonical name reads the profiles.
  const std::string n(text::trim(editor.script.canonical_cue_name(name)));
  const std::string a(text::trim(script::cue_name(alias)));
  if (n.empty() || a.empty() || same_name(n, a)) return;
  const std::string a_upper = text::to_upper(a);
  auto& profiles = editor.script.profiles;

  // Runs parallel to profiles, so each insertion or removal below has to be repeated here until
  // the final filter has read it.
  std::vector<bool> lost_alias(profiles.size(), false);
  for (std::size_t i = 0; i < profiles.size(); ++i)
    lost_alias[i] = std::erase_if(profiles[i].also, [&](const std::string& x) {
                      return text::to_upper(x) == a_upper;
                    }) > 0;

  std::optional<Profile> aside;
  if (const auto p = find_profile(profiles, a); p != profiles.end()) {
    // The flag goes first, because its position is computed from p, which the erase of the profile
    // invalidates.
    lost_alias.erase(lost_alias.begin() + (p - profiles.begin()));
    aside = std::move(*p);
    profiles.erase(p);
  }

  // Looked up only after the erase, which shifts later profiles. When push_back adds the target,
  // the iterator is taken again since the vector may have reallocated.
  auto target = find_profile(profiles, n);
  if (target == profiles.end()) {
    profiles.push_back({n, "", {}, std::nullopt});
    lost_alias.push_back(false);
    target = profiles.end() - 1;
  }
  target->also.push_back(a);

  if (aside) {
    // The target's own voice wins; the absorbed one only fills a gap.
    if (!target->voice) target->voice = aside->voice;
    if (!is_blank(aside->note))
      target->note = is_blank(target->note) ? aside->note : target->note + "\n\n" + aside->note;
    for (const std::string& other : aside->also) {
      const std::string upper = text::to_upper(other);
      // The absorbed aliases may repeat the target's name or a form it already has, in another
      // case, so they are compared upper-cased before being added.
      const bool known = upper == text::to_upper(target->name) ||
                         std::any_of(target->also.begin(), target->also.end(),
                                     [&](const std::string& x) { return text::to_upper(x) == upper; });
      if (!known) target->also.push_back(other);
    }
  }

  // A profile whose only content was the moved form is left holding nothing.
  const auto kept = static_cast<std::size_t>(target - profiles.begin());
  // Survivors are moved over in their old order. The target stays in any case, and a profile that
  // lost no alias here stays even if it holds nothing.
  std::vector<Profile> remaining;
  remaining.reserve(profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i)
    if (i == kept || !lost_alias[i] || holds_something(profiles[i])) remaining.push_back(std::move(profiles[i]));
  profiles = std::move(remaining);
  ++editor.revision;
}

}  // namespace qirt::title
