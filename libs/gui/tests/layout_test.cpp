/*
 * Builds small widget trees, lays them out within given bounds and compares the nodes that come
 * back with sizes and positions worked out by hand. The layout cases go through one helper, which
 * makes a new state tree for the element before it asks the widget for its layout; a node's
 * children stand in the order of the widget's children. Value types such as limits, padding and
 * colours are checked directly, without a layout. The last part turns to the keyboard: modifier
 * bits and the characters of key codes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixture.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/wrap.hpp"

namespace qirt::gui {
namespace {

using testing::fonts;

// Replaces whatever tree the caller passes, so one variable can serve several elements in turn.
// The tree has to be made from the element before the layout, which works on both. The lower limit
// is zero, so nothing is stretched by it.
Node lay(Element& e, Tree& t, Size bounds) {
  t = Tree::of(e.widget());
  return e->layout(t, *fonts(), Limits(Size{}, bounds));
}

TEST(Limits, ResolveByLength) {
  Limits l(Size{10, 10}, Size{200, 100});
  // With a width between 10 and 200, filling takes 200 and shrinking takes the content's 50, but
  // content of 5 is raised to 10. A fixed 80 stands, while a fixed 500 is held to 200.
  struct Case { Length w; Size intrinsic; float expected; } cases[] = {
      {Length::fill(), {50, 0}, 200}, {Length::shrink(), {50, 0}, 50}, {Length::shrink(), {5, 0}, 10},
      {Length::fixed(80), {50, 0}, 80}, {Length::fixed(500), {50, 0}, 200}};
  for (const Case& c : cases) EXPECT_EQ(l.width(c.w).resolve(c.w, Length::shrink(), c.intrinsic).width, c.expected);
}

TEST(Padding, FitsInsideWhatIsLeft) {
  // Content 80 wide in 100 leaves 20, so the 40 asked for across is cut to 10 on each side.
  // Downwards 10 + 40 fits in 100, and the padding stays whole.
  Padding p = Padding::all(20).fit(Size{80, 10}, Size{100, 100});
  EXPECT_FLOAT_EQ(p.horizontal(), 20);
  EXPECT_FLOAT_EQ(p.left, 10);
  EXPECT_FLOAT_EQ(p.vertical(), 40);
}

TEST(Geometry, RectanglesAndColours) {
  Rectangle a{0, 0, 10, 10}, b{5, 5, 10, 10};
  EXPECT_EQ(a.intersection(b), (Rectangle{5, 5, 5, 5}));
  // Rectangles that only touch share no area, and the result is empty, not a rectangle of zero
  // width.
  EXPECT_FALSE(a.intersection(Rectangle{10, 0, 5, 5}));
  EXPECT_TRUE(a.contains({0, 0}));
  // The left and top edges belong to a rectangle, the right one does not, so a point between two
  // neighbours falls in just one of them.
  EXPECT_FALSE(a.contains({10, 5}));
  EXPECT_EQ(a.expand(2), (Rectangle{-2, -2, 14, 14}));
  EXPECT_EQ(Color::from_hex("#ff8000"), Color::rgb8(255, 128, 0));
  // The leading # may be left out, and the last two of eight digits are the alpha: 80 in hex is
  // 128.
  EXPECT_EQ(Color::from_hex("ff800080")->a, 128 / 255.f);
  EXPECT_FALSE(Color::from_hex("#ff80"));
  EXPECT_FALSE(Color::from_hex("#gg8000"));
  // A radius is held to half the shorter side, here 20 / 2.
  EXPECT_EQ(Radius(999).clamped({40, 20}), Radius(10));
}

TEST(Wrap, BreaksIntoLinesThatStartAtTheReadingSide) {
  // Widths 40, 50, 30, 120 in 100 px with 4 between: [40 50] [30] [120, alone and too wide].
  auto build = [](bool rtl) {
    std::vector<Element> chips;
    // The chip 30 wide is twice as high as the others, so the checks show that each line takes the
    // height of its own tallest chip.
    for (float w : {40.f, 50.f, 30.f, 120.f}) chips.push_back(space(Length::fixed(w), Length::fixed(w == 30 ? 20 : 10)));
    return Element(wrap(std::move(chips)).spacing(4).line_spacing(6).width(Length::fill()).right_to_left(rtl));
  };
  Element ltr = build(false);
  Tree t;
  Node n = lay(ltr, t, {100, 500});
  ASSERT_EQ(n.children.size(), 4u);
  EXPECT_EQ(n.size, (Size{100, 10 + 6 + 20 + 6 + 10}));
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{0, 0, 40, 10}));
  // The first line is 40 + 4 + 50 = 94 wide. The next chip would need 128 and starts a new line.
  EXPECT_EQ(n.children[1].bounds(), (Rectangle{44, 0, 50, 10}));
  EXPECT_EQ(n.children[2].bounds(), (Rectangle{0, 16, 30, 20}));
  EXPECT_EQ(n.children[3].bounds(), (Rectangle{0, 42, 100, 10}));  // held to the width

  Element rtl = build(true);
  n = lay(rtl, t, {100, 500});
  // Mirrored from the right edge: 100 - 40 = 60, then 60 - 4 - 50 = 6. The line order and heights
  // stay as they were.
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{60, 0, 40, 10}));
  EXPECT_EQ(n.children[1].bounds(), (Rectangle{6, 0, 50, 10}));
  EXPECT_EQ(n.children[2].bounds(), (Rectangle{70, 16, 30, 20}));

  // Shrinking, it is as wide as its widest line; without a bound, one line.
  Element one = Element(wrap(elements(space(Length::fixed(40), Length::fixed(10)), space(Length::fixed(50), Length::fixed(12))))
                            .spacing(4));
  n = lay(one, t, {kInfinity, kInfinity});
  EXPECT_EQ(n.size, (Size{94, 12}));
  // The lower chip is centred in its line: (12 - 10) / 2 = 1.
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{0, 1, 40, 10}));
}

TEST(Flex, FillPortionsShareWhatFixedChildrenLeave) {
  Element e = row(space(Length::fixed(100), Length::fixed(10)), space(Length::fill(), Length::fixed(10)),
                  space(Length::fill_portion(3), Length::fixed(10)))
                  .spacing(10)
                  .padding(5)
                  .width(Length::fill());
  Tree t;
  Node n = lay(e, t, {530, 100});
  ASSERT_EQ(n.children.size(), 3u);
  // 530 - 10 padding - 20 spacing - 100 fixed = 400, shared 1:3.
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{5, 5, 100, 10}));
  // One part of four is 100 and three are 300. Each child starts after the one before it and the
  // spacing: 5 + 100 + 10 = 115, then 115 + 100 + 10 = 225.
  EXPECT_EQ(n.children[1].bounds(), (Rectangle{115, 5, 100, 10}));
  EXPECT_EQ(n.children[2].bounds(), (Rectangle{225, 5, 300, 10}));
  // The row fills across but shrinks in height to its children and padding, 10 + 2 * 5, not to the
  // 100 on offer.
  EXPECT_EQ(n.size, (Size{530, 20}));
}

// A portion of nothing is a share of nothing: it does not take what the filling siblings share.
TEST(Flex, AFillPortionOfZeroGetsNoShare) {
  Element e = row(space(Length::fill_portion(0), Length::fixed(10)), space(Length::fill(), Length::fixed(10)),
                  space(Length::fixed(100), Length::fixed(10)))
                  .width(Length::fill());
  Tree t;
  Node n = lay(e, t, {500, 100});
  // The fixed child leaves 500 - 100 = 400, and all of it goes to the only sibling with a share.
  // The empty child takes no room, so that sibling starts at 0.
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{0, 0, 0, 10}));
  EXPECT_EQ(n.children[1].bounds(), (Rectangle{0, 0, 400, 10}));
  EXPECT_EQ(n.children[2].bounds(), (Rectangle{400, 0, 100, 10}));
}

// A flex asks its children's hints once into a list of its own: a long one
// (more than a row's few) shares as a short one does.
TEST(Flex, ManyChildrenShareAsFewDo) {
  for (int count : {3, 16, 17, 40}) {
    std::vector<Element> children;
    for (int i = 0; i < count; ++i)
      children.push_back(i % 2 ? space(Length::fill(), Length::fixed(10)) : space(Length::fixed(5), Length::fill()));
    Element e = row(std::move(children)).width(Length::fill());
    Tree t;
    Node n = lay(e, t, {1000, 100});
    ASSERT_EQ(n.children.size(), static_cast<size_t>(count)) << count;
    const int fills = count / 2;
    // For 17 children there are 8 filling and 9 fixed, which gives (1000 - 45) / 8 = 119.375. This
    // and the shares for the other counts (990, 120 and 45) are exact as floats, so the bounds can
    // be compared without a tolerance.
    const float share = (1000.f - 5.f * static_cast<float>(count - fills)) / static_cast<float>(fills);
    float x = 0;
    for (int i = 0; i < count; ++i) {
      const float width = i % 2 ? share : 5;
      EXPECT_EQ(n.children[i].bounds(), (Rectangle{x, 0, width, 10})) << count << " children, child " << i;
      x += width;
    }
  }
}

TEST(Flex, ColumnAlignsAcrossAndShrinksToContent) {
  Element e = column(fixed_space(40, 10), fixed_space(80, 20)).align(Alignment::Center).spacing(4);
  Tree t;
  Node n = lay(e, t, {500, 500});
  // The widest child sets the width, and the height is 10 + 4 + 20. The narrower child is then
  // centred at (80 - 40) / 2 = 20.
  EXPECT_EQ(n.size, (Size{80, 34}));
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{20, 0, 40, 10}));
  EXPECT_EQ(n.children[1].bounds(), (Rectangle{0, 14, 80, 20}));
}

TEST(Flex, FillingChildrenTakeTheCrossSizeTheFlexKnows) {
  struct Case { Length width; float expected; } cases[] = {
      {Length::fixed(200), 200},  // fixed: its own width
      {Length::fill(), 500},      // filling: all there is
      {Length::shrink(), 40},     // shrinking: what the other children need
  };
  for (const Case& c : cases) {
    // The filling child brings no width of its own. In the shrinking case the column takes its
    // width from the sibling of 40, not from the 500 it is offered.
    Element e = column(fixed_space(40, 10), space(Length::fill(), Length::fixed(10))).width(c.width);
    Tree t;
    Node n = lay(e, t, {500, 500});
    EXPECT_EQ(n.children[1].size.width, c.expected);
  }
}

TEST(Flex, FillPropagatesThroughContainerHint) {
  // A shrinking container around a filling child fills its row slot.
  Element e = row(container(space(Length::fill(), Length::fixed(5))), fixed_space(50, 5)).width(Length::fill());
  Tree t;
  Node n = lay(e, t, {300, 50});
  // The container passes its content's wish to fill on to the row, so it is given what the fixed
  // sibling leaves, 300 - 50, and the sibling starts there.
  EXPECT_EQ(n.children[0].size.width, 250);
  EXPECT_EQ(n.children[1].position.x, 250);
}

TEST(Container, PaddingAndCentring) {
  Element e = container(fixed_space(20, 10)).width(Length::fixed(100)).height(Length::fixed(50)).padding(5).center();
  Tree t;
  Node n = lay(e, t, {500, 500});
  EXPECT_EQ(n.size, (Size{100, 50}));
  // Padding leaves 90 x 40 inside. The content is centred in that: 5 + (90 - 20) / 2 = 40 across
  // and 5 + (40 - 10) / 2 = 20 down.
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{40, 20, 20, 10}));
}

TEST(Flex, AFixedContainerAroundFillingContentTakesOnlyItsLength) {
  // A 44-pixel band over a filling layer: the layer gets all the rest, as a
  // top bar over the pages does, whatever the band holds inside.
  Container band(space(Length::fill(), Length::fill()));
  band.width(Length::fill()).height(Length::fixed(44));
  Stack layers(std::vector<Element>{});
  layers.push(space(Length::fill(), Length::fill())).width(Length::fill()).height(Length::fill());
  Element e = column(std::move(band), std::move(layers)).width(Length::fill()).height(Length::fill());
  Tree t;
  Node n = lay(e, t, {800, 600});
  ASSERT_EQ(n.children.size(), 2u);
  EXPECT_EQ(n.children[0].bounds(), (Rectangle{0, 0, 800, 44}));
  EXPECT_EQ(n.children[1].bounds(), (Rectangle{0, 44, 800, 556}));
  struct Case { Length own, inner, expected; } cases[] = {
      {Length::fixed(44), Length::fill(), Length::fixed(44)},
      {Length::shrink(), Length::fill(), Length::fill()},
      {Length::shrink(), Length::fixed(5), Length::shrink()},
      {Length::fill_portion(2), Length::fill(), Length::fill_portion(2)},
  };
  // Only a shrinking length gives way to content that fills. A fixed length or a portion stands
  // whatever is inside, and so the band above keeps its 44 and leaves 600 - 44 = 556.
  for (const Case& c : cases) EXPECT_EQ(c.own.fluid_with(c.inner), c.expected);
}

TEST(Stack, FirstChildDecidesTheSize) {
  Element e = stack(fixed_space(120, 60), space(Length::fill(), Length::fill()), pin(fixed_space(10, 10), {100, 50}));
  Tree t;
  Node n = lay(e, t, {500, 500});
  EXPECT_EQ(n.size, (Size{120, 60}));
  // A filling layer fills the size of the first child, not the 500 x 500 the stack was offered.
  EXPECT_EQ(n.children[1].size, (Size{120, 60}));
  // The pinned layer has a node of its own, and its content is that node's child, placed at the
  // point given.
  EXPECT_EQ(n.children[2].children[0].bounds(), (Rectangle{100, 50, 10, 10}));
}

TEST(Responsive, BuildsFromTheSpaceGiven) {
  Size seen;
  // Called during layout, when the room is known, and it writes to seen by reference, so seen has
  // to outlive the element.
  Element e = responsive([&seen](Size s) -> Element {
    seen = s;
    return fixed_space(s.width / 2, 10);
  });
  Tree t;
  Node n = lay(e, t, {300, 200});
  EXPECT_EQ(seen, (Size{300, 200}));
  EXPECT_EQ(n.children[0].size.width, 150);
}

TEST(TextLayout, WrapsWithinTheWidthGiven) {
  Element e = text("The quick brown fox jumps over the lazy dog").size(20).width(Length::fixed(120));
  Tree t;
  Node n = lay(e, t, {500, 500});
  auto* tw = dynamic_cast<Text*>(&e.widget());
  ASSERT_NE(tw->paragraph(), nullptr);
  // Where the lines break depends on the font, so the checks are loose: at least three lines,
  // together higher than three times the text size. The width is exact, since it is fixed whatever
  // the lines need.
  EXPECT_GT(tw->paragraph()->line_count(), 2u);
  EXPECT_EQ(n.size.width, 120);
  EXPECT_GT(n.size.height, 3 * 20);
}

}  // namespace
}  // namespace qirt::gui

#include "qirt/gui/event.hpp"
#include "qirt/gui/keyboard.hpp"

namespace qirt::gui {
namespace {

TEST(Keyboard, ModifierFlags) {
  Modifiers m;
  m.shift = m.logo = true;
  // Shift stands for 4 and logo for 2048. The sum has to read back as the same set of flags.
  EXPECT_EQ(m.bits(), 4u + 2048u);
  EXPECT_EQ(Modifiers::from_bits(m.bits()), m);
  Modifiers altgr;
  altgr.altgr = true;
  EXPECT_EQ(altgr.bits() & (Modifiers::kControl | Modifiers::kAlt), 0u);  // AltGr is not Ctrl+Alt
}

TEST(Keyboard, PhysicalKeysReadThroughTheUsLayout) {
  struct Case { uint32_t keycode; std::optional<char> expected; } cases[] = {
      {39, 's'}, {38, 'a'}, {52, 'z'}, {10, '1'}, {19, '0'}, {24, 'q'}, {35, ']'}, {49, '`'}, {51, '\\'},
      {61, '/'}, {65, ' '}, {9, std::nullopt} /* Escape */, {36, std::nullopt} /* Return */, {0, std::nullopt},
  };
  // A key that types a character gives the unshifted one, such as a small letter or a digit. Keys
  // that type none give an empty result, and so does code 0.
  for (const Case& c : cases) EXPECT_EQ(us_latin_for_keycode(c.keycode), c.expected) << c.keycode;
}

}  // namespace
}  // namespace qirt::gui
