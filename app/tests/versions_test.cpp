/*
 * Checks date labels on their own, then follows saved versions through a .qirt file in a temporary
 * folder: saving, daily versions, deleting, undoing and restoring. Most tests save the script so
 * that the App has an open file, add a version, change something, then compare the App with what
 * the store lists. Order counts, since the first save to a path makes it the open file and only a
 * later save can add a daily version. Some tests call the versions functions directly; the last
 * two send messages through main::update, which also opens and closes the panel and the
 * comparison.
 */
#include <gtest/gtest.h>

#include "app/files/save.hpp"
#include "app/files/unix_time.hpp"
#include "app/files/versions.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/shell/update.hpp"
#include "app/view/date_label.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/store/versions.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

TEST(DateLabels, DatesAndRelativeDays) {
  struct Case {
    bool urdu;
    const char* date;
    const char* today;
    const char* label;
  };
  // The year is left out when it matches today's. A month is clamped to 1..12, so 13 gives Dec and
  // 00 gives Jan, while a day of 40 passes through and an unreadable day becomes 1. A date without
  // three parts comes back unchanged.
  const Case labels[] = {
      {false, "2024-03-05", "2024-07-01", "5 Mar"},
      {false, "2024-03-05", "2025-01-01", "5 Mar 2024"},
      {false, "2024-13-40", "2025-01-01", "40 Dec 2024"},
      {false, "2024-00-x", "2024-01-01", "1 Jan"},
      {false, "2024-03", "2024-01-01", "2024-03"},
      {true, "2024-03-05", "2025-01-01", "۵ مارچ ۲۰۲۴"},
  };
  for (const Case& c : labels) EXPECT_EQ(view::date_label(c.urdu, c.date, c.today), c.label) << c.date;

  // Near days are named by their distance: 0 is Today, 1 is Yesterday, 3 is "3 days ago". From 27
  // February to 5 March 2024 is 7 days, as that year has a 29 February, and this falls back to the
  // plain date, as does a future day. Text that is no date is returned as it is.
  const Case relative[] = {
      {false, "2024-03-05", "2024-03-05", "Today"},  {false, "2024-03-04", "2024-03-05", "Yesterday"},
      {false, "2024-03-02", "2024-03-05", "3 days ago"}, {false, "2024-02-27", "2024-03-05", "27 Feb"},
      {false, "2024-03-06", "2024-03-05", "6 Mar"},  {true, "2024-03-05", "2024-03-05", "آج"},
      {true, "2024-03-03", "2024-03-05", "۲ دن پہلے"}, {false, "not a date", "2024-03-05", "not a date"},
  };
  for (const Case& c : relative) EXPECT_EQ(view::relative_day_label(c.urdu, c.date, c.today), c.label) << c.date;
}

struct VersionsTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-versions"};
  App app = testing::app_with_script(clock);
  std::filesystem::path file = folder.path / "rain.qirt";
  std::string today = view::local_date(static_cast<std::int64_t>(files::unix_seconds()));

  // Asks the store at each call, newest version first, so a list kept in a variable does not
  // follow later changes. The result is dereferenced unchecked: the file must be there to read.
  std::vector<store::VersionInfo> listed() { return *store::list_versions(file.string(), 0); }
};

TEST_F(VersionsTest, OutsideAQirtFileTheWriterIsTold) {
  (void)versions::save_named_version(app);
  ASSERT_TRUE(app.toast);
  EXPECT_FALSE(app.toast->expires);
  EXPECT_TRUE(app.toast->text.starts_with("Versions are kept inside a .qirt file."));
  EXPECT_FALSE(versions::daily_version_request(app, file));
}

