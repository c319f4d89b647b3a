// The panels bound to the script's blocks and characters: the scene note
// with its story day, the comments, the alternates of a line and a
// character's profile, each in both interface languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "../support/fixture.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/screens.hpp"
#include "app/files/install_document.hpp"
#include "app/state/messages/structure.hpp"
#include "app/shell/update.hpp"
#include "app/view/alternates_panel.hpp"
#include "app/view/bounded_list.hpp"
#include "app/view/comments_panel.hpp"
#include "app/view/profile_panel.hpp"
#include "app/view/scene_note_panel.hpp"
#include "app/view/view.hpp"
#include "qirt/editor/title.hpp"
#include "gallery.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Blocks 1 and 2 are AHMED and his line, 4 is the action, 6 and 7 are ZARA and hers, eight blocks
// in all. The tests below address blocks by these numbers, so a paragraph added here shifts them.
constexpr const char* days_script =
    "INT. TEA STALL - NIGHT\n\nAHMED\nOne more cup.\n\nEXT. ROAD - DAWN\n\nEmpty.\n\n"
    "INT. HOUSE - DAY\n\nZARA\nHome.\n";
// Headings at blocks 0, 3 and 5.

App script_app(testing::ManualClock& clock, bool urdu, const char* text = days_script) {
  App app = testing::app_with_script(clock, text);
  app.ui_urdu = urdu;
  // The same size as the harness windows below, so that the app and the harness agree on the room
  // a panel has.
  app.pending_window_size = WindowSize{1280, 800};
  return app;
}

// The recorded icons of one size, left to right.
std::vector<gui::Rectangle> icons_of_size(const gui::RecordingRenderer& r, float size) {
  std::vector<gui::Rectangle> out;
  // Icons are told apart by width alone, with a small tolerance for float rounding. An icon of the
  // same size added to a panel would show up in the counts of the callers.
  for (const gui::RecordedSvg& s : r.svgs())
    if (std::abs(s.bounds.width - size) < 0.01f) out.push_back(s.bounds);
  // Sorted by position because callers pick buttons by index and should not depend on the drawing
  // order.
  std::sort(out.begin(), out.end(), [](const gui::Rectangle& a, const gui::Rectangle& b) { return a.x < b.x; });
  return out;
}

App app_with_blocks(testing::ManualClock& clock, std::vector<std::pair<BlockKind, const char*>> blocks) {
  Script script;
  // The kinds are given outright, so a test can have a speech before any heading or a name in Urdu
  // script without depending on how plain text is parsed.
  for (const auto& [kind, text] : blocks) script.blocks.push_back(Block::make(kind, text));
  App app = testing::plain_app(clock);
  main::install_opened_document(app, std::move(script), std::nullopt, std::nullopt);
  app.pending_window_size = WindowSize{1280, 800};
  return app;
}

gui::Point centre(const gui::Rectangle& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(SceneNotePanel, StoryDayFollowsTheScenesBefore) {
  struct Case {
    // Days stored on the headings at blocks 0 and 3; the heading asked about may be a later one.
    std::optional<std::uint16_t> day0, day3;
    std::size_t heading;
    StoryDayShown shown;
  };
  // The expected values are the scene's own day, the day in force and the day to propose. The
  // proposal is one more than the day of the scenes before: 3 gives 4, nothing before gives 1, and
  // 65535 stays 65535. In the last case the scene's own 7 is in force, but the proposal is still 1
  // because no earlier scene has a day.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, {std::nullopt, std::nullopt, 1}},  // the first scene, undated
      {3, std::nullopt, 3, {std::nullopt, 3, 4}},                        // inherits day 3, proposes 4
      {std::nullopt, std::nullopt, 3, {std::nullopt, std::nullopt, 1}},  // no day before: 1
      {1, 65535, 5, {std::nullopt, 65535, 65535}},                       // stays at the last day
      {std::nullopt, 7, 3, {7, 7, 1}},                                   // its own day
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = script_app(clock, false);
    // Both headings are set in every case. For heading 5 the nearer day wins: 65535 from block 3,
    // not 1 from block 0.
    app.editor.script.blocks[0].story_day = c.day0;
    app.editor.script.blocks[3].story_day = c.day3;
    EXPECT_EQ(story_day_shown(app, c.heading), c.shown) << c.heading;
  }
}

