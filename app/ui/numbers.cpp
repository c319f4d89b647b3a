/*
 * Turns numbers into interface text in either language and picks the interface language from the
 * locale environment. Counts get their digits from `lang::format_number` and then their separators
 * from `group_digits`; the page fractions and Urdu percentages build on that same path. Fractional
 * values become whole units through `round_to_count` before any text is made.
 * `system_language_is_urdu` takes its input from the process environment instead of from
 * arguments.
 */
#include "app/ui/numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"

namespace qirt::i18n {
namespace {

constexpr char32_t kUrduThousands = 0x066C;
constexpr std::string_view kUrduDecimal = "\u066B";

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again. `from` must not be empty, as an empty string is found at each position.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

}  // namespace

std::string group_digits(std::string_view digits, char32_t separator) {
  const std::size_t n = text::char_count(digits);
  std::string out;
  // `at` counts bytes and `i` counts characters, because an Urdu digit takes more than one byte.
  // With "12345", n is 5 and the separator goes in at i = 2, where 3 characters remain: "12,345".
  std::size_t i = 0;
  for (std::size_t at = 0; at < digits.size(); ++i) {
    if (i > 0 && (n - i) % 3 == 0) text::append(out, separator);
    const std::size_t next = text::next_char(digits, at);
    out.append(digits.substr(at, next - at));
    at = next;
  }
  return out;
}

std::string format_count(bool urdu, std::uint32_t count) {
  std::string digits = lang::format_number(urdu, count);
  if (count < 1000) return digits;
  return group_digits(digits, urdu ? kUrduThousands : U',');
}

std::string thousands_count(bool urdu, std::uint32_t count) {
  // 5000 becomes "۵ ہزار", while 5500 keeps all its digits because dropping the remainder would
  // change the value.
  if (!urdu || count < 1000 || count % 1000 != 0) return format_count(urdu, count);
  return format_count(true, count / 1000) + " ہزار";
}

std::string localise_digits(bool urdu, std::string_view text) {
  return urdu ? lang::localize_digits(true, text) : std::string(text);
}

std::string format_percent(bool urdu, std::uint32_t percent) {
  if (!urdu) return std::to_string(percent) + "%";
  return format_count(true, percent) + "\u066A";
}

std::string speed_label(bool urdu, float factor) {
  // Rounding first keeps the shortest form short: 1.2549 becomes 1.25, and 1.0 prints as "1".
  const float rounded = std::round(factor * 100.0f) / 100.0f;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
  std::string number = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
  if (urdu) number = replace_all(lang::localize_digits(true, number), ".", kUrduDecimal);
  return number + "\u00D7";
}

std::uint32_t round_to_count(float value) {
  if (!(value > 0.0f)) return 0;  // NaN and negatives
  // Works in double because a float cannot hold the largest 32-bit count exactly; the comparison
  // below must come before the cast, which is undefined for values out of range.
  const double rounded = std::round(static_cast<double>(value));
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  return rounded >= kMax ? std::numeric_limits<std::uint32_t>::max() : static_cast<std::uint32_t>(rounded);
}

std::string progress_fraction(bool urdu, float pages) {
  // 1.375 pages give 11 eighths, so whole is 1 and part is 3: "1 3/8". 0.01 pages round to 0
  // eighths and are raised to 1: "1/8".
  std::uint32_t eighths = round_to_count(pages * 8.0f);
  if (eighths == 0) eighths = 1;
  const std::uint32_t whole = eighths / 8, part = eighths % 8;
  if (part == 0) return format_count(urdu, whole);
  std::string fraction = format_count(urdu, part) + "/" + lang::format_number(urdu, 8);
  if (whole == 0) return fraction;
  return format_count(urdu, whole) + (urdu ? "\u2002" : " ") + fraction;
}

std::string page_length_label(bool urdu, float pages) {
  std::string text = progress_fraction(urdu, pages);
  // Only the English text has a plain space to replace; the Urdu one already carries the en space.
  if (const std::size_t space = text.find(' '); space != std::string::npos) text.replace(space, 1, "\u2002");
  return "\u2066" + text + "\u2069";
}

std::string hour_label(bool urdu, std::uint32_t hour) {
  // Hours past 23 wrap, so 25 reads as 1. On the twelve-hour clock 0 and 12 both show as 12, and
  // 13 as 1.
  const std::uint32_t h = hour % 24;
  const std::uint32_t clock = h % 12 == 0 ? 12 : h % 12;
  if (!urdu) {
    if (h == 0) return "midnight";
    if (h == 12) return "noon";
    return std::to_string(clock) + (h < 12 ? " am" : " pm");
  }
  // This default stands for the hours that no range below covers, 19 to 23 and 0 to 3.
  const char* part = "رات";
  if (h >= 4 && h <= 11) part = "صبح";
  else if (h >= 12 && h <= 15) part = "دوپہر";
  else if (h >= 16 && h <= 18) part = "شام";
  return std::string(part) + " " + lang::format_number(true, clock) + " بجے";
}

bool is_urdu_language_name(std::string_view name) {
  return name.size() >= 2 && text::ascii_istarts_with(name, "ur");
}

std::optional<std::string> preferred_language(const EnvironmentReader& env) {
  const auto usable = [](std::string_view v) { return !v.empty() && v != "C" && v != "POSIX"; };
  if (auto list = env("LANGUAGE")) {
    std::string_view rest = *list;
    // For "C:ur:en" the first entry is passed over and "ur" is returned. A list with no usable
    // entry falls through to the single variables below.
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      if (usable(entry)) return std::string(entry);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (auto value = env(name); value && usable(*value)) return value;
  }
  return std::nullopt;
}

bool system_language_is_urdu() {
  const auto language = preferred_language([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    // Copied at once, since the buffer behind `getenv` may change with a later change to the
    // environment.
    return std::string(value);
  });
  return language && is_urdu_language_name(*language);
}

}  // namespace qirt::i18n
