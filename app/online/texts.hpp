#pragma once
// The interface texts of the AI help and the update check, English and Urdu.

#include <string>
#include <string_view>

#include "qirt/online/gemini.hpp"

namespace qirt::online_text {

struct Pair {
  std::string_view english;
  std::string_view urdu;
  std::string_view in(bool urdu_interface) const { return urdu_interface ? urdu : english; }
};

inline constexpr Pair add_key = {"Add your Google AI key to write with AI.",
                                 "اے آئی سے لکھنے کے لیے اپنی گوگل اے آئی کلید شامل کریں۔"};
inline constexpr Pair still_busy = {"Gemini is still on the last request.", "Gemini ابھی پچھلی درخواست پر ہے۔"};
inline constexpr Pair one_paragraph = {"Select within one paragraph, or put the caret in it.",
                                       "ایک ہی پیراگراف میں انتخاب کریں، یا کرسر اس میں رکھیں۔"};
inline constexpr Pair need_text = {"Select some text, or put the caret in a line with words.",
                                   "کچھ متن منتخب کریں، یا کرسر الفاظ والی سطر میں رکھیں۔"};
inline constexpr Pair writing = {"Gemini is writing…", "Gemini لکھ رہا ہے…"};
inline constexpr Pair done = {"Done. Ctrl Z undoes it.", "ہو گیا۔ Ctrl Z سے واپس ہو جاتا ہے۔"};
inline constexpr Pair text_changed = {"The text changed while Gemini wrote, so nothing was replaced.",
                                      "Gemini کے لکھتے میں متن بدل گیا، اس لیے کچھ نہیں بدلا گیا۔"};
inline constexpr Pair not_a_key = {"That doesn’t look like a Google AI key.", "یہ گوگل اے آئی کی کلید نہیں لگتی۔"};
inline constexpr Pair key_not_kept = {"The key couldn’t be kept", "کلید محفوظ نہیں ہو سکی"};
inline constexpr Pair check_failed = {"Couldn’t check for a new version", "نیا ورژن نہیں دیکھ سکے"};
inline constexpr Pair download = {"Download", "ڈاؤن لوڈ"};
inline constexpr Pair update = {"Update", "اپ ڈیٹ کریں"};

// The writer's text for a Gemini failure.
std::string gemini_error_text(bool urdu_interface, const GeminiError& error);
// "Qirt 0.14.1 is the latest version." and "Qirt 0.15.0 is out."
std::string latest_version(bool urdu_interface, std::string_view version);
std::string version_out(bool urdu_interface, std::string_view version);

}  // namespace qirt::online_text
