/*
 * Checks a multi-line text area, from its helper functions up to drawn pixels. The area does not
 * edit its content: it publishes editor actions, and its owner applies them and builds the widget
 * again. A harness plays that owner for the event tests, keeping the content, tree, clipboard and
 * clock while widgets come and go. The helper tests need no widget and cover script runs, line
 * endings, wheel steps, and caret and selection geometry. The last tests run a headless window and
 * look for dark columns in its frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/text_area.hpp"
#include "qirt/gui/container.hpp"
#include "widget_fixture.hpp"

namespace qirt {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using gui::EditorAction;
using gui::NamedKey;

// Drives an area the way the window does, applying each published action to
// the content as the application's update would.
struct AreaHarness {
  // Shared with the widget, so an action performed here shows up in the widget built next.
  std::shared_ptr<gui::TextEditorContent> content;
  // Called again after every event; a test can replace it to change the widget's settings between
  // events.
  std::function<TextArea(std::shared_ptr<gui::TextEditorContent>)> make;
  TextArea widget;
  gui::Tree tree;
  gui::Node node;
  gui::MemoryClipboard clipboard;
  gui::ClockInstant now = gui::Clock::now();
  // Starts outside the area and changes only with a move event; all other events happen at the
  // last position.
  gui::Point pointer{-1, -1};
  std::vector<EditorAction> actions;
  // The request made during the latest event only; each send overwrites it, possibly with nothing.
  std::optional<gui::InputMethodRequest> ime;
  // When false, actions are recorded but not performed, so the text stays as it was for the next
  // event.
  bool apply = true;

  // Members initialise in the order they are declared: the widget needs the content and the
  // factory, and the tree needs the widget. Reordering the fields would break this.
  AreaHarness(std::string text, std::function<TextArea(std::shared_ptr<gui::TextEditorContent>)> m)
      : content(std::make_shared<gui::TextEditorContent>(text)), make(std::move(m)), widget(make(content)),
        tree(gui::Tree::of(widget)) {
    lay_out();
  }
  void lay_out() { node = widget.layout(tree, *shipped_fonts(), gui::Limits({0, 0}, {300, 200})); }
  // Passes one event through a full cycle. A move updates the pointer first, so the event sees its
  // own position. The published actions are then applied before the widget is rebuilt, compared
  // with the tree and laid out, so the next event meets the new content.
  gui::EventStatus send(const gui::Event& e) {
    if (const auto* m = std::get_if<gui::CursorMoved>(&e)) pointer = m->position;
    gui::Shell shell;
    // Time stands still unless a test changes it, so two presses on one spot count as a double
    // click.
    shell.set_now(now);
    const auto status = widget.update(tree, e, gui::Layout(node), gui::Cursor::at(pointer), *shipped_fonts(),
                                      clipboard, shell, {0, 0, 1000, 1000});
    ime = shell.input_method();
    for (auto& any : shell.messages()) {
      // Throws if the area publishes anything but an editor action, so tests on this harness must
      // use an edit function that returns the action.
      actions.push_back(std::any_cast<EditorAction>(any));
      if (apply) content->perform(actions.back());
    }
    widget = make(content);  // the next view pass
    tree.diff(widget);
    lay_out();
    return status;
  }
  void send_all(const std::vector<gui::Event>& events) {
    for (const auto& e : events) send(e);
  }
  TextAreaState& state() { return tree.state_as<TextAreaState>(); }
};

// Hands each action on unchanged, as the harness expects. Without an edit function, as in the next
// helper, the area is read-only.
TextArea editable(std::shared_ptr<gui::TextEditorContent> c) {
  return TextArea(std::move(c)).on_edit([](EditorAction a) { return a; }).highlight_format(area::font_for);
}
TextArea read_only(std::shared_ptr<gui::TextEditorContent> c) { return TextArea(std::move(c)); }

gui::Modifiers with(bool shift, bool control, bool alt) { return {shift, control, alt, false, false}; }

TEST(AreaRuns, ClassifyLettersAndDigitsOnly) {
  using R = area::ScriptRun;
  struct Case {
    std::string line;
    std::vector<R> runs;
  };
  const std::string urdu = "منظر";  // 8 bytes
  // A run is a start and an end in bytes plus a format, 0 for Arabic script and 1 for the rest.
  // "note " takes 0 to 5; the word's 8 bytes and the space after it reach 14. An empty line still
  // gives one run, from 0 to 0.
  const std::vector<Case> cases = {
      {"note " + urdu + " 12", {{0, 5, 1}, {5, 14, 0}, {14, 16, 1}}},
      {"", {{0, 0, 1}}},
      {" ,.", {{0, 3, 1}}},
      {"(" + urdu + ")", {{0, 10, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(area::script_runs(c.line), c.runs) << c.line;
  EXPECT_EQ(area::font_for(1).font->family, "Figtree");
  EXPECT_EQ(area::font_for(0).font->family, "Noto Sans Arabic");
  EXPECT_FALSE(area::font_for(0).color);
}

TEST(AreaText, KeepsEachLineEnding) {
  struct Case {
    std::string text;
  };
  // A lone carriage return and a line feed followed by one must also come back exactly as they
  // went in.
  for (std::string t : {"one\r\ntwo\nthree", "a\rb\n\rc", "end\n", "", "single"})
    EXPECT_EQ(area::text(gui::TextEditorContent(t)), t) << t;
  EXPECT_THAT(area::lines(gui::TextEditorContent("a\r\nb\nc")), ElementsAre("a\r\n", "b\n", "c"));
}

TEST(AreaWheel, LinesAndPixelsKeepTheirRemainder) {
  using U = gui::WheelScrolled::Unit;
  struct Step {
    U unit;
    float y;
    int lines;
    float partial;
  };
  // Lives outside the loop because every step starts from the remainder of the one before.
  float partial = 0;
  // One wheel line scrolls four text lines the other way. Ten pixels are worth 2.5 lines: the
  // first step gives -2 and keeps -0.5, the second adds up to exactly -3. A step of zero stays
  // zero, despite the minimum of one line.
  for (const auto& s : std::vector<Step>{{U::Lines, 1, -4, 0},
                                         {U::Lines, -0.1f, 1, 0},  // at least one line
                                         {U::Pixels, 10, -2, -0.5f},
                                         {U::Pixels, 10, -3, 0},
                                         {U::Lines, 0, 0, 0}}) {
    EXPECT_EQ(area::wheel_lines(gui::WheelScrolled{s.unit, 0, s.y}, partial), s.lines) << s.y;
    EXPECT_FLOAT_EQ(partial, s.partial) << s.y;
  }
}

TEST(AreaGeometry, CaretAndSelectionRules) {
  gui::TextEditorContent c("abc\n\nمنظر");
  // The content must be laid out before its visual lines and the caret can be asked for.
  c.layout(*shipped_fonts(), {{200, 400}, gui::Font{}, 16, gui::LineHeight::relative(1.3f), gui::Wrapping::Word});
  const auto lines = c.visual_lines();
  ASSERT_EQ(lines.size(), 3u);
  // An empty line: at the left, or at the right edge (width − 1) in a right-to-left area.
  EXPECT_EQ(area::caret_position(c, {1, 0}, false), (gui::Point{0, lines[1].top}));
  EXPECT_EQ(area::caret_position(c, {1, 0}, true), (gui::Point{199, lines[1].top}));
  // The end of a left-to-right line: the last cluster's right edge.
  const auto& last = lines[0].clusters.back();
  EXPECT_FLOAT_EQ(area::caret_position(c, {0, 3}, false).x, last.x + last.width);
  // A right-to-left line starts at its right; a caret that would leave the area is pulled inside.
  EXPECT_LE(area::caret_position(c, {2, 0}, false).x, 199);
  // Column 8 is the end of the four letters in bytes; the later position lies further left.
  EXPECT_GT(area::caret_position(c, {2, 0}, false).x, area::caret_position(c, {2, 8}, false).x);
  // Neighbouring selected clusters make one rectangle per line.
  const auto rects = area::selection_rects(c, {0, 0}, {2, 8});
  ASSERT_EQ(rects.size(), 2u);  // the empty line has no clusters
  EXPECT_FLOAT_EQ(rects[0].x, lines[0].clusters.front().x);
  EXPECT_FLOAT_EQ(rects[0].width, last.x + last.width - rects[0].x);
  EXPECT_EQ(rects[1].y, lines[2].top);
}

TEST(AreaGeometry, NarrowGapsJoinWiderOnesSplit) {
  // A content whose one line has clusters we move apart by hand is not possible,
  // so check the join rule on a real line: "a b" selected whole is one rectangle.
  gui::TextEditorContent c("a b");
  c.layout(*shipped_fonts(), {{200, 400}, gui::Font{}, 16, gui::LineHeight::relative(1.3f), gui::Wrapping::Word});
  EXPECT_EQ(area::selection_rects(c, {0, 0}, {0, 3}).size(), 1u);
  // A selection whose ends meet covers nothing and gives no rectangle.
  EXPECT_EQ(area::selection_rects(c, {0, 1}, {0, 1}).size(), 0u);
}

TEST(TextArea, WithoutAnEditFunctionIgnoresEverything) {
  AreaHarness h("text", read_only);
  // The press lands inside the area, so the missing focus below is due to the missing edit
  // function and not to the position.
  for (const auto& e : std::vector<gui::Event>{move(20, 10), press(), key_text("x"), gui::WheelScrolled{}})
    EXPECT_EQ(h.send(e), gui::EventStatus::Ignored);
  EXPECT_THAT(h.actions, IsEmpty());
  EXPECT_FALSE(h.state().is_focused());
  EXPECT_EQ(h.widget.mouse_interaction(h.tree, gui::Layout(h.node), gui::Cursor::at({20, 10}), {}),
            gui::Interaction::NotAllowed);
}

TEST(TextArea, KeysBecomeActions) {
  struct Case {
    const char* name;
    std::vector<gui::Event> keys;
    std::vector<EditorAction> actions;
  };
  using namespace gui;
  // For shortcuts the produced letter counts first: "a" selects all even on the q key. When the
  // letter is Urdu, the key's position decides, so the v key pastes. The named Delete key goes
  // before its text, which would be a control character. Longer key text becomes one insert per
  // character, and the tab is dropped.
  const std::vector<Case> cases = {
      {"Ctrl+A on AZERTY's a", {ctrl_key("a", 'q')}, {action::SelectAll{}}},
      {"Ctrl+V under an Urdu layout pastes", {ctrl_key("ط", 'v')}, {TextEdit{edit::Paste{"clip"}}}},
      {"Ctrl+Alt+V inserts nothing", {ctrl_key("v", 'v', with(false, false, true))}, {}},
      {"a Delete key whose text is U+007F", {KeyPressed{Key::named(NamedKey::Delete), {}, {}, "\x7f", false}},
       {TextEdit{edit::Delete{}}}},
      {"several characters in one key text", {key_text("ab\tc")},
       {TextEdit{edit::Insert{U'a'}}, TextEdit{edit::Insert{U'b'}}, TextEdit{edit::Insert{U'c'}}}},
      {"control text only does nothing", {key_text("\x01")}, {}},
      {"Ctrl+Left moves by word", {named(NamedKey::ArrowLeft, with(false, true, false))}, {action::Move{Motion::WordLeft}}},
      {"Shift+Ctrl+End selects to the end", {named(NamedKey::End, with(true, true, false))},
       {action::Select{Motion::DocumentEnd}}},
      {"Cut without a selection deletes nothing", {ctrl_key("x", 'x')}, {}},
      {"Enter and Backspace", {named(NamedKey::Enter), named(NamedKey::Backspace)},
       {TextEdit{edit::Enter{}}, TextEdit{edit::Backspace{}}}},
  };
  for (const auto& c : cases) {
    AreaHarness h("some text", editable);
    h.apply = false;
    // This is the text that the paste row expects to find.
    h.clipboard.write("clip");
    // A click gives the area focus, without which the keys would do nothing; the action it
    // publishes is then cleared so that only the keys' own actions are compared.
    h.send_all({move(20, 10), press(), release()});
    h.actions.clear();
    h.send_all(c.keys);
    EXPECT_EQ(h.actions, c.actions) << c.name;
  }
}

TEST(TextArea, CutAndPasteThroughTheClipboard) {
  AreaHarness h("some text", editable);
  // Actions are performed here, because cutting needs the selection that Ctrl+A makes in the
  // content.
  h.send_all({move(20, 10), press(), release(), ctrl_key("a", 'a'), ctrl_key("x", 'x')});
  EXPECT_EQ(h.clipboard.read(), "some text");
  EXPECT_EQ(area::text(*h.content), "");
  h.clipboard.write("");  // a clipboard without text pastes nothing
  h.actions.clear();
  h.send(ctrl_key("v", 'v'));
  EXPECT_THAT(h.actions, IsEmpty());
}

TEST(TextArea, ClicksFocusAndOnlyASinglePressDrags) {
  AreaHarness h("one two three", editable);
  h.apply = false;
  h.send_all({move(20, 10), press()});
  ASSERT_EQ(h.actions.size(), 1u);
  // The text box starts 5 pixels in from the left and the top, so (20, 10) becomes (15, 5).
  EXPECT_EQ(h.actions[0], EditorAction(gui::action::Click{{15, 5}}));  // relative to the text box
  h.send(move(40, 10));
  EXPECT_EQ(h.actions.back(), EditorAction(gui::action::Drag{{35, 5}}));
  h.send_all({release(), move(20, 10), press()});  // a double click
  EXPECT_EQ(h.actions.back(), EditorAction(gui::action::SelectWord{}));
  // Compares the number of actions, since a drag would add one and leave the earlier ones as they
  // are.
  const auto count = h.actions.size();
  h.send(move(60, 10));
  EXPECT_EQ(h.actions.size(), count);  // no drag after a double click
  // The area is at most 300 wide, so a press at x 500 is outside and takes the focus away.
  h.send_all({release(), move(500, 10), press()});
  EXPECT_FALSE(h.state().is_focused());
}

TEST(TextArea, WheelScrollsOverTheAreaOnly) {
  AreaHarness h("a\nb\nc\nd\ne\nf", editable);
  h.apply = false;
  h.send_all({move(20, 10), gui::WheelScrolled{gui::WheelScrolled::Unit::Lines, 0, 1}});
  EXPECT_THAT(h.actions, ElementsAre(EditorAction(gui::action::Scroll{-4})));
  h.send_all({move(900, 10), gui::WheelScrolled{gui::WheelScrolled::Unit::Lines, 0, 1}});
  // The total is still the one action from the first scroll.
  EXPECT_EQ(h.actions.size(), 1u);
}

TEST(TextArea, RelaysOutOnlyWhenItsInputsChange) {
  AreaHarness h("text", editable);
  // The constructor has already laid out once, so the checks compare with this count and not with
  // zero.
  const auto first = h.state().relayouts;
  h.lay_out();
  h.lay_out();
  EXPECT_EQ(h.state().relayouts, first);
  // The new size takes effect with the next send, which rebuilds the widget and lays it out. The
  // count must rise by exactly one.
  h.make = [](std::shared_ptr<gui::TextEditorContent> c) { return editable(std::move(c)).size(20); };
  h.send(move(20, 10));
  EXPECT_EQ(h.state().relayouts, first + 1);
}

TEST(TextArea, InputMethodAtTheCaretWhileFocused) {
  AreaHarness h("text", editable);
  // A redraw gives the area the chance to ask for the input method; without focus it must not.
  h.send(gui::RedrawRequested{h.now});
  EXPECT_FALSE(h.ime && h.ime->enabled);
  h.send_all({move(20, 10), press(), release()});
  ASSERT_TRUE(h.ime);
  EXPECT_TRUE(h.ime->enabled);
  // The caret is as high as one line: 16 * 1.3 = 20.8.
  EXPECT_FLOAT_EQ(h.ime->caret.height, 16 * 1.3f);
  h.send(gui::ImePreedit{"کی", std::nullopt});
  // The area has to remember the composition, as it is read from the request made at this later
  // redraw.
  h.send(gui::RedrawRequested{h.now});
  ASSERT_TRUE(h.ime->preedit);
  EXPECT_EQ(h.ime->preedit->content, "کی");
  h.apply = false;
  h.send(gui::ImeCommit{"کیا"});
  // Committed text arrives as one paste of the whole string, not as an insert for each character.
  EXPECT_EQ(h.actions.back(), EditorAction(gui::TextEdit{gui::edit::Paste{"کیا"}}));
}

// ---- pixels ----

std::unique_ptr<gui::Headless> area_window(std::shared_ptr<gui::TextEditorContent> content,
                                           std::function<TextArea(std::shared_ptr<gui::TextEditorContent>)> make) {
  // The view function captures the content and the factory by value, because the window keeps
  // calling it after this helper has returned.
  return start_widget({[content, make](const WidgetApp&) -> gui::Element {
                         return gui::container(make(content)).width(gui::Length::fixed(200));
                       },
                       ""});
}

TEST(TextAreaPixels, CaretBlinksAndHidesWithTheWindow) {
  auto content = std::make_shared<gui::TextEditorContent>("");
  auto h = area_window(content, [](std::shared_ptr<gui::TextEditorContent> c) {
    // An edit function of any kind makes the area editable. This one drops the action, so the
    // content stays empty and the dark column can only be the caret.
    return TextArea(std::move(c)).on_edit([](EditorAction) { return std::string("edit"); });
  });
  // Takes a new frame on every call, so each check sees the state after the latest event or time
  // step.
  auto dark = [&] { return dark_columns(h->frame(), 12, 1, 199); };
  EXPECT_THAT(dark(), IsEmpty());
  h->send({move(100, 12), press(), release()});
  EXPECT_THAT(dark(), ElementsAre(5));
  // The checks fall 520 and 1020 ms after the press, one while the caret is hidden and one while
  // it shows again.
  h->advance(std::chrono::milliseconds(520));
  EXPECT_THAT(dark(), IsEmpty());
  h->advance(std::chrono::milliseconds(500));
  EXPECT_THAT(dark(), ElementsAre(5));
  // The caret has just been seen, so its absence now comes from the window losing focus and not
  // from the blinking.
  h->send(gui::WindowUnfocused{});
  EXPECT_THAT(dark(), IsEmpty());
}

TEST(TextAreaPixels, RightToLeftPlaceholderTouchesTheRightEdge) {
  auto content = std::make_shared<gui::TextEditorContent>("");
  // One text fits in the box and the other overflows it, since the two follow different rules.
  for (const std::string& placeholder : {std::string("نوٹ لکھیں"), std::string(60, 'w')}) {
    auto h = area_window(content, [placeholder](std::shared_ptr<gui::TextEditorContent> c) {
      return read_only(std::move(c)).placeholder(placeholder).right_to_left(true);
    });
    const gui::Screenshot shot = h->frame();
    std::vector<int> cols;  // columns with ink in any row of the first line
    // The outermost columns of the 200-pixel area are skipped. Each column is added at most once
    // and in rising order, so the front and back of the list are the leftmost and rightmost ink.
    for (int x = 1; x < 199; ++x)
      for (float y = 6; y < 26; ++y)
        if (gui::Headless::pixel(shot, static_cast<float>(x), y).r < 0.85f) {
          cols.push_back(x);
          break;
        }
    ASSERT_FALSE(cols.empty());
    // The size is in bytes: the Urdu text has 17 and the row of w has 60, so 30 tells them apart.
    if (placeholder.size() < 30) {
      EXPECT_GE(cols.back(), 190);  // the text box ends at 195
      EXPECT_GT(cols.front(), 60);
    } else {
      EXPECT_LE(cols.front(), 7);  // wider than the box: from the left edge
    }
  }
}

}  // namespace
}  // namespace qirt
