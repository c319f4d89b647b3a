/*
 * Checks the Final Draft XML that write and write_paragraph produce, first character by character
 * and then by reading it back with parse. The exact tests build blocks, title fields or settings
 * by hand and compare whole lines, so attribute order and indentation count as part of the result.
 * The round-trip tests compare the Script that went in with the one that came out and pin down
 * what is knowingly lost, such as plain scene numbers and blank paragraphs. The final test writes
 * random texts and asks only that the result can be read again.
 */
#include <gtest/gtest.h>

#include <random>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/text.hpp"
#include "qirt/formats/fdx.hpp"

namespace qirt::fdx {
namespace {

using K = BlockKind;

Block block(K kind, std::string text) { return Block::make(kind, std::move(text)); }

// Takes the block by value, so a table entry can build a marked block in a single expression.
Block with(Block b, std::vector<Mark> marks) { return b.with_marks(std::move(marks)); }

constexpr Emphasis bold{true, false, false};
constexpr Emphasis italic{false, true, false};

// Expects text that is empty or ends in a newline, as the output of write does. Blank lines are
// kept, but the final newline starts no further entry: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// Returns the lines between the script's Content tags without the tags. The closing tag is tested
// before a line is added and the opening one after, which keeps both out. The comparison includes
// the two-space indentation, so the Content of a title page, indented by four, does not match.
std::string body_of(const Script& script) {
  std::string out;
  bool inside = false;
  for (const auto& l : lines_of(write(script))) {
    if (l == "  </Content>") break;
    if (inside) out += l + "\n";
    if (l == "  <Content>") inside = true;
  }
  return out;
}

TEST(FdxWrite, EmptyScriptIsFiveLines) {
  // A default script writes no title page, revisions or dialogue breaks, but the Content element
  // stays even when it is empty.
  EXPECT_EQ(write(Script{}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
            "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\">\n"
            "  <Content>\n"
            "  </Content>\n"
            "</FinalDraft>\n");
}

TEST(FdxWrite, ParagraphLines) {
  Block numbered = block(K::SceneHeading, "INT. HALL");
  numbered.scene_number = "4";
  numbered.page_break_before = true;
  Block revised = block(K::Dialogue, "a b");
  revised.revision = 3;
  revised.marks = {Mark{0, 1, bold}};
  // An empty block still has to write one Text element, because the revision is an attribute of
  // the run and would have nowhere else to go.
  Block empty_revised = block(K::Action, "");
  empty_revised.revision = 3;
  struct Case {
    Block block;
    std::string line;
  };
  // Marks cut the text into runs: bold on bytes 2 to 5 of "a big day" gives "a ", "big" and "
  // day", and two marks on the same range merge into one Style. The revision is repeated on every
  // run. In the last case the carriage return and the control character are dropped while tab and
  // newline stay; a raw carriage return would be read back as a newline under XML's line end
  // rules.
  const Case cases[] = {
      {numbered,
       R"(    <Paragraph Type="Scene Heading" Number="4" StartsNewPage="Yes"><Text>INT. HALL</Text></Paragraph>)"},
      {block(K::Centered, "THE END"),
       R"(    <Paragraph Type="Action" Alignment="Center"><Text>THE END</Text></Paragraph>)"},
      {block(K::Lyric, "la"), R"(    <Paragraph Type="Lyrics"><Text>la</Text></Paragraph>)"},
      {block(K::Transition, "CUT TO:"), R"(    <Paragraph Type="Transition"><Text>CUT TO:</Text></Paragraph>)"},
      {block(K::Shot, "ANGLE"), R"(    <Paragraph Type="Shot"><Text>ANGLE</Text></Paragraph>)"},
      {with(block(K::Action, "a big day"), {Mark{2, 5, bold}}),
       R"(    <Paragraph Type="Action"><Text>a </Text><Text Style="Bold">big</Text><Text> day</Text></Paragraph>)"},
      {with(block(K::Action, "a big day"), {Mark{2, 5, bold}, Mark{2, 5, italic}}),
       R"(    <Paragraph Type="Action"><Text>a </Text><Text Style="Bold+Italic">big</Text><Text> day</Text></Paragraph>)"},
      {with(block(K::Action, "x"), {Mark{0, 1, Emphasis{true, true, true}}}),
       R"(    <Paragraph Type="Action"><Text Style="Bold+Italic+Underline">x</Text></Paragraph>)"},
      {revised,
       R"(    <Paragraph Type="Dialogue"><Text RevisionID="3" Style="Bold">a</Text><Text RevisionID="3"> b</Text></Paragraph>)"},
      {empty_revised, R"(    <Paragraph Type="Action"><Text RevisionID="3"></Text></Paragraph>)"},
      {block(K::Action, "A & B <c> \"d\" 'e'\tf\rg\nh\x01"),
       "    <Paragraph Type=\"Action\"><Text>A &amp; B &lt;c&gt; &quot;d&quot; 'e'\tfg\nh</Text></Paragraph>"},
  };
  for (const auto& c : cases) {
    std::string out;
    // The 4 is the indentation in spaces. The paragraph is appended to out together with its
    // newline.
    write_paragraph(out, c.block, 4);
    EXPECT_EQ(out, c.line + "\n");
  }
}

TEST(FdxWrite, DualDialogueGroups) {
  Block ann = block(K::Character, "ANN");
  ann.dual = true;
  Block bob_dual = block(K::Character, "BOB");
  bob_dual.dual = true;
  // A group starts at a cue whose next cue is flagged dual, takes in the dialogue of both, and
  // ends at the first block that is not part of the speech, here the action.
  const std::vector<Block> pair = {block(K::Character, "BOB"), block(K::Dialogue, "Hi."), ann,
                                   block(K::Dialogue, "Hello."), block(K::Action, "After.")};
  Script grouped;
  grouped.blocks = pair;
  EXPECT_EQ(body_of(grouped),
            "    <Paragraph>\n"
            "      <DualDialogue>\n"
            "        <Paragraph Type=\"Character\"><Text>BOB</Text></Paragraph>\n"
            "        <Paragraph Type=\"Dialogue\"><Text>Hi.</Text></Paragraph>\n"
            "        <Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>\n"
            "        <Paragraph Type=\"Dialogue\"><Text>Hello.</Text></Paragraph>\n"
            "      </DualDialogue>\n"
            "    </Paragraph>\n"
            "    <Paragraph Type=\"Action\"><Text>After.</Text></Paragraph>\n");

  Script first_only;
  // The flag points back to an earlier cue. On the first cue there is none to pair with, and ANN
  // is not flagged, so the four blocks stay four separate lines.
  first_only.blocks = {bob_dual, block(K::Dialogue, "Hi."), block(K::Character, "ANN"),
                       block(K::Dialogue, "Hello.")};
  const std::string plain = body_of(first_only);
  EXPECT_EQ(plain.find("DualDialogue"), std::string::npos);
  EXPECT_EQ(lines_of(plain).size(), 4u);

  Script lone;  // a dual cue that follows no cue is an ordinary paragraph
  lone.blocks = {block(K::Action, "a"), ann};
  EXPECT_EQ(body_of(lone).find("DualDialogue"), std::string::npos);
}

TEST(FdxWrite, RevisionsAndDialogueBreaks) {
  Script script;
  script.blocks = {block(K::Action, "a")};
  script.blocks[0].revision = 2;
  // One revised block is enough to write this element, even with the revision setting at 0. The
  // list runs from 1 up to the highest revision in use, so 1 appears although no block has it, and
  // ActiveSet falls back to 1.
  const std::string revisions =
      "  <Revisions ActiveSet=\"1\" RevisionMode=\"No\" Location=\"7.75\">\n"
      "    <Revision ID=\"1\" Name=\"Blue Rev.\" Mark=\"*\" Color=\"#6FA8DC\"/>\n"
      "    <Revision ID=\"2\" Name=\"Pink Rev.\" Mark=\"*\" Color=\"#E89AB8\"/>\n"
      "  </Revisions>\n";
  EXPECT_NE(write(script).find("  </Content>\n" + revisions + "</FinalDraft>\n"), std::string::npos);

  // A setting other than 0 is written as it is, and the mode follows mark_revisions.
  script.settings.revision = 2;
  script.settings.mark_revisions = true;
  EXPECT_NE(write(script).find("<Revisions ActiveSet=\"2\" RevisionMode=\"Yes\""), std::string::npos);

  Script words;
  EXPECT_EQ(write(words).find("MoresAndContinueds"), std::string::npos);
  // One changed word writes the whole element, with the other word filled in from the built-in
  // text. The replacement holds an ampersand and angle brackets to show that attribute values are
  // escaped.
  words.vocabulary.set(false, Keyword::More, "(more) & <so>");
  words.settings.auto_continued = false;
  EXPECT_NE(write(words).find(
                "  <MoresAndContinueds>\n"
                "    <DialogueBreaks AutomaticCharacterContinueds=\"No\" BottomOfPage=\"Yes\" "
                "DialogueBottom=\"(more) &amp; &lt;so&gt;\" DialogueTop=\"(CONT'D)\" TopOfNext=\"Yes\"/>\n"
                "  </MoresAndContinueds>\n"),
            std::string::npos);
  words.settings.language = Language::Urdu;  // the Urdu side has no override
  // The automatic continued switch is still off here, which shows that it does not bring the
  // element out without a changed word in the script's language.
  EXPECT_EQ(write(words).find("MoresAndContinueds"), std::string::npos);
}

TEST(FdxWrite, TitlePage) {
  struct Case {
    TitleField field;
    std::vector<std::string> lines;
  };
  TitleField sized{"Title", "a big day", {Mark{2, 5, bold}}, 14, std::nullopt, false};
  // Each line of a value becomes its own paragraph, so "x\n" gives a second, empty one. Without an
  // explicit alignment, Title and an empty key are centred and Contact is not. Start and End
  // follow the direction of the text: Urdu at Start and Latin at End both become Right, while Urdu
  // at End needs no Alignment. A font size is repeated on every run.
  const Case cases[] = {
      {TitleField{"Title", "Dawn", {}, std::nullopt, std::nullopt, false},
       {R"(      <Paragraph Type="Action" Alignment="Center"><Text>Dawn</Text></Paragraph>)"}},
      {TitleField{"Contact", "Line one\nLine two", {}, std::nullopt, std::nullopt, false},
       {R"(      <Paragraph Type="Action"><Text>Line one</Text></Paragraph>)",
        R"(      <Paragraph Type="Action"><Text>Line two</Text></Paragraph>)"}},
      {sized,
       {R"(      <Paragraph Type="Action" Alignment="Center"><Text Size="14">a </Text><Text Size="14" Style="Bold">big</Text><Text Size="14"> day</Text></Paragraph>)"}},
      {TitleField{"", "x\n", {}, std::nullopt, std::nullopt, false},
       {R"(      <Paragraph Type="Action" Alignment="Center"><Text>x</Text></Paragraph>)",
        R"(      <Paragraph Type="Action" Alignment="Center"><Text></Text></Paragraph>)"}},
      {TitleField{"Notes", "علی", {}, std::nullopt, Align::Start, true},
       {R"(      <Paragraph Type="Action" Alignment="Right"><Text>علی</Text></Paragraph>)"}},
      {TitleField{"Notes", "Ali", {}, std::nullopt, Align::End, false},
       {R"(      <Paragraph Type="Action" Alignment="Right"><Text>Ali</Text></Paragraph>)"}},
      {TitleField{"Title", "علی", {}, std::nullopt, Align::End, false},
       {R"(      <Paragraph Type="Action"><Text>علی</Text></Paragraph>)"}},
  };
  for (const auto& c : cases) {
    Script script;
    script.title.fields = {c.field};
    std::vector<std::string> expected = {"  <TitlePage>", "    <Content>"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // The title page closes with an empty paragraph. It does not turn into a field on reading,
    // because blank paragraphs are skipped there.
    expected.push_back(R"(      <Paragraph Type="Action"><Text></Text></Paragraph>)");
    expected.push_back("    </Content>");
    expected.push_back("  </TitlePage>");
    expected.push_back("</FinalDraft>");
    const auto all = lines_of(write(script));
    // Comparing only the end of the output leaves out the header and the empty Content, and also
    // shows that the title page is the last element before the root closes.
    const std::vector<std::string> tail(all.end() - static_cast<std::ptrdiff_t>(expected.size()), all.end());
    EXPECT_EQ(tail, expected) << c.field.value;
  }
}

// Builds a script from values that survive the trip. The number 2A keeps heading 1 from being
// dropped as a plain count, and the title fields stand in the order from which the reader derives
// the same keys.
Script round_trip_script() {
  Script script;
  Block heading1 = block(K::SceneHeading, "INT. HALL - DAY");
  heading1.scene_number = "1";
  Block heading2 = block(K::SceneHeading, "EXT. ROOF & SKY");
  heading2.scene_number = "2A";
  heading2.page_break_before = true;
  Block revised = with(block(K::Action, "She <waits>, \"then\" runs.\nTwo lines."),
                       {Mark{4, 11, bold}, Mark{8, 20, italic}, Mark{22, 26, Emphasis{false, false, true}}});
  revised.revision = 2;
  Block ann = block(K::Character, "ANN");
  ann.dual = true;
  script.blocks = {heading1,
                   revised,
                   block(K::Character, "BOB"),
                   block(K::Parenthetical, "(quietly)"),
                   block(K::Dialogue, "Hi."),
                   ann,
                   block(K::Dialogue, "سلام"),
                   block(K::Transition, "CUT TO:"),
                   heading2,
                   block(K::Shot, "ANGLE ON BOB"),
                   block(K::Centered, "INTERMISSION"),
                   block(K::Lyric, "la la\tla"),
                   block(K::Action, "  indented  "),
                   block(K::Action, "two\n  lines"),
                   block(K::Transition, "FADE OUT.")};
  // The setting differs from the block's revision 2, so mixing up the two on the way would show.
  script.settings.revision = 3;
  script.settings.mark_revisions = true;
  script.vocabulary.set(false, Keyword::More, "(more)");
  script.vocabulary.set(false, Keyword::Continued, "(cont)");
  script.title.fields = {
      TitleField{"Title", "Night Bus", {Mark{0, 5, bold}}, std::nullopt, std::nullopt, false},
      TitleField{"Credit", "Written by", {}, std::nullopt, std::nullopt, false},
      TitleField{"Author", "A. Writer", {}, std::nullopt, std::nullopt, false},
      TitleField{"Contact", "Phone 0000\nمکان", {Mark{11, 17, italic}}, std::nullopt, std::nullopt,
                 false},
  };
  return script;
}

// The block with its marks as styled runs, so that overlapping marks and their
// cut-up form compare equal when they style the same bytes.
Block same_emphasis(Block b) {
  // The file can only hold separate runs, so bold 4 to 11 and italic 8 to 20 come back as bold 4
  // to 8, both 8 to 11 and italic 11 to 20. Both sides of the comparison are cut this way.
  b.marks = emphasis::styled_runs(b.text.size(), b.marks);
  return b;
}

TEST(FdxRoundTrip, KeepsWhatTheFormatHolds) {
  const Script original = round_trip_script();
  const auto read = parse(write(original));
  ASSERT_TRUE(read.ok()) << read.error().display_text();
  const Script& back = read.value();
  ASSERT_EQ(back.blocks.size(), original.blocks.size());
  for (std::size_t i = 0; i < original.blocks.size(); ++i) {
    EXPECT_EQ(same_emphasis(back.blocks[i]), same_emphasis(original.blocks[i])) << i;
  }
  // The title is compared as it is, since its marks do not overlap and so keep their form.
  EXPECT_EQ(back.title, original.title);
  EXPECT_EQ(back.settings.revision, 3);
  EXPECT_TRUE(back.settings.mark_revisions);
  EXPECT_EQ(back.vocabulary, original.vocabulary);
}

TEST(FdxRoundTrip, PlainOrdinalsComeBackGeneratedAndBlanksDrop) {
  Script script;
  Block a = block(K::SceneHeading, "INT. A");
  a.scene_number = "1";
  Block b = block(K::SceneHeading, "INT. B");
  b.scene_number = "2";
  Block revised = block(K::Action, "x");
  revised.revision = 2;
  // The blank action lies between the headings. It is not read back, so four blocks become three
  // and the second heading moves to index 1.
  script.blocks = {a, block(K::Action, "   "), b, revised};
  const auto back = parse(write(script));
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back->blocks.size(), 3u);
  // The numbers 1 and 2 equal the positions of their headings, so the reader treats them as
  // generated and leaves them unset.
  EXPECT_EQ(back->blocks[0].scene_number, std::nullopt);
  EXPECT_EQ(back->blocks[1].scene_number, std::nullopt);
  EXPECT_EQ(back->settings.revision, 1);  // blocks carried revisions, the setting was 0
}

// Whatever the texts hold, the written document reads back: characters XML
// cannot hold are dropped, never written.
TEST(FdxRoundTrip, RandomTextsAlwaysReadBack) {
  std::mt19937 random(1221);
  // Mixes markup characters, controls, noncharacters, right-to-left letters and a code point
  // outside the basic plane. Being UTF-32, it lets an index pick a whole code point, which append
  // then encodes.
  const std::u32string alphabet = U"aZ 09&<>\"'\t\n\r\x01\x0B\x1F\x7F\u0085\uFFFE\uFFFFاں\U0001F600*_";
  for (int i = 0; i < 300; ++i) {
    Script script;
    for (int b = 0; b < 4; ++b) {
      std::string text;
      const int length = static_cast<int>(random() % 12);
      for (int c = 0; c < length; ++c) text::append(text, alphabet[random() % alphabet.size()]);
      if (random() % 5 == 0) text += '\xC3';  // a byte that is not UTF-8
      // The cast relies on 0 to 8 all being block kinds; a kind added after those is not drawn
      // until the 9 is raised.
      script.blocks.push_back(block(static_cast<K>(random() % 9), text));
    }
    // The same text also goes through the title page, where it is split at newlines, a path that
    // script paragraphs do not take.
    script.title.fields = {TitleField{"Title", script.blocks[0].text, {}, std::nullopt, std::nullopt, false}};
    const auto back = parse(write(script));
    // Only success is checked, because dropped characters and blank paragraphs mean that the texts
    // need not come back equal.
    ASSERT_TRUE(back.ok()) << back.error().display_text();
  }
}

}  // namespace
}  // namespace qirt::fdx
