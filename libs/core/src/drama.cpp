/*
 * Lays out the blocks of a script in the Urdu drama format as pieces: byte ranges into a block's
 * own text, with literal labels and punctuation around them. The directions from block_directions
 * feed urdu_layout_flags, and those flags tell scene_headers which headings get a number and a
 * list of characters. That header then goes to block_pieces, which picks the piece builder by
 * block kind, and pieces_text joins the pieces into one string. The script and its text are only
 * read. Two separate tests recognise end marks and commercial breaks by their wording.
 */
#include "qirt/core/drama.hpp"

#include "qirt/core/block_flags.hpp"

#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

#include <algorithm>
#include <initializer_list>

namespace qirt {

std::ostream& operator<<(std::ostream& out, const DramaPiece& piece) {
  if (const auto* literal = std::get_if<DramaPiece::Literal>(&piece.value)) {
    return out << "Literal(\"" << literal->text << "\")";
  }
  const auto& range = std::get<DramaPiece::Text>(piece.value);
  return out << "Text(" << range.start << ".." << range.end << ")";
}

std::ostream& operator<<(std::ostream& out, const DramaSceneHeader& h) {
  return out << "DramaSceneHeader { number: \"" << h.number << "\", characters: \""
             << h.characters << "\" }";
}

}  // namespace qirt

namespace qirt::drama {

bool is_drama(const Script& script) { return script.settings.urdu_format == Format::Drama; }

namespace {

constexpr std::string_view names_separator = "، ";  // Arabic comma and a space
constexpr std::string_view hyphen_separator = " - ";
constexpr std::string_view dash_separator = " – ";

// Flag lists may be shorter than the script: an index past the end reads as false.
bool at(const std::vector<bool>& flags, std::size_t i) { return i < flags.size() && flags[i]; }

// Offsets of the text without its leading and trailing white space: [first, last).
std::pair<std::size_t, std::size_t> trimmed_bounds(std::string_view s) {
  const std::size_t first = s.size() - text::trim_start(s).size();
  const std::size_t last = text::trim_end(s).size();
  // For text that is all white space, first is the full size and last is 0, so the max turns the
  // pair into an empty range at the end. For "  INT " the result is {2, 5}.
  return {first, std::max(first, last)};
}

// Trims from both ends every character that is white space or one of `extra`,
// then lower-cases the rest.
std::string stripped_lower(std::string_view s, std::u32string_view extra) {
  // Works on whole decoded characters, since the dashes and the Urdu full stop in `extra` take
  // several bytes each in UTF-8.
  auto strip = [&](char32_t c) {
    return text::is_white_space(c) || extra.find(c) != std::u32string_view::npos;
  };
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t next = begin;
    if (!strip(text::decode(s, next))) break;
    begin = next;
  }
  std::size_t end = s.size();
  // Stopping at `begin` keeps the length below from wrapping when every character was stripped;
  // the result is then empty.
  while (end > begin) {
    std::size_t prev = end;
    if (!strip(text::decode_before(s, prev))) break;
    end = prev;
  }
  return text::to_lower(s.substr(begin, end - begin));
}

bool one_of(std::string_view s, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), s) != words.end();
}

// ASCII digits or the extended Arabic-Indic digits used in Urdu, U+06F0 to U+06F9.
bool is_number_lead(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0x06F0 && c <= 0x06F9); }

// Looks at the outer bytes only. That suits UTF-8, where an ASCII bracket is never part of a
// longer character; the size test keeps a lone bracket from counting as a pair.
bool parenthesised(std::string_view s) {
  return !s.empty() && s.front() == '(' && s.back() == ')' && s.size() >= 2;
}

}  // namespace

std::vector<bool> block_directions(const Script& script) {
  std::vector<bool> rtl(script.blocks.size());
  block_directions_between(script, 0, script.blocks.size(), rtl);
  return rtl;
}

