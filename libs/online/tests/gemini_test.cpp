/*
 * Checks how Gemini model ids are ranked, how answers are cleaned and how errors are sorted, first
 * on plain strings and tables, then through fetch_models and generate against a local server. The
 * server tests share one pattern: route sets the reply for a path, the call runs with the
 * fixture's endpoints and test key, and the result or the server's request log is compared. A
 * later route for the same path replaces the reply, so one test can walk through several answers.
 * These tests skip when the fixture gets no server.
 */
#include "qirt/online/gemini.hpp"

#include <gtest/gtest.h>

#include "online_fixture.hpp"

namespace qirt {
namespace {

using Kind = GeminiError::Kind;

std::vector<GeminiModel> models_of(std::initializer_list<const char*> ids) {
  std::vector<GeminiModel> out;
  for (const char* id : ids) out.push_back({id, id});
  return out;
}

TEST(GeminiModels, VersionsAndTextModels) {
  using V = std::pair<std::uint32_t, std::uint32_t>;
  EXPECT_EQ(gemini::model_version("gemini-2.5-flash"), (V{2, 5}));
  EXPECT_EQ(gemini::model_version("gemini-1.5-flash-8b"), (V{1, 5}));
  EXPECT_EQ(gemini::model_version("gemini-pro"), (V{0, 0}));
  EXPECT_EQ(gemini::model_version("gemini-3"), (V{3, 0}));
  // An empty part counts as 0, so 2..5 stops at {2, 0} and never reaches the 5.
  EXPECT_EQ(gemini::model_version("gemini-2..5"), (V{2, 0}));
  EXPECT_EQ(gemini::model_version("gemini-gemini-2.0"), (V{2, 0}));
  // 99999999999 is above the 32-bit maximum of 4294967295 and reads as 0, yet the part after the
  // dot is still taken, giving {0, 1}.
  EXPECT_EQ(gemini::model_version("gemini-99999999999.1"), (V{0, 1}));
  for (const char* id : {"gemini-2.5-flash", "gemini-pro", "gemini-x"}) EXPECT_TRUE(gemini::is_text_model(id)) << id;
  // The bare word without a dash fails, and so does an id holding a word such as image, tts or
  // live, wherever it stands. An unknown word passes, as gemini-x above shows.
  for (const char* id : {"gemini", "gemma-3", "gemini-embedding-001", "gemini-2.0-flash-image", "gemini-tts",
                         "gemini-2.5-flash-native-audio", "gemini-live-2.5", "gemini-robotics-er",
                         "gemini-2.5-computer-use", "gemini-vision"}) {
    EXPECT_FALSE(gemini::is_text_model(id)) << id;
  }
}

TEST(GeminiModels, ChoiceTable) {
  struct Case {
    std::vector<GeminiModel> models;
    ModelChoice choice;
    std::optional<std::string> chosen;
  };
  // Version decides only between models of equal standing: a stable 1.5 flash beats a 3.0 flash
  // preview, and the plain name beats the same version with -001. With nothing but lite models,
  // Fast takes the newest of them, 3.0. Best ranks even 1.0-exp above a 2.0 lite model.
  const Case cases[] = {
      {models_of({"gemini-2.5-flash", "gemini-2.5-pro", "gemini-2.0-flash"}), ModelChoice::Fast, "gemini-2.5-flash"},
      {models_of({"gemini-2.5-flash", "gemini-2.5-pro", "gemini-2.0-flash"}), ModelChoice::Best, "gemini-2.5-pro"},
      {models_of({"gemini-3.0-flash-preview", "gemini-1.5-flash"}), ModelChoice::Fast, "gemini-1.5-flash"},
      {models_of({"gemini-2.5-flash-001", "gemini-2.5-flash"}), ModelChoice::Fast, "gemini-2.5-flash"},
      {models_of({"gemini-2.5-flash-lite", "gemini-3.0-flash-lite", "gemini-2.0-flash-lite"}), ModelChoice::Fast,
       "gemini-3.0-flash-lite"},
      {models_of({"gemini-2.0-flash-lite", "gemini-1.0-exp"}), ModelChoice::Best, "gemini-1.0-exp"},
      {models_of({"gemini-exp-1206", "gemini-2.5-pro-preview"}), ModelChoice::Best, "gemini-2.5-pro-preview"},
      {{}, ModelChoice::Fast, std::nullopt},
  };
  for (const Case& c : cases) {
    const GeminiModel* got = gemini::choose_model(c.models, c.choice);
    // Must be an ASSERT: once both sides agree on whether there is a choice, reading c.chosen
    // below cannot hit an empty optional.
    ASSERT_EQ(got != nullptr, c.chosen.has_value());
    if (got) {
      EXPECT_EQ(got->id, *c.chosen) << c.models.size() << " models, " << c.choice;
    }
  }
  // Among entries with equal ids the later one wins. The display name is the sole difference, so
  // it tells which was picked.
  std::vector<GeminiModel> twins = {{"gemini-2.5-flash", "first"}, {"gemini-2.5-flash", "second"}};
  EXPECT_EQ(gemini::choose_model(twins, ModelChoice::Fast)->display_name, "second");
  // The same tie rule has to hold when no plain flash model exists and the choice falls to lite
  // models.
  std::vector<GeminiModel> fallback = {{"gemini-2.0-flash-lite", "a"}, {"gemini-2.0-flash-lite", "b"}};
  EXPECT_EQ(gemini::choose_model(fallback, ModelChoice::Fast)->display_name, "b");
}

TEST(GeminiAnswer, PartsAndCleaning) {
  // A part is dropped when its thought member is the boolean true, or when it is no object, like
  // 7. The string "yes" is not true, so "e" stays and the joined text is ab + cd + e.
  const auto parts = json::parse_document(
      R"([{"text":"ab"},{"text":"hidden","thought":true},{"text":"cd","thought":false},7,{"text":"e","thought":"yes"}])");
  EXPECT_EQ(gemini::answer_text(*parts->as_array()), "abcde");
  struct Case {
    std::string raw;
    std::string clean;
  };
  // A fence goes first, together with a one-word tag such as json; a first line with spaces is
  // content and stays. Then matching outer quotes are peeled layer by layer, so both kinds around
  // "both" disappear. Quotes that also occur inside, as in "one" and "two", are left alone, and a
  // lone quote cannot be its own partner.
  const Case cases[] = {
      {"```json\n{\"a\":1}\n```", "{\"a\":1}"},
      {"```\nplain\n```", "plain"},
      {"``` not a tag\nbody```", "not a tag\nbody"},
      {"```", ""},
      {"  \u201Cقوسین\u201D  ", "قوسین"},
      {"\"\u201Cboth\u201D\"", "both"},
      {"\u00ABguillemets\u00BB", "guillemets"},
      {"\"one\" and \"two\"", "\"one\" and \"two\""},
      {"\"", "\""},
      {"\"\"", ""},
      {"no quotes", "no quotes"},
  };
  for (const Case& c : cases) EXPECT_EQ(gemini::clean_answer(c.raw), c.clean) << c.raw;
}

TEST(GeminiClassify, RulesInOrder) {
  struct Case {
    std::uint16_t status;
    const char* body;
    GeminiError expected;
  };
  // Rows where two rules could match fix the order: 401 means BadKey even with PERMISSION_DENIED
  // in the body, and an unsupported token type beats the plain 403 rule. Details that are not
  // objects, like the 5, are passed over. Only Other carries text, taken from the message or else
  // built from the status, as in HTTP 418.
  const Case cases[] = {
      {400, R"({"error":{"message":"API key not valid. Please pass a valid API key."}})", {Kind::BadKey, ""}},
      {401, R"({"error":{"status":"PERMISSION_DENIED"}})", {Kind::BadKey, ""}},
      {403, R"({"error":{"details":[{"reason":"ACCESS_TOKEN_TYPE_UNSUPPORTED"}]}})", {Kind::WrongKeyType, ""}},
      {400, R"({"error":{"details":[5,{"reason":"API_KEY_INVALID"}]}})", {Kind::BadKey, ""}},
      {400, R"({"error":{"status":"UNAUTHENTICATED"}})", {Kind::BadKey, ""}},
      {403, "", {Kind::PermissionDenied, ""}},
      {400, R"({"error":{"status":"RESOURCE_EXHAUSTED","message":"m"}})", {Kind::QuotaExhausted, ""}},
      {429, "", {Kind::QuotaExhausted, ""}},
      {503, R"({"error":{"message":"overloaded"}})", {Kind::Unavailable, ""}},
      {400, R"({"error":{"message":"Bad thing"}})", {Kind::Other, "Bad thing"}},
      {418, "not json", {Kind::Other, "HTTP 418"}},
      {400, R"({"error":"text"})", {Kind::Other, "HTTP 400"}},
  };
  for (const Case& c : cases) EXPECT_EQ(gemini::classify_error(c.status, c.body), c.expected) << c.body;
}

// The text must come from the float itself. Widened to double first, 0.7f is about 0.699999988,
// and those digits would end up in the request body.
TEST(GeminiTemperature, ShortestTextOfTheFloat) {
  EXPECT_EQ(gemini::temperature_text(0.7f), "0.7");
  EXPECT_EQ(gemini::temperature_text(0.1f), "0.1");
  EXPECT_EQ(gemini::temperature_text(1.0f), "1");
}

using GeminiOnServer = OnServer;

TEST_F(GeminiOnServer, ListingKeepsUsableSafeModels) {
  // Two of the nine entries survive. The others fail on the text-model rule, the missing
  // generateContent, a name that is not a string, an entry that is no object, or characters such
  // as a slash, newline or question mark, which could alter the request path the id later becomes
  // part of. A model without displayName shows its id instead.
  server->route("GET", "/v1beta/models?pageSize=1000", {.body = R"({"models":[
      {"name":"models/gemini-2.5-flash","displayName":"Gemini 2.5 Flash","supportedGenerationMethods":["generateContent"]},
      {"name":"models/gemini-2.5-pro","supportedGenerationMethods":["countTokens","generateContent"]},
      {"name":"models/gemini-embedding-001","supportedGenerationMethods":["generateContent"]},
      {"name":"models/gemini-2.0-flash","supportedGenerationMethods":["countTokens"]},
      {"name":"models/gemini-x/../../etc","supportedGenerationMethods":["generateContent"]},
      {"name":"models/gemini-y\nz","supportedGenerationMethods":["generateContent"]},
      {"name":"models/gemini-q?a=1","supportedGenerationMethods":["generateContent"]},
      {"name":5,"supportedGenerationMethods":["generateContent"]},
      "not an object"]})"});
  const auto models = gemini::fetch_models(at, gemini_test_key);
  ASSERT_TRUE(models) << models.error();
  EXPECT_EQ(*models, (std::vector<GeminiModel>{{"gemini-2.5-flash", "Gemini 2.5 Flash"},
                                                {"gemini-2.5-pro", "gemini-2.5-pro"}}));
  EXPECT_EQ(server->requests().at(0).header("x-goog-api-key"), gemini_test_key);

