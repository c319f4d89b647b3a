// Saving and exporting as an ordinary user meets permissions: a folder that
// cannot be written, a file marked read-only, another user's file. Each write
// is refused with a toast; the old file stays byte for byte, no temporary is
// left and the document stays unsaved. These run as "nobody" in a child
// process, so they need root to start; elsewhere they are skipped, saying so.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/files/breakdown_export.hpp"
#include "app/files/export.hpp"
#include "app/files/home_actions.hpp"
#include "app/files/pdf_export.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/save.hpp"
#include "app/files/serial_export.hpp"
#include "app/shell/update.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"
#include "serial/serial_fixture.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"
#include "support/tasks.hpp"
#include "support/other_user.hpp"

namespace qirt {
namespace {

using testing::read_all;
using testing::names_in;

// Who owns what: the folder and the file, and the file's mode.
enum class Layout { ReadOnlyFolder, ReadOnlyFile, OtherUsersFile };
constexpr Layout layouts[] = {Layout::ReadOnlyFolder, Layout::ReadOnlyFile, Layout::OtherUsersFile};

const char* name_of(Layout layout) {
  switch (layout) {
    case Layout::ReadOnlyFolder: return "a folder of another user";
    case Layout::ReadOnlyFile: return "a file marked read-only in the writer's own folder";
    case Layout::OtherUsersFile: return "another user's file in the writer's own folder";
  }
  return "?";
}

void arrange(Layout layout, const std::filesystem::path& folder, const std::filesystem::path& file) {
  ::chmod(folder.c_str(), 0755);
  ::chmod(file.c_str(), layout == Layout::ReadOnlyFile ? 0444 : 0644);
  if (layout != Layout::ReadOnlyFolder) {
    ASSERT_EQ(::chown(folder.c_str(), testing::nobody_uid, testing::nobody_gid), 0);
  }
  if (layout == Layout::ReadOnlyFile) {
    ASSERT_EQ(::chown(file.c_str(), testing::nobody_uid, testing::nobody_gid), 0);
  }
}

// What a write left in the document: "" when it failed as it should.
std::string refused(const App& app, std::uint64_t saved) {
  if (!app.toast) return "no toast";
  if (app.toast->kind != ToastKind::Problem) return "not a problem toast: " + app.toast->text;
  if (app.editor.saved_revision != saved) return "marked saved: " + app.toast->text;
  // Refused for the permission, not for some other reason along the way.
  const std::string& text = app.toast->text;
  if (text.find(std::strerror(EACCES)) == std::string::npos && text.find("readonly") == std::string::npos)
    return "refused for another reason: " + text;
  return "";
}

TEST(PermissionFaults, WritesAreRefusedAndLeaveEverythingAsItWas) {
  if (!testing::can_become_nobody()) GTEST_SKIP() << "needs root to run the writes as the user nobody";
  struct Write {
    const char* name;
    const char* file;
    bool into_new_file;  // writes a file of its own beside the target, which only a closed folder stops
    std::function<std::string(App&, const std::filesystem::path&)> run;
  };
  auto document = [](void (*write)(App&, const std::filesystem::path&)) {
    return [write](App& app, const std::filesystem::path& path) {
      const std::uint64_t saved = app.editor.saved_revision;
      write(app, path);
      return refused(app, saved);
    };
  };
  const Write writes[] = {
      {"PDF export", "tea.pdf", false,
       document([](App& app, const std::filesystem::path& p) { main::export_pdf_to_path(app, p); })},
      {"Fountain export", "tea.fountain", false,
       document([](App& app, const std::filesystem::path& p) { main::export_to_path(app, FileKind::Fountain, p); })},
      {"Final Draft export", "tea.fdx", false,
       document([](App& app, const std::filesystem::path& p) { main::export_to_path(app, FileKind::Fdx, p); })},
      {"breakdown CSV", "tea.csv", false,
       document([](App& app, const std::filesystem::path& p) { files::export_breakdown_csv(app, p); })},
      {"saving over a Fountain file", "tea.fountain", false,
       document([](App& app, const std::filesystem::path& p) { (void)files::save_to_path(app, p); })},
      {"saving the open Fountain file", "tea.fountain", false,
       document([](App& app, const std::filesystem::path& p) {
         app.path = p;
         (void)files::save(app);
       })},
      {"Save As onto another .qirt", "other.qirt", false,
       document([](App& app, const std::filesystem::path& p) { (void)files::save_to_path(app, p); })},
      {"saving the open .qirt", "tea.qirt", false,
       document([](App& app, const std::filesystem::path& p) {
         app.path = p;
         (void)files::save(app);
       })},
      {"prefs", "prefs.txt", false,
       [](App&, const std::filesystem::path& p) -> std::string {
         Prefs prefs;
         prefs.zoom = 2.0f;
         const Status saved = prefs::save_prefs(p, prefs);
         if (saved) return "prefs were written";
         return saved.error().text.find(std::strerror(EACCES)) == std::string::npos ? saved.error().text : "";
       }},
      {"duplicate", "tea.qirt", true,
       [](App&, const std::filesystem::path& p) -> std::string {
         return home::duplicate_script_file(p, "{name} copy") ? "a copy was made" : "";
       }},
  };
  testing::ManualClock clock;
  for (const Layout layout : layouts) {
    for (const Write& write : writes) {
      if (write.into_new_file && layout != Layout::ReadOnlyFolder) continue;
      SCOPED_TRACE(std::string(name_of(layout)) + ", " + write.name);
      testing::TempFolder folder("qirt-permission-faults");
      const auto target = folder.path / write.file;
      App app = testing::app_with_script(clock);
      if (target.extension() == ".qirt") {
        ASSERT_TRUE(store::save_file(target.string(), fountain::parse("INT. ROOM - DAY\n\nOld text.\n"), std::nullopt));
      } else {
        std::ofstream(target, std::ios::binary) << "old bytes";
      }
      arrange(layout, folder.path, target);
      const std::string before = read_all(target);
      ++app.editor.revision;
      EXPECT_EQ(testing::as_nobody([&] { return write.run(app, target); }), "");
      EXPECT_EQ(read_all(target), before);
      EXPECT_EQ(names_in(folder.path), std::vector<std::string>{write.file}) << "no temporary is left";
      ::chown(folder.path.c_str(), 0, 0);
    }
  }
}

// The versions of a file this user may not change are shown, not offered for change.
TEST(PermissionFaults, VersionsAreReadOnlyWhereTheUserMayNotWrite) {
  if (!testing::can_become_nobody()) GTEST_SKIP() << "needs root to open the panel as the user nobody";
  struct Case {
    std::optional<Layout> layout;  // none: the writer's own file in the writer's own folder
    bool read_only;
  };
  const Case cases[] = {{Layout::ReadOnlyFolder, true},
                        {Layout::ReadOnlyFile, true},
                        {Layout::OtherUsersFile, true},
                        {std::nullopt, false}};
  testing::ManualClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout ? name_of(*c.layout) : "the writer's own file");
    testing::TempFolder folder("qirt-permission-versions");
    const auto file = folder.path / "tea.qirt";
    ASSERT_TRUE(store::save_file(file.string(), fountain::parse("INT. ROOM - DAY\n\nOld text.\n"), std::nullopt));
    if (c.layout) {
      arrange(*c.layout, folder.path, file);
    } else {
      ASSERT_EQ(::chown(folder.path.c_str(), testing::nobody_uid, testing::nobody_gid), 0);
      ASSERT_EQ(::chown(file.c_str(), testing::nobody_uid, testing::nobody_gid), 0);
    }
    App app = testing::app_with_script(clock);
    app.path = file;
    EXPECT_EQ(testing::as_nobody([&]() -> std::string {
                (void)main::update(app, Message(MessageTag::ToggleVersions));
                if (!app.versions_panel) return "the panel did not open";
                return app.versions_read_only == c.read_only ? "" : "read-only is the other way round";
              }),
              "");
    ::chown(folder.path.c_str(), 0, 0);
  }
}

