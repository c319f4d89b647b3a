/*
 * Recognises scene heading lines in English, Urdu or a script's own words, splits them into
 * prefix, place and time, and also supplies the colours and labels of revision levels. prefix_len
 * decides what counts as a heading, and parse, place and both is_heading tests go through it. It
 * returns a byte length into the view it was given, so callers trim first and then cut that same
 * trimmed view. parse splits at the last separator while place cuts at the first, so the two can
 * give different places for one line.
 */
#include "qirt/core/heading.hpp"

#include <algorithm>

#include "qirt/core/text.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& os, const HeadingParts& h) {
  os << "HeadingParts { prefix: \"" << h.prefix << "\", place: \"" << h.place << "\", time: ";
  if (h.time)
    os << "Some(\"" << *h.time << "\")";
  else
    os << "None";
  return os << " }";
}

std::ostream& operator<<(std::ostream& os, const RevisionColour& c) {
  // The colour bytes are widened to unsigned because a stream would print a std::uint8_t as a
  // character.
  return os << "RevisionColour { name: \"" << c.name << "\", urdu_name: \"" << c.urdu_name
            << "\", rgb: [" << unsigned{c.rgb[0]} << ", " << unsigned{c.rgb[1]} << ", "
            << unsigned{c.rgb[2]} << "] }";
}

}  // namespace qirt

