/*
 * Feeds Final Draft XML held in strings to parse and checks the Script or the error that comes
 * back. The helpers document and body wrap a fragment in the XML declaration, root and Content
 * element, so a test case spells out little more than the markup it is about. Helper read also
 * expects success and unwraps the Script, while tests about refusals call parse directly and look
 * at the error text. The tests share no state, so they can run in any order. Tables cover the
 * mapping rules one by one, and the last test damages a document at random from a fixed seed.
 */
#include <gtest/gtest.h>

#include <random>

#include "qirt/core/text.hpp"
#include "qirt/formats/fdx.hpp"

namespace qirt::fdx {
namespace {

using K = BlockKind;

// Pastes the fragment in unescaped, so a caller can hand over raw markup, odd bytes or entities
// just as they should stand in the file.
std::string document(const std::string& inside) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\">" +
         inside + "</FinalDraft>";
}

// Fits script paragraphs only. Title page, revision and dialogue break elements stand beside
// Content, so tests of those call document instead.
std::string body(const std::string& paragraphs) { return document("<Content>" + paragraphs + "</Content>"); }

// A failed parse is recorded and an empty Script returned, because the fatal ASSERT macros need a
// function that returns void. Callers therefore assert the number of blocks before they index into
// them.
Script read(const std::string& text) {
  auto result = parse(text);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().display_text());
  return result.ok() ? result.value() : Script{};
}

Block block(K kind, std::string text) { return Block::make(kind, std::move(text)); }

TEST(FdxRead, NotFinalDraft) {
  // Well-formed XML with the wrong root is the one case whose whole message is pinned; the message
  // has to name the root that was found.
  const auto html = parse("<html/>");
  ASSERT_FALSE(html.ok());
  EXPECT_EQ(html.error().display_text(), "not a Final Draft file: root element is <html>");

  const std::string prefix = "not a Final Draft file: ";
  // These fail before the root's name can decide: no element at all, an unclosed root, mismatched
  // tags, text after the root, an entity that HTML defines but XML does not, and a UTF-16 byte
  // order mark followed by half a code unit.
  for (const std::string text : {"", "plain words", "<FinalDraft>", "<a></b>", "<FinalDraft/>junk",
                                 "<FinalDraft>&nbsp;</FinalDraft>", "\xFF\xFE<"}) {
    const auto result = parse(text);
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(result.error().display_text().substr(0, prefix.size()), prefix) << text;
    // Being longer than the prefix means that a reason follows it, whatever its wording.
    EXPECT_GT(result.error().display_text().size(), prefix.size()) << text;
  }
}

TEST(FdxRead, RefusesDocumentTypesAndEntities) {
  // Each level repeats the one before ten times: a is 10 characters, b 100, c 1000, so the single
  // reference to d would expand to 10000. The declaration itself must be refused, whatever the
  // size of the result.
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY a \"aaaaaaaaaa\">"
      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
      "<FinalDraft><Content><Paragraph><Text>&d;</Text></Paragraph></Content></FinalDraft>";
  const std::string external =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<FinalDraft><Content><Paragraph><Text>&x;</Text></Paragraph></Content></FinalDraft>";
  // Nothing here refers to an entity, and a bare FinalDraft root is a valid empty script, so the
  // document type declaration is the only ground for refusal.
  const std::string remote =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft SYSTEM \"http://example.invalid/fd.dtd\">"
      "<FinalDraft/>";
  for (const std::string& text : {laughs, external, remote}) {
    const auto result = parse(text);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().display_text().find("document type declarations are not allowed"),
              std::string::npos)
        << result.error().display_text();
  }
}