using SerialPermissionFaults = testing::SerialTest;

// A serial's episode files and its PDF into a folder of another user.
TEST_F(SerialPermissionFaults, EpisodeFilesAndTheSerialPdfAreRefused) {
  if (!testing::can_become_nobody()) GTEST_SKIP() << "needs root to export as the user nobody";
  make_serial(2);
  testing::TempFolder folder("qirt-permission-serial");
  app.path = folder.path / "Drama.qirt";
  const auto out = folder.path / "out";
  std::filesystem::create_directories(out);
  const auto old_episode = out / "Drama - Episode 01.fountain";
  { std::ofstream(old_episode, std::ios::binary) << "old bytes"; }
  ::chmod(out.c_str(), 0755);
  app.export_format = 3;
  EXPECT_EQ(testing::as_nobody([&]() -> std::string {
              auto toast_of = [&](const Task& task) -> std::string {
                app.toast.reset();
                const auto messages = testing::emitted(task);
                if (messages.size() != 1) return "the export gave " + std::to_string(messages.size()) + " messages";
                (void)main::update(app, messages[0]);
                if (!app.toast || app.toast->kind != ToastKind::Problem) return "no problem toast";
                if (app.toast->text.find(std::strerror(EACCES)) == std::string::npos)
                  return "refused for another reason: " + app.toast->text;
                return "";
              };
              if (std::string failed = toast_of(serial::export_episodes_to_folder(app, out)); !failed.empty())
                return "episode files: " + failed;
              if (std::string failed = toast_of(serial::export_serial_pdf(app, out / "Drama.pdf")); !failed.empty())
                return "serial PDF: " + failed;
              return "";
            }),
            "");
  EXPECT_EQ(read_all(old_episode), "old bytes");
  EXPECT_EQ(names_in(out), std::vector<std::string>{"Drama - Episode 01.fountain"});
}

}  // namespace
}  // namespace qirt
