/*
 * Checks the Fountain reader and writer from three sides: text against the blocks it parses to,
 * blocks against the exact text they are written as, and blocks sent through write and then parse.
 * The tables compare through simple, which cuts a parsed Script down to short B values without
 * emphasis, so a test that cares about marks compares them separately. Mark offsets count bytes of
 * the text after its markup is removed. What a save and reopen cannot keep is pinned in a test of
 * its own, so a change in either direction shows up as a failure.
 */
#include "qirt/formats/fountain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/text.hpp"
#include "qirt/core/title_page.hpp"

namespace qirt::fountain {
namespace {

using K = BlockKind;
// The three flags are positional: bold, italic, underline. Emphasis{true, true, true} further down
// therefore means all three at once.
constexpr Emphasis bold{true, false, false};
constexpr Emphasis italic{false, true, false};
constexpr Emphasis underline{false, false, true};

// A block as the reader makes it: kind and text, then the flags a case sets.
struct B {
  // Rows fill these fields by position, so the order here is part of every table: a row that sets
  // only page_break must still write false for dual, as in {K::Action, "b", false, true}.
  K kind;
  std::string text;
  bool dual = false;
  bool page_break = false;
  std::string note = {};
  std::optional<std::string> number = {};
};

// Emphasis marks are left out, and so are the title page and the settings. A table compared
// through this function passes even when those differ, so they need checks of their own.
std::vector<B> simple(const Script& script) {
  std::vector<B> out;
  for (const Block& b : script.blocks) {
    out.push_back(B{b.kind, b.text, b.dual, b.page_break_before, b.note, b.scene_number});
  }
  return out;
}

// Compares each field, so a row that leaves out a note or a scene number also asserts that the
// reader set none. A field added to B must be added here too, or a difference in it would go
// unseen.
bool operator==(const B& a, const B& b) {
  return a.kind == b.kind && a.text == b.text && a.dual == b.dual && a.page_break == b.page_break &&
         a.note == b.note && a.number == b.number;
}
// Lets a failed comparison print the block in readable form. A flag appears only when it is set,
// which keeps a long list of plain blocks short.
std::ostream& operator<<(std::ostream& os, const B& b) {
  os << b.kind << " \"" << b.text << "\"";
  if (b.dual) os << " dual";
  if (b.page_break) os << " break";
  if (!b.note.empty()) os << " note \"" << b.note << "\"";
  if (b.number) os << " #" << *b.number;
  return os;
}

// Blank lines decide much of the grammar. "INT. HALL - DAY" is a heading only with a blank line,
// or the start of the file, before it and a blank line after it. With text straight below, it is
// an all-caps line over a speech and becomes a cue. A section line above it does not count as
// blank, so there it falls back to action, and the section line itself gives no block.
TEST(FountainRead, Grammar) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<B> blocks;
  };
  // A page break is held until a block can carry it. In "\nBOB\n===\nHi" the break ends the
  // speech, so "Hi" comes back as action with the flag set, and a "===" with nothing after it
  // leaves no trace. Two equals signs are a synopsis instead: that line is dropped and the action
  // around it stays one block, "a\nb". Inside a speech the forcing "!" has no power and stays in
  // the text.
  const Case cases[] = {
      {"empty text", "", {}},
      {"heading then action", "INT. HALL - DAY\n\nShe waits.",
       {{K::SceneHeading, "INT. HALL - DAY"}, {K::Action, "She waits."}}},
      {"heading without a blank after is a cue", "\nINT. HALL - DAY\nShe waits.",
       {{K::Character, "INT. HALL - DAY"}, {K::Dialogue, "She waits."}}},
      {"heading under a section line is action", "# ACT ONE\nINT. HALL - DAY\n\nx",
       {{K::Action, "INT. HALL - DAY"}, {K::Action, "x"}}},
      {"transitions", "x\n\nCUT TO:\n\nCut to:\n\n> FADE OUT.\n",
       {{K::Action, "x"}, {K::Transition, "CUT TO:"}, {K::Action, "Cut to:"}, {K::Transition, "FADE OUT."}}},
      {"centred", ">THE END<\n\n><\n\n>", {{K::Centered, "THE END"}, {K::Centered, ""}, {K::Transition, ""}}},
      {"dual cue", "\nBOB ^\nHi.\n\n@ann ^\nHey.",
       {{K::Character, "BOB", true}, {K::Dialogue, "Hi."}, {K::Character, "ann", true}, {K::Dialogue, "Hey."}}},
      {"Urdu names need @", "\nعلی\nجی\n\n@علی\nجی",
       {{K::Action, "علی\nجی"}, {K::Character, "علی"}, {K::Dialogue, "جی"}}},
      {"three action lines make one block", "\na\nb\nc", {{K::Action, "a\nb\nc"}}},
      {"blank line splits action", "\na\n\nb", {{K::Action, "a"}, {K::Action, "b"}}},
      {"page break splits action", "\na\n===\nb", {{K::Action, "a"}, {K::Action, "b", false, true}}},
      {"== is a synopsis", "\na\n==\nb", {{K::Action, "a\nb"}}},
      {"note on a heading", "INT. A\n\n[[call back]]\n\n[[ again ]]\n\nx",
       {{K::SceneHeading, "INT. A", false, false, "call back\nagain"}, {K::Action, "x"}}},
      {"note after action dropped", "\nx\n\n[[call back]]", {{K::Action, "x"}}},
      {"boneyard", "/* cut */Hello", {{K::Action, "Hello"}}},
      {"unclosed boneyard", "Hello /* rest\nmore", {{K::Action, "Hello"}}},
      {"boneyard /*/ closes itself", "a/*/b", {{K::Action, "ab"}}},
      {"dialogue mode", "\nBOB\n(beat)\n!Not action\nSecond line\n\nAfter",
       {{K::Character, "BOB"}, {K::Parenthetical, "(beat)"}, {K::Dialogue, "!Not action\nSecond line"},
        {K::Action, "After"}}},
      {"forced elements", "!INT. NOT A HEADING\n\n.KITCHEN #12#\n\n.\n\n~la la\n\n..dots",
       {{K::Action, "INT. NOT A HEADING"}, {K::SceneHeading, "KITCHEN", false, false, "", "12"},
        {K::SceneHeading, ""}, {K::Lyric, "la la"}, {K::Action, "..dots"}}},
      {"forced cue with a blank after leaves dialogue off", "@BOB\n\nx",
       {{K::Character, "BOB"}, {K::Action, "x"}}},
      {"scene numbers", "\nINT. HALL - DAY #12A#\n\nEXT. A #1 2#\n",
       {{K::SceneHeading, "INT. HALL - DAY", false, false, "", "12A"}, {K::SceneHeading, "EXT. A #1 2#"}}},
      {"action keeps leading spaces", "\n   indented  \n", {{K::Action, "   indented"}}},
      {"page break before a heading and at the end", "x\n\n===\n\nINT. A\n\n===",
       {{K::Action, "x"}, {K::SceneHeading, "INT. A", false, true}}},
      {"dialogue blocks leave the page break pending", "\nBOB\n===\nHi",
       {{K::Character, "BOB"}, {K::Action, "Hi", false, true}}},
      {"CRLF line ends", "\r\nBOB\r\nHi.\r\n\r\nCUT TO:\r\n",
       {{K::Character, "BOB"}, {K::Dialogue, "Hi."}, {K::Transition, "CUT TO:"}}},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT, so one broken row does not hide the others; the row's name tells
    // which one failed.
    EXPECT_EQ(simple(parse(c.text)), c.blocks) << c.name;
  }
}

