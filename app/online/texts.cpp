#include "app/online/texts.hpp"

namespace qirt::online_text {

std::string gemini_error_text(bool urdu, const GeminiError& e) {
  using Kind = GeminiError::Kind;
  static constexpr Pair texts[] = {
      {"Google doesn’t know this key.", "گوگل یہ کلید نہیں پہچانتا۔"},
      {"Google wouldn’t take this key for Gemini. In Google AI Studio, check it’s complete and in a project with "
       "the Gemini API, or make a new key.",
       "گوگل نے یہ کلید Gemini کے لیے قبول نہیں کی۔ گوگل AI اسٹوڈیو میں دیکھیں کہ کلید پوری ہو اور ایسے پروجیکٹ میں "
       "ہو جس میں Gemini API ہو، یا نئی کلید بنائیں۔"},
      {"This key may not use Gemini (check it in Google AI Studio).",
       "یہ کلید Gemini استعمال نہیں کر سکتی (گوگل AI اسٹوڈیو میں دیکھیں)۔"},
      {"The key’s Gemini quota is used up for now. Try again later.",
       "اس کلید کا Gemini کوٹا فی الحال ختم ہے۔ بعد میں کوشش کریں۔"},
      {"Gemini is busy. Try again in a moment.", "Gemini مصروف ہے۔ تھوڑی دیر میں پھر کوشش کریں۔"},
      {"Couldn’t reach Google. Check the connection.", "گوگل تک رسائی نہیں ہو سکی۔ کنکشن دیکھیں۔"},
      {"Gemini declined to answer this.", "Gemini نے اس کا جواب دینے سے انکار کیا۔"},
      {"This key has no Gemini model to write with.", "اس کلید کے پاس لکھنے کو کوئی Gemini ماڈل نہیں۔"},
      {"Gemini gave no answer.", "Gemini نے کوئی جواب نہیں دیا۔"},
  };
  if (e.kind == Kind::Other && !e.text.empty()) return e.text;
  return std::string(texts[static_cast<std::size_t>(e.kind)].in(urdu));
}

std::string latest_version(bool urdu, std::string_view version) {
  if (urdu) return "Qirt \u2066" + std::string(version) + "\u2069 تازہ ترین ورژن ہے۔";
  return "Qirt " + std::string(version) + " is the latest version.";
}

std::string version_out(bool urdu, std::string_view version) {
  if (urdu) return "Qirt \u2066" + std::string(version) + "\u2069 آ گیا ہے۔";
  return "Qirt " + std::string(version) + " is out.";
}

}  // namespace qirt::online_text