TEST(SceneNotePanel, DayButtonsStayWithinTheDaysAndMirrorInUrdu) {
  struct Case {
    bool urdu;
    std::uint16_t day;
    std::uint16_t minus, plus;
  };
  // The ends must hold: at day 1 minus gives 1 again, and at 65535 plus gives 65535, where plain
  // 16-bit arithmetic would wrap round to 0.
  const Case cases[] = {{false, 1, 1, 2}, {false, 65535, 65534, 65535}, {true, 4, 3, 5}};
  for (const Case& c : cases) {
    testing::InterfaceLanguage language(c.urdu);
    testing::ManualClock clock;
    App app = script_app(clock, c.urdu);
    app.editor.script.blocks[3].story_day = c.day;
    app.scene_note_block = 3;
    ViewHarness h([&app] { return view_scene_note_panel(app); }, {1280, 800});
    std::vector<gui::Rectangle> buttons = icons_of_size(h.draw(), 15.0f);
    ASSERT_EQ(buttons.size(), 3u) << "minus, plus and the cross";
    // Left to right the Urdu row reads cross, plus, minus; reversing it gives both languages the
    // same click order.
    if (c.urdu) std::reverse(buttons.begin(), buttons.end());
    // The clicks only collect messages and the app is not updated between them, so every button
    // answers for the same starting day: 4 gives 3 and 5, not 3 and then 4.
    for (const gui::Rectangle& b : buttons) h.click(centre(b));
    // The cross sends no day at all, which clears the stored one.
    const std::vector<Message> expected = {Message(msg::SetStoryDay{3, c.minus}), Message(msg::SetStoryDay{3, c.plus}),
                                           Message(msg::SetStoryDay{3, std::nullopt})};
    EXPECT_EQ(h.messages, expected) << c.day << (c.urdu ? " ur" : " en");
  }
}

// A file may store day 0, which the buttons never give: "−" steps to day 1,
// never round to the last day, and "+" to day 1 as well.
TEST(SceneNotePanel, AStoredDayZeroStepsToDayOne) {
  for (const std::size_t button : {0u, 1u}) {
    // A fresh app for each button, because the update below changes the stored day.
    testing::ManualClock clock;
    App app = script_app(clock, false);
    app.editor.script.blocks[3].story_day = 0;
    app.scene_note_block = 3;
    ViewHarness h([&app] { return view_scene_note_panel(app); }, {1280, 800});
    const std::vector<gui::Rectangle> buttons = icons_of_size(h.draw(), 15.0f);
    ASSERT_EQ(buttons.size(), 3u);
    h.click(centre(buttons[button]));
    ASSERT_EQ(h.messages.size(), 1u);
    // The message is applied here, so the test holds for the day that ends up in the script,
    // whatever number the button sent.
    main::update(app, h.messages[0]);
    EXPECT_EQ(app.editor.script.blocks[3].story_day, std::optional<std::uint16_t>(1)) << (button ? "+" : "−");
  }
}

TEST(SceneNotePanel, AnUndatedSceneProposesADayAndAGoneHeadingLeavesTheBackdrop) {
  testing::ManualClock clock;
  App app = script_app(clock, false);
  // Only the first heading has a day, so the scene at block 3 inherits 3 and its button offers 4.
  app.editor.script.blocks[0].story_day = 3;
  app.scene_note_block = 3;
  ViewHarness h([&app] { return view_scene_note_panel(app); }, {1280, 800});
  gui::RecordingRenderer r = h.draw();
  EXPECT_NE(testing::paragraph_with(r, "Day 3"), nullptr) << "the inherited day";
  const gui::RecordedParagraph* propose = testing::paragraph_with(r, "New story day here");
  ASSERT_NE(propose, nullptr);
  EXPECT_NE(testing::paragraph_with(r, "EXT. ROAD - DAWN"), nullptr) << "the heading is the title";
  h.click(centre(propose->ink));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], Message(msg::SetStoryDay{3, 4}));

  // The script has eight blocks, so 99 stands for a heading that is gone while its panel is still
  // marked as open. The panel draws no text then, but the backdrop must still take the click, or
  // the overlay could not be closed by pressing beside it.
  app.scene_note_block = 99;
  ViewHarness gone([&app] { return view_scene_note_panel(app); }, {1280, 800});
  EXPECT_TRUE(gone.draw().paragraphs().empty());
  gone.click({640, 400});
  EXPECT_EQ(gone.messages, std::vector<Message>{Message(MessageTag::CloseOverlays)});
}

