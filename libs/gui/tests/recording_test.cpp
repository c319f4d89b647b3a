/*
 * Draws small widget trees into a recording renderer and compares the recorded paragraphs and
 * quads, with their clips, to positions worked out by hand from paddings and widths. The text
 * tests go through Drawn, which takes a tree through rebuild, layout and drawing, and then look a
 * paragraph up by its text. The renderer is also driven directly to check how translations and
 * clips nest. The last two tests draw nothing: they make the state tree first, lay the root out
 * against it and read the result.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/recording.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/user_interface.hpp"

namespace qirt::gui {
namespace {

using testing::fonts;

// Runs the passes in the order they depend on each other: the widgets are taken in, laid out for
// the window and then drawn into a renderer of that same size. The root is moved in, so a test
// reads results from `renderer` and not from its Element. The cursor is unavailable, so no hover
// look gets into the recording.
struct Drawn {
  UserInterface ui{*fonts()};
  RecordingRenderer renderer;
  Drawn(Element root, Size window) : renderer(window) {
    ui.rebuild(std::move(root));
    ui.relayout(window);
    ui.draw(renderer, Theme::light(), TextStyle{}, Cursor::unavailable());
  }
};

TEST(Recording, ParagraphsCarryOriginColourClipAndInk) {
  Element root = column(container(text("Hello").size(20).color(Color::white)).padding(10).id("first"),
                        container(text("A label far too wide for its box").size(20).wrapping(Wrapping::None)).width(Length::fixed(60)).clip(true))
                     .padding(5);
  Drawn d(std::move(root), {400, 200});
  const RecordedParagraph* hello = d.renderer.paragraph("Hello");
  ASSERT_TRUE(hello);
  // The column's padding of 5 and the container's of 10 add up to 15 on both axes.
  EXPECT_EQ(hello->origin, (Point{15, 15}));
  EXPECT_EQ(hello->color, Color::white);
  EXPECT_FLOAT_EQ(hello->size, 20);
  EXPECT_GT(hello->ink.width, 20);
  EXPECT_GE(hello->ink.x, hello->origin.x - 1);
  EXPECT_TRUE(hello->clip.intersection(hello->ink));

  // The clipped one's clip is its container; its ink runs past it.
  const RecordedParagraph* wide = d.renderer.paragraph("A label far too wide for its box");
  ASSERT_TRUE(wide);
  EXPECT_FLOAT_EQ(wide->clip.width, 60);
  EXPECT_GT(wide->ink.right(), wide->clip.right());
}

// A cut label shows its start: the left end of left-to-right text, the right
// end of right-to-left text, whichever way it is aligned; text that fits keeps
// its alignment.
TEST(Recording, ACutLabelShowsItsStartInEitherDirection) {
  struct Case {
    std::string label;
    float width;
    Alignment align;
    bool start_at_right;  // where the text's first letter lies
    bool cut;
  };
  const std::string urdu = "یہ ایک بہت لمبا عنوان ہے جو اپنی جگہ میں نہیں سماتا";
  const std::string english = "A working title far too long for its box";
  const std::vector<Case> cases = {
      {urdu, 60, Alignment::Start, true, true},     {urdu, 60, Alignment::Center, true, true},
      {urdu, 60, Alignment::End, true, true},       {english, 60, Alignment::Start, false, true},
      {urdu, 1000, Alignment::Start, false, false},  // fits: left, as asked
      {urdu, 1000, Alignment::End, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " in " + std::to_string(c.width) + " px");
    Element root = row(container(text(c.label)
                                     .font(Font::with_family("Noto Sans Arabic"))
                                     .size(20)
                                     .wrapping(Wrapping::None)
                                     .width(Length::fill())
                                     .align_x(c.align))
                           .width(Length::fixed(c.width))
                           .clip(true))
                       .padding(100);
    // The widest row needs 1000 + 2 * 100 = 1200 pixels, so a window of 1400 leaves the box its
    // full width.
    Drawn d(std::move(root), {1400, 300});
    const RecordedParagraph* p = d.renderer.paragraph(c.label);
    ASSERT_TRUE(p);
    // Checks that the case is what it claims: a label that happened to fit would say nothing about
    // how a cut one is placed.
    EXPECT_EQ(p->ink.width > p->clip.width, c.cut);
    if (c.start_at_right) EXPECT_NEAR(p->ink.right(), p->clip.right(), 3);
    else EXPECT_NEAR(p->ink.x, p->clip.x, 3);
  }
}

TEST(Recording, TranslationsAndClipsNestAndUnwind) {
  RecordingRenderer r({100, 100});
  r.push_translation({10, 20});
  r.push_clip({0, 0, 50, 50});
  // The clip was pushed under the translation, so both move by (10, 20): the quad from (5, 5) to
  // (15, 25), the clip from (0, 0) to (10, 20).
  r.fill_quad(Quad{{5, 5, 10, 10}, {}, {}}, Color::black);
  r.pop_clip();
  r.pop_translation();
  r.fill_quad(Quad{{5, 5, 10, 10}, {}, {}}, Color::black);
  ASSERT_EQ(r.quads().size(), 2u);
  EXPECT_EQ(r.quads()[0].bounds, (Rectangle{15, 25, 10, 10}));
  EXPECT_EQ(r.quads()[0].clip, (Rectangle{10, 20, 50, 50}));
  EXPECT_EQ(r.quads()[1].bounds, (Rectangle{5, 5, 10, 10}));
  EXPECT_EQ(r.quads()[1].clip, (Rectangle{0, 0, 100, 100}));
}

TEST(Inspection, KindsIdsBoundsAndParagraphs) {
  Element root = column(container(text("Hello").size(20)).padding(10).id("first"), fixed_space(30, 40)).padding(5);
  Tree tree = Tree::of(root.widget());
  Node node = root->layout(tree, *fonts(), Limits(Size{}, Size{400, 200}));
  std::vector<InspectedWidget> all = inspect(root, tree, node, *fonts());
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].kind, "Flex");
  EXPECT_EQ(all[1].kind, "Container");
  EXPECT_EQ(all[1].id, "first");
  EXPECT_EQ(all[1].bounds.position(), (Point{5, 5}));
  EXPECT_EQ(all[2].kind, "Text");
  EXPECT_EQ(all[2].depth, 2u);
  EXPECT_EQ(all[2].bounds.position(), (Point{15, 15}));
  ASSERT_TRUE(all[2].paragraph);
  EXPECT_EQ(all[2].paragraph->text, "Hello");
  EXPECT_EQ(all[2].paragraph->font.family, "Figtree");
  EXPECT_EQ(all[3].kind, "Space");
  // The column has no spacing, so the space starts at the padding of 5 plus the container's
  // height.
  EXPECT_EQ(all[3].bounds, (Rectangle{5, 5 + all[1].bounds.height, 30, 40}));
}

TEST(Scrollable, EmbeddedBarLaysTheContentOutBesideIt) {
  for (bool embedded : {false, true}) {
    auto s = scrollable<int>(container(fixed_space(10, 500)).width(Length::fill()));
    s.scrollbar_width(6).scrollbar_margin(3).scroller_width(6).height(Length::fixed(100));
    if (embedded) s.embedded(6);
    Element root = container(std::move(s)).width(Length::fixed(200));
    Tree tree = Tree::of(root.widget());
    Node node = root->layout(tree, *fonts(), Limits(Size{}, Size{400, 400}));
    const Node& content = node.children.at(0).children.at(0);
    // Embedded, 200 - 3 - 6 - 6 = 185 pixels are left for the content; otherwise the content keeps
    // all 200.
    EXPECT_FLOAT_EQ(content.size.width, embedded ? 200 - 3 - 6 - 6 : 200) << embedded;
  }
}

}  // namespace
}  // namespace qirt::gui