TEST(FdxRead, ParagraphKinds) {
  struct Case {
    std::string paragraph;
    K kind;
  };
  // A case holds just the opening tag; the loop adds the text and the closing tag. Type is matched
  // with its exact capitals, and a missing or unknown type falls back to Action, so "Scene
  // heading" is no scene heading. Center turns Action and General into Centered but leaves a scene
  // heading as it is.
  const Case cases[] = {
      {R"(<Paragraph Type="Scene Heading">)", K::SceneHeading},
      {R"(<Paragraph Type="Scene Heading" Alignment="Center">)", K::SceneHeading},
      {R"(<Paragraph Type="Action">)", K::Action},
      {R"(<Paragraph Type="Character">)", K::Character},
      {R"(<Paragraph Type="Parenthetical">)", K::Parenthetical},
      {R"(<Paragraph Type="Dialogue">)", K::Dialogue},
      {R"(<Paragraph Type="Transition">)", K::Transition},
      {R"(<Paragraph Type="Shot">)", K::Shot},
      {R"(<Paragraph Type="Lyrics">)", K::Lyric},
      {R"(<Paragraph Type="Lyric">)", K::Lyric},
      {R"(<Paragraph Type="General">)", K::Action},
      {R"(<Paragraph Type="General" Alignment="Center">)", K::Centered},
      {R"(<Paragraph Type="Action" Alignment="Center">)", K::Centered},
      {R"(<Paragraph>)", K::Action},
      {R"(<Paragraph Type="action">)", K::Action},
      {R"(<Paragraph Type="Scene heading">)", K::Action},
  };
  for (const auto& c : cases) {
    // The paragraph needs some visible text, since a blank one yields no block and the kind could
    // not be checked.
    const Script script = read(body(c.paragraph + "<Text>x</Text></Paragraph>"));
    ASSERT_EQ(script.blocks.size(), 1u) << c.paragraph;
    EXPECT_EQ(script.blocks[0].kind, c.kind) << c.paragraph;
  }
}

TEST(FdxRead, EmptyDocuments) {
  const Script empty = read("<FinalDraft/>");
  EXPECT_TRUE(empty.blocks.empty());
  EXPECT_TRUE(empty.title.fields.empty());
  EXPECT_EQ(empty.settings, ScriptSettings{});
  // A paragraph holding only spaces and one without any Text are both dropped, so neither becomes
  // an empty Action block.
  EXPECT_TRUE(read(body("<Paragraph><Text>   </Text></Paragraph><Paragraph/>")).blocks.empty());
}

TEST(FdxRead, TextRunsStylesAndLineEnds) {
  Block styled = block(K::Action, "Hello world");
  // Marks hold byte offsets with the end excluded, and Emphasis lists bold, italic and underline
  // in that order. "Hello " is 6 bytes with its space, so the run becomes 0 to 6.
  styled.marks = {Mark{0, 6, Emphasis{true, false, true}}};
  Block split = block(K::Action, "a\nb\nc");
  // Offsets count the text after line ends are unified. CR LF shrinks to one newline, so b sits at
  // 2 rather than 3, and the lone CR before c also becomes a newline, which ends the mark at 5.
  // Strike has no counterpart in Emphasis and is ignored.
  split.marks = {Mark{2, 5, Emphasis{false, true, false}}};
  // The closing line break is the file's layout; the spaces before the words are not.
  Block spaced = block(K::Action, "  two  words");
  struct Case {
    std::string paragraph;
    Block expected;
  };
  // Whitespace between Text elements is layout and adds nothing. In the last case the empty bold
  // run leaves no mark, the character data section is taken literally, and "loose" is dropped
  // because it stands in the paragraph outside a Text.
  const Case cases[] = {
      {R"(<Paragraph><Text Style="Bold+Underline">Hello </Text><Text>world</Text></Paragraph>)",
       styled},
      {R"(<Paragraph><Text>a&#13;&#10;</Text><Text Style="Italic+Strike">b&#13;c</Text></Paragraph>)",
       split},
      {"<Paragraph>\n  <Text>  two</Text>\n  <Text>  words\n</Text>\n</Paragraph>", spaced},
      {R"(<Paragraph><Text Style="Bold"></Text><Text><![CDATA[<raw>]]></Text>loose</Paragraph>)",
       block(K::Action, "<raw>")},
  };
  for (const auto& c : cases) {
    const Script script = read(body(c.paragraph));
    ASSERT_EQ(script.blocks.size(), 1u) << c.paragraph;
    EXPECT_EQ(script.blocks[0], c.expected) << c.paragraph;
  }
}

