/*
 * Checks the key-label, change-count and font-file helpers the interface relies on. Expected
 * values are compared directly with what the helpers return, and the key-label row is also drawn
 * in a harness, so that its order on screen can be read in English and in Urdu. The font checks
 * use the real font folder first and then a temporary one that holds just a few files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/fixture.hpp"
#include "app/shell/startup.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "view_harness.hpp"

namespace qirt::ui {
namespace {

TEST(KeycapChips, OnePerPartTrimmedAndNoneEmpty) {
  // Two or more spaces separate parts, while a single space belongs to the label: "Ctrl S" is one
  // chip and "Ctrl  S" two. Four spaces still give two chips, because empty parts are dropped.
  struct Case { const char* label; std::size_t chips; } cases[] = {
      {"Ctrl S", 1}, {"Ctrl  S", 2}, {"  Esc  ", 1}, {"   ", 0}, {"", 0}, {"Ctrl  Shift  F", 3}, {"Ctrl    S", 2}};
  for (const Case& c : cases) EXPECT_EQ(keycap_chip_parts(c.label).size(), c.chips) << '"' << c.label << '"';
  for (const bool urdu : {false, true}) {
    testing::ViewHarness h([urdu] { return spaced_parts_row("Ctrl  S", urdu); });
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* ctrl = testing::paragraph_with(r, "Ctrl");
    const gui::RecordedParagraph* s = testing::paragraph_with(r, "S");
    ASSERT_TRUE(ctrl && s);
    EXPECT_EQ(ctrl->text, "Ctrl") << "parts are trimmed";
    EXPECT_EQ(ctrl->origin.x < s->origin.x, !urdu);
    EXPECT_FLOAT_EQ(h.layout().size.height, 22);
  }
}

TEST(ChangePhrases, OnePerCountAboveZero) {
  const UiText& en = ui_text(false);
  const UiText& ur = ui_text(true);
  EXPECT_TRUE(i18n::change_phrases(en, false, 0, 0, 0).empty());
  EXPECT_EQ(i18n::change_phrases(en, false, 3, 1, 0), (std::vector<std::string>{"3 rewritten", "1 new"}));
  EXPECT_EQ(i18n::join_parts(en, false, 3, 1, 0), "3 rewritten  \u00B7  1 new");
  // A zero count takes no slot, so for 1, 0, 2 the phrase for the third count stands at index 1.
  const std::vector<std::string> urdu = i18n::change_phrases(ur, true, 1, 0, 2);
  ASSERT_EQ(urdu.size(), 2u);
  EXPECT_NE(urdu[0].find("\u06F1 بدلا"), std::string::npos) << urdu[0];
  EXPECT_NE(urdu[1].find("\u06F2 نکالے"), std::string::npos) << urdu[1];
}

TEST(InterfaceFontFiles, MissingFilesAreLeftOutAndTheRestLoad) {
  EXPECT_EQ(main::interface_font_files(std::vector<std::uint8_t>{1, 2, 3}, QIRT_FONTS_DIR).size(), 10u);
  testing::TempFolder folder("qirt-fonts");
  // Each file holds its own name as its bytes, so the result shows which file was loaded at which
  // index.
  for (const char* name : {"CourierPrime-Regular.ttf", "CourierPrime-Bold.ttf", "Gulzar-Regular.ttf",
                           "NotoNastaliqUrdu-Variable.ttf"})
    std::ofstream(folder.path / name) << name;
  const std::vector<std::vector<std::uint8_t>> files = main::interface_font_files(std::vector<std::uint8_t>{7}, folder.path);
  ASSERT_EQ(files.size(), 5u) << "no Figtree: the interface face and the four page faces";
  EXPECT_EQ(files[0], std::vector<std::uint8_t>{7});
  EXPECT_EQ(std::string(files[1].begin(), files[1].end()), "CourierPrime-Regular.ttf");
  EXPECT_EQ(std::string(files[4].begin(), files[4].end()), "NotoNastaliqUrdu-Variable.ttf");
  EXPECT_EQ(main::interface_font_files(std::nullopt, folder.path).size(), 4u);
}

}  // namespace
}  // namespace qirt::ui
