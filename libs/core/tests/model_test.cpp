/*
 * Guards the data model through equality and the diagnostic text. Two builders fill a block and a
 * script with values that differ from the defaults, and a table of one-field changes is then
 * applied to fresh copies. Both operations must notice each change, so a field forgotten in either
 * shows up by name. Further tests fix the defaults, the format of the text and the iteration order
 * of the vocabulary.
 */
#include "qirt/core/model.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace qirt {
namespace {

// Optional fields are all filled because the change table resets or reaches into them:
// page_lock->continued, for one, needs a lock to be there. The quotes and the line break in the
// text exercise escaping in the diagnostic output.
Block full_block() {
  Block b = Block::make(BlockKind::Dialogue, "Say \"hi\"\n");
  b.marks = {Mark{0, 3, Emphasis{true, false, true}}};
  b.dual = true;
  b.page_break_before = true;
  b.note = "note";
  b.tag = TagColour::Violet;
  b.bookmark = true;
  b.story_day = 3;
  b.revision = 2;
  b.scene_number = "12A";
  b.page_lock = PageLock{"12-14", true};
  b.comments = {Comment{"Say", "why?", "Ayesha", "2024-03-09", true}};
  b.alternates = {Alternate{"Hello", {Mark{0, 5, Emphasis{false, true, false}}}}};
  // With one alternate, position 1 puts the wording in use after it, the last valid place.
  b.alternate_at = 1;
  return b;
}

// Each list has at least one element, since the changes index into element 0 and into block 1
// without checking.
Script full_script() {
  Script s;
  s.title.fields = {TitleField{"Title", "Qissa", {Mark{0, 5, Emphasis{true, false, false}}}, 24,
                               Align::Center, true}};
  s.blocks = {Block::make(BlockKind::SceneHeading, "INT. HOUSE - DAY"), full_block()};
  s.profiles = {Profile{"MARYAM", "lead", {"Mariam"}, "voice-1"}};
  WritingDay day;
  day.day = "2024-03-09";
  // The figures agree with each other: a start of 100 plus 7 words in one hour gives the finish of
  // 107.
  day.hours[5] = 7;
  day.start = 100;
  day.finish = 107;
  s.writing = {day};
  s.vocabulary.words[{true, Keyword::More}] = "(آگے)";
  s.settings.language = Language::Bilingual;
  s.settings.revision = 4;
  return s;
}

TEST(Model, MadeBlockHasEveryOtherFieldEmpty) {
  const Block b = Block::make(BlockKind::Shot, "ANGLE");
  // Starts from a default Block and sets just the two arguments, so a field that make() filled by
  // mistake breaks the equality.
  Block expected;
  expected.kind = BlockKind::Shot;
  expected.text = "ANGLE";
  EXPECT_EQ(b, expected);
  EXPECT_TRUE(b.marks.empty());
  // Each of these is an optional, so the test asks whether a value is present, not whether it is
  // zero or empty.
  EXPECT_FALSE(b.tag || b.story_day || b.revision || b.scene_number || b.page_lock);
  EXPECT_EQ(b.alternate_at, 0u);
}

// These defaults apply to each new script, so changing one alters how new scripts are laid out.
TEST(Model, DefaultSettingsAreThoseOfANewScript) {
  const ScriptSettings s;
  EXPECT_TRUE(s.auto_continued);
  EXPECT_EQ(s.urdu_spacing, Spacing::Normal);
  EXPECT_EQ(s.language, Language::English);
  EXPECT_EQ(s.paper, Paper::UsLetter);
  EXPECT_EQ(s.revision, 0);
  EXPECT_FALSE(s.scene_numbers || s.mark_revisions || s.episode_header || s.scene_per_page);
}

// Each change touches one field; equality and the diagnostic text must both see it.
TEST(Model, EveryFieldTakesPartInEqualityAndText) {
  using Change = std::function<void(Script&)>;
  // When a field is added to the model, give it a value in the builders above and a row here. The
  // row must set something different from the builder's value, or the check fails although
  // equality works.
  const std::vector<std::pair<const char*, Change>> changes = {
      {"kind", [](Script& s) { s.blocks[1].kind = BlockKind::Lyric; }},
      {"text", [](Script& s) { s.blocks[1].text += "!"; }},
      {"mark end", [](Script& s) { s.blocks[1].marks[0].end = 2; }},
      {"mark style", [](Script& s) { s.blocks[1].marks[0].emphasis.italic = true; }},
      {"dual", [](Script& s) { s.blocks[1].dual = false; }},
      {"break", [](Script& s) { s.blocks[1].page_break_before = false; }},
      {"note", [](Script& s) { s.blocks[1].note = "other"; }},
      {"tag", [](Script& s) { s.blocks[1].tag = TagColour::Rose; }},
      {"bookmark", [](Script& s) { s.blocks[1].bookmark = false; }},
      {"story day", [](Script& s) { s.blocks[1].story_day.reset(); }},
      {"revision", [](Script& s) { s.blocks[1].revision = 3; }},
      {"scene number empty", [](Script& s) { s.blocks[1].scene_number = ""; }},
      {"page lock", [](Script& s) { s.blocks[1].page_lock->continued = false; }},
      {"comment", [](Script& s) { s.blocks[1].comments[0].resolved = false; }},
      {"comment author", [](Script& s) { s.blocks[1].comments[0].author = "Bilal"; }},
      {"alternate", [](Script& s) { s.blocks[1].alternates[0].text = "Hi"; }},
      {"alternate at", [](Script& s) { s.blocks[1].alternate_at = 0; }},
      {"title key", [](Script& s) { s.title.fields[0].key = "title"; }},
      {"title size", [](Script& s) { s.title.fields[0].size.reset(); }},
      {"title align", [](Script& s) { s.title.fields[0].align = Align::End; }},
      {"title hidden", [](Script& s) { s.title.fields[0].hidden = false; }},
      {"profile also", [](Script& s) { s.profiles[0].also.push_back("Mari"); }},
      {"profile voice", [](Script& s) { s.profiles[0].voice.reset(); }},
      {"writing hour", [](Script& s) { s.writing[0].hours[23] = 1; }},
      {"writing finish", [](Script& s) { s.writing[0].finish = 1; }},
      {"vocabulary side", [](Script& s) {
         // The same word moves to the other side, so the map keeps its size and its text. The flag
         // in the key is all that differs.
         s.vocabulary.words.clear();
         s.vocabulary.words[{false, Keyword::More}] = "(آگے)";
       }},
      {"language", [](Script& s) { s.settings.language = Language::Urdu; }},
      {"numerals", [](Script& s) { s.settings.numerals = Numerals::Urdu; }},
      {"paper", [](Script& s) { s.settings.paper = Paper::A4; }},
      {"scene numbers", [](Script& s) { s.settings.scene_numbers = true; }},
      {"auto continued", [](Script& s) { s.settings.auto_continued = false; }},
      {"setting revision", [](Script& s) { s.settings.revision = 5; }},
      {"mark revisions", [](Script& s) { s.settings.mark_revisions = true; }},
      {"urdu face", [](Script& s) { s.settings.urdu_face = UrduFace::NotoNastaliq; }},
      {"urdu spacing", [](Script& s) { s.settings.urdu_spacing = Spacing::Looser; }},
      {"urdu format", [](Script& s) { s.settings.urdu_format = Format::Drama; }},
      {"episode header", [](Script& s) { s.settings.episode_header = true; }},
      {"scene per page", [](Script& s) { s.settings.scene_per_page = true; }},
  };
  const Script base = full_script();
  const std::string base_text = debug_text(base);
  // Two separately built scripts must print alike, which rules out addresses or any other text
  // that varies between equal objects.
  EXPECT_EQ(base_text, debug_text(full_script()));
  for (const auto& [name, change] : changes) {
    // Every change starts from a fresh copy. If they piled up on one script, an ignored field
    // would be hidden by an earlier change that was seen.
    Script changed = base;
    change(changed);
    EXPECT_NE(changed, base) << name;
    EXPECT_NE(debug_text(changed), base_text) << name;
  }
}

TEST(Model, TextNamesTypesFieldsAndVariants) {
  const Block b = full_block();
  const std::string text = debug_text(b);
  // rfind with position 0 can match at the very start alone, so this is a test for the beginning
  // of the text. The expected string also shows the quote and the line break written as escapes.
  EXPECT_EQ(text.rfind("Block { kind: Dialogue, text: \"Say \\\"hi\\\"\\n\", marks: [Mark { start: 0, end: 3, ", 0), 0u)
      << text;
  // Pieces are searched for separately, so the order of the fields between them isn't fixed here.
  // Present optionals print as Some(...).
  for (const char* part : {"tag: Some(Violet)", "story_day: Some(3)", "revision: Some(2)",
                           "scene_number: Some(\"12A\")",
                           "page_lock: Some(PageLock { label: \"12-14\", continued: true })",
                           "alternate_at: 1 }"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  }
  EXPECT_EQ(debug_text(Emphasis{}), "Emphasis { bold: false, italic: false, underline: false }");
  EXPECT_EQ(debug_text(Vocabulary{}), "Vocabulary { words: {} }");
  EXPECT_EQ(debug_text(TitlePage{}), "TitlePage { fields: [] }");
  // An absent scene number and an empty one read differently.
  Block none = Block::make(BlockKind::SceneHeading, "INT.");
  // An empty number is still a number that was set, and has_scene_number_overrides() counts it, so
  // the text has to keep the two states apart.
  Block empty = none;
  empty.scene_number = "";
  EXPECT_NE(debug_text(none), debug_text(empty));
}

// Entries go in out of order on purpose. The key sorts by its flag first, false before true, and
// then by the order in which Keyword declares its values, so Interior on the Urdu side comes after
// CutTo on the English one.
TEST(Model, VocabularyIteratesEnglishSideFirstThenKeywordOrder) {
  Vocabulary v;
  v.words[{true, Keyword::Interior}] = "u";
  v.words[{false, Keyword::CutTo}] = "c";
  v.words[{false, Keyword::Exterior}] = "e";
  std::vector<Vocabulary::Key> keys;
  for (const auto& [key, word] : v.words) keys.push_back(key);
  const std::vector<Vocabulary::Key> expected = {
      {false, Keyword::Exterior}, {false, Keyword::CutTo}, {true, Keyword::Interior}};
  EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace qirt
