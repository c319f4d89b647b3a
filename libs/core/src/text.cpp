/*
 * Works on UTF-8 held in byte strings: decoding, checking, repairing, splitting, trimming,
 * counting and changing case. The character walks rest on `decode` going forward and
 * `decode_before` going back, which move a byte offset over one character and return its code
 * point. Ill-formed input yields U+FFFD and moves the offset by a single byte, so a walk makes
 * progress on any input. Offsets are in bytes, not characters, and functions that return views
 * point into the caller's text.
 */
#include "qirt/core/text.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

namespace qirt::text {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx, so the top two bits tell them from ASCII and lead
// bytes.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Needs `at` below the size, as the first byte is read unchecked. The lead byte gives the length
// and the first bits, and each further byte adds six: C3 A9 starts with 3, then (3 << 6) | 0x29
// makes 0xE9.
char32_t decode(std::string_view s, std::size_t& at) {
  const auto n = s.size();
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (b0 < 0x80) {
    ++at;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++at;
    return replacement;
  }
  // A sequence cut short by the end of the text is malformed, and this must be known before its
  // later bytes are read.
  if (at + len > n) {
    ++at;
    return replacement;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[at + k]);
    if (!is_continuation(b)) {
      ++at;
      return replacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values beyond Unicode. C0 80 decodes to 0, which is
  // below the minimum 0x80, so its two bytes become two replacement characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return replacement;
  }
  at += len;
  return cp;
}

// Needs `at` above 0 and no larger than the size. It goes back over continuation bytes, at most
// four bytes in all, and decodes forward from there; the result counts only if it ends exactly at
// `at`. For "a" followed by a stray 0x80, decoding from "a" ends one byte short, so only the stray
// byte is stepped over.
char32_t decode_before(std::string_view s, std::size_t& at) {
  std::size_t start = at - 1;
  while (start > 0 && at - start < 4 && is_continuation(static_cast<unsigned char>(s[start]))) --start;
  std::size_t probe = start;
  const char32_t c = decode(s, probe);
  if (probe == at) {
    at = start;
    return c;
  }
  // Malformed: step back a single byte.
  at -= 1;
  return replacement;
}

bool is_valid_utf8(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t before = at;
    const char32_t c = decode(s, at);
    // A U+FFFD really present in the text takes three bytes, while a malformed one moves the
    // offset by one, which tells the two apart.
    if (c == replacement && !(at - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

std::string to_valid_utf8(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t at = 0; at < s.size();) append(out, decode(s, at));
  return out;
}

std::string to_script_text(std::string_view s) {
  std::string valid = to_valid_utf8(s);
  if (valid.find('\0') == std::string::npos) return valid;
  std::string out;
  out.reserve(valid.size() + 16);
  // Going byte by byte is enough, since in valid UTF-8 a zero byte occurs only as the NUL
  // character itself.
  for (const char c : valid) {
    if (c == '\0') out += "\uFFFD";
    else out += c;
  }
  return out;
}

std::string_view without_bom(std::string_view s) {
  return s.starts_with("\xEF\xBB\xBF") ? s.substr(3) : s;
}

// Gives at least one line: empty text yields one empty line, and "a\n" yields "a" and an empty
// line. A carriage return before the newline stays in its line.
std::vector<std::string_view> split_lines(std::string_view s) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0;;) {
    const std::size_t at = s.find('\n', from);
    if (at == std::string_view::npos) {
      lines.push_back(s.substr(from));
      return lines;
    }
    lines.push_back(s.substr(from, at - from));
    from = at + 1;
  }
}

bool is_char_boundary(std::string_view s, std::size_t at) {
  if (at == 0 || at == s.size()) return true;
  if (at > s.size()) return false;
  return !is_continuation(static_cast<unsigned char>(s[at]));
}

// Moves an offset inside a character back to its start. In a lone two-byte character, offset 1
// becomes 0 here and 2 in ceil_boundary.
std::size_t floor_boundary(std::string_view s, std::size_t at) {
  if (at >= s.size()) return s.size();
  while (at > 0 && !is_char_boundary(s, at)) --at;
  return at;
}

std::size_t ceil_boundary(std::string_view s, std::size_t at) {
  if (at >= s.size()) return s.size();
  while (at < s.size() && !is_char_boundary(s, at)) ++at;
  return at;
}

std::size_t next_char(std::string_view s, std::size_t at) {
  if (at >= s.size()) return s.size();
  decode(s, at);
  return at;
}

std::size_t prev_char(std::string_view s, std::size_t at) {
  if (at == 0) return 0;
  // An offset past the end is only clamped to the size, without a step back.
  if (at > s.size()) return s.size();
  decode_before(s, at);
  return at;
}

std::size_t char_count(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < s.size(); ++count) decode(s, at);
  return count;
}

