/*
 * Builds the short text that describes a voice, in Urdu or in English. voice_description collects
 * one part each for gender, age, accent and style, drops the empty ones and joins the rest with a
 * separator that suits the language. A word with no translation falls through to humanise_label,
 * so it still appears, in its own script. For Urdu the joined text also carries direction marks
 * around such words.
 */
#include "qirt/readthrough/describe.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "qirt/core/text.hpp"

namespace qirt::readthrough {
namespace {

// Keys are lower case with spaces, the form describe_word brings its input to; a key with a
// capital or an underscore would never match. Several keys may share one translation, but each key
// should appear once, since the first match wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 44> urdu_words = {{
    {"arab", "عربی"}, {"arabic", "عربی"}, {"urdu", "اردو"}, {"hindi", "ہندی"},
    {"indian", "ہندوستانی"}, {"pakistani", "پاکستانی"}, {"british", "برطانوی"}, {"american", "امریکی"},
    {"australian", "آسٹریلوی"}, {"canadian", "کینیڈین"}, {"irish", "آئرش"}, {"scottish", "اسکاٹش"},
    {"african", "افریقی"}, {"deep", "گہری"}, {"warm", "گرمجوش"}, {"soft", "نرم"},
    {"calm", "پرسکون"}, {"relaxed", "پرسکون"}, {"raspy", "بھاری"}, {"husky", "بھاری"},
    {"crisp", "صاف"}, {"clear", "صاف"}, {"sweet", "میٹھی"}, {"young", "جوان"},
    {"casual", "بے تکلف"}, {"upbeat", "پرجوش"}, {"energetic", "پرجوش"}, {"mature", "پختہ"},
    {"classy", "شائستہ"}, {"sophisticated", "شائستہ"}, {"gentle", "نرم مزاج"}, {"smooth", "ہموار"},
    {"bright", "شوخ"}, {"strong", "مضبوط"}, {"neutral", "عام"}, {"standard", "عام"},
    {"serious", "سنجیدہ"}, {"intense", "شدید"}, {"friendly", "دوستانہ"}, {"confident", "پراعتماد"},
    {"emotional", "جذباتی"}, {"expressive", "پراثر"}, {"professional", "پیشہ ورانہ"}, {"authoritative", "بارعب"},
}};

std::string underscores_to_spaces(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

bool has_ascii_letter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// The match is exact and case-sensitive. Any other value goes through humanise_label in both
// languages, so "non_binary" reads "Non binary" even in Urdu.
std::string gender_part(bool urdu, std::string_view gender) {
  if (gender == "male") return urdu ? "مرد" : "Male";
  if (gender == "female") return urdu ? "خاتون" : "Female";
  return humanise_label(gender);
}

// Both spellings of the middle age give the same text. An unlisted age is capitalised and left
// untranslated, and an empty one stays empty so that it is dropped later.
std::string age_part(bool urdu, std::string_view age) {
  if (age == "young") return urdu ? "جوان" : "young";
  if (age == "old") return urdu ? "بزرگ" : "old";
  if (age == "middle_aged" || age == "middle aged") return urdu ? "درمیانی عمر" : "middle-aged";
  return humanise_label(age);
}

}  // namespace

std::string humanise_label(std::string_view label) {
  std::string spaced = underscores_to_spaces(label);
  if (spaced.empty()) return spaced;
  // The first character can take more than one byte, so the cut is made where next_char puts it:
  // "middle_aged" becomes "Middle aged".
  std::size_t first = text::next_char(spaced, 0);
  return text::to_upper(std::string_view(spaced).substr(0, first)) + spaced.substr(first);
}

std::string describe_word(bool urdu, std::string_view word) {
  if (!urdu) return humanise_label(word);
  // Only the lookup key is trimmed and lowered, so " Deep " finds "deep"; the fallback below works
  // on the word as it came.
  std::string key = underscores_to_spaces(text::to_lower(text::trim(word)));
  // The check for an empty key matters if the array is ever declared longer than its entries: the
  // spare slots hold empty strings, which an empty word would equal.
  for (const auto& [from, to] : urdu_words)
    if (!key.empty() && key == from) return std::string(to);
  return humanise_label(word);
}

std::vector<std::string> collect_voice_description_parts(std::vector<std::string> parts) {
  std::erase_if(parts, [](const std::string& part) { return part.empty(); });
  return parts;
}

std::string voice_description(bool urdu, const Voice& voice) {
  // The English style is kept in lower case, unlike the accent: male, young, british and deep give
  // "Male  ·  young  ·  British  ·  deep".
  std::string style = urdu ? describe_word(true, voice.descriptive) : text::to_lower(underscores_to_spaces(voice.descriptive));
  auto parts = collect_voice_description_parts(
      {gender_part(urdu, voice.gender), age_part(urdu, voice.age), describe_word(urdu, voice.accent), style});
  // A right-to-left mark comes first so that the text takes that direction even if its first part
  // is in Latin letters. With no parts, the Urdu result is this mark alone.
  std::string out = urdu ? "\u200F" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += urdu ? "، " : "  ·  ";
    // U+2066 and U+2069 isolate a Latin part as left-to-right, so it can't disturb the order of
    // the Urdu parts and commas around it.
    if (urdu && has_ascii_letter(parts[i])) out += "\u2066" + parts[i] + "\u2069";
    else out += parts[i];
  }
  return out;
}

}  // namespace qirt::readthrough
