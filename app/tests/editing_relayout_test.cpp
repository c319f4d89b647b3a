// The layout after an edit follows the edit (the editor's log tells the
// typesetter which blocks changed; pages, band signatures and scene tops are
// taken over where the edit left them): after every edit a writer makes, all
// of it must equal what a run from nothing gives.

#include <gtest/gtest.h>

#include <sstream>

#include "app/state/document.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/typing.hpp"
#include "app/state/raster_cache.hpp"
#include "editing_fixture.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/layout/typeset.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;
using gui::NamedKey;

// Scenes of action and speech, a page or so each.
std::string scenes_script(int scenes) {
  std::string text;
  for (int s = 0; s < scenes; ++s) {
    text += (s % 2 ? "EXT. ROAD " : "INT. HOUSE ") + std::to_string(s) + " - DAY\n\n";
    for (int i = 0; i < 4; ++i) {
      text += "Scene " + std::to_string(s) + " goes on, line " + std::to_string(i) +
              " of the action, long enough to wrap once across the page.\n\n";
      text += (i % 2 ? "AMNA\n" : "BILAL\n") + std::string("We speak in scene ") + std::to_string(s) + ".\n\n";
    }
  }
  return text;
}

// Pages, their items and labels, and every layout an item draws: its text,
// width and line boxes, exactly.
std::string dump(const TypesetScript& ts) {
  std::ostringstream out;
  out.precision(9);
  for (const Page& page : ts.pages) {
    out << page << '\n';
    for (const DisplayItem& item : page.items) {
      const ShapedText& t = *ts.layouts.at(item.layout);
      out << ' ' << t.text << " w" << t.width << " rtl" << t.rtl;
      for (const LineBox& line : t.layout.lines)
        out << " [" << line.top << ' ' << line.bottom << ' ' << line.x << ' ' << line.start << '-' << line.end << ']';
      out << '\n';
    }
  }
  for (std::uint64_t p : ts.block_pages) out << p << ' ';
  out << '\n';
  for (const OffsetMap& map : ts.block_maps) out << map.text_len << ' ';
  return out.str();
}

struct Relayout : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, scenes_script(24));
  // Over the same fonts, so that band signatures (which read the glyphs'
  // faces) compare.
  Typesetter full{app.typesetter.fonts(), app.typesetter.base_setup()};

  void SetUp() override { ASSERT_GE(app.layout.pages.size(), 12u); }

  // What the window's state would hold had the script been laid out from nothing.
  void expect_as_from_nothing(const std::string& step) {
    full.forget_previous_run();
    const TypesetScript expected = typeset::typeset_script(app.editor.script, full);
    ASSERT_EQ(dump(app.layout), dump(expected)) << step;
    EXPECT_EQ(app.band_signatures, main::band_signatures(expected)) << step;
    EXPECT_EQ(app.pages.size(), expected.pages.size()) << step;
    const TypesetScript kept = std::move(app.layout);
    app.layout = expected;
    const std::vector<float> tops = main::scene_tops(app);
    app.layout = kept;
    EXPECT_EQ(app.scene_tops, tops) << step;
  }

  // The first block (and line) of page p.
  std::size_t first_block_of(std::size_t p) const {
    for (const DisplayItem& item : app.layout.pages.at(p).items)
      if (item.kind == DisplayItemKind::Text) return item.index;
    return 0;
  }
  void caret_to(std::size_t block, std::size_t offset) { editor::move_caret_to(app.editor, block, offset, false); }
};

TEST_F(Relayout, EveryEditGivesWhatARunFromNothingGives) {
  std::string many;
  for (int i = 0; i < 30; ++i) many += "Pasted line " + std::to_string(i) + " of many.\n\n";
  many += "INT. PASTED ROOM - NIGHT\n\nIt is dark.";
  struct Step {
    const char* name;
    std::function<void(Relayout&)> edit;
  };
  const Step steps[] = {
      {"typing in the middle",
       [](Relayout& t) {
         t.caret_to(60, 5);
         for (const char* c : {"a", "b", " ", "c"}) main::update(t.app, msg::TypedText{c});
       }},
      {"typing a line's worth, the block wrapping onto more lines",
       [](Relayout& t) {
         t.caret_to(61, 0);
         main::update(t.app, msg::TypedText{"many more words that wrap the block onto another line or two "});
       }},
      {"Enter making blocks until the page breaks elsewhere",
       [](Relayout& t) {
         t.caret_to(t.first_block_of(3) - 1, 3);
         for (int i = 0; i < 6; ++i) main::update(t.app, named(NamedKey::Enter));
       }},
      {"Backspace joining the first block of a page to the last of the page before",
       [](Relayout& t) {
         t.caret_to(t.first_block_of(5), 0);
         main::update(t.app, named(NamedKey::Backspace));
       }},
      {"deleting a scene", [](Relayout& t) { main::update(t.app, msg::DeleteScene{3}); }},
      {"undo", [](Relayout& t) { main::update(t.app, letter("z", ctrl)); }},
      {"undo again, twice", [](Relayout& t) {
         main::update(t.app, letter("z", ctrl));
         main::update(t.app, letter("z", ctrl));
       }},
      {"redo", [](Relayout& t) { main::update(t.app, letter("z", ctrl_shift)); }},
      {"pasting many blocks",
       [many](Relayout& t) {
         t.caret_to(40, 2);
         main::update(t.app, msg::PasteText{many});
       }},
      {"locking the pages", [](Relayout& t) { main::update(t.app, msg::SetLockPages{true}); }},
      {"typing on locked pages, a page growing into the next",
       [](Relayout& t) {
         t.caret_to(t.first_block_of(2), 0);
         for (int i = 0; i < 4; ++i) main::update(t.app, named(NamedKey::Enter));
         main::update(t.app, msg::TypedText{"x"});
       }},
      {"unlocking them", [](Relayout& t) { main::update(t.app, msg::SetLockPages{false}); }},
      {"typing at the very start", [](Relayout& t) {
         t.caret_to(0, 0);
         main::update(t.app, msg::TypedText{"q"});
       }},
      {"typing at the very end", [](Relayout& t) {
         const std::size_t last = t.app.editor.script.blocks.size() - 1;
         t.caret_to(last, block_text(t.app, last).size());
         main::update(t.app, msg::TypedText{" and ends"});
         main::update(t.app, named(NamedKey::Enter));
       }},
      {"the whole script replaced",
       [](Relayout& t) {
         main::install_opened_document(t.app, fountain::parse(scenes_script(18)), std::nullopt, std::nullopt);
       }},
      {"typing in the script that replaced it", [](Relayout& t) {
         t.caret_to(30, 1);
         main::update(t.app, msg::TypedText{"z"});
       }},
      {"undo in it", [](Relayout& t) { main::update(t.app, letter("z", ctrl)); }},
  };
  for (const Step& step : steps) {
    step.edit(*this);
    expect_as_from_nothing(step.name);
    if (HasFatalFailure()) return;
  }
}

TEST_F(Relayout, AnotherEditorsBlocksAreComparedNotTakenFromTheLog) {
  // A copy of the editor taken before an edit, put back after it: its log
  // does not reach the blocks laid out last, so the typesetter compares.
  const Editor before = app.editor;
  caret_to(50, 0);
  main::update(app, msg::TypedText{"changed "});
  app.editor = before;
  main::relayout_document(app);
  expect_as_from_nothing("the copy put back");
  // Typing in it takes a stamp of its own, which the laid-out blocks never had.
  caret_to(52, 0);
  main::update(app, msg::TypedText{"y"});
  expect_as_from_nothing("typing in the copy");
}

}  // namespace
}  // namespace qirt
