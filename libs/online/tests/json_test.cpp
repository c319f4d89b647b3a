/*
 * Pins down the JSON reader and its quoting: which texts give a value, what that value is, and
 * where reading stops. Tables cover the grammar's edges, then random strings and trees are written
 * out and read back, and finally damaged or huge inputs go through the reader under a time limit.
 * The round trips lean on values_equal and quote, which have their own tables earlier. The random
 * engines have fixed seeds, so a failure can be repeated.
 */
#include "qirt/online/json.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "qirt/core/text.hpp"

namespace qirt {
namespace {

Json object(Json::Object members) { return Json(std::move(members)); }
Json array(Json::Array items) { return Json(std::move(items)); }
Json str(std::string s) { return Json(std::move(s)); }
// Taking a double means num(1) converts the integer before Json sees it and so gives a number,
// whatever other constructors Json has.
Json num(double d) { return Json(d); }

TEST(JsonDocument, EdgeCases) {
  struct Case {
    std::string text;
    std::optional<Json> expected;
  };
  const std::optional<Json> none;
  // The reader differs from strict JSON in places. A form feed is accepted before a value but not
  // after one or before a key. Leading zeros, "1." and "-.5" are numbers, and a raw newline may
  // stand in a string. Numbers too large become infinity and those too small become 0. Surrogate
  // escapes must come as a high and low pair, and a byte that is not UTF-8 fails the whole text.
  const Case cases[] = {
      {"", none},
      {"   ", none},
      {" {}", object({})},
      {"{}\r\n", object({})},
      {"{}\f", none},
      {"\f{}", object({})},
      {"[1\f]", none},
      {"[\f1]", array({num(1)})},
      {"[1,\f2]", array({num(1), num(2)})},
      {"{\f\"a\":1}", none},
      {"{\"a\":\f1}", object({{"a", num(1)}})},
      {"007", num(7)},
      {"1.", num(1)},
      {"-.5", num(-0.5)},
      {"-", none},
      {"+1", none},
      {"1e999", num(INFINITY)},
      {"-1e999", num(-INFINITY)},
      {"1e-999", num(0)},
      {"1.2.3", none},
      {"0x10", none},
      {"1e", none},
      {"1e+", none},
      {"2E+2", num(200)},
      {"[true x]", none},
      {"[truex]", none},
      {"true ", Json(true)},
      {"truex", none},
      {"tru", none},
      {"nul", none},
      {"false", Json(false)},
      {"null", Json()},
      {"[1,]", none},
      {"{\"a\":1,}", none},
      {"[1 2]", none},
      {"{\"a\" 1}", none},
      {"{a:1}", none},
      {"\"\\ud83d\\ude00\"", str("\U0001F600")},
      {"\"\\ud83d\"", none},
      {"\"\\ude00\"", none},
      {"\"\\ud83dx\"", none},
      {"\"\\ud83d\\u0041\"", none},
      {"\"\\u0041\"", str("A")},
      {"\"\\u00e9\"", str("é")},
      {"\"\\u00E9\"", str("é")},
      {"\"\\u00\"", none},
      {"\"\\x\"", none},
      {"\"\\u0000\"", str(std::string(1, '\0'))},
      {"\"a\nb\"", str("a\nb")},
      {"\"\\/\\b\\f\\n\\r\\t\\\\\\\"\"", str("/\b\f\n\r\t\\\"")},
      {"\"open", none},
      {"\"\xff\"", none},
      {"[]", array({})},
      {"[ ]", array({})},
  };
  for (const Case& c : cases) {
    const auto got = json::parse_document(c.text);
    // Stops the test on a mismatch, so that both optionals hold a value when they are read below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << "text: " << json::quote(c.text);
    if (got) {
      EXPECT_TRUE(json::values_equal(*got, *c.expected)) << json::quote(c.text) << " gave " << *got;
    }
  }
}

TEST(JsonParse, LiteralLeavesTheNextByteToTheCaller) {
  // parse reads one value and leaves the position just behind it, 4 after "true". Judging what
  // follows is up to the caller: parse_document refuses this same text because of the x.
  JsonReader r{"truex", 0, 0};
  const auto v = json::parse(r);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, Json(true));
  EXPECT_EQ(r.position, 4u);
  // The number ends at the x, so the value is 0 and one byte is used.
  JsonReader hex{"0x10", 0, 0};
  EXPECT_EQ(json::parse(hex), num(0));
  EXPECT_EQ(hex.position, 1u);
}

TEST(JsonParse, SixtyFourContainersReadSixtyFiveFail) {
  // nested(2) gives "[[]]", so n is exactly the number of containers open at once.
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  EXPECT_TRUE(json::parse_document(nested(64)));
  EXPECT_FALSE(json::parse_document(nested(65)));
  std::string objects;
  // Objects count towards the same limit. The text is well formed, with 65 braces opened and
  // closed, so depth is what makes it fail.
  for (int i = 0; i < 65; ++i) objects += "{\"a\":";
  objects += "1" + std::string(65, '}');
  EXPECT_FALSE(json::parse_document(objects));
}

TEST(JsonGet, FirstMemberWinsAndWrongKindIsAbsent) {
  const auto v = json::parse_document(R"({"a":1,"a":2,"s":5,"s":"late"})");
  ASSERT_TRUE(v);
  ASSERT_NE(v->get("a"), nullptr);
  EXPECT_EQ(*v->get("a"), num(1));
  // Duplicates are kept in the object, two of "a" and two of "s"; get simply returns the first.
  EXPECT_EQ(v->as_object()->size(), 4u);
  // The typed lookup does not go on to the later "s" that is a string.
  EXPECT_EQ(v->get_string("s"), nullptr);  // the first "s" is a number
  ASSERT_NE(v->get_number("s"), nullptr);
  EXPECT_EQ(v->get("missing"), nullptr);
  EXPECT_EQ(num(1).get("a"), nullptr);
}

TEST(JsonQuote, Table) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"a\"b\\c\n", R"("a\"b\\c\n")"},
      {"\x01", R"("\u0001")"},
      {"\x1b", R"("\u001b")"},
      {"\x08\x0c", R"("\u0008\u000c")"},
      {"\t\r", R"("\t\r")"},
      {"a/b\x7f", "\"a/b\x7f\""},
      {"اردو", "\"اردو\""},
      {std::string(1, '\0'), R"("\u0000")"},
  };
  for (const Case& c : cases) EXPECT_EQ(json::quote(c.text), c.quoted);
}

