#include <gtest/gtest.h>

#include "app/state/messages/open_home.hpp"
#include "app/view/chooser.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

const std::vector<TemplateKind> kAll = {TemplateKind::Screenplay, TemplateKind::ShortFilm, TemplateKind::TvSeries,
                                        TemplateKind::UrduScript, TemplateKind::UrduDramaSerial,
                                        TemplateKind::BilingualScript};

TEST(Chooser, MiniatureSizeByThePageArea) {
  EXPECT_FLOAT_EQ(chooser_sizes(899, false, 0).page_width, 62);
  EXPECT_FLOAT_EQ(chooser_sizes(899, false, 0).area_height, 112);
  EXPECT_FLOAT_EQ(chooser_sizes(900, false, 0).page_width, 78);
  EXPECT_FLOAT_EQ(chooser_sizes(900, false, 0).area_height, 142);
}

TEST(Chooser, SketchLinesAndTexts) {
  EXPECT_EQ(template_thumbnail_lines(TemplateKind::Screenplay).size(), 10u);
  EXPECT_EQ(template_thumbnail_lines(TemplateKind::UrduDramaSerial).size(), 4u);
  const auto urdu = template_thumbnail_lines(TemplateKind::UrduScript);
  ASSERT_EQ(urdu.size(), 10u);
  for (const ui::ThumbnailLine& l : urdu) EXPECT_TRUE(l.mirrored);
  const auto both = template_thumbnail_lines(TemplateKind::BilingualScript);
  ASSERT_EQ(both.size(), 9u);
  for (std::size_t i = 0; i < both.size(); ++i) EXPECT_EQ(both[i].mirrored, i >= 4) << i;
  const auto unknown = template_thumbnail_lines(static_cast<TemplateKind>(9));
  EXPECT_EQ(unknown.size(), 10u);
  EXPECT_FALSE(unknown[0].mirrored);
  const ui::ThumbnailLine last = template_thumbnail_lines(TemplateKind::ShortFilm).back();
  EXPECT_FLOAT_EQ(last.start + last.length, 1.0f);
  for (TemplateKind k : {TemplateKind::UrduScript, TemplateKind::UrduDramaSerial, TemplateKind::BilingualScript})
    EXPECT_NE(template_description(k, true).find("اے\u00A0فور"), std::string_view::npos) << int(k);
}

TEST(Chooser, RowsReadFromTheRightInUrduAndCardsSendTheirTemplate) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ViewHarness h([urdu] { return template_rows(kAll, 3, chooser_sizes(1000, urdu, 3)); }, {900, 800});
    gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* first = testing::paragraph_with(r, template_name(TemplateKind::Screenplay, urdu));
    const gui::RecordedParagraph* third = testing::paragraph_with(r, template_name(TemplateKind::TvSeries, urdu));
    ASSERT_TRUE(first && third);
    EXPECT_EQ(urdu, first->origin.x > third->origin.x);
    h.click({first->ink.center().x, first->ink.center().y});
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], Message(msg::NewFromTemplate{0}));
  }
}

}  // namespace
}  // namespace qirt::view