  server->route("GET", "/v1beta/models?pageSize=1000",
                {.body = R"({"models":[{"name":"models/imagen-3","supportedGenerationMethods":["generateContent"]}]})"});
  // A readable list with no usable model is reported as NoModel, apart from a body that does not
  // parse, which gives Other.
  EXPECT_EQ(gemini::fetch_models(at, gemini_test_key).error().kind, Kind::NoModel);
  server->route("GET", "/v1beta/models?pageSize=1000", {.body = "{"});
  EXPECT_EQ(gemini::fetch_models(at, gemini_test_key).error(), (GeminiError{Kind::Other, "unreadable answer"}));
}

TEST_F(GeminiOnServer, GenerateSendsTheTemplateAndReadsTheAnswer) {
  const std::string path = "/v1beta/models/gemini-2.5-flash:generateContent";
  // The escapes stay literal in the raw string, so the JSON parser decodes them. Cleaning then
  // removes the fence and after it the curly quotes. The SAFETY reason does not matter here
  // because the answer has text.
  server->route("POST", path, {.body = R"({"candidates":[{"content":{"parts":[
      {"text":"thinking","thought":true},{"text":"```\n\u201Cجواب\u201D\n```"}]},"finishReason":"SAFETY"}]})"});
  const auto answer = gemini::generate(at, gemini_test_key, "gemini-2.5-flash", "sys \"x\"", "user\ntext", 0.7f);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer, "جواب");
  const auto log = server->requests();
  ASSERT_EQ(log.size(), 1u);
  // Compared as one string, so member order, the absence of spaces and the spelling 0.7 are fixed
  // as well as the values.
  EXPECT_EQ(log[0].body,
            R"({"systemInstruction":{"parts":[{"text":"sys \"x\""}]},"contents":[{"role":"user","parts":[{"text":"user\ntext"}]}],"generationConfig":{"temperature":0.7}})");
  EXPECT_FALSE(log[0].header("Accept").has_value() && *log[0].header("Accept") == "audio/mpeg");
}

