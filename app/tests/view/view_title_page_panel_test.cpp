// The title page panel: its first group's title by the edited field, the
// pickers' options and current values, the "On the page" switches, and its
// mirrored layout in Urdu.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/state/messages/title_versions.hpp"
#include "app/panels/editor_area.hpp"
#include "app/view/title_page_panel.hpp"
#include "../support/fixture.hpp"
#include "qirt/formats/fountain.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Used for the app, the harness and the click positions alike, so all three agree on where the
// panel's edge is.
constexpr gui::Size window{1000, 800};

// Builds an app with the parsed text installed as its document. The index in edited is passed on
// without a check against the number of fields, which lets a test ask for a field that does not
// exist; no value leaves nothing edited.
App panel_app(const testing::ManualClock& clock, const char* fountain_text, std::optional<std::size_t> edited,
              bool urdu) {
  App app = testing::plain_app(clock);
  main::install_opened_document(app, fountain::parse(fountain_text), std::nullopt, std::nullopt);
  app.ui_urdu = urdu;
  app.pending_window_size = WindowSize{window.width, window.height};
  if (edited) app.title_editing = TitleEditing{*edited, 0, 0};
  app.title_field_style_open = true;
  return app;
}

// The message a click somewhere along the row at height y sends, scanning
// from the panel's trailing edge inwards.
std::optional<Message> click_along(ViewHarness& h, float y, bool rtl) {
  // Tries x positions from 20 to 196 in from the trailing edge, 4 apart, so callers need not know
  // exactly where the control sits. The trailing edge is the left one when rtl is set.
  for (float d = 20; d < 200; d += 4) {
    // Cleared before each click, so that a message found below comes from this click.
    h.messages.clear();
    h.click({rtl ? d : window.width - d, y});
    // CloseOverlays is passed over, as it does not come from the row's own control, and the scan
    // goes on.
    if (!h.messages.empty() && h.messages.back().tag() != MessageTag::CloseOverlays) return h.messages.back();
  }
  return std::nullopt;
}

TEST(TitlePagePanel, FirstGroupIsTitledByTheEditedFieldsKind) {
  struct Case {
    std::optional<std::size_t> edited;
    bool urdu;
    const char* heading;
  };
  const char* script = "SOURCE: A novel\nNotes: mine\n\nINT. ROOM - DAY\n";
  // Field 0 is the source and field 1 is a note. "SOURCE" is recognised in capitals and names the
  // group "Based on"; the note, no field at all and the index 7 past the end fall back to the
  // general heading.
  const Case cases[] = {
      {0, false, "Based on"}, {0, true, "ماخذ"}, {1, false, "Title page"},
      {std::nullopt, false, "Title page"}, {std::nullopt, true, "سرورق"}, {7, false, "Title page"},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    const App app = panel_app(clock, script, c.edited, c.urdu);
    EXPECT_EQ(title_panel_heading(app), c.heading) << c.heading;
  }
}

TEST(TitlePagePanel, TheCaretsTagNamesTheFieldByItsKey) {
  struct Case {
    const char* key;
    bool urdu;
    std::optional<std::string> tag;
  };
  // Known keys are matched without regard to case and shown by their name in the interface
  // language, so "TITLE" reads "Title" and "Source" turns Urdu. A key that is not known appears as
  // written, at full length.
  const Case cases[] = {
      {"TITLE", false, "Title · right-click for options"},
      {"Source", true, "ماخذ · اختیارات کے لیے دایاں کلک"},
      {"Notes", false, "Notes · right-click for options"},
      {"A writer's very long key", false, "A writer's very long key · right-click for options"},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = panel_app(clock, "Title: Dawn\n\nINT. ROOM - DAY\n", std::nullopt, c.urdu);
    EXPECT_EQ(title_field_tag(app), std::nullopt) << "nothing edited";
    // The key is replaced after parsing, so the tag is tested on exactly this spelling.
    app.editor.script.title.fields[0].key = c.key;
    app.title_editing = TitleEditing{0, 2, 2};
    EXPECT_EQ(title_field_tag(app), c.tag) << c.key;
  }
}

TEST(TitlePagePanel, TheEditedFieldHasTheCaretAndTheSelection) {
  testing::ManualClock clock;
  App app = panel_app(clock, "Title: Dawn\n\nINT. ROOM - DAY\n", std::nullopt, false);
  app.title_field_style_open = false;
  app.title_editing = TitleEditing{0, 9, 9};  // past the end: clamped
  // "Dawn" has four characters, so offset 9 must give the same caret as offset 4.
  EXPECT_EQ(caret_box(app), locate::title_field_caret_rect(app.layout, 0, 4));
  const PagesGeometry g = pages_geometry(app);
  // Both ends at the same offset make a caret and no selection.
  EXPECT_TRUE(editor_area_input(app, g).selection.empty());
  // From here the two ends differ and the roles swap: the selection covers "aw", and neither
  // caret_box nor the view input may offer a caret.
  app.title_editing = TitleEditing{0, 1, 3};
  EXPECT_EQ(caret_box(app), std::nullopt);
  const PagesViewInput with_range = editor_area_input(app, g);
  EXPECT_EQ(with_range.selection, locate::title_field_selection_rects(app.layout, 0, 1, 3));
  // Comparing with the locate result alone would also pass if both were empty.
  EXPECT_FALSE(with_range.selection.empty());
  EXPECT_FALSE(with_range.caret);
}

