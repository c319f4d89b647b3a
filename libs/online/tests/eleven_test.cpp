/*
 * Checks how `eleven` turns service replies into results or errors, first by classifying plain
 * status and body pairs, then by real calls to the local server. Routes include the query string,
 * so a request built with another path or query misses its route and the test fails. Registering a
 * route again replaces its reply, which lets one test go through several replies in turn. The
 * request log then shows the bodies, headers and number of pages that were sent.
 */
#include "qirt/online/eleven.hpp"

#include <gtest/gtest.h>

#include "online_fixture.hpp"

namespace qirt {
namespace {

using Kind = ElevenError::Kind;

// Known codes in `detail` go before the status: a 401 with "quota_exceeded" is a used-up quota,
// not a bad key.
TEST(ElevenClassify, RulesInOrder) {
  struct Case {
    std::uint16_t status;
    const char* body;
    ElevenError expected;
  };
  // The code may stand in `status`, `code` or `type` and is matched with case. A bare 402, or one
  // whose detail is not usable, means quota, but one with only a message is Other with that
  // message. An empty message falls back to the status, as in "HTTP 418", and Busy drops the
  // message.
  const Case cases[] = {
      {401, R"({"detail":{"status":"invalid_api_key","message":"Invalid API key"}})", {Kind::BadKey, ""}},
      {400, R"({"detail":{"code":"invalid_api_key_format"}})", {Kind::BadKey, ""}},
      {400, R"({"detail":{"type":"authentication_error"}})", {Kind::BadKey, ""}},
      {401, R"({"detail":{"status":"quota_exceeded"}})", {Kind::QuotaUsedUp, ""}},
      {400, R"({"detail":{"code":"quota_exceeded"}})", {Kind::QuotaUsedUp, ""}},
      {402, "", {Kind::QuotaUsedUp, ""}},
      {402, R"({"detail":{"message":"Upgrade"}})", {Kind::Other, "Upgrade"}},
      {402, R"({"detail":{"code":"paid_plan_required","message":"Upgrade"}})", {Kind::PaidPlanRequired, "Upgrade"}},
      {400, R"({"detail":{"code":"paid_plan_required"}})", {Kind::PaidPlanRequired, ""}},
      {402, R"({"detail":5})", {Kind::QuotaUsedUp, ""}},
      {403, R"({"detail":{"status":"missing_permissions"}})", {Kind::Forbidden, ""}},
      {400, R"({"detail":{"status":"missing_permissions"}})", {Kind::Forbidden, ""}},
      {404, "", {Kind::Other, "HTTP 404"}},
      {404, R"({"detail":"Voice not found"})", {Kind::Other, "Voice not found"}},
      {404, R"({"detail":""})", {Kind::Other, "HTTP 404"}},
      {503, R"({"detail":{"message":"down"}})", {Kind::Busy, ""}},
      {429, "not json", {Kind::Busy, ""}},
      {500, "", {Kind::Busy, ""}},
      {418, R"({"detail":{"message":""}})", {Kind::Other, "HTTP 418"}},
      {400, R"({"detail":{"code":"Invalid_api_key"}})", {Kind::Other, "HTTP 400"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eleven::classify_error(c.status, c.body), c.expected) << c.status << " " << c.body;
  }
}

// The expected literals join to "abcdef1". With slashes and dots gone, a filtered id cannot add
// segments to a request path.
TEST(KeepAsciiAlphanumeric, DropsEverythingElse) {
  EXPECT_EQ(text::keep_ascii_alphanumeric("ab-c_d/../e?f=1 é"), "abcde"
                                                                     "f1");
}

using ElevenOnServer = OnServer;

const char* const voices_path = "/v2/voices?page_size=100&include_total_count=false";

// `token_member` brings its own leading comma and is pasted in as it stands, so a test can also
// give a token of the wrong type.
std::string page(const std::string& voices, bool more, const std::string& token_member) {
  return R"({"voices":[)" + voices + R"(],"has_more":)" + (more ? "true" : "false") + token_member + "}";
}

// Numbers are forced into range: 1200.7 becomes 1200, -5 becomes 0 and 1e30 becomes UINT64_MAX. A
// null reset time is allowed, but a missing limit or a count given as a string makes the reply
// unreadable. The tier is matched with case, so "Free" does not set the last flag.
TEST_F(ElevenOnServer, SubscriptionFields) {
  struct Case {
    const char* body;
    std::optional<Subscription> expected;
  };
  const Case cases[] = {
      {R"({"character_count":1200.7,"character_limit":10000,"next_character_count_reset_unix":1767225600,"tier":"free"})",
       Subscription{1767225600, 1200, 10000, true}},
      {R"({"character_count":-5,"character_limit":1e30,"next_character_count_reset_unix":null,"tier":"Free"})",
       Subscription{std::nullopt, 0, UINT64_MAX, false}},
      {R"({"character_count":5})", std::nullopt},
      {R"({"character_count":"5","character_limit":1})", std::nullopt},
      {R"([])", std::nullopt},
  };
  for (const Case& c : cases) {
    server->route("GET", "/v1/user/subscription", {.body = c.body});
    const auto got = eleven::fetch_subscription(at, eleven_test_key);
    if (c.expected) {
      ASSERT_TRUE(got) << c.body << " " << got.error();
      EXPECT_EQ(*got, *c.expected) << c.body;
    } else {
      ASSERT_FALSE(got) << c.body;
      EXPECT_EQ(got.error(), (ElevenError{Kind::Other, "unreadable subscription"}));
    }
  }
  EXPECT_EQ(server->requests().back().header("xi-api-key"), eleven_test_key);
}

// The token "t+1=/x_y-z" is sent as "t1x_y-z", keeping hyphen and underscore but not the
// characters that mean something in a query. The entry without an id is skipped. The second page
// ends the paging by `has_more`, although it still carries a token.
TEST_F(ElevenOnServer, VoicePagesFollowFilteredTokensAndSort) {
  server->route("GET", voices_path,
                {.body = page(R"({"voice_id":"v1","name":"Zed","category":"premade"},{"name":"broken"})", true,
                              R"(,"next_page_token":"t+1=/x_y-z")")});
  server->route("GET", std::string(voices_path) + "&next_page_token=t1x_y-z",
                {.body = page(R"({"voice_id":"v2","name":"Urdu Voice"})", false, R"(,"next_page_token":"more")")});
  const auto voices = eleven::fetch_voices(at, eleven_test_key);
  ASSERT_TRUE(voices) << voices.error();
  ASSERT_EQ(voices->size(), 2u);
  // This voice came with the second page, so the sort covers all pages together.
  EXPECT_EQ((*voices)[0].voice_id, "v2");
  EXPECT_EQ((*voices)[1].voice_id, "v1");
  EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(ElevenOnServer, VoicePagingStopsAfterTenPagesOrABadToken) {
  // Every page points at itself: the client must stop after ten requests.
  server->route("GET", voices_path, {.body = page("", true, R"(,"next_page_token":"again")")});
  server->route("GET", std::string(voices_path) + "&next_page_token=again",
                {.body = page(R"({"voice_id":"v","name":"V"})", true, R"(,"next_page_token":"again")")});
  const auto ten = eleven::fetch_voices(at, eleven_test_key);
  ASSERT_TRUE(ten);
  // The first page is empty and the nine after it bring one voice each. The repeated id stays in
  // the list, so duplicates are not removed.
  EXPECT_EQ(ten->size(), 9u);
  EXPECT_EQ(server->requests().size(), 10u);

  // Clears the log so that the next count starts at zero. A token that is a number ends the paging
  // after one request, and the call still succeeds.
  server->clear_requests();
  server->route("GET", voices_path, {.body = page(R"({"voice_id":"v","name":"V"})", true, R"(,"next_page_token":7)")});
  ASSERT_TRUE(eleven::fetch_voices(at, eleven_test_key));
  EXPECT_EQ(server->requests().size(), 1u);
}

// A failure on the second page must not return the first page's voices as if the list were
// complete.
TEST_F(ElevenOnServer, AFailingLaterPageDropsEverything) {
  server->route("GET", voices_path, {.body = page(R"({"voice_id":"v","name":"V"})", true, R"(,"next_page_token":"p2")")});
  server->route("GET", std::string(voices_path) + "&next_page_token=p2", {.body = R"({"has_more":false})"});
  EXPECT_EQ(eleven::fetch_voices(at, eleven_test_key).error(), (ElevenError{Kind::Other, "unreadable voice list"}));
  server->route("GET", std::string(voices_path) + "&next_page_token=p2",
                {.status = 401, .body = R"({"detail":{"status":"invalid_api_key"}})"});
  EXPECT_EQ(eleven::fetch_voices(at, eleven_test_key).error().kind, Kind::BadKey);
  // Here `voices` exists but is not a list, which counts as no voices; the error above came from a
  // page without that member.
  server->route("GET", voices_path, {.body = R"({"voices":{"not":"a list"}})"});
  const auto no_voices = eleven::fetch_voices(at, eleven_test_key);
  ASSERT_TRUE(no_voices);
  EXPECT_TRUE(no_voices->empty());
}

// Two of the four entries come back, and the voice marked "ur" stands first although the reply
// lists an English one before it.
TEST_F(ElevenOnServer, LibraryVoices) {
  const std::string path = "/v1/shared-voices?page_size=60&language=ur";
  server->route("GET", path, {.body = R"({"voices":[
      {"voice_id":"l1","name":"English Man","public_owner_id":"o1","language":"en"},
      {"voice_id":"l2","name":"Sana","public_owner_id":"o2","language":"ur"},
      {"voice_id":"l3","name":"Added","public_owner_id":"o3","is_added_by_user":true},
      {"voice_id":"l4","name":"No owner"}]})"});
  const auto voices = eleven::fetch_voice_library(at, eleven_test_key);
  ASSERT_TRUE(voices) << voices.error();
  ASSERT_EQ(voices->size(), 2u);
  EXPECT_EQ((*voices)[0].voice_id, "l2");
  // Null means an empty library, while a reply without the member is an error.
  server->route("GET", path, {.body = R"({"voices":null})"});
  EXPECT_TRUE(eleven::fetch_voice_library(at, eleven_test_key)->empty());
  server->route("GET", path, {.body = R"({"other":[]})"});
  EXPECT_EQ(eleven::fetch_voice_library(at, eleven_test_key).error(),
            (ElevenError{Kind::Other, "unreadable voice library"}));
}

// The ids are filtered before they go into the path: "owner-id" becomes "ownerid" and
// "voice_id/.." becomes "voiceid". The name travels in the JSON body instead, so it is escaped and
// keeps its quotes.
TEST_F(ElevenOnServer, AddVoiceFiltersIdsAndReadsTheNewId) {
  server->route("POST", "/v1/voices/add/ownerid/voiceid", {.body = R"({"voice_id":"new1"})"});
  const auto added = eleven::add_library_voice(at, eleven_test_key, "owner-id", "voice_id/..", "Sana \"S\"");
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(*added, "new1");
  const auto log = server->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, R"({"new_name":"Sana \"S\""})");
  // An id that is not a string cannot be used later, so the call fails even though the status is
  // 200.
  server->route("POST", "/v1/voices/add/ownerid/voiceid", {.body = R"({"voice_id":5})"});
  EXPECT_EQ(eleven::add_library_voice(at, eleven_test_key, "ownerid", "voiceid", "x").error(),
            (ElevenError{Kind::Other, "no voice id"}));
}

TEST_F(ElevenOnServer, SpeechBodyAndAudioBytes) {
  std::string mp3 = "ID3";
  // Adds each value from 0 to 127, NUL and line feed included, then 128 times 'x', for 259 bytes
  // in all. The audio must survive being separated from the status line that curl appends.
  for (int i = 0; i < 256; ++i) mp3 += static_cast<char>(i < 128 ? i : 'x');
  server->route("POST", "/v1/text-to-speech/abc123?output_format=mp3_44100_128", {.body = mp3});
  // The voice id loses its hyphen to match the route, and the last argument selects the language
  // code: true sends "ur", false sends "en" as checked below.
  const auto audio = eleven::synthesize(at, eleven_test_key, "abc-123", "سلام\n\"hi\"", "eleven_v3", true);
  ASSERT_TRUE(audio) << audio.error();
  EXPECT_EQ(*audio, mp3);
  const auto log = server->requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, "{\"text\":\"سلام\\n\\\"hi\\\"\",\"model_id\":\"eleven_v3\",\"language_code\":\"ur\"}");
  EXPECT_EQ(log[0].header("Accept"), "audio/mpeg");
  server->route("POST", "/v1/text-to-speech/abc123?output_format=mp3_44100_128",
                {.status = 402, .body = R"({"detail":{"code":"paid_plan_required","message":"Needs a plan"}})"});
  EXPECT_EQ(eleven::synthesize(at, eleven_test_key, "abc123", "x", "m", false).error(),
            (ElevenError{Kind::PaidPlanRequired, "Needs a plan"}));
  EXPECT_NE(server->requests().back().body.find("\"language_code\":\"en\""), std::string::npos);
}

}  // namespace
}  // namespace qirt
