// Print as the desktop meets it: the PDF is written and handed to the desktop's
// viewer for PDF files. Each run is this test binary started again with a
// private set of desktop folders: one whose only PDF viewer is a stand-in that
// copies the file it is given, and one with no viewer at all. No program of
// the machine is ever started.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/shell/update.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"
#include "support/spawn.hpp"

namespace qirt {
namespace {

using namespace std::chrono_literals;

// ---- the driver

TEST(PrintDriver, PrintsWhenStartedAsTheDriver) {
  if (!std::getenv("QIRT_PRINT_DRIVER")) return;
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  (void)main::update(app, MessageTag::Print);
  ASSERT_TRUE(app.toast);
  std::cout << "TOAST " << int(app.toast->kind) << (app.toast->action ? " show " : " - ") << app.toast->text << "\n"
            << std::flush;
}

// ---- the tests

struct Print : ::testing::Test {
  testing::TempFolder folder{"qirt-print"};

  // The driver's standard output, run with the desktop folders under `desktop`.
  std::string print_with(const std::filesystem::path& desktop) {
    std::vector<std::string> env = {
        "HOME=" + folder.path.string(),
        "TMPDIR=" + folder.path.string(),
        "XDG_DATA_HOME=" + (desktop / "data").string(),
        "XDG_DATA_DIRS=" + (desktop / "share").string(),
        "XDG_CONFIG_HOME=" + (desktop / "config").string(),
        "XDG_CONFIG_DIRS=" + (desktop / "config-dirs").string(),
        "GIO_USE_VFS=local",
        "QIRT_PRINT_DRIVER=1",
    };
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    int out[2];
    if (::pipe(out) != 0) return {};
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t driver = testing::spawn_process(
        {.args = {self, "--gtest_filter=PrintDriver.PrintsWhenStartedAsTheDriver"}, .env = env, .stdout_fd = out[1]});
    ::close(out[1]);
    const std::string text = testing::read_until_closed(out[0], 60s);
    if (driver > 0) {
      ::kill(driver, SIGKILL);
      ::waitpid(driver, nullptr, 0);
    }
    return text;
  }
};

TEST_F(Print, OpensThePdfInTheDesktopsViewer) {
  if (!std::filesystem::exists("/usr/share/mime/mime.cache")) GTEST_SKIP() << "needs the shared MIME database";
  const std::filesystem::path desktop = folder.path / "desktop";
  const std::filesystem::path printed = folder.path / "printed.pdf";
  std::filesystem::create_directories(desktop / "data" / "applications");
  std::filesystem::create_directories(desktop / "share");
  std::filesystem::create_directories(desktop / "config");
  std::filesystem::create_symlink("/usr/share/mime", desktop / "share" / "mime");
  const std::filesystem::path viewer = folder.path / "viewer.sh";
  std::ofstream(viewer) << "#!/bin/sh\ncp \"$1\" '" << printed.string() << "'\n";
  ::chmod(viewer.c_str(), 0755);
  std::ofstream(desktop / "data" / "applications" / "qirt-test-viewer.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=" << viewer.string()
      << " %f\nMimeType=application/pdf;\n";
  std::ofstream(desktop / "config" / "mimeapps.list")
      << "[Default Applications]\napplication/pdf=qirt-test-viewer.desktop\n";

  const std::string out = print_with(desktop);
  EXPECT_NE(out.find("TOAST 1 - Opening the PDF to print: it prints as it exports."), std::string::npos) << out;
  for (int i = 0; i < 3000 && !std::filesystem::exists(printed); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(std::filesystem::exists(printed)) << "the viewer was given the PDF";
  EXPECT_TRUE(testing::read_all(printed).starts_with("%PDF-"));
}

TEST_F(Print, TellsTheWriterWhenNoViewerStarts) {
  const std::filesystem::path desktop = folder.path / "bare";
  std::filesystem::create_directories(desktop);
  const std::string out = print_with(desktop);
  EXPECT_NE(out.find("TOAST 0 show Couldn’t open the PDF to print: "), std::string::npos) << out;
  EXPECT_EQ(out.find("Opening the PDF"), std::string::npos) << "no word of success";
}

}  // namespace
}  // namespace qirt