TEST(TitlePagePanel, SizeOptionsAreAutoThenTheSizesInTheInterfacesNumerals) {
  const auto english = collect_interface_size_options("Auto", false);
  const auto urdu = collect_interface_size_options("خودکار", true);
  // "Auto" and six sizes, of which 10 comes first and 32 last.
  ASSERT_EQ(english.size(), 7u);
  ASSERT_EQ(urdu.size(), 7u);
  // No value stands for the automatic size, so it cannot be mistaken for a number.
  EXPECT_EQ(english[0], (ui::OptionItem<std::optional<std::uint8_t>>{std::nullopt, "Auto"}));
  EXPECT_EQ(english[6], (ui::OptionItem<std::optional<std::uint8_t>>{32, "32"}));
  EXPECT_EQ(urdu[0].label, "خودکار");
  // Only the label changes to Urdu digits; the value stays the number 10.
  EXPECT_EQ(urdu[1], (ui::OptionItem<std::optional<std::uint8_t>>{10, "۱۰"}));
}

TEST(TitlePagePanel, SwitchesPickersAndMirroring) {
  const char* script = "Title: Dawn\nContact: a@b.c\nAuthor: Sara\n\nINT. ROOM - DAY\n";
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = panel_app(clock, script, std::nullopt, urdu);
    // The indexes follow the order of the fields in the script text: Title 0, Contact 1, Author 2.
    app.editor.script.title.fields[1].hidden = true;  // Contact
    app.editor.script.title.fields[2].size = 18;      // Author, edited below
    app.editor.script.title.fields[2].align = Align::End;
    app.title_editing = TitleEditing{2, 0, 0};
    ViewHarness h([&app] { return view_title_page_panel(app); }, window);
    gui::RecordingRenderer r = h.draw();
    for (const gui::RecordedParagraph& p : r.paragraphs()) {
      // Text must not be cut off at either side in either language; half a pixel is allowed for
      // rounding.
      EXPECT_GE(p.ink.x, p.clip.x - 0.5f) << p.text;
      EXPECT_LE(p.ink.right(), p.clip.right() + 0.5f) << p.text;
    }
    // Author is the edited field, so the first group carries its name.
    EXPECT_NE(testing::paragraph_with(r, urdu ? "مصنف" : "Author"), nullptr);
    EXPECT_NE(testing::paragraph_with(r, urdu ? "صفحے پر" : "On the page"), nullptr);
    // "Auto" starts the size picker at the reading start.
    const gui::RecordedParagraph* automatic = testing::paragraph_with(r, urdu ? "خودکار" : "Auto");
    const gui::RecordedParagraph* ten = testing::paragraph_with(r, urdu ? "۱۰" : "10");
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(ten, nullptr);
    // Reading starts at the right in Urdu, so "Auto" lies to the right of 10 there and to the left
    // of it in English.
    EXPECT_EQ(automatic->ink.x > ten->ink.x, urdu) << urdu;
    EXPECT_LT(automatic->ink.x, ten->ink.x + 400);

    // A size keeps the field's alignment.
    const gui::RecordedParagraph* fourteen = testing::paragraph_with(r, urdu ? "۱۴" : "14");
    ASSERT_NE(fourteen, nullptr);
    h.messages.clear();
    h.click({fourteen->ink.x + fourteen->ink.width / 2, fourteen->ink.y + fourteen->ink.height / 2});
    ASSERT_FALSE(h.messages.empty());
    // The message has to carry the clicked size 14, not the 18 the field already has.
    EXPECT_EQ(h.messages.back(), Message(msg::SetTitleFieldStyle{14, 2}));

    // The switches: Title shown, Credit missing, Contact hidden.
    struct Row {
      const char* english;
      const char* urdu;
      std::uint8_t kind;
      bool shown;
    };
    // The kind is the number the message must carry. A missing field and a hidden one both count
    // as not shown.
    const Row rows[] = {{"Title", "عنوان", 0, true}, {"Credit", "کریڈٹ", 1, false}, {"Contact", "رابطہ", 6, false}};
    for (const Row& row : rows) {
      const std::string_view text = urdu ? row.urdu : row.english;
      const gui::RecordedParagraph* label = nullptr;
      // A mark such as U+200F takes three bytes in UTF-8, hence the 3. The limit keeps out longer
      // texts that merely end in the same word; if several match, the last one drawn is used.
      for (const gui::RecordedParagraph& p : r.paragraphs())
        if (p.text.ends_with(text) && p.text.size() <= text.size() + 3) label = &p;  // a direction mark at most
      ASSERT_NE(label, nullptr) << row.english;
      const auto sent = click_along(h, label->ink.y + label->ink.height / 2, urdu);
      ASSERT_TRUE(sent) << row.english;
      // The flag is the state wanted: 0 for the shown Title, 1 for Credit and Contact.
      EXPECT_EQ(*sent, Message(msg::GoToTitleField{row.kind, static_cast<std::uint8_t>(!row.shown)}))
          << row.english << " " << urdu;
    }
    // Pictures of the panel are written only when this variable names a folder, one for each
    // language.
    if (const char* dir = std::getenv("QIRT_VIEW_PNG"))
      testing::render([&app] { return view_title_page_panel(app); }, window,
                      std::filesystem::path(dir) / (urdu ? "title-page-panel-ur.png" : "title-page-panel-en.png"));
  }
}

}  // namespace
}  // namespace qirt::view
