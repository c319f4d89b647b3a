/*
 * Recovers Urdu text from a binary document, or from text pasted out of one, and sorts plain lines
 * into script blocks. Both sources share one code, in which 0x04 announces a character looked up
 * in a 128-entry chart and most other bytes stand for themselves. For a document, the filler
 * blocks are cut out first, then length-prefixed records are read; only when these give no visible
 * text are the raw bytes scanned for UTF-16 instead. Pasted text is first turned back into its
 * Windows-1252 bytes and then decoded in the same way. The step from lines to blocks is separate
 * and keeps no state between calls.
 */
#include "qirt/formats/inpage.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "qirt/core/text.hpp"
#include "windows_1252.hpp"

namespace qirt::inpage {
namespace {

// Characters of the code byte after 0x04, for bytes 0x80 to 0xFF; 0 marks a
// code without a character.
constexpr std::array<char32_t, 128> code_chart = {
    // 0x80
    0, 0x0627, 0x0628, 0x067E, 0x062A, 0x0679, 0x062B, 0x062C,
    0x0686, 0x062D, 0x062E, 0x062F, 0x0688, 0x0630, 0x0631, 0x0691,
    // 0x90
    0x0632, 0x0698, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637, 0x0638,
    0x0639, 0x063A, 0x0641, 0x0642, 0x06A9, 0x06AF, 0x0644, 0x0645,
    // 0xA0
    0x0646, 0x06BA, 0x0648, 0x0626, 0x06CC, 0x06D2, 0x06C1, 0x06BE,
    0x064D, 0x0640, 0x0650, 0x064E, 0x064F, 0x0651, 0x0611, 0x06AF,
    // 0xB0
    0x0656, 0, 0, 0x0653, 0x0652, 0x064C, 0x0624, 0,
    0x064A, 0x06C3, 0x06BA, 0x06BB, 0, 0x0670, 0x0657, 0x0654,
    // 0xC0
    0, 0, 0, 0, 0, 0, 0, 0x064B,
    0x0622, 0x0623, 0x0625, 0xFDF2, 0x061F, 0x061F, 0x061F, 0x0614,
    // 0xD0
    0x06F0, 0x06F1, 0x06F2, 0x06F3, 0x06F4, 0x06F5, 0x06F6, 0x06F7,
    0x06F8, 0x06F9, 0x0021, 0x007D, 0x007B, 0x0024, 0x066A, 0x002F,
    // 0xE0
    0x2026, 0x0029, 0x0028, 0x002A, 0x002B, 0, 0x0613, 0x0612,
    0x066D, 0x003A, 0x061B, 0x00D7, 0x003D, 0x060C, 0x061F, 0x00F7,
    // 0xF0
    0, 0x060D, 0x060E, 0x06D4, 0x0619, 0x2212, 0xFDFA, 0x0601,
    0x0610, 0x066B, 0x005D, 0x005B, 0x002E, 0x2018, 0x2019, 0,
};

constexpr char32_t replacement = 0xFFFD;

// Maps the byte after 0x04 to its character. White space stands for itself, so a paired 0x0D gives
// a carriage return, while decode_codes turns a bare one into a line feed. A code below 0x80
// without a case here, or with a 0 in the chart, becomes U+FFFD, so the loss stays visible in the
// text.
char32_t pair_char(unsigned char code) {
  switch (code) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
      return code;
    case 0x3A:
      return U'^';
    default:
      break;
  }
  if (code >= 0x80) {
    const char32_t c = code_chart[code - 0x80];
    return c != 0 ? c : replacement;
  }
  return replacement;
}

// ---- file structure ------------------------------------------------------

constexpr std::size_t filler_size = 2048;

// Built once and kept for the whole run: the numbers 1 to 20 as little-endian 32-bit values (80
// bytes), one 0xFE, 0xFF up to byte 511, then zeros up to byte 2047. The static lifetime matters
// because the searcher in remove_fillers holds iterators into it.
const std::string& filler_block() {
  static const std::string block = [] {
    std::string b(filler_size, '\0');
    for (std::uint32_t i = 0; i < 20; ++i) {
      const std::uint32_t n = i + 1;
      for (std::size_t k = 0; k < 4; ++k) {
        b[i * 4 + k] = static_cast<char>((n >> (8 * k)) & 0xFF);
      }
    }
    b[80] = static_cast<char>(0xFE);
    for (std::size_t k = 81; k < 512; ++k) b[k] = static_cast<char>(0xFF);
    return b;
  }();
  return block;
}

// The input with every filler block cut out, the text on both sides joined.
std::string remove_fillers(std::string_view data) {
  const std::string& filler = filler_block();
  const std::boyer_moore_horspool_searcher searcher(filler.begin(), filler.end());
  std::string cleaned;
  cleaned.reserve(data.size());
  std::size_t at = 0;
  // `at` never passes the end, so the subtraction cannot wrap. A remainder shorter than one filler
  // cannot hold one and is copied whole after the loop.
  while (data.size() - at >= filler_size) {
    const auto rest = data.substr(at);
    const auto found = std::search(rest.begin(), rest.end(), searcher);
    if (found == rest.end()) break;
    const auto offset = static_cast<std::size_t>(found - rest.begin());
    cleaned.append(rest.substr(0, offset));
    at += offset + filler_size;
  }
  cleaned.append(data.substr(at));
  return cleaned;
}

// Little-endian whatever the host's byte order. The caller must make sure that four bytes are
// there from `at` on.
std::uint32_t read_u32(std::string_view data, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + k])) << (8 * k);
  }
  return v;
}