// Equality follows floating-point rules, so NaN differs from itself and 0.0 equals -0.0. Objects
// compare member by member in order: the same pairs in another order are unequal.
TEST(JsonEqual, NumbersAndMemberOrder) {
  EXPECT_FALSE(json::values_equal(num(NAN), num(NAN)));
  EXPECT_TRUE(json::values_equal(num(0.0), num(-0.0)));
  EXPECT_FALSE(json::values_equal(object({{"a", num(1)}, {"b", num(2)}}), object({{"b", num(2)}, {"a", num(1)}})));
  EXPECT_FALSE(json::values_equal(Json(), Json(false)));
  EXPECT_FALSE(json::values_equal(array({num(1)}), array({num(1), num(1)})));
}

// ---- round trips -------------------------------------------------------

std::string random_text(std::mt19937& random, std::size_t max_chars) {
  // Mixes characters that need escaping with code points of one to four UTF-8 bytes. Surrogates
  // are left out, since UTF-8 cannot encode them.
  static constexpr char32_t pool[] = {0x0,  0x1,   0x8,   0x9,    0xa,    0xc,     0xd,    0x1b, 0x1f,
                                      '"',  '\\',  '/',   'a',    'Z',    ' ',     0x7f,   0x80, 0xe9,
                                      0x627, 0x6cc, 0x200f, 0xfeff, 0xfffd, 0x1F600, 0x10FFFF};
  std::string out;
  const std::size_t n = random() % (max_chars + 1);
  for (std::size_t i = 0; i < n; ++i) text::append(out, pool[random() % std::size(pool)]);
  return out;
}

