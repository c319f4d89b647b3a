// The home screen's cards: what each shows, the lists they keep in step, and
// the card menu's commands.

#include <gtest/gtest.h>

#include <fstream>

#include "app/files/home_actions.hpp"
#include "app/files/home_cards.hpp"
#include "app/files/home_page.hpp"
#include "app/files/home_view.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/tests/support/fixture.hpp"
#include "app/tests/support/tasks.hpp"
#include "qirt/formats/fountain.hpp"

namespace qirt {
namespace {

// The temporary stream closes at the end of the statement, so the text is written out before the
// next line reads it. Binary mode keeps the line ends as given.
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The result is the first line that still has text once emphasis marks and outer spaces are gone.
// Blank lines ahead of Third line are passed over, the carriage return after A is dropped, and a
// value of marks alone gives nothing.
TEST(HomeCards, PlainLinesOfTitleValues) {
  struct Case { std::string value; std::optional<std::string> line; };
  const std::vector<Case> cases = {{"**Rain**\nsecond", "Rain"}, {"\n\n  Third line  ", "Third line"},
                                   {"*_**_*", std::nullopt},      {"A\r\nB", "A"},
                                   {"   ", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(home::first_plain_line(c.value), c.line) << c.value;
}

TEST(HomeCards, TitledOpeningAndUnreadable) {
  Script titled = fountain::parse("INT. A - DAY\n");
  // The Author value is blank, so the card takes Authors, Sana, instead. The title loses its
  // emphasis marks.
  titled.title.fields = {TitleField{"Title", "**Rain**"}, TitleField{"Author", "  "}, TitleField{"Authors", "Sana"},
                         TitleField{"Credit", "written by"}};
  const auto card = home::read_title_meta("/x/rain.qirt", titled, true, 3, 1700000000);
  EXPECT_EQ(card.name, "Rain");
  EXPECT_EQ(card.episodes, std::optional<std::uint64_t>(3));
  EXPECT_EQ(card.content, (home::CardContent{home::card_content::Titled{"Rain", "written by", "Sana"}}));
  // A single episode gives no count at all, where three gave 3.
  EXPECT_FALSE(home::read_title_meta("/x/a.qirt", titled, true, 1, std::nullopt).episodes);

  Script untitled;
  // Nine blocks with the second one blank leave eight lines with text, of which the card keeps the
  // first seven, trimmed.
  for (int i = 0; i < 9; ++i) untitled.blocks.push_back(Block::make(BlockKind::Action, i == 1 ? "  " : " line "));
  const auto opening = home::read_title_meta("/x/draft.fountain", untitled, false, 1, std::nullopt);
  EXPECT_EQ(opening.name, "draft");
  const auto& lines = std::get<home::card_content::Opening>(opening.content).lines;
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].text, "line");
  EXPECT_TRUE(std::get<home::card_content::Opening>(home::read_title_meta("/x/e.qirt", Script{}, false, 1, {}).content)
                  .lines.empty());
}

TEST(HomeCards, LoadingSkipsMissingFilesAndPrefersTheOpenedStamp) {
  testing::TempFolder folder("qirt-home-cards");
  const auto script = folder.path / "story.fountain";
  const auto word = folder.path / "letter.docx";
  write(script, "Title: Story\n\nINT. A - DAY\n\nTwo words.\n");
  // This file exists but cannot be read as a Word document, so it keeps a card marked Unreadable,
  // while gone.qirt gets none.
  write(word, "not really a word file");
  const std::vector<std::string> recent = {(folder.path / "gone.qirt").string(), script.string(), word.string()};
  const auto cards = home::load_recent_cards(recent, {OpenedStamp{script.string(), 1700000000}});
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].name, "Story");
  EXPECT_EQ(cards[0].stamp, std::optional<std::uint64_t>(1700000000));
  EXPECT_EQ(cards[1].name, "letter");
  EXPECT_TRUE(std::holds_alternative<home::card_content::Unreadable>(cards[1].content));
  EXPECT_EQ(cards[1].words, 0u);
  EXPECT_TRUE(cards[1].stamp);  // the file's modification time
}