namespace qirt::heading {

namespace {

// The first match wins, so "INT./EXT" must stand before "INT". A full stop is a boundary, and
// "INT./EXT. CAR" would otherwise match "INT" and leave "/EXT. CAR" as the place.
constexpr std::string_view english_prefixes[] = {"INT./EXT", "INT/EXT", "I/E", "INT",
                                                 "EXT",      "EST",     "E/I"};
constexpr std::string_view urdu_prefixes[] = {"اندرونی/بیرونی", "اندرونی", "بیرونی"};
constexpr std::string_view urdu_full_stop = "۔";
constexpr std::string_view en_dash = "–";

constexpr RevisionColour revision_colours[8] = {
    {"Blue", "نیلی", {0x6F, 0xA8, 0xDC}},      {"Pink", "گلابی", {0xE8, 0x9A, 0xB8}},
    {"Yellow", "پیلی", {0xE8, 0xC8, 0x4A}},    {"Green", "سبز", {0x6D, 0xBE, 0x72}},
    {"Goldenrod", "سنہری", {0xDA, 0xA5, 0x20}}, {"Buff", "بادامی", {0xE2, 0xC9, 0x9A}},
    {"Salmon", "سامن", {0xF0, 0x8E, 0x76}},    {"Cherry", "چیری", {0xC8, 0x3A, 0x5A}},
};

// A slash or a letter is no boundary, so "INT" does not match in "INT/EXT. CAR" or "INTERVAL".
bool is_boundary(char32_t c) {
  return c == U' ' || c == U'-' || c == U'.' || c == U'\u2013' || c == U'\u06D4';
}

// `text` goes on after byte `at` (a character boundary) with a boundary character.
bool boundary_at(std::string_view text, std::size_t at) {
  // The end of the text is not a boundary: a bare "INT" is no heading, while "INT." is one.
  if (at >= text.size() || !text::is_char_boundary(text, at)) return false;
  return is_boundary(text::decode(text, at));
}

// The text after a prefix of `n` bytes, past every space, "." and Urdu full stop.
std::string_view rest_after_prefix(std::string_view t, std::size_t n) {
  std::string_view rest = t.substr(n);
  for (;;) {
    if (rest.starts_with(' ') || rest.starts_with('.'))
      rest.remove_prefix(1);
    else if (rest.starts_with(urdu_full_stop))
      rest.remove_prefix(urdu_full_stop.size());
    else
      return rest;
  }
}

// The dash that opens a heading without place, if `rest` starts with one.
std::optional<std::size_t> leading_dash(std::string_view rest) {
  if (rest.starts_with('-')) return 1;
  if (rest.starts_with(en_dash)) return en_dash.size();
  return std::nullopt;
}

// The spaces are part of the separator, so the hyphen in "CO-OP" stays inside the place.
constexpr std::string_view hyphen_separator = " - ";
constexpr std::string_view dash_separator = " \u2013 ";

}  // namespace

// Strips every trailing full stop, Latin or Urdu, but keeps inner ones: "INT./EXT." becomes
// "INT./EXT". A word made only of stops comes back empty.
std::string_view without_stops(std::string_view word) {
  for (;;) {
    if (word.ends_with('.'))
      word.remove_suffix(1);
    else if (word.ends_with(urdu_full_stop))
      word.remove_suffix(urdu_full_stop.size());
    else
      return word;
  }
}

bool word_at_start(std::string_view t, std::string_view word) {
  const std::size_t n = word.size();
  // Checked before substr so that byte n exists and does not fall inside a multi-byte character of
  // `t`.
  if (t.size() <= n || !text::is_char_boundary(t, n)) return false;
  // Upper-casing may change lengths ("ß" becomes "SS"), so the two upper-cased
  // forms are compared whole and only the original offset n is used in `t`.
  if (text::to_upper(t.substr(0, n)) != text::to_upper(word)) return false;
  return boundary_at(t, n);
}

// Returns the prefix's length in bytes without any stop after it: "int. house" gives 3. `t` must
// have no leading space. A built-in prefix wins over the vocabulary, and a null vocabulary means
// only the built-in ones are tried.
std::optional<std::size_t> prefix_len(std::string_view t, const Vocabulary* vocabulary) {
  for (std::string_view p : english_prefixes)
    if (t.size() > p.size() && text::ascii_iequal(t.substr(0, p.size()), p) && boundary_at(t, p.size()))
      return p.size();
  for (std::string_view p : urdu_prefixes)
    if (t.size() > p.size() && t.starts_with(p) && boundary_at(t, p.size())) return p.size();
  if (!vocabulary) return std::nullopt;

  // The longest stored word wins, because one may begin another. With "INNEN" and "INNEN-AUSSEN"
  // stored, both match "INNEN-AUSSEN. HAUS", and 12 bytes beat 5.
  std::optional<std::size_t> best;
  for (bool rtl : {false, true}) {
    for (Keyword keyword : {Keyword::InteriorExterior, Keyword::Interior, Keyword::Exterior}) {
      const auto stored = vocabulary->get(rtl, keyword);
      if (!stored) continue;
      // Without its stop, a stored "INNEN." matches both "INNEN. HAUS" and "INNEN HAUS".
      const std::string_view word = without_stops(*stored);
      // An empty word would match any text that starts with a boundary character, such as "-
      // NIGHT".
      if (word.empty()) continue;
      if (word_at_start(t, word) && (!best || word.size() > *best)) best = word.size();
    }
  }
  return best;
}

// Only the start is trimmed, so "INT " counts as a heading here, while parse trims both ends and
// returns nothing for it.
bool is_heading(std::string_view t) { return prefix_len(text::trim_start(t), nullptr).has_value(); }

bool is_heading_with(std::string_view t, const Vocabulary& vocabulary) {
  return prefix_len(text::trim_start(t), &vocabulary).has_value();
}

// "INT. HOUSE - GARDEN - NIGHT" gives prefix "INT.", place "HOUSE - GARDEN" and time "NIGHT". The
// letters keep their case.
std::optional<HeadingParts> parse(std::string_view input, const Vocabulary* vocabulary) {
  const std::string_view t = text::trim(input);
  const auto n = prefix_len(t, vocabulary);
  if (!n) return std::nullopt;

  HeadingParts parts;
  parts.prefix = std::string(t.substr(0, *n));
  // prefix_len leaves the stop out, so one "." is put back here. An Urdu full stop is not kept.
  if (*n < t.size() && t[*n] == '.') parts.prefix += '.';

  const std::string_view rest = rest_after_prefix(t, *n);
  const auto time_of = [](std::string_view s) -> std::optional<std::string> {
    const std::string_view trimmed = text::trim(s);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
  };
  // For "INT. - NIGHT" the rest is "- NIGHT". Its leading space is already gone, so the separator
  // search below would miss this dash.
  if (const auto dash = leading_dash(rest)) {
    parts.time = time_of(rest.substr(*dash));
    return parts;
  }

  // The later of the two separators splits the heading. Their lengths differ in bytes, so the
  // matching length is kept along with the position.
  const auto hyphen = rest.rfind(hyphen_separator);
  const auto dash = rest.rfind(dash_separator);
  std::optional<std::size_t> at, length;
  if (hyphen != std::string_view::npos && (dash == std::string_view::npos || hyphen > dash))
    at = hyphen, length = hyphen_separator.size();
  else if (dash != std::string_view::npos)
    at = dash, length = dash_separator.size();

  if (at) {
    parts.place = std::string(text::trim(rest.substr(0, *at)));
    parts.time = time_of(rest.substr(*at + *length));
  } else {
    parts.place = std::string(text::trim(rest));
  }
  return parts;
}

std::optional<HeadingParts> parse_builtin(std::string_view t) { return parse(t, nullptr); }

// Gives the place in upper case, cut at the first separator: "INT. House - Garden - Night" gives
// "HOUSE". Returns nothing for a line that is no heading or has no place.
std::optional<std::string> place(std::string_view input, const Vocabulary* vocabulary) {
  const std::string_view t = text::trim(input);
  const auto n = prefix_len(t, vocabulary);
  if (!n) return std::nullopt;
  std::string_view rest = rest_after_prefix(t, *n);
  if (leading_dash(rest)) return std::nullopt;
  // npos is the largest size_t, so min picks whichever separator was found and stays npos when
  // neither was.
  const std::size_t cut = std::min(rest.find(hyphen_separator), rest.find(dash_separator));
  if (cut != std::string_view::npos) rest = rest.substr(0, cut);
  rest = text::trim(rest);
  if (rest.empty()) return std::nullopt;
  return text::to_upper(rest);
}

RevisionColour revision_colour(std::uint8_t level) {
  // Levels 0 and 1 are both Blue, 8 is Cherry and 9 wraps round to Blue. Level 0 needs its own
  // case, since (0 - 1) % 8 is -1.
  return revision_colours[level <= 1 ? 0 : (level - 1) % 8];
}

std::string revision_label(std::uint8_t level, bool urdu) {
  const RevisionColour colour = revision_colour(level);
  if (urdu) return std::string(colour.urdu_name) + " ترمیم";
  return text::to_upper(colour.name) + " REVISION";
}

}  // namespace qirt::heading
