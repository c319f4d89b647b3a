#pragma once
// Dates as the versions panel and the comment list show them: "5 Mar",
// "5 Mar 2024" outside this year, "Today", "Yesterday", "3 days ago".

#include <cstdint>
#include <string>
#include <string_view>

namespace qirt::view {

// `today` is the local date text of now, "2024-03-05".
std::string date_label(bool urdu, std::string_view date, std::string_view today);
std::string relative_day_label(bool urdu, std::string_view date, std::string_view today);

// The local day of a Unix time as a date text.
std::string local_date(std::int64_t unix_seconds);
// Seconds since local midnight of a Unix time, 0..86399.
std::int64_t seconds_since_local_midnight(std::int64_t unix_seconds);

}  // namespace qirt::view
