/*
 * Tests the one-line text field in two ways: by its state, with events handed straight to the
 * widget, and by its pixels, in a headless window. In the first group a Harness sends each event
 * and feeds the new text back as the value, and the tests compare value, cursor, messages and
 * clipboard. In the second, frames are scanned for dark columns to find the caret. The small
 * factories differ in the handlers and modes they set, which decides what the field may do.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/text_field.hpp"
#include "qirt/gui/container.hpp"
#include "widget_harness.hpp"

namespace qirt {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using gui::NamedKey;
using FieldHarness = Harness<TextField>;

// The "input:" prefix is what the harness and the headless program look for to take the new text
// as the owner's value; without it the value would stay as it was.
TextField editable(const std::string& value) {
  return field::make("Find", value).on_input([](std::string t) { return "input:" + t; });
}
TextField editable_right(const std::string& value) { return editable(value).alignment(FieldAlignment::Right); }
TextField secure_field(const std::string& value) { return editable(value).secure(true); }
TextField read_only(const std::string& value) {
  return field::make("Find", value).on_submit(std::string("submit"));
}

// Resolves the cursor against the current value. Positions count graphemes, not bytes or code
// points. A Selection gives its fixed end first and its moving end second, so it can run
// backwards.
FieldCursor::State cursor_of(FieldHarness& h) { return h.state<TextFieldState>().cursor.state(FieldValue(h.value)); }

// Filled by position: shift is the first flag, control the second.
gui::Modifiers shift() { return {true, false, false, false, false}; }
gui::Modifiers ctrl_shift() { return {true, true, false, false, false}; }
gui::Modifiers ctrl() { return {false, true, false, false, false}; }

TEST(TextField, TypedPastedAndCutUnderAnUrduLayout) {
  FieldHarness h(editable, "");
  h.click(50);
  ASSERT_TRUE(h.state<TextFieldState>().is_focused());
  h.send_all({key_text("س"), key_text("ب"), key_text(" "), key_text("1")});
  EXPECT_EQ(h.value, "سب 1");
  // AZERTY: the key that types "a" is Ctrl+A although the physical key is US "q".
  EXPECT_EQ(h.send(ctrl_key("a", 'q')), gui::EventStatus::Captured);
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Selection{0, 4}}));
  // An Urdu layout: the keys carry Arabic letters, their US positions say c, x, v.
  h.send(ctrl_key("چ", 'c'));
  EXPECT_EQ(h.clipboard.read(), "سب 1");
  h.send(named(NamedKey::End));
  // End has dropped the selection at 4, so this one runs from 4 back to 3 and holds just "1".
  h.send(named(NamedKey::ArrowLeft, shift()));
  h.send(ctrl_key("خ", 'x'));
  EXPECT_EQ(h.value, "سب ");
  EXPECT_EQ(h.clipboard.read(), "1");
  h.send(named(NamedKey::Home));
  h.send(ctrl_key("ط", 'v'));
  EXPECT_EQ(h.value, "1سب ");
  // Four keys, the cut and the paste make six messages. Selecting and copying make none, and the
  // paste arrives through on_input as typing does.
  EXPECT_THAT(h.messages, ElementsAre("input:س", "input:سب", "input:سب ", "input:سب 1", "input:سب ", "input:1سب "));
}

TEST(TextField, PasteFiltersControlsAndRepeatsWhileHeld) {
  FieldHarness h(editable, "");
  h.click(50);
  h.clipboard.write("one\r\ntwo\tthree");
  h.send(ctrl_key("v", 'v'));
  // The \r, \n and \t are dropped, and the words close up with no space in their place.
  EXPECT_EQ(h.value, "onetwothree");
  h.clipboard.write("other");
  // The repeat puts in the text taken at the first press, so "other" must not appear yet.
  h.send(gui::KeyPressed{gui::Key::character("v"), 'v', ctrl(), std::nullopt, true});  // a key repeat
  EXPECT_EQ(h.value, "onetwothreeonetwothree");
  // Letting the key go ends the hold; the next press reads the clipboard again.
  h.send(gui::KeyReleased{gui::Key::character("v"), 'v', ctrl()});
  h.send(ctrl_key("v", 'v'));
  EXPECT_EQ(h.value, "onetwothreeonetwothreeother");
}

// The faults the plain rules leave, each mended.
TEST(TextField, MendedEdits) {
  struct Case {
    const char* name;
    std::string value;
    std::optional<std::string> clipboard;
    std::vector<gui::Event> events;
    std::string expected;
    // How many messages the events should make; 0 tells a refused edit from one that reports the
    // same text again.
    std::size_t messages;
  };
  // In the last case Home and ArrowRight put the caret at 1, after the first letter. The mark
  // joins that letter in one grapheme, so the caret must stay at 1; at 2 the next letter would
  // land after the final one instead of before it.
  const std::vector<Case> cases = {
      {"several characters in one key text all go in", "", std::nullopt, {key_text("ab\ncd")}, "abcd", 1},
      {"an input-method commit loses its line break", "x", std::nullopt,
       {gui::ImeCommit{"یہ\nوہ\t"}}, "xیہوہ", 1},
      {"Ctrl+V with nothing on the clipboard keeps the selection", "abc", std::nullopt,
       {ctrl_key("a", 'a'), ctrl_key("v", 'v')}, "abc", 0},
      {"Ctrl+V with only controls keeps the selection", "abc", std::string("\n\t"),
       {ctrl_key("a", 'a'), ctrl_key("v", 'v')}, "abc", 0},
      {"Ctrl+X without a selection deletes nothing", "abc", std::nullopt,
       {named(NamedKey::Home), ctrl_key("x", 'x')}, "abc", 0},
      {"a mark typed mid-text leaves the caret after its letter", "بس", std::nullopt,
       {named(NamedKey::Home), named(NamedKey::ArrowRight), key_text("\u0650"), key_text("ت")}, "ب\u0650تس", 2},
  };
  for (const auto& c : cases) {
    FieldHarness h(editable, c.value);
    // Far to the right of these short texts, so the caret starts at their end.
    h.click(250);
    if (c.clipboard) h.clipboard.write(*c.clipboard);
    h.send_all(c.events);
    EXPECT_EQ(h.value, c.expected) << c.name;
    EXPECT_EQ(h.messages.size(), c.messages) << c.name;
  }
}

TEST(TextField, SecureShowsBulletsAndKeepsTheTextOffTheClipboard) {
  FieldHarness h(secure_field, "pa\u0301ss");
  // Five code points but four graphemes, since U+0301 combines with the a: one bullet for each
  // grapheme.
  EXPECT_EQ(h.state<TextFieldState>().text(), "\u2022\u2022\u2022\u2022");
  h.click(250);
  h.send(ctrl_key("a", 'a'));
  EXPECT_EQ(h.send(ctrl_key("c", 'c')), gui::EventStatus::Ignored);  // not copy: on to the text step
  EXPECT_EQ(h.send(ctrl_key("x", 'x')), gui::EventStatus::Ignored);
  EXPECT_FALSE(h.clipboard.read());
  EXPECT_EQ(h.value, "pa\u0301ss");
  h.send(named(NamedKey::End));
  h.send(named(NamedKey::ArrowLeft, ctrl()));  // jumps to the start in secure mode
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Index{0}}));
  h.send(named(NamedKey::End));
  h.send(named(NamedKey::Backspace, ctrl()));  // everything before the caret
  EXPECT_EQ(h.value, "");
  h.send(key_text("k"));
  EXPECT_EQ(h.messages.back(), "input:k");  // the owner gets the text, never bullets
  // The input method request comes with a redraw, and the harness keeps only the last event's, so
  // the redraw goes just before the check.
  h.send(gui::RedrawRequested{h.now});
  ASSERT_TRUE(h.ime);
  EXPECT_EQ(h.ime->purpose, gui::InputMethodRequest::Purpose::Secure);
}

TEST(TextField, RightAlignedSwapsLeftAndRightButNotHomeAndEnd) {
  FieldHarness h(editable_right, "abcd");
  h.click(150);
  h.send(named(NamedKey::Home));
  h.send(named(NamedKey::ArrowLeft));  // towards the end of the text
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Index{1}}));
  h.send(named(NamedKey::ArrowRight));
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Index{0}}));
  h.send(named(NamedKey::End));
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Index{4}}));
  // The selection would be empty, so the cursor stays an Index and does not become Selection{4,
  // 4}.
  h.send(named(NamedKey::ArrowLeft, shift()));  // nothing further towards the end
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Index{4}}));
  // The word jump crosses all of "abcd" to 0, with the anchor 4 still first.
  h.send(named(NamedKey::ArrowRight, ctrl_shift()));
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Selection{4, 0}}));
}

TEST(TextField, ClicksPlaceSelectAndSelectWords) {
  FieldHarness h(editable, "abc, def");
  h.click(290);  // beyond the end: after the last grapheme
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Index{8}}));
  // The harness clock stands still by itself; two seconds keep the next click from pairing with
  // the last one.
  h.now += std::chrono::seconds(2);
  h.click(h.text_box().x + 1);
  // The same instant and one pixel away make this a double click, which takes "abc" without the
  // comma. The button stays down for the drag that follows.
  h.send_all({move(h.text_box().x + 2, h.text_box().center().y), press()});  // a double click at the first word
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Selection{0, 3}}));
  h.send(move(290, h.text_box().center().y));  // dragging words
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Selection{0, 8}}));
  // The drag in between does not break the run of presses, so this third one selects the whole
  // text.
  h.send_all({release(), move(h.text_box().x + 2, h.text_box().center().y), press()});  // triple
  EXPECT_EQ(cursor_of(h), (FieldCursor::State{FieldCursor::Selection{0, 8}}));
  // A press outside takes the focus away and is left to others.
  h.send(move(500, 10));
  EXPECT_EQ(h.send(press()), gui::EventStatus::Ignored);
  EXPECT_FALSE(h.state<TextFieldState>().is_focused());
}

TEST(TextField, WithoutOnInputSelectsAndCopiesButEditsNothing) {
  FieldHarness h(read_only, "abc");
  h.click(250);
  EXPECT_TRUE(h.state<TextFieldState>().is_focused());
  // Events that would edit are left to others even while the field has the focus. The message list
  // at the end shows that none of them got through.
  for (const auto& e : std::vector<gui::Event>{key_text("x"), ctrl_key("v", 'v'), ctrl_key("x", 'x'),
                                               named(NamedKey::Backspace), named(NamedKey::Delete)})
    EXPECT_EQ(h.send(e), gui::EventStatus::Ignored);
  h.send(ctrl_key("a", 'a'));
  h.send(ctrl_key("c", 'c'));
  EXPECT_EQ(h.clipboard.read(), "abc");
  EXPECT_EQ(h.send(named(NamedKey::Enter)), gui::EventStatus::Captured);
  EXPECT_THAT(h.messages, ElementsAre("submit"));
}

TEST(TextField, NoInputMethodWhileUnfocusedOrTheWindowIsAway) {
  FieldHarness h(editable, "abc");
  // Before it has the focus the field still makes a request, with enabled false.
  h.send(gui::RedrawRequested{h.now});
  ASSERT_TRUE(h.ime);
  EXPECT_FALSE(h.ime->enabled);
  h.click(250);
  h.send(gui::RedrawRequested{h.now});
  EXPECT_TRUE(h.ime->enabled);
  EXPECT_EQ(h.redraw.kind, gui::RedrawRequest::Kind::At);  // the next blink edge
  // Losing the window only suspends the field: after WindowFocused the input method is on again
  // without a new click.
  h.send(gui::WindowUnfocused{});
  h.send(gui::RedrawRequested{h.now});
  EXPECT_FALSE(h.ime->enabled);
  h.send(gui::WindowFocused{});
  h.send(gui::ImePreedit{"کی", std::pair<std::size_t, std::size_t>{0, 2}});
  h.send(gui::RedrawRequested{h.now});
  EXPECT_TRUE(h.ime->enabled);
  ASSERT_TRUE(h.ime->preedit);
  EXPECT_EQ(h.ime->preedit->content, "کی");
  // Escape turns the input method off even though the window still has the focus.
  h.send(named(NamedKey::Escape));
  h.send(gui::RedrawRequested{h.now});
  EXPECT_FALSE(h.ime->enabled);
}

// ---- pixels ----

std::unique_ptr<gui::Headless> field_window(std::function<TextField(const std::string&)> make, std::string value) {
  // The view outlives this call, so make is captured by copy.
  return start_widget({[make](const WidgetApp& app) -> gui::Element {
                         return gui::container(make(app.value)).width(gui::Length::fixed(200));
                       },
                       std::move(value)});
}

TextField blank(const std::string& value) {
  return field::make("", value).on_input([](std::string t) { return "input:" + t; });
}

TEST(TextFieldPixels, CaretBlinksFromTheLastEditAndHidesWhenUnfocused) {
  auto h = field_window(blank, "");
  auto caret_columns = [&] { return dark_columns(h->frame(), 15, 1, 199); };  // inside the border
  EXPECT_THAT(caret_columns(), IsEmpty());
  h->send({move(100, 15), press(), release()});
  EXPECT_THAT(caret_columns(), ElementsAre(5));  // an empty left-aligned field: at the text box's left
  // With halves of 500 ms, 520 ms after the click is in the hidden half and 1020 ms in the next
  // visible one.
  h->advance(std::chrono::milliseconds(520));
  EXPECT_THAT(caret_columns(), IsEmpty());
  h->advance(std::chrono::milliseconds(500));
  EXPECT_THAT(caret_columns(), ElementsAre(5));
  h->advance(std::chrono::milliseconds(300));
  h->send(key_text(" "));  // an edit starts the phase again
  // Counted from the click this would be 1320 + 400 = 1720 ms, in a hidden half; the caret shows
  // because the space restarted the count.
  h->advance(std::chrono::milliseconds(400));
  EXPECT_FALSE(caret_columns().empty());
  h->send(gui::WindowUnfocused{});
  h->advance(std::chrono::milliseconds(600));
  h->send(gui::WindowFocused{});
  h->advance(std::chrono::milliseconds(100));
  EXPECT_FALSE(caret_columns().empty());
  h->send(gui::WindowUnfocused{});
  EXPECT_THAT(caret_columns(), IsEmpty());
}

TEST(TextFieldPixels, EmptyRightAlignedFieldShowsItsCaretAtTheRightEdge) {
  auto h = field_window([](const std::string& v) { return blank(v).alignment(FieldAlignment::Right); }, "");
  h->send({move(100, 15), press(), release()});
  EXPECT_THAT(dark_columns(h->frame(), 15, 1, 199), ElementsAre(194));  // the text box ends at 195
}

TEST(TextFieldPixels, OverflowingCaretStaysFivePixelsInside) {
  const std::string long_text(60, 'w');
  for (bool right : {false, true}) {
    auto h = field_window(right ? editable_right : blank, long_text);
    h->send({move(100, 15), press(), release()});
    // Each field goes to the end of the text that overflows: the left-aligned one to its last
    // letter, the right-aligned one to its first, which hangs out at the left.
    h->send(named(right ? NamedKey::Home : NamedKey::End));
    gui::Screenshot s = h->frame();
    // The caret is the one full-height dark column; the letters leave gaps.
    std::vector<int> caret;
    for (int x = 1; x < 199; ++x) {  // inside the border
      bool full = true;
      // Rows 7 to 23 must all be dark; the first light row rejects the column.
      for (float y = 7; y < 24 && full; y += 1) full = gui::Headless::pixel(s, static_cast<float>(x), y).r < 0.5f;
      if (full) caret.push_back(x);
    }
    // Text box 5..195: the caret 5 px inside its right (left-aligned) or left (right-aligned)
    // side, give or take the pixel the unrounded scroll moves it by.
    ASSERT_EQ(caret.size(), 1u) << (right ? "right" : "left");
    EXPECT_NEAR(caret[0], right ? 10 : 190, 1) << (right ? "right" : "left");
  }
}

}  // namespace
}  // namespace qirt