// The test's own printer: every string through `json::quote`, numbers as the
// shortest text that reads back (from `std::to_chars`).
std::string print(const Json& v) {
  switch (v.kind()) {
    case JsonKind::Null: return "null";
    case JsonKind::Bool: return *v.as_bool() ? "true" : "false";
    case JsonKind::Number: {
      // The shortest form of a double takes at most 24 characters, so 64 is ample. to_chars writes
      // no terminator, hence the string built from both ends.
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, *v.as_number()).ptr;
      return std::string(buffer, end);
    }
    case JsonKind::String: return json::quote(*v.as_string());
    case JsonKind::Array: {
      std::string out = "[";
      // A size above 1 means something already follows the bracket, so a separator is due.
      for (const Json& e : *v.as_array()) out += (out.size() > 1 ? ", " : "") + print(e);
      return out + "]";
    }
    case JsonKind::Object: {
      std::string out = "{";
      for (const JsonMember& m : *v.as_object()) {
        // The newline, space and tab around the separators make the reader skip whitespace there
        // too.
        out += (out.size() > 1 ? ",\n" : "") + json::quote(m.key) + " :\t" + print(m.value);
      }
      return out + "}";
    }
  }
  return {};
}

Json random_tree(std::mt19937& random, int depth) {
  // At depth 0 the kind is 0 to 3, all scalars, which ends the recursion. Starting from 5, a tree
  // nests at most five containers, far below the limit of 64.
  const int kind = static_cast<int>(random() % (depth > 0 ? 6 : 4));
  switch (kind) {
    case 0: return Json();
    case 1: return Json(random() % 2 == 0);
    case 2: {
      std::uniform_real_distribution<double> d(-1e6, 1e6);
      // Both random numbers are drawn even when a fixed value is picked. The fixed ones cover
      // signed zero and extremes such as 5e-324, the smallest positive double. Infinity and NaN
      // are absent because print would write them as words JSON lacks.
      const double values[] = {0.0, -0.0, 1e300, -2.5e-300, 5e-324, d(random), std::round(d(random))};
      return num(values[random() % std::size(values)]);
    }
    case 3: return str(random_text(random, 12));
    case 4: {
      Json::Array items;
      for (auto n = random() % 5; n > 0; --n) items.push_back(random_tree(random, depth - 1));
      return array(std::move(items));
    }
    default: {
      Json::Object members;
      for (auto n = random() % 5; n > 0; --n) {
        members.push_back({random_text(random, 6), random_tree(random, depth - 1)});
      }
      return object(std::move(members));
    }
  }
}

TEST(JsonRoundTrip, QuotedTextReadsBack) {
  std::mt19937 random(2024);
  for (int i = 0; i < 2000; ++i) {
    const std::string t = random_text(random, 40);
    const auto back = json::parse_document(json::quote(t));
    ASSERT_TRUE(back) << json::quote(t);
    ASSERT_NE(back->as_string(), nullptr);
    ASSERT_EQ(*back->as_string(), t) << json::quote(t);
  }
}

TEST(JsonRoundTrip, PrintedTreesReadBackEqual) {
  // The engine gives the same sequence everywhere, but uniform_real_distribution may turn it into
  // different numbers under another standard library.
  std::mt19937 random(99);
  for (int i = 0; i < 500; ++i) {
    const Json tree = random_tree(random, 5);
    const std::string printed = print(tree);
    const auto back = json::parse_document(printed);
    ASSERT_TRUE(back) << printed;
    ASSERT_TRUE(json::values_equal(*back, tree)) << printed;
  }
}

// ---- seeded fuzz -------------------------------------------------------

class JsonFuzz : public ::testing::Test {
 protected:
  // Parses within a time bound and reports whether a value came out.
  static bool reads(std::string_view text) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = json::parse_document(text).has_value();
    const auto spent = std::chrono::steady_clock::now() - start;
    // Checked once parsing has returned: it reports a slow parse but does not interrupt one.
    EXPECT_LT(spent, std::chrono::seconds(2)) << text.size() << " bytes";
    return ok;
  }
};

