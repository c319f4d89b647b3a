// Flags worked out over a stretch must be those of the whole script there,
// and leave every other entry as it was.

#include "qirt/core/block_flags.hpp"
#include "qirt/core/drama.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qirt {
namespace {

Block b(BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); }

// Arabic-script letters, which run right to left, in contrast to the Latin dialogue.
const std::string urdu_line = "\u0686\u0644\u0648 \u0686\u0644\u06CC\u06BA";

// Cues that repeat within and across scenes, speeches in both directions,
// a transition between two cues of one speaker, and a dual cue.
Script mixed_script() {
  Script s;
  s.settings.language = Language::Bilingual;
  Block dual = b(BlockKind::Character, "JOHN");
  dual.dual = true;
  s.blocks = {b(BlockKind::Character, "JOHN"),        b(BlockKind::Dialogue, urdu_line),
              b(BlockKind::Character, "john"),        b(BlockKind::Dialogue, "Hello."),
              b(BlockKind::SceneHeading, "INT. ROOM"), b(BlockKind::Character, "JOHN"),
              b(BlockKind::Parenthetical, "(beat)"),  b(BlockKind::Character, "JOHN"),
              b(BlockKind::Dialogue, urdu_line),      b(BlockKind::Transition, "CUT TO:"),
              b(BlockKind::Character, "JOHN"),        dual,
              b(BlockKind::SceneHeading, "EXT. ROAD"), b(BlockKind::Character, "MARY"),
              b(BlockKind::Dialogue, "x"),            b(BlockKind::Character, "MARY")};
  return s;
}

// Works out the flags of the whole script once per format, then checks every stretch [from, to),
// empty ones included, against them. Entries inside must equal the whole-script flags, and those
// outside must keep the value they started with.
TEST(BlockFlagsBetween, AStretchGetsTheWholeScriptsFlagsAndLeavesTheRest) {
  for (const Format format : {Format::Screenplay, Format::Drama}) {
    Script s = mixed_script();
    s.settings.urdu_format = format;
    const std::size_t n = s.blocks.size();
    const std::vector<bool> cues = s.continued_cues();
    const std::vector<bool> rtl = drama::block_directions(s);
    // Without a continued cue to find, a function that only ever wrote false would pass the cue
    // comparison.
    ASSERT_NE(cues, std::vector<bool>(n, false)) << "the script has continued cues";
    // `from` stays below n because the block at that index is read further down, while `to` is
    // exclusive and may equal n.
    for (std::size_t from = 0; from < n; ++from) {
      for (std::size_t to = from; to <= n; ++to) {
        // Starting once from false and once from true exposes a stray write outside the stretch,
        // or a missing one inside, whichever value is involved.
        for (const bool fill : {false, true}) {
          std::vector<bool> got_rtl(n, fill);
          drama::block_directions_between(s, from, to, got_rtl);
          for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(got_rtl[i], i >= from && i < to ? rtl[i] : fill)
                << "direction " << i << " of [" << from << ", " << to << ")";
          }
          // Cue flags are compared only for stretches that begin at the first block or at a scene
          // heading. Directions are compared for every start, so this skip has to come after them.
          if (from != 0 && s.blocks[from].kind != BlockKind::SceneHeading) continue;
          std::vector<bool> got_cues(n, fill);
          script::continued_cues_between(s, from, to, got_cues);
          for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(got_cues[i], i >= from && i < to ? cues[i] : fill)
                << "cue " << i << " of [" << from << ", " << to << ")";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qirt