// Refreshes rtl for [from, to) only. `rtl` must already reach the clamped `to`, as it is written
// by index and not resized. A cue takes its direction from the block after it, so when a block
// changes, the range must also take in a cue just before it.
void block_directions_between(const Script& script, std::size_t from, std::size_t to, std::vector<bool>& rtl) {
  const auto& blocks = script.blocks;
  const Language language = script.settings.language;
  to = std::min(to, blocks.size());
  for (std::size_t i = from; i < to; ++i) rtl[i] = blocks[i].is_rtl(language);
  if (!is_drama(script)) return;
  // In increasing order, so the block after a cue still holds its own direction.
  for (std::size_t i = from; i < to && i + 1 < blocks.size(); ++i) {
    if (blocks[i].kind == BlockKind::Character && script::speaks_under_cue(blocks[i + 1].kind)) {
      // At the edge of the range the next block's entry was not refreshed here, so its direction
      // is worked out afresh instead of read from rtl.
      rtl[i] = i + 1 < to ? rtl[i + 1] : blocks[i + 1].is_rtl(language);
    }
  }
}

// Flags the blocks that get the drama layout: right-to-left ones outside dual dialogue. In other
// formats every flag is false, which in turn makes scene_headers return no headers.
std::vector<bool> urdu_layout_flags(const Script& script, const std::vector<bool>& rtl,
                                    const std::vector<bool>& in_dual) {
  std::vector<bool> flags(script.blocks.size(), false);
  if (!is_drama(script)) return flags;
  for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = at(rtl, i) && !at(in_dual, i);
  return flags;
}

// The result has one entry per block, filled only at flagged scene headings, so it can be indexed
// by block position.
std::vector<std::optional<DramaSceneHeader>> scene_headers(const Script& script,
                                                           const std::vector<bool>& flags) {
  const auto& blocks = script.blocks;
  std::vector<std::optional<DramaSceneHeader>> headers(blocks.size());
  if (std::none_of(flags.begin(), flags.end(), [](bool f) { return f; })) return headers;

  const auto numbers = script.scene_numbers();
  const auto headings = script::scene_heading_indices(blocks);
  const bool urdu_digits = script.settings.numerals == Numerals::Urdu;
  for (std::size_t k = 0; k < headings.size(); ++k) {
    const std::size_t h = headings[k];
    // Unflagged headings are skipped, but k still counts them, so the numbers of later scenes do
    // not shift.
    if (!at(flags, h)) continue;
    const std::size_t end = k + 1 < headings.size() ? headings[k + 1] : blocks.size();

    std::vector<std::string> met;  // upper-cased canonical names
    std::string characters;
    for (std::size_t i = h + 1; i < end; ++i) {
      if (blocks[i].kind != BlockKind::Character) continue;
      const std::string_view name = script::cue_name(blocks[i].text);
      if (name.empty()) continue;
      // Speakers are compared by canonical name in upper case, while the list shows the name as
      // written in the scene's first cue for that speaker. Names therefore stand in order of first
      // appearance, each once.
      std::string key = text::to_upper(script.canonical_cue_name(blocks[i].text));
      if (std::find(met.begin(), met.end(), key) != met.end()) continue;
      met.push_back(std::move(key));
      if (!characters.empty()) characters += names_separator;
      characters += name;
    }
    // A heading without an entry in the script's numbering falls back to its position, counted
    // from 1.
    const std::string number = k < numbers.size() ? numbers[k] : std::to_string(k + 1);
    headers[h] = DramaSceneHeader{lang::localize_digits(urdu_digits, number), std::move(characters)};
  }
  return headers;
}

