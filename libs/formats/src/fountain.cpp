#include "qirt/formats/fountain.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/core/title_page.hpp"
#include "windows_1252.hpp"

namespace qirt::fountain {
namespace {

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool is_blank(std::string_view line) { return text::trim(line).empty(); }

// ---- reading ---------------------------------------------------------------

// Whether a text that is not valid UTF-8 is still UTF-8 at heart: more of its
// bytes above 0x7F form UTF-8 characters than stand alone (a file cut short
// in the middle of a character, say). A Windows-1252 text has next to no
// byte pairs that read as UTF-8.
bool mostly_utf8(std::string_view text) {
  std::size_t characters = 0, malformed = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t from = at;
    const char32_t c = text::decode(text, at);
    const bool real_replacement = at - from == 3 && c == 0xFFFD;
    if (c == 0xFFFD && !real_replacement) {
      ++malformed;
    } else {
      ++characters;
    }
  }
  return characters > malformed;
}

// The file's text as UTF-8 without its byte-order mark. A text that is not
// UTF-8 comes from an older editor that saved it in Windows-1252 (which
// Latin-1 text reads as too): read byte by byte in that set, it keeps every
// character instead of putting malformed bytes into the script. A UTF-8 text
// with a few malformed bytes keeps its characters, the bytes becoming U+FFFD;
// so does a NUL byte in either.
std::string decoded(std::string_view input) {
  const std::string_view text = text::without_bom(input);
  if (text::is_valid_utf8(text) || mostly_utf8(text)) return text::to_script_text(text);
  return text::to_script_text(formats_detail::decode_windows_1252(text));
}

// Line ends to "\n": "\r\n" becomes "\n"; a text with carriage returns and no
// line feed at all ends its lines with "\r" (classic Mac files), so each "\r"
// becomes "\n". Elsewhere a lone "\r" stays, and trimming removes it.
std::string unified_line_ends(std::string_view text) {
  const bool cr_only = text.find('\n') == std::string_view::npos;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (cr_only) {
      out += '\n';
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\r';
    }
  }
  return out;
}

// The text without its "/* ... */" comments; an unclosed one drops the rest.
std::string without_boneyard(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find("/*", at);
    if (open == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    const std::size_t close = text.find("*/", open);  // "/*/" closes itself
    if (close == std::string_view::npos) break;
    at = close + 2;
  }
  return out;
}

// ---- notes -----------------------------------------------------------------
//
// "[[ ... ]]" is the writer's private note, never script text: it is taken out
// of the line it stands in, also when it runs over line ends. It may hold a
// line of two spaces (a paragraph break inside the note) but no empty line: a
// "[[" whose "]]" comes only after an empty line, or that never closes, is text.

// One body line with its notes taken out; a note running over line ends
// joins the text before it and the text after it into one line.
struct BodyLine {
  std::string text;
  std::vector<std::string> notes;
  // Blank for the line rules: no text and no note (a note line is not blank).
  bool blank() const { return notes.empty() && is_blank(text); }
};

// Finds, from a position on, the line feed that starts a line no note can run
// over: an empty line, or one of white space other than two spaces. It keeps
// its last answer, so a whole text costs one pass.
class EmptyLineFinder {
 public:
  explicit EmptyLineFinder(std::string_view text) : text_(text) {}

  // `from` never decreases from one call to the next.
  std::size_t next_from(std::size_t from) {
    if (searched_ && (found_ == std::string_view::npos || found_ >= from)) return found_;
    searched_ = true;
    found_ = std::string_view::npos;
    for (std::size_t nl = text_.find('\n', from); nl != std::string_view::npos;) {
      const std::size_t end = text_.find('\n', nl + 1);
      if (end == std::string_view::npos) break;  // a last line closes nothing after it
      const std::string_view line = text_.substr(nl + 1, end - nl - 1);
      if (line != "  " && is_blank(line)) {
        found_ = nl;
        break;
      }
      nl = end;
    }
    return found_;
  }

 private:
  std::string_view text_;
  bool searched_ = false;
  std::size_t found_ = std::string_view::npos;
};