// Files saved by other tools: pretty-printed paragraphs, capitals shown by
// style, bytes the XML parser lets through.
TEST(FdxRead, FilesFromOtherTools) {
  const Emphasis bold{true, false, false};
  // Whitespace at either end of a paragraph is cut when it contains a line break, and marks move
  // along with the text. In the second case the bold run starts at raw byte 15; cutting the 5
  // leading bytes puts it at 10, and its end is pulled back to 15, where the words stop.
  // Whitespace between the words stays, newline included.
  struct Case {
    const char* name;
    std::string paragraph;
    std::string text;
    std::vector<Mark> marks;
  };
  // AllCaps changes the text itself and leaves no mark. In "straße" the ß takes two bytes and
  // becomes SS, also two, so the bold mark runs from 4 to 11. Each byte of the overlong sequence
  // gets its own replacement character. That literal is split before b, which the hex escape would
  // otherwise swallow, and the NUL case passes its length of 39 because a plain C string would end
  // at the NUL.
  const Case cases[] = {
      {"indented cue", "<Paragraph Type=\"Character\">\n  <Text>\n    BOB\n  </Text>\n</Paragraph>", "BOB", {}},
      {"indented runs keep the break between the words",
       "<Paragraph><Text>\n    Hello\n    </Text><Text Style=\"Bold\">world\n  </Text></Paragraph>",
       "Hello\n    world", {Mark{10, 15, bold}}},
      {"a mark over the cut indentation keeps its words", "<Paragraph><Text Style=\"Bold\">\r\n  Hi  \r\n</Text></Paragraph>",
       "Hi", {Mark{0, 2, bold}}},
      {"spaces without a line break are the writer's", "<Paragraph><Text>  two  </Text></Paragraph>", "  two  ", {}},
      {"capitals by style", "<Paragraph Type=\"Transition\"><Text Style=\"AllCaps\">fade in:</Text></Paragraph>",
       "FADE IN:", {}},
      {"capitals keep marks on their characters",
       "<Paragraph><Text>Now </Text><Text Style=\"Bold+AllCaps\">straße</Text><Text> ends</Text></Paragraph>",
       "Now STRASSE ends", {Mark{4, 11, bold}}},
      {"an overlong sequence in a character data section",
       "<Paragraph><Text><![CDATA[a\xC0\xAF" "b]]></Text></Paragraph>", "a\uFFFD\uFFFDb", {}},
      // A NUL is no XML character: the file still opens, the byte a replacement.
      {"a NUL byte in the text", std::string("<Paragraph><Text>a\0b</Text></Paragraph>", 39), "a\uFFFDb", {}},
  };
  for (const auto& c : cases) {
    const Script script = read(body(c.paragraph));
    ASSERT_EQ(script.blocks.size(), 1u) << c.name;
    EXPECT_EQ(script.blocks[0].text, c.text) << c.name;
    EXPECT_EQ(script.blocks[0].marks, c.marks) << c.name;
  }
  // Title page values go through the same trimming as script paragraphs.
  const Script title = read(document(
      "<TitlePage><Content><Paragraph Alignment=\"Center\">\n  <Text>\n    Night Bus\n  </Text>\n"
      "</Paragraph></Content></TitlePage>"));
  ASSERT_EQ(title.title.fields.size(), 1u);
  EXPECT_EQ(title.title.fields[0].value, "Night Bus");
}

TEST(FdxRead, RefusesAStartTagWithMoreAttributesThanAFileEverHas) {
  // The attributes are numbered a0, a1 and so on because XML forbids the same name twice in one
  // tag, and a duplicate would be refused for that reason instead of the count.
  const auto tag = [](std::size_t attributes) {
    std::string out = "<Paragraph";
    for (std::size_t i = 0; i < attributes; ++i) out += " a" + std::to_string(i) + "=\"x\"";
    return out + "><Text>x</Text></Paragraph>";
  };
  // The limit is inclusive: exactly max_attributes is accepted and one more is refused. The
  // expected message below spells out 1000, so changing the constant means checking that text too.
  EXPECT_TRUE(parse(body(tag(max_attributes))).ok());
  for (const std::size_t count : {max_attributes + 1, std::size_t{200000}}) {
    const auto result = parse(body(tag(count)));
    ASSERT_FALSE(result.ok());
    // Calling rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(result.error().display_text().rfind("not a Final Draft file: an element has more than 1000 attributes", 0), 0u)
        << result.error().display_text();
  }
  // Equals signs in values, comments and character data are not attributes.
  const std::string many(5000, '=');
  // Each run of 5000 signs is over the limit on its own, so counting them in the comment, the
  // value, the character data section or the plain text would refuse the file.
  EXPECT_TRUE(parse(body("<!--" + many + "--><Paragraph a=\"" + many + "\"><Text><![CDATA[" + many +
                         "]]>" + many + "</Text></Paragraph>")).ok());
}