bool is_white_space(char32_t c) {
  // ASCII, which most text is, without the property look-up: tab to
  // carriage return and the space.
  if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

std::string_view trim_start(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t next = at;
    if (!is_white_space(decode(s, next))) break;
    at = next;
  }
  return s.substr(at);
}

std::string_view trim_end(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0) {
    std::size_t start = end;
    if (!is_white_space(decode_before(s, start))) break;
    end = start;
  }
  return s.substr(0, end);
}

std::string_view trim(std::string_view s) { return trim_end(trim_start(s)); }

// Counts runs of characters that are not white space, so punctuation standing alone is a word:
// "one - two" gives 3.
std::size_t count_words(std::string_view s) {
  std::size_t words = 0;
  bool in_word = false;
  for (std::size_t at = 0; at < s.size();) {
    bool space = false;
    if (const auto byte = static_cast<unsigned char>(s[at]); byte < 0x80) {
      space = is_white_space(byte);  // an ASCII byte is a character of its own
      ++at;
    } else {
      space = is_white_space(decode(s, at));
    }
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

namespace {

struct CaseMapCloser {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

using CaseMapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// One root-locale case map per thread: ICU case maps are not shared safely.
const UCaseMap* root_case_map() {
  // Opened on a thread's first use and closed when that thread ends.
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode err = U_ZERO_ERROR;
    return std::unique_ptr<UCaseMap, CaseMapCloser>(ucasemap_open("", 0, &err));
  }();
  return map.get();
}

std::string map_case(std::string_view s, CaseMapFn fn) {
  if (s.empty()) return {};
  // ICU replaces ill-formed input with U+FFFD; mapping never drops text.
  std::string out(s.size() + 16, '\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    UErrorCode err = U_ZERO_ERROR;
    const int32_t len = fn(root_case_map(), out.data(), static_cast<int32_t>(out.size()), s.data(),
                           static_cast<int32_t>(s.size()), &err);
    // On overflow ICU reports the length it needs, so the next attempt has room for it plus a
    // terminator. Any other failure returns the text unchanged.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(len) + 1, '\0');
      continue;
    }
    if (U_FAILURE(err)) return std::string(s);
    out.resize(static_cast<std::size_t>(len));
    return out;
  }
  return std::string(s);
}

// ASCII text maps letter by letter, as the root locale maps it; anything
// else goes through ICU.
bool all_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The two cases of an ASCII letter differ only in bit 0x20, so flipping it works in both
// directions: 'a' is 0x61 and 'A' is 0x41.
std::string ascii_mapped(std::string_view s, char from, char to) {
  std::string out(s);
  for (char& c : out)
    if (c >= from && c <= to) c = static_cast<char>(c ^ 0x20);
  return out;
}

}  // namespace

std::string to_upper(std::string_view s) {
  return all_ascii(s) ? ascii_mapped(s, 'a', 'z') : map_case(s, ucasemap_utf8ToUpper);
}
std::string to_lower(std::string_view s) {
  return all_ascii(s) ? ascii_mapped(s, 'A', 'Z') : map_case(s, ucasemap_utf8ToLower);
}

namespace {
char ascii_fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// Folds ASCII letters only; all other bytes must match exactly, so accented letters that differ in
// case are unequal.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_fold(a[i]) != ascii_fold(b[i])) return false;
  return true;
}

bool ascii_istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ascii_iequal(s.substr(0, prefix.size()), prefix);
}

std::string take_chars(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) append(out, c);
  return out;
}

}  // namespace qirt::text

namespace qirt::text {

// Includes tab and line breaks, so strip_control_chars joins the lines of its input.
bool is_control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

std::string strip_control_chars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t start = at;
    // Copies the original bytes rather than the decoded value, so ill-formed bytes pass through
    // unchanged.
    if (!is_control_char(decode(s, at))) out.append(s.substr(start, at - start));
  }
  return out;
}

// Counts code points, not graphemes: a multi-byte character is kept whole, but a cut can part a
// letter from its combining mark.
std::string truncate_chars(std::string_view s, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < n && at < s.size(); ++k) at = next_char(s, at);
  return std::string(s.substr(0, at));
}

// Appends to what `out` already holds, high four bits first: 0x2F adds "2f".
void hex_lower(std::span<const std::uint8_t> bytes, std::string& out) {
  static constexpr char digits[] = "0123456789abcdef";
  out.reserve(out.size() + 2 * bytes.size());
  for (const std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
}

std::string hex_lower(std::span<const std::uint8_t> bytes) {
  std::string out;
  hex_lower(bytes, out);
  return out;
}

}  // namespace qirt::text
