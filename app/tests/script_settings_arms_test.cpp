// The "This script" settings and the break line, pressed as the writer
// presses them: each choice changes the script, the pages are typeset again
// with it, and the file keeps it.

#include <gtest/gtest.h>

#include <functional>

#include "app/state/messages/editing.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/settings.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/layout/page_model.hpp"
#include "qirt/store/file.hpp"
#include "support/fixture.hpp"
#include "support/window.hpp"

namespace qirt {
namespace {

// Two scenes, the second in Urdu and long enough for a second and third page.
std::string two_scenes() {
  // Blank lines separate the blocks, so the opening text gives four: heading, action, heading,
  // Urdu action. The loop below adds 120 more from index 4 on, which is what carries the script
  // past its first page.
  std::string text = "INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n\nEXT. ROAD - DAWN\n\nسڑک خالی ہے اور ہوا ٹھنڈی ہے\n\n";
  for (int i = 0; i < 120; ++i) text += "Line number " + std::to_string(i) + " of the action.\n\n";
  return text;
}
// Indexes of blocks in two_scenes(), counted from 0. Block 1, the English action "Ahmed pours
// tea.", has no name here and is written as a plain 1 in the break line test. Adding a block at
// the front of the text shifts all of these.
constexpr std::size_t first_heading = 0, second_heading = 2, urdu_line = 3;

// The index comes from two places: the layout field of a display item, or a block's own index, as
// with urdu_line. The second use counts on the block's layout standing at the block's index.
const ShapedText& shaped(const TypesetScript& pages, std::size_t layout) { return *pages.layouts[layout]; }

// The pointers lead into the given pages, so they hold only while that TypesetScript lives
// unchanged. A page that does not exist throws from at(), which fails the test instead of reading
// past the end.
std::vector<const DisplayItem*> items_of(const TypesetScript& pages, std::size_t page, DisplayItemKind kind) {
  std::vector<const DisplayItem*> out;
  for (const DisplayItem& item : pages.pages.at(page).items)
    if (item.kind == kind) out.push_back(&item);
  return out;
}
// Adds up over all pages, so it also answers whether a kind is drawn anywhere in the script.
std::size_t count_of(const TypesetScript& pages, DisplayItemKind kind) {
  std::size_t n = 0;
  for (std::size_t p = 0; p < pages.pages.size(); ++p) n += items_of(pages, p, kind).size();
  return n;
}
// The second page's number as drawn.
std::string page_two_number(const TypesetScript& pages) {
  // Index 1 is the second page. When that page draws no number the result is an empty string, in
  // which a search for a digit fails cleanly, with no item to dereference.
  const auto numbers = items_of(pages, 1, DisplayItemKind::PageNumber);
  return numbers.empty() ? std::string() : shaped(pages, numbers.front()->layout).text;
}
// The -1 for a missing number fails both position checks made with it, the one above 300 and the
// one at exactly 72.
float page_two_number_x(const TypesetScript& pages) {
  const auto numbers = items_of(pages, 1, DisplayItemKind::PageNumber);
  return numbers.empty() ? -1.0f : numbers.front()->x;
}
// Reads the face from the glyph runs as shaped, so it tells which font file the line was really
// set in and not just what the setting says. Runs without a path are passed over.
std::string urdu_face_file(const TypesetScript& pages) {
  for (const LineBox& line : shaped(pages, urdu_line).layout.lines)
    for (const GlyphRun& run : line.runs)
      if (!run.font_path.empty()) return run.font_path;
  return {};
}
// Measures the first line only, from its top to its bottom, so a change in how many lines the text
// wraps to does not count as spacing.
float urdu_line_height(const TypesetScript& pages) {
  const LineBox& line = shaped(pages, urdu_line).line(0);
  return line.bottom - line.top;
}

// One setting: the message, what the script holds after it, and what the
// pages laid out again show of it (given the pages before).
struct SettingCase {
  // Printed with each failed check, since all the cases run inside one test.
  const char* name;
  Message message;
  std::function<bool(const ScriptSettings&)> holds;
  // Gets both layouts, so a case can prove a difference and not just a final state that might have
  // been there from the start.
  std::function<void(const TypesetScript& before, const TypesetScript& after)> pages;
};

// The number in a message is the index of the choice, counted from 0: SetPaper{1} is A4,
// SetUrduSpacing{3} is Looser. Each case touches a different field of ScriptSettings. The file
// test depends on that, because it applies the whole list to one script and then expects every
// case to hold.
std::vector<SettingCase> setting_cases() {
  return {
      {"A4 paper", msg::SetPaper{1}, [](const ScriptSettings& s) { return s.paper == Paper::A4; },
       [](const TypesetScript& before, const TypesetScript& after) {
         // The default page is 612 wide. A4 is 210 by 297 mm, which in points rounds to 595 by
         // 842.
         EXPECT_EQ(before.page_width, 612);
         EXPECT_EQ(after.page_width, 595);
         EXPECT_EQ(after.page_height, 842);
       }},
      {"Urdu numerals", msg::SetNumerals{1}, [](const ScriptSettings& s) { return s.numerals == Numerals::Urdu; },
       [](const TypesetScript& before, const TypesetScript& after) {
         // Searching for the digit leaves room for other characters around it in the drawn number.
         // The Urdu two is more than one byte in UTF-8, so it is searched for as a string and not
         // as a char.
         EXPECT_NE(page_two_number(before).find('2'), std::string::npos) << page_two_number(before);
         EXPECT_NE(page_two_number(after).find("۲"), std::string::npos) << page_two_number(after);
       }},
      {"Noto Nastaliq", msg::SetUrduFace{1}, [](const ScriptSettings& s) { return s.urdu_face == UrduFace::NotoNastaliq; },
       [](const TypesetScript& before, const TypesetScript& after) {
         EXPECT_NE(urdu_face_file(before).find("Gulzar"), std::string::npos) << urdu_face_file(before);
         EXPECT_NE(urdu_face_file(after).find("NotoNastaliq"), std::string::npos) << urdu_face_file(after);
       }},
      {"TV drama", msg::SetScriptFormat{1}, [](const ScriptSettings& s) { return s.urdu_format == Format::Drama; },
       [](const TypesetScript& before, const TypesetScript& after) {
         // The drama form sets an Urdu action in parentheses.
         EXPECT_EQ(shaped(before, urdu_line).text.find('('), std::string::npos);
         // The parentheses are looked for in the shaped text, where the typesetter puts them.
         EXPECT_NE(shaped(after, urdu_line).text.find('('), std::string::npos) << shaped(after, urdu_line).text;
       }},
      {"looser Urdu lines", msg::SetUrduSpacing{3}, [](const ScriptSettings& s) { return s.urdu_spacing == Spacing::Looser; },
       [](const TypesetScript& before, const TypesetScript& after) {
         // The extra 1 asks for a visible difference, so a rounding change in the line height
         // cannot pass for looser spacing.
         EXPECT_GT(urdu_line_height(after), urdu_line_height(before) + 1);
       }},
      {"Urdu script", msg::SetScriptLanguage{1}, [](const ScriptSettings& s) { return s.language == Language::Urdu; },
       [](const TypesetScript& before, const TypesetScript& after) {
         // An Urdu script numbers its pages at the left.
         EXPECT_GT(page_two_number_x(before), 300);
         // Before the change the number stands past 300, about the middle of the 612 wide page, so
         // on its right half. Afterwards it must start at exactly 72.
         EXPECT_EQ(page_two_number_x(after), 72);
       }},
      {"scene numbers", msg::SetSceneNumbers{true}, [](const ScriptSettings& s) { return s.scene_numbers; },
       [](const TypesetScript& before, const TypesetScript& after) {
         EXPECT_EQ(count_of(before, DisplayItemKind::SceneNumber), 0u);
         // The text has two headings, so each must carry at least one number.
         EXPECT_GE(count_of(after, DisplayItemKind::SceneNumber), 2u);
       }},
      {"episode header", msg::SetEpisodeHeader{true}, [](const ScriptSettings& s) { return s.episode_header; },
       [](const TypesetScript& before, const TypesetScript& after) {
         EXPECT_EQ(count_of(before, DisplayItemKind::HeaderPiece), 0u);
         EXPECT_GT(count_of(after, DisplayItemKind::HeaderPiece), 0u);
         EXPECT_EQ(count_of(after, DisplayItemKind::PageNumber), 0u) << "the header takes the page number's place";
       }},
      {"each scene on a new page", msg::SetScenePerPage{true}, [](const ScriptSettings& s) { return s.scene_per_page; },
       [](const TypesetScript& before, const TypesetScript& after) {
         EXPECT_EQ(before.block_pages[second_heading], before.block_pages[first_heading]);
         // The first scene is only a heading and one short action, so it ends on its own page and
         // the second heading moves exactly one page on.
         EXPECT_EQ(after.block_pages[second_heading], after.block_pages[first_heading] + 1);
       }},
  };
}

struct ScriptSettingsArms : ::testing::Test {
  // Members are built in the order they are declared, and the app's initializer uses the clock, so
  // the clock has to stay first.
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, two_scenes());
};

TEST_F(ScriptSettingsArms, EachSettingChangesTheScriptAndTypesetsThePagesAgain) {
  for (const SettingCase& c : setting_cases()) {
    // A fresh app for each case keeps the settings from piling up. The checks on the earlier
    // layout, such as Gulzar or a width of 612, hold only for a script still on its defaults.
    app = testing::app_with_script(clock, two_scenes());
    // Marks the script as saved. Without this the later check that the revisions differ could pass
    // before the setting had changed anything.
    app.editor.saved_revision = app.editor.revision;
    // The setting must not hold yet, or finding it afterwards would prove nothing.
    ASSERT_FALSE(c.holds(app.editor.script.settings)) << c.name;
    // A copy, because the update below lays out app.layout again and the case needs the old pages
    // for its comparison.
    const TypesetScript before = app.layout;
    const std::size_t undo_records = app.editor.history.undo.size();
    // The whole change happens inside this one call, typesetting included: no follow-up task comes
    // back, and the new layout is read straight after it.
    EXPECT_TRUE(main::update(app, c.message).is_none()) << c.name;
    EXPECT_TRUE(c.holds(app.editor.script.settings)) << c.name;
    EXPECT_NE(app.editor.revision, app.editor.saved_revision) << c.name << ": the script counts as changed";
    EXPECT_EQ(app.editor.history.undo.size(), undo_records) << c.name << ": a setting makes no undo record";
    // app.pages runs parallel to the typeset pages and must follow when their number changes, as
    // it can with a new paper size or a page for each scene.
    EXPECT_EQ(app.pages.size(), app.layout.pages.size()) << c.name;
    c.pages(before, app.layout);
  }
}

TEST_F(ScriptSettingsArms, TheSameChoiceAgainCountsAndAValuePastTheChoicesChangesNothing) {
  (void)main::update(app, msg::SetPaper{1});
  // Taken after the first A4, so the second, identical choice must raise it by exactly one
  // although the paper stays as it was.
  const std::uint64_t revision = app.editor.revision;
  (void)main::update(app, msg::SetPaper{1});
  EXPECT_EQ(app.editor.revision, revision + 1);
  EXPECT_EQ(app.layout.page_width, 595);
  const ScriptSettings settings = app.editor.script.settings;
  // Each value lies past the end of its list. Spacing goes up to 3, so 4 is out. Language has
  // three choices, 0 to 2, so 3 is out. Paper, numerals and format have two, so 2 is out.
  for (Message m : {Message(msg::SetPaper{2}), Message(msg::SetNumerals{2}), Message(msg::SetUrduFace{7}),
                    Message(msg::SetScriptFormat{2}), Message(msg::SetUrduSpacing{4}),
                    Message(msg::SetScriptLanguage{3})}) {
    (void)main::update(app, m);
    EXPECT_EQ(app.editor.script.settings, settings) << m;
    // Still the count left by the second A4: a refused value must not mark the script as changed
    // either.
    EXPECT_EQ(app.editor.revision, revision + 1) << m;
  }
}

TEST_F(ScriptSettingsArms, TheFileKeepsEverySettingAndReopensWithIt) {
  testing::TempFolder folder("qirt-script-settings");
  const std::filesystem::path path = folder.path / "road.qirt";
  // The file has to be on disk before OpenPath can read it. It is written from the parsed text,
  // before any setting of the list is applied.
  ASSERT_TRUE(store::save_file(path.string(), fountain::parse(two_scenes()), std::nullopt).ok());
  (void)main::update(app, msg::OpenPath{msg::FileChoice{path.string(), 0}});
  // Save carries no path of its own, so the app must be on this file before the settings are
  // changed and saved.
  ASSERT_EQ(app.path, path);
  // All settings go onto the same script, one over the other, so the file must hold them together
  // and not one at a time.
  for (const SettingCase& c : setting_cases()) (void)main::update(app, c.message);
  (void)main::update(app, MessageTag::Save);
  EXPECT_EQ(app.editor.revision, app.editor.saved_revision) << "saved";

  // A second app that never received the setting messages, so what it shows after opening was read
  // from the file.
  App reopened = testing::plain_app(clock);
  (void)main::update(reopened, msg::OpenPath{msg::FileChoice{path.string(), 0}});
  ASSERT_EQ(reopened.path, path);
  for (const SettingCase& c : setting_cases()) EXPECT_TRUE(c.holds(reopened.editor.script.settings)) << c.name;
  EXPECT_EQ(reopened.layout.page_width, 595) << "laid out on the kept paper";
  // Compares the face really drawn in both apps, which goes further than the stored setting: the
  // reopened pages must be shaped with it too.
  EXPECT_EQ(urdu_face_file(reopened.layout), urdu_face_file(app.layout));
}

// The tab as the writer sees it: the settings sheet on "This script".
TEST_F(ScriptSettingsArms, EveryPickerAndSwitchOfTheTabActs) {
  struct Press {
    const char* label;  // the option's label, or the switch's row
    // Decides where to click: an option is pressed on its own label, a switch on the toggle
    // standing in the same row.
    bool is_switch;
    std::function<bool(const ScriptSettings&)> holds;
  };
  // The presses share one app and add up, so a later one must work with all the earlier choices in
  // force.
  const Press presses[] = {
      {"A4", false, [](const ScriptSettings& s) { return s.paper == Paper::A4; }},
      {"Both", false, [](const ScriptSettings& s) { return s.language == Language::Bilingual; }},
      {"۱۲۳", false, [](const ScriptSettings& s) { return s.numerals == Numerals::Urdu; }},
      {"TV drama", false, [](const ScriptSettings& s) { return s.urdu_format == Format::Drama; }},
      {"Noto Nastaliq", false, [](const ScriptSettings& s) { return s.urdu_face == UrduFace::NotoNastaliq; }},
      {"Looser", false, [](const ScriptSettings& s) { return s.urdu_spacing == Spacing::Looser; }},
      {"Scene numbers", true, [](const ScriptSettings& s) { return s.scene_numbers; }},
      {"Each scene on a new page", true, [](const ScriptSettings& s) { return s.scene_per_page; }},
      {"Episode header", true, [](const ScriptSettings& s) { return s.episode_header; }},
  };
  const gui::Size size{1360, 1500};
  // The sheet is opened on the app before the window is built over it. Tab 0 is "This script".
  app.settings_open = true;
  app.settings_tab = 0;
  testing::Window w(app, size);
  for (const Press& p : presses) {
    // Looked up anew for every press, because the press before it changed both the sheet and the
    // pages behind it.
    std::vector<gui::RecordedParagraph> labels = w.paragraphs_with(p.label);
    // The search also returns paragraphs that merely contain the label. Only an exact match is
    // kept, so a longer text with "A4" in it is never clicked.
    std::erase_if(labels, [&](const gui::RecordedParagraph& shown) { return shown.text != p.label; });
    ASSERT_FALSE(labels.empty()) << p.label;
    const gui::RecordedParagraph& label = labels.back();  // the sheet draws over the pages
    const std::uint64_t revision = app.editor.revision;
    const std::size_t pages = app.layout.pages.size();
    if (!p.is_switch) {
      w.click(label);
    } else {
      // The switch stands at the end of the label's row.
      const float y = label.ink.y + label.ink.height / 2;
      // Looks for a toggle whose top and bottom enclose the middle of the label. A label at y 100
      // with height 10 gives 105, which matches a toggle from 95 to 115. The click lands at the
      // toggle's middle across and at the label's height.
      std::optional<gui::Point> toggle;
      for (const gui::InspectedWidget& widget : w.widgets())
        if (widget.kind == "Toggler" && widget.bounds.y <= y && y <= widget.bounds.bottom())
          toggle = gui::Point{widget.bounds.x + widget.bounds.width / 2, y};
      ASSERT_TRUE(toggle) << p.label;
      w.click(*toggle);
    }
    EXPECT_TRUE(p.holds(app.editor.script.settings)) << p.label;
    // Exactly one step: a click must apply its setting once.
    EXPECT_EQ(app.editor.revision, revision + 1) << p.label;
    EXPECT_TRUE(app.settings_open) << p.label << ": the sheet stays open";
    if (std::string_view(p.label) == "Each scene on a new page") {
      EXPECT_GT(app.layout.pages.size(), pages);
    }
  }
  // A4 was the first press, so this shows that none of the later ones put the paper back.
  EXPECT_EQ(app.layout.page_width, 595);
}

// The command bar's rows offer the other value of each switch and picker.
TEST_F(ScriptSettingsArms, CommandBarRowsChangeTheSettings) {
  struct Row {
    const char* query;
    std::function<bool(const ScriptSettings&)> holds;
  };
  const Row rows[] = {
      {"Paper: A4", [](const ScriptSettings& s) { return s.paper == Paper::A4; }},
      {"Use Urdu numerals", [](const ScriptSettings& s) { return s.numerals == Numerals::Urdu; }},
      {"Set Urdu in Noto Nastaliq", [](const ScriptSettings& s) { return s.urdu_face == UrduFace::NotoNastaliq; }},
      {"Pakistani TV drama", [](const ScriptSettings& s) { return s.urdu_format == Format::Drama; }},
      {"Script language: Urdu", [](const ScriptSettings& s) { return s.language == Language::Urdu; }},
      {"Show scene numbers", [](const ScriptSettings& s) { return s.scene_numbers; }},
      {"Show the episode header", [](const ScriptSettings& s) { return s.episode_header; }},
      {"Start each scene on a new page", [](const ScriptSettings& s) { return s.scene_per_page; }},
  };
  // The rows run one after the other on the same app. Each round goes the writer's way: toggle the
  // bar, type the query, run a row.
  for (const Row& r : rows) {
    (void)main::update(app, MessageTag::ToggleCommandBar);
    (void)main::update(app, msg::CommandQueryChanged{r.query});
    // Read after the bar is toggled and the query typed, so only running the row is measured. The
    // run names no row, so the query alone has to bring up the right one.
    const std::uint64_t revision = app.editor.revision;
    (void)main::update(app, msg::RunCommandRow{std::nullopt});
    EXPECT_TRUE(r.holds(app.editor.script.settings)) << r.query;
    EXPECT_EQ(app.editor.revision, revision + 1) << r.query;
  }
  EXPECT_EQ(app.layout.page_width, 595);
}

TEST_F(ScriptSettingsArms, TheBreakLineReadsInTheCaretLinesLanguage) {
  struct Case {
    const char* name;
    Language language;
    std::size_t caret_block;
    const char* text;
  };
  // An Urdu script has the Urdu word whatever the caret line is. In the other two languages the
  // caret's line decides, so even an English script gets the Urdu word below an Urdu line.
  const Case cases[] = {
      {"English script, Urdu line", Language::English, urdu_line, "وقفہ"},
      {"both, English line", Language::Bilingual, 1, "BREAK"},
      {"both, Urdu line", Language::Bilingual, urdu_line, "وقفہ"},
      {"Urdu script, English line", Language::Urdu, 1, "وقفہ"},
  };
  for (const Case& c : cases) {
    app = testing::app_with_script(clock, two_scenes());
    // Set straight on the script without a message, so nothing is typeset here. The later layout
    // checks therefore depend on InsertBreak doing it.
    app.editor.script.settings.language = c.language;
    // Anchor and caret are the same, so nothing is selected. Position 2 is inside the line, yet
    // the script grows by only two blocks, so the line is not split at the caret.
    app.editor.anchor = app.editor.caret = TextPos{c.caret_block, 2};
    const std::size_t blocks = app.editor.script.blocks.size();
    const std::size_t scenes = app.editor.script.scenes().size();
    (void)main::update(app, MessageTag::InsertBreak);
    // The two new blocks are the break line and an empty heading after it. This check stops the
    // test on failure because the next lines index both of them.
    ASSERT_EQ(app.editor.script.blocks.size(), blocks + 2) << c.name;
    // A reference into the block list, good only until Undo below changes that list.
    const Block& line = app.editor.script.blocks[c.caret_block + 1];
    EXPECT_EQ(line.text, c.text) << c.name;
    EXPECT_EQ(line.kind, BlockKind::Centered) << c.name;
    EXPECT_EQ(app.editor.script.blocks[c.caret_block + 2].kind, BlockKind::SceneHeading) << c.name;
    EXPECT_EQ(app.editor.caret, (TextPos{c.caret_block + 2, 0})) << c.name << ": the caret in the new heading";
    // The pages show the break: laid out again with the new blocks.
    EXPECT_EQ(app.layout.block_maps.size(), blocks + 2) << c.name;
    // not_placed marks a block that stands on no page, so this asks that the break really landed
    // on one.
    EXPECT_NE(app.layout.block_pages[c.caret_block + 1], not_placed) << c.name;
    EXPECT_EQ(app.editor.script.scenes().size(), scenes + 1) << c.name;
    (void)main::update(app, MessageTag::Undo);
    // Break and heading were added together, so a single undo must remove both, from the script
    // and from the pages.
    EXPECT_EQ(app.editor.script.blocks.size(), blocks) << c.name << ": one undo takes it away";
    EXPECT_EQ(app.layout.block_maps.size(), blocks) << c.name;
  }
}

}  // namespace
}  // namespace qirt