TEST_F(VersionsTest, NamedVersionsCountOnlyNamedOnes) {
  ASSERT_TRUE(files::save_to_path(app, file));
  const std::string date = view::date_label(false, today, today);
  (void)versions::save_named_version(app);
  EXPECT_EQ(app.toast->text, "Saved version “Draft 1 · " + date + "”");
  app.editor.script.blocks.back().text += " Again.";
  ASSERT_TRUE(store::add_version(file.string(), app.editor.script, "Exported PDF", 0, store::VersionKind::Export).ok());
  (void)versions::save_named_version(app);
  const auto rows = listed();
  ASSERT_EQ(rows.size(), 3u);
  // Three rows exist, yet the new name is Draft 2 and not Draft 3: the Export row is left out of
  // the numbering.
  EXPECT_EQ(rows.front().label, "Draft 2 · " + date);
}

TEST_F(VersionsTest, OneDailyRequestPerFileEpisodeAndDay) {
  ASSERT_TRUE(files::save_to_path(app, file));
  const auto first = versions::daily_version_request(app, file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, "Start of " + view::date_label(false, today, today));
  EXPECT_EQ(first->episode, 0);
  EXPECT_LE(first->since, static_cast<std::int64_t>(files::unix_seconds()));
  EXPECT_GT(first->since + 86400, static_cast<std::int64_t>(files::unix_seconds()));
  // Nothing was saved in between, so it is the first request itself that marks the day as done for
  // this file.
  EXPECT_FALSE(versions::daily_version_request(app, file));
  EXPECT_FALSE(versions::daily_version_request(app, folder.path / "other.qirt"));
}

// The day's first save keeps the text as it stood before it in the file.
TEST_F(VersionsTest, TheDaysFirstSaveKeepsTheTextBeforeIt) {
  ASSERT_TRUE(files::save_to_path(app, file));  // not yet the open file: no request
  EXPECT_TRUE(listed().empty());
  const auto before = app.editor.script.blocks;
  app.editor.script.blocks.back().text += " Changed.";
  // The text is changed directly and not through the editor, so the test has to advance the
  // revision itself.
  ++app.editor.revision;
  ASSERT_TRUE(files::save_to_path(app, file));
  auto rows = listed();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, store::VersionKind::Daily);
  EXPECT_EQ(store::load_version(file.string(), rows[0].id)->blocks, before);
  ASSERT_TRUE(files::save_to_path(app, file));
  EXPECT_EQ(listed().size(), 1u);
}

TEST_F(VersionsTest, DeleteUndoAndRestore) {
  ASSERT_TRUE(files::save_to_path(app, file));
  const auto original = app.editor.script.blocks;
  (void)versions::save_named_version(app);
  const std::int64_t id = listed().front().id;
  app.editor.script.blocks.back().text = "Something else entirely.";

  (void)versions::delete_version(app, id);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(app.toast->text, "Deleted “Draft 1 · " + view::date_label(false, today, today) + "”");
  (void)versions::undo_delete_version(app);
  ASSERT_EQ(listed().size(), 1u);
  // Undo gives back the old id, so an id held from before the delete still works, as in the
  // restore below.
  EXPECT_EQ(listed().front().id, id);

  // Restore takes the version's name from the open panel's rows, so the panel is filled here for
  // the "Before restoring" label.
  app.versions_panel = listed();
  (void)versions::restore_version(app, id);
  EXPECT_EQ(app.editor.script.blocks, original);
  EXPECT_EQ(app.path, file);
  // No ordinary revision reaches this value, so the restored text can't pass for already saved.
  EXPECT_EQ(app.editor.saved_revision, std::numeric_limits<std::uint64_t>::max());
  const auto rows = listed();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.front().kind, store::VersionKind::Restore);
  EXPECT_TRUE(rows.front().label.starts_with("Before restoring “Draft 1"));
  EXPECT_EQ(store::load_version(file.string(), rows.front().id)->blocks.back().text, "Something else entirely.");
}

