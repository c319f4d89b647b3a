/*
 * Finds text in the blocks of a script, replaces matches and renames characters. find_matches
 * picks a bytewise search for plain ASCII and a search over folded characters for the rest, and
 * both pass candidates through accept. Replacements are made on copies from the last match to the
 * first and committed as one edit, so one undo reverses them. rename_character builds on both
 * parts and also renames the profile.
 */
#include "qirt/editor/find.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& os, FindScope scope) {
  switch (scope) {
    case FindScope::All: return os << "All";
    case FindScope::Dialogue: return os << "Dialogue";
    case FindScope::Action: return os << "Action";
    case FindScope::Headings: return os << "Headings";
    case FindScope::Names: return os << "Names";
  }
  // Reached for a value outside the enumeration, which is printed as its number.
  return os << "FindScope(" << static_cast<int>(scope) << ")";
}

std::ostream& operator<<(std::ostream& os, const FindMatch& m) {
  return os << "FindMatch { block: " << m.block << ", start: " << m.start << ", end: " << m.end << " }";
}

}  // namespace qirt

namespace qirt::editor_find {

namespace {

bool in_scope(FindScope scope, BlockKind kind) {
  switch (scope) {
    case FindScope::All: return true;
    case FindScope::Dialogue:
      return kind == BlockKind::Parenthetical || kind == BlockKind::Dialogue || kind == BlockKind::Lyric;
    case FindScope::Action:
      return kind == BlockKind::Action || kind == BlockKind::Shot || kind == BlockKind::Centered;
    case FindScope::Headings: return kind == BlockKind::SceneHeading;
    case FindScope::Names: return kind == BlockKind::Character;
  }
  return false;
}

// Changes A to Z alone and ignores the locale, so bytes of multi-byte characters pass through
// untouched.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Appends the full lower-case mapping of `c` (one to three characters).
template <class Push>
void lower_mapping(char32_t c, Push push) {
  if (c < 0x80) {
    push(static_cast<char32_t>(ascii_lower(static_cast<char>(c))));
    return;
  }
  icu::UnicodeString s(static_cast<UChar32>(c));
  s.toLower(icu::Locale::getRoot());
  for (std::int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) push(static_cast<char32_t>(s.char32At(i)));
}

// Letters, numeric characters and the listed Arabic code points, mostly combining marks, belong to
// words. The underscore does not, so "cat" in "cat_1" is a whole word.
bool is_word_character(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
  if (u_getIntPropertyValue(cp, UCHAR_NUMERIC_TYPE) != U_NT_NONE) return true;
  return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06ED);
}

using Folded = std::vector<std::pair<char32_t, std::size_t>>;

// Pairs each resulting character with the byte offset of its source, so matches can be mapped back
// to the text. Ignoring case, "a", U+0130 and "b" give a at 0, i and the dot both at 1, and b at
// 3.
void fold(std::string_view t, bool match_case, Folded& out) {
  out.clear();
  for (std::size_t at = 0; at < t.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(t, at);
    if (match_case)
      out.emplace_back(c, from);
    else
      lower_mapping(c, [&](char32_t m) { out.emplace_back(m, from); });
  }
}

// Appends a candidate unless it repeats the last match of the same block.
bool accept(std::vector<FindMatch>& out, FindMatch m, FindOptions options, std::string_view t) {
  if (!is_whole_word(options, t, m.start, m.end)) return false;
  if (!out.empty() && out.back() == m) return false;
  out.push_back(m);
  return true;
}

// Plain ASCII needle in a plain ASCII text: compared bytewise.
void find_ascii(std::size_t index, std::string_view t, std::string_view needle, FindOptions options,
                std::vector<FindMatch>& out) {
  // The needle must not be empty and, when case is ignored, must already be lower-case, because
  // just the text is lowered here.
  const std::size_t n = needle.size();
  for (std::size_t i = 0; i + n <= t.size();) {
    bool equal;
    if (options.match_case) {
      equal = std::memcmp(t.data() + i, needle.data(), n) == 0;
    } else {
      equal = true;
      for (std::size_t j = 0; j < n && equal; ++j) equal = ascii_lower(t[i + j]) == needle[j];
    }
    // An accepted match is skipped whole, so matches do not overlap: "aa" in "aaaa" is found at 0
    // and 2. A rejected one advances by a single byte, since a valid match may begin inside it.
    if (equal && accept(out, {index, i, i + n}, options, t)) {
      i += n;
    } else {
      ++i;
    }
  }
}

void find_folded(std::size_t index, std::string_view t, const std::u32string& needle,
                 FindOptions options, Folded& folded, std::vector<FindMatch>& out) {
  fold(t, options.match_case, folded);
  const std::size_t n = needle.size();
  for (std::size_t i = 0; i + n <= folded.size();) {
    bool equal = true;
    for (std::size_t j = 0; j < n && equal; ++j) equal = folded[i + j].first == needle[j];
    if (equal) {
      const std::size_t start = folded[i].second;
      // The match ends where the next folded character begins, or at the end of the text. This can
      // lie past the last matched character's start by several bytes.
      std::size_t end = i + n < folded.size() ? folded[i + n].second : t.size();
      // A match ending inside the expansion of one character (the i of U+0130)
      // covers that whole character rather than ending before it.
      if (end <= folded[i + n - 1].second) end = text::next_char(t, folded[i + n - 1].second);
      if (accept(out, {index, start, end}, options, t)) {
        i += n;
        continue;
      }
    }
    ++i;
  }
}

// Replaces each fitting match on copies of the blocks it touches, last first,
// with the text `replacement_for` gives; commits them as one edit.
template <class Replacement>
std::size_t replace_on_copies(Editor& editor, std::vector<FindMatch> matches, Replacement replacement_for) {
  // Matches within a block must be in ascending order, as find_matches returns them. Working
  // backwards keeps earlier offsets valid: with matches at 1 to 3 and 5 to 7, changing the later
  // one first does not move the other.
  const auto& blocks = editor.script.blocks;
  std::erase_if(matches, [&](const FindMatch& m) { return m.block >= blocks.size(); });
  if (matches.empty()) return 0;
  const auto [lo, hi] = std::minmax_element(matches.begin(), matches.end(),
                                            [](const FindMatch& a, const FindMatch& b) { return a.block < b.block; });
  const std::size_t first = lo->block;
  const std::size_t last = hi->block;
  std::vector<Block> copies(blocks.begin() + static_cast<std::ptrdiff_t>(first),
                            blocks.begin() + static_cast<std::ptrdiff_t>(last + 1));
  std::size_t replaced = 0;
  for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
    Block& b = copies[m->block - first];
    // Matches may have been found before the text changed. Those that no longer fit the text or
    // would cut a character are left out and not counted.
    if (m->end < m->start || m->end > b.text.size() || !text::is_char_boundary(b.text, m->start) ||
        !text::is_char_boundary(b.text, m->end))
      continue;
    const std::string with = replacement_for(std::string_view(b.text).substr(m->start, m->end - m->start));
    b.marks = emphasis::shift_for_delete(b.marks, m->start, m->end);
    b.text.replace(m->start, m->end - m->start, with);
    b.marks = emphasis::shift_for_insert(b.marks, m->start, with.size());
    ++replaced;
  }
  // Stale matches only: nothing to undo, so nothing is recorded.
  if (replaced == 0) return 0;
  editor::replace_blocks(editor, first, last + 1, std::move(copies), editor.caret.block,
                         editor.caret.offset, EditKind::Replacement);
  return replaced;
}

}  // namespace