// What files from other programs and older editors hold.
TEST(FountainRead, FilesFromOtherPrograms) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because some rows hold a zero byte in the middle,
    // where a C string would end.
    std::string text;
    std::vector<B> blocks;
  };
  // The encoding is chosen for the whole text. A lone \xE9 makes the first row Windows-1252, but a
  // last character cut in half after good UTF-8 costs only one U+FFFD, since reading that text as
  // Windows-1252 would garble all the Urdu. Rows with zero bytes give their length by hand:
  // "\nHe\0 waits.\0" is 12 bytes. Within a speech exactly two spaces stand for an empty line,
  // while three spaces end the speech as a blank line does.
  const Case cases[] = {
      // Windows-1252: "café", curly quotes and a dash, one byte each.
      {"not UTF-8 reads as Windows-1252", "\nShe orders a caf\xE9 \x93to go\x94 \x97 fast.",
       {{K::Action, "She orders a café “to go” — fast."}}},
      {"UTF-8 stays UTF-8", "\nShe orders a café.", {{K::Action, "She orders a café."}}},
      {"UTF-8 cut short in a character keeps the rest", "\nعلی آیا\n\nکیوں\xDB",
       {{K::Action, "علی آیا"}, {K::Action, "کیوں\uFFFD"}}},
      {"a byte-order mark is not text", "\xEF\xBB\xBFINT. HALL - DAY\n\nx",
       {{K::SceneHeading, "INT. HALL - DAY"}, {K::Action, "x"}}},
      {"classic Mac line ends", "\rBOB\rHi.\r\rCUT TO:\r",
       {{K::Character, "BOB"}, {K::Dialogue, "Hi."}, {K::Transition, "CUT TO:"}}},
      {"a stray carriage return beside line feeds stays", "\na\rb\nc", {{K::Action, "a\rb\nc"}}},
      // Notes never reach the page.
      {"inline note at the end", "\nHe waits. [[check this]]", {{K::Action, "He waits."}}},
      {"inline note between words", "\nHe [[really?]] waits.", {{K::Action, "He waits."}}},
      {"note over two lines", "\nHe waits. [[check\nthis]] Then he sits.\nLater.",
       {{K::Action, "He waits. Then he sits.\nLater."}}},
      {"note of two paragraphs after a heading", "INT. A\n\n[[first\n  \nsecond]]\n\nx",
       {{K::SceneHeading, "INT. A", false, false, "first\n\nsecond"}, {K::Action, "x"}}},
      {"inline note on a heading line", "INT. A [[check the date]]\n\nx",
       {{K::SceneHeading, "INT. A", false, false, "check the date"}, {K::Action, "x"}}},
      {"note inside a speech", "\nBOB\nHi. [[louder]]\n[[aside]]\nStill me.",
       {{K::Character, "BOB"}, {K::Dialogue, "Hi.\nStill me."}}},
      {"an empty line ends the search: text", "\nx [[not\n\na note]]",
       {{K::Action, "x [[not"}, {K::Action, "a note]]"}}},
      {"an unclosed note is text", "\nx [[open", {{K::Action, "x [[open"}}},
      {"the first [[ that closes opens the note", "\n[[a\n\n[[b]] c", {{K::Action, "[[a"}, {K::Action, "c"}}},
      // Dialogue holds an empty line as a line of two spaces.
      {"two spaces continue a speech", "\nBOB\nHi.\n  \nStill me.\n\nAfter",
       {{K::Character, "BOB"}, {K::Dialogue, "Hi.\n\nStill me."}, {K::Action, "After"}}},
      {"two spaces before the speech ends add nothing", "\nBOB\nHi.\n  \n\nAfter",
       {{K::Character, "BOB"}, {K::Dialogue, "Hi."}, {K::Action, "After"}}},
      {"three spaces end it", "\nBOB\nHi.\n   \nAfter", {{K::Character, "BOB"}, {K::Dialogue, "Hi."}, {K::Action, "After"}}},
      {"a forced action keeps its indent", "\n!   THE END", {{K::Action, "   THE END"}}},
      // A NUL is no character of a script, in UTF-8 or in Windows-1252.
      {"a NUL byte becomes a replacement character", std::string("\nHe\0 waits.\0", 12),
       {{K::Action, "He\uFFFD waits.\uFFFD"}}},
      {"a NUL byte in Windows-1252", std::string("\nCaf\xE9\0", 6), {{K::Action, "Café\uFFFD"}}},
  };
  for (const auto& c : cases) {
    const Script script = parse(c.text);
    EXPECT_EQ(simple(script), c.blocks) << c.name;
    // Holds for each row whatever its expected blocks say, so a wrong expectation typed into the
    // table cannot let broken UTF-8 or a zero byte through.
    for (const Block& b : script.blocks) {
      EXPECT_TRUE(text::is_valid_utf8(b.text)) << c.name;
      EXPECT_EQ(b.text.find('\0'), std::string::npos) << c.name;
    }
  }
}

