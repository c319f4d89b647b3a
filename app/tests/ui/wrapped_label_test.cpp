#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/theme.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/text_widget.hpp"
#include "widget_fixture.hpp"

namespace qirt {
namespace {

using testing::shipped_fonts;
using testing::start_widget;

// An interface label as the panels set it: a text at the start of a column
// (the right in the Urdu interface).
gui::Element panel_label(bool urdu, const std::string& content, float width) {
  return gui::container(ui::align_to_start(urdu, ui::text_str(content, 13))).width(gui::Length::fixed(width));
}

gui::Text laid_out_label(const std::string& content, float width) {
  gui::Text label = ui::text_str(content, 13);
  gui::Tree tree = gui::Tree::of(label);
  label.layout(tree, *shipped_fonts(), gui::Limits(gui::Size{}, gui::Size{width, 1000}));
  return label;
}

// The horizontal extent of the ink in a band of rows, or none.
std::optional<std::pair<int, int>> ink(const gui::Screenshot& s, float y0, float y1, float width) {
  int lo = INT32_MAX, hi = -1;
  for (float y = y0; y < y1; ++y)
    for (int x = 0; x < static_cast<int>(width); ++x)
      if (gui::Headless::pixel(s, static_cast<float>(x), y).r < 0.6f) lo = std::min(lo, x), hi = std::max(hi, x);
  if (hi < 0) return std::nullopt;
  return std::pair{lo, hi};
}

// A wrapped label of the Urdu interface with a Latin word (a program's name,
// a file's) opening its short last line ends that line at the right, as it
// does every other line; the same sentence opening with the Latin word reads
// right to left too. An English label keeps its lines at the left.
TEST(WrappedLabelPixels, UrduLinesEndAtTheRightEnglishStartAtTheLeft) {
  struct Case {
    bool urdu;
    std::string first_line, rest;  // the column is as wide as the first line and a little more
  };
  const Case cases[] = {
      {true, "یہ فائل محفوظ ہو گئی ہے اور اب ہر جگہ", "Qirt میں کھلے گی"},
      {true, "Qirt میں یہ فائل محفوظ ہو گئی ہے اور اب ہر جگہ", "Qirt میں کھلے گی"},
      {false, "The file is saved, and from now on it opens", "in Qirt"},
  };
  for (const Case& c : cases) {
    theme::set_interface_language(c.urdu ? theme::kUrduInterface : 0);
    const std::string content = c.first_line + " " + c.rest;
    const float width = laid_out_label(c.first_line, gui::kInfinity).paragraph()->min_width() + 12;
    // The lines as the label lays them out in the column, to read each one's band of rows.
    const gui::Text label = laid_out_label(content, width);
    ASSERT_NE(label.paragraph(), nullptr);
    const gui::Paragraph& p = *label.paragraph();
    const std::vector<gui::VisualLine> lines = p.lines();
    ASSERT_EQ(lines.size(), 2u) << content;
    ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(p.text()[lines.back().start]))) << content;

    auto window = start_widget(
        {[&c, content, width](const testing::WidgetApp&) { return panel_label(c.urdu, content, width); }, "", {400, 200}});
    const gui::Screenshot shot = window->frame();
    std::vector<std::pair<int, int>> bands;
    for (const gui::VisualLine& l : lines) {
      const auto band = ink(shot, l.y + 3, l.y + l.height - 3, width);
      ASSERT_TRUE(band) << content << ", the line at " << l.y;
      bands.push_back(*band);
    }
    if (c.urdu) {
      for (const auto& b : bands) EXPECT_GE(b.second, width - 6) << content << ": a line ends at the right";
      EXPECT_GT(bands.back().first, bands.front().first + 20) << content << ": the last line is the short one";
    } else {
      for (const auto& b : bands) EXPECT_LE(b.first, 3) << content << ": a line starts at the left";
    }
  }
  theme::set_interface_language(0);
}

}  // namespace
}  // namespace qirt
