// Ranking the command bar's rows for a typed query: an ordered, leftmost
// match of the query's letters in the label, the keywords or the label of
// the row's twin in the other interface language; a page number adds a
// go-to-page row at the top.

#include <unicode/uchar.h>

#include <algorithm>

#include "app/editing/palette.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/text.hpp"

namespace qirt::palette {
namespace {

// Positions in the result count characters, not bytes, which is the unit `matched_positions`
// returns.
std::u32string chars_of(std::string_view s) {
  std::u32string out;
  for (std::size_t at = 0; at < s.size();) out.push_back(text::decode(s, at));
  return out;
}

bool is_space(char32_t c) { return text::is_white_space(c); }

// The Unicode alphabetic property also covers Arabic vowel signs, so a letter following one is not
// taken for the start of a word.
bool is_alphanumeric(char32_t c) {
  if (u_isUAlphabetic(static_cast<UChar32>(c))) return true;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// Both ends are decoded a whole character at a time, so a multi-byte space is removed entirely or
// not at all. The second loop stops at `begin`, which makes a text of spaces an empty view.
std::string_view trim_white_space(std::string_view s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end) {
    std::size_t at = begin;
    if (!is_space(text::decode(s, at))) break;
    begin = at;
  }
  while (end > begin) {
    std::size_t at = end;
    if (!is_space(text::decode_before(s, at))) break;
    end = at;
  }
  return s.substr(begin, end - begin);
}

// Higher scores come first, and equal scores keep the order of the command list.
std::vector<std::size_t> sorted_order(std::vector<std::pair<std::int32_t, std::size_t>> scored) {
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<std::size_t> order;
  order.reserve(scored.size());
  for (const auto& s : scored) order.push_back(s.second);
  return order;
}

// No match is kept apart from a low score, because a real match can score below zero once the
// deductions for keywords are taken.
std::optional<std::int32_t> best(std::optional<std::int32_t> a, std::optional<std::int32_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

}  // namespace

std::string lowered_query(std::string_view query) { return text::to_lower(trim_white_space(query)); }

namespace {

// One pass over the text, decoded as it goes: a match is never retried, so
// each query character starts where the last one matched. With `lower_ascii`
// the text is all ASCII and is matched as if lower-cased, letter by letter.
std::pair<bool, std::int32_t> match_in_order(std::string_view text_in, std::string_view query, bool lower_ascii) {
  // The text position lives outside the query loop, so the text is read once however long the
  // query is. Matching "gp" in "go to page" gives 20 for the g at 0; the p at 6 gives 10, plus 10
  // for following a space, less 5 for the characters skipped, 35 in all.
  std::size_t at_byte = 0;       // where the next text character starts
  std::size_t at = 0;            // its character index
  char32_t before = 0;           // the character before it
  std::size_t start = 0;
  std::int32_t score = 0;
  std::optional<std::size_t> previous;
  for (std::size_t q_at = 0; q_at < query.size();) {
    const char32_t q = text::decode(query, q_at);
    // Spaces in the query are skipped, so "g p" matches just as "gp" does.
    if (is_space(q)) continue;
    std::optional<std::size_t> m;
    char32_t before_match = 0;
    while (at_byte < text_in.size()) {
      const auto byte = static_cast<unsigned char>(text_in[at_byte]);
      char32_t c = byte;
      if (byte < 0x80) ++at_byte;
      else c = text::decode(text_in, at_byte);
      // Lowering A to Z in place keeps character positions unchanged.
      if (lower_ascii && c >= 'A' && c <= 'Z') c += 'a' - 'A';
      const std::size_t here = at++;
      const char32_t prior = before;
      before = c;
      if (c == q) {
        m = here;
        before_match = prior;
        break;
      }
    }
    // One query character that is not found fails the whole match, whatever was scored before it.
    if (!m) return {false, 0};
    // A match on the first character has no character before it, so it takes a flat bonus; in the
    // other branch `*m - 1` cannot wrap below zero.
    if (*m == 0) {
      score += 20;
    } else {
      // A character right after the previous match earns 25 instead of 10, which favours unbroken
      // runs. A match after a space or a punctuation mark counts as a word start and earns 10
      // more.
      score += previous && *previous == *m - 1 ? 25 : 10;
      if (!is_alphanumeric(before_match)) score += 10;
    }
    // The deduction for skipped characters stops at 10, so a far match adds little or nothing but
    // never lowers the total.
    score -= static_cast<std::int32_t>(std::min<std::size_t>(*m - start, 10));
    start = *m + 1;
    previous = m;
  }
  return {true, score};
}

// The match in the label lower-cased; an ASCII label, as most are, is
// lowered as it is read rather than copied.
std::pair<bool, std::int32_t> match_in_lowered(std::string_view label, std::string_view query) {
  // Lowering byte by byte handles only A to Z, so a label with any other character goes through
  // the full mapping in a copy.
  const bool ascii = std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? match_in_order(label, query, true) : match_in_order(text::to_lower(label), query, false);
}

}  // namespace

// The text is compared as it stands, so it must already be lower-case to match a lowered query;
// the keywords are.
std::pair<bool, std::int32_t> fuzzy_match(std::string_view text_in, std::string_view query) {
  return match_in_order(text_in, query, false);
}

std::optional<std::int32_t> score_command(const CommandEntry& entry, std::string_view q) {
  std::optional<std::int32_t> own;
  if (const auto [ok, s] = match_in_lowered(entry.label, q); ok) own = s;
  // Keywords cost 5 points, so the same match in the label wins: 45 there against 40 here.
  if (const auto [ok, s] = fuzzy_match(entry.keywords, q); ok) own = best(own, s - 5);
  return own;
}

std::optional<std::int32_t> score_command_either_language(const CommandEntry& entry, std::size_t index,
                                                          std::string_view q, const std::vector<CommandEntry>& other) {
  std::optional<std::int32_t> result = score_command(entry, q);
  // The twin counts only if it carries the same action, so lists that do not line up cannot lend a
  // row a wrong label. Its match costs 3 points, placing it between the row's own label and the
  // keywords. The twin's keywords are not tried, being the same in both languages.
  if (index < other.size() && other[index].action == entry.action)
    if (const auto [ok, s] = match_in_lowered(other[index].label, q); ok) result = best(result, s - 3);
  return result;
}

std::vector<std::size_t> rank_commands(const std::vector<CommandEntry>& entries, std::string_view query) {
  // With an empty second list no row has a twin, so only the row's own label and keywords count.
  return rank_commands_bilingual(entries, {}, query);
}

std::vector<std::size_t> rank_commands_bilingual(const std::vector<CommandEntry>& entries,
                                                 const std::vector<CommandEntry>& other, std::string_view query) {
  // A blank query keeps every row, in list order.
  if (trim_white_space(query).empty()) {
    std::vector<std::size_t> all(entries.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }
  const std::string q = lowered_query(query);
  std::vector<std::pair<std::int32_t, std::size_t>> scored;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (const auto s = score_command_either_language(entries[i], i, q, other)) scored.emplace_back(*s, i);
  return sorted_order(std::move(scored));
}

// Appends to `out` without clearing it. Both ranges of Arabic digits are converted, so U+06F1 and
// U+0661 each become "1"; other characters are copied unchanged.
void digits_to_ascii(std::string_view s, std::string& out) {
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(s, at);
    if (c >= 0x06F0 && c <= 0x06F9) out += static_cast<char>('0' + (c - 0x06F0));
    else if (c >= 0x0660 && c <= 0x0669) out += static_cast<char>('0' + (c - 0x0660));
    else out.append(s.substr(from, at - from));
  }
}

std::optional<std::uint32_t> page_number_query(std::string_view query) {
  std::string_view rest = trim_white_space(query);
  // Leading page marks are dropped in any number and order, so "p. 12" gives 12. In "page 12" the
  // loop stops at the a, and the digit check below then rejects the query.
  while (!rest.empty()) {
    std::size_t at = 0;
    const char32_t c = text::decode(rest, at);
    if (c != 'p' && c != 'P' && c != '.' && c != ' ' && c != 0x0635) break;
    rest.remove_prefix(at);
  }
  std::string digits;
  digits_to_ascii(rest, digits);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(d - '0');
    // Checking after each digit keeps the value within 32 bits before the next multiplication, so
    // the 64-bit sum cannot overflow.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::vector<std::size_t>> matched_positions(std::string_view label, std::string_view query) {
  std::u32string c = chars_of(label);
  // Each character is lowered on its own, because the full mapping can turn one character into two
  // and the positions would no longer fit the label as shown.
  for (char32_t& ch : c) ch = static_cast<char32_t>(u_tolower(static_cast<UChar32>(ch)));
  const std::string q = lowered_query(query);
  std::vector<std::size_t> positions;
  std::size_t start = 0;
  for (std::size_t at = 0; at < q.size();) {
    const char32_t ch = text::decode(q, at);
    if (is_space(ch)) continue;
    // The search is leftmost like the ranking's, so the bold letters are the ones that were
    // scored.
    std::size_t m = start;
    while (m < c.size() && c[m] != ch) ++m;
    if (m >= c.size()) return std::nullopt;
    positions.push_back(m);
    start = m + 1;
  }
  if (positions.empty()) return std::nullopt;
  return positions;
}

CommandRanking matching_commands(const App& app) {
  CommandRanking r;
  const bool urdu = app.ui_urdu;
  r.entries = command_list(app, urdu);
  const std::string_view query = app.command_query ? std::string_view(*app.command_query) : std::string_view();
  // The list in the other language is built only when there is something to match against it.
  r.order = trim_white_space(query).empty() ? rank_commands(r.entries, query)
                                            : rank_commands_bilingual(r.entries, worded_command_list(app, !urdu), query);
  if (const auto n = page_number_query(query)) {
    for (const Page& page : app.layout.pages) {
      if (!page.numbered || page.number == 0 || page.number != *n) continue;  // unnumbered pages never match
      CommandAction go;
      go.kind = 62;
      go.page = *n;
      // The row is added at the end of `entries`, so the indices already in `order` stay valid;
      // only its index goes to the front. With 80 entries it becomes entry 80 and `order` begins
      // with 80.
      r.entries.push_back(CommandEntry{i18n::go_to_page(ui::ui_text(urdu), urdu, *n), go, {}, std::nullopt});
      r.order.insert(r.order.begin(), r.entries.size() - 1);
      break;
    }
  }
  return r;
}

std::size_t shown_command_count(const CommandRanking& ranking) {
  return std::min(ranking.order.size(), max_shown_commands);
}

}  // namespace qirt::palette