TEST(FountainRead, FileQuirksKeepTheTitlePageAndTheScript) {
  // One script with a title page, a heading, action, a whole speech and a transition, so that line
  // ends and the byte-order mark are tried against title and body together.
  const std::string lf =
      "Title: Night Bus\nCredit: by\nAuthor: A. Writer\n\nINT. BUS - NIGHT\n\nRain.\n\n"
      "AMNA\n(quiet)\nWe're late.\n\nCUT TO:\n";
  std::string cr = lf;
  // Turns each line feed into a carriage return. With no line feed left in the text, the reader
  // has to take the carriage returns as line ends; beside line feeds, a stray one stays in the
  // text.
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  const Script want = parse(lf);
  // These counts guard the comparisons below. Without them, a reader that returned nothing for
  // every variant would make two empty scripts equal and pass.
  ASSERT_EQ(want.title.fields.size(), 3u);
  ASSERT_EQ(want.blocks.size(), 6u);
  EXPECT_EQ(parse(cr), want);
  // The mark must be gone before the first line is tested as a title key; left in place, it would
  // stand in front of "Title" and the key would not match.
  EXPECT_EQ(parse("\xEF\xBB\xBF" + lf), want);
  EXPECT_EQ(parse("\xEF\xBB\xBF" + cr), want);

  // The byte \xE9 is in the title page and not in the body, which shows that decoding comes before
  // the title page is split off.
  const Script latin = parse("Title: Caf\xE9 Noir\n\nx");
  ASSERT_EQ(latin.title.fields.size(), 1u);
  EXPECT_EQ(latin.title.fields[0].value, "Café Noir");
}

TEST(FountainRead, TitlePage) {
  // A title value may follow its key on the same line, go on in indented lines, or start on the
  // line below. The page runs to the first blank line, so "CUT TO:" directly under it is one more
  // key with an empty value and not a transition.
  const Script script = parse("Title: My **Big** Film\n    Part Two\nCredit:\n  by\nCUT TO:\n\nx");
  ASSERT_EQ(script.title.fields.size(), 3u);
  EXPECT_EQ(script.title.fields[0].key, "Title");
  EXPECT_EQ(script.title.fields[0].value, "My Big Film\nPart Two");
  // The offsets belong to the value without its asterisks: in "My Big Film" the word "Big" covers
  // bytes 3 to 6, the end not included.
  EXPECT_EQ(script.title.fields[0].marks, (std::vector<Mark>{Mark{3, 6, bold}}));
  EXPECT_EQ(script.title.fields[1].value, "by");
  EXPECT_EQ(script.title.fields[2].key, "CUT TO");
  EXPECT_EQ(script.title.fields[2].value, "");
  // Only "x" is left as a block, so no line of the title page is read a second time as part of the
  // script.
  EXPECT_EQ(simple(script), (std::vector<B>{{K::Action, "x"}}));
  EXPECT_EQ(script.settings, ScriptSettings{});

  // A file holding nothing but this line has a title page and no transition. The writer has to
  // guard against this when such a transition comes first.
  EXPECT_EQ(parse("CUT TO:").title.fields.size(), 1u);
  // Files from other programs often open with blank lines; the title page is still theirs.
  const Script blank_first = parse("\n\n  \nTitle: Rain\nAuthor: Sana\n\nINT. HOUSE - DAY\n");
  ASSERT_EQ(blank_first.title.fields.size(), 2u);
  EXPECT_EQ(blank_first.title.fields[0].value, "Rain");
  EXPECT_EQ(blank_first.title.fields[1].value, "Sana");
  EXPECT_EQ(simple(blank_first), (std::vector<B>{{K::SceneHeading, "INT. HOUSE - DAY"}}));
  EXPECT_EQ(parse("\xEF\xBB\xBF\r\n\r\nTitle: Rain\r\nAuthor: Sana\r\n\r\nINT. HOUSE - DAY\r\n"), blank_first);
  // An indented line continues a value, so it cannot open a title page. The hyphen in the next
  // check rules that line out as a key.
  EXPECT_TRUE(parse(" Title: x\n\ny").title.fields.empty());
  EXPECT_TRUE(parse("Tit-le: x").title.fields.empty());
}