// A note's text: each of its lines trimmed, then the whole trimmed.
std::string note_text(std::string_view inside) {
  std::string out;
  bool first = true;
  for (const std::string_view line : text::split_lines(inside)) {
    if (!first) out += '\n';
    first = false;
    out += text::trim(line);
  }
  return std::string(text::trim(out));
}

// The first byte at or after `from` that `is_stop` takes, or npos:
// string_view's find_first_of looks each byte up in its set with a call of
// its own, which made the reading of a long script's every byte a call.
template <class Stop>
std::size_t find_stop(std::string_view text, std::size_t from, Stop is_stop) {
  for (std::size_t at = from; at < text.size(); ++at)
    if (is_stop(text[at])) return at;
  return std::string_view::npos;
}

std::vector<BodyLine> body_lines(std::string_view text) {
  std::vector<BodyLine> lines(1);
  EmptyLineFinder empty_lines(text);
  std::size_t close = 0;  // the next "]]" at or after the position searched from
  bool close_known = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t stop = find_stop(text, at, [](char c) { return c == '\n' || c == '['; });
    if (stop == std::string_view::npos) {
      lines.back().text.append(text.substr(at));
      break;
    }
    lines.back().text.append(text.substr(at, stop - at));
    at = stop;
    if (text[at] == '\n') {
      lines.emplace_back();
      ++at;
      continue;
    }
    if (text.substr(at, 2) != "[[") {
      lines.back().text += '[';
      ++at;
      continue;
    }
    if (!close_known || (close != std::string_view::npos && close < at + 2)) {
      close = text.find("]]", at + 2);
      close_known = true;
    }
    const std::size_t empty = empty_lines.next_from(at + 2);
    if (close == std::string_view::npos || (empty != std::string_view::npos && empty < close)) {
      lines.back().text += '[';  // stays text; a later "[[" may still open a note
      ++at;
      continue;
    }
    lines.back().notes.push_back(note_text(text.substr(at + 2, close - at - 2)));
    at = close + 2;
    // A note between two words leaves one space between them, not two, and a
    // note at the start of a line leaves no space in front of the text.
    const std::string& before = lines.back().text;
    if ((before.empty() || before.back() == ' ') && at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

bool is_scene_number_char(char32_t c) {
  return c == U'-' || c == U'.' || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
         u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_transition_line(std::string_view t) {
  return is_all_caps(t) && t.size() >= 3 && ends_with(t, "TO:");
}

// The body reader: the state the line rules share.
class BodyReader {
 public:
  explicit BodyReader(const std::vector<BodyLine>& lines) : lines_(lines) {}

  void read_all() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      read_line(i);
      add_notes(lines_[i].notes);
    }
  }

  std::vector<Block> finish() && {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      auto [plain, marks] = parse_emphasis(raw_[i]);
      blocks_[i].text = std::move(plain);
      blocks_[i].marks = std::move(marks);
    }
    return std::move(blocks_);
  }

 private:
  // The notes of a line go to the scene heading when the latest block is
  // one; elsewhere they are dropped.
  void add_notes(const std::vector<std::string>& notes) {
    if (notes.empty() || blocks_.empty() || blocks_.back().kind != BlockKind::SceneHeading) return;
    std::string& heading_note = blocks_.back().note;
    for (const std::string& note : notes) {
      if (!heading_note.empty()) heading_note += '\n';
      heading_note += note;
    }
  }

  void read_line(std::size_t i) {
    const std::string_view line = lines_[i].text;
    const std::string_view t = text::trim(line);
    const bool blank_before = i == 0 || lines_[i - 1].blank();
    const bool blank_after = i + 1 >= lines_.size() || lines_[i + 1].blank();

    // Two spaces alone are how a speech holds an empty line.
    if (dialogue_ && line == "  " && lines_[i].notes.empty()) {
      ++speech_gaps_;
      return;
    }
    if (t.empty()) {
      if (lines_[i].notes.empty()) end_dialogue();  // a note line leaves dialogue alone
      return;
    }
    if (t.size() >= 3 && t.find_first_not_of('=') == std::string_view::npos) {
      page_break_pending_ = true;
      end_dialogue();
      return;
    }
    if (t.front() == '#' || t.front() == '=') return;  // sections and synopses

    if (dialogue_) {
      if (t.front() == '(' && t.back() == ')') {
        add(BlockKind::Parenthetical, t, false);
      } else if (!blocks_.empty() && blocks_.back().kind == BlockKind::Dialogue) {
        raw_.back().append(1 + speech_gaps_, '\n');
        raw_.back() += t;
      } else {
        add(BlockKind::Dialogue, t, false);
      }
      speech_gaps_ = 0;
      return;
    }

    switch (t.front()) {
      case '!':
        // What follows the "!" is the writer's own: leading spaces stay as indent.
        action(text::trim_end(t.substr(1)), blank_before);
        return;
      case '.':
        if (starts_with(t, "..")) break;
        heading(text::trim(t.substr(1)));
        return;
      case '>':
        if (t.size() >= 2 && t.back() == '<') {
          add(BlockKind::Centered, text::trim(t.substr(1, t.size() - 2)), true);
        } else {
          add(BlockKind::Transition, text::trim(t.substr(1)), true);
        }
        return;
      case '@':
        cue(text::trim(t.substr(1)));
        dialogue_ = !blank_after;
        return;
      case '~':
        add(BlockKind::Lyric, text::trim(t.substr(1)), true);
        return;
      default:
        break;
    }

    if (blank_before && blank_after) {
      auto [heading_text, number] = split_scene_number(t);
      if (heading::is_heading(heading_text)) {
        add(BlockKind::SceneHeading, heading_text, true);
        blocks_.back().scene_number = std::move(number);
        return;
      }
      if (is_transition_line(t)) {
        add(BlockKind::Transition, t, true);
        return;
      }
    } else if (blank_before) {
      const std::string_view name = ends_with(t, "^") ? t.substr(0, t.size() - 1) : t;
      if (is_all_caps(name)) {
        cue(t);
        dialogue_ = true;
        return;
      }
    }
    action(text::trim_end(line), blank_before);
  }

  void end_dialogue() {
    dialogue_ = false;
    speech_gaps_ = 0;
  }

  void heading(std::string_view rest) {
    auto [heading_text, number] = split_scene_number(rest);
    add(BlockKind::SceneHeading, heading_text, true);
    blocks_.back().scene_number = std::move(number);
  }

  void cue(std::string_view name) {
    bool dual = false;
    if (ends_with(name, "^")) {
      name = text::trim_end(name.substr(0, name.size() - 1));
      dual = true;
    }
    add(BlockKind::Character, name, true);
    blocks_.back().dual = dual;
  }

  void action(std::string_view t, bool blank_before) {
    if (!blank_before && !page_break_pending_ && !blocks_.empty() &&
        blocks_.back().kind == BlockKind::Action) {
      raw_.back() += '\n';
      raw_.back() += t;
      return;
    }
    add(BlockKind::Action, t, true);
  }

  // A new block; outside dialogue it takes the pending page break.
  void add(BlockKind kind, std::string_view raw, bool takes_page_break) {
    blocks_.push_back(Block::make(kind));
    raw_.emplace_back(raw);
    if (takes_page_break) {
      blocks_.back().page_break_before = page_break_pending_;
      page_break_pending_ = false;
    }
  }

  const std::vector<BodyLine>& lines_;
  std::vector<Block> blocks_;
  std::vector<std::string> raw_;  // each block's text with its mark-up, in step with blocks_
  bool dialogue_ = false;
  std::size_t speech_gaps_ = 0;  // two-space lines since the speech's last line
  bool page_break_pending_ = false;
};

