/*
 * Turns dates and Unix times into the short labels and local dates that the views show.
 * relative_day_label words today and the six days before it, and leaves other distances to
 * date_label, which splits the text at its dashes. The two functions on Unix seconds shift to
 * local time first and then cut at midnight.
 */
#include "app/view/date_label.hpp"

#include <charconv>
#include <ctime>
#include <vector>

#include "app/ui/numbers.hpp"
#include "qirt/core/script.hpp"

namespace qirt::view {

namespace {

constexpr const char* months_en[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* months_ur[] = {"جنوری", "فروری", "مارچ",  "اپریل", "مئی",   "جون",
                                     "جولائی", "اگست", "ستمبر", "اکتوبر", "نومبر", "دسمبر"};

std::uint32_t parse_unsigned(std::string_view text, std::uint32_t fallback) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "05" gives 5, while "5a", an empty text or a value beyond 32
  // bits gives the fallback.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
  return value;
}

std::string urdu_digits(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    if (c >= '0' && c <= '9') {
      // These digits take two bytes in UTF-8: '4' becomes U+06F4, written as DB B4.
      const char32_t d = U'\u06F0' + static_cast<char32_t>(c - '0');
      out += static_cast<char>(0xC0 | (d >> 6));
      out += static_cast<char>(0x80 | (d & 0x3F));
    } else {
      out += c;
    }
  }
  return out;
}

// The offset is the one in force at that moment, so summer time is counted. If the conversion
// fails, UTC is used.
std::int64_t local_offset(std::int64_t unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

// Plain division rounds towards zero, which would put the second before 1970 on day 0; here -1 /
// 86400 gives -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::string date_label(bool urdu, std::string_view date, std::string_view today) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t dash = date.find('-', start);
    pieces.push_back(date.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (pieces.size() < 3) return std::string(date);
  std::uint32_t month = parse_unsigned(pieces[1], 1);
  // The clamp keeps the table index within 0 to 11: month 0 reads as 1, and 13 as 12.
  month = month == 0 ? 1 : month > 12 ? 12 : month;
  const std::uint32_t day = parse_unsigned(pieces[2], 1);
  std::string out = i18n::format_count(urdu, day) + " " + (urdu ? months_ur : months_en)[month - 1];
  const std::string_view year = pieces[0];
  // The year is added only when it differs from today's: 2024-03-05 is "5 Mar" during 2024 and "5
  // Mar 2024" afterwards.
  if (today.substr(0, year.size()) != year) out += " " + (urdu ? urdu_digits(year) : std::string(year));
  return out;
}

std::string relative_day_label(bool urdu, std::string_view date, std::string_view today) {
  const auto day = script::parse_date(date);
  const auto now = script::parse_date(today);
  if (!day || !now) return std::string(date);
  const std::int64_t n = *now - *day;
  if (n == 0) return urdu ? "آج" : "Today";
  if (n == 1) return urdu ? "کل" : "Yesterday";
  // A future date makes n negative, so it falls through to the plain date, as does anything a week
  // or more old.
  if (n >= 2 && n <= 6) {
    const std::string count = i18n::format_count(urdu, static_cast<std::uint32_t>(n));
    return urdu ? count + " دن پہلے" : count + " days ago";
  }
  return date_label(urdu, date, today);
}

std::string local_date(std::int64_t unix_seconds) {
  return script::format_date(floor_div(unix_seconds + local_offset(unix_seconds), 86400));
}

std::int64_t seconds_since_local_midnight(std::int64_t unix_seconds) {
  const std::int64_t local = unix_seconds + local_offset(unix_seconds);
  return local - floor_div(local, 86400) * 86400;
}

}  // namespace qirt::view