TEST(FountainRead, Helpers) {
  EXPECT_TRUE(is_all_caps("BOB (V.O.)"));
  EXPECT_TRUE(is_all_caps("CUT TO:"));
  EXPECT_FALSE(is_all_caps("Bob"));
  // The last letter is a capital, but not an ASCII one, and that is enough for a no. Such a name
  // needs "@" to be read as a cue, as Urdu names do.
  EXPECT_FALSE(is_all_caps("JOSÉ"));
  EXPECT_FALSE(is_all_caps("علی"));
  // Digits and points alone are not enough: there must be at least one capital letter.
  EXPECT_FALSE(is_all_caps("123 ..."));

  using Split = std::pair<std::string, std::optional<std::string>>;
  EXPECT_EQ(split_scene_number("INT. HALL - DAY #12A#"), (Split{"INT. HALL - DAY", "12A"}));
  // Spaces after the closing "#" are ignored, and the number may hold points and hyphens. The text
  // before it loses its trailing space.
  EXPECT_EQ(split_scene_number("X #1.2-b#  "), (Split{"X", "1.2-b"}));
  EXPECT_EQ(split_scene_number("X #۱۲#"), (Split{"X", "۱۲"}));
  // A space inside the signs makes them ordinary text. The whole input then comes back unchanged
  // with no number, as it also does when nothing stands between the signs.
  EXPECT_EQ(split_scene_number("#1 2#"), (Split{"#1 2#", std::nullopt}));
  EXPECT_EQ(split_scene_number("##"), (Split{"##", std::nullopt}));
  EXPECT_EQ(split_scene_number("#"), (Split{"#", std::nullopt}));

  using KV = std::optional<std::pair<std::string, std::string>>;
  // The key is trimmed at its end but the value keeps its leading space, so a caller that wants a
  // clean value has to trim it.
  EXPECT_EQ(title_key_value("Draft date : 1 May"), (KV{{"Draft date", " 1 May"}}));
  // A colon with no key before it gives no pair at all, not a pair with an empty key.
  EXPECT_EQ(title_key_value(":x"), KV{});
  EXPECT_EQ(title_key_value("no colon"), KV{});
}

TEST(FountainRead, EmphasisMarkup) {
  struct Case {
    std::string in;
    std::string text;
    std::vector<Mark> marks;
  };
  // Marks are positions in the output text, which is shorter than the input: "**Hi** _there_"
  // gives "Hi there" with bold at 0 to 2 and underline at 3 to 8. Three asterisks yield two marks
  // over the same range, one for each style. A marker that finds no partner stays as text, so
  // "**a** **b" ends in "**b". A backslash disappears only before a marker it escapes; before a
  // letter or at the end of the text it stays.
  const Case cases[] = {
      {"**Hi** _there_", "Hi there", {Mark{0, 2, bold}, Mark{3, 8, underline}}},
      {"***x***", "x", {Mark{0, 1, bold}, Mark{0, 1, italic}}},
      {"**open", "**open", {}},
      {"\\*stars\\*", "*stars*", {}},
      {"a_b_c", "abc", {Mark{1, 2, underline}}},
      {"a\\b", "a\\b", {}},
      {"**a** **b", "a **b", {Mark{0, 1, bold}}},
      {"_*x*_", "x", {Mark{0, 1, italic}, Mark{0, 1, underline}}},
      {"****", "", {}},
      {"x\\", "x\\", {}},
  };
  for (const auto& c : cases) {
    const auto [text, marks] = parse_emphasis(c.in);
    EXPECT_EQ(text, c.text) << c.in;
    EXPECT_EQ(marks, c.marks) << c.in;
  }
}

// Sets only kind and text. Tests add emphasis with with_marks and assign the dual flag, number,
// note or page break on the result.
Block block(K kind, std::string text) { return Block::make(kind, std::move(text)); }
TitleField title_page_field(std::string_view key, std::string_view value) {
  return title_page::new_field(key, value);
}