TEST(FdxRead, RevisionsPageBreaksAndNumbers) {
  struct Case {
    std::string texts;
    std::optional<std::uint8_t> revision;
  };
  // Revisions are stored on the runs but belong to the whole block. Zero means none, and a value
  // that does not fit in 8 bits is ignored rather than wrapped, so 300 does not turn into 44. A
  // leading plus is accepted, while a minus, a bare plus, an empty value or letters count as no
  // revision and leave one found earlier in place.
  const Case cases[] = {
      {R"(<Text RevisionID="2">a</Text><Text RevisionID="3">b</Text>)", 3},
      {R"(<Text RevisionID="0">a</Text>)", std::nullopt},
      {R"(<Text RevisionID="300">a</Text>)", std::nullopt},
      {R"(<Text RevisionID="+4">a</Text>)", 4},
      {R"(<Text RevisionID="-4">a</Text><Text RevisionID="+">b</Text><Text RevisionID="">c</Text>)",
       std::nullopt},
      {R"(<Text RevisionID="255">a</Text><Text RevisionID="x1">b</Text>)", 255},
  };
  for (const auto& c : cases) {
    const Script script = read(body("<Paragraph>" + c.texts + "</Paragraph>"));
    ASSERT_EQ(script.blocks.size(), 1u) << c.texts;
    EXPECT_EQ(script.blocks[0].revision, c.revision) << c.texts;
  }

  // Number is trimmed and kept only on scene headings, so the 9 on the action is lost.
  // StartsNewPage must be "Yes" with a capital. "7A" survives because it is not the plain position
  // of its heading.
  const Script script = read(body(
      R"(<Paragraph Type="Scene Heading" Number=" 7A " StartsNewPage="Yes"><Text>INT. A</Text></Paragraph>)"
      R"(<Paragraph Type="Action" Number="9" StartsNewPage="yes"><Text>b</Text></Paragraph>)"));
  ASSERT_EQ(script.blocks.size(), 2u);
  EXPECT_EQ(script.blocks[0].scene_number, "7A");
  EXPECT_TRUE(script.blocks[0].page_break_before);
  EXPECT_EQ(script.blocks[1].scene_number, std::nullopt);
  EXPECT_FALSE(script.blocks[1].page_break_before);
}

TEST(FdxRead, SceneNumbersThatOnlyCountAreDropped) {
  using Numbers = std::vector<std::optional<std::string>>;
  struct Case {
    Numbers in;
    Numbers out;
  };
  // Numbers are dropped only if every numbered heading carries its own position, and one exception
  // keeps them all, as 2A does. Headings without a number still count, so in the third case 3
  // matches the third heading. The comparison is on text, so "01" differs from "1", and a list
  // starting at 2 is kept.
  const Case cases[] = {
      {{"1", "2", "3"}, {std::nullopt, std::nullopt, std::nullopt}},
      {{"1", "2A", "3"}, {"1", "2A", "3"}},
      {{"1", std::nullopt, "3"}, {std::nullopt, std::nullopt, std::nullopt}},
      {{"2", "3"}, {"2", "3"}},
      {{"01"}, {"01"}},
  };
  for (const auto& c : cases) {
    std::string paragraphs;
    // The action after each heading makes heading and block positions differ: the second heading
    // is the third block, yet its number 2 must count as plain.
    for (const auto& n : c.in) {
      paragraphs += "<Paragraph Type=\"Scene Heading\"" + (n ? " Number=\"" + *n + "\"" : "") +
                    "><Text>INT. X</Text></Paragraph><Paragraph><Text>a</Text></Paragraph>";
    }
    const Script script = read(body(paragraphs));
    Numbers got;
    for (const Block& b : script.blocks) {
      if (b.kind == K::SceneHeading) got.push_back(b.scene_number);
    }
    EXPECT_EQ(got, c.out);
  }
}

TEST(FdxRead, DualDialogue) {
  // The outer paragraph yields no block and its own text is ignored; only the four inner
  // paragraphs come through, in file order.
  const Script script = read(body(
      R"(<Paragraph><Text>ignored</Text><DualDialogue>)"
      R"(<Paragraph Type="Character"><Text>BOB</Text></Paragraph>)"
      R"(<Paragraph Type="Dialogue"><Text>Hi.</Text></Paragraph>)"
      R"(<Paragraph Type="Character"><Text>ANN</Text></Paragraph>)"
      R"(<Paragraph Type="Dialogue"><Text>Hello.</Text></Paragraph>)"
      R"(</DualDialogue></Paragraph>)"));
  Block ann = block(K::Character, "ANN");
  // Only the second cue is flagged, which marks it as spoken beside the cue before it. BOB stays
  // an ordinary cue.
  ann.dual = true;
  EXPECT_EQ(script.blocks, (std::vector<Block>{block(K::Character, "BOB"), block(K::Dialogue, "Hi."),
                                               ann, block(K::Dialogue, "Hello.")}));
}