TEST(CommentsPanel, TitleByWhatIsBeingWritten) {
  struct Case {
    // Block and position of the comment being changed; without it the composer is writing a new
    // one.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> editing;
    const char* quote;
    bool urdu;
    const char* title;
  };
  // Editing decides first: the last case has a quote as well and still reads as an edit. A quote
  // is wrapped in the direction isolates U+2068 and U+2069, so that text in one script does not
  // reorder the quotation marks and words around it.
  const Case cases[] = {
      {std::nullopt, "", false, "On this paragraph"},
      {std::nullopt, "one more", false, "On “\u2068one more\u2069”"},
      {std::nullopt, "ایک اور", true, "“\u2068ایک اور\u2069” پر"},
      {std::pair<std::uint64_t, std::uint64_t>{2, 0}, "one more", false, "Edit comment"},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = script_app(clock, c.urdu);
    app.comment_composer = CommentComposer{c.editing, 2, c.quote};
    EXPECT_EQ(comments_panel_title(app), c.title);
  }
}

TEST(CommentsPanel, EmptyListCountsAndCancelOnlyWhileEditing) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = script_app(clock, urdu);
    // An empty composer is enough to open the panel: nothing quoted, nothing being edited.
    app.comment_composer = CommentComposer{};
    ViewHarness h([&app] { return view_comments_panel(app); }, {1280, 800});
    gui::RecordingRenderer r = h.draw();
    EXPECT_NE(testing::paragraph_with(r, urdu ? "تبصرے، ۰ باقی" : "Comments  ·  0 open"), nullptr);
    EXPECT_NE(testing::paragraph_with(r, "Ctrl ⌥M"), nullptr) << "this platform's keys";
    EXPECT_NE(testing::paragraph_with(r, "Ctrl ↩"), nullptr) << "the Comment button's key, as the rename dialog's";
    EXPECT_EQ(testing::paragraph_with(r, urdu ? "منسوخ" : "Cancel"), nullptr);

    Comment c;
    c.text = "Shorter?";
    c.day = "2024-03-05";
    // The comment must be in place before the composer refers to it as the first comment of block
    // 2.
    app.editor.script.blocks[2].comments.push_back(c);
    app.comment_composer->editing = std::pair<std::uint64_t, std::uint64_t>{2, 0};
    ViewHarness editing([&app] { return view_comments_panel(app); }, {1280, 800});
    gui::RecordingRenderer e = editing.draw();
    const gui::RecordedParagraph* cancel = testing::paragraph_with(e, urdu ? "منسوخ" : "Cancel");
    const gui::RecordedParagraph* submit = nullptr;
    const std::string label = urdu ? "تبصرہ" : "Comment";
    // The button's text may carry up to three bytes besides the label, so the end and the length
    // are compared. In English the limit is 7 + 3 = 10 bytes, which keeps longer texts ending in
    // the same word out; the first match is kept.
    for (const gui::RecordedParagraph& p : e.paragraphs())
      if (p.text.ends_with(label) && p.text.size() <= label.size() + 3) submit = submit ? submit : &p;
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(submit, nullptr);
    // Cancel has the smaller x in English and the larger one in Urdu.
    EXPECT_EQ(cancel->ink.x < submit->ink.x, !urdu) << "Cancel comes first in the reading order";
    EXPECT_NE(testing::paragraph_with(e, "Shorter?"), nullptr);
  }
}

TEST(CommentsPanel, ResolvedCommentsShowOnlyWhenAsked) {
  testing::ManualClock clock;
  App app = script_app(clock, false);
  Comment c;
  c.text = "Cut this";
  c.resolved = true;
  c.day = "2024-03-05";
  app.editor.script.blocks[4].comments.push_back(c);
  app.comment_composer = CommentComposer{};
  ViewHarness hidden([&app] { return view_comments_panel(app); }, {1280, 800});
  gui::RecordingRenderer r = hidden.draw();
  EXPECT_EQ(testing::paragraph_with(r, "Cut this"), nullptr);
  // A resolved comment exists, yet the panel reads as empty while resolved ones are hidden.
  EXPECT_NE(testing::paragraph_with(r, "No comments yet"), nullptr);
  app.comments_show_resolved = true;
  ViewHarness shown([&app] { return view_comments_panel(app); }, {1280, 800});
  EXPECT_NE(testing::paragraph_with(shown.draw(), "Cut this"), nullptr);
}

