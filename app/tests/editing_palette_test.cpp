// The command bar: the list and its pairing across languages, the ranking
// and page queries, and the bar's messages.

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/editing/palette.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/typing.hpp"
#include "editing_fixture.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;

// Checks the command bar from its scoring rule up to its messages. Small hand-made entries pin
// exact scores, ties and page queries. Lists built from a whole App are then compared in English
// and Urdu, row by row, because ranking pairs rows by index and action. A plain second scorer over
// decoded text is the yardstick for the real one, and a ranking over both whole lists is the
// yardstick for the bar while scripts are opened and typed into. The last test opens the bar, sets
// queries, moves the selection and runs rows.
CommandEntry entry(std::string label, std::string_view keywords, std::uint8_t kind = 0) {
  CommandAction a;
  a.kind = kind;
  return CommandEntry{std::move(label), a, keywords, std::nullopt};
}

// The label must match exactly. The pointer leads into the caller's list, so that list has to
// outlive it; null means no such row, which the tests use to check that a row is absent.
const CommandEntry* find_label(const std::vector<CommandEntry>& list, std::string_view label) {
  for (const CommandEntry& e : list)
    if (e.label == label) return &e;
  return nullptr;
}

// For "ns" in "new script" the n at 0 earns 20; the s at 4 earns 10, plus 10 for following a
// space, less 3 for the characters skipped, which makes 37. For "sav" in "save" it is 20 + 25 + 25
// = 70.
TEST(PaletteRanking, FuzzyScores) {
  struct Case { const char* text; const char* query; bool matched; std::int32_t score; } cases[] = {
      {"save", "sav", true, 70},
      {"save write fountain", "sav", true, 70},
      {"new script", "ns", true, 37},
      {"save version", "sv", true, 29},  // the v of save, never retried
      {"save", "", true, 0},
      {"save", "x", false, 0},
      {"save", "s a", true, 45},  // spaces in the query are skipped
  };
  for (const Case& c : cases) {
    const auto [matched, score] = palette::fuzzy_match(c.text, c.query);
    EXPECT_EQ(matched, c.matched) << c.text << " / " << c.query;
    if (c.matched) {
      EXPECT_EQ(score, c.score) << c.text << " / " << c.query;
    }
  }
  EXPECT_EQ(palette::score_command(entry("Save", "save write fountain"), "sav"), 70);
  EXPECT_EQ(palette::score_command(entry("Open", "save write"), "sav"), 65) << "keywords count 5 less";
}

TEST(PaletteRanking, TiesKeepListOrderAndTwinsCount) {
  const std::vector<CommandEntry> entries = {entry("Undo", "undo"), entry("Save", "save", 20), entry("Saved", "x", 21)};
  EXPECT_EQ(palette::rank_commands(entries, "  "), (std::vector<std::size_t>{0, 1, 2}));
  // "Save" and "Saved" both reach 70 through their labels, so list order decides between them;
  // "Undo" has no s and drops out.
  EXPECT_EQ(palette::rank_commands(entries, "sav"), (std::vector<std::size_t>{1, 2}));
  // Rows pair up by index and action. Row 1 has kind 20 on both sides, so its Urdu label may
  // answer for it; row 2 has kind 21 against 99, so its label is not used although it equals the
  // query.
  const std::vector<CommandEntry> urdu = {entry("واپس کریں", "undo"), entry("محفوظ کریں", "save", 20),
                                          entry("محفوظ", "x", 99)};
  const auto twin = palette::score_command_either_language(entries[1], 1, "محفوظ", urdu);
  ASSERT_TRUE(twin);
  // Five letters in a row from the start give 20 + 4 times 25 = 120, and coming through the twin
  // costs 3, so 117.
  EXPECT_EQ(*twin, palette::fuzzy_match("محفوظ کریں", "محفوظ").second - 3);
  EXPECT_FALSE(palette::score_command_either_language(entries[2], 2, "محفوظ", urdu)) << "a twin of another action";
}

TEST(PaletteRanking, PageNumbersAndBoldPositions) {
  // The digits may be ASCII, Arabic or Persian, and leading zeros are dropped. 99999999999 does
  // not fit in 32 bits and gives no page rather than a wrapped number.
  struct Case { const char* query; std::optional<std::uint32_t> page; } cases[] = {
      {"p. 12", 12}, {"P12", 12}, {"12", 12}, {"ص ۱۲", 12}, {"  007 ", 7}, {"12a", std::nullopt},
      {"+12", std::nullopt}, {"p", std::nullopt}, {"99999999999", std::nullopt}, {"٣", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(palette::page_number_query(c.query), c.page) << c.query;
  EXPECT_EQ(palette::matched_positions("New Script", "ns"), (std::vector<std::size_t>{0, 4}));
  EXPECT_FALSE(palette::matched_positions("New Script", "nx"));
  EXPECT_FALSE(palette::matched_positions("New Script", " "));
}

struct PaletteTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, editing_fixture::long_script(160));
};