struct HomeTest : ::testing::Test {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  testing::TempFolder folder{"qirt-home"};
  std::filesystem::path file(const std::string& name, const std::string& text = "INT. A - DAY\n") {
    const auto p = folder.path / name;
    write(p, text);
    return p;
  }
};

TEST_F(HomeTest, InstallingPrunesMissingFilesAndForgottenCards) {
  const auto a = file("a.fountain"), b = file("b.fountain");
  app.recent = {a.string(), (folder.path / "gone.fountain").string(), b.string()};
  app.opened = {OpenedStamp{(folder.path / "gone.fountain").string(), 5}, OpenedStamp{a.string(), 6}};
  // Loaded once with both files and sent again below after b is forgotten, to act as a load that
  // finishes late.
  auto cards = home::load_recent_cards(app.recent, app.opened);
  // Not shown: the cards go, the lists are pruned all the same.
  home::install_recent_cards(app, cards);
  EXPECT_EQ(app.recent, (std::vector<std::string>{a.string(), b.string()}));
  EXPECT_EQ(app.opened.size(), 1u);
  EXPECT_FALSE(app.home);
  main::update(app, Message(MessageTag::ToggleHome));
  ASSERT_TRUE(app.home);
  EXPECT_FALSE(app.home->cards);
  // The late cards still hold b, so installing has to check them against the recent list;
  // otherwise a forgotten script would come back.
  home::forget_recent_path(app.recent, b.string());  // forgotten while loading
  main::update(app, msg::RecentCardsLoaded{cards});
  ASSERT_TRUE(app.home->cards);
  ASSERT_EQ(app.home->cards->size(), 1u);
  EXPECT_EQ(app.home->cards->front().path, a.string());
  main::update(app, Message(MessageTag::ToggleHome));
  EXPECT_FALSE(app.home);
}

// Going home loads the cards off the main thread; they come back only as RecentCardsLoaded.
TEST_F(HomeTest, TheCardsArriveThroughTheirMessage) {
  const auto a = file("a.fountain");
  app.recent = {a.string()};
  // emitted runs the returned task and collects the messages it sends. They are not fed back to
  // the app, so the cards stay unset until the update below.
  const auto messages = testing::emitted(main::update(app, Message(MessageTag::ToggleHome)));
  ASSERT_TRUE(app.home);
  EXPECT_FALSE(app.home->cards) << "nothing loaded on the main thread";
  const msg::RecentCardsLoaded* loaded = nullptr;
  for (const Message& m : messages)
    if (auto* p = m.get<msg::RecentCardsLoaded>()) loaded = p;
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->cards.size(), 1u);
  EXPECT_EQ(loaded->cards.front().path, a.string());
  main::update(app, *loaded);
  ASSERT_TRUE(app.home->cards);
  EXPECT_EQ(*app.home->cards, loaded->cards);
}

TEST_F(HomeTest, HoverMenuAndOpeningTheOpenScript) {
  const auto a = file("a.fountain");
  app.path = a;
  main::update(app, msg::HoverRecentCard{msg::FileChoice{a.string(), 0}});  // ignored off the home screen
  EXPECT_FALSE(app.home);
  main::update(app, Message(MessageTag::ToggleHome));
  main::update(app, msg::OpenRecentCardMenu{msg::FileChoice{a.string(), 0}});
  ASSERT_TRUE(app.home->menu);
  main::update(app, msg::OpenRecent{msg::FileChoice{a.string(), 0}});  // only closes the menu
  ASSERT_TRUE(app.home);
  EXPECT_FALSE(app.home->menu);
  main::update(app, msg::OpenRecent{msg::FileChoice{a.string(), 0}});  // the open script: back to the pages
  EXPECT_FALSE(app.home);
}