TEST(FountainWrite, Elements) {
  Block numbered = block(K::SceneHeading, "KITCHEN");
  numbered.scene_number = "12";
  Block dual = block(K::Character, "BOB");
  dual.dual = true;
  struct Case {
    Block block;
    std::string out;
  };
  // A forcing sign is added where the bare line would be taken for something else, so "THE END" as
  // action gets "!" and a mixed-case name gets "@". With italic on 0 to 2 and bold on 1 to 2, "ab"
  // becomes "*a**b***": italic opens, bold opens before b, and the last three asterisks close
  // both. For a\b with bold on b alone, plain placing would give a\**b**, where the backslash
  // escapes an asterisk, so bold opens one character early instead.
  const Case cases[] = {
      {block(K::SceneHeading, "INT. HALL - DAY"), "INT. HALL - DAY\n"},
      // Other programs know only these English prefixes, each followed by "." or a space.
      {block(K::SceneHeading, "int. hall"), "int. hall\n"},
      {block(K::SceneHeading, "EST. CITY - DAWN"), "EST. CITY - DAWN\n"},
      {block(K::SceneHeading, "INT./EXT. CAR"), "INT./EXT. CAR\n"},
      {block(K::SceneHeading, "I/E CAR"), "I/E CAR\n"},
      {block(K::SceneHeading, "INT-HALL"), ".INT-HALL\n"},
      {block(K::SceneHeading, "E/I CAR"), ".E/I CAR\n"},
      {block(K::SceneHeading, "اندرونی۔ چائے خانہ – رات"), ".اندرونی۔ چائے خانہ – رات\n"},
      {block(K::SceneHeading, "بیرونی۔ سڑک – دن"), ".بیرونی۔ سڑک – دن\n"},
      {numbered, ".KITCHEN #12#\n"},
      {block(K::Character, "Ahmed"), "@Ahmed\n"},
      {dual, "BOB ^\n"},
      {block(K::Action, "THE END"), "!THE END\n"},
      {block(K::Action, "#1 hit"), "!#1 hit\n"},
      {block(K::Action, "INT. is how it starts"), "!INT. is how it starts\n"},
      {block(K::Action, "[[x]]"), "![[x]]\n"},
      {block(K::Action, "Night falls."), "Night falls.\n"},
      {block(K::Transition, "CUT TO:"), "> CUT TO:\n"},  // first, it would read as a title key: see below
      {block(K::Transition, "Fade out."), "> Fade out.\n"},
      // The reader sees the line as written: forcing characters and mark-up count.
      {block(K::Character, "#1 FAN"), "@#1 FAN\n"},
      {block(K::Character, "!BOB"), "@!BOB\n"},
      {block(K::Transition, "CUT TO:").with_marks({Mark{0, 7, bold}}), "> **CUT TO:**\n"},
      {block(K::Transition, "!CUT TO:"), "> !CUT TO:\n"},
      {block(K::SceneHeading, "INT. HALL").with_marks({Mark{0, 4, bold}}), ".**INT.** HALL\n"},
      {block(K::SceneHeading, "INT. HALL").with_marks({Mark{5, 9, bold}}), "INT. **HALL**\n"},
      {block(K::SceneHeading, "...LATER"), ". ...LATER\n"},
      {block(K::Centered, "THE END"), "> THE END <\n"},
      {block(K::Lyric, "la la\nlee"), "~la la\n~lee\n"},
      {block(K::Lyric, ""), "~\n"},
      {block(K::Centered, "THE\nEND"), "> THE <\n> END <\n"},
      {block(K::Centered, "A\nB").with_marks({Mark{0, 3, bold}}), "> **A** <\n> **B** <\n"},
      {block(K::Action, "   THE END"), "!   THE END\n"},
      {block(K::Shot, "ANGLE"), "ANGLE\n"},
      {block(K::Action, "2*3_4"), "2\\*3\\_4\n"},
      {block(K::Action, "a big day").with_marks({Mark{2, 5, bold}}), "a **big** day\n"},
      {block(K::Action, "all").with_marks({Mark{0, 3, Emphasis{true, true, true}}}), "_***all***_\n"},
      // Runs side by side: only the styles that change close or open.
      {block(K::Action, "ab").with_marks({Mark{0, 2, italic}, Mark{1, 2, bold}}), "*a**b***\n"},
      {block(K::Action, "ab").with_marks({Mark{0, 1, bold}, Mark{1, 2, italic}}), "**a***b*\n"},
      {block(K::Action, "ab").with_marks({Mark{0, 2, underline}, Mark{1, 2, bold}}), "_a**b**_\n"},
      // A backslash never stands just before a marker, where it would escape it.
      {block(K::Action, "a\\b").with_marks({Mark{2, 3, bold}}), "a**\\b**\n"},
      {block(K::Action, "a\\\\b").with_marks({Mark{0, 3, italic}}), "*a*\\\\b\n"},
      {block(K::Action, "x\\").with_marks({Mark{0, 2, underline}}), "_x_\\\n"},
      {block(K::Action, "\\").with_marks({Mark{0, 1, bold}}), "\\\n"},
  };
  for (const auto& c : cases) {
    Script script;
    // One block per script keeps separators out of the expected text. It also makes each block the
    // first in the file, where a line shaped like "Key:" needs forcing.
    script.blocks = {c.block};
    EXPECT_EQ(write(script), c.out) << c.block;
  }
}