// Looks at the characters just outside the match, not at the match itself, so "cat" in "cat's"
// passes. Without the whole_word option even an unusable range passes, because the bounds are not
// checked.
bool is_whole_word(FindOptions options, std::string_view t, std::size_t start, std::size_t end) {
  if (!options.whole_word) return true;
  if (start > end || end > t.size() || !text::is_char_boundary(t, start) || !text::is_char_boundary(t, end))
    return false;
  if (start != 0) {
    // The decoders advance the offset they are given, hence the local copy.
    std::size_t at = start;
    if (is_word_character(text::decode_before(t, at))) return false;
  }
  if (end != t.size()) {
    std::size_t at = end;
    if (is_word_character(text::decode(t, at))) return false;
  }
  return true;
}

std::vector<FindMatch> find_matches(const Script& script, std::string_view needle, FindOptions options) {
  std::vector<FindMatch> out;
  std::u32string folded_needle;
  for (std::size_t at = 0; at < needle.size();) {
    const char32_t c = text::decode(needle, at);
    if (options.match_case)
      folded_needle.push_back(c);
    else
      lower_mapping(c, [&](char32_t m) { folded_needle.push_back(m); });
  }
  // An empty needle would otherwise match at every position.
  if (folded_needle.empty()) return out;
  const bool ascii_needle = is_ascii(needle);
  std::string lowered_needle(needle);
  if (!options.match_case) std::transform(lowered_needle.begin(), lowered_needle.end(), lowered_needle.begin(), ascii_lower);

  Folded scratch;
  for (std::size_t i = 0; i < script.blocks.size(); ++i) {
    const Block& b = script.blocks[i];
    if (!in_scope(options.scope, b.kind)) continue;
    // Both sides must be ASCII for the bytewise search. Ignoring case, the needle "k" also matches
    // the Kelvin sign U+212A, which only the folded search can see.
    if (ascii_needle && is_ascii(b.text))
      find_ascii(i, b.text, lowered_needle, options, out);
    else
      find_folded(i, b.text, folded_needle, options, scratch, out);
  }
  return out;
}

