/*
 * Renders a script as fixed-width text: a title page closed by a rule, then the blocks in order,
 * wrapped and placed within a 60-column page. Layout flags are worked out for the whole script
 * before the loop, and they send a block either to the drama writer or to the screenplay writer.
 * An Urdu cue is held back until the next non-blank block, which either prints it in front of its
 * own first line or forces it out alone. Both writers end their lines with a line feed, so the
 * line feeds added between blocks become blank lines.
 */
#include "qirt/formats/plain_text.hpp"

#include <algorithm>
#include <optional>

#include "qirt/core/drama.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "dual_groups.hpp"

namespace qirt::plain_text {
namespace {

constexpr std::size_t page_columns = 60;
constexpr std::size_t revision_column = 62;  // the mark goes in the column after

// The indent counts only for left alignment; right and centred text is placed against the full
// page width instead. The width is the wrapping limit in all three cases.
struct Column {
  std::size_t indent;
  std::size_t width;
  bool upper;
  enum { Left, Right, Centre } align;
};

Column column_of(BlockKind kind) {
  switch (kind) {
    case BlockKind::SceneHeading: return {0, 60, true, Column::Left};
    case BlockKind::Action: return {0, 60, false, Column::Left};
    case BlockKind::Character: return {22, 33, true, Column::Left};
    case BlockKind::Parenthetical: return {16, 24, false, Column::Left};
    case BlockKind::Dialogue: return {10, 35, false, Column::Left};
    case BlockKind::Transition: return {0, 60, true, Column::Right};
    case BlockKind::Shot: return {0, 60, true, Column::Left};
    case BlockKind::Centered: return {0, 60, false, Column::Centre};
    case BlockKind::Lyric: return {10, 35, false, Column::Left};
  }
  // Reached only by a value outside the listed kinds, which is then set like action.
  return {0, 60, false, Column::Left};
}

// Parentheticals, dialogue and lyrics give 0 so that a speech stays attached to the line above it.
std::size_t blank_lines_before(BlockKind kind) {
  switch (kind) {
    case BlockKind::SceneHeading: return 2;
    case BlockKind::Parenthetical:
    case BlockKind::Dialogue:
    case BlockKind::Lyric: return 0;
    default: return 1;
  }
}

// Gives one flag per block, true from the first block of a dual group up to but not including its
// end. The scan still moves on by one block after a group, which is harmless because flags are
// only ever set.
std::vector<bool> dual_pair_flags(const std::vector<Block>& blocks) {
  std::vector<bool> paired(blocks.size(), false);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (const auto end = formats_detail::dual_group_end(blocks, i)) {
      for (std::size_t k = i; k < *end; ++k) paired[k] = true;
    }
  }
  return paired;
}

void write_title_page(std::string& out, const TitlePage& title) {
  const bool any_shown = std::any_of(title.fields.begin(), title.fields.end(),
                                     [](const TitleField& f) { return !f.hidden; });
  if (!any_shown) return;
  // The order here is the printed order, whatever order the script stores its fields in.
  static constexpr std::string_view centred_keys[] = {"title",   "credit", "author",
                                                      "authors", "source", "episode title"};
  bool centred_written = false;
  for (const std::string_view key : centred_keys) {
    const TitleField* field = title.field(key);
    if (field == nullptr || field->hidden) continue;
    const bool spaced = key != "title" && key != "episode title";
    if (spaced && !out.empty()) out += '\n';
    write_centered(out, field->value);
    centred_written = true;
  }
  bool first_other = true;
  for (const TitleField& field : title.fields) {
    if (field.hidden) continue;
    const bool centred = std::any_of(std::begin(centred_keys), std::end(centred_keys),
                                     [&](std::string_view k) { return text::ascii_iequal(field.key, k); });
    if (centred) continue;
    // The first remaining field stands three blank lines below the centred ones, or one blank line
    // down when none were written; later fields get one blank line each.
    out += first_other ? (centred_written ? "\n\n\n" : "\n") : "\n";
    first_other = false;
    for (const std::string_view line : text::split_lines(field.value)) {
      out += text::trim(line);
      out += '\n';
    }
  }
  out += "\n\n";
  out.append(page_columns, '=');
  out += '\n';
}

void write_screenplay_block(std::string& out, const Block& block, std::string_view continued) {
  const Column column = column_of(block.kind);
  std::string body = column.upper ? text::to_upper(block.text) : block.text;
  // The word is added after upper-casing, so it keeps its own case, and before wrapping, so it can
  // move to a second line with the rest of a long cue.
  if (!continued.empty()) {
    body = std::string(text::trim_end(body)) + " " + std::string(continued);
  }
  for (const std::string_view line : text::split_lines(body)) {
    for (const std::string& wrapped : wrap(text::trim(line), column.width)) {
      const std::size_t width = display_width(wrapped);
      std::size_t spaces = column.indent;
      // A right-aligned "CUT TO:" is 7 columns wide and gets 53 spaces, ending at column 60.
      if (column.align == Column::Right) spaces = width >= page_columns ? 0 : page_columns - width;
      if (column.align == Column::Centre) spaces = width >= page_columns ? 0 : (page_columns - width) / 2;
      std::string printed(spaces, ' ');
      printed += wrapped;
      if (block.revision) {
        const std::size_t reached = spaces + width;
        // "Hello" as dialogue reaches 10 + 5 = 15, so 47 spaces follow and the mark lands in
        // column 63. Each wrapped line of a revised block is marked, not just the first.
        if (reached < revision_column) printed.append(revision_column - reached, ' ');
        printed += '*';
      }
      out += printed;
      out += '\n';
    }
  }
}

void write_drama_block(std::string& out, const Block& block, std::string_view display,
                       std::optional<std::string>& pending_cue) {
  if (block.kind == BlockKind::Transition || block.kind == BlockKind::Centered) {
    write_centered(out, display);
    return;
  }
  std::string prefix;
  std::size_t prefix_width = 0;
  if (pending_cue) {
    // The cue shares the first line with the speech, and later lines are indented by the same
    // width. A cue 5 columns wide takes 6 with its space, leaving 54 for text.
    prefix = *pending_cue + " ";
    prefix_width = display_width(*pending_cue) + 1;
  }
  // This clears the caller's variable, so the cue isn't printed a second time by the next block.
  pending_cue.reset();
  const std::size_t width = prefix_width >= page_columns ? 0 : page_columns - prefix_width;
  bool first = true;
  for (const std::string_view line : text::split_lines(display)) {
    for (const std::string& wrapped : wrap(text::trim(line), width)) {
      if (first) {
        out += prefix;
      } else {
        out.append(prefix_width, ' ');
      }
      first = false;
      out += wrapped;
      out += '\n';
    }
  }
}

}  // namespace