// Adds at least one line, an empty one for an empty body, so blank paragraphs survive. Only the
// end of a line is trimmed; leading spaces stay.
void append_body_lines(std::string_view body, std::vector<std::string>& lines) {
  const std::string decoded = decode_codes(body);
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = decoded.find('\n', start);
    const std::string_view piece =
        std::string_view(decoded).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    lines.emplace_back(text::trim_end(piece));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

// Text records after each text marker. Every length is checked against the
// data before it is used.
std::vector<std::string> read_records(std::string_view data) {
  static constexpr std::string_view marker("\x0D\x00\x00\x00\x00\x00", 6);
  static constexpr std::string_view end_pattern("\x00\xFF\xFF\xFF\xFF", 5);
  std::vector<std::string> lines;
  std::size_t search = 0;
  while (data.size() >= search && data.size() - search >= marker.size()) {
    const std::size_t found = data.find(marker, search);
    if (found == std::string_view::npos) break;
    std::size_t at = found + marker.size();
    while (true) {
      // `at` and `body` stay within the data, so these subtractions cannot wrap. Data that ends
      // inside a header or a body ends the reading, and the lines found so far are kept.
      if (data.size() - at < 4) return lines;
      const std::uint32_t header = read_u32(data, at);
      if (header == 0xFFFFFFFFu) return lines;
      // Only the low half of the header is the length, and it counts the closing 0x0D. With a
      // length of 6, five bytes of text are decoded and the next header starts six bytes after
      // `body`.
      const std::size_t length = header & 0xFFFFu;
      const std::size_t body = at + 4;
      if (length == 0) {
        if (data.size() - body >= end_pattern.size() &&
            data.substr(body, end_pattern.size()) == end_pattern) {
          return lines;
        }
        search = body;
        break;
      }
      if (data.size() - body < length) return lines;
      // A body that does not end in 0x0D is no text record. The search resumes at its start rather
      // than its end, so a marker inside these bytes is still found.
      if (data[body + length - 1] != '\x0D') {
        search = body;
        break;
      }
      append_body_lines(data.substr(body, length - 1), lines);
      at = body + length;
    }
  }
  return lines;
}

bool has_visible_text(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return !text::trim(line).empty(); });
}

// ---- UTF-16 scan -----------------------------------------------------------

bool is_text_unit(char16_t u) {
  // Surrogates are left out, so each accepted unit is a whole character and can be appended to
  // UTF-8 text by itself. 0x0D is accepted because scan_utf16 splits lines at it.
  return u == 0x09 || u == 0x0D || (u >= 0x20 && u <= 0x7E) || (u >= 0x0600 && u <= 0x06FF) ||
         (u >= 0x0750 && u <= 0x077F) || (u >= 0x200C && u <= 0x200F) ||
         (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFC);
}

// Narrower than is_text_unit: digits, vowel marks and punctuation do not count as evidence of
// Urdu.
bool is_urdu_letter(char16_t u) {
  return (u >= 0x0621 && u <= 0x064A) || (u >= 0x0671 && u <= 0x06D3);
}

// An unbroken stretch of text units, with the number of Urdu letters among them.
struct Run {
  std::u16string units;
  std::size_t urdu = 0;
};

struct Candidate {
  std::vector<Run> runs;
  std::size_t score = 0;
};

