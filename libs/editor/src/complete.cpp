/*
 * Offers completions for the text before a caret at the end of a block. The block's kind picks the
 * source: cues from names used elsewhere, transitions from word lists, and headings in stages,
 * first the prefix, then the place, then the time. Sources are fed in order of preference to one
 * Offer, which matches them against the typed text, drops repeats and stops at the limit. The
 * result carries the byte range that was matched, and heading_prefix_end and separator_end mark
 * where a heading's stages begin.
 */
#include "qirt/editor/complete.hpp"

#include <algorithm>
#include <unordered_map>

#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

std::ostream& operator<<(std::ostream& os, const Completions& c) {
  os << "Completions { candidates: [";
  for (std::size_t i = 0; i < c.candidates.size(); ++i) os << (i ? ", " : "") << '"' << c.candidates[i] << '"';
  return os << "], block: " << c.block << ", start: " << c.start << ", end: " << c.end << " }";
}

}  // namespace qirt

namespace qirt::complete {

namespace {

// Once the list is full later candidates are ignored, so the order in which sources are fed
// decides what is shown.
constexpr std::size_t max_candidates = 6;
constexpr char32_t urdu_full_stop = 0x06D4;
constexpr std::array<Keyword, 3> prefix_keywords = {Keyword::Interior, Keyword::Exterior,
                                                    Keyword::InteriorExterior};

bool is_rtl(std::string_view t) { return lang::base_direction(t) == BaseDirection::RightToLeft; }

bool ends_prefix(char32_t c) { return c == U' ' || c == U'.' || c == urdu_full_stop; }

// Strips repeated and mixed stops, so that a vocabulary word matches and is offered the same with
// or without its own.
std::string_view without_trailing_stops(std::string_view w) {
  for (;;) {
    if (w.ends_with(".")) {
      w.remove_suffix(1);
    } else if (w.ends_with("۔")) {
      w.remove_suffix(std::string_view("۔").size());
    } else {
      return w;
    }
  }
}

// Takes candidates in order by the common rules: a candidate fits when it
// starts with the typed text and is more than it, both in lower case.
class Offer {
 public:
  explicit Offer(std::string_view typed) : typed_(text::to_lower(typed)) {}

  void consider(std::string_view candidate) {
    if (taken_.size() >= max_candidates) return;
    const std::string lower = text::to_lower(candidate);
    // Trailing blanks do not count as more text: "INT. " is not offered for a typed "INT.".
    if (!lower.starts_with(typed_) || text::trim_end(lower) == text::trim_end(typed_)) return;
    take(candidate, lower);
  }
  // Taken without matching; only duplicates are dropped.
  void add(std::string_view candidate, bool exact_duplicates) {
    if (taken_.size() >= max_candidates) return;
    // Exact comparison keeps spellings that differ in case; the other way treats them as one.
    if (exact_duplicates) {
      if (std::find(taken_.begin(), taken_.end(), candidate) == taken_.end()) taken_.emplace_back(candidate);
      return;
    }
    take(candidate, text::to_lower(candidate));
  }

  // Callable on an rvalue only, since it moves the candidates out and leaves the Offer spent.
  std::optional<Completions> result(std::size_t block, std::size_t start, std::size_t end) && {
    if (taken_.empty()) return std::nullopt;
    return Completions{std::move(taken_), block, start, end};
  }

 private:
  void take(std::string_view candidate, const std::string& lower) {
    const bool seen = std::any_of(taken_.begin(), taken_.end(),
                                  [&](const std::string& t) { return text::to_lower(t) == lower; });
    if (!seen) taken_.emplace_back(candidate);
  }

