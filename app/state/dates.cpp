/*
 * Works out the local offset by reading one instant as both UTC and local calendar time and
 * subtracting the two.
 */
#include "app/state/dates.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "qirt/core/script.hpp"

namespace qirt::dates {
namespace {

std::int64_t day_number(const CalendarTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
  return script::parse_date(text).value_or(0);
}

CalendarTime calendar(const std::tm& tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

// 20:00:00 UTC against 01:00:01 the next day gives 86400 - 19 × 3600 + 1 = 18001, which rounds to
// 18000. Without the day difference, an offset that crosses midnight would be a day out.
std::int64_t offset_between(const CalendarTime& utc, const CalendarTime& local) {
  const std::int64_t offset = (day_number(local) - day_number(utc)) * 86400 +
                              static_cast<std::int64_t>(local.hour - utc.hour) * 3600 +
                              static_cast<std::int64_t>(local.minute - utc.minute) * 60 +
                              (local.second - utc.second);
  return static_cast<std::int64_t>(std::round(static_cast<double>(offset) / 900.0)) * 900;
}

std::int64_t local_utc_offset() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{}, local{};
  // If either conversion fails, the offset counts as zero, the same as UTC.
  if (!gmtime_r(&now, &utc) || !localtime_r(&now, &local)) return 0;
  return offset_between(calendar(utc), calendar(local));
}

std::int64_t unix_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // `floor` rounds down even before 1970, so half a second before it gives -1, and then 0.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : seconds;
}

}  // namespace qirt::dates
