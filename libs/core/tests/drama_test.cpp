/*
 * Follows a script through the steps of the drama format. block_directions finds which blocks read
 * right to left, urdu_layout_flags narrows that to the blocks laid out in this format,
 * scene_headers numbers the flagged scenes and lists their characters, and block_pieces turns a
 * block into what is shown. A piece is either literal text put in for display or a byte range of
 * the block's own text, and pieces_text joins them into a string. Tests with short flag lists, bad
 * indices and damaged text check that these steps stay within bounds.
 */
#include "qirt/core/drama.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qirt::drama {
namespace {

using Literal = DramaPiece::Literal;
using Text = DramaPiece::Text;

const std::string amina_urdu = "\u0622\u0645\u0646\u06C1";  // an Urdu name
const std::string urdu_line = "\u0686\u0644\u0648 \u0686\u0644\u06CC\u06BA";

Block b(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

// Sets both the Urdu format and the language. Tests that need the contrast switch urdu_format back
// to Screenplay afterwards.
Script drama_script(std::vector<Block> blocks) {
  Script s;
  s.blocks = std::move(blocks);
  s.settings.urdu_format = Format::Drama;
  s.settings.language = Language::Urdu;
  return s;
}

TEST(DramaDirections, CueTakesTheDirectionOfItsSpeech) {
  Script s = drama_script({b(BlockKind::Character, "AMINA"), b(BlockKind::Dialogue, urdu_line),
                           b(BlockKind::Action, "He walks in."), b(BlockKind::Character, "BILAL")});
  // AMINA is written in Latin letters but takes its direction from the Urdu line below it. BILAL
  // has no speech after it and falls back on its own letters.
  EXPECT_EQ(block_directions(s), (std::vector<bool>{true, true, false, false}));
  s.settings.urdu_format = Format::Screenplay;
  // In the screenplay format a cue goes by its own text, so the first flag turns false.
  EXPECT_EQ(block_directions(s), (std::vector<bool>{false, true, false, false}));
}

TEST(DramaLayoutFlags, RightToLeftOutsideDualColumnsInDramaOnly) {
  Script s = drama_script({b(BlockKind::Character, amina_urdu), b(BlockKind::Dialogue, urdu_line),
                           b(BlockKind::Action, "English"), b(BlockKind::Dialogue, urdu_line)});
  const auto rtl = block_directions(s);
  // The third argument marks blocks set in dual columns, and these are excluded. It covers two of
  // four blocks; the rest count as not dual, so block 3 keeps its flag.
  EXPECT_EQ(urdu_layout_flags(s, rtl, {true, true}), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(urdu_layout_flags(s, rtl, {}), (std::vector<bool>{true, true, false, true}));
  // A short direction list (a caller's slip) gives false, never a read past its end.
  EXPECT_EQ(urdu_layout_flags(s, {true}, {}), (std::vector<bool>{true, false, false, false}));
  s.settings.urdu_format = Format::Screenplay;
  const auto flags = urdu_layout_flags(s, rtl, {});
  EXPECT_EQ(flags, std::vector<bool>(4, false));
  // Without flags there are no headers, but the list still has one empty entry per block so that
  // indices keep lining up.
  EXPECT_EQ(scene_headers(s, flags), std::vector<std::optional<DramaSceneHeader>>(4));
}

TEST(DramaSceneHeaders, NumbersAndCharactersPerFlaggedScene) {
  Script s = drama_script({
      b(BlockKind::SceneHeading, "INT. HOUSE - DAY"), b(BlockKind::Character, "Amina"),
      b(BlockKind::Dialogue, urdu_line), b(BlockKind::Character, "AMINA (V.O.)"),
      b(BlockKind::Character, "(beat)"), b(BlockKind::Character, "Mariam"),
      b(BlockKind::Character, "MARYAM"),
      b(BlockKind::SceneHeading, "EXT. ROAD - NIGHT"),  // not flagged, still counted
      b(BlockKind::SceneHeading, "INT. CAR - NIGHT"), b(BlockKind::Action, "quiet"),
  });
  // The profile makes Mariam another name for MARYAM, so the two cues in the scene are one
  // character.
  s.profiles = {Profile{"MARYAM", "", {"Mariam"}, std::nullopt}};
  s.settings.numerals = Numerals::Urdu;
  std::vector<bool> flags(s.blocks.size(), false);
  // Flags the first and third headings. The second, at block 7, stays unflagged to show that
  // numbering counts headings and not flags.
  flags[0] = flags[8] = true;
  const auto headers = scene_headers(s, flags);
  ASSERT_EQ(headers.size(), s.blocks.size());
  // Names are listed in order of appearance in their first spelling, joined by the Urdu comma
  // U+060C. AMINA (V.O.) repeats Amina despite the capitals and the extension, (beat) holds no
  // name, and MARYAM repeats Mariam through the profile.
  EXPECT_EQ(headers[0], (DramaSceneHeader{"\u06F1", "Amina\u060C Mariam"}));
  EXPECT_EQ(headers[7], std::nullopt);
  // Must be an ASSERT, since the next lines dereference the optional.
  ASSERT_TRUE(headers[8]);
  EXPECT_EQ(headers[8]->characters, "");
  EXPECT_EQ(headers[8]->number, "\u06F3");  // third heading, in Urdu digits
  // Flags shorter than the block list: the missing ones count as false.
  const auto partial = scene_headers(s, {true});
  EXPECT_TRUE(partial[0]);
  EXPECT_FALSE(partial[8]);
}

TEST(DramaPieces, CuesAndActions) {
  struct Case {
    BlockKind kind;
    std::string text;
    std::string display;
  };
  // A cue gets a colon unless it already ends in one, trailing spaces aside. An action is put in
  // brackets unless it opens with one, and a leading number or dash is skipped in that test: "12.
  // (He walks in.)" stays as it is, while "12. He walks in." is wrapped whole. Blank text is left
  // alone, so no empty brackets or lone colons appear.
  const Case cases[] = {
      {BlockKind::Character, "AMINA", "AMINA:"},
      {BlockKind::Character, "AMINA:  ", "AMINA:  "},
      {BlockKind::Character, "", ""},
      {BlockKind::Action, "He walks in.", "(He walks in.)"},
      {BlockKind::Action, "(He walks in.)", "(He walks in.)"},
      {BlockKind::Action, "12. (He walks in.)", "12. (He walks in.)"},
      {BlockKind::Action, "12. He walks in.", "(12. He walks in.)"},
      {BlockKind::Action, "12", "(12)"},
      {BlockKind::Action, "\u06F1\u06F2\u06D4 (aside)", "\u06F1\u06F2\u06D4 (aside)"},
      {BlockKind::Action, "- (aside)", "- (aside)"},
      {BlockKind::Action, "  \t ", "  \t "},
      {BlockKind::Action, " spaced ", "( spaced )"},
      {BlockKind::Dialogue, "Hello", "Hello"},
  };
  for (const auto& c : cases) {
    const Script s = drama_script({b(c.kind, c.text)});
    EXPECT_EQ(pieces_text(c.text, block_pieces(s, 0, std::nullopt)), c.display) << c.text;
  }
  // The name stays a range of the source text, bytes 0 to 5 with the end excluded; the colon is a
  // literal and does not belong to the block's text.
  EXPECT_EQ(cue_pieces("AMINA"), (std::vector<DramaPiece>{Text{0, 5}, Literal{":"}}));
}

TEST(DramaPieces, IndexOutsideTheScriptGivesNoPieces) {
  const Script s = drama_script({b(BlockKind::Action, "x")});
  EXPECT_TRUE(block_pieces(s, 1, std::nullopt).empty());
  EXPECT_TRUE(block_pieces(Script{}, 0, std::nullopt).empty());
}

TEST(DramaPieces, HeadingExample) {
  const std::string text = "INT. HOUSE - NIGHT";
  const auto pieces = heading_pieces(text, Vocabulary{}, "3", "AMINA");
  // The ranges are INT at 0 to 3, HOUSE at 5 to 10 and NIGHT at 13 to 18. The full stop, the dash
  // and the spaces around them fall between the ranges and are replaced by literals.
  EXPECT_EQ(pieces, (std::vector<DramaPiece>{
                        Literal{"سین نمبر 3\n"}, Literal{"کردار: AMINA\n"}, Literal{"مقام: "},
                        Text{0, 3}, Literal{"، "}, Text{5, 10}, Literal{"\nوقت: "},
                        Text{13, 18}}));
  // Through block_pieces with the heading's header.
  const Script s = drama_script({b(BlockKind::SceneHeading, text)});
  EXPECT_EQ(block_pieces(s, 0, DramaSceneHeader{"3", "AMINA"}), pieces);
  // Without a header a heading is its own text.
  EXPECT_EQ(block_pieces(s, 0, std::nullopt), (std::vector<DramaPiece>{Text{0, text.size()}}));
}

TEST(DramaPieces, Headings) {
  struct Case {
    std::string text;
    std::string characters;
    std::string display;
  };
  // The last dash followed by text separates the time, so PARK - NORTH GATE stays whole as the
  // place. With nothing after the dash, as in "PLACE - ", there is no time and the dash remains in
  // the place. The lines for characters and time are left out when empty, but the place line stays
  // even for a blank heading.
  const Case cases[] = {
      {"INT. HOUSE - NIGHT", "", "سین نمبر 1\nمقام: INT، HOUSE\nوقت: NIGHT"},
      {"  int. kitchen – night  ", "", "سین نمبر 1\nمقام: int، kitchen\nوقت: night"},
      // The place contains the time's word; the time is still found after it.
      {"INT. DAY CARE - DAY", "", "سین نمبر 1\nمقام: INT، DAY CARE\nوقت: DAY"},
      {"INT. - NIGHT", "", "سین نمبر 1\nمقام: INT\nوقت: NIGHT"},
      {"EXT.", "", "سین نمبر 1\nمقام: EXT"},
      {"INT. HOUSE", "A", "سین نمبر 1\nکردار: A\nمقام: INT، HOUSE"},
      {"PARK - NORTH GATE – NIGHT", "", "سین نمبر 1\nمقام: PARK - NORTH GATE\nوقت: NIGHT"},
      {"PARK – GATE - NIGHT", "", "سین نمبر 1\nمقام: PARK – GATE\nوقت: NIGHT"},
      {"A BARE PLACE", "", "سین نمبر 1\nمقام: A BARE PLACE"},
      {"PLACE - ", "", "سین نمبر 1\nمقام: PLACE -"},
      {"   ", "AMINA", "سین نمبر 1\nکردار: AMINA\nمقام: "},
      {"", "", "سین نمبر 1\nمقام: "},
  };
  for (const auto& c : cases) {
    const auto pieces = heading_pieces(c.text, Vocabulary{}, "1", c.characters);
    EXPECT_EQ(pieces_text(c.text, pieces), c.display) << c.text;
    for (const auto& piece : pieces) {
      if (const auto* range = std::get_if<Text>(&piece.value)) {
        // Checks the ranges themselves as well, because pieces_text clamps bad ones and would hide
        // them.
        EXPECT_LE(range->start, range->end);
        EXPECT_LE(range->end, c.text.size());
      }
    }
  }
}

TEST(DramaPieces, TextOfDamagedRangesStaysWithinTheText) {
  const std::string text = "\u0622b";  // two bytes, then one
  EXPECT_EQ(pieces_text(text, {Text{0, 99}}), text);
  // The first character takes bytes 0 and 1, so a start at 1 moves on to byte 2, where b stands.
  EXPECT_EQ(pieces_text(text, {Text{1, 3}}), "b");  // starts inside a character
  // The range is reversed and starts past the three bytes; it yields nothing.
  EXPECT_EQ(pieces_text(text, {Text{5, 2}}), "");
}

TEST(DramaPieces, DamagedTextStaysWithinItsBounds) {
  // Truncated and stray UTF-8 bytes, as a damaged file may hold them.
  const std::string texts[] = {"INT. \xE2\x80 HOUSE - NIGHT\xC3", "\xFF - \xFE", "\xD8", "12\xFF"};
  for (const auto& text : texts) {
    // The three builders run on the same damaged text, whatever kind of block it might have come
    // from.
    for (const auto& pieces : {heading_pieces(text, Vocabulary{}, "1", ""), action_pieces(text),
                               cue_pieces(text)}) {
      for (const auto& piece : pieces) {
        if (const auto* range = std::get_if<Text>(&piece.value)) {
          EXPECT_LE(range->start, range->end);
          EXPECT_LE(range->end, text.size());
        }
      }
      // Damage must not make a block vanish: text that is not empty still has to show something.
      EXPECT_FALSE(pieces_text(text, pieces).empty() && !text.empty());
    }
    EXPECT_FALSE(is_end_mark(b(BlockKind::Centered, text)));
  }
}

TEST(DramaMarks, EndMarksAndCommercialBreaks) {
  struct Case {
    BlockKind kind;
    std::string text;
    bool end_mark;
    bool commercial_break;
  };
  // Case, outer spaces and surrounding punctuation are ignored, but the rest must match as a
  // whole: FADE OUT TO BLACK is no end mark and BREAKFAST no break. The kind matters too, since
  // the same words in an action are ordinary text.
  const Case cases[] = {
      {BlockKind::Transition, "  The End.  ", true, false},
      {BlockKind::Transition, "FADE OUT:", true, false},
      {BlockKind::Transition, "FADE OUT TO BLACK", false, false},
      {BlockKind::Centered, "— END OF EPISODE —", true, false},
      {BlockKind::Centered, "(\u062E\u062A\u0645 \u0634\u062F)", true, false},
      {BlockKind::Centered, "[ COMMERCIAL BREAK ]", false, true},
      {BlockKind::Action, "[ COMMERCIAL BREAK ]", false, false},
      {BlockKind::Centered, "<< Ad Break >>", false, true},
      {BlockKind::Centered, "\u0648\u0642\u0641\u06C1\u06D4", false, true},
      {BlockKind::Centered, "BREAKFAST", false, false},
  };
  for (const auto& c : cases) {
    const Block block = b(c.kind, c.text);
    EXPECT_EQ(is_end_mark(block), c.end_mark) << c.text;
    EXPECT_EQ(is_commercial_break(block), c.commercial_break) << c.text;
  }
}

}  // namespace
}  // namespace qirt::drama