// ---- writing ---------------------------------------------------------------

// The pieces between line feeds, a "\r" before a line feed dropped, no empty
// last piece after a final line feed.
std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    std::string_view piece = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (nl != std::string_view::npos && ends_with(piece, "\r")) piece.remove_suffix(1);
    lines.push_back(piece);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Every line of the block's text with its own emphasis mark-up, between
// `open` and `close`, joined by "\n"; an empty text is still one line, so the
// block reads back.
std::string each_line(const Block& block, std::string_view open, std::string_view close) {
  const std::string_view text = block.text;
  std::vector<std::string_view> lines = text_lines(text);
  if (lines.empty()) lines.push_back(text);
  std::string out;
  for (const std::string_view l : lines) {
    const auto start = static_cast<std::size_t>(l.data() - text.data());
    if (!out.empty()) out += '\n';
    out += open;
    out += emphasis_markup(l, emphasis::clip_marks(block.marks, start, start + l.size()));
    out += close;
  }
  return out;
}

// A speech's empty line is written as two spaces, as a reader of Fountain
// takes it: a truly empty line would end the speech there.
std::string with_speech_gaps(std::string_view m) {
  std::string out;
  out.reserve(m.size() + 8);
  const std::vector<std::string_view> lines = text_lines(m);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += '\n';
    out += is_blank(lines[k]) ? std::string_view("  ") : lines[k];
  }
  return out;
}