// The flags are not tested here: action and cue blocks are always dressed, so the caller must ask
// only for blocks that use this layout. A heading without a header, like any other kind, comes
// back as its whole text; an index past the end gives no pieces.
std::vector<DramaPiece> block_pieces(const Script& script, std::size_t index,
                                     const std::optional<DramaSceneHeader>& header) {
  if (index >= script.blocks.size()) return {};
  const Block& block = script.blocks[index];
  switch (block.kind) {
    case BlockKind::SceneHeading:
      if (header) {
        return heading_pieces(block.text, script.vocabulary, header->number, header->characters);
      }
      break;
    case BlockKind::Action: return action_pieces(block.text);
    case BlockKind::Character: return cue_pieces(block.text);
    default: break;
  }
  return {DramaPiece::Text{0, block.text.size()}};
}

// Builds the lines for number, characters, place and time, leaving out the characters line when
// there are none and the time line when no time is found. If "INT. HOUSE - DAY" parses as INT.,
// HOUSE and DAY, the ranges are [0, 3), [5, 10) and [13, 16), and the separators between them are
// not shown.
std::vector<DramaPiece> heading_pieces(std::string_view s, const Vocabulary& vocabulary,
                                       std::string_view number, std::string_view characters) {
  std::vector<DramaPiece> pieces;
  pieces.push_back(DramaPiece::Literal{"سین نمبر " + std::string(number) + "\n"});
  if (!characters.empty()) {
    pieces.push_back(DramaPiece::Literal{"کردار: " + std::string(characters) + "\n"});
  }
  const DramaPiece place_label = DramaPiece::Literal{"مقام: "};
  const auto [first, last] = trimmed_bounds(s);
  if (first == last) {
    pieces.push_back(place_label);
    // An empty range still marks where the place belongs in the block's text.
    pieces.push_back(DramaPiece::Text{first, first});
    return pieces;
  }

  std::optional<DramaPiece::Text> prefix;
  DramaPiece::Text place{first, last};
  std::optional<DramaPiece::Text> time;

  if (const auto parts = heading::parse(s, &vocabulary)) {
    // The dots after the prefix are dropped from view, so "INT." is shown as "INT".
    std::string_view shown = parts->prefix;
    while (!shown.empty() && shown.back() == '.') shown.remove_suffix(1);
    const std::size_t prefix_end = std::min(last, first + shown.size());
    if (!shown.empty()) prefix = DramaPiece::Text{first, prefix_end};

    // Until the parsed place is found in the text, the place is an empty range just after the
    // prefix.
    place = DramaPiece::Text{prefix_end, prefix_end};
    bool place_found = false;
    if (!parts->place.empty()) {
      const std::size_t at_place = s.find(parts->place, prefix_end);
      if (at_place != std::string_view::npos) {
        place = DramaPiece::Text{at_place, at_place + parts->place.size()};
        place_found = true;
      }
    }
    if (parts->time) {
      // The time is looked for after the place, so a place that contains the
      // time's word (INT. DAY CARE - DAY) keeps its time line.
      const std::size_t from = place_found ? place.end : prefix_end;
      // Cutting the tail off but keeping the front means offsets in body are also offsets in s.
      const std::string_view body = s.substr(0, last);
      const std::size_t at_time = body.find(*parts->time, from);
      if (at_time != std::string_view::npos) {
        time = DramaPiece::Text{at_time, at_time + parts->time->size()};
      }
    }
  } else {
    const std::string_view body = s.substr(0, last);
    const std::size_t hyphen = body.find(hyphen_separator, first);
    const std::size_t dash = body.find(dash_separator, first);
    std::optional<std::pair<std::size_t, std::size_t>> split;  // offset, length
    if (hyphen != std::string_view::npos &&
        (dash == std::string_view::npos || hyphen > dash)) {
      split = {hyphen, hyphen_separator.size()};
    } else if (dash != std::string_view::npos) {
      split = {dash, dash_separator.size()};
    }
    if (split) {
      // With "HOUSE - DAY" the separator is at 5 and 3 bytes long: the place is [0, 5), the text
      // after it starts at 8 and the time is [8, 11).
      const std::size_t place_end = first + text::trim_end(body.substr(first, split->first - first)).size();
      place = DramaPiece::Text{first, place_end};
      const std::size_t after = split->first + split->second;
      const std::size_t time_start = last - text::trim_start(body.substr(after)).size();
      // A separator with nothing but white space after it gives no time line.
      if (time_start < last) time = DramaPiece::Text{time_start, last};
    }
  }

  pieces.push_back(place_label);
  if (prefix) {
    pieces.push_back(*prefix);
    // The Arabic comma goes in only when both prefix and place have text to separate.
    if (place.start < place.end) pieces.push_back(DramaPiece::Literal{std::string(names_separator)});
  }
  pieces.push_back(place);
  if (time) {
    pieces.push_back(DramaPiece::Literal{"\nوقت: "});
    pieces.push_back(*time);
  }
  return pieces;
}