  std::string typed_;
  std::vector<std::string> taken_;
};

std::optional<Completions> complete_cue(const Script& script, std::size_t index, std::size_t end) {
  struct Seen {
    std::size_t count = 0;
    std::size_t first = 0;
  };
  // Keyed by the upper-case name, so "Ali" and "ALI" count as one speaker.
  std::unordered_map<std::string, Seen> names;
  for (std::size_t i = 0; i < script.blocks.size(); ++i) {
    const Block& b = script.blocks[i];
    if (i == index || b.kind != BlockKind::Character) continue;
    const std::string_view name = script::cue_name(b.text);
    if (name.empty()) continue;
    auto [it, fresh] = names.try_emplace(text::to_upper(name), Seen{0, i});
    ++it->second.count;
  }
  std::vector<std::pair<std::string, Seen>> ordered(names.begin(), names.end());
  // Most used first, then earliest in the script. Each block adds one name, so no two share a
  // first index and the map's own order never shows.
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    if (a.second.count != b.second.count) return a.second.count > b.second.count;
    return a.second.first < b.second.first;
  });
  // Leading blanks are ignored for matching, but the range still starts at 0 and so covers them.
  Offer offer(text::trim_start(script.blocks[index].text));
  for (const auto& [name, seen] : ordered) offer.consider(name);
  return std::move(offer).result(index, 0, end);
}

std::optional<Completions> complete_transition(const Script& script, std::size_t index, std::size_t end) {
  Offer offer(script.blocks[index].text);
  // The script's own wording goes first, from both sides of the vocabulary, so the built-in list
  // cannot crowd it out.
  for (const bool rtl : {false, true})
    if (const auto own = script.vocabulary.get(rtl, Keyword::CutTo)) offer.consider(*own);
  for (const auto t : TRANSITIONS) offer.consider(t);
  return std::move(offer).result(index, 0, end);
}

std::optional<Completions> complete_prefix(const Script& script, std::size_t index, std::size_t end, bool rtl) {
  Offer offer(script.blocks[index].text);
  for (const Keyword kw : prefix_keywords) {
    for (const bool side : {false, true}) {
      const auto own = script.vocabulary.get(side, kw);
      if (!own) continue;
      // Direction is judged by the word itself, not by the side it is stored under. Right-to-left
      // text gets right-to-left words only; other text gets both.
      const bool word_rtl = is_rtl(*own);
      if (rtl && !word_rtl) continue;
      const std::string_view word = without_trailing_stops(*own);
      if (word.empty()) continue;
      offer.consider(std::string(word) + (word_rtl ? "۔ " : ". "));
    }
  }
  if (!rtl)
    for (const auto p : PREFIXES) offer.consider(p);
  for (const auto p : URDU_PREFIXES) offer.consider(p);
  return std::move(offer).result(index, 0, end);
}

// The first separator in `t` from `from` on: its position and length.
std::optional<std::pair<std::size_t, std::size_t>> find_separator(std::string_view t, std::size_t from) {
  std::optional<std::pair<std::size_t, std::size_t>> best;
  for (const std::string_view sep : {std::string_view(" - "), std::string_view(" – ")}) {
    const std::size_t at = t.find(sep, from);
    if (at != std::string_view::npos && (!best || at < best->first)) best = std::pair{at, sep.size()};
  }
  return best;
}

std::optional<Completions> complete_heading(const Script& script, std::size_t index, std::size_t end) {
  const std::string& t = script.blocks[index].text;
  const bool rtl = is_rtl(t);
  const auto p = heading_prefix_end(script, t);
  // Until a known prefix is complete with its stop or space, the prefix itself is what gets
  // completed.
  if (!p) return complete_prefix(script, index, end, rtl);

  std::vector<std::string> places;
  std::vector<std::string> times;
  for (std::size_t i = 0; i < script.blocks.size(); ++i) {
    const Block& b = script.blocks[i];
    // The block being typed is left out, or it would offer its own unfinished text; headings of
    // the other direction are left out too.
    if (i == index || b.kind != BlockKind::SceneHeading || is_rtl(b.text) != rtl) continue;
    const auto q = heading_prefix_end(script, b.text);
    if (!q) continue;
    const std::string_view rest = std::string_view(b.text).substr(*q);
    std::string_view place = rest;
    // Split at the first separator: "HOUSE - ATTIC - DAY" gives the place HOUSE and the time
    // "ATTIC - DAY". Without a separator the rest is all place.
    if (const auto sep = find_separator(rest, 0)) {
      place = rest.substr(0, sep->first);
      const std::string_view time = text::trim(rest.substr(sep->first + sep->second));
      if (!time.empty()) times.push_back(text::to_upper(time));
    }
    place = text::trim(place);
    if (!place.empty()) places.push_back(text::to_upper(place));
  }

  if (const auto s = separator_end(t, *p)) {
    // Times already used in the script rank before the vocabulary's, and those before the built-in
    // ones.
    std::vector<std::string> source = times;
    for (const Keyword kw : {Keyword::Day, Keyword::Night})
      if (const auto own = script.vocabulary.get(rtl, kw)) source.push_back(text::to_upper(*own));
    if (rtl)
      source.insert(source.end(), URDU_TIMES.begin(), URDU_TIMES.end());
    else
      source.insert(source.end(), TIMES.begin(), TIMES.end());
    const std::string_view typed = std::string_view(t).substr(*s);
    Offer offer(typed);
    for (const std::string& time : source) {
      // Nothing typed after the separator yet: the first distinct times are listed as they come,
      // without matching.
      if (*s == end)
        offer.add(time, true);
      else
        offer.consider(time);
    }
    return std::move(offer).result(index, *s, end);
  }

  const std::string_view typed = std::string_view(t).substr(*p);
  // Places wait for a first letter; directly after the prefix nothing is offered.
  if (text::trim(typed).empty()) return std::nullopt;
  Offer offer(typed);
  // The separator is part of the candidate, so an accepted place leads straight to the stage for
  // times.
  for (const std::string& place : places) offer.consider(place + " - ");
  return std::move(offer).result(index, *p, end);
}

}  // namespace