bool joins(BlockKind kind, std::optional<BlockKind> previous) {
  return script::speaks_under_cue(kind) && previous &&
         (*previous == BlockKind::Character || script::speaks_under_cue(*previous));
}

// A line starting with one of these is forced, skipped or a note to the reader.
bool begins_with_forcing_character(std::string_view text) {
  return !text.empty() && std::string_view("@>~.!#[=").find(text.front()) != std::string_view::npos;
}

bool needs_action_force(std::string_view text) {
  return heading::is_heading(text) || is_all_caps(text) || begins_with_forcing_character(text);
}

// Scene headings every Fountain program reads without the forcing ".": a
// line that begins with INT, EXT, EST, INT./EXT, INT/EXT or I/E in any case,
// then "." or a space. Any other heading ours reads (an Urdu one, "INT-") is
// written forced, and ours reads that too.
bool standard_heading(std::string_view line) {
  static constexpr std::string_view prefixes[] = {"INT./EXT", "INT/EXT", "I/E", "INT", "EXT", "EST"};
  for (const std::string_view p : prefixes)
    if (line.size() > p.size() && text::ascii_iequal(line.substr(0, p.size()), p) &&
        (line[p.size()] == '.' || line[p.size()] == ' '))
      return true;
  return false;
}

// What makes a line of this kind read as its kind wherever it stands.
std::string_view forcing_prefix(BlockKind kind) {
  switch (kind) {
    case BlockKind::SceneHeading: return ".";
    case BlockKind::Character: return "@";
    case BlockKind::Transition: return "> ";
    default: return "!";
  }
}

std::string element_line(const Block& block) {
  const std::string m = emphasis_markup(block.text, block.marks);
  switch (block.kind) {
    case BlockKind::SceneHeading: {
      // The reader tests the line as written, so emphasis mark-up in front of
      // the prefix needs the "." as well; a text that starts with "." itself
      // gets a space after the forcing "." (".." is not a forced heading).
      std::string out = standard_heading(block.text) && standard_heading(m) ? m
                        : m.starts_with('.')                                  ? ". " + m
                                                                              : "." + m;
      if (block.scene_number) out += " #" + *block.scene_number + "#";
      return out;
    }
    case BlockKind::Action:
      return needs_action_force(block.text) ? "!" + m : m;
    case BlockKind::Character: {
      std::string out = is_all_caps(block.text) && !begins_with_forcing_character(block.text) ? m : "@" + m;
      if (block.dual) out += " ^";
      return out;
    }
    case BlockKind::Transition: {
      const bool plain = is_transition_line(block.text) && is_transition_line(m) &&
                         !heading::is_heading(m) && !begins_with_forcing_character(block.text);
      return plain ? m : "> " + m;
    }
    // One marked line per line of text: a line break inside "> ... <"
    // would read back as a transition and an action.
    case BlockKind::Centered:
      return each_line(block, "> ", " <");
    case BlockKind::Lyric:
      return each_line(block, "~", "");
    case BlockKind::Dialogue:
      return with_speech_gaps(m);
    case BlockKind::Parenthetical:
    case BlockKind::Shot:
      break;
  }
  return m;
}

}  // namespace

bool is_all_caps(std::string_view text) {
  bool capital = false;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<UChar32>(text::decode(text, at));
    if (c >= 'A' && c <= 'Z') capital = true;
    if (u_hasBinaryProperty(c, UCHAR_LOWERCASE)) return false;
    if (c >= 0x80 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return false;
  }
  return capital;
}