TEST(FdxRead, TitlePageKeys) {
  using Field = std::pair<std::string, std::string>;
  struct Case {
    const char* name;
    std::string paragraphs;
    std::vector<Field> fields;
  };
  // Keys come from position, alignment and wording. The first paragraph with text is the Title
  // even if it reads "by"; a later credit phrase becomes Credit and the paragraph after it Author.
  // Of the rest, centred or right-aligned ones become Notes and unaligned ones Contact. Blank
  // paragraphs are skipped, and paragraphs with the same key are joined by a newline. Spaces
  // around the Urdu credit do not stop the match, yet they stay in the value.
  const Case cases[] = {
      {"title, credit, author, contact",
       R"(<Paragraph Alignment="Center"><Text>Night Bus</Text></Paragraph>)"
       R"(<Paragraph Alignment="Center"><Text>Written by</Text></Paragraph>)"
       R"(<Paragraph Alignment="Center"><Text>The Author</Text></Paragraph>)"
       R"(<Paragraph><Text>Phone 0000</Text></Paragraph>)",
       {{"Title", "Night Bus"}, {"Credit", "Written by"}, {"Author", "The Author"},
        {"Contact", "Phone 0000"}}},
      {"two centred notes join",
       R"(<Paragraph Alignment="Center"><Text>Night Bus</Text></Paragraph>)"
       R"(<Paragraph><Text> </Text></Paragraph>)"
       R"(<Paragraph Alignment="Center"><Text>Draft</Text></Paragraph>)"
       R"(<Paragraph Alignment="Right"><Text>2026</Text></Paragraph>)",
       {{"Title", "Night Bus"}, {"Notes", "Draft\n2026"}}},
      {"Urdu credit and a first paragraph that is a credit phrase",
       R"(<Paragraph><Text>by</Text></Paragraph>)"
       R"(<Paragraph Alignment="Center"><Text> تحریر </Text></Paragraph>)"
       R"(<Paragraph Alignment="Center"><Text>علی</Text></Paragraph>)",
       {{"Title", "by"}, {"Credit", " تحریر "}, {"Author", "علی"}}},
  };
  for (const auto& c : cases) {
    const Script script =
        read(document("<TitlePage><Content>" + c.paragraphs + "</Content></TitlePage>"));
    std::vector<Field> got;
    for (const TitleField& f : script.title.fields) got.emplace_back(f.key, f.value);
    EXPECT_EQ(got, c.fields) << c.name;
  }

  const Script marked = read(document(
      "<TitlePage><Content><Paragraph><Text>T</Text></Paragraph>"
      R"(<Paragraph><Text>ab</Text></Paragraph><Paragraph><Text>c</Text><Text Style="Bold">d</Text></Paragraph>)"
      "</Content></TitlePage>"));
  ASSERT_EQ(marked.title.fields.size(), 2u);
  EXPECT_EQ(marked.title.fields[1].value, "ab\ncd");
  // Joining shifts the marks of later paragraphs. "ab" and the newline take 3 bytes, so the bold
  // d, at 1 to 2 in its own paragraph, ends up at 4 to 5.
  EXPECT_EQ(marked.title.fields[1].marks, (std::vector<Mark>{Mark{4, 5, Emphasis{true, false, false}}}));
}