// Request bodies read back to exactly the texts they were made from.
TEST_F(GeminiOnServer, BodiesReadBackToTheirInputs) {
  const std::string path = "/v1beta/models/gemini-2.5-flash:generateContent";
  server->route("POST", path, {.body = R"({"candidates":[{"content":{"parts":[{"text":"ok"}]}}]})"});
  // The explicit length 5 keeps the bytes after the NUL, which would otherwise end the text at
  // "a".
  const std::string texts[] = {std::string("a\0b\x01\x1f", 5), "\"quoted\" \\ back/slash \n\r\t",
                               "اردو \U0001F600 \u200F", ""};
  for (const std::string& t : texts) {
    // Without clearing, at(0) below would still be the request of the first round.
    server->clear_requests();
    // The added "!" makes the user text differ from the system text, so swapping the two would
    // show.
    ASSERT_TRUE(gemini::generate(at, gemini_test_key, "gemini-2.5-flash", t, t + "!", 0.3f));
    const auto body = json::parse_document(server->requests().at(0).body);
    ASSERT_TRUE(body) << server->requests().at(0).body;
    // Takes the first member by position, so parts must stay first in systemInstruction.
    const Json& system = (*body->get_object("systemInstruction"))[0].value;
    EXPECT_EQ(*(*system.as_array())[0].get_string("text"), t);
    const Json& contents = (*body->get_array("contents"))[0];
    EXPECT_EQ(*(*contents.get_array("parts"))[0].get_string("text"), t + "!");
    // Equal to the double 0.3 because the body holds the text 0.3; a widened 0.3f would be about
    // 0.300000012 and fail.
    EXPECT_EQ(*body->get_object("generationConfig")->at(0).value.as_number(), 0.3);
  }
}