std::optional<std::pair<std::string, std::string>> title_key_value(std::string_view line) {
  if (line.empty() || line.front() == ' ' || line.front() == '\t' || line.front() == ':') {
    return std::nullopt;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view key = line.substr(0, colon);
  for (const char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '_';
    if (!ok) return std::nullopt;
  }
  return std::pair{std::string(text::trim(key)), std::string(line.substr(colon + 1))};
}

std::pair<std::string, std::optional<std::string>> split_scene_number(std::string_view t) {
  const std::string_view s = text::trim_end(t);
  if (s.size() >= 2 && s.back() == '#') {
    const std::size_t open = s.rfind('#', s.size() - 2);
    if (open != std::string_view::npos && open + 1 < s.size() - 1) {
      const std::string_view number = s.substr(open + 1, s.size() - 2 - open);
      bool valid = true;
      for (std::size_t at = 0; at < number.size() && valid;) {
        valid = is_scene_number_char(text::decode(number, at));
      }
      if (valid) return {std::string(text::trim_end(s.substr(0, open))), std::string(number)};
    }
  }
  return {std::string(t), std::nullopt};
}

std::pair<std::string, std::vector<Mark>> parse_emphasis(std::string_view t) {
  enum class Token { Literal, Bold, Italic, Underline };
  struct Piece {
    Token token;
    std::string_view text;
  };
  std::vector<Piece> pieces;
  for (std::size_t at = 0; at < t.size();) {
    if (t[at] == '\\' && at + 1 < t.size() && (t[at + 1] == '*' || t[at + 1] == '_')) {
      pieces.push_back({Token::Literal, t.substr(at + 1, 1)});
      at += 2;
    } else if (t.substr(at, 2) == "**") {
      pieces.push_back({Token::Bold, t.substr(at, 2)});
      at += 2;
    } else if (t[at] == '*') {
      pieces.push_back({Token::Italic, t.substr(at, 1)});
      at += 1;
    } else if (t[at] == '_') {
      pieces.push_back({Token::Underline, t.substr(at, 1)});
      at += 1;
    } else if (t[at] == '\\') {
      pieces.push_back({Token::Literal, t.substr(at, 1)});
      at += 1;
    } else {
      const std::size_t end =
          std::min(find_stop(t, at, [](char c) { return c == '*' || c == '_' || c == '\\'; }), t.size());
      pieces.push_back({Token::Literal, t.substr(at, end - at)});
      at = end;
    }
  }
  // Delimiters of a style pair up in order; an odd last one stays text.
  auto paired_count = [&](Token token) {
    const auto n = std::count_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.token == token; });
    return static_cast<std::size_t>(n - n % 2);
  };
  const std::size_t usable[] = {0, paired_count(Token::Bold), paired_count(Token::Italic),
                                paired_count(Token::Underline)};
  std::size_t seen[4] = {};
  std::optional<std::size_t> open[4];
  std::string plain;
  std::vector<Mark> marks;
  for (const Piece& piece : pieces) {
    const auto style = static_cast<std::size_t>(piece.token);
    if (piece.token == Token::Literal || seen[style] >= usable[style]) {
      plain += piece.text;
      continue;
    }
    ++seen[style];
    if (!open[style]) {
      open[style] = plain.size();
      continue;
    }
    if (plain.size() > *open[style]) {
      Emphasis e;
      e.bold = piece.token == Token::Bold;
      e.italic = piece.token == Token::Italic;
      e.underline = piece.token == Token::Underline;
      marks.push_back(Mark{*open[style], plain.size(), e});
    }
    open[style].reset();
  }
  return {std::move(plain), std::move(marks)};
}

