// The script-terms editor: opening it, what each field shows as the writer
// types, the words it leaves in the script, and the panel around the fields.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/panels/keyword_row.hpp"
#include "app/state/messages/typing.hpp"
#include "app/files/install_document.hpp"
#include "app/panels/overlays.hpp"
#include "qirt/formats/fountain.hpp"
#include "app/shell/update.hpp"
#include "app/ui/theme.hpp"
#include "app/view/icons.hpp"
#include "app/view/keywords_panel.hpp"
#include "../support/fixture.hpp"
#include "view_harness.hpp"

namespace qirt::view {
namespace {

using testing::ViewHarness;

// Positions of two terms as the edit message carries them: plain numbers, not values of the
// Keyword type.
constexpr std::uint8_t interior = 0, night = 4;

// Gives each test a fresh app with a script. Edits go in as messages through the same update
// function as other input, and the results are read in two places: the script's vocabulary and the
// text the field shows.
struct KeywordsEditor : ::testing::Test {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  const Vocabulary& vocabulary() const { return app.editor.script.vocabulary; }
  // A side of 0 means the English word and 1 the Urdu one. The term is a bare number, so a test
  // can also send one that no term has.
  void type(std::string text, std::uint8_t urdu_side, std::uint8_t keyword) {
    main::update(app, msg::KeywordEdited{std::move(text), urdu_side, keyword});
  }
  // Takes what was typed into account as well as the stored word, so the result can differ from
  // the vocabulary while the editor is open.
  std::string shown(Keyword keyword, bool urdu_side) const {
    return keyword_field_text(app, vocabulary(), keyword, urdu_side);
  }
};

TEST_F(KeywordsEditor, OpeningRemembersWhereItCameFromAndStartsWithNothingTyped) {
  for (bool from_settings : {false, true}) {
    // Closes what the pass before left open, so that each pass starts from the same state and only
    // the settings flag differs.
    main::close_overlays(app);
    app.settings_open = from_settings;
    // Planted so that the check for an empty map below means something: opening has to throw it
    // away.
    app.keyword_edits[{interior, 0}] = "left over";
    main::update(app, Message(MessageTag::OpenKeywords));
    EXPECT_TRUE(app.keywords_open);
    EXPECT_FALSE(app.settings_open);
    EXPECT_EQ(app.keywords_from_settings, from_settings);
    EXPECT_TRUE(app.keyword_edits.empty());
  }
}

TEST_F(KeywordsEditor, TypedTextStaysInTheFieldWhileTheScriptKeepsOnlyOwnWords) {
  struct Case {
    const char* typed;
    std::uint8_t urdu_side;
    std::optional<std::string> stored;  // the script's word afterwards
  };
  // The cases run in order on one app, so "INT." also has to remove the "INSIDE" stored just
  // before it, and the empty text has to do the same. Spaces around a word stay in the field but
  // are not stored.
  const Case cases[] = {
      {"INSIDE", 0, "INSIDE"},
      {"INT.", 0, std::nullopt},  // the usual word is no word of the script's own
      {"  INSIDE  ", 0, "INSIDE"},
      {"", 0, std::nullopt},
      {"اندر", 1, "اندر"},
  };
  main::update(app, Message(MessageTag::OpenKeywords));
  for (const Case& c : cases) {
    // Read anew for each case, so that each edit is held to exactly one step and not to a total at
    // the end.
    const std::uint64_t revision = app.editor.revision;
    type(c.typed, c.urdu_side, interior);
    const auto stored = vocabulary().get(c.urdu_side != 0, Keyword::Interior);
    EXPECT_EQ(stored ? std::optional<std::string>(*stored) : std::nullopt, c.stored) << c.typed;
    EXPECT_EQ(shown(Keyword::Interior, c.urdu_side != 0), c.typed);
    EXPECT_EQ(app.editor.revision, revision + 1) << "every edit marks the document unsaved";
  }
  // Opened again, a field shows the script's word or its placeholder.
  type("INT.", 0, interior);
  // Opening drops the typed texts. The English field then has no own word to show and is empty,
  // which lets the placeholder appear, while the Urdu field falls back to the stored word.
  main::update(app, Message(MessageTag::OpenKeywords));
  EXPECT_EQ(shown(Keyword::Interior, false), "");
  EXPECT_EQ(shown(Keyword::Interior, true), "اندر");
}

TEST_F(KeywordsEditor, ThePagesShowTheNewWordAtOnce) {
  // Ahmed speaks, an action follows and he speaks again, so the second cue carries the continued
  // mark. That mark comes from the vocabulary and is not in the source text, so it shows whether
  // the pages were laid out again.
  main::install_opened_document(app, fountain::parse("INT. ROOM - DAY\n\nAHMED\nOne.\n\nHe sits.\n\nAHMED\nTwo.\n"),
                                std::nullopt, std::nullopt);
  // Searches the text of the laid-out blocks. An entry can be empty, so it is tested before its
  // text is read.
  const auto shows = [this](std::string_view word) {
    return std::any_of(app.layout.layouts.begin(), app.layout.layouts.end(),
                       [word](const auto& l) { return l && l->text.find(word) != std::string::npos; });
  };
  ASSERT_TRUE(shows("(CONT'D)"));
  // Term 5 is the continued mark. No other call comes between the edit and the check, so the edit
  // itself must refresh the layout.
  type("(AGAIN)", 0, 5);
  EXPECT_TRUE(shows("AHMED (AGAIN)"));
  EXPECT_FALSE(shows("(CONT'D)"));
  main::update(app, Message(MessageTag::ResetKeywords));
  EXPECT_TRUE(shows("AHMED (CONT'D)"));
}

TEST_F(KeywordsEditor, ATermPastTheLastChangesNothing) {
  const std::uint64_t revision = app.editor.revision;
  // The number 8 lies just past the last term. The whole message is dropped: no word is stored, no
  // typed text is kept and the document does not count as changed.
  type("X", 0, 8);
  EXPECT_EQ(app.editor.revision, revision);
  EXPECT_TRUE(vocabulary().words.empty());
  EXPECT_TRUE(app.keyword_edits.empty());
}

TEST_F(KeywordsEditor, UsualWordsDropEveryOwnWordAndCountAsAChange) {
  type("NUIT", 0, night);
  type("شب", 1, night);
  // The second round has nothing left to drop, yet it still raises the revision by one: a reset
  // counts as a change whether or not there were own words.
  for (int round = 0; round < 2; ++round) {
    const std::uint64_t revision = app.editor.revision;
    main::update(app, Message(MessageTag::ResetKeywords));
    EXPECT_TRUE(vocabulary().words.empty());
    EXPECT_TRUE(app.keyword_edits.empty());
    EXPECT_EQ(app.editor.revision, revision + 1) << round;
  }
}

TEST_F(KeywordsEditor, FieldsShowTheUsualWordAsPlaceholderAndOnlyTheFirstHasAnId) {
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    app.keywords_open = true;
    ViewHarness h([this] { return view_keywords_panel(app); }, {1000, 800});
    // The list must hold exactly this one id in both interface languages. It belongs to the
    // English field of the first term even when the interface is in Urdu.
    EXPECT_EQ(h.focusable_ids(), std::vector<std::string>{"keyword-interior-en"});
    const gui::RecordingRenderer r = h.draw();
    // Words of both languages are expected on each pass, because the panel shows the two sides
    // next to each other whatever the interface language is.
    for (const char* placeholder : {"INT./EXT.", "(CONT'D)", "CUT TO:", "اندرونی/بیرونی", "کٹ:"})
      EXPECT_TRUE(testing::paragraph_with(r, placeholder)) << placeholder;
  }
}

TEST_F(KeywordsEditor, LabelsLightUpForOwnWordsAndTheResetButtonComesWithThem) {
  app.keywords_open = true;
  // Makes a new harness per call, so each drawing is built from the app's state at that moment.
  auto draw = [this] {
    ViewHarness h([this] { return view_keywords_panel(app); }, {1000, 800});
    return h.draw();
  };
  const ui::Palette& p = theme::current_palette();
  gui::RecordingRenderer r = draw();
  EXPECT_EQ(testing::paragraph_with(r, "Night")->color, p.text_secondary);
  EXPECT_FALSE(testing::paragraph_with(r, "Use the usual words"));

  // Own words on the Urdu side alone are enough to light the label, which stands for the term and
  // not for one language. Day stays muted, so the colour is decided term by term.
  type("شب", 1, night);
  r = draw();
  EXPECT_EQ(testing::paragraph_with(r, "Night")->color, p.text);
  EXPECT_EQ(testing::paragraph_with(r, "Day")->color, p.text_secondary);
  EXPECT_TRUE(testing::paragraph_with(r, "Use the usual words"));

  main::update(app, Message(MessageTag::ResetKeywords));
  app.keywords_open = true;
  r = draw();
  EXPECT_EQ(testing::paragraph_with(r, "Night")->color, p.text_secondary);
  EXPECT_FALSE(testing::paragraph_with(r, "Use the usual words"));
}

TEST_F(KeywordsEditor, TheBackLinkOnlyWhenOpenedFromTheSettings) {
  for (bool from_settings : {false, true}) {
    main::close_overlays(app);
    app.settings_open = from_settings;
    main::update(app, Message(MessageTag::OpenKeywords));
    ViewHarness h([this] { return view_keywords_panel(app); }, {1000, 800});
    // The chevron is the panel's one svg, so the count tells whether the link is there. Another
    // icon added to the panel would break this check.
    EXPECT_EQ(h.draw().svgs().size(), from_settings ? 1u : 0u) << "the back chevron";
    if (!from_settings) continue;
    // The chevron sits at the header's start: the panel's left, 12 from the right edge.
    h.click({1000 - 12 - 420 + 18 + 10, 52 + 18 + 14});
    // The click at 596, 84 must give a single message. It is then fed back into the app to check
    // the whole way back: settings open on the first tab, terms panel closed.
    ASSERT_EQ(h.messages.size(), 1u);
    main::update(app, h.messages[0]);
    EXPECT_TRUE(app.settings_open);
    EXPECT_EQ(app.settings_tab, 0);
    EXPECT_FALSE(app.keywords_open);
  }
}

TEST_F(KeywordsEditor, UrduMirrorsTheRows) {
  app.keywords_open = true;
  for (bool urdu : {false, true}) {
    testing::InterfaceLanguage language(urdu);
    app.ui_urdu = urdu;
    ViewHarness h([this] { return view_keywords_panel(app); }, {1000, 800});
    const gui::RecordingRenderer r = h.draw();
    const gui::RecordedParagraph* label = testing::paragraph_with(r, urdu ? "اندرونی اور بیرونی" : "Interior and exterior");
    const gui::RecordedParagraph* english = testing::paragraph_with(r, urdu ? "انگریزی" : "English");
    ASSERT_TRUE(label && english);
    if (urdu) {
      // In Urdu the panel covers 12 to 432, so the label must end before 433. In English it covers
      // 568 to 988, and the label must start after 567.
      EXPECT_LT(label->origin.x + label->ink.width, 12 + 420 + 1) << "the panel stands at the left";
      EXPECT_GT(label->origin.x, english->origin.x) << "labels at the right";
    } else {
      EXPECT_GT(label->origin.x, 1000 - 12 - 420 - 1);
      EXPECT_LT(label->origin.x, english->origin.x);
    }
  }
}

}  // namespace
}  // namespace qirt::view
