// The note panels' direction follows the note's own text on every pass.

#include <gtest/gtest.h>

#include "app/panels/note_area.hpp"

namespace qirt::view {
namespace {

TEST(NoteArea, DirectionFromTheNotesOwnText) {
  struct Case {
    const char* text;
    bool urdu_ui, rtl;
  };
  const Case cases[] = {
      {"", true, true},          {"", false, false},         {"منظر", false, true}, {"12 scenes", true, false},
      {"12 - 4", true, true},    {"12 - 4", false, false},   {"Rain", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(note_reads_rtl(c.text, c.urdu_ui), c.rtl) << c.text << " " << c.urdu_ui;
}

}  // namespace
}  // namespace qirt::view