TEST(AlternatesPanel, ContextLineOfTheLine) {
  struct Case {
    const char* script;
    std::size_t block;
    const char* context;
  };
  // A spoken line is placed by its speaker, without the "(V.O.)" after the name. Other text is
  // placed by the location of the heading before it, without "INT." and the time of day. Rain
  // before the first heading has neither and gives an empty line.
  const Case cases[] = {
      {"INT. TEA STALL - NIGHT\n\nAHMED (V.O.)\nOne more cup.\n", 2, "AHMED"},
      {"INT. TEA STALL - NIGHT\n\nAhmed pours tea.\n", 1, "TEA STALL"},
      {"Rain.\n\nINT. TEA STALL - NIGHT\n", 0, ""},
  };
  for (const Case& c : cases) {
    testing::ManualClock clock;
    App app = script_app(clock, false, c.script);
    EXPECT_EQ(alternates_context(app.editor.script, c.block), c.context) << c.script;
  }
}

TEST(AlternatesPanel, InUseStaysInsideTheWordingsAndTheListHeightHasAFloor) {
  Block b = Block::make(BlockKind::Dialogue, "One more cup.");
  b.alternates.push_back(Alternate{"Another cup.", {}});
  b.alternate_at = 5;  // past the end, as a damaged file may have it
  // One alternate makes two wordings, at 0 and 1, so a stored 5 is brought down to 1. Without the
  // limit the lookup in versions() would run past its end.
  EXPECT_EQ(wording_in_use(b), 1u);
  EXPECT_EQ(b.versions()[wording_in_use(b)].text, "One more cup.") << "the wording in use, never offered for deletion";
  // The limit is the height less the second number, but at least 160: 400 - 260 = 140 is raised to
  // 160, while 900 - 260 = 640 stands.
  EXPECT_EQ(list_height_limit(400, 260), 160.0f);
  EXPECT_EQ(list_height_limit(900, 260), 640.0f);
}

TEST(AlternatesPanel, OneAlternateGivesTwoCardsAndOnlyTheOtherActs) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    testing::ManualClock clock;
    App app = script_app(clock, urdu);
    app.editor.script.blocks[2].alternates.push_back(Alternate{"ایک اور کپ۔", {}});
    // The line's own text takes place 1, which leaves place 0 to the alternate. That is why the
    // messages below name wording 0 and why the card with the number 1 is the one that can be
    // used.
    app.editor.script.blocks[2].alternate_at = 1;
    app.alternates_block = 2;
    ViewHarness h([&app] { return view_alternates_panel(app); }, {1280, 800});
    gui::RecordingRenderer r = h.draw();
    const char* in_use = urdu ? "زیرِ استعمال" : "In use";
    const char* use_this = urdu ? "یہ استعمال کریں" : "Use this";
    ASSERT_NE(testing::paragraph_with(r, in_use), nullptr);
    const gui::RecordedParagraph* use = testing::paragraph_with(r, use_this);
    ASSERT_NE(use, nullptr);
    const gui::RecordedParagraph* number = testing::paragraph_with(r, urdu ? "۱" : "1");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->ink.x > use->ink.x, urdu) << "the number at the reading start of its row";
    const std::vector<gui::Rectangle> bins = icons_of_size(r, 15.0f);
    // A second bin would let the wording in use be deleted.
    ASSERT_EQ(bins.size(), 1u) << "only the wording not in use can be deleted";
    h.click(centre(use->ink));
    h.click(centre(bins[0]));
    const gui::RecordedParagraph* current = testing::paragraph_with(r, "One more cup.");
    ASSERT_NE(current, nullptr);
    h.click(centre(current->ink));
    // Three clicks give two messages: the third falls on the card in use.
    const std::vector<Message> expected = {Message(msg::UseAlternate{2, 0}), Message(msg::DeleteAlternate{2, 0})};
    EXPECT_EQ(h.messages, expected) << "the card in use does not react";
  }
}