// Reads the data as little-endian UTF-16 from byte `offset` on and scores it by its Urdu letters.
// Without a run of at least two such letters the candidate stays empty with score 0.
Candidate scan_alignment(std::string_view data, std::size_t offset) {
  std::vector<Run> retained;
  Run current;
  auto close_run = [&] {
    // Stretches of one or two units are dropped, as chance bytes often look like that. The reset
    // below is needed in both cases, since moving a Run leaves its `urdu` count as it was.
    if (current.units.size() >= 3) retained.push_back(std::move(current));
    current = Run{};
  };
  for (std::size_t at = offset; at + 1 < data.size(); at += 2) {
    const auto u = static_cast<char16_t>(static_cast<unsigned char>(data[at]) |
                                         (static_cast<unsigned char>(data[at + 1]) << 8));
    if (is_text_unit(u)) {
      current.units.push_back(u);
      if (is_urdu_letter(u)) ++current.urdu;
    } else {
      close_run();
    }
  }
  close_run();

  Candidate candidate;
  const auto urdu_run = [](const Run& r) { return r.urdu >= 2; };
  const auto first = std::find_if(retained.begin(), retained.end(), urdu_run);
  if (first == retained.end()) return candidate;
  // The base of the reverse iterator is one past the last Urdu run. Everything between the first
  // and last Urdu runs is kept, Latin runs included, while runs outside that span are dropped.
  const auto last = std::find_if(retained.rbegin(), retained.rend(), urdu_run).base();
  for (auto it = first; it != last; ++it) {
    candidate.score += it->urdu;
    candidate.runs.push_back(std::move(*it));
  }
  return candidate;
}

// Text may start at an even or an odd byte, so both alignments are read and the one with more Urdu
// letters wins. Fewer than 20 letters count as no text.
std::optional<std::vector<std::string>> scan_utf16(std::string_view data) {
  Candidate even = scan_alignment(data, 0);
  Candidate odd = scan_alignment(data, 1);
  const Candidate& best = even.score > odd.score ? even : odd;
  if (best.score < 20) return std::nullopt;
  std::vector<std::string> lines;
  for (const Run& run : best.runs) {
    std::string piece;
    for (const char16_t u : run.units) {
      if (u == 0x0D) {
        lines.emplace_back(text::trim(piece));
        piece.clear();
      } else {
        text::append(piece, u);
      }
    }
    lines.emplace_back(text::trim(piece));
  }
  return lines;
}

// ---- pasted text and lines to blocks -------------------------------------

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Compares the upper-cased line, so "int. house" matches "INT.". Only the opening is tested; no
// word boundary is required after it.
bool is_scene_heading_line(std::string_view line) {
  static constexpr std::string_view openings[] = {
      "منظر", "سین", "اندرونی", "بیرونی", "INT.", "EXT.", "INT/EXT", "I/E",
  };
  const std::string upper = text::to_upper(line);
  return std::any_of(std::begin(openings), std::end(openings),
                     [&](std::string_view o) { return starts_with(upper, o); });
}

// The name before a colon when it looks like a character's name.
bool is_cue_name(std::string_view name) {
  // Expects a trimmed name. Limits are three words and 24 characters, inner spaces included,
  // counted in code points, not bytes. Digits and sentence punctuation rule a name out, so "10:30"
  // or "Wait, listen: go" does not become a cue.
  if (name.empty()) return false;
  std::size_t chars = 0;
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t at = 0; at < name.size();) {
    const char32_t c = text::decode(name, at);
    ++chars;
    if (text::is_white_space(c)) {
      in_word = false;
      continue;
    }
    if (!in_word) ++words;
    in_word = true;
    switch (c) {
      case U'!': case U',': case U'.': case U'?': case 0x060C: case 0x061F: case 0x06D4:
        return false;
      default:
        break;
    }
    if ((c >= U'0' && c <= U'9') || (c >= 0x06F0 && c <= 0x06F9)) return false;
  }
  return words <= 3 && chars <= 24;
}

// Byte offset and length of the first colon, ASCII or full width.
std::optional<std::pair<std::size_t, std::size_t>> first_colon(std::string_view line) {
  // The length is needed because the ASCII colon takes one byte in UTF-8 and the full-width one
  // three.
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(line, at);
    if (c == U':' || c == 0xFF1A) return std::pair{start, at - start};
  }
  return std::nullopt;
}

}  // namespace

