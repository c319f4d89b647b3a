// The new-script chooser, reached from every control that offers it: the
// sidebar's "New script", the home screen's New button and the command bar.

#include <gtest/gtest.h>

#include "app/state/messages/settings.hpp"
#include "support/fixture.hpp"
#include "support/window.hpp"

namespace qirt {
namespace {

const gui::Size window{1360, 880};
const char* const chooser_line = "Choose a starting point.";
const char* const chooser_line_urdu = "شروع کرنے کے لیے ایک انداز چنیں";

// The labels that read exactly `label` (an Urdu one after its direction
// mark or the thin space that nudges it), one for each place on screen.
std::vector<gui::RecordedParagraph> buttons_labelled(testing::Window& w, std::string_view label) {
  std::vector<gui::RecordedParagraph> out;
  for (const gui::RecordedParagraph& p : w.paragraphs_with(label)) {
    std::string_view text = p.text;
    for (std::string_view mark : {"\u200F", "\u2009"})
      if (text.starts_with(mark)) text.remove_prefix(mark.size());
    const bool seen = std::any_of(out.begin(), out.end(), [&](const gui::RecordedParagraph& o) {
      return std::abs(o.ink.x - p.ink.x) < 1 && std::abs(o.ink.y - p.ink.y) < 1;
    });
    if (text == label && !seen) out.push_back(p);
  }
  return out;
}

TEST(StartingPoints, EveryNewScriptButtonShowsTheChooser) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    const char* const label = urdu ? "نیا اسکرپٹ" : "New script";
    const char* const shown = urdu ? chooser_line_urdu : chooser_line;
    // On the pages the sidebar offers it; on the home screen the sidebar and the New button.
    for (bool home : {false, true}) {
      testing::ManualClock clock;
      App probe = testing::app_with_script(clock);
      probe.ui_urdu = urdu;
      if (home) (void)main::update(probe, MessageTag::ToggleHome);
      testing::Window shown_probe(probe, window);
      const std::size_t buttons = buttons_labelled(shown_probe, label).size();
      ASSERT_EQ(buttons, home ? 2u : 1u) << "urdu " << urdu << " home " << home;
      for (std::size_t b = 0; b < buttons; ++b) {
        App app = testing::app_with_script(clock);
        app.ui_urdu = urdu;
        if (home) (void)main::update(app, MessageTag::ToggleHome);
        app.starting_point_cursor = 4;
        testing::Window w(app, window);
        ASSERT_FALSE(w.shows(shown));
        w.click(buttons_labelled(w, label).at(b));
        EXPECT_TRUE(app.starting_points_open) << "urdu " << urdu << " home " << home << " button " << b;
        EXPECT_EQ(app.starting_point_cursor, 0u) << "the first card is highlighted";
        EXPECT_TRUE(w.shows(shown)) << "urdu " << urdu << " home " << home << " button " << b;
      }
    }
  }
}

TEST(StartingPoints, TheCommandBarRowShowsTheChooserAndACardStartsTheScript) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.export_open = true;  // another overlay, which the chooser replaces
  testing::Window w(app, window);
  w.update(MessageTag::ToggleCommandBar);
  w.update(msg::CommandQueryChanged{"new script"});
  ASSERT_TRUE(w.shows("New script"));
  w.update(msg::RunCommandRow{std::nullopt});
  EXPECT_FALSE(app.command_query) << "the bar closes";
  EXPECT_TRUE(app.starting_points_open);
  EXPECT_FALSE(app.export_open);
  EXPECT_TRUE(w.shows(chooser_line));
  // The chooser's cards are what it offers: the TV series card starts a serial.
  const auto card = w.paragraphs_with("TV series");
  ASSERT_FALSE(card.empty());
  w.click(card.front());
  EXPECT_FALSE(app.starting_points_open);
  EXPECT_TRUE(app.serial) << "a new serial from the TV series template";
  EXPECT_FALSE(w.shows(chooser_line));
}

}  // namespace
}  // namespace qirt