// Each text is one object ending in its closing brace, with nothing after it. The truncation test
// depends on that, since a shorter prefix then always lacks the brace.
const char* const fixtures[] = {
    R"({"voices":[{"voice_id":"abc","name":" Asad ","labels":{"accent":"pakistani"},"verified_languages":[{"language":"ur","accent":"lahori"}]}],"has_more":true,"next_page_token":"t1"})",
    R"({"models":[{"name":"models/gemini-2.5-flash","displayName":"Gemini 2.5 Flash","supportedGenerationMethods":["generateContent","countTokens"]}]})",
    R"({"candidates":[{"content":{"parts":[{"text":"\u0627\u0631\u062f\u0648","thought":false}]},"finishReason":"STOP"}],"promptFeedback":{}})",
    R"({"version":"v0.15.0","linux":"https://example.test/a.tar.gz","sha256":{"linux":"00"},"n":[-1.5e-3,0,1E+2,null,true,false]})",
};

TEST_F(JsonFuzz, MutatedFixturesNeverCrash) {
  std::mt19937 random(12345);
  // Structural characters, pieces of numbers and literals, and bytes that break UTF-8. The "- 1"
  // below leaves out the literal's terminator.
  static constexpr char bytes[] = "{}[]\":,\\ntfu0-9.eE\f\r\t \x80\xc3\xff";
  for (const char* fixture : fixtures) {
    const std::string base = fixture;
    ASSERT_TRUE(reads(base)) << base;
    for (int round = 0; round < 2000; ++round) {
      std::string m = base;
      for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
        const std::size_t at = random() % m.size();
        switch (random() % 3) {
          case 0: m[at] = bytes[random() % (sizeof bytes - 1)]; break;
          case 1: m.insert(at, 1, bytes[random() % (sizeof bytes - 1)]); break;
          default: m.erase(at, 1 + random() % 3); break;
        }
        // Up to three bytes go per erase, so the text can run empty; the next edit would then take
        // a remainder by zero.
        if (m.empty()) m = "x";
      }
      // The result is ignored because an edit may well leave valid JSON; finishing in time is what
      // counts.
      reads(m);
    }
  }
}

TEST_F(JsonFuzz, NoValueFromAnyTruncation) {
  for (const char* fixture : fixtures) {
    const std::string_view text = fixture;
    for (std::size_t n = 0; n < text.size(); ++n) {
      EXPECT_FALSE(reads(text.substr(0, n))) << text.substr(0, n);
    }
  }
}

TEST_F(JsonFuzz, InvalidUtf8AtEachByteReadsAsNothing) {
  const std::string text = fixtures[0];
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string bad = text;
    // The byte 0xff occurs nowhere in UTF-8, so it must fail in a string and between tokens alike.
    bad[at] = '\xff';
    EXPECT_FALSE(reads(bad)) << at;
  }
}

TEST_F(JsonFuzz, HugeInputsStayBounded) {
  // The depth limit has to stop these long before 10,000 levels of recursion.
  EXPECT_FALSE(reads(std::string(10'000, '[') + std::string(10'000, ']')));
  EXPECT_FALSE(reads(std::string(10'000, '{')));
  std::string deep_objects;
  for (int i = 0; i < 10'000; ++i) deep_objects += R"({"a":)";
  EXPECT_FALSE(reads(deep_objects));
  const std::string digits(1 << 20, '7');
  ASSERT_TRUE(reads(digits));
  EXPECT_EQ(*json::parse_document(digits), num(INFINITY));
  EXPECT_EQ(*json::parse_document("1e999999"), num(INFINITY));
  EXPECT_EQ(*json::parse_document("-1e999999999999999999999"), num(-INFINITY));
  // A zero stays zero whatever its exponent.
  EXPECT_EQ(*json::parse_document("0.000e999999"), num(0));
  EXPECT_EQ(*json::parse_document("1e-999999"), num(0));
  // The 1 stands behind 1,048,576 zeros, so adding 999 to the exponent still leaves it far below
  // the smallest double. Judging by the exponent alone would wrongly give infinity.
  EXPECT_EQ(*json::parse_document("0." + std::string(1 << 20, '0') + "1e999"), num(0));
}

}  // namespace
}  // namespace qirt