std::string decode_codes(std::string_view bytes) {
  std::string out;
  // Two bytes of output per input byte are enough: a single byte gives at most two, and a pair at
  // most three.
  out.reserve(bytes.size() * 2);
  for (std::size_t at = 0; at < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b == 0x04) {
      // A 0x04 at the very end has no code after it and is dropped.
      if (at + 1 >= bytes.size()) break;
      text::append(out, pair_char(static_cast<unsigned char>(bytes[at + 1])));
      at += 2;
      continue;
    }
    // Bytes kept here become the code point of the same number. 0xFF and the remaining control
    // bytes are dropped.
    if (b == 0x0D) {
      out += '\n';
    } else if ((b >= 0x09 && b <= 0x0C) || (b >= 0x20 && b <= 0xFE)) {
      text::append(out, b);
    }
    ++at;
  }
  return out;
}

std::optional<std::vector<std::string>> extract_text(std::string_view bytes) {
  const std::string cleaned = remove_fillers(bytes);
  std::vector<std::string> lines = read_records(cleaned);
  if (has_visible_text(lines)) return lines;
  // The scan gets the uncut bytes. The zeros of a filler are not text units, so a filler inside a
  // text splits it into two runs.
  return scan_utf16(bytes);
}

// Characters that have no byte in the set are left out, not replaced.
std::string to_windows_1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const auto b = formats_detail::windows_1252_byte(text::decode(text, at))) {
      out += static_cast<char>(*b);
    }
  }
  return out;
}

std::optional<std::string> parse_pasted(std::string_view pasted) {
  const std::string_view text = text::without_bom(pasted);
  // Without a single 0x04 the text is not in this code, and nullopt lets the caller treat it as
  // ordinary text. Otherwise 0x04 followed by "ƒ" goes back to the bytes 04 83, which decode to
  // U+067E.
  if (text.find('\x04') == std::string_view::npos) return std::nullopt;
  return decode_codes(to_windows_1252(text));
}

// "(softly) Come in" becomes a Parenthetical "(softly)" and a Dialogue "Come in"; "(softly)" alone
// gives no Dialogue. A bracket that never closes leaves the whole speech as Dialogue.
void push_speech(std::vector<Block>& blocks, std::string_view speech) {
  const std::string_view t = text::trim(speech);
  if (starts_with(t, "(")) {
    const std::size_t close = t.find(')', 1);
    if (close != std::string_view::npos) {
      blocks.push_back(Block::make(BlockKind::Parenthetical, std::string(t.substr(0, close + 1))));
      const std::string_view rest = text::trim(t.substr(close + 1));
      if (!rest.empty()) blocks.push_back(Block::make(BlockKind::Dialogue, std::string(rest)));
      return;
    }
  }
  blocks.push_back(Block::make(BlockKind::Dialogue, std::string(t)));
}

Script lines_to_blocks(const std::vector<std::string>& lines) {
  Script script;
  bool speech_expected = false;
  for (const std::string& raw : lines) {
    // Only the first line can carry a byte-order mark; comparing addresses finds it because the
    // loop variable is a reference into the vector.
    const std::string_view line = text::trim(&raw == lines.data() ? text::without_bom(raw) : raw);
    if (line.empty()) {
      speech_expected = false;
      continue;
    }
    // Tested before headings and cues: the line right after a bare "Name:" is speech whatever it
    // looks like. A blank line in between cancels this, and only one line is taken.
    if (speech_expected) {
      speech_expected = false;
      push_speech(script.blocks, line);
      continue;
    }
    // Comes before the colon test, so "INT. HOUSE: DAY" stays a heading.
    if (is_scene_heading_line(line)) {
      script.blocks.push_back(Block::make(BlockKind::SceneHeading, std::string(line)));
      continue;
    }
    if (const auto colon = first_colon(line)) {
      const std::string_view name = text::trim(line.substr(0, colon->first));
      if (is_cue_name(name)) {
        script.blocks.push_back(Block::make(BlockKind::Character, std::string(name)));
        const std::string_view speech = text::trim(line.substr(colon->first + colon->second));
        if (speech.empty()) {
          speech_expected = true;
        } else {
          push_speech(script.blocks, speech);
        }
        continue;
      }
    }
    script.blocks.push_back(Block::make(BlockKind::Action, std::string(line)));
  }
  // Input without any text still gives one block, an empty scene heading.
  if (script.blocks.empty()) script.blocks.push_back(Block::make(BlockKind::SceneHeading));
  return script;
}

}  // namespace qirt::inpage