TEST(FountainWrite, TitlePageSeparatorsAndNotes) {
  Script script;
  script.title.fields = {title_page_field("Title", "Dawn"), title_page_field("Contact", "Line one\nLine two")};
  Block heading = block(K::SceneHeading, "INT. A");
  heading.page_break_before = true;
  // The blank line splits this note in two. Each paragraph is written in its own pair of brackets,
  // because a blank line inside one pair would start a fresh search for the closing brackets in
  // simpler readers and in a one-line note.
  heading.note = "first\n\nsecond";
  // A page break cuts a speech apart: "===" goes out with a blank line on both sides, so this line
  // no longer follows its cue directly.
  Block broken_speech = block(K::Dialogue, "More.");
  broken_speech.page_break_before = true;
  script.blocks = {heading, block(K::Character, "BOB"), block(K::Parenthetical, "(beat)"),
                   block(K::Dialogue, "Hi."), broken_speech, block(K::Action, "x")};
  // Blocks of one speech follow each other with no gap, and other blocks are set apart by a blank
  // line. A title value of one line stays beside its key, while a longer one starts below it with
  // each line indented by four spaces.
  EXPECT_EQ(write(script),
            "Title: Dawn\nContact:\n    Line one\n    Line two\n\n"
            "===\n\nINT. A\n\n[[first]]\n\n[[second]]\n"
            "\nBOB\n(beat)\nHi.\n\n===\n\nMore.\n"
            "\nx\n");
}

// A script built from what the format keeps.
Script round_trip_script() {
  Script script;
  script.title.fields = {title_page_field("Title", "Night *Bus*"), title_page_field("Author", "A\nB")};
  // The mark covers "Night" only, while the asterisks around "Bus" are part of the text. The
  // writer must emit the first as markup and escape the second within the same value.
  script.title.fields[0].marks = {Mark{0, 5, bold}};
  Block h1 = block(K::SceneHeading, "INT. HALL - DAY");
  h1.scene_number = "1A";
  h1.note = "a note\nsecond";
  Block h2 = block(K::SceneHeading, "ROOFTOP");
  h2.page_break_before = true;
  Block ann = block(K::Character, "Ann");
  ann.dual = true;
  // Blocks are chosen for what can go wrong between neighbours and inside a line. In "abcd" the
  // marks cross instead of nesting: a is italic, b italic and bold, c bold and underlined, d
  // underlined, so styles must close and open in mid-word. The marks on "She waits_and_waits." are
  // listed out of order and one ends right before a literal underscore.
  script.blocks = {
      h1,
      block(K::Action, "She waits_and_waits.\nTWO LINES.").with_marks({Mark{4, 9, italic}, Mark{0, 3, bold}}),
      block(K::Action, "LOUD ACTION"),
      block(K::Action, "abcd").with_marks({Mark{0, 2, italic}, Mark{1, 3, bold}, Mark{2, 4, underline}}),
      block(K::Character, "BOB"),
      block(K::Parenthetical, "(beat)"),
      block(K::Dialogue, "Hi *there*.\nStill me.").with_marks({Mark{0, 2, underline}}),
      ann,
      block(K::Dialogue, "سلام"),
      block(K::Transition, "CUT TO:"),
      h2,
      block(K::Transition, "Slowly fade."),
      block(K::Centered, "THE END").with_marks({Mark{4, 7, Emphasis{true, true, true}}}),
      block(K::Lyric, "la la"),
      block(K::Action, ".dot and @at"),
      block(K::Character, "علی"),
      block(K::Dialogue, "جی"),
      block(K::Character, "#1 FAN"),
      block(K::Dialogue, "Me!"),
      block(K::SceneHeading, "INT. CAR").with_marks({Mark{0, 4, bold}}),
      block(K::Transition, "CUT TO:").with_marks({Mark{4, 7, italic}}),
      block(K::SceneHeading, "...LATER"),
  };
  return script;
}

Block same_emphasis(Block b) {
  // The same look can be described by different lists of marks, in another order or cut at other
  // places. Running both sides through styled_runs makes the comparison about the styles and not
  // about how they were listed.
  b.marks = emphasis::styled_runs(b.text.size(), b.marks);
  return b;
}

TEST(FountainRoundTrip, KeepsKindsTextsEmphasisDualNumbersAndBreaks) {
  const Script original = round_trip_script();
  const std::string written = write(original);
  const Script back = parse(written);
  // Has to stop the test on failure, because the loop below uses one index for both lists. The
  // written text is printed so the broken spot can be found.
  ASSERT_EQ(back.blocks.size(), original.blocks.size()) << written;
  for (std::size_t i = 0; i < original.blocks.size(); ++i) {
    EXPECT_EQ(same_emphasis(back.blocks[i]), same_emphasis(original.blocks[i])) << i << "\n" << written;
  }
  ASSERT_EQ(back.title.fields.size(), 2u);
  // The asterisks around "Bus" must come back as plain characters, and the bold mark must still
  // end at byte 5, unmoved by the escapes written after it.
  EXPECT_EQ(back.title.fields[0].value, "Night *Bus*");
  EXPECT_EQ(back.title.fields[0].marks, (std::vector<Mark>{Mark{0, 5, bold}}));
  EXPECT_EQ(back.title.fields[1].value, "A\nB");
}

