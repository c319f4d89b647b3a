// Text composed with an input method, in the real program on the headless
// host: shown at the page caret while it is composed, typed when committed,
// and kept to the text field that has the focus.

#include <gtest/gtest.h>

#include <fstream>

#include "app/shell/startup.hpp"
#include "app/state/messages/comments.hpp"
#include "qirt/gui/headless.hpp"
#include "support/boot_options.hpp"

namespace qirt {
namespace {

// Boots the program anew for each test: SetUp writes a short script, passes its path as the
// argument and pumps once, so the tests start with that script open. Members are destroyed in
// reverse order, so the host goes before the clock and the folder it was started with.
struct ComposingText : ::testing::Test {
  testing::TempFolder folder{"qirt-composing"};
  testing::ManualClock clock;
  std::unique_ptr<gui::Headless> host;

  void SetUp() override {
    const auto script = folder.path / "stall.fountain";
    std::ofstream(script, std::ios::binary) << "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nAHMED\nOne more cup.\n";
    main::BootOptions o = testing::boot_options(folder.path, clock);
    o.prefs_path = folder.path / "cfg" / "prefs.txt";
    o.args = {script.string()};
    auto started = gui::Headless::start(main::program(std::move(o)), main::toolkit_settings(QIRT_FONTS_DIR),
                                        gui::HeadlessSettings{{1000, 800}, 1});
    ASSERT_TRUE(started) << started.error().text;
    host = std::move(started.value());
    host->pump();
  }
  const App& app() const { return host->state<App>(); }

  // How many pixels of the box differ between two frames.
  static int changed(const gui::Screenshot& a, const gui::Screenshot& b, gui::Rectangle box) {
    // Samples the box in steps of one from its top left corner, leaving out the right and bottom
    // edges. A box of 60 by 22 gives about 1320 samples.
    int n = 0;
    for (float y = box.y; y < box.bottom(); ++y)
      for (float x = box.x; x < box.right(); ++x)
        if (!(gui::Headless::pixel(a, x, y) == gui::Headless::pixel(b, x, y))) ++n;
    return n;
  }
};

TEST_F(ComposingText, IsDrawnUnderThePageCaretAndTypedWhenCommitted) {
  const gui::Screenshot before = host->frame();
  ASSERT_TRUE(host->input_method() && host->input_method()->enabled) << "the pages take the input method";
  // Kept by value from before the composition, because the input method's state is asked for again
  // after later frames.
  const gui::Rectangle caret = host->input_method()->caret;

  host->send(gui::ImePreedit{"سلا", std::nullopt});
  host->pump();
  EXPECT_EQ(app().ime_preedit, "سلا");
  const gui::Screenshot composing = host->frame();
  ASSERT_TRUE(host->input_method());
  ASSERT_TRUE(host->input_method()->preedit);
  EXPECT_EQ(host->input_method()->preedit->content, "سلا");
  EXPECT_NEAR(host->input_method()->caret.x, caret.x, 0.5f) << "at the page caret";
  // The composing pill: just under the caret, from a little before it.
  const gui::Rectangle pill{caret.x - 8, caret.bottom() + 4, 60, 22};
  // The box starts 4 below the caret's bottom edge, so a caret that blinks between the two frames
  // does not count as a change.
  EXPECT_GT(changed(before, composing, pill), 20);

  // Read while the word is still being composed, so the size check below shows that the commit
  // adds its own bytes and nothing of the composition. The committed word has four letters of two
  // bytes each in UTF-8, so the block must grow by 8.
  const std::string line = app().editor.script.blocks.at(app().editor.caret.block).text;
  host->send(gui::ImeCommit{"سلام"});
  host->pump();
  EXPECT_EQ(app().ime_preedit, "");
  EXPECT_NE(app().editor.script.blocks.at(app().editor.caret.block).text.find("سلام"), std::string::npos);
  EXPECT_EQ(app().editor.script.blocks.at(app().editor.caret.block).text.size(), line.size() + std::string("سلام").size());
  const gui::Screenshot typed = host->frame();
  // Compares a strip 6 high from the middle of the pill, about 360 samples, with the change the
  // whole pill made.
  EXPECT_LT(changed(before, typed, {pill.x, pill.y + 8, pill.width, 6}), changed(before, composing, pill))
      << "the pill is gone";

  // An empty composition clears it.
  host->send(gui::ImePreedit{"س", std::nullopt});
  host->pump();
  EXPECT_EQ(app().ime_preedit, "س");
  host->send(gui::ImePreedit{"", std::nullopt});
  host->pump();
  EXPECT_EQ(app().ime_preedit, "");
}

TEST_F(ComposingText, StaysInAFocusedCommentField) {
  const gui::Rectangle page_caret = host->input_method()->caret;
  host->runtime().deliver(Message(msg::OpenComments{std::uint64_t{1}}));
  host->pump();
  (void)host->frame();
  ASSERT_TRUE(app().comment_composer);
  const std::size_t blocks = app().editor.script.blocks.size();
  // Block 0 is the scene heading, so block 1 is the action line "Ahmed pours tea."
  const std::string action = app().editor.script.blocks.at(1).text;

  host->send(gui::ImePreedit{"تب", std::nullopt});
  host->pump();
  (void)host->frame();
  EXPECT_EQ(app().ime_preedit, "") << "nothing is composed at the page caret";
  ASSERT_TRUE(host->input_method());
  EXPECT_TRUE(host->input_method()->enabled);
  // Adds the distances across and down, so a move in either direction counts: 15 across and 10
  // down make 25, which passes.
  EXPECT_GT(std::abs(host->input_method()->caret.x - page_caret.x) + std::abs(host->input_method()->caret.y - page_caret.y),
            20.0f)
      << "the input method stands at the comment field";

  host->send(gui::ImeCommit{"تبصرہ"});
  host->pump();
  // A commit that reached the page would lengthen a block or add one, so both the count and the
  // text are compared.
  EXPECT_EQ(app().editor.script.blocks.size(), blocks);
  EXPECT_EQ(app().editor.script.blocks.at(1).text, action) << "the script is untouched";
}

}  // namespace
}  // namespace qirt