TEST_F(PaletteTest, EnglishAndUrduListsPairUpByAction) {
  app.recent = {"/tmp/one.fountain", "/tmp/two.qirt"};
  app.editor.script.blocks[0].tag = TagColour::Green;
  app.editor.script.blocks[0].bookmark = true;
  // The scene rows follow the caret: block 3 still belongs to the first heading, so the rows below
  // speak of scene 1 and of the tag and bookmark set on block 0.
  editor::move_caret_to(app.editor, 3, 0, false);
  const auto english = palette::command_list(app, false);
  const auto urdu = palette::command_list(app, true);
  // The loop indexes both lists with one i, so unequal sizes must stop the test here.
  ASSERT_EQ(english.size(), urdu.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(english[i].action, urdu[i].action) << i << " " << english[i].label;
    EXPECT_EQ(english[i].keywords, urdu[i].keywords) << i;
  }
  EXPECT_EQ(english[0].label, "Save");
  EXPECT_EQ(urdu[0].label, "محفوظ کریں");
  EXPECT_EQ(english[13].label, "Delete scene 1");
  // Colours skip the heading's own; a tagged heading offers "No colour".
  EXPECT_FALSE(find_label(english, "Scene colour: Green"));
  EXPECT_TRUE(find_label(english, "Scene colour: No colour"));
  EXPECT_TRUE(find_label(english, "Remove bookmark"));
  EXPECT_TRUE(find_label(english, "Next bookmark"));
  EXPECT_FALSE(find_label(english, "Element: Action")) << "the caret line's own kind";
  EXPECT_EQ(find_label(english, "Element: Lyric")->shortcut, "9");
  EXPECT_TRUE(find_label(english, "Mark changes: Blue revision"));
  EXPECT_TRUE(find_label(urdu, "کاغذ: اے\u00A0فور"));
  // The open script is left out of the recent rows, yet the row for two.qirt still carries 1, its
  // index in app.recent and not its place among the rows shown.
  app.path = "/tmp/one.fountain";
  const auto recent = palette::command_list(app, false);
  const CommandEntry* two = find_label(recent, "Open recent: two.qirt");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->action.recent, 1u);
  EXPECT_FALSE(find_label(recent, "Open recent: one.fountain"));
}

TEST_F(PaletteTest, SwitchesNameWhatTheyLeadTo) {
  app.urdu_keys = true;
  app.focus_mode = true;
  const auto list = palette::command_list(app, false);
  // Rows are read by position, so a command added earlier in the list shifts these numbers. Each
  // switch names the state it leads to: the Urdu keyboard is on, so its row says Off.
  EXPECT_EQ(list[9].label, "Urdu phonetic keyboard: Off");
  EXPECT_EQ(list[29].label, "Leave focus mode");
  EXPECT_EQ(list[35].label, "Start a 25-minute writing sprint");
  EXPECT_EQ(list[55].label, "Interface in Urdu · اردو");
}

TEST_F(PaletteTest, RankingSavePutsSaveFirstAndPagesComeFirst) {
  app.command_query = "sav";
  CommandRanking r = palette::matching_commands(app);
  ASSERT_FALSE(r.order.empty());
  EXPECT_EQ(r.entries[r.order[0]].label, "Save");
  app.command_query = "محفوظ";
  r = palette::matching_commands(app);
  ASSERT_FALSE(r.order.empty());
  EXPECT_EQ(r.entries[r.order[0]].label, "Save") << "through its Urdu twin";
  ASSERT_GE(app.layout.pages.size(), 3u);
  app.command_query = "p. 2";
  r = palette::matching_commands(app);
  EXPECT_EQ(r.entries[r.order[0]].label, "Go to page 2");
  EXPECT_EQ(r.entries[r.order[0]].action.page, 2u);
  app.command_query = "0";
  r = palette::matching_commands(app);
  // "0" may match other rows or none at all. Testing for an empty order first keeps order[0] from
  // being read when there is no row.
  EXPECT_TRUE(r.order.empty() || r.entries[r.order[0]].action.kind != 62);
}