// With no title page, a first block that reads as "Key: value" must not turn
// into a title field.
// What the reader once lost: each block comes back whole (a centred block
// with a line break as one centred block per line, as lyrics do).
TEST(FountainRoundTrip, CentredLinesIndentsEmptyLyricsAndTitleValues) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    std::vector<B> back;
  };
  // In the second row the "!" is written before the indent, and the reader keeps all that follows
  // it, so the three spaces survive. An empty lyric still has its "~" in the file, which is what
  // keeps it from vanishing as a blank line.
  const Case cases[] = {
      {"centred over two lines", {block(K::Centered, "THE\nEND"), block(K::Action, "x")},
       {{K::Centered, "THE"}, {K::Centered, "END"}, {K::Action, "x"}}},
      {"forced action keeps its indent", {block(K::Action, "   THE END"), block(K::Action, "  INT. no")},
       {{K::Action, "   THE END"}, {K::Action, "  INT. no"}}},
      {"empty lyric", {block(K::Action, "x"), block(K::Lyric, ""), block(K::Lyric, "la")},
       {{K::Action, "x"}, {K::Lyric, ""}, {K::Lyric, "la"}}},
  };
  for (const auto& c : cases) {
    Script script;
    script.blocks = c.blocks;
    EXPECT_EQ(simple(parse(write(script))), c.back) << c.name << "\n" << write(script);
  }

  Script titled;
  // A blank line would end the title page and push Author into the script. The writer therefore
  // leaves out the empty line and the line of spaces, and the value returns as "Dawn\nPart Two".
  titled.title.fields = {title_page_field("Title", "Dawn\n\nPart Two\n  \n"), title_page_field("Author", "A")};
  titled.blocks = {block(K::Action, "x")};
  const Script back = parse(write(titled));
  ASSERT_EQ(back.title.fields.size(), 2u) << write(titled);
  EXPECT_EQ(back.title.fields[0].value, "Dawn\nPart Two");
  EXPECT_EQ(back.title.fields[1].value, "A");
  EXPECT_EQ(simple(back), (std::vector<B>{{K::Action, "x"}}));
}

// A speech holding an empty line is written with a line of two spaces there,
// so Save and reopen keep the whole speech, and what follows it, in place.
TEST(FountainRoundTrip, SpeechWithAnEmptyLine) {
  Script script;
  // The line of one space in the first speech is treated like an empty one: it is written as two
  // spaces and comes back empty. The bold mark runs over all 11 bytes of "Loud\n\nquiet", so it
  // spans such a line.
  script.blocks = {block(K::Character, "BOB"), block(K::Dialogue, "Hi.\n\nStill me.\n \nLast."),
                   block(K::Parenthetical, "(beat)"),
                   block(K::Dialogue, "Loud\n\nquiet").with_marks({Mark{0, 11, bold}}), block(K::Action, "He goes.")};
  const std::string written = write(script);
  EXPECT_EQ(written, "BOB\nHi.\n  \nStill me.\n  \nLast.\n(beat)\n**Loud\n  \nquiet**\n\nHe goes.\n");
  const Script back = parse(written);
  EXPECT_EQ(simple(back), (std::vector<B>{{K::Character, "BOB"},
                                          {K::Dialogue, "Hi.\n\nStill me.\n\nLast."},
                                          {K::Parenthetical, "(beat)"},
                                          {K::Dialogue, "Loud\n\nquiet"},
                                          {K::Action, "He goes."}}))
      << written;
  ASSERT_EQ(back.blocks.size(), 5u);
  // The end is still 11: the two spaces in the file are removed before offsets are counted, and do
  // not stretch the mark to 13.
  EXPECT_EQ(back.blocks[3].marks, (std::vector<Mark>{Mark{0, 11, bold}}));
}

TEST(FountainRoundTrip, FirstLineLikeATitleKeyStaysInTheBody) {
  // Each first line has a key's shape, a few words and a colon. Read as a title page, "Day 1:
  // morning" would become a field named "Day 1" and the block would be lost.
  const std::vector<Block> cases[] = {
      {block(K::Transition, "CUT TO:"), block(K::Action, "x")},
      {block(K::Action, "Day 1: morning")},
      {block(K::Character, "BOB:"), block(K::Dialogue, "Hi.")},
      {block(K::SceneHeading, "INT HALL: NIGHT"), block(K::Action, "x")},
  };
  for (const auto& blocks : cases) {
    Script script;
    script.blocks = blocks;
    const std::string written = write(script);
    const Script back = parse(written);
    // Both checks are needed: the first shows that no field was made of the line, the second that
    // the block kept its kind and its text without the guard the writer added.
    EXPECT_TRUE(back.title.fields.empty()) << written;
    EXPECT_EQ(simple(back), simple(script)) << written;
  }
}

// An Urdu heading goes out forced, for other programs; ours reads it either way.
TEST(FountainRoundTrip, UrduHeadingsReadForcedOrNot) {
  // One expected result serves both spellings, so the forcing point must not end up in the
  // heading's text.
  const std::vector<B> want = {{K::SceneHeading, "اندرونی۔ گھر – دن"}, {K::Action, "x"}};
  EXPECT_EQ(simple(parse(".اندرونی۔ گھر – دن\n\nx")), want);
  EXPECT_EQ(simple(parse("اندرونی۔ گھر – دن\n\nx")), want);
  Script script;
  script.blocks = {block(K::SceneHeading, "اندرونی۔ گھر – دن"), block(K::Action, "x")};
  EXPECT_EQ(simple(parse(write(script))), want) << write(script);
}