// Counts columns by code point, not by byte. Zero-width and direction characters and the listed
// Arabic marks take no column; counting them would wrap vowelled text early and push padding out
// of line.
std::size_t display_width(std::string_view s) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < s.size();) {
    const char32_t c = text::decode(s, at);
    const bool zero = (c >= 0x200B && c <= 0x200F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
                      (c >= 0x06D6 && c <= 0x06ED);
    if (!zero) ++width;
  }
  return width;
}

// Greedy wrapping that turns each run of white space into one space. At width 10, "one two three"
// gives "one two" (7), since 7 + 1 + 5 is 13, and then "three". A word wider than the limit is
// left whole on its own line, so a width of 0 puts each word on a separate line.
std::vector<std::string> wrap(std::string_view s, std::size_t width) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t current_width = 0;
  std::size_t at = 0;
  while (at < s.size()) {
    // Skip a gap of white space, then take one word.
    std::size_t probe = at;
    if (text::is_white_space(text::decode(s, probe))) {
      at = probe;
      continue;
    }
    const std::size_t start = at;
    std::size_t end = at;
    while (end < s.size()) {
      std::size_t next = end;
      if (text::is_white_space(text::decode(s, next))) break;
      end = next;
    }
    const std::string_view word = s.substr(start, end - start);
    const std::size_t word_width = display_width(word);
    if (!current.empty() && current_width + 1 + word_width <= width) {
      current += ' ';
      current += word;
      current_width += 1 + word_width;
    } else {
      if (!current.empty()) lines.push_back(std::move(current));
      current = std::string(word);
      current_width = word_width;
    }
    at = end;
  }
  // Empty or blank input still yields one empty line, which keeps blank lines inside a block.
  if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
  return lines;
}

