/*
 * Checks what is offered to complete a cue, a transition or a scene heading, and in which order.
 * Scripts are built from a few blocks, the last one usually holding the half-typed text, and the
 * completions are asked for at its end. Suggestions come from the other blocks, the script's
 * vocabulary and built-in words. The last test checks the two helpers that find where a heading's
 * prefix and its separator end.
 */
#include "qirt/editor/complete.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace qirt {
namespace {

using namespace qirt::testing;
using K = BlockKind;
using Names = std::vector<std::string>;

// The candidates offered at the end of the last block.
std::optional<Names> offered(std::vector<Block> blocks, const Vocabulary& words = {}) {
  Script s;
  s.blocks = std::move(blocks);
  s.vocabulary = words;
  const std::size_t last = s.blocks.size() - 1;
  // The caret is put at the end of the last block. Only the candidates are returned, so tests of
  // the block and the replaced range call refresh_completions themselves.
  const auto c = complete::refresh_completions(s, last, s.blocks[last].text.size());
  if (!c) return std::nullopt;
  return c->candidates;
}

TEST(Complete, CueNamesByUseThenFirstAppearance) {
  std::vector<Block> cues;
  // The extension and the "^" are left out of the name, so ALI counts three times and AHMED twice.
  // "(beat)" holds no name and adds nothing.
  for (const char* name : {"ALI", "AHMED", "Ali (V.O.)", "AHMED", "ALI^", "(beat)"})
    cues.push_back(block(K::Character, name));
  const auto with = [&](const char* typed) {
    auto blocks = cues;
    blocks.push_back(block(K::Character, typed));
    return offered(blocks);
  };
  EXPECT_EQ(with("A"), (Names{"ALI", "AHMED"}));
  // Leading blanks and letter case do not affect the match.
  EXPECT_EQ(with("  ah"), Names{"AHMED"});
  // A name typed in full has nothing left to complete, even with a blank after it.
  EXPECT_EQ(with("AHMED"), std::nullopt);
  EXPECT_EQ(with("AHMED "), std::nullopt);
  EXPECT_EQ(with("Z"), std::nullopt);
  EXPECT_EQ(with("   "), std::nullopt);  // blank
}

TEST(Complete, OnlyAtTheEndOfTheThreeKinds) {
  Script s;
  s.blocks = {block(K::Character, "ALI"), block(K::Character, "AL"), action("AL")};
  EXPECT_EQ(complete::refresh_completions(s, 1, 1), std::nullopt);  // caret before the end
  EXPECT_EQ(complete::refresh_completions(s, 2, 2), std::nullopt);  // action
  EXPECT_EQ(complete::refresh_completions(s, 7, 0), std::nullopt);  // no such block
  // The numbers are the block, then the start and end of the bytes to replace: here the "AL" of
  // block 1. That unfinished cue is not offered as a name itself.
  EXPECT_EQ(complete::refresh_completions(s, 1, 2), (Completions{{"ALI"}, 1, 0, 2}));
}

TEST(Complete, Transitions) {
  EXPECT_EQ(offered({block(K::Transition, "F")}), (Names{"FADE OUT.", "FADE IN:", "FADE TO BLACK."}));
  EXPECT_EQ(offered({block(K::Transition, "ک")}), Names{"کٹ:"});
  Vocabulary words;
  // The first argument picks the word list: false for the English words, true for the Urdu ones.
  // The script's own word comes first, and the built-in one is still offered.
  words.set(false, Keyword::CutTo, "CUT BACK TO:");
  EXPECT_EQ(offered({block(K::Transition, "cut")}, words), (Names{"CUT BACK TO:", "CUT TO:"}));
}

TEST(Complete, HeadingPrefixes) {
  EXPECT_EQ(offered({block(K::SceneHeading, "I")}), (Names{"INT. ", "INT./EXT. ", "I/E. "}));
  EXPECT_EQ(offered({block(K::SceneHeading, "ا")}), (Names{"اندرونی۔ ", "اندرونی/بیرونی۔ "}));
  Vocabulary words;
  words.set(false, Keyword::Interior, "INSIDE.");
  words.set(true, Keyword::Interior, "داخلی");
  EXPECT_EQ(offered({block(K::SceneHeading, "I")}, words), (Names{"INSIDE. ", "INT. ", "INT./EXT. ", "I/E. "}));
  // The word was set without a closing mark, and the candidate gets the Urdu full stop and a
  // space. "INSIDE." above already had its dot and gained only the space.
  EXPECT_EQ(offered({block(K::SceneHeading, "د")}, words), Names{"داخلی۔ "});
  EXPECT_EQ(offered({block(K::SceneHeading, "INT.")}), std::nullopt);  // nothing after the prefix
}

TEST(Complete, PlacesAndTimesFromOtherHeadings) {
  // The second heading differs in case and uses an en dash, yet it counts as the same place, so
  // HOUSE is offered once.
  const std::vector<Block> heads = {block(K::SceneHeading, "INT. HOUSE - NIGHT"),
                                    block(K::SceneHeading, "EXT. house – DAY"),
                                    block(K::SceneHeading, "INT. GARDEN")};
  const auto with = [&](const char* typed) {
    auto blocks = heads;
    blocks.push_back(block(K::SceneHeading, typed));
    return offered(blocks);
  };
  EXPECT_EQ(with("INT. H"), Names{"HOUSE - "});
  // Times used in the script come first, then the built-in ones. Six are returned, and DUSK, which
  // the next check gets for "d", is not among them.
  EXPECT_EQ(with("INT. HOUSE - "), (Names{"NIGHT", "DAY", "MORNING", "EVENING", "AFTERNOON", "DAWN"}));
  EXPECT_EQ(with("INT. HOUSE - d"), (Names{"DAY", "DAWN", "DUSK"}));
  EXPECT_EQ(with("INT. G"), Names{"GARDEN - "});

  // A heading left without a time (or place) offers no empty candidate.
  auto unfinished = heads;
  unfinished.insert(unfinished.begin(), block(K::SceneHeading, "INT. ROAD - "));
  // No other heading has the place R, but NIGHT and DAY still lead the list: times are gathered
  // from all headings, not just those of the same place.
  unfinished.push_back(block(K::SceneHeading, "EXT. R - "));
  EXPECT_EQ(offered(unfinished), (Names{"NIGHT", "DAY", "MORNING", "EVENING", "AFTERNOON", "DAWN"}));

  Script s;
  s.blocks = heads;
  s.blocks.push_back(block(K::SceneHeading, "INT. HOUSE - N"));
  // "INT. HOUSE - " takes 13 bytes, so only the "N" from 13 to 14 is replaced and the place stays.
  EXPECT_EQ(complete::refresh_completions(s, 3, 14), (Completions{{"NIGHT"}, 3, 13, 14}));
}

TEST(Complete, UrduHeadingsUseUrduPlacesAndTimes) {
  const std::vector<Block> blocks = {block(K::SceneHeading, "اندرونی۔ گھر - رات"),
                                     block(K::SceneHeading, "INT. GHAR - DAY"),
                                     block(K::SceneHeading, "اندرونی۔ گ")};
  // GHAR and DAY stand in an English heading and are not offered in an Urdu one.
  EXPECT_EQ(offered(blocks), Names{"گھر - "});
  auto timed = blocks;
  timed.back().text = "اندرونی۔ گھر - ";
  EXPECT_EQ(offered(timed), (Names{"رات", "دن", "صبح", "شام", "دوپہر", "مسلسل"}));
}

TEST(Complete, HeadingPrefixEndAndSeparatorEnd) {
  const Script s;
  struct Case {
    const char* text;
    // Holds nullopt where no prefix is recognised, as for "INTERIOR" or an "INT" without its dot.
    std::optional<std::size_t> end;
  };
  // The end counts bytes and takes in a space after the prefix: 5 for "INT. " but 4 for "EXT."
  // directly before NIGHT. The Urdu prefix takes 17: seven letters and the full stop at two bytes
  // each, and one space.
  const Case cases[] = {
      {"INT. HOUSE", 5}, {"INT./EXT. GARDEN", 10}, {"EXT.NIGHT", 4}, {"INTERIOR", std::nullopt},
      {"int. house", 5}, {"INT", std::nullopt},     {"اندرونی۔ گھر", 17},
  };
  for (const auto& c : cases) EXPECT_EQ(complete::heading_prefix_end(s, c.text), c.end) << c.text;
  EXPECT_EQ(complete::separator_end("A – B - C", 0), 6u);  // the en dash takes three bytes
  // The search starts at the dash itself, past the space in front of it, so this separator no
  // longer counts.
  EXPECT_EQ(complete::separator_end("A - B", 2), std::nullopt);
  EXPECT_EQ(complete::separator_end("A - B", 99), std::nullopt);
}

}  // namespace
}  // namespace qirt