// A backslash of the text beside an emphasis boundary keeps the text whole; the
// backslash itself may take the style of its other side.
TEST(FountainRoundTrip, BackslashesBesideEmphasisKeepTheText) {
  // In the fourth row three things meet: the underline ends right after a backslash, and the next
  // character is a literal underscore that needs its own escape. In the last row the second mark
  // covers only the space and the final backslash.
  const Block cases[] = {
      block(K::Action, "a\\b").with_marks({Mark{2, 3, bold}}),
      block(K::Action, "a\\b").with_marks({Mark{0, 2, bold}}),
      block(K::Action, "a\\\\").with_marks({Mark{0, 3, italic}}),
      block(K::Dialogue, "x\\_").with_marks({Mark{0, 2, underline}}),
      block(K::Dialogue, "\\").with_marks({Mark{0, 1, Emphasis{true, true, true}}}),
      block(K::Dialogue, "b\\a_b \\").with_marks({Mark{0, 3, bold}, Mark{5, 7, underline}}),
  };
  for (const Block& b : cases) {
    Script script;
    // The cue gives the Dialogue rows a speech to belong to. It also puts the block under test at
    // index 1.
    script.blocks = {block(K::Character, "BOB"), b};
    const Script back = parse(write(script));
    ASSERT_EQ(back.blocks.size(), 2u) << write(script);
    // Only the text is compared, since the style on the backslash may have moved.
    EXPECT_EQ(back.blocks[1].text, b.text) << write(script);
  }
}

TEST(FountainRoundTrip, DocumentedLosses) {
  Script script;
  // A shot has no sign of its own in the format, so it is read by its looks: one line returns as
  // action, the other, with its INT. prefix, as a heading. A lyric of two lines returns as two
  // lyrics.
  script.blocks = {block(K::Shot, "ANGLE ON BOB"), block(K::Shot, "INT. CAR"),
                   block(K::Lyric, "one\ntwo")};
  EXPECT_EQ(simple(parse(write(script))),
            (std::vector<B>{{K::Action, "ANGLE ON BOB"}, {K::SceneHeading, "INT. CAR"}, {K::Lyric, "one"},
                            {K::Lyric, "two"}}));

  Block noted = block(K::Action, "x");
  // The reader keeps notes for headings only. The expected row for "x" has an empty note, so the
  // loss itself is asserted.
  noted.note = "dropped";
  Script speech;
  // A lyric inside a speech follows it without a gap and is read as its next line, "~la". ANN has
  // no speech below, so the blank line after it turns the cue into action. "LOUD\nquiet" has the
  // exact shape of a cue with a speech and is read as one.
  speech.blocks = {block(K::Character, "BOB"), block(K::Dialogue, "Hi."), block(K::Lyric, "la"),
                   block(K::Action, "y"), block(K::Character, "ANN"), noted,
                   block(K::Action, "LOUD\nquiet")};
  EXPECT_EQ(simple(parse(write(speech))),
            (std::vector<B>{{K::Character, "BOB"}, {K::Dialogue, "Hi.\n~la"}, {K::Action, "y"},
                            {K::Action, "ANN"}, {K::Action, "x"}, {K::Character, "LOUD"},
                            {K::Dialogue, "quiet"}}));
}

// Seeded random text in the grammar's own alphabet: the reader always
// answers, and its answer writes and reads again.
TEST(FountainRead, SurvivesRandomText) {
  // The zero byte is built with a length, because the literal "\0" would convert to an empty
  // string. The lone \xC3 and \x93 break UTF-8 and bring in the Windows-1252 path.
  const std::string pieces[] = {"\n", "\n\n", "\r\n", "INT. ", "EXT. ", "BOB", "^", "@", "!", ".", "..",
                                ">", "<", "~", "#", "=", "===", "[[", "]]", "/*", "*/", "*", "**",
                                "_", "\\", "(", ")", ":", "Title:", " ", "\t", "abc", "علی", "#1#",
                                "\xC3", std::string(1, '\0'), "\r", "  ", "\xEF\xBB\xBF", "\x93"};
  // A fixed seed, so a failing text turns up again on the next run.
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int n = static_cast<int>(random() % 40);
    // Pieces are joined without a separator, so new tokens form at the seams: "*" and "*" make a
    // bold marker, "=" and "==="  a longer rule.
    for (int k = 0; k < n; ++k) text += pieces[random() % std::size(pieces)];
    const Script script = parse(text);
    for (const Block& b : script.blocks) {
      ASSERT_TRUE(text::is_valid_utf8(b.text) && text::is_valid_utf8(b.note)) << text;
      ASSERT_EQ(b.text.find('\0'), std::string::npos) << text;
      for (const Mark& m : b.marks) {
        // Writers and views index the text with these offsets, so start must not pass end, and end
        // must not pass the size in bytes.
        ASSERT_LE(m.start, m.end);
        ASSERT_LE(m.end, b.text.size());
      }
    }
    (void)parse(write(script));
  }
}

}  // namespace
}  // namespace qirt::fountain
