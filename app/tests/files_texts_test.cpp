// The files' own messages read their words from the interface texts, so the
// English and the Urdu of a toast, a dialog title or a card's caption say the
// same thing and change together.

#include <gtest/gtest.h>

#include <functional>

#include "app/files/home_view.hpp"
#include "app/files/reveal.hpp"
#include "app/files/save_failure.hpp"
#include "app/files/serial.hpp"
#include "app/files/serial_edits.hpp"
#include "app/files/serial_export.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/saving.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

namespace slot = ui::slot;

// Returns an owned string, so that pieces can be joined with +. The slot number n is not checked
// here.
std::string piece(bool urdu, std::size_t n) { return std::string(ui::ui_text(urdu)[n]); }

TEST(FilesTexts, EachMessageIsTheTablesWordingInBothLanguages) {
  // Each row pairs a message as the app builds it with the same sentence put together by hand from
  // the table's slots. Both sides are functions of the language, so one row serves English and
  // Urdu, and a wording changed in the table moves both sides together.
  struct Case {
    const char* what;
    std::function<std::string(bool)> built;
    std::function<std::string(bool)> from_table;
  } cases[] = {
      {"a failed save", [](bool u) { return files::save_failure_text(u, "disk full"); },
       [](bool u) { return piece(u, slot::couldn_t_save) + "disk full" + piece(u, slot::check_that_the_folder_is_740); }},
      {"a file that does not open", [](bool u) { return i18n::open_failed(ui::ui_text(u), "damaged"); },
       [](bool u) {
         return piece(u, slot::couldn_t_open_that_file) + "damaged" + piece(u, slot::couldn_t_open_that_file_after);
       }},
      {"a save", [](bool u) { return i18n::saved_note(ui::ui_text(u), u, "rain.qirt"); },
       [](bool u) {
         if (!u) return piece(u, slot::saved) + "rain.qirt" + piece(u, slot::saved_after);
         // A right-to-left mark, U+200F, opens the Urdu sentence, and the file name sits between
         // U+2068 and U+2069, which isolate it. Without them a Latin name in first place could set
         // the direction of the whole line.
         return "\u200F" + piece(u, slot::saved) + "\u2068rain.qirt\u2069" + piece(u, slot::saved_after);
       }},
      {"a card opened a moment ago", [](bool u) { return view::relative_age_label(u, 1000, 1030); },
       [](bool u) { return piece(u, slot::just_now); }},
      {"a card opened two hours ago", [](bool u) { return view::relative_age_label(u, 0, 2 * 3600); },
       [](bool u) { return i18n::time_ago(ui::ui_text(u), u, 2, piece(u, slot::hour), piece(u, slot::hours)); }},
      {"a card opened a year ago", [](bool u) { return view::relative_age_label(u, 0, 400 * 86400); },
       [](bool u) { return i18n::time_ago(ui::ui_text(u), u, 1, piece(u, slot::year), piece(u, slot::years)); }},
      {"an episode that cannot be read",
       [](bool u) { return serial::unreadable_text(u, serial::UnreadableEpisode{2, 7, "damaged"}); },
       [](bool u) {
         // The 2 in the record is shown as it stands and the 7 is left out. The notes below count
         // differently: they take indexes, so index 1 reads as episode 2.
         return i18n::fill(i18n::fill(piece(u, slot::episode_could_not_be_read), "{n}", i18n::format_count(u, 2)),
                           "{error}", "damaged");
       }},
      {"one episode left unchanged", [](bool u) { return serial::left_unchanged_note(u, {1}); },
       [](bool u) { return i18n::fill(piece(u, slot::episode_left_unchanged), "{n}", i18n::format_count(u, 2)); }},
      {"episodes left unchanged", [](bool u) { return serial::left_unchanged_note(u, {0, 2}); },
       [](bool u) {
         // Indexes 0 and 2 read as episodes 1 and 3, joined by the language's own comma.
         return i18n::fill(piece(u, slot::episodes_left_unchanged), "{n}",
                           i18n::format_count(u, 1) + piece(u, slot::list_comma) + i18n::format_count(u, 3));
       }},
  };
  for (const Case& c : cases) {
    for (const bool urdu : {false, true}) {
      EXPECT_EQ(c.built(urdu), c.from_table(urdu)) << c.what << (urdu ? " in Urdu" : " in English");
    }
  }
  // The pieces are the tables' own, not a stale copy of them.
  EXPECT_EQ(files::save_failure_text(true, "x"),
            "محفوظ نہیں ہو سکا: x۔ دیکھ لیں کہ فولڈر میں لکھنے کی اجازت ہے، پھر دوبارہ کوشش کریں۔");
  EXPECT_EQ(serial::left_unchanged_note(false, {4}),
            " Episode 5 could not be read or written and was left unchanged.");
  // The two times lie 180 seconds apart, which makes 3 minutes, written in Urdu digits.
  EXPECT_EQ(view::relative_age_label(true, 0, 3 * 60), "۳ منٹ پہلے");
}

