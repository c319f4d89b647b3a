#include "app/ui/pickers.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "app/state/message.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/tests/ui_support/fonts.hpp"
#include "qirt/gui/headless.hpp"

namespace qirt {
namespace {

struct Sent {
  std::vector<Message> messages;
};

// Shows `picker` at the window's top left and clicks the segment `index`
// counted from the left on screen; gives what the press sent.
std::vector<Message> click_segment(testing::ShippedFonts& fonts, std::function<gui::Element()> picker,
                                   std::size_t index) {
  gui::Element probe = picker();
  gui::Tree tree = gui::Tree::of(probe.widget());
  const gui::Node tray = probe->layout(tree, fonts.system(), gui::Limits(gui::Size{0, 0}, gui::Size{600, 100}));
  const gui::Node& row = tray.children.at(0);
  const gui::Node& button = row.children.at(index);
  const gui::Point at{row.position.x + button.position.x + button.size.width / 2,
                      row.position.y + button.position.y + button.size.height / 2};

  gui::Program<Sent, Message> program;
  program.boot = [] { return std::pair{Sent{}, gui::Task<Message>::none()}; };
  program.update = [](Sent& s, Message m) {
    s.messages.push_back(std::move(m));
    return gui::Task<Message>::none();
  };
  program.view = [picker](const Sent&) -> gui::Element { return picker(); };
  auto host = gui::Headless::start(program, std::shared_ptr<gui::TextSystem>(&fonts.system(), [](auto*) {}),
                                   {gui::Size{600, 100}, 1});
  host->frame();
  host->send({gui::CursorMoved{at}, gui::ButtonPressed{}, gui::ButtonReleased{}});
  return host->state<Sent>().messages;
}

const ui::BytePicks kAppearance = {{0, "Auto"}, {1, "Light"}, {2, "Dark"}, {3, "Sepia"}};

TEST(Pickers, PressSendsTheOptionsValueAndUrduPutsTheFirstOptionRightmost) {
  testing::ShippedFonts fonts;
  auto english = click_segment(fonts, [] { return ui::appearance_picker(false, kAppearance, 2); }, 0);
  ASSERT_EQ(english.size(), 1u);
  ASSERT_NE(english[0].get<msg::SetAppearance>(), nullptr);
  EXPECT_EQ(english[0].get<msg::SetAppearance>()->appearance, 0);
  auto urdu = click_segment(fonts, [] { return ui::appearance_picker(true, kAppearance, 2); }, 3);
  ASSERT_EQ(urdu.size(), 1u);
  EXPECT_EQ(urdu[0].get<msg::SetAppearance>()->appearance, 0);  // "Auto" is rightmost
  // The selected option sends its message again.
  auto again = click_segment(fonts, [] { return ui::appearance_picker(false, kAppearance, 2); }, 2);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].get<msg::SetAppearance>()->appearance, 2);
}

TEST(Pickers, CarriedValuesTravelUnchanged) {
  testing::ShippedFonts fonts;
  const ui::BytePicks scopes = {{0, "All"}, {1, "Dialogue"}, {2, "Action"}, {3, "Headings"}, {4, "Names"}};
  auto find = click_segment(fonts, [&] { return ui::find_scope_picker(false, scopes, 0, 1, 0); }, 4);
  ASSERT_EQ(find.size(), 1u);
  EXPECT_EQ(*find[0].get<msg::SetFindOptions>(), (msg::SetFindOptions{1, 0, 4}));

  const std::vector<ui::OptionItem<std::optional<std::uint8_t>>> sizes = {
      {std::nullopt, "Auto"}, {10, "10"}, {12, "12"}, {14, "14"}};
  auto size = click_segment(fonts, [&] { return ui::title_size_picker(false, sizes, 12, 1); }, 0);
  ASSERT_EQ(size.size(), 1u);
  EXPECT_EQ(*size[0].get<msg::SetTitleFieldStyle>(), (msg::SetTitleFieldStyle{std::nullopt, 1}));

  const ui::BytePicks alignments = {{3, "Auto"}, {0, "Start"}, {1, "Centre"}, {2, "End"}};
  auto align = click_segment(fonts, [&] { return ui::title_alignment_picker(false, alignments, 3, 14); }, 3);
  ASSERT_EQ(align.size(), 1u);
  EXPECT_EQ(*align[0].get<msg::SetTitleFieldStyle>(), (msg::SetTitleFieldStyle{14, 2}));
}

}  // namespace
}  // namespace qirt
