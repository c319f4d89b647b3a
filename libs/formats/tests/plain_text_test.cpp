/*
 * Checks the plain-text writer against whole expected strings, so a stray space or blank line
 * fails a case. It starts with wrap and display_width, then runs write over title pages, the
 * screenplay layout and the Urdu drama layout. Small helpers build the input scripts, and others
 * rebuild the expected columns of a 60-column page.
 */
#include "qirt/formats/plain_text.hpp"

#include <gtest/gtest.h>

#include "qirt/core/title_page.hpp"

namespace qirt::plain_text {
namespace {

using K = BlockKind;
using Lines = std::vector<std::string>;

Block block(K kind, std::string text) { return Block::make(kind, std::move(text)); }

TitleField field(std::string_view key, std::string_view value, bool hidden = false) {
  TitleField f = title_page::new_field(key, value);
  f.hidden = hidden;
  return f;
}

Script with_blocks(std::vector<Block> blocks) {
  Script script;
  script.blocks = std::move(blocks);
  return script;
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }
// The caller gives the width in columns because s.size() counts bytes, too many for Urdu. The
// division rounds down: a width of 7 gives (60 - 7) / 2 = 26 spaces. A width above 60 would wrap
// the unsigned subtraction round to a huge count.
std::string centred(std::string_view s, std::size_t width) { return spaces((60 - width) / 2) + std::string(s); }

TEST(PlainTextWrap, WidthsAndWrapping) {
  EXPECT_EQ(display_width("abc"), 3u);
  EXPECT_EQ(display_width("بَات"), 3u);           // zabar takes no column
  // U+200C (zero width non-joiner) and the combining mark U+0670 take no column, which leaves a
  // and b.
  EXPECT_EQ(display_width("a\u200Cb\u0670"), 2u);
  struct Case {
    std::string text;
    std::size_t width;
    Lines lines;
  };
  // Blank text still gives one empty line. In the third case "one two" fills the 7 columns
  // exactly, and both spaces at the break are dropped. A word longer than the width stays whole on
  // its own line.
  const Case cases[] = {
      {"", 10, {""}},
      {"   ", 10, {""}},
      {"one two  three", 7, {"one two", "three"}},
      {"one two three", 8, {"one two", "three"}},
      {"averyveryverylongword x", 5, {"averyveryverylongword", "x"}},
      {"بَات بَات", 7, {"بَات بَات"}},  // seven columns with the marks not counted
  };
  for (const auto& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.text;
}

TEST(PlainTextWrite, TitlePage) {
  struct Case {
    const char* name;
    std::vector<TitleField> fields;
    std::string out;
  };
  const std::string rule = std::string(60, '=') + "\n";
  // A visible field brings two blank lines and the rule at the end; with none there is no rule.
  // Centred fields go ahead of the rest, so Contact lands below Author though listed first, with
  // each of its lines trimmed.
  const Case cases[] = {
      {"only hidden fields", {field("Title", "T", true)}, "\n"},
      {"episode title alone", {field("Episode Title", "Rain")}, centred("Rain", 4) + "\n\n\n" + rule},
      {"source then episode title",
       {field("source", "Episode 2"), field("episode title", "Rain")},
       centred("Episode 2", 9) + "\n" + centred("Rain", 4) + "\n\n\n" + rule},
      {"title, credit, author and a contact",
       {field("Contact", " Phone \n Street "), field("Title", "Dawn"), field("Credit", "by"),
        field("Author", "Ali")},
       centred("Dawn", 4) + "\n\n" + centred("by", 2) + "\n\n" + centred("Ali", 3) + "\n" +
           "\n\n\nPhone\nStreet\n" + "\n\n" + rule},
      {"other fields without a centred one",
       {field("Notes", "a"), field("Draft", "b"), field("Hidden", "c", true)},
       "\na\n\nb\n\n\n" + rule},
  };
  for (const auto& c : cases) {
    Script script;
    script.title.fields = c.fields;
    EXPECT_EQ(write(script), c.out) << c.name;
  }
}

TEST(PlainTextWrite, ScreenplayColumns) {
  Block revised = block(K::Dialogue, "Yes.");
  revised.revision = 2;
  Block broken = block(K::Dialogue, "Later.");
  broken.page_break_before = true;
  // Twelve groups of four and the spaces between them make 59 columns; the thirteenth would reach
  // 64, so the action line breaks before mmmm.
  const std::string seventy = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nn";
  ASSERT_EQ(seventy.size(), 67u);
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::string out;
  };
  // Dialogue runs from 10 spaces in to column 45, which leaves 35 columns: the words up to "seven"
  // take 33, and "eight" would make 39. The revised line is 10 + 4 = 14 columns long and is padded
  // to 62, so its star lands in column 63. A page break shows as three blank lines, while a
  // heading gets two and a shot one.
  const Case cases[] = {
      {"heading upper-cased", {block(K::SceneHeading, "int. hall")}, "INT. HALL\n"},
      {"long action wraps at 60", {block(K::Action, seventy)},
       "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll\nmmmm nn\n"},
      {"cue, parenthetical, dialogue",
       {block(K::Character, "bob"), block(K::Parenthetical, "(beat)"), block(K::Dialogue, "Hi there.")},
       spaces(22) + "BOB\n" + spaces(16) + "(beat)\n" + spaces(10) + "Hi there.\n"},
      {"dialogue never passes column 45",
       {block(K::Dialogue, "one two three four five six seven eight nine")},
       spaces(10) + "one two three four five six seven\n" + spaces(10) + "eight nine\n"},
      {"transition right-aligned", {block(K::Transition, "cut to:")}, spaces(53) + "CUT TO:\n"},
      {"centred", {block(K::Centered, "The End")}, centred("The End", 7) + "\n"},
      {"revision mark in column 63", {revised}, spaces(10) + "Yes." + spaces(62 - 14) + "*\n"},
      {"page break even before dialogue", {block(K::Action, "a"), broken},
       "a\n\n\n\n" + spaces(10) + "Later.\n"},
      {"page break on the first block", {broken}, spaces(10) + "Later.\n"},
      {"blank-only block skipped", {block(K::Action, "a"), block(K::SceneHeading, "  "), block(K::Dialogue, "b")},
       "a\n" + spaces(10) + "b\n"},
      {"blank lines by kind",
       {block(K::Action, "a"), block(K::SceneHeading, "INT. B"), block(K::Shot, "c"), block(K::Lyric, "d")},
       "a\n\n\nINT. B\n\nC\n" + spaces(10) + "d\n"},
      {"lines of a block trimmed", {block(K::Action, "  a  \n b")}, "a\nb\n"},
      {"empty script", {}, "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(write(with_blocks(c.blocks)), c.out) << c.name;
}

TEST(PlainTextWrite, ContinuedCuesAndScenePerPage) {
  // The second cue differs from the first only in case and still counts as the same speaker going
  // on after the action.
  Script script = with_blocks({block(K::Character, "bob"), block(K::Dialogue, "a"), block(K::Action, "x"),
                               block(K::Character, "BOB"), block(K::Dialogue, "b")});
  const std::string out = write(script);
  EXPECT_NE(out.find(spaces(22) + "BOB (CONT'D)\n"), std::string::npos) << out;

  Script pages = with_blocks({block(K::Action, "a"), block(K::SceneHeading, "INT. B")});
  // The setting widens the gap before the heading from two blank lines to three, as a page break
  // does.
  pages.settings.scene_per_page = true;
  EXPECT_EQ(write(pages), "a\n\n\n\nINT. B\n");
}

Script drama(std::vector<Block> blocks) {
  Script script = with_blocks(std::move(blocks));
  script.settings.urdu_format = Format::Drama;
  script.settings.language = Language::Urdu;
  return script;
}

// The two newlines come after the last block's own line end and so make two blank lines. The words
// take 6 columns, hence 27 spaces.
const std::string end_mark = "\n\n" + centred("ختم شد", 6) + "\n";

TEST(PlainTextWrite, UrduDramaLayout) {
  // The cue with its colon and space takes 5 columns and the first 14 words take 53, which makes
  // 58. The next word would bring the line to 62, so it moves down.
  const std::string long_speech =
      "یہ ایک بہت لمبی بات ہے جو ایک سطر میں نہیں آتی اور اس لیے اگلی سطر میں جاتی ہے";
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::string out;
  };
  // A cue with no speech after it gets a blank line before it, even at the top of the output.
  // Action is put in brackets. A last block that already holds the end words keeps the end mark
  // from being added again.
  const Case cases[] = {
      {"cue hangs before its speech", {block(K::Character, "علی"), block(K::Dialogue, "جی ہاں")},
       "علی: جی ہاں\n" + end_mark},
      {"continuation lines indented by the cue",
       {block(K::Character, "علی"), block(K::Dialogue, long_speech)},
       "علی: یہ ایک بہت لمبی بات ہے جو ایک سطر میں نہیں آتی اور اس\n" + spaces(5) +
           "لیے اگلی سطر میں جاتی ہے\n" + end_mark},
      {"cue before action stands alone",
       {block(K::Character, "علی"), block(K::Action, "وہ جاتا ہے")},
       "\nعلی:\n\n(وہ جاتا ہے)\n" + end_mark},
      {"cue as the last block", {block(K::Action, "وہ آتا ہے"), block(K::Character, "علی")},
       "(وہ آتا ہے)\n\nعلی:\n" + end_mark},
      {"ending with an end word", {block(K::Action, "وہ آتا ہے"), block(K::Centered, "ختم شد")},
       "(وہ آتا ہے)\n\n" + centred("ختم شد", 6) + "\n"},
      {"commercial break starts a new page",
       {block(K::Centered, "وقفہ"), block(K::Action, "وہ آتا ہے")},
       centred("وقفہ", 4) + "\n\n\n\n(وہ آتا ہے)\n" + end_mark},
  };
  for (const auto& c : cases) EXPECT_EQ(write(drama(c.blocks)), c.out) << c.name;

  // An English drama block keeps the screenplay layout and gets no end mark.
  EXPECT_EQ(write(drama({block(K::Action, "the end is near")})), "the end is near\n");
}

TEST(PlainTextWrite, UrduDramaSceneHeader) {
  const std::string out = write(drama({block(K::SceneHeading, "اندرونی۔ گھر - دن"),
                                       block(K::Character, "علی"), block(K::Dialogue, "جی")}));
  // Only the words of the scene header are looked for, so its exact layout is not pinned here.
  EXPECT_NE(out.find("سین نمبر"), std::string::npos) << out;
  EXPECT_NE(out.find("علی: جی\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - end_mark.size()), end_mark);
}

}  // namespace
}  // namespace qirt::plain_text
