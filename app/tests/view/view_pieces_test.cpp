/*
 * Renders small view pieces (share bars, text roles, colour stripes, buttons and an aligned
 * header) without a window and checks what comes out. Each rendering test hands ViewHarness a
 * lambda that builds the element, then reads sizes from layout(), widgets from first(), or drawn
 * quads, icons and paragraphs from the renderer that draw() returns. Clicks go in through the
 * harness, and the resulting messages collect in its messages list, where the test compares them.
 * The remaining tests call plain functions on tables of cases. Layout checks mostly run once per
 * reading direction, because the start edge and the order of parts must swap for right-to-left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "app/ui/script_text.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::InterfaceLanguage;
using testing::ViewHarness;

// Pins the width so that a fraction becomes a known number of units: 0.25 of a 200 wide bar must
// come out as 50.
gui::Element sized(gui::Element e, float width) {
  gui::Container c(std::move(e));
  c.width(gui::Length::fixed(width));
  return c;
}

TEST(ShareBar, PortionsClampSmallAndLargeShares) {
  // Portions are thousandths, so 0.5 gives 500. A positive share below 20 portions is lifted to 20
  // (0.001 would otherwise be 1), anything above 1.0 stops at 1000, and zero, negative and NaN
  // shares give 0 rather than the minimum.
  struct Case { float fraction; std::uint16_t portions; } cases[] = {
      {0.001f, 20}, {0.02f, 20}, {0.5f, 500}, {1.0f, 1000}, {1.5f, 1000}, {0.0f, 0}, {-0.3f, 0}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(share_portions(c.fraction), c.portions) << c.fraction;
}

TEST(ShareBar, FillGrowsFromTheReadingStart) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] { return sized(share_bar(rtl, 0.25f, 4, BarTone::Accent), 200); });
    gui::RecordingRenderer r = h.draw();
    // The assertion must come before the indexing below, since it ends the test when the fill quad
    // is absent. The track is painted first and the fill over it.
    ASSERT_EQ(r.quads().size(), 2u) << "track and fill";
    const gui::Rectangle track = r.quads()[0].bounds, fill = r.quads()[1].bounds;
    EXPECT_FLOAT_EQ(track.width, 200);
    EXPECT_NEAR(fill.width, 50, 0.5f);
    EXPECT_FLOAT_EQ(fill.height, 4);
    if (rtl) {
      // Right-to-left fills are anchored at the right edge, so the two right edges meet and the
      // left edge of the fill moves instead.
      EXPECT_FLOAT_EQ(fill.right(), track.right());
    } else {
      EXPECT_FLOAT_EQ(fill.x, track.x);
    }
  }
  // Nothing to show: the bare track; everything: no trailing space.
  ViewHarness empty([] { return sized(share_bar(false, 0, 4, BarTone::Muted), 200); });
  EXPECT_EQ(empty.draw().quads().size(), 1u);
  // A fraction above 1 must stop at the track's 200 and not run past it.
  ViewHarness full([] { return sized(share_bar(false, 1.5f, 4, BarTone::Muted), 200); });
  gui::RecordingRenderer r = full.draw();
  ASSERT_EQ(r.quads().size(), 2u);
  EXPECT_FLOAT_EQ(r.quads()[1].bounds.width, 200);
}

TEST(Pieces, MinutesSecondsLabel) {
  // Minutes carry no leading zero and seconds are padded to two digits: 187 is 3 * 60 + 7, hence
  // 3:07. The Urdu cases change the digits but keep minutes before the colon in the string.
  struct Case { std::int64_t seconds; bool urdu; const char* text; } cases[] = {
      {65, false, "1:05"}, {600, false, "10:00"}, {187, false, "3:07"}, {0, false, "0:00"},
      {65, true, "\u06F1:\u06F0\u06F5"}, {600, true, "\u06F1\u06F0:\u06F0\u06F0"}};
  for (const Case& c : cases) EXPECT_EQ(minutes_seconds_label(c.urdu, c.seconds), c.text) << c.seconds;
}

TEST(Pieces, SameScript) {
  // Text without letters, such as digits or a dash, counts as the same script as other such text.
  // The mixed pair is tried in both orders, so the answer must not depend on which argument comes
  // first.
  struct Case { const char* a; const char* b; bool same; } cases[] = {
      {"Sara", "Ali", true}, {"سارہ", "Sara", false}, {"123", "—", true}, {"سارہ", "علی", true}, {"Sara", "سارہ", false}};
  for (const Case& c : cases) EXPECT_EQ(same_script(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(Pieces, RoleTextSetsLatinWeightAndLeavesUrduItsFace) {
  // A size of 0 marks a row whose weight and exact size are not compared; such a row must instead
  // be larger than role_size for its role.
  struct Case { TextRole role; const char* text; const char* family; gui::Font::Weight weight; float size; } cases[] = {
      {TextRole::Caption, "Scenes", "Figtree", gui::Font::Weight::Medium, 11},
      {TextRole::Body, "Scenes", "Figtree", gui::Font::Weight::Normal, 13},
      {TextRole::Strong, "Scenes", "Figtree", gui::Font::Weight::Semibold, 13},
      {TextRole::Display, "Scenes", "Figtree", gui::Font::Weight::Semibold, 22},
      {TextRole::Title, "مناظر", "Noto Sans Arabic", gui::Font::Weight::Normal, 0}};
  for (const Case& c : cases) {
    ViewHarness h([&] { return role_text(c.role, c.text, gui::Color::black); });
    gui::InspectedWidget t = h.first("Text");
    ASSERT_TRUE(t.paragraph);
    EXPECT_EQ(t.paragraph->font.family, c.family) << c.text;
    if (c.size > 0) {
      EXPECT_EQ(t.paragraph->font.weight, c.weight);
      EXPECT_FLOAT_EQ(t.paragraph->size, c.size);
    } else {
      EXPECT_GT(t.paragraph->size, role_size(c.role));  // Arabic is set a little larger
    }
  }
}

TEST(Pieces, ColourStripeKeepsItsGapWithoutAColour) {
  // The stripe is child 0 of the row. It takes 4 units of width even with no colour, so rows with
  // and without a tag stay aligned, but it paints no quad in that case.
  ViewHarness none([]() -> gui::Element { return gui::row(colour_stripe(std::nullopt, 20), gui::fixed_space(10, 10)); });
  ViewHarness rose([]() -> gui::Element { return gui::row(colour_stripe(ui::TagColour::Rose, 20), gui::fixed_space(10, 10)); });
  EXPECT_FLOAT_EQ(none.layout().children.at(0).size.width, 4);
  EXPECT_FLOAT_EQ(rose.layout().children.at(0).size.width, 4);
  EXPECT_TRUE(none.draw().quads().empty());
  ASSERT_EQ(rose.draw().quads().size(), 1u);
}

// Sets an icon and a shortcut but no press message, so a button built from this is disabled until
// the test calls press itself.
ButtonContent content(bool rtl, const char* label) {
  ButtonContent c = ButtonContent::make(rtl, ButtonTone::Primary, label);
  c.icon = icons::plus();
  c.shortcut = "Ctrl N";
  return c;
}

TEST(ButtonContentTest, PressesSendTheMessageAndNoneDisables) {
  for (bool with_message : {false, true}) {
    ButtonContent c = content(false, "New script");
    if (with_message) c.press(Message(MessageTag::CloseOverlays));
    ViewHarness h([c] { return button_content(c); });
    // The point lies inside the button, which is at least 28 high, so a missing message means
    // disabled and not a missed click.
    h.click({20, 10});
    EXPECT_EQ(h.messages.size(), with_message ? 1u : 0u);
    if (with_message) {
      EXPECT_EQ(h.messages[0], Message(MessageTag::CloseOverlays));
    }
  }
}

TEST(ButtonContentTest, SizesByLargeAndWide) {
  // Full width takes precedence over large: a wide button is 36 high with either setting, and
  // large alone gives 32.
  struct Case { bool large, wide; float height; } cases[] = {{false, false, 28}, {true, false, 32}, {true, true, 36}, {false, true, 36}};
  for (const Case& c : cases) {
    ButtonContent b = content(false, "Open");
    b.large = c.large, b.full_width = c.wide;
    ViewHarness h([b] { return button_content(b); });
    EXPECT_FLOAT_EQ(h.layout().size.height, c.height);
    // Both sides are truth values compared as 0 or 1; 600 is the width the harness lays out in
    // when no size is passed.
    EXPECT_FLOAT_EQ(h.layout().size.width == 600, c.wide) << "only a wide button fills the width";
  }
}

TEST(ButtonContentTest, MirrorsAndSetsMixedLabels) {
  for (bool rtl : {false, true}) {
    ViewHarness h([rtl] { return button_content(content(rtl, "Open")); });
    gui::RecordingRenderer r = h.draw();
    ASSERT_EQ(r.svgs().size(), 1u);
    const gui::RecordedParagraph* label = r.paragraph("Open");
    const gui::RecordedParagraph* hint = r.paragraph("Ctrl N");
    // Both lookups yield pointers that are null when the text was not drawn, so they are checked
    // before use.
    ASSERT_TRUE(label && hint);
    EXPECT_EQ(label->font, ui::figtree(gui::Font::Weight::Semibold));
    EXPECT_EQ(hint->font, ui::figtree(gui::Font::Weight::Medium));
    EXPECT_FLOAT_EQ(hint->size, 11);
    if (rtl) {
      // From left to right the mirrored button reads shortcut, label, icon, the exact reverse of
      // the other branch.
      EXPECT_TRUE(hint->origin.x < label->origin.x && label->origin.x < r.svgs()[0].bounds.x);
    } else {
      EXPECT_TRUE(r.svgs()[0].bounds.x < label->origin.x && label->origin.x < hint->origin.x);
    }
  }
  // An Urdu label with a Latin word is drawn as one paragraph holding several spans, so each
  // script can have its own font. The Latin span is Medium here, where the Primary label above was
  // Semibold.
  ButtonContent mixed = ButtonContent::make(true, ButtonTone::Secondary, "PDF برآمد کریں");
  ViewHarness h([mixed] { return button_content(mixed); });
  gui::RecordingRenderer r = h.draw();
  ASSERT_EQ(r.paragraphs().size(), 1u);
  const std::vector<gui::Span>& spans = r.paragraphs()[0].spans;
  ASSERT_GE(spans.size(), 2u);
  // Stays false when no span holds the Latin word or when that span has no font set, so both cases
  // fail the check below.
  bool latin_medium = false;
  for (const gui::Span& s : spans)
    if (s.text.find("PDF") != std::string::npos) latin_medium = s.font && s.font->weight == gui::Font::Weight::Medium;
  EXPECT_TRUE(latin_medium);
}

TEST(ButtonContentTest, BackToThePagesInBothLanguages) {
  for (bool urdu : {false, true}) {
    ViewHarness h([urdu] { return back_to_pages_button(urdu, Message(MessageTag::CloseOverlays)); });
    gui::RecordingRenderer r = h.draw();
    EXPECT_TRUE(testing::paragraph_with(r, urdu ? "صفحات پر واپس" : "Back to the pages"));
    EXPECT_TRUE(r.paragraph("Esc"));
    // The same height as a button that is neither large nor full width.
    EXPECT_FLOAT_EQ(h.layout().size.height, 28);
  }
}

}  // namespace
}  // namespace qirt::view

#include "app/view/aligned_header.hpp"

namespace qirt::view {
namespace {

TEST(AlignedHeader, StandsAtTheReadingStart) {
  for (bool rtl : {false, true}) {
    ButtonContent c = ButtonContent::make(rtl, ButtonTone::Quiet, "Scenes");
    testing::ViewHarness h([c, rtl] { return view::aligned_header(rtl, c); });
    gui::InspectedWidget button = h.first("Button");
    if (rtl) {
      EXPECT_FLOAT_EQ(button.bounds.right(), 600);
    } else {
      EXPECT_FLOAT_EQ(button.bounds.x, 0);
    }
    // Without this limit, a button stretched across all 600 units would touch both edges and pass
    // either check above.
    EXPECT_LT(button.bounds.width, 300);
  }
}

}  // namespace
}  // namespace qirt::view
