/*
 * Drives the AI settings introduction in a headless window and checks which message a click on its
 * key link sends, for left-to-right and right-to-left reading. The click height is measured first
 * by laying out the same view in the same 400 by 220 space, so the test follows the real text
 * height instead of a fixed number. The click then goes through a tiny program whose update only
 * collects messages, and that list is the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/state/message.hpp"
#include "app/tests/ui_support/fonts.hpp"
#include "app/view/ai_settings_intro.hpp"
#include "qirt/gui/cairo/cairo_renderer.hpp"
#include "qirt/gui/headless.hpp"

namespace qirt {
namespace {

struct Sent {
  std::vector<Message> messages;
};

// Shows the intro in a small window, optionally keeps a screenshot of it
// (QIRT_SHOT_DIR), and clicks at `at`; gives what the click sent.
std::vector<Message> show_and_click(testing::ShippedFonts& fonts, bool rtl, bool key_button, gui::Point at,
                                    const char* shot_name) {
  gui::Program<Sent, Message> program;
  program.boot = [] { return std::pair{Sent{}, gui::Task<Message>::none()}; };
  program.update = [](Sent& s, Message m) {
    s.messages.push_back(std::move(m));
    return gui::Task<Message>::none();
  };
  program.view = [rtl, key_button](const Sent&) { return ai::settings_intro_view(rtl, key_button); };
  // The fonts belong to the caller, so the shared pointer has a deleter that does nothing; `fonts`
  // must outlive the host.
  auto host = gui::Headless::start(program, std::shared_ptr<gui::TextSystem>(&fonts.system(), [](auto*) {}),
                                   {gui::Size{400, 220}, 1});
  const gui::Screenshot shot = host->frame();
  if (const char* dir = std::getenv("QIRT_SHOT_DIR")) {
    (void)gui::write_png(shot, std::filesystem::path(dir) / shot_name);
  }
  // The press and release carry no position, so the cursor move has to come first.
  host->send({gui::CursorMoved{at}, gui::ButtonPressed{}, gui::ButtonReleased{}});
  return host->state<Sent>().messages;
}

TEST(AiIntroView, KeyLinkSendsOpenAiKeyPageAtTheReadingStart) {
  testing::ShippedFonts fonts;
  // The middle height of the link's row, for each reading direction.
  auto link_y = [&](bool rtl) {
    gui::Element probe = ai::settings_intro_view(rtl, true);
    gui::Tree tree = gui::Tree::of(probe.widget());
    const gui::Node padded = probe->layout(tree, fonts.system(), gui::Limits(gui::Size{0, 0}, gui::Size{400, 220}));
    const gui::Node& column = padded.children.at(0);
    EXPECT_EQ(column.children.size(), 2u);
    const gui::Node& link_row = column.children.at(1);
    // Each position is relative to its parent: the three offsets add up to the row's top in the
    // window, and half its height reaches the middle.
    return padded.position.y + column.position.y + link_row.position.y + link_row.size.height / 2;
  };
  const float y = link_y(false);
  const float urdu_y = link_y(true);
  const auto english = show_and_click(fonts, false, true, {30, y}, "ai-intro-en.png");
  ASSERT_EQ(english.size(), 1u);
  EXPECT_EQ(english[0].tag(), MessageTag::OpenAiKeyPage);
  // Urdu: the link stands at the right, so the left side sends nothing.
  EXPECT_TRUE(show_and_click(fonts, true, true, {30, urdu_y}, "ai-intro-ur.png").empty());
  // In a window 400 wide, 370 is 30 from the right edge, the mirror of the English click at 30.
  const auto urdu = show_and_click(fonts, true, true, {370, urdu_y}, "ai-intro-ur.png");
  ASSERT_EQ(urdu.size(), 1u);
  EXPECT_EQ(urdu[0].tag(), MessageTag::OpenAiKeyPage);

  gui::Element bare = ai::settings_intro_view(false, false);
  gui::Tree bare_tree = gui::Tree::of(bare.widget());
  const gui::Node bare_node = bare->layout(bare_tree, fonts.system(), gui::Limits(gui::Size{0, 0}, gui::Size{400, 220}));
  EXPECT_EQ(bare_node.children.at(0).children.size(), 1u);
}

}  // namespace
}  // namespace qirt
