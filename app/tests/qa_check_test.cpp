// The QA run's checker (tools/qa_check) on folders made here: a run whose
// every shot differs from the one before passes, and a step that left the
// window as it was, or changed only a caret's worth of it, fails by name.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cairo.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/shell/qa.hpp"
#include "qirt/store/file.hpp"
#include "support/fixture.hpp"
#include "support/spawn.hpp"

namespace qirt {
namespace {

constexpr int width = 40, height = 30;

// A shot: a background of its own shade and a dark square, so it is not one
// colour, with `columns` white columns over it (one is a caret's worth).
void write_shot(const std::filesystem::path& file, int shade, int columns = 0) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, shade / 255.0, 0.5, 0.5);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 2, 2, 4, 4);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 10, 0, columns, height);
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

struct Checked {
  int status = -1;
  std::string out;
};

Checked run_check(const std::filesystem::path& folder) {
  const auto out_file = folder / "check.out";
  const int fd = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t pid = testing::spawn_process(
      {.args = {QIRT_QA_CHECK, folder.string(), std::to_string(width), std::to_string(height)}, .stdout_fd = fd});
  ::close(fd);
  Checked c;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) c.status = WEXITSTATUS(status);
  std::ostringstream text;
  text << std::ifstream(out_file).rdbuf();
  c.out = text.str();
  return c;
}

// A folder as a good run leaves it: every shot a shade of its own, and the scratch document.
struct QaCheck : ::testing::Test {
  testing::TempFolder folder{"qirt-qa-check"};
  std::vector<std::string> names = qa::shot_names();
  void SetUp() override {
    ASSERT_GE(names.size(), 3u);
    for (std::size_t i = 0; i < names.size(); ++i) write_shot(shot(i), static_cast<int>(i * 3 % 256));
    Script script;
    script.blocks.push_back(Block::make(BlockKind::Action, "Rain."));
    ASSERT_TRUE(store::save_file((folder.path / "qa-versions.qirt").string(), script, std::nullopt).ok());
  }
  std::filesystem::path shot(std::size_t i) const { return folder.path / (names[i] + ".png"); }
};

TEST_F(QaCheck, AStepThatChangedNothingTheWriterSeesFailsTheRunByName) {
  const Checked good = run_check(folder.path);
  EXPECT_EQ(good.status, 0) << good.out;

  // Shot 2 made from shot 1 (the same shade) with white columns over it.
  struct Case {
    const char* what;
    int columns;
    bool fails;
  };
  const Case cases[] = {
      {"the same window again", 0, true},
      {"only a caret blinked", 1, true},
      {"a band of the window changed", 10, false},
  };
  for (const Case& c : cases) {
    write_shot(shot(2), 3, c.columns);
    const Checked r = run_check(folder.path);
    const std::string line = shot(2).string() + " shows what " + names[1] + " showed";
    EXPECT_EQ(r.status, c.fails ? 1 : 0) << c.what << ": " << r.out;
    EXPECT_EQ(r.out.find(line) != std::string::npos, c.fails) << c.what << ": " << r.out;
  }
}

}  // namespace
}  // namespace qirt