TEST_F(VersionsTest, RestoreShiftsTodaysTallyClamped) {
  struct Case {
    std::uint32_t start, finish;
    std::size_t current_words, version_words;
    std::uint32_t want_start, want_finish;
  };
  // Both ends of the tally move by version words minus current words. 200 - 1000 = -800 would take
  // 100 and 400 below zero, so both stop at 0; 1500 - 1000 = 500 gives 600 and 900.
  const Case cases[] = {{100, 400, 1000, 200, 0, 0}, {100, 400, 1000, 1500, 600, 900}};
  for (const Case& c : cases) {
    auto words = [](std::size_t n) {
      std::string text;
      for (std::size_t i = 0; i < n; ++i) text += "word ";
      return text;
    };
    Script version;
    version.blocks = {Block{BlockKind::Action, words(c.version_words)}};
    Script current;
    current.blocks = {Block{BlockKind::Action, words(c.current_words)}};
    WritingDay day;
    day.day = today;
    day.start = c.start;
    day.finish = c.finish;
    current.writing = {day};
    // Each case starts without the versions the last one left in the file.
    std::filesystem::remove(file);
    main::install_opened_document(app, version, std::nullopt, std::nullopt);
    ASSERT_TRUE(files::save_to_path(app, file));
    const std::int64_t id = *store::add_named_version(file.string(), version, "v", 0);
    main::install_opened_document(app, current, file, std::nullopt);
    // Set again after the install, so the restore starts from exactly this tally, whatever the
    // install did to it.
    app.editor.script.writing = {day};
    (void)versions::restore_version(app, id);
    ASSERT_EQ(app.editor.script.writing.size(), 1u);
    EXPECT_EQ(app.editor.script.writing[0].start, c.want_start) << c.version_words;
    EXPECT_EQ(app.editor.script.writing[0].finish, c.want_finish) << c.version_words;
  }
}

// The Compare screen's Restore, as the writer presses it: opening the
// comparison closed the panel, so the name comes from the comparison.
TEST_F(VersionsTest, RestoringFromTheComparisonKeepsTheVersionsName) {
  ASSERT_TRUE(files::save_to_path(app, file));
  main::update(app, Message(MessageTag::SaveVersion));
  const store::VersionInfo saved = listed().front();
  editor::move_caret_to_script_edge(app.editor, true, false);
  editor::type_text(app.editor, " And more.");
  main::update(app, Message(MessageTag::ToggleVersions));
  main::update(app, msg::CompareWithVersion{static_cast<std::uint64_t>(saved.id)});
  ASSERT_TRUE(app.comparison);
  EXPECT_FALSE(app.versions_panel);

  main::update(app, msg::RestoreVersion{static_cast<std::uint64_t>(saved.id)});
  EXPECT_FALSE(app.comparison);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Restored “" + saved.label + "”. Your previous text was saved as a version.");
  const auto rows = listed();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.front().kind, store::VersionKind::Restore);
  EXPECT_EQ(rows.front().label, "Before restoring “" + saved.label + "”");
}

TEST_F(VersionsTest, DeletingTheComparedVersionClosesTheComparison) {
  ASSERT_TRUE(files::save_to_path(app, file));
  main::update(app, Message(MessageTag::SaveVersion));
  main::update(app, Message(MessageTag::SaveVersion));
  const std::int64_t older = listed().back().id, newer = listed().front().id;
  main::update(app, msg::CompareWithVersion{static_cast<std::uint64_t>(older)});
  ASSERT_TRUE(app.comparison);
  main::update(app, Message(MessageTag::ToggleVersions));
  ASSERT_TRUE(app.versions_panel);

  main::update(app, msg::DeleteVersion{static_cast<std::uint64_t>(newer)});  // another one: it stays
  EXPECT_TRUE(app.comparison);
  main::update(app, msg::DeleteVersion{static_cast<std::uint64_t>(older)});
  EXPECT_FALSE(app.comparison);
  EXPECT_FALSE(app.comparison_open);
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Deleted “Draft 1")) << app.toast->text;
  // Undo brings it back, and nothing is left that points at a missing version.
  main::update(app, Message(MessageTag::UndoDeleteVersion));
  // Both versions were deleted, and undo returns only the last one: 2 - 2 + 1 = 1.
  EXPECT_EQ(listed().size(), 1u);
}

}  // namespace
}  // namespace qirt
