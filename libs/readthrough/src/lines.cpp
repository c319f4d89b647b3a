/*
 * Turns a range of script blocks into the lines to be read aloud, each with its speaker, its block
 * index and its direction. build_lines walks the blocks in order and carries the current speaker
 * along, starting from what the blocks before the range imply. Each block's text passes through
 * spoken_text and clean_line_text, and is dropped if no letter or digit is left. Because of such
 * gaps, lines_left_in_scene goes by the stored block indices, not by positions in the list of
 * lines.
 */
#include "qirt/readthrough/lines.hpp"

#include <unicode/uchar.h>

#include <sstream>

#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

std::string debug_text(const ReadingLine& line) {
  std::ostringstream out;
  out << "ReadingLine { text: \"" << line.text << "\", speaker: ";
  if (line.speaker) out << "Some(\"" << *line.speaker << "\")"; else out << "None";
  out << ", block: ";
  if (line.block) out << "Some(" << *line.block << ")"; else out << "None";
  out << ", right_to_left: " << (line.right_to_left ? "true" : "false") << " }";
  return out.str();
}

std::ostream& operator<<(std::ostream& out, const ReadingLine& line) { return out << debug_text(line); }

}  // namespace qirt

namespace qirt::text {

std::string strip_bidi_marks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t start = at;
    char32_t c = decode(s, at);
    // Covers the left-to-right, right-to-left and Arabic letter marks and the isolates. The older
    // embedding and override controls, U+202A to U+202E, are kept.
    bool mark = c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x2066 && c <= 0x2069);
    if (!mark) out.append(s.substr(start, at - start));
  }
  return out;
}

}  // namespace qirt::text

namespace qirt::readthrough {
namespace {

// ASCII is settled without a Unicode lookup. The numeric type counts digits of other scripts too,
// so a line holding only "۴" is still read.
bool is_alphanumeric(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  auto cp = static_cast<UChar32>(c);
  return u_hasBinaryProperty(cp, UCHAR_ALPHABETIC) || u_getIntPropertyValue(cp, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool has_alphanumeric(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size())
    if (is_alphanumeric(text::decode(s, at))) return true;
  return false;
}

std::optional<std::string> speaker_of(const Script& script, const Block& cue) {
  std::string_view name = text::trim(script.canonical_cue_name(script::cue_name(cue.text)));
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

// Steps back from the block before `from`, passing over those for which speaks_under_cue holds.
// The first other block decides: a cue gives its speaker, anything else means none. This lets a
// reading that starts in the middle of a speech keep its voice.
std::optional<std::string> starting_speaker(const Script& script, std::size_t from) {
  std::size_t i = std::min(from, script.blocks.size());
  while (i > 0) {
    const Block& block = script.blocks[--i];
    if (script::speaks_under_cue(block.kind)) continue;
    if (block.kind == BlockKind::Character) return speaker_of(script, block);
    return std::nullopt;
  }
  return std::nullopt;
}

// A heading is spoken as its place and time of day; the prefix is not.
std::string spoken_text(const Script& script, const Block& block) {
  if (block.kind != BlockKind::SceneHeading) return block.text;
  auto parts = heading::parse(block.text, &script.vocabulary);
  if (!parts || parts->place.empty()) return block.text;
  // The direction of the place picks the full stop for both pieces. Place KITCHEN and time NIGHT
  // give "KITCHEN. NIGHT.", so the voice pauses between them.
  std::string_view stop = lang::base_direction(parts->place) == BaseDirection::RightToLeft ? "۔" : ".";
  std::string out(text::trim(parts->place));
  out += stop;
  if (parts->time) {
    std::string_view time = text::trim(*parts->time);
    if (!time.empty()) {
      out += ' ';
      out += time;
      out += stop;
    }
  }
  return out;
}

}  // namespace

// Joins the words with single spaces and trims both ends: "  a \n b " becomes "a b". Marks are
// stripped first, so one standing between two spaces does not count as a word.
std::string clean_line_text(std::string_view s) {
  std::string stripped = text::strip_bidi_marks(s);
  std::string out;
  std::size_t at = 0, word_start = 0;
  bool in_word = false;
  auto end_word = [&](std::size_t end) {
    if (!out.empty()) out += ' ';
    out.append(stripped, word_start, end - word_start);
  };
  while (at < stripped.size()) {
    std::size_t start = at;
    bool space = text::is_white_space(text::decode(stripped, at));
    if (space && in_word) end_word(start);
    if (!space && !in_word) word_start = start;
    in_word = !space;
  }
  // A word that runs up to the end has no space after it to close it.
  if (in_word) end_word(stripped.size());
  return out;
}

// Covers blocks from `from` up to but not including `to`, which is cut to the script's length. An
// empty or reversed range gives no lines.
std::vector<ReadingLine> build_lines(const Script& script, std::size_t from, std::size_t to) {
  std::vector<ReadingLine> lines;
  std::optional<std::string> speaker = starting_speaker(script, from);
  std::size_t end = std::min(to, script.blocks.size());
  for (std::size_t i = from; i < end; ++i) {
    const Block& block = script.blocks[i];
    std::optional<std::string> line_speaker;
    switch (block.kind) {
      case BlockKind::Character:
        speaker = speaker_of(script, block);
        continue;
      case BlockKind::Parenthetical:
      case BlockKind::Transition:
        // Not read aloud, and the speaker stays, so dialogue after a parenthetical still belongs
        // to the same cue.
        continue;
      case BlockKind::Dialogue:
      case BlockKind::Lyric:
        line_speaker = speaker;
        break;
      case BlockKind::Centered:
        // Read without a speaker, but the current one is kept for dialogue that follows.
        break;
      case BlockKind::SceneHeading:
      case BlockKind::Action:
      case BlockKind::Shot:
        // Ends the speech: later dialogue has no speaker until the next cue sets one.
        speaker.reset();
        break;
    }
    std::string cleaned = clean_line_text(spoken_text(script, block));
    // Drops lines such as "..." that hold nothing to pronounce.
    if (!has_alphanumeric(cleaned)) continue;
    bool rtl = lang::base_direction(cleaned) == BaseDirection::RightToLeft;
    lines.push_back(ReadingLine{std::move(cleaned), std::move(line_speaker), i, rtl});
  }
  return lines;
}

// Counts the lines from i to the end of its scene, line i included. With lines from blocks 2, 3, 4
// and 6 and a heading at block 5, i = 1 gives 2. A line without a block ends the count, so it
// gives 0 when i itself has none.
std::size_t lines_left_in_scene(const std::vector<Block>& blocks, const std::vector<ReadingLine>& lines,
                                std::size_t i) {
  if (i >= lines.size()) return 0;
  std::size_t bound = blocks.size();
  const auto& b = lines[i].block;
  if (!b || *b < blocks.size()) {
    // The search begins after the line's own block; otherwise a line that is itself a scene
    // heading would end its scene at once.
    for (std::size_t j = b ? *b + 1 : 0; j < blocks.size(); ++j)
      if (blocks[j].kind == BlockKind::SceneHeading) {
        bound = j;
        break;
      }
  }
  std::size_t count = 0;
  for (std::size_t j = i; j < lines.size(); ++j) {
    if (!lines[j].block || *lines[j].block >= bound) break;
    ++count;
  }
  return count;
}

}  // namespace qirt::readthrough