// The caption of the card of the script that is open now.
TEST(FilesTexts, TheOpenScriptsCardSaysOpenNowFromTheTable) {
  testing::ManualClock clock;
  for (const bool urdu : {false, true}) {
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    app.path = "/tmp/qirt-files-texts/rain.qirt";
    home::RecentCard card;
    // The card carries the app's own path, which ties it to the open script. Only the start of the
    // caption is compared, so the facts after it are free to change.
    card.path = app.path->string();
    card.name = "rain.qirt";
    EXPECT_TRUE(home::card_facts(app, card, 0).starts_with(piece(urdu, slot::open_now))) << urdu;
  }
}

// Saving through the window: the toast is the table's wording around the
// file's name, or around why the file could not be written.
TEST(FilesTexts, ASaveAndAFailedSaveToastTheTablesWords) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-files-texts");
  for (const bool urdu : {false, true}) {
    SCOPED_TRACE(urdu ? "Urdu" : "English");
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    // Both passes share one folder, so each language saves under its own name and the Urdu save
    // does not land on the English file.
    const auto saved = folder.path / (urdu ? "barish.qirt" : "rain.qirt");
    (void)main::update(app, msg::SaveAsPathChosen{msg::FileChoice{saved.string(), 0}, std::nullopt});
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->text, i18n::saved_note(ui::ui_text(urdu), urdu, saved.filename().string()));
    EXPECT_EQ(app.toast->kind, ToastKind::Success);
    EXPECT_EQ(app.path, saved);

    // The parent folder does not exist, and the test relies on saving not to create it, so this
    // write fails.
    const auto nowhere = folder.path / "no such folder" / "rain.qirt";
    (void)main::update(app, msg::SaveAsPathChosen{msg::FileChoice{nowhere.string(), 0}, std::nullopt});
    ASSERT_TRUE(app.toast);
    // Only the two ends are compared, because the reason for the failure stands between them and
    // does not come from the table.
    EXPECT_TRUE(app.toast->text.starts_with(piece(urdu, slot::couldn_t_save))) << app.toast->text;
    EXPECT_TRUE(app.toast->text.ends_with(piece(urdu, slot::check_that_the_folder_is_740))) << app.toast->text;
    EXPECT_EQ(app.toast->kind, ToastKind::Problem);
    EXPECT_EQ(app.path, saved) << "the document keeps the file it was saved to";
  }
  // The loop builds its expected toast with saved_note itself, so it cannot notice a change inside
  // that function. This last save is held against the literal Urdu sentence instead.
  App app = testing::app_with_script(clock);
  app.ui_urdu = true;
  (void)main::update(app, msg::SaveAsPathChosen{msg::FileChoice{(folder.path / "rain.qirt").string(), 0}, std::nullopt});
  ASSERT_TRUE(app.toast);
  // Read from the right, the Latin name first.
  EXPECT_EQ(app.toast->text, "\u200F\u2068rain.qirt\u2069 محفوظ ہو گیا");
}

// A serial's refusals: a Fountain copy of several episodes, and cutting the last one.
TEST(FilesTexts, TheSerialsRefusalsAreTheTablesWords) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-files-texts-serial");
  for (const bool urdu : {false, true}) {
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    app.serial = serial::new_serial_state({{store::EpisodeImage::make(1, {})}, {}, 2, 3});
    const auto fountain = folder.path / "rain.fountain";
    (void)main::update(app, msg::SaveAsPathChosen{msg::FileChoice{fountain.string(), 0}, std::nullopt});
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->text, piece(urdu, slot::a_serials_episodes_are_kept));
    // The toast alone does not prove that nothing was written, so the disk is checked as well.
    EXPECT_FALSE(std::filesystem::exists(fountain));

    // With an empty episode list the open episode is the last one, and cutting it must be refused.
    app.serial = serial::new_serial_state({{}, {}, 0, 1});
    (void)main::update(app, Message(MessageTag::DeleteEpisode));
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->text, piece(urdu, slot::a_serial_keeps_at_least));
  }
}

// Print with no viewer to start: the PDF is written all the same, and the
// toast says so in the table's words, with Show for the file.
TEST(FilesTexts, PrintWithoutAViewerSaysSoInTheTablesWords) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-files-texts-print");
  std::optional<std::filesystem::path> handed;
  // Stands in for the system's PDF viewer: it records the path it is handed and then fails. Its
  // error text is what the toast must carry in place of {error}.
  files::inject_default_program([&](const std::filesystem::path& p) -> Status {
    handed = p;
    return make_error("no viewer for PDF files");
  });
  for (const bool urdu : {false, true}) {
    App app = testing::app_with_script(clock);
    app.ui_urdu = urdu;
    (void)main::update(app, MessageTag::Print);
    ASSERT_TRUE(app.toast);
    EXPECT_EQ(app.toast->text,
              i18n::fill(piece(urdu, slot::couldn_t_open_the_pdf_to_print), "{error}", "no viewer for PDF files"));
    EXPECT_EQ(app.toast->kind, ToastKind::Problem);
    ASSERT_TRUE(handed);
    // The failed start must leave the PDF where it is, since the toast's action points to that
    // same path.
    EXPECT_TRUE(std::filesystem::exists(*handed));
    EXPECT_EQ(app.toast->action, ToastAction(toast_action::ShowInFolder{handed->string()}));
  }
  // The injected function is not part of an app and captures a local variable by reference, so it
  // has to be taken out before this test returns.
  files::inject_default_program(nullptr);
}

}  // namespace
}  // namespace qirt