TEST(ProfilePanel, SuggestsNamesInTheOtherScriptFirst) {
  // Eight other characters share the script with AHMED, three of them in Urdu script and placed
  // between the Latin names, so a plain script order would fail.
  std::vector<std::pair<BlockKind, const char*>> blocks = {{BlockKind::SceneHeading, "INT. YARD - DAY"}};
  for (const char* name : {"BILAL", "CHAND", "DANIA", "زارا", "EHSAN", "نور", "FARAH", "ثنا", "AHMED"}) {
    blocks.push_back({BlockKind::Character, name});
    blocks.push_back({BlockKind::Dialogue, "Hello."});
  }
  testing::ManualClock clock;
  App app = app_with_blocks(clock, blocks);
  // Six suggestions at most: the three Urdu names in script order, then Latin names until the list
  // is full. EHSAN and FARAH no longer fit, and AHMED is never suggested to himself.
  const std::vector<std::string> expected = {"زارا", "نور", "ثنا", "BILAL", "CHAND", "DANIA"};
  EXPECT_EQ(profile_suggestions(app, "AHMED"), expected);
}

TEST(ProfilePanel, ParentheticalsCountNoWords) {
  stats::Speech speech;
  speech.lines = {{BlockKind::Parenthetical, "(softly)"}, {BlockKind::Dialogue, "Come home."}};
  // Only "Come home." counts; with the parenthetical the total would be 3.
  EXPECT_EQ(spoken_words({speech}), 2u);
}

TEST(ProfilePanel, VoiceRowOnlyWithAKeyAndEveryLineListed) {
  for (bool key : {false, true}) {
    testing::ManualClock clock;
    // The first speech stands before any heading and so belongs to no numbered scene. The second
    // has its name at block 3, a parenthetical at 4 and its line at 5.
    App app = app_with_blocks(clock, {{BlockKind::Character, "AHMED"},
                                      {BlockKind::Dialogue, "Before any scene."},
                                      {BlockKind::SceneHeading, "INT. YARD - DAY"},
                                      {BlockKind::Character, "AHMED"},
                                      {BlockKind::Parenthetical, "(softly)"},
                                      {BlockKind::Dialogue, "Come home."}});
    // The voice row depends on this key alone here; all other state is the same in both rounds.
    if (key) app.readthrough.key = KeyState{KeyState::Kind::Key, "k"};
    app.profile_character = "AHMED";
    ViewHarness h([&app] { return view_profile_panel(app); }, {1280, 800});
    gui::RecordingRenderer r = h.draw();
    EXPECT_EQ(testing::paragraph_with(r, "Voice") != nullptr, key);
    // Three words before the scene and two in it; "(softly)" adds none.
    EXPECT_NE(testing::paragraph_with(r, "2 speeches  ·  5 words"), nullptr);
    const gui::RecordedParagraph* before = testing::paragraph_with(r, "Before any scene.");
    const gui::RecordedParagraph* after = testing::paragraph_with(r, "Come home.");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(before->origin.x, after->origin.x, 0.5f) << "a speech without a scene number keeps the number's gap";
    h.click(centre(after->ink));
    ASSERT_FALSE(h.messages.empty());
    // The click on the line at block 5 leads to block 3, where the speech begins with the
    // character's name.
    EXPECT_EQ(h.messages.back(), Message(msg::GoToCharacterLine{3}));
  }
}

