/*
 * Checks how a voice's labels become a line of description in English or Urdu, and how single
 * words are translated or tidied. Both tests are tables run once for each language.
 */
#include <gtest/gtest.h>

#include "qirt/readthrough/describe.hpp"

namespace qirt::readthrough {
namespace {

Voice labelled(std::string gender, std::string age, std::string accent, std::string style) {
  Voice v;
  v.gender = std::move(gender);
  v.age = std::move(age);
  v.accent = std::move(accent);
  v.descriptive = std::move(style);
  return v;
}

TEST(Describe, DescriptionLines) {
  const std::string rlm = "\u200F", lri = "\u2066", pdi = "\u2069";
  struct Case {
    Voice voice;
    std::string english, urdu;
  };
  // Urdu lines open with a right-to-left mark even when nothing follows, and words without a
  // translation are wrapped in a left-to-right isolate. "middle_aged" is a known age but an
  // unknown style, so it gives "middle-aged" in one place and "middle aged" in the other. An
  // accent of two spaces is not empty and keeps its place.
  const Case cases[] = {
      {labelled("female", "young", "british", "warm"), "Female  ·  young  ·  British  ·  warm",
       rlm + "خاتون، جوان، برطانوی، گرمجوش"},
      {labelled("male", "old", "", "middle_aged"), "Male  ·  old  ·  middle aged",
       rlm + "مرد، بزرگ، " + lri + "Middle aged" + pdi},
      {labelled("", "", "klingon", ""), "Klingon", rlm + lri + "Klingon" + pdi},
      {labelled("non_binary", "", "", ""), "Non binary", rlm + lri + "Non binary" + pdi},
      {labelled("", "middle aged", "", ""), "middle-aged", rlm + "درمیانی عمر"},
      {labelled("", "middle_aged", "", ""), "middle-aged", rlm + "درمیانی عمر"},
      {labelled("", "ancient", "", ""), "Ancient", rlm + lri + "Ancient" + pdi},
      {labelled("", "", "american", ""), "American", rlm + "امریکی"},
      {labelled("", "", "", ""), "", rlm},
      {labelled("", "", "  ", "Deep_Voice"), "    ·  deep voice", rlm + "  ، " + lri + "Deep Voice" + pdi},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(voice_description(false, c.voice), c.english);
    EXPECT_EQ(voice_description(true, c.voice), c.urdu);
  }
}

TEST(Describe, WordsAndLabels) {
  struct Case {
    std::string word, english, urdu;
  };
  // Without a translation the Urdu result is the same as the English one. Outer spaces are kept,
  // and "ß" becomes two capitals, so the text may grow in letters.
  const Case cases[] = {
      {"warm", "Warm", "گرمجوش"},        {" Sophisticated_ ", " Sophisticated  ", " Sophisticated  "},
      {"Relaxed", "Relaxed", "پرسکون"}, {"middle_aged", "Middle aged", "Middle aged"},
      {"", "", ""},                      {"ßoft", "SSoft", "SSoft"},
      {"pakistani", "Pakistani", "پاکستانی"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe_word(false, c.word), c.english) << c.word;
    EXPECT_EQ(describe_word(true, c.word), c.urdu) << c.word;
  }
  EXPECT_EQ(humanise_label("ärger_x"), "Ärger x");
  // Only empty parts are dropped; a single space stays.
  EXPECT_EQ(collect_voice_description_parts({"", " ", "a", ""}), (std::vector<std::string>{" ", "a"}));
}

}  // namespace
}  // namespace qirt::readthrough