TEST_F(GeminiOnServer, AnswersWithoutText) {
  const std::string path = "/v1beta/models/gemini-2.5-flash:generateContent";
  struct Case {
    const char* body;
    GeminiResult<std::string> expected;
  };
  // With no usable text, a block reason or a finish reason like SAFETY means Declined, while
  // MAX_TOKENS or a missing candidate gives Other. Blank text counts as none. A lone fence is text
  // before cleaning, so it succeeds with an empty string.
  const Case cases[] = {
      {R"({"promptFeedback":{"blockReason":"OTHER"}})", GeminiError{Kind::Declined, ""}},
      {R"({"candidates":[{"finishReason":"SAFETY"}]})", GeminiError{Kind::Declined, ""}},
      {R"({"candidates":[{"content":{"parts":[{"text":"  "}]},"finishReason":"PROHIBITED_CONTENT"}]})",
       GeminiError{Kind::Declined, ""}},
      {R"({"candidates":[{"finishReason":"MAX_TOKENS"}]})", GeminiError{Kind::Other, "no text in the answer"}},
      {R"({"candidates":[]})", GeminiError{Kind::Other, "no text in the answer"}},
      {R"({})", GeminiError{Kind::Other, "no text in the answer"}},
      {R"([1])", GeminiError{Kind::Other, "no text in the answer"}},
      {R"({"candidates":[{"content":{"parts":[{"text":"```"}]}}]})", std::string()},
      {"nope", GeminiError{Kind::Other, "unreadable answer"}},
  };
  for (const Case& c : cases) {
    server->route("POST", path, {.body = c.body});
    EXPECT_EQ(gemini::generate(at, gemini_test_key, "gemini-2.5-flash", "s", "u", 0.2f), c.expected) << c.body;
  }
  server->route("POST", path, {.status = 400, .body = R"({"error":{"message":"API key not valid"}})"});
  EXPECT_EQ(gemini::generate(at, gemini_test_key, "gemini-2.5-flash", "s", "u", 0.2f).error().kind, Kind::BadKey);
}

TEST_F(GeminiOnServer, UnsafeModelIdsStartNothing) {
  // Each id would bend or break the request path, so generate has to refuse it before contacting
  // the server; the empty log below proves that order.
  for (const char* id : {"..", ".", "", "a/b", "gemini-x\n", "m?x=1"}) {
    EXPECT_EQ(gemini::generate(at, gemini_test_key, id, "s", "u", 0.2f).error().kind, Kind::Other) << id;
  }
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace qirt
