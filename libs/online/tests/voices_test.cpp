/*
 * Checks how JSON records become `Voice` values and in what order voices are listed. Account and
 * library records have separate readers, since they keep the same facts in different places; a
 * record that lacks what it needs gives nothing. Library pages are then filtered, and the sort
 * puts the voices with the highest relevance first.
 */
#include "qirt/online/voices.hpp"

#include <gtest/gtest.h>

namespace qirt {
namespace {

// Text that does not parse fails the test but still gives a default value, so the caller runs on.
Json doc(std::string_view text) {
  auto v = json::parse_document(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : Json();
}

TEST(AccountVoice, ReadableAndUnreadableRecords) {
  struct Case {
    const char* record;
    bool readable;
  };
  // The id and the name must both be there as strings. A number is not converted, and an array
  // holding the same words is not a record.
  const Case cases[] = {
      {R"({"voice_id":"a","name":"N"})", true},
      {R"({"voice_id":"","name":"N"})", true},
      {R"({"voice_id":"a"})", false},
      {R"({"voice_id":7,"name":"N"})", false},
      {R"({"name":"N"})", false},
      {R"({})", false},
      {R"(["voice_id","a"])", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eleven::read_account_voice(doc(c.record)).has_value(), c.readable) << c.record;
}

TEST(AccountVoice, FieldsFromLabelsAndTheUrduEntry) {
  // The name is trimmed but keeps its capitals, while labels are trimmed and put in lower case. In
  // the language list the 5 is skipped and the English entry passed over; the "ur" entry gives
  // both language and accent.
  const auto v = eleven::read_account_voice(doc(R"({
    "voice_id":"v1","name":"  Asad Ali ","category":"Cloned","preview_url":"https://x/p.mp3",
    "labels":{"gender":" Male ","age":"Young","description":"Warm","use_case":"Narration"},
    "verified_languages":[5,{"language":"en","locale":"en-US"},{"language":"ur","accent":"  Lahori "}]})"));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->voice_id, "v1");
  EXPECT_EQ(v->name, "Asad Ali");
  EXPECT_EQ(v->category, "Cloned");
  EXPECT_EQ(v->gender, "male");
  EXPECT_EQ(v->age, "young");
  EXPECT_EQ(v->descriptive, "warm");
  EXPECT_EQ(v->use_case, "narration");
  EXPECT_EQ(v->accent, "lahori");
  EXPECT_EQ(v->language, "ur");
  EXPECT_EQ(v->preview_url, "https://x/p.mp3");
  // Account records carry no owner here; the library reader is the one that fills it.
  EXPECT_EQ(v->owner_id, std::nullopt);

  // A preview address without https is dropped, but the voice itself is kept.
  const auto http = eleven::read_account_voice(doc(R"({"voice_id":"a","name":"N","preview_url":"http://x"})"));
  EXPECT_EQ(http->preview_url, std::nullopt);
  // The locale alone is enough: "UR-pk" begins with ur in any case, although the language says
  // "en".
  const auto by_locale = eleven::read_account_voice(
      doc(R"({"voice_id":"a","name":"N","verified_languages":[{"language":"en","locale":"UR-pk"}]})"));
  EXPECT_EQ(by_locale->language, "ur");
  // Here "ur" stands after the dash, so the entry does not count and its accent is not taken
  // either.
  const auto not_urdu = eleven::read_account_voice(
      doc(R"({"voice_id":"a","name":"N","verified_languages":[{"locale":"en-ur","accent":"x"}]})"));
  EXPECT_EQ(not_urdu->language, "");
  EXPECT_EQ(not_urdu->accent, "");
}

TEST(AccountVoice, FromLibraryFlag) {
  struct Case {
    const char* extra;
    bool from_library;
  };
  // A copied sharing status marks a library voice even when the user owns it. Otherwise `is_owner`
  // must be a real false, not the string "false", and the category must not be exactly "premade":
  // "Premade" with a capital does not get that exception.
  const Case cases[] = {
      {R"("category":"premade","is_owner":false)", false},
      {R"("category":"cloned","is_owner":true,"sharing":{"status":"copied_disabled"})", true},
      {R"("category":"cloned","is_owner":true)", false},
      {R"("category":"Premade","is_owner":false)", true},
      {R"("category":"cloned","sharing":{"status":"enabled"})", false},
      {R"("is_owner":"false")", false},
  };
  for (const Case& c : cases) {
    const auto v = eleven::read_account_voice(doc(std::string(R"({"voice_id":"a","name":"N",)") + c.extra + "}"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->from_library, c.from_library) << c.extra;
  }
}

TEST(LibraryVoice, FlatRecordNeedsItsOwner) {
  // Library records hold gender, accent and the rest at the top level instead of under labels, and
  // here the category is put in lower case too.
  const auto v = eleven::read_library_voice(doc(R"({"voice_id":"l1","name":"Sana","public_owner_id":"own",
      "category":" Professional ","gender":"Female","accent":"Pakistani","language":"UR","descriptive":"Calm"})"));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->owner_id, "own");
  EXPECT_EQ(v->category, "professional");
  EXPECT_EQ(v->language, "ur");
  EXPECT_TRUE(v->from_library);
  // Without an owner id the record is unreadable, though an account record with the same two
  // fields would be accepted.
  EXPECT_FALSE(eleven::read_library_voice(doc(R"({"voice_id":"l1","name":"Sana"})")));
}

TEST(LibraryVoice, CollectSkipsAddedAndUnreadable) {
  // Only a real true marks a voice as already added, so "b" is skipped while "c", with the string
  // "true", stays. "d" has no owner.
  const Json page = doc(R"([
    {"voice_id":"a","name":"A","public_owner_id":"o"},
    {"voice_id":"b","name":"B","public_owner_id":"o","is_added_by_user":true},
    {"voice_id":"c","name":"C","public_owner_id":"o","is_added_by_user":"true"},
    {"voice_id":"d","name":"D"}])");
  const auto voices = eleven::collect_library_voices(*page.as_array());
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].voice_id, "a");
  EXPECT_EQ(voices[1].voice_id, "c");
}

TEST(VoiceOrder, RelevanceTable) {
  struct Case {
    std::string language, accent, name;
    int relevance;
  };
  // The highest match wins: "Pakistani" in the name gives 2 despite a British accent. Accent and
  // name are searched for words, but language codes must match whole, so "urd" gives 0.
  const Case cases[] = {
      {"pa", "", "X", 2},       {"ur", "", "X", 2},          {"", "british", "Pakistani Narrator", 2},
      {"", "lahori punjabi", "X", 2}, {"", "", "Indian English", 1}, {"hi", "", "X", 1},
      {"", "marathi", "X", 1},  {"en", "american", "Rachel", 0}, {"urd", "", "X", 0},
  };
  for (const Case& c : cases) {
    Voice v;
    v.language = c.language;
    v.accent = c.accent;
    v.name = c.name;
    EXPECT_EQ(eleven::voice_relevance(v), c.relevance) << c.name << " " << c.accent;
  }
}

TEST(VoiceOrder, SortsByRelevanceThenNonPremadeThenNameStably) {
  auto voice = [](std::string id, std::string name, std::string category, std::string language) {
    Voice v;
    v.voice_id = std::move(id);
    v.name = std::move(name);
    v.category = std::move(category);
    v.language = std::move(language);
    return v;
  };
  // "b" leads by relevance 1 although it is premade. The others have 0: the cloned voices go
  // first, by name without regard to case, so "alpha" and "ALPHA" tie and keep their order, ahead
  // of "alphabet". Premade "z" drops from first to last.
  std::vector<Voice> voices = {voice("z", "Zeta", "premade", "en"), voice("a", "alpha", "cloned", "en"),
                               voice("b", "Beta", "premade", "hi"), voice("a2", "ALPHA", "cloned", "en"),
                               voice("ab", "alphabet", "cloned", "en")};
  eleven::sort_voices(voices);
  std::vector<std::string> ids;
  for (const Voice& v : voices) ids.push_back(v.voice_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "a2", "ab", "z"}));
}

}  // namespace
}  // namespace qirt