// Puts the action in brackets unless it is empty or already has them, also after a leading number.
// In "12. (He leaves)" the skips move past "12", "." and the space, leaving "(He leaves)", so the
// text is kept as it is.
std::vector<DramaPiece> action_pieces(std::string_view s) {
  const std::string_view t = text::trim(s);
  std::size_t at = 0;
  auto skip = [&](auto pred) {
    while (at < t.size()) {
      std::size_t next = at;
      if (!pred(text::decode(t, next))) break;
      at = next;
    }
  };
  skip(is_number_lead);
  skip([](char32_t c) { return c == U'-' || c == U'.' || c == 0x06D4; });
  skip(text::is_white_space);
  const std::string_view rest = t.substr(at);
  // The size test lets the second bracket check count only when a number, mark or space was really
  // skipped.
  const bool keep = t.empty() || parenthesised(t) ||
                    (rest.size() < t.size() && parenthesised(rest));
  if (keep) return {DramaPiece::Text{0, s.size()}};
  return {DramaPiece::Literal{"("}, DramaPiece::Text{0, s.size()}, DramaPiece::Literal{")"}};
}

// Adds the colon after a speaker's name unless the cue already ends in one, trailing white space
// aside; a blank cue gets none.
std::vector<DramaPiece> cue_pieces(std::string_view s) {
  const std::string_view rest = text::trim_end(s);
  if (!rest.empty() && rest.back() != ':') {
    return {DramaPiece::Text{0, s.size()}, DramaPiece::Literal{":"}};
  }
  return {DramaPiece::Text{0, s.size()}};
}

std::string pieces_text(std::string_view s, const std::vector<DramaPiece>& pieces) {
  std::string out;
  for (const DramaPiece& piece : pieces) {
    if (const auto* literal = std::get_if<DramaPiece::Literal>(&piece.value)) {
      out += literal->text;
      continue;
    }
    const auto& range = std::get<DramaPiece::Text>(piece.value);
    // Ranges are clamped to the text and then narrowed to whole characters, start upwards and end
    // downwards, so the output never holds half a UTF-8 character. A range inside a single
    // character vanishes.
    const std::size_t start = text::ceil_boundary(s, std::min(range.start, s.size()));
    const std::size_t end = text::floor_boundary(s, std::min(range.end, s.size()));
    if (start < end) out.append(s.substr(start, end - start));
  }
  return out;
}

// Matches the whole text after stripping, so "(The End.)" becomes "the end" and counts, while a
// sentence that contains those words does not. The colon is not stripped, which is why "fade out:"
// has its own entry.
bool is_end_mark(const Block& block) {
  const std::string key = stripped_lower(block.text, U"()-.\u2013\u2014\u06D4");
  return one_of(key, {"end", "the end", "fade out", "fade out:", "end of episode", "ختم", "ختم شد"});
}

bool is_commercial_break(const Block& block) {
  // Only centred blocks count, so the word "break" alone in dialogue or action is not taken for
  // one.
  if (block.kind != BlockKind::Centered) return false;
  const std::string key = stripped_lower(block.text, U"()-.<>[]\u2013\u2014\u06D4");
  return one_of(key, {"break", "commercial break", "ad break", "وقفہ"});
}

}  // namespace qirt::drama