// Seven chips fill three rows, three, three and one; the short last row
// starts where the others start: at the left in English, at the right in Urdu.
TEST(ProfilePanel, SevenChipsFillThreeRowsTheLastAtTheReadingStart) {
  std::string script = "INT. YARD - DAY\n\n";
  // Six other characters, as many as the suggestions hold, so together with the alias below there
  // are seven chips.
  for (const char* name : {"BILAL", "CHAND", "DANIA", "EHSAN", "FARAH", "GHAZI"}) script += std::string(name) + "\nHi.\n\n";
  script += "AHMED\nHi.\n";
  for (bool urdu : {false, true}) {
    testing::ManualClock clock;
    App app = script_app(clock, urdu, script.c_str());
    // Gives the profile its one alias chip, the first of the seven; AHMED himself is the character
    // shown, not a chip.
    title::merge_character_alias(app.editor, "AHMED", "احمد");
    app.profile_character = "AHMED";
    ViewHarness h([&app] { return view_profile_panel(app); }, {1280, 800});
    gui::RecordingRenderer r = h.draw();
    std::vector<float> rows;
    for (const char* name : {"احمد", "BILAL", "CHAND", "DANIA", "EHSAN", "FARAH", "GHAZI"}) {
      const gui::RecordedParagraph* p = testing::paragraph_with(r, name);
      ASSERT_NE(p, nullptr) << name;
      rows.push_back(p->origin.y);
    }
    std::vector<float> distinct = rows;
    std::sort(distinct.begin(), distinct.end());
    // Tops less than 12 apart count as one row, because Urdu and Latin text on the same row need
    // not have the same origin. Sorting first is needed, as unique only joins neighbours.
    distinct.erase(std::unique(distinct.begin(), distinct.end(), [](float a, float b) { return std::abs(a - b) < 12; }),
                   distinct.end());
    EXPECT_EQ(distinct.size(), 3u) << "three, three and one";
    // The first chip of the first row and the one chip of the last row share their leading edge.
    const gui::RecordedParagraph* first = testing::paragraph_with(r, "احمد");
    const gui::RecordedParagraph* last = testing::paragraph_with(r, "GHAZI");
    ASSERT_TRUE(first && last);
    if (urdu) {
      // Ink is compared and not the chip's edge, so a few points are allowed for the difference
      // between the letters.
      EXPECT_NEAR(last->ink.right(), first->ink.right(), 4.0f) << "the last row ends at the right";
    } else {
      EXPECT_NEAR(last->ink.x, first->ink.x, 4.0f) << "the last row starts at the left";
    }
  }
}

TEST(ProfilePanel, StandsBesideTheSidebarWhenItShows) {
  for (bool sidebar : {false, true}) {
    testing::ManualClock clock;
    App app = script_app(clock, false);
    app.rail_shown = sidebar;
    app.profile_character = "AHMED";
    ViewHarness h([&app] { return view_profile_panel(app); }, {1280, 800});
    const gui::RecordedParagraph* title = testing::paragraph_with(h.draw(), "AHMED");
    ASSERT_NE(title, nullptr);
    // 640 is half of the 1280 window, so the check tells only which side the panel is on.
    EXPECT_EQ(title->ink.x < 640, sidebar) << "beside the sidebar, else at the far edge";
  }
}

// Each panel in the window, in both languages and the three looks: every
// text's ink inside its clip; with QIRT_VIEW_PNG set to a folder the frames
// are written there to be looked at.
TEST(NotePanelGallery, TextInkStaysInsideItsClip) {
  // Each entry has the name of a panel and the state that opens it. Texts in both scripts are
  // mixed on purpose, since their ink reaches differently far above and below the line.
  const testing::GalleryOverlay panels[] = {
      {"scene-note",
       [](App& a) {
         // The note is stored before the panel is opened by its message, so the text filled in
         // afterwards is the stored one.
         a.editor.script.blocks[0].note = "Rain on the tin roof. بارش ٹین کی چھت پر۔";
         a.editor.script.blocks[0].story_day = 3;
         (void)main::update(a, msg::OpenSceneNote{0});
         (void)main::update(a, Message(MessageTag::FillPendingText));
       }},
      {"comments",
       [](App& a) {
         // One open and one resolved comment; the second is drawn only because resolved ones are
         // switched on below.
         Comment open{"one more", "Shorter? اسے چھوٹا کریں", "", "2024-03-05", false};
         Comment done{"", "Cut the pause.", "", "2024-03-04", true};
         a.editor.script.blocks[3].comments = {open, done};
         a.comment_composer = CommentComposer{std::nullopt, 3, "one more"};
         a.comments_show_resolved = true;
       }},
      {"alternates",
       [](App& a) {
         // Two alternates besides the line itself make three cards, one of them in Urdu script.
         a.editor.script.blocks[3].alternates.push_back(Alternate{"ایک اور کپ، بس ایک۔", {}});
         a.editor.script.blocks[3].alternates.push_back(Alternate{"Another cup, just one.", {}});
         a.alternates_block = 3;
       }},
      {"profile",
       [](App& a) {
         // The alias and the note give the profile a chip and a filled text, so these are drawn
         // and measured too.
         title::merge_character_alias(a.editor, "AHMED", "احمد");
         title::set_character_note(a.editor, "AHMED", "Forty, tired, kind.");
         (void)main::update(a, msg::OpenProfile{"AHMED"});
         (void)main::update(a, Message(MessageTag::FillPendingText));
       }},
  };
  testing::run_overlay_gallery(panels);
}

}  // namespace
}  // namespace qirt::view