void replace_matches(Editor& editor, const std::vector<FindMatch>& matches, std::string_view replacement) {
  replace_on_copies(editor, matches, [&](std::string_view) { return std::string(replacement); });
}

// Gives the new name the case pattern of the text it replaces. For the name "Eva", "ANNA" yields
// "EVA", "anna" yields "eva" and "Anna" yields "Eva". Text without cased characters takes the name
// as written.
std::string case_like_match(std::string_view matched, std::string_view name) {
  bool any_cased = false;
  bool any_lower = false;
  std::size_t count = 0;
  bool first_upper = false;
  for (std::size_t at = 0; at < matched.size(); ++count) {
    const auto c = static_cast<UChar32>(text::decode(matched, at));
    const bool upper = u_hasBinaryProperty(c, UCHAR_UPPERCASE);
    const bool lower = u_hasBinaryProperty(c, UCHAR_LOWERCASE);
    if (count == 0) first_upper = upper;
    any_cased = any_cased || upper || lower;
    any_lower = any_lower || lower;
  }
  if (!any_cased) return std::string(name);
  // A single capital does not show whether the word is in capitals or just capitalised, so it is
  // treated as capitalised.
  if (!any_lower && count > 1) return text::to_upper(name);
  const std::string lowered = text::to_lower(name);
  if (!first_upper || lowered.empty()) return lowered;
  std::size_t at = 0;
  const char32_t head = text::decode(lowered, at);
  std::u32string chars;
  // The upper-case form is decoded in a loop because one character may become several.
  const std::string head_upper = text::to_upper(text::encode(head));
  for (std::size_t i = 0; i < head_upper.size();) chars.push_back(text::decode(head_upper, i));
  while (at < lowered.size()) chars.push_back(text::decode(lowered, at));
  return text::take_chars(chars);
}

// Returns the number of matches selected for renaming, or 0 if a trimmed name is empty, both are
// identical or nothing is found.
std::size_t rename_character(Editor& editor, std::string_view old_raw, std::string_view new_raw) {
  const std::string_view old_name = text::trim(old_raw);
  const std::string_view new_name = text::trim(new_raw);
  if (old_name.empty() || new_name.empty() || old_name == new_name) return 0;

  std::vector<FindMatch> matches =
      find_matches(editor.script, old_name, {true, false, FindScope::All});
  const auto& blocks = editor.script.blocks;
  // In a character cue the match must start the text and the cue's name must equal the old name,
  // so renaming "ANNA" leaves the cue "OLD ANNA" alone. Matches in other kinds of block are kept.
  std::erase_if(matches, [&](const FindMatch& m) {
    const Block& b = blocks[m.block];
    if (b.kind != BlockKind::Character) return false;
    // The difference in length is the number of leading blank bytes: "  ANNA" gives 6 - 4 = 2.
    const std::size_t name_start = b.text.size() - text::trim_start(b.text).size();
    return m.start != name_start || !text::ascii_iequal(script::cue_name(b.text), old_name);
  });
  if (matches.empty()) return 0;
  const std::size_t count = matches.size();
  replace_on_copies(editor, std::move(matches),
                    [&](std::string_view matched) { return case_like_match(matched, new_name); });

  auto& profiles = editor.script.profiles;
  // If a profile already has the new name, the old profile stays as it is, which avoids two
  // profiles with one name.
  if (!editor.script.find_profile(new_name)) {
    const std::string upper = text::to_upper(old_name);
    for (Profile& p : profiles) {
      if (text::to_upper(p.name) != upper) continue;
      const std::string previous = std::exchange(p.name, std::string(new_name));
      // Profiles lie outside the blocks that an edit records, so the rename is given to the
      // history separately; step passes a record's rename to apply_profile_rename. The previous
      // spelling is taken from the profile, as its case may differ from the name passed in.
      editor.history.set_rename(previous, new_name);
      break;
    }
  }
  return count;
}

}  // namespace qirt::editor_find