// An odd remainder goes to the right: 7 columns of text get 26 spaces before them.
void write_centered(std::string& out, std::string_view s) {
  for (const std::string_view line : text::split_lines(s)) {
    for (const std::string& wrapped : wrap(text::trim(line), page_columns)) {
      const std::size_t width = display_width(wrapped);
      out.append(width >= page_columns ? 0 : (page_columns - width) / 2, ' ');
      out += wrapped;
      out += '\n';
    }
  }
}

std::string write(const Script& script) {
  std::string out;
  write_title_page(out, script.title);

  const std::vector<Block>& blocks = script.blocks;
  const std::vector<bool> continued = script.continued_cues();
  const std::vector<bool> rtl = drama::block_directions(script);
  const std::vector<bool> paired = dual_pair_flags(blocks);
  const std::vector<bool> urdu = drama::urdu_layout_flags(script, rtl, paired);
  const std::vector<std::optional<DramaSceneHeader>> headers = drama::scene_headers(script, urdu);
  const auto in_urdu = [&](std::size_t i) { return i < urdu.size() && urdu[i]; };

  std::optional<std::string> pending_cue;
  std::optional<std::size_t> last_written;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    // Blank blocks are passed over before the held cue is looked at, so one between a cue and its
    // speech doesn't separate them.
    if (text::trim(block.text).empty()) continue;
    // The cue can share a line only with an Urdu block that speaks under it; before anything else
    // it is printed by itself.
    if (pending_cue && !(script::speaks_under_cue(block.kind) && in_urdu(i))) {
      out += '\n';
      out += *pending_cue;
      out += '\n';
      pending_cue.reset();
    }
    if (block.kind == BlockKind::Character && in_urdu(i)) {
      const std::string cue = drama::pieces_text(block.text, drama::block_pieces(script, i, std::nullopt));
      pending_cue = std::string(text::trim(cue));
      continue;
    }
    if (!out.empty()) {
      // A new page shows as three blank lines. The block before counts as the last one written, so
      // blank blocks don't hide a commercial break.
      const bool new_page = block.page_break_before ||
                            (block.kind == BlockKind::SceneHeading && script.settings.scene_per_page) ||
                            (last_written && drama::is_commercial_break(blocks[*last_written]));
      out.append(new_page ? 3 : blank_lines_before(block.kind), '\n');
    }
    if (in_urdu(i)) {
      const std::optional<DramaSceneHeader> header = i < headers.size() ? headers[i] : std::nullopt;
      const std::string display = drama::pieces_text(block.text, drama::block_pieces(script, i, header));
      write_drama_block(out, block, display, pending_cue);
    } else {
      std::string_view word;
      if (i < continued.size() && continued[i]) {
        word = script.vocabulary.word(block.is_rtl(script.settings.language), Keyword::Continued);
      }
      write_screenplay_block(out, block, word);
    }
    last_written = i;
  }
  if (pending_cue) {
    out += '\n';
    out += *pending_cue;
    out += '\n';
  }
  // An Urdu script that doesn't already close with an end mark is given one.
  if (last_written && in_urdu(*last_written) && !drama::is_end_mark(blocks[*last_written])) {
    out += "\n\n";
    write_centered(out, "ختم شد");
  }
  // Even an empty script gives a single line feed.
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

}  // namespace qirt::plain_text
