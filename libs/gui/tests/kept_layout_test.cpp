// Layouts kept from an earlier pass (lazy parts) equal a whole layout made
// afresh, node for node, after each change of a table; kept subtrees are
// handed on, not copied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/wrap.hpp"

namespace qirt::gui {
namespace {

using testing::fonts;

// What a view is built from: the lazy parts' words, a plain text beside them,
// and how the parts are arranged.
struct Scene {
  std::vector<std::string> parts{"alpha", "beta", "gamma delta, long enough to wrap in a narrow column"};
  std::string plain = "plain";
  bool wrapped = false;
  bool stacked = false;
  bool filled = true;  // else the plain text's width decides the parts' room
  float width = 400;
};

struct Words {
  std::string words;
  bool operator==(const Words&) const = default;
};

Element part(const std::string& words) {
  return lazy(Words{words}, [](const Words& w) -> Element {
    return container(column(text(w.words).size(14), fixed_space(10, static_cast<float>(w.words.size()))).spacing(2))
        .padding(3)
        .width(Length::fill());
  });
}

Element view(const Scene& s) {
  std::vector<Element> parts;
  for (const std::string& p : s.parts) parts.push_back(part(p));
  Element body = s.wrapped ? Element(wrap(std::move(parts)).spacing(4)) : Element(column(std::move(parts)).spacing(4));
  Element page = column(text(s.plain).size(16), scrollable<std::string>(std::move(body)).height(Length::fill()))
                     .width(s.filled ? Length::fill() : Length::shrink());
  if (s.stacked) page = stack(std::move(page), container(text("over")).padding(8));
  return container(std::move(page)).width(Length::fixed(s.width)).height(Length::fill());
}

Node fresh_layout(const Scene& s, Size window) {
  UserInterface ui(*fonts());
  ui.rebuild(view(s));
  ui.relayout(window);
  return ui.layout();
}

// The first part's content, wherever the arrangement put it.
const Node& first_part(const Node& root, const Scene& s) {
  const Node& page = s.stacked ? root.children.at(0).children.at(0) : root.children.at(0);
  const Node& scrolled = page.children.at(1).children.at(0);
  return scrolled.children.at(0).children.at(0);
}

TEST(KeptLayout, EqualsAWholeLayoutAfterEachChange) {
  struct Step {
    const char* change;
    std::function<void(Scene&, Size&)> apply;
  };
  const std::vector<Step> steps = {
      {"nothing", [](Scene&, Size&) {}},
      {"the plain text", [](Scene& s, Size&) { s.plain = "a longer plain line"; }},
      {"one part's words", [](Scene& s, Size&) { s.parts[1] = "beta, now longer"; }},
      {"a part added", [](Scene& s, Size&) { s.parts.push_back("epsilon"); }},
      {"a part removed", [](Scene& s, Size&) { s.parts.erase(s.parts.begin()); }},
      {"the parts wrapped", [](Scene& s, Size&) { s.wrapped = true; }},
      {"the width", [](Scene& s, Size&) { s.width = 180; }},
      {"a layer over them", [](Scene& s, Size&) { s.stacked = true; }},
      {"the window", [](Scene&, Size& w) { w = Size{300, 200}; }},
      {"the parts unwrapped", [](Scene& s, Size&) { s.wrapped = false; }},
      {"the room from the plain text", [](Scene& s, Size&) { s.filled = false; }},
      {"the plain text again", [](Scene& s, Size&) { s.plain = "plain"; }},
  };
  Scene scene;
  Size window{500, 400};
  UserInterface kept(*fonts());
  kept.rebuild(view(scene));
  kept.relayout(window);
  for (const Step& step : steps) {
    step.apply(scene, window);
    kept.rebuild(view(scene));
    kept.relayout(window);
    EXPECT_EQ(kept.layout(), fresh_layout(scene, window)) << "after " << step.change;
  }
}

TEST(KeptLayout, AnUnchangedPartHandsOnItsSubtreeWithoutCopying) {
  Scene scene;
  UserInterface ui(*fonts());
  ui.rebuild(view(scene));
  ui.relayout({500, 400});
  const Node* before = first_part(ui.layout(), scene).children.begin();
  scene.plain = "another plain line";  // the parts' room and content unchanged
  ui.rebuild(view(scene));
  ui.relayout({500, 400});
  EXPECT_EQ(first_part(ui.layout(), scene).children.begin(), before);
  scene.parts[0] = "alpha, changed";
  ui.rebuild(view(scene));
  ui.relayout({500, 400});
  EXPECT_NE(first_part(ui.layout(), scene).children.begin(), before);
}

// A list's blocks go back to be made again in the next pass: one still
// shared by a copy must keep its nodes while the lists around it are let go
// and their blocks reused.
TEST(KeptLayout, ASharedListOutlivesTheLayoutThatMadeIt) {
  auto leaf = [](float w) { return Node(Size{w, 1}); };
  auto row = [&](float w) { return Node(Size{w, 2}, std::vector<Node>{leaf(w), leaf(w + 1), leaf(w + 2)}); };
  Node tree(Size{100, 100}, std::vector<Node>{row(1), Node(Size{5, 5}, NodeList::of(row(10))), row(20)});
  const Node expected = Node(Size{5, 5}, NodeList::of(row(10)));
  Node kept = tree.children[1];  // its list shared, as a lazy part keeps one
  EXPECT_EQ(kept.children.begin(), tree.children[1].children.begin());
  tree = Node();
  std::vector<Node> reusing;  // lists of the same sizes, made from the blocks just let go
  for (int i = 0; i < 64; ++i) reusing.push_back(Node(Size{}, NodeList::of(row(-1))));
  EXPECT_EQ(kept, expected);
  Node twice = kept;
  kept = Node();
  for (int i = 0; i < 64; ++i) reusing.push_back(row(-2));
  EXPECT_EQ(twice, expected);
}

// A part whose value stays equal keeps one layout over many passes while the
// rest of the view is laid out again around it, each pass letting go of the
// last one's lists.
TEST(KeptLayout, APartKeptAcrossManyPassesStaysWhole) {
  Scene scene;
  const Size window{500, 400};
  UserInterface ui(*fonts());
  ui.rebuild(view(scene));
  ui.relayout(window);
  const Node part = first_part(ui.layout(), scene);
  const Node* kept = part.children.begin();
  for (int pass = 0; pass < 200; ++pass) {
    scene.plain = "plain line " + std::to_string(pass);
    scene.parts[2] = pass % 2 ? "gamma, laid out again" : "gamma delta, long enough to wrap in a narrow column";
    ui.rebuild(view(scene));
    ui.relayout(window);
    ASSERT_EQ(first_part(ui.layout(), scene).children.begin(), kept) << "pass " << pass;
    if (pass % 50 == 0) {
      ASSERT_EQ(ui.layout(), fresh_layout(scene, window)) << "pass " << pass;
    }
  }
  EXPECT_EQ(first_part(ui.layout(), scene), part);
  EXPECT_EQ(ui.layout(), fresh_layout(scene, window));
}

// Letting go of a layout walks no deeper into the stack than its root,
// however deep the tree; a part of it still shared stays whole.
TEST(KeptLayout, ADeepTreeIsLetGoWithoutRecursion) {
  constexpr int kDepth = 1'000'000;
  Node root(Size{1, 1});
  Node middle;
  for (int i = 1; i < kDepth; ++i) {
    root = Node(Size{static_cast<float>(i + 1), 1}, NodeList::of(std::move(root)));
    if (i == kDepth / 2) middle = root;
  }
  root = Node();
  int depth = 0;
  for (const Node* n = &middle; n; n = n->children.empty() ? nullptr : &n->children.front(), ++depth)
    ASSERT_EQ(n->size.width, static_cast<float>(kDepth / 2 + 1 - depth));
  EXPECT_EQ(depth, kDepth / 2 + 1);
}

}  // namespace
}  // namespace qirt::gui