TEST(FdxRead, RevisionSettingAndScriptWords) {
  struct Case {
    std::string element;
    std::uint8_t revision;
    bool marking;
  };
  // Marking needs both a nonzero set and the mode "Yes", so set 0 stays unmarked. A set that is no
  // number reads as 0.
  const Case cases[] = {
      {R"(<Revisions ActiveSet="2" RevisionMode="Yes"/>)", 2, true},
      {R"(<Revisions ActiveSet="0" RevisionMode="Yes"/>)", 0, false},
      {R"(<Revisions ActiveSet="3" RevisionMode="No"/>)", 3, false},
      {R"(<Revisions ActiveSet="many"/>)", 0, false},
  };
  for (const auto& c : cases) {
    const Script script = read(document(c.element));
    EXPECT_EQ(script.settings.revision, c.revision) << c.element;
    EXPECT_EQ(script.settings.mark_revisions, c.marking) << c.element;
  }

  // The raw strings use the delimiter x because the words themselves contain a closing parenthesis
  // followed by a quote. Words equal to the built-in ones are not stored, so a file with default
  // wording leaves the vocabulary empty.
  const Script builtin = read(document(
      R"x(<MoresAndContinueds><DialogueBreaks DialogueBottom="(MORE)" DialogueTop="(CONT'D)"/></MoresAndContinueds>)x"));
  EXPECT_TRUE(builtin.vocabulary.words.empty());
  const Script own = read(document(
      R"x(<MoresAndContinueds><DialogueBreaks DialogueBottom="(more)" DialogueTop=" (cont) "/></MoresAndContinueds>)x"));
  EXPECT_EQ(own.vocabulary.get(false, Keyword::More), "(more)");
  // DialogueBottom supplies More and DialogueTop supplies Continued; surrounding spaces are
  // trimmed.
  EXPECT_EQ(own.vocabulary.get(false, Keyword::Continued), "(cont)");
}

TEST(FdxRead, NamespacedElementsAreReadByLocalName) {
  // The root is prefixed as well, so the check for a Final Draft root has to compare the local
  // name too. The Type attribute carries no prefix.
  const Script script = read(
      R"(<fd:FinalDraft xmlns:fd="urn:x"><fd:Content><fd:Paragraph Type="Shot"><fd:Text>x</fd:Text></fd:Paragraph></fd:Content></fd:FinalDraft>)");
  ASSERT_EQ(script.blocks.size(), 1u);
  EXPECT_EQ(script.blocks[0].kind, K::Shot);
}

// Seeded random damage to a real document: the reader must answer every time,
// with a script or an error, and never crash or hang.
TEST(FdxRead, SurvivesDamagedDocuments) {
  // The seed brings together headings, nested dual dialogue, escaped characters, a title page and
  // revisions, so that damage can land in the parts of the reader that handle each.
  const std::string seed = document(
      R"(<Content><Paragraph Type="Scene Heading" Number="1"><Text Style="Bold">INT. A &amp; B</Text></Paragraph>)"
      R"(<Paragraph><DualDialogue><Paragraph Type="Character"><Text RevisionID="2">BOB</Text></Paragraph>)"
      R"(<Paragraph Type="Dialogue"><Text>Hi &lt;there&gt;</Text></Paragraph></DualDialogue></Paragraph></Content>)"
      R"(<TitlePage><Content><Paragraph Alignment="Center"><Text>T</Text></Paragraph></Content></TitlePage>)"
      R"(<Revisions ActiveSet="2" RevisionMode="Yes"/>)");
  const std::string pieces[] = {"<", ">", "</", "&", "&#0;", "&#x110000;", "<![CDATA[", "]]>", "\"",
                                "<!DOCTYPE x>", "<?x?>", "<!--", "-->", "\xC3", "\xFF", "\0"};
  // A fixed seed makes a failure come back on the next run instead of depending on chance.
  std::mt19937 random(8);
  for (int i = 0; i < 3000; ++i) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    // Earlier edits may have erased everything, and the remainder by a size of zero would be
    // undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = static_cast<char>(random()); break;
        case 1: text.erase(at, 1 + random() % 16); break;
        case 2: text.insert(at, pieces[random() % std::size(pieces)]); break;
        case 3: text.insert(at, text.substr(random() % text.size(), random() % 64)); break;
      }
    }
    const auto result = parse(text);
    if (!result.ok()) {
      EXPECT_EQ(result.error().display_text().rfind("not a Final Draft file: ", 0), 0u);
    } else {
      // Random bytes may have landed inside a text, so an accepted file must still give valid
      // UTF-8 in its blocks.
      for (const Block& b : result->blocks) ASSERT_TRUE(text::is_valid_utf8(b.text)) << text;
    }
  }
  // Deep nesting stays within the reader's limits.
  std::string deep = "<FinalDraft>";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  EXPECT_FALSE(parse(deep).ok());
  std::string nested = "<FinalDraft>";
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  for (int i = 0; i < 100000; ++i) nested += "</a>";
  // Unlike the first input, this one closes its tags and is well formed, so nesting depth is the
  // only reason left to refuse it.
  EXPECT_FALSE(parse(nested + "</FinalDraft>").ok());
}

}  // namespace
}  // namespace qirt::fdx
