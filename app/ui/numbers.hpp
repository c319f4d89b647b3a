#pragma once
// Numbers as the interface shows them: Western digits with "," and "." in
// English; Extended Arabic-Indic digits with U+066C, U+066B and U+066A in Urdu.
// Pure functions of the Urdu flag and the value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qirt::i18n {

// `digits` (ASCII or Urdu digits) with `separator` before every group of
// three counted from the end, by characters.
std::string group_digits(std::string_view digits, char32_t separator);
// Grouped from 1000 up.
std::string format_count(bool urdu, std::uint32_t count);
// Urdu whole thousands from 1000 up read "{k} ہزار"; otherwise `format_count`.
std::string thousands_count(bool urdu, std::uint32_t count);
std::string localise_digits(bool urdu, std::string_view text);
std::string format_percent(bool urdu, std::uint32_t percent);
// The factor to two decimals, shortest form, then "×".
std::string speed_label(bool urdu, float factor);
// Whole pages and eighths of a page: "3/8", "1 3/8", "2"; never less than 1/8.
std::string progress_fraction(bool urdu, float pages);
// The same as a label shows it among other small text: the whole pages and
// the eighths an en space apart in English too, so that "1 5/8" cannot be
// read as fifteen eighths, and isolated left to right, so that the whole
// pages stand before the eighths in right-to-left text and in a label of
// Urdu digits alone, as they do in English.
std::string page_length_label(bool urdu, float pages);
// "9 am", "noon", "midnight"; Urdu "صبح ۹ بجے" with the part of the day first.
std::string hour_label(bool urdu, std::uint32_t hour);

// Rounding of floats to counts: halves away from zero, NaN and negatives to 0,
// saturating at the largest count.
std::uint32_t round_to_count(float value);

// Whether the user's first preferred interface language is Urdu, from the
// locale environment: the first non-empty entry of LANGUAGE, else the first of
// LC_ALL, LC_MESSAGES and LANG that is set, "C" and "POSIX" passed over.
bool system_language_is_urdu();
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> preferred_language(const EnvironmentReader& env);
// At least two bytes, starting with "ur" in any case.
bool is_urdu_language_name(std::string_view name);

}  // namespace qirt::i18n