Script parse(std::string_view input) {
  const std::string text = without_boneyard(unified_line_ends(decoded(input)));
  const std::vector<std::string_view> lines = text::split_lines(text);

  Script script;
  std::size_t body = 0;
  // Other programs' files often open with blank lines; the title page, if
  // any, is the first text after them.
  std::size_t first = 0;
  while (first < lines.size() && is_blank(lines[first])) ++first;
  if (first < lines.size() && title_key_value(lines[first])) {
    body = first;
    std::vector<TitleField>& fields = script.title.fields;
    for (; body < lines.size() && !is_blank(lines[body]); ++body) {
      if (auto pair = title_key_value(lines[body])) {
        fields.push_back(title_page::new_field(pair->first, text::trim(pair->second)));
      } else {
        std::string& value = fields.back().value;
        if (!value.empty()) value += '\n';
        value += text::trim(lines[body]);
      }
    }
    for (TitleField& field : fields) {
      auto [plain, marks] = parse_emphasis(field.value);
      field.value = std::move(plain);
      field.marks = std::move(marks);
    }
  }
  const std::size_t body_start =
      body < lines.size() ? static_cast<std::size_t>(lines[body].data() - text.data()) : text.size();
  const std::vector<BodyLine> body_text = body_lines(std::string_view(text).substr(body_start));
  BodyReader reader(body_text);
  reader.read_all();
  script.blocks = std::move(reader).finish();
  return script;
}

// Markers open in the order "_", "**", "*" and close in the reverse order.
// Between two runs only the styles that change are closed or opened: closing
// a style and opening it again at the same place would put two markers side by
// side, which the reader takes for others ("*" twice is a bold delimiter, "**"
// twice two of them).
std::string emphasis_markup(std::string_view text, const std::vector<Mark>& marks) {
  std::vector<Emphasis> style(text.size());
  for (const Mark& run : emphasis::styled_runs(text.size(), marks)) {
    std::fill(style.begin() + static_cast<std::ptrdiff_t>(run.start),
              style.begin() + static_cast<std::ptrdiff_t>(run.end), run.emphasis);
  }
  // A "\" of the text just before a marker would escape it, so backslashes
  // before a change of style take the style after it.
  for (std::size_t at = text.size(); at > 0; --at) {
    const Emphasis after = at < text.size() ? style[at] : Emphasis{};
    if (text[at - 1] == '\\') style[at - 1] = after;
  }
  std::string out;
  out.reserve(text.size() + 8);
  Emphasis open;
  const auto change_to = [&](Emphasis next) {
    if (open.italic && !next.italic) out += '*';
    if (open.bold && !next.bold) out += "**";
    if (open.underline && !next.underline) out += '_';
    if (!open.underline && next.underline) out += '_';
    if (!open.bold && next.bold) out += "**";
    if (!open.italic && next.italic) out += '*';
    open = next;
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    change_to(style[at]);
    if (text[at] == '*' || text[at] == '_') out += '\\';
    out += text[at];
  }
  change_to(Emphasis{});
  return out;
}

std::string write(const Script& script) {
  std::string out;
  for (const TitleField& field : script.title.fields) {
    const std::string m = emphasis_markup(field.value, field.marks);
    if (m.find('\n') == std::string::npos) {
      out += field.key + ": " + m + "\n";
      continue;
    }
    out += field.key + ":\n";
    for (const std::string_view l : text_lines(m)) {
      if (is_blank(l)) continue;  // a blank line would end the title page
      out += "    ";
      out += l;
      out += '\n';
    }
  }
  if (!script.title.fields.empty()) out += '\n';

  std::optional<BlockKind> previous;
  for (const Block& block : script.blocks) {
    if (joins(block.kind, previous)) {
      if (block.page_break_before) out += "\n===\n\n";
    } else if (!previous) {
      if (block.page_break_before) out += "===\n\n";
    } else {
      out += '\n';
      if (block.page_break_before) out += "===\n\n";
    }
    out += element_line(block);
    out += '\n';
    if (!text::trim(block.note).empty()) {
      for (const std::string_view l : text_lines(block.note)) {
        const std::string_view trimmed = text::trim(l);
        if (trimmed.empty()) continue;
        out += "\n[[";
        out += trimmed;
        out += "]]\n";
      }
    }
    previous = block.kind;
  }
  // Without a title page, a first line that reads as "Key: value" would be
  // taken for one, after any blank lines too: its block is forced instead.
  if (script.title.fields.empty() && !script.blocks.empty() &&
      title_key_value(std::string_view(out).substr(0, out.find('\n')))) {
    out.insert(0, forcing_prefix(script.blocks.front().kind));
  }
  return out;
}

}  // namespace qirt::fountain