// The match as first written: the text decoded whole, then searched.
std::pair<bool, std::int32_t> fuzzy_match_over_decoded_text(std::string_view text_in, std::string_view query) {
  // Decoding first makes every position below count characters, not bytes, so a skipped Urdu
  // letter costs the same as a skipped Latin one.
  std::u32string c;
  for (std::size_t at = 0; at < text_in.size();) c.push_back(text::decode(text_in, at));
  auto alphanumeric = [](char32_t ch) {
    if (u_isUAlphabetic(static_cast<UChar32>(ch))) return true;
    const auto type = u_charType(static_cast<UChar32>(ch));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
  };
  std::size_t start = 0;
  std::int32_t score = 0;
  std::optional<std::size_t> previous;
  for (std::size_t at = 0; at < query.size();) {
    const char32_t q = text::decode(query, at);
    if (u_isUWhiteSpace(static_cast<UChar32>(q))) continue;
    std::size_t m = start;
    while (m < c.size() && c[m] != q) ++m;
    if (m >= c.size()) return {false, 0};
    // The first character of the text earns a flat 20. Handling it apart also keeps c[m - 1] below
    // from reaching before the start.
    if (m == 0) {
      score += 20;
    } else {
      score += previous && *previous == m - 1 ? 25 : 10;
      if (!alphanumeric(c[m - 1])) score += 10;
    }
    // The cost of skipped characters stops at 10, however far away the match lies. The search
    // began at start, so m - start cannot go below zero.
    score -= static_cast<std::int32_t>(std::min<std::size_t>(m - start, 10));
    // The search only moves forward and never tries a later match for a better score. With "sv" in
    // "save version" the v at 2 is taken: 20 + 10 - 1 = 29, though the v of "version" would have
    // given 36.
    start = m + 1;
    previous = m;
  }
  return {true, score};
}

TEST_F(PaletteTest, RankingMatchesTheMatchOverDecodedText) {
  const std::vector<std::string> queries = {
      "sav", "s", "ns", "sv", "go to", "  page ", "scene", "int", "zzz", "ee", "e e e", "ctrl",
      "محفوظ", "منظر", "م", "ک ر", "p. 2", "12", "۱۲", "Save", "é", "\xFF", "a\xC3", "house day", "line 1"};
  for (bool urdu : {false, true}) {
    app.ui_urdu = urdu;
    const std::vector<CommandEntry> entries = palette::command_list(app, urdu);
    const std::vector<CommandEntry> other = palette::command_list(app, !urdu);
    for (const std::string& query : queries) {
      const std::string q = palette::lowered_query(query);
      std::vector<std::pair<std::int32_t, std::size_t>> scored;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        // The query was lowered, so the label must be too; the keywords are compared as they
        // stand.
        const std::string label = text::to_lower(entries[i].label);
        for (std::string_view t : {std::string_view(label), entries[i].keywords})
          EXPECT_EQ(palette::fuzzy_match(t, q), fuzzy_match_over_decoded_text(t, q)) << t << " / " << q;
        std::optional<std::int32_t> best;
        // Keeps the best of up to three matches after its deduction: 0 for the label, 5 for the
        // keywords, 3 for the twin's label, which counts only when the actions are equal.
        auto take = [&best](std::pair<bool, std::int32_t> m, std::int32_t less) {
          if (m.first) best = best ? std::max(*best, m.second - less) : m.second - less;
        };
        take(fuzzy_match_over_decoded_text(label, q), 0);
        take(fuzzy_match_over_decoded_text(entries[i].keywords, q), 5);
        if (other[i].action == entries[i].action)
          take(fuzzy_match_over_decoded_text(text::to_lower(other[i].label), q), 3);
        if (best) scored.emplace_back(*best, i);
      }
      // The sort has to be stable, because rows with equal scores must stay in list order.
      std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      std::vector<std::size_t> want;
      for (const auto& s : scored) want.push_back(s.second);
      if (palette::lowered_query(query).empty()) continue;
      EXPECT_EQ(palette::rank_commands_bilingual(entries, other, query), want) << query << (urdu ? " (Urdu)" : "");
    }
  }
}

// The bar's ranking against the same ranked over both whole lists, the scene
// rows' twins in the other language included.
CommandRanking ranking_over_whole_lists(const App& app) {
  CommandRanking r;
  r.entries = palette::command_list(app, app.ui_urdu);
  r.order = palette::rank_commands_bilingual(r.entries, palette::command_list(app, !app.ui_urdu),
                                             app.command_query.value_or(""));
  return r;
}

