// Editing the title page in place: starting and leaving, the fields' kinds,
// typing and keys inside a field, clicks on the title page, and the panel's
// messages, all through the update entry.

#include <gtest/gtest.h>

#include "app/editing/title_page.hpp"
#include "app/state/geometry.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/state/messages/typing.hpp"
#include "editing_fixture.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/caret.hpp"

namespace qirt {
namespace {

using namespace testing;
using namespace testing::editing_fixture;
using gui::NamedKey;

// Checks editing of title fields on the page itself. While title_editing is set it holds a field
// index with an anchor and caret in bytes, and keys, typed text and pastes go to that field
// instead of the script. Editing starts with a message or a click and ends with Escape, a click on
// the script, or the loss or hiding of the field; a field left blank is removed then, which can
// take the title page away and move every page. Panel messages name fields by a kind from 0 to 6,
// not by index.
constexpr const char* titled_script =
    "Title: Dawn\nCredit: Written by\nAuthor: Sara Khan\nDraft date: 2026\nContact:\n    Line one\n    Line two\n\n"
    "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n";

std::vector<std::string> keys(const App& app) {
  std::vector<std::string> out;
  for (const TitleField& f : app.editor.script.title.fields) out.push_back(f.key);
  return out;
}

std::string value_of(const App& app, std::string_view key) {
  const TitleField* f = app.editor.script.title.field(key);
  return f ? f->value : "<none>";
}

std::string edited_key(const App& app) {
  const TitleField* f = title_page::edited_field(app);
  return f ? f->key : "<none>";
}

// The middle of the caret's place in a title field.
msg::PagePoint field_point(const App& app, std::size_t field, std::size_t offset) {
  // The half unit puts the click just right of the caret's place, and the mean of top and bottom
  // puts it inside the line. If the field is not laid out, the check fails but the test goes on
  // with page 0 and zeros.
  const auto r = locate::title_field_caret_rect(app.layout, field, offset);
  EXPECT_TRUE(r) << "field " << field << " is laid out";
  return msg::PagePoint{r ? r->page : 0, r ? r->x + 0.5f : 0, r ? (r->top + r->bottom) / 2 : 0};
}

// Edits the field with `key`, caret at its end.
void edit_field(App& app, std::string_view key) {
  // Editing is started first, then moved to the wanted field; keys are compared without regard to
  // ASCII case.
  main::update(app, Message(MessageTag::EditTitlePage));
  for (std::size_t i = 0; i < app.editor.script.title.fields.size(); ++i)
    if (text::ascii_iequal(app.editor.script.title.fields[i].key, key)) title_page::go_to_field(app, i, false, 0);
  // ASSERT returns from this helper only, so a caller runs on after a failure here.
  ASSERT_EQ(edited_key(app), std::string(key));
}

struct TitlePageTest : ::testing::Test {
  ManualClock clock;
  App app = app_with_script(clock, titled_script);
  void edit(std::string_view key) { edit_field(app, key); }
  // Writes the selection directly and needs a field already being edited, since title_editing is
  // dereferenced unchecked.
  void select(std::size_t anchor, std::size_t caret) { app.title_editing->anchor = anchor, app.title_editing->caret = caret; }
};

TEST_F(TitlePageTest, StartingWithoutFieldsAddsATitleAndLeavingRemovesItAgain) {
  App plain = app_with_script(clock, short_script);
  // Scrolled away on purpose, so that starting to edit has to bring the view back and return a
  // scroll task.
  plain.scroll_y = 900;
  ASSERT_TRUE(plain.editor.script.title.fields.empty());
  const Task task = main::update(plain, Message(MessageTag::EditTitlePage));
  EXPECT_EQ(keys(plain), std::vector<std::string>{"Title"});
  EXPECT_EQ(edited_key(plain), "Title");
  EXPECT_EQ(plain.title_editing, (TitleEditing{0, 0, 0}));
  EXPECT_FALSE(plain.layout.pages.front().numbered) << "the new field made a title page";
  EXPECT_EQ(plain.scroll_y, 0.0f);
  EXPECT_FALSE(task.is_none()) << "the view scrolls up to the title page";
  // Closing overlays also ends title editing, and the Title field is still blank, so it is removed
  // and the first page is a numbered script page again.
  main::update(plain, Message(MessageTag::CloseOverlays));
  EXPECT_FALSE(plain.title_editing);
  EXPECT_TRUE(plain.editor.script.title.fields.empty()) << "the untouched field went";
  EXPECT_TRUE(plain.layout.pages.front().numbered) << "and the title page with it";
}

TEST_F(TitlePageTest, StartingGoesToTheFirstFieldShownWithoutScrollingWhenInView) {
  const Task task = main::update(app, Message(MessageTag::EditTitlePage));
  EXPECT_EQ(edited_key(app), "Title");
  // The caret starts at the end of the value: "Dawn" is four bytes.
  EXPECT_EQ(app.title_editing->caret, 4u);
  EXPECT_TRUE(task.is_none());
  EXPECT_EQ(title_page::fields_in_display_order(app.layout), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST_F(TitlePageTest, SettingAKindsTextFollowsTheCreditRule) {
  struct Case {
    const char* name;
    const char* author;
    std::vector<std::string> keys;
    const char* credit;
  };
  const Case cases[] = {
      {"an English name brings the English credit", "Sara Khan", {"Title", "Credit", "Author"}, "Written by"},
      {"an Urdu name brings the Urdu credit", "سارہ خان", {"Title", "Credit", "Author"}, "تحریر"},
      {"spaces only add nothing", "   ", {"Title"}, "<none>"},
  };
  for (const Case& c : cases) {
    App a = app_with_script(clock, "Title: Dawn\n\nINT. ROOM - DAY\n");
    // Kind 2 is the Author. Setting it where no Credit exists adds one in the language of the
    // name; a value of spaces counts as blank and adds neither field.
    main::update(a, msg::SetTitleFieldText{c.author, 2});
    EXPECT_EQ(keys(a), c.keys) << c.name;
    EXPECT_EQ(value_of(a, "Credit"), c.credit) << c.name;
  }
  // With an Author in place, blank text removes it and no credit comes.
  App a = app_with_script(clock, "Title: Dawn\nAuthor: Sara\n\nINT. ROOM - DAY\n");
  main::update(a, msg::SetTitleFieldText{"  ", 2});
  EXPECT_EQ(keys(a), std::vector<std::string>{"Title"});
  main::update(a, msg::SetTitleFieldText{"x", 9});
  EXPECT_EQ(keys(a), std::vector<std::string>{"Title"}) << "kinds above 6 do nothing";
}

TEST_F(TitlePageTest, EditingFollowsItsFieldWhenAnotherKindIsAddedBeforeIt) {
  edit("Contact");
  main::update(app, msg::SetTitleFieldText{"A novel", 3});  // Source stands before Draft date
  EXPECT_EQ(edited_key(app), "Contact");
  // The fields stand as Title 0, Credit 1, Author 2, Draft date 3, Contact 4. Source goes in at 3,
  // so Contact moves to 5, and the index being edited must move with it or typing would land in
  // Draft date.
  EXPECT_EQ(app.title_editing->field, 5u);
  edit("Draft date");
  // Blank text for kind 5 removes the Draft date, the field being edited, so there is nothing left
  // to edit.
  main::update(app, msg::SetTitleFieldText{"", 5});
  EXPECT_FALSE(app.title_editing) << "its field went";
}

TEST_F(TitlePageTest, TypedTextIsCleanedAndOnlyContactKeepsLineBreaks) {
  struct Case {
    const char* key;
    const char* typed;
    const char* inserted;
  };
  // A CR LF pair counts as one break: a space in Title, a newline in Contact. Tabs, DEL, U+0085
  // (the bytes c2 85) and other control characters are dropped, so the last case has nothing left
  // to insert.
  const Case cases[] = {
      {"Title", "A\r\nB", "A B"},
      {"Contact", "A\r\nB", "A\nB"},
      {"Title", "x\ty\x7f\xc2\x85z", "xyz"},
      {"Contact", "\x01\x02", ""},
  };
  for (const Case& c : cases) {
    App a = app_with_script(clock, titled_script);
    edit_field(a, c.key);
    const std::string before = value_of(a, c.key);
    const std::uint64_t revision = a.editor.revision;
    title_page::type_into_field(a, c.typed);
    // The caret stands at the value's end after edit_field, so what is inserted shows up appended.
    EXPECT_EQ(value_of(a, c.key), before + c.inserted) << c.key << " " << c.typed;
    // The document counts as changed exactly when something was inserted; text cleaned down to
    // nothing must leave the revision alone.
    EXPECT_EQ(a.editor.revision != revision, std::string(c.inserted) != "") << c.typed;
    EXPECT_TRUE(a.editor.history.undo.empty()) << "title edits leave no undo record";
  }
}

TEST_F(TitlePageTest, KeysEditTheFieldAndStepBetweenFields) {
  struct Case {
    const char* name;
    const char* key;  // the field edited
    std::size_t anchor, caret;
    Message press;
    const char* value;  // the field's value after
    const char* edited;  // the field edited after
    std::size_t new_anchor, new_caret;
  };
  const gui::Modifiers alt{false, false, true, false, false};
  // Offsets are bytes. Collapsing goes by order in the text, not by which end is the caret: with
  // anchor 3 and caret 1, Right lands on 3. Ctrl+Backspace at 6 in "Sara Khan" removes "Sara K"
  // and leaves "han". Stepping to another field puts the caret at the end of its value, so Enter
  // in Title gives 10 in "Written by".
  const Case cases[] = {
      {"a letter replaces the selection", "Title", 0, 2, letter("M"), "Mwn", "Title", 1, 1},
      {"Backspace deletes a character", "Title", 4, 4, named(NamedKey::Backspace), "Daw", "Title", 3, 3},
      {"Backspace at the start does nothing", "Title", 0, 0, named(NamedKey::Backspace), "Dawn", "Title", 0, 0},
      {"Alt+Backspace deletes back to the word start", "Author", 9, 9, named(NamedKey::Backspace, alt), "Sara ",
       "Author", 5, 5},
      {"Ctrl+Backspace deletes to the start", "Author", 6, 6, named(NamedKey::Backspace, ctrl), "han", "Author", 0, 0},
      {"Delete deletes the character after", "Title", 0, 0, named(NamedKey::Delete), "awn", "Title", 0, 0},
      {"Alt+Delete deletes to the word end", "Author", 0, 0, named(NamedKey::Delete, alt), " Khan", "Author", 0, 0},
      {"Shift+Left extends", "Title", 4, 4, named(NamedKey::ArrowLeft, shift), "Dawn", "Title", 4, 3},
      {"Left collapses a selection to its start", "Title", 1, 3, named(NamedKey::ArrowLeft), "Dawn", "Title", 1, 1},
      {"Right collapses a selection to its end", "Title", 3, 1, named(NamedKey::ArrowRight), "Dawn", "Title", 3, 3},
      {"Alt+Left goes to the word start", "Author", 9, 9, named(NamedKey::ArrowLeft, alt), "Sara Khan", "Author", 5, 5},
      {"Ctrl+Right goes to the end", "Author", 0, 0, named(NamedKey::ArrowRight, ctrl), "Sara Khan", "Author", 9, 9},
      {"Home", "Title", 2, 2, named(NamedKey::Home), "Dawn", "Title", 0, 0},
      {"Shift+End extends", "Title", 1, 1, named(NamedKey::End, shift), "Dawn", "Title", 1, 4},
      {"Ctrl+A selects the field", "Title", 2, 2, letter("a", ctrl), "Dawn", "Title", 0, 4},
      {"Ctrl+Z does nothing", "Title", 2, 2, letter("z", ctrl), "Dawn", "Title", 2, 2},
      {"Ctrl+B does nothing", "Title", 0, 4, letter("b", ctrl), "Dawn", "Title", 0, 4},
      {"Enter goes to the next field", "Title", 1, 1, named(NamedKey::Enter), "Written by", "Credit", 10, 10},
      {"Tab goes to the next field", "Credit", 0, 0, named(NamedKey::Tab), "Sara Khan", "Author", 9, 9},
      {"Shift+Tab goes back", "Author", 0, 0, named(NamedKey::Tab, shift), "Written by", "Credit", 10, 10},
      {"Up goes back", "Credit", 0, 0, named(NamedKey::ArrowUp), "Dawn", "Title", 4, 4},
      {"Up at the first field does nothing", "Title", 1, 1, named(NamedKey::ArrowUp), "Dawn", "Title", 1, 1},
      {"Down at the last field does nothing", "Contact", 0, 0, named(NamedKey::ArrowDown), "Line one\nLine two",
       "Contact", 0, 0},
      {"Enter in Contact breaks the line", "Contact", 8, 8, named(NamedKey::Enter), "Line one\n\nLine two", "Contact",
       9, 9},
      {"Shift+Enter in Contact goes back", "Contact", 8, 8, named(NamedKey::Enter, shift), "2026", "Draft date", 4, 4},
  };
  for (const Case& c : cases) {
    App a = app_with_script(clock, titled_script);
    const std::vector<Block> blocks = a.editor.script.blocks;
    edit_field(a, c.key);
    // Set after edit_field, which leaves the caret at the end of the field.
    a.title_editing->anchor = c.anchor;
    a.title_editing->caret = c.caret;
    main::update(a, c.press);
    EXPECT_EQ(edited_key(a), c.edited) << c.name;
    // Reads the field edited after the key, not the one before it, so the cases that step on
    // expect the next field's value.
    EXPECT_EQ(value_of(a, c.edited), c.value) << c.name;
    if (a.title_editing) {
      EXPECT_EQ(a.title_editing->anchor, c.new_anchor) << c.name;
      EXPECT_EQ(a.title_editing->caret, c.new_caret) << c.name;
    }
    EXPECT_EQ(a.editor.script.blocks, blocks) << c.name << ": the script is untouched";
  }
}

TEST_F(TitlePageTest, ShortcutsPassOnAndEscapeEndsEditing) {
  edit("Title");
  main::update(app, letter("k", ctrl));
  EXPECT_TRUE(app.command_query) << "Ctrl+K reaches the command bar";
  main::update(app, Message(MessageTag::CloseOverlays));
  edit("Title");
  main::update(app, named(NamedKey::Escape));
  EXPECT_FALSE(app.title_editing);
  EXPECT_EQ(value_of(app, "Title"), "Dawn");
}

TEST_F(TitlePageTest, PhoneticKeysAndCommittedAndPastedTextGoIntoTheField) {
  edit("Title");
  // Selects all of "Dawn", so the first letter typed replaces it.
  select(0, 4);
  app.urdu_keys = true;
  main::update(app, letter("k"));
  EXPECT_EQ(value_of(app, "Title"), "ک");
  app.urdu_keys = false;
  main::update(app, msg::TypedText{"سلام"});
  EXPECT_EQ(value_of(app, "Title"), "کسلام") << "an input method's text is never mapped";
  // The tab is dropped and the newline becomes a space, so " a", "b" and "c" arrive as " ab c";
  // the script block checked below stays as it was.
  main::update(app, msg::PasteText{std::string(" a\tb\nc")});
  EXPECT_EQ(value_of(app, "Title"), "کسلام ab c");
  EXPECT_EQ(block_text(app, 1), "Ahmed pours tea.");
}

TEST_F(TitlePageTest, RightMovesTowardsTheStartOfARightToLeftField) {
  App a = app_with_script(clock, "Title: سلام دنیا\n\nINT. ROOM - DAY\n");
  main::update(a, Message(MessageTag::EditTitlePage));
  const std::size_t end = std::string("سلام دنیا").size();
  // The caret starts at the logical end, which in right-to-left text is on the left. Right
  // therefore steps back over the last letter, two bytes in UTF-8, and Left returns to the end.
  ASSERT_EQ(a.title_editing->caret, end);
  main::update(a, named(NamedKey::ArrowRight));
  EXPECT_EQ(a.title_editing->caret, end - std::string("ا").size());
  main::update(a, named(NamedKey::ArrowLeft));
  EXPECT_EQ(a.title_editing->caret, end);
}

TEST_F(TitlePageTest, ClicksOnTheTitlePageEditAndSelectWordsAndTheField) {
  const std::size_t credit = 1;  // "Written by"
  struct Case {
    std::size_t offset;
    Message (*click)(msg::PagePoint);
    std::size_t anchor, caret;
  };
  // "Written by" has its space at byte 7. A double click at 8 takes "by", 8 to 10, and does not
  // reach back to "Written", although word_start at 8 gives 0: the point lies half a unit past the
  // caret's place, on the b.
  const Case cases[] = {
      {3, [](msg::PagePoint p) { return Message(msg::PagePressed{p}); }, 3, 3},
      {3, [](msg::PagePoint p) { return Message(msg::PageDoubleClicked{p}); }, 0, 7},
      {9, [](msg::PagePoint p) { return Message(msg::PageDoubleClicked{p}); }, 8, 10},
      {8, [](msg::PagePoint p) { return Message(msg::PageDoubleClicked{p}); }, 8, 10},
      {3, [](msg::PagePoint p) { return Message(msg::PageTripleClicked{p}); }, 0, 10},
  };
  for (const Case& c : cases) {
    App a = app_with_script(clock, titled_script);
    main::update(a, c.click(field_point(a, credit, c.offset)));
    EXPECT_EQ(edited_key(a), "Credit") << c.offset;
    EXPECT_EQ(a.title_editing->anchor, c.anchor) << c.offset;
    EXPECT_EQ(a.title_editing->caret, c.caret) << c.offset;
  }
}

TEST_F(TitlePageTest, ClickingTheScriptEndsEditingAndTheTitlePageKeepsIt) {
  edit("Title");
  // Blank text removes the Draft date; showing kind 5 on the next line brings it back empty and
  // edits it, which sets up a blank field that only leaving should remove.
  main::update(app, msg::SetTitleFieldText{"", 5});
  main::update(app, msg::GoToTitleField{5, 1});  // an empty Draft date, edited
  ASSERT_EQ(edited_key(app), "Draft date");
  // Moving from field to field on the title page is not leaving, so the blank field must outlast
  // this click.
  main::update(app, msg::PagePressed{field_point(app, 0, 2)});
  EXPECT_EQ(edited_key(app), "Title") << "a click on the title page moves editing";
  ASSERT_NE(app.editor.script.title.field("Draft date"), nullptr) << "and keeps the blank field";
  main::update(app, msg::PageDragged{field_point(app, 0, 4)});
  // The three numbers are field, anchor and caret: the press at 2 stays the anchor and the drag
  // moves the caret to 4.
  EXPECT_EQ(app.title_editing, (TitleEditing{0, 2, 4})) << "a drag in the field extends";
  const msg::PagePoint on_script = point_at(app, 1, 3);
  main::update(app, msg::PagePressed{on_script});
  EXPECT_FALSE(app.title_editing);
  EXPECT_EQ(app.editor.script.title.field("Draft date"), nullptr) << "leaving removed the blank field";
  EXPECT_EQ(app.editor.caret, (TextPos{1, 3})) << "the click still placed the script's caret";
}

// The only field is blank: leaving it takes the title page away, and every
// page moves up one. The click lands where it was made on the pages shown.
TEST_F(TitlePageTest, AClickThatRemovesTheBlankTitlePageLandsWhereTheWriterClicked) {
  for (const bool right : {false, true}) {
    App plain = app_with_script(clock, long_script(30));
    (void)main::update(plain, Message(MessageTag::EditTitlePage));
    ASSERT_FALSE(plain.layout.pages.front().numbered) << "the blank field made a title page";
    // Measured while the title page is still there, so the line is on page 1. The press removes
    // the title page and the same line moves to page 0, yet the caret must land on the line that
    // was under the pointer.
    const msg::PagePoint clicked = point_at(plain, 12, 4);
    ASSERT_EQ(clicked.page, 1u);
    if (right) main::update(plain, msg::PageRightClicked{clicked});
    else main::update(plain, msg::PagePressed{clicked});
    EXPECT_TRUE(plain.layout.pages.front().numbered) << "the title page went";
    EXPECT_EQ(plain.editor.caret, (TextPos{12, 4})) << (right ? "right click" : "click");
    if (!right) continue;
    ASSERT_TRUE(plain.context_menu);
    EXPECT_EQ(plain.context_menu->page, 0u) << "the menu stands by the clicked line on its page now";
    // point_at is asked again after the pages moved, since the menu's place must agree with the
    // new layout and not with the clicked point's old page.
    EXPECT_NEAR(plain.context_menu->y, point_at(plain, 12, 4).y, 0.5f);
  }
}

TEST_F(TitlePageTest, ARightClickOnTheTitlePageEditsAndShowsThePanelWithoutAMenu) {
  // Field 2 is the Author. A right click here edits the field and opens its panel, where the
  // script would open the context menu.
  main::update(app, msg::PageRightClicked{field_point(app, 2, 1)});
  EXPECT_EQ(edited_key(app), "Author");
  EXPECT_TRUE(app.title_field_style_open);
  EXPECT_FALSE(app.context_menu);
  // A right click on the script does all three: it ends title editing, closes the panel that
  // depends on it, and opens the menu.
  main::update(app, msg::PageRightClicked{point_at(app, 1, 3)});
  EXPECT_FALSE(app.title_editing);
  EXPECT_FALSE(app.title_field_style_open);
  EXPECT_TRUE(app.context_menu);
}

TEST_F(TitlePageTest, StyleChangesBumpTheRevisionOnlyWhenTheyDiffer) {
  edit("Title");
  const std::uint64_t r0 = app.editor.revision;
  // The arguments are a size and an alignment, and no size with 3 is what the Title already has,
  // so nothing counts as a change.
  main::update(app, msg::SetTitleFieldStyle{std::nullopt, 3});
  EXPECT_EQ(app.editor.revision, r0) << "automatic again";
  main::update(app, msg::SetTitleFieldStyle{18, 3});
  EXPECT_EQ(app.editor.revision, r0 + 1);
  main::update(app, msg::SetTitleFieldStyle{18, 3});
  EXPECT_EQ(app.editor.revision, r0 + 1) << "the same size again";
  // Same size, but alignment 1 is Center, so this is the second real change: r0 + 2.
  main::update(app, msg::SetTitleFieldStyle{18, 1});
  EXPECT_EQ(app.editor.revision, r0 + 2);
  const TitleField& f = app.editor.script.title.fields[0];
  EXPECT_EQ(f.size, std::optional<std::uint8_t>(18));
  EXPECT_EQ(f.align, std::optional<Align>(Align::Center));
  main::update(app, Message(MessageTag::CloseOverlays));
  // With editing ended there is no field to style, so the message must change nothing.
  main::update(app, msg::SetTitleFieldStyle{10, 0});
  EXPECT_EQ(app.editor.revision, r0 + 2) << "nothing is edited";
}

TEST_F(TitlePageTest, HidingTheEditedKindEndsEditingAndKeepsItsValue) {
  App a = app_with_script(clock, "Title: Dawn\nSource: A novel\n\nINT. ROOM - DAY\n");
  main::update(a, msg::GoToTitleField{3, 1});
  EXPECT_EQ(edited_key(a), "Source");
  EXPECT_TRUE(a.title_field_style_open) << "showing a kind opens the panel";
  // The second number switches the kind on or off. Off only marks the field hidden and keeps its
  // text, so showing it again below brings back "A novel" with the caret at its end, byte 7.
  main::update(a, msg::GoToTitleField{3, 0});
  EXPECT_FALSE(a.title_editing);
  EXPECT_FALSE(a.title_field_style_open);
  ASSERT_NE(a.editor.script.title.field("Source"), nullptr);
  EXPECT_TRUE(a.editor.script.title.field("Source")->hidden);
  // Only the Title, index 0, is still laid out, though Source remains among the script's fields.
  EXPECT_EQ(title_page::fields_in_display_order(a.layout), std::vector<std::size_t>{0}) << "off the page";
  main::update(a, msg::GoToTitleField{3, 1});
  EXPECT_EQ(value_of(a, "Source"), "A novel");
  EXPECT_FALSE(a.editor.script.title.field("Source")->hidden);
  EXPECT_EQ(a.title_editing->caret, 7u);
  // Kind 7 is out of range; the field being edited stays as it was.
  main::update(a, msg::GoToTitleField{7, 1});
  EXPECT_EQ(edited_key(a), "Source") << "kinds above 6 do nothing";
}

// Switching a field on from the panel shows it, however low on the title
// page it stands and wherever the pages were scrolled to.
TEST_F(TitlePageTest, ShowingAKindBringsItsFieldIntoView) {
  struct Case {
    const char* name;
    std::uint64_t kind;
    float scroll;
    bool scrolls;
  };
  const Case cases[] = {
      {"the title, already in view", 0, 0, false},
      {"the contact at the foot of the page", 6, 0, true},
      {"the draft date at the foot of the page", 5, 0, true},
      {"the contact with the title page scrolled away", 6, 3000, true},
      {"the title with the title page scrolled away", 0, 3000, true},
  };
  for (const Case& c : cases) {
    App a = app_with_script(clock, titled_script);
    // A view of 600 pixels does not reach the foot of the title page, so the low fields need a
    // scroll even from the top.
    a.viewport_height = 600;
    a.scroll_y = c.scroll;
    const Task task = main::update(a, msg::GoToTitleField{c.kind, 1});
    ASSERT_TRUE(a.title_editing) << c.name;
    // A task comes back only when the view has to move; a field already in view must not make the
    // page jump.
    EXPECT_EQ(task.is_none(), !c.scrolls) << c.name;
    const auto caret = locate::title_field_caret_rect(a.layout, a.title_editing->field, a.title_editing->caret);
    ASSERT_TRUE(caret) << c.name;
    const float s = main::effective_zoom(a) * main::pixels_per_point;
    // The caret's place is in page units, so it is scaled to pixels and added to its page's top
    // before it is compared with the scroll.
    const float top = main::page_top(a, caret->page) + caret->top * s;
    const float bottom = main::page_top(a, caret->page) + caret->bottom * s;
    EXPECT_GE(top, a.scroll_y) << c.name;
    // With the check above, this asks for the caret's full height to be in view, not only an edge
    // of it.
    EXPECT_LE(bottom, a.scroll_y + a.viewport_height) << c.name;
  }
}

TEST_F(TitlePageTest, ThePanelOpensOnlyWhileAFieldIsEdited) {
  // No field is edited yet, so the toggle is ignored and the panel cannot open with nothing to act
  // on.
  main::update(app, Message(MessageTag::ToggleTitleFieldStyle));
  EXPECT_FALSE(app.title_field_style_open) << "the script's caret is not in a field";
  edit("Title");
  main::update(app, Message(MessageTag::ToggleTitleFieldStyle));
  EXPECT_TRUE(app.title_field_style_open);
  main::update(app, Message(MessageTag::ToggleTitleFieldStyle));
  EXPECT_FALSE(app.title_field_style_open);
}

TEST(TitlePageWords, BoundariesSkipWhiteSpaceFirst) {
  struct Case {
    const char* text;
    std::size_t at, start, end;
  };
  // From 8, word_start first goes back over the space at 7 and then over "Written" to 0; from 7,
  // word_end passes the space and ends after "by" at 10. U+3000 is white space of three bytes, so
  // in the last text 4 is just before the b, and the bounds are 0 and 5.
  const Case cases[] = {
      {"Written by", 3, 0, 7}, {"Written by", 8, 0, 10}, {"Written by", 10, 8, 10},
      {"Written by", 7, 0, 10}, {"", 0, 0, 0},          {"a\u3000b", 4, 0, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(title_page::word_start(c.text, c.at), c.start) << c.text << " " << c.at;
    EXPECT_EQ(title_page::word_end(c.text, c.at), c.end) << c.text << " " << c.at;
  }
}

}  // namespace
}  // namespace qirt
