/*
 * Checks the template chooser from its plain functions up to what it draws: the miniature size for
 * a page area, the sketch lines and description of a template, the clickable rows, and the
 * geometry and colours of a miniature. The drawn parts go through a ViewHarness, which records
 * paragraphs and quads for the tests to measure and collects the messages that clicks produce.
 * Language and palette are set outside the view, so each pass sets them before it draws, and the
 * miniature test puts the palette to Dark when it is done.
 */
#include <gtest/gtest.h>

#include "app/state/messages/open_home.hpp"
#include "app/view/chooser.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

// The order matters to the row test: with three cards to a row, Screenplay and TvSeries are the
// two ends of the first row.
const std::vector<TemplateKind> kAll = {TemplateKind::Screenplay, TemplateKind::ShortFilm, TemplateKind::TvSeries,
                                        TemplateKind::UrduScript, TemplateKind::UrduDramaSerial,
                                        TemplateKind::BilingualScript};

TEST(Chooser, MiniatureSizeByThePageArea) {
  // The step lies exactly at 900: one pixel less gives the small miniature, and 900 itself already
  // gives the large one.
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
  // The bilingual sketch has four lines from the left, then five mirrored ones, so the switch is
  // at index 4.
  for (std::size_t i = 0; i < both.size(); ++i) EXPECT_EQ(both[i].mirrored, i >= 4) << i;
  // A value that is no known template still gets a usable sketch: ten lines running from the left.
  const auto unknown = template_thumbnail_lines(static_cast<TemplateKind>(9));
  EXPECT_EQ(unknown.size(), 10u);
  EXPECT_FALSE(unknown[0].mirrored);
  const ui::ThumbnailLine last = template_thumbnail_lines(TemplateKind::ShortFilm).back();
  // Start and length are fractions of the line width, so a sum of 1 means the last line ends
  // exactly at the right margin.
  EXPECT_FLOAT_EQ(last.start + last.length, 1.0f);
  // The two words of the paper size are joined by a no-break space, which keeps them on one line
  // when the description wraps.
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
    // Both sides are booleans: the first card must be to the right of the third in Urdu, and must
    // not be in English.
    EXPECT_EQ(urdu, first->origin.x > third->origin.x);
    h.click({first->ink.center().x, first->ink.center().y});
    ASSERT_EQ(h.messages.size(), 1u);
    // Screenplay sends 0 in both languages, so mirroring moves the cards without changing what
    // they stand for.
    EXPECT_EQ(h.messages[0], Message(msg::NewFromTemplate{0}));
  }
}

// A template's miniature is its paper: Letter or A4, the binding margin on the
// side its lines start from, the bars 2.5 units apart under their gaps, and
// paper and ink by the look (cream and brown in sepia, white otherwise).
TEST(Chooser, ThumbnailPageShapeMarginsAndInk) {
  // A line takes 0.71 of the page width, here 55.38, and the two side margins take 0.18 and 0.11,
  // which adds up to the whole page. The inset moves the page away from the corner, so the
  // measured positions below subtract it.
  constexpr float w = 78, line = w * 0.71f, inset = 10;
  struct Case {
    TemplateKind kind;
    float height, first_left, first_width, first_gap, second_gap;
  };
  // Heights are 78 * 22 / 17 = 100.94 for Letter and 78 * 1.4142857 = 110.31 for A4. For
  // UrduScript the bar starts at 8.58 + 27.69 = 36.27 and ends at 63.96, which is the page width
  // less the 14.04 binding margin. The TvSeries and UrduDramaSerial bars are centred: the space
  // before them equals the space after.
  const Case cases[] = {
      {TemplateKind::Screenplay, w * 22 / 17, 0.18f * w, 0.5f * line, 0, 5},
      {TemplateKind::TvSeries, w * 22 / 17, 0.18f * w + 0.4f * line, 0.2f * line, 0, 6},
      {TemplateKind::UrduScript, w * 1.4142857f, 0.11f * w + 0.5f * line, 0.5f * line, 0, 5},
      {TemplateKind::UrduDramaSerial, w * 1.4142857f, 0.11f * w + 0.3f * line, 0.4f * line, 26, 8},
      {TemplateKind::BilingualScript, w * 1.4142857f, 0.18f * w, 0.5f * line, 0, 5},
  };
  struct Look {
    theme::Variant variant;
    gui::Color paper, ink;
  };
  // Dark has the same white paper and dark ink as Light, since a miniature shows the page and not
  // the interface.
  const Look looks[] = {{theme::Variant::Light, gui::Color::white, gui::Color::rgb8(27, 31, 39)},
                        {theme::Variant::Dark, gui::Color::white, gui::Color::rgb8(27, 31, 39)},
                        {theme::Variant::Sepia, gui::Color::rgb8(248, 240, 222), gui::Color::rgb8(46, 35, 23)}};
  for (const Look& look : looks)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(int(look.variant)) + " " + std::to_string(int(c.kind)));
      // The palette is shared state that is read while drawing, so it has to be set before the
      // harness draws.
      theme::set_palette_variant(static_cast<std::uint8_t>(look.variant));
      testing::ViewHarness h([&] {
        gui::Container placed(template_thumbnail(c.kind, w));
        placed.padding(inset);
        return gui::Element(std::move(placed));
      }, {200, 200});
      const gui::RecordingRenderer r = h.draw();
      // Quads come in drawing order: the page first, then its bars from the top down. The indexes
      // below depend on that.
      ASSERT_GE(r.quads().size(), 3u);
      const gui::RecordedQuad& page = r.quads()[0];
      EXPECT_FLOAT_EQ(page.bounds.width, w);
      EXPECT_NEAR(page.bounds.height, c.height, 0.01f);
      EXPECT_TRUE(testing::same_colour(page.background.color, look.paper));
      const gui::RecordedQuad& first = r.quads()[1];
      const gui::RecordedQuad& second = r.quads()[2];
      EXPECT_NEAR(first.bounds.x - inset, c.first_left, 0.01f);
      EXPECT_NEAR(first.bounds.width, c.first_width, 0.01f);
      EXPECT_NEAR(first.bounds.y - inset, 0.1f * w + c.first_gap, 0.01f) << "the page's top margin";
      // For Screenplay the space is 2.5 + 5 = 7.5 pixels. At other widths the unit would scale,
      // and these numbers would not apply.
      EXPECT_NEAR(second.bounds.y - first.bounds.bottom(), 2.5f + c.second_gap, 0.01f) << "a unit is 1 px at 78";
      EXPECT_TRUE(testing::same_colour(first.background.color, look.ink.with_alpha(0.72f)));
      // BilingualScript counts as left to right here because its first bars start from the left.
      const bool right_to_left = c.kind == TemplateKind::UrduScript || c.kind == TemplateKind::UrduDramaSerial;
      EXPECT_LE(first.bounds.right(), inset + w - (right_to_left ? 0.18f : 0.11f) * w + 0.01f) << "the binding side";
    }
  // Otherwise Sepia, the last look in the loop, would still be set for later tests in the same
  // process.
  theme::set_palette_variant(static_cast<std::uint8_t>(theme::Variant::Dark));
}

}  // namespace
}  // namespace qirt::view