TEST_F(HomeTest, ForgetLeavesTheFileAndSaysSo) {
  const auto a = file("a.fountain");
  app.recent = {a.string()};
  app.opened = {OpenedStamp{a.string(), 1}};
  app.reading_places = {ReadingPlace{std::nullopt, 0, 0, 0.5f, a.string()}};
  main::update(app, Message(MessageTag::ToggleHome));
  main::update(app, msg::RecentCardsLoaded{home::load_recent_cards(app.recent, app.opened)});
  // Action 2 forgets the card. It has to reach the recent list, the opened stamps, the reading
  // places and the cards on screen, since an entry left in one would still refer to a script the
  // writer removed.
  main::update(app, msg::RecentCardAction{msg::FileChoice{a.string(), 0}, 2});
  EXPECT_TRUE(app.recent.empty());
  EXPECT_TRUE(app.opened.empty());
  EXPECT_TRUE(app.reading_places.empty());
  EXPECT_TRUE(app.home->cards->empty());
  EXPECT_TRUE(std::filesystem::exists(a));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Removed from Recent. The file stays where it is.");
}

TEST_F(HomeTest, DuplicateTakesTheFirstFreeNameAndNeverOverwrites) {
  const auto story = file("Story.qirt", "original");
  file("Story copy.qirt", "first copy");
  file("Story copy 2.qirt", "second copy");
  // Story copy and Story copy 2 are both taken, so the count goes on to 3. The number comes after
  // the filled-in pattern and before the extension.
  const auto copy = home::duplicate_script_file(story, "{name} copy");
  ASSERT_TRUE(copy) << copy.error().text;
  EXPECT_EQ(copy->filename(), "Story copy 3.qirt");
  EXPECT_EQ(read(*copy), "original");
  EXPECT_EQ(read(folder.path / "Story copy.qirt"), "first copy");
  EXPECT_EQ(home::duplicate_script_file(file("notes"), "{name} (نقل)")->filename(), "notes (نقل)");
  const auto missing = home::duplicate_script_file(folder.path / "vanished.qirt", "{name} copy");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(std::filesystem::exists(folder.path / "vanished copy.qirt"));  // the failed copy goes

  app.home = home::HomeState{};
  // Success puts the copy at the front of the recent list, names it without its extension and
  // returns a task; a failure replaces the toast with the reason.
  const Task reload = home::finish_duplicate(app, copy);
  EXPECT_FALSE(reload.is_none());
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Duplicated as “Story copy 3”");
  EXPECT_EQ(app.recent.front(), copy->string());
  home::finish_duplicate(app, missing);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t duplicate the script: ")) << app.toast->text;
}