std::optional<Completions> refresh_completions(const Script& script, std::size_t block, std::size_t caret) {
  if (block >= script.blocks.size()) return std::nullopt;
  const Block& b = script.blocks[block];
  // The helpers rely on this: the caret is the block's length, so the typed part always runs to
  // the end of the text.
  if (caret != b.text.size() || text::trim(b.text).empty()) return std::nullopt;
  switch (b.kind) {
    case BlockKind::Character: return complete_cue(script, block, caret);
    case BlockKind::Transition: return complete_transition(script, block, caret);
    case BlockKind::SceneHeading: return complete_heading(script, block, caret);
    default: return std::nullopt;
  }
}

// Returns the offset after the prefix and all stops and spaces behind it, or none. The script's
// own words are tried before the built-in ones, and the first match wins.
std::optional<std::size_t> heading_prefix_end(const Script& script, std::string_view t) {
  std::optional<std::size_t> len;
  const auto followed_by_stop = [&](std::size_t at) {
    // decode moves the offset it is given, so it works on a copy.
    std::size_t probe = at;
    return at < t.size() && ends_prefix(text::decode(t, probe));
  };
  for (const Keyword kw : prefix_keywords) {
    for (const bool side : {false, true}) {
      if (len) break;
      const auto own = script.vocabulary.get(side, kw);
      if (!own) continue;
      const std::string_view word = without_trailing_stops(*own);
      // The word must be shorter than the text, as a stop has to follow, and must end on a
      // character boundary there, or the substr below would cut a character in two.
      if (word.empty() || word.size() >= t.size() || !text::is_char_boundary(t, word.size())) continue;
      // The stop after the word keeps "INTERNAL" from counting as "INT".
      if (text::to_upper(t.substr(0, word.size())) == text::to_upper(word) && followed_by_stop(word.size()))
        len = word.size();
    }
  }
  for (const std::string_view word : PREFIX_WORDS) {
    if (len) break;
    if (word.size() >= t.size()) continue;
    // ASCII words match without regard to case, others byte for byte.
    const bool ascii = std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const bool starts = ascii ? text::ascii_istarts_with(t, word) : t.starts_with(word);
    if (starts && followed_by_stop(word.size())) len = word.size();
  }
  if (!len) return std::nullopt;
  // With "INT" matched in "INT. KITCHEN", this runs from 3 to 5, where the place starts.
  std::size_t at = *len;
  while (at < t.size()) {
    std::size_t probe = at;
    if (!ends_prefix(text::decode(t, probe))) break;
    at = probe;
  }
  return at;
}

std::optional<std::size_t> separator_end(std::string_view t, std::size_t from) {
  if (from > t.size()) return std::nullopt;
  const auto sep = find_separator(t, from);
  if (!sep) return std::nullopt;
  return sep->first + sep->second;
}

}  // namespace qirt::complete