TEST(PaletteRanking, TheBarRanksAsOverBothWholeListsAsTheWriterTypesEditsAndOpens) {
  ManualClock clock;
  App app = app_with_script(clock,
                            "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\n"
                            "ext. café zürich – dawn\n\nSnow.\n\n"
                            "INT. İSTANBUL FLAT - DAY\n\nA kettle.\n\n"
                            ".چائے خانہ - رات\n\nچائے ٹھنڈی ہے\n");
  TempFolder folder("qirt-palette-ranking");
  const std::filesystem::path other = folder.path / "other.fountain";
  // The stream is a temporary, so the file is closed and written out at the end of this statement,
  // before the app opens it.
  std::ofstream(other, std::ios::binary) << "EXT. ROOF - NIGHT\n\nWind.\n\nint. cellar - later\n\nDark.\n\n.چھت - رات\n\nہوا\n";
  app.recent = {other.string()};
  const std::vector<std::string> queries = {"sav",  "int",     "day",   "café",  "i̇stanbul", "istanbul", "ext dawn",
                                            "çay",  "چائے",    "محفوظ", "منظر",  "recent",   "other",    "roof",
                                            "cellar", "zzz", "  "};
  // An ASSERT in here leaves only this lambda, not the test. Each call ends with the interface in
  // Urdu and the bar open, which the steps between calls have to reckon with.
  auto check = [&](const char* when) {
    for (bool urdu : {false, true}) {
      main::update(app, msg::SetInterfaceLanguage{static_cast<std::uint8_t>(urdu)});
      ASSERT_EQ(app.ui_urdu, urdu);
      if (!app.command_query) main::update(app, MessageTag::ToggleCommandBar);
      for (const std::string& query : queries) {
        main::update(app, msg::CommandQueryChanged{query});
        // The whole-list ranking has no row for a page number, so a query that asks for a page
        // could not be compared with it.
        ASSERT_FALSE(palette::page_number_query(query));
        EXPECT_EQ(palette::matching_commands(app), ranking_over_whole_lists(app))
            << when << ": " << query << (urdu ? " (Urdu)" : "");
      }
    }
  };
  check("as opened");
  // The interface is in Urdu after the check, so this English label is typed against rows shown in
  // the other language. The empty row number then runs the selected row.
  main::update(app, msg::CommandQueryChanged{"Open recent: other.fountain"});
  main::update(app, msg::RunCommandRow{std::nullopt});
  ASSERT_EQ(app.path, other);
  check("after another script was opened");
  main::update(app, MessageTag::ToggleCommandBar);
  ASSERT_FALSE(app.command_query);
  const std::size_t last = app.editor.script.blocks.size() - 1;
  editor::move_caret_to(app.editor, last, app.editor.script.blocks[last].text.size(), false);
  main::update(app, editing_fixture::named(gui::NamedKey::Enter));
  // Enter has made a new last block; it becomes a heading before the text is typed, so the scene
  // rows gain a heading for queries such as "çay".
  main::update(app, msg::SetBlockKind{static_cast<std::uint8_t>(BlockKind::SceneHeading)});
  main::update(app, msg::TypedText{"ext. çay bahçesi - day"});
  ASSERT_EQ(app.editor.script.blocks.back().text, "ext. çay bahçesi - day");
  check("after a heading was typed");
}

TEST_F(PaletteTest, CommandBarMessages) {
  main::update(app, MessageTag::ToggleCommandBar);
  ASSERT_TRUE(app.command_query);
  main::update(app, msg::CommandQueryChanged{"zoom"});
  const std::size_t rows = palette::matching_commands(app).order.size();
  ASSERT_GE(rows, 3u);
  // From row 0 a step of -1 wraps to the last row, and the next step of 1 wraps back to 0.
  main::update(app, msg::MoveCommandSelection{-1});
  EXPECT_EQ(app.command_selection, rows - 1);
  main::update(app, msg::MoveCommandSelection{1});
  EXPECT_EQ(app.command_selection, 0u);
  main::update(app, msg::RunCommandRow{rows + 5});
  EXPECT_TRUE(app.command_query) << "a row past the list does nothing";
  main::update(app, msg::CommandQueryChanged{"focus mode"});
  main::update(app, msg::RunCommandRow{std::nullopt});
  EXPECT_FALSE(app.command_query);
  EXPECT_TRUE(app.focus_mode);
}

}  // namespace
}  // namespace qirt