TEST(HomeView, ColumnsAgesFoldersAndClipping) {
  // A width too small for one card, even a negative one, still gives one column.
  for (auto [width, columns] : std::vector<std::pair<float, std::size_t>>{{180, 1}, {196, 1}, {424, 2}, {620, 3}, {-5, 1}})
    EXPECT_EQ(home::card_columns(width), columns) << width;
  // Ages are divided down, not rounded: 3599 / 60 gives 59 minutes. A month counts 30 days and a
  // year 365, so 31535999 seconds are 12 months and one second more is a year. A stamp in the
  // future reads as just now.
  struct Age { std::int64_t age; const char* text; };
  for (const Age& a : {Age{59, "just now"}, Age{60, "1 min ago"}, Age{3599, "59 min ago"}, Age{3600, "1 hour ago"},
                       Age{7200, "2 hours ago"}, Age{86400, "1 day ago"}, Age{2592000, "1 month ago"},
                       Age{31535999, "12 months ago"}, Age{31536000, "1 year ago"}, Age{-100, "just now"}})
    EXPECT_EQ(view::relative_age_label(false, 1'000'000'000 - a.age, 1'000'000'000), a.text) << a.age;
  EXPECT_EQ(view::relative_age_label(true, 0, 7200), "۲ گھنٹے پہلے");
  // Stamps from files may be any numbers: an age past the 64 bits is the
  // oldest, or newest, there is.
  const std::string oldest = view::relative_age_label(false, 0, INT64_MAX);
  // INT64_MAX seconds are some 292 billion years, so the year count is held at 2^32 - 1 =
  // 4294967295.
  EXPECT_EQ(oldest, "4,294,967,295 years ago");
  // 1,000,000,000 - INT64_MIN does not fit in 64 signed bits, so the difference has to stop at the
  // largest age; wrapped round, it would turn negative and read as just now.
  EXPECT_EQ(view::relative_age_label(false, INT64_MIN, 1'000'000'000), oldest);
  EXPECT_EQ(view::relative_age_label(false, INT64_MAX, -5), "just now");

  ::setenv("HOME", "/home/writer", 1);
  // The result names the folder, not the file. The home folder becomes ~, and a long path
  // elsewhere keeps its last two folders behind an ellipsis.
  EXPECT_EQ(home::short_folder_text("/home/writer/story.qirt"), "~");
  EXPECT_EQ(home::short_folder_text("/home/writer/Scripts/story.qirt"), "~/Scripts");
  EXPECT_EQ(home::short_folder_text("/data/Projects/Drama/Season Two/Drafts/a.qirt"), "…/Season Two/Drafts");
  ::unsetenv("HOME");
  EXPECT_EQ(home::short_folder_text("/data/short/a.qirt"), "/data/short");

  const std::string thirty = "The rain falls, on the roofs ok";  // 31 characters
  // This width holds 23 characters, the ellipsis included, so a longer text keeps at most 22. The
  // cut goes back to the last space within those: "The rain falls, on the" becomes "The rain
  // falls, on". Letters without a space are cut at 22, and a comma left at the end is dropped
  // before the ellipsis.
  EXPECT_EQ(home::clip_preview(thirty, 91.76f, 1), "The rain falls, on…");
  EXPECT_EQ(home::clip_preview("abcdefghijklmnopqrstuvw", 91.76f, 1), "abcdefghijklmnopqrstuvw");
  EXPECT_EQ(home::clip_preview("abcdefghijklmnopqrstuvwxyz", 91.76f, 1), "abcdefghijklmnopqrstuv…");
  EXPECT_EQ(home::clip_preview("one two, three four five six", 91.76f, 1), "one two, three four…");
  EXPECT_EQ(home::clip_preview("aaaa bbbbbbbbbb, cccccccccccc", 91.76f, 1), "aaaa bbbbbbbbbb…");
  // Both sheets are 124 wide: 124 × 297 / 210 = 175.37 and 124 × 11 / 8.5 = 160.47.
  EXPECT_NEAR(home::sheet_height(Paper::A4), 175.37f, 0.01f);
  EXPECT_NEAR(home::sheet_height(Paper::UsLetter), 160.47f, 0.01f);
}

TEST_F(HomeTest, FactLines) {
  home::RecentCard card;
  card.path = (folder.path / "notes.txt").string();
  card.content = home::card_content::Opening{};
  card.words = 1200;
  card.stamp = 1'000'000'000 - 7200;
  EXPECT_EQ(home::card_facts(app, card, 1'000'000'000), "2 hours ago · 1,200 words · Fountain");
  // An "opened=" stamp of the preferences past the largest signed number is
  // in the far future.
  for (const std::uint64_t stamp : {std::uint64_t{1} << 63, UINT64_MAX}) {
    // Cast straight to a signed number, 2^63 would become the smallest one and read as the oldest
    // age, so a stamp this large has to be held at the top of the signed range.
    card.stamp = stamp;
    EXPECT_EQ(home::card_facts(app, card, 1'000'000'000), "just now · 1,200 words · Fountain") << stamp;
  }
  card.episodes = 3;
  card.path = (folder.path / "drama.qirt").string();
  // For the open script, Open now takes the place of the age, and the episode count that of the
  // words, which are still 1200 here. The .qirt file names no format.
  app.path = card.path;
  EXPECT_EQ(home::card_facts(app, card, 1'000'000'000), "Open now · 3 episodes");
  card.content = home::card_content::Unreadable{};
  card.path = (folder.path / "letter.docx").string();
  card.episodes.reset();
  card.words = 0;
  card.stamp.reset();
  // Without a stamp there is no age, and the unreadable file names no format, so only the word
  // count is left.
  EXPECT_EQ(home::card_facts(app, card, 0), "0 words");
}

}  // namespace
}  // namespace qirt
