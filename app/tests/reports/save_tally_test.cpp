// A save takes today's writing tally before it writes, so the file holds the
// words written up to the save; a serial's tally counts every episode.

#include <gtest/gtest.h>

#include "app/files/save.hpp"
#include "app/reports/goals.hpp"
#include "app/tests/serial/serial_fixture.hpp"
#include "qirt/store/file.hpp"

namespace qirt {
namespace {

struct SaveTally : testing::SerialTest {
  testing::TempFolder folder{"qirt-save-tally"};
};

TEST_F(SaveTally, TheSavedFileHoldsTodaysTallyUpToTheSave) {
  struct Case { const char* name; std::size_t episodes; } cases[] = {{"single script", 1}, {"serial of three", 3}};
  for (const Case& c : cases) {
    testing::ManualClock fresh;
    app = testing::plain_app(fresh);
    make_serial(c.episodes);
    editor::type_text(app.editor, " and a few more typed words");
    const std::int64_t total = goals::total_words(app);
    const std::filesystem::path path = folder.path / (std::to_string(c.episodes) + ".qirt");
    ASSERT_TRUE(files::save_to_path(app, path)) << c.name;
    auto loaded = store::load_serial(path.string());
    ASSERT_TRUE(loaded) << c.name;
    ASSERT_FALSE(loaded->script.writing.empty()) << c.name;
    const WritingDay& today = loaded->script.writing.back();
    EXPECT_EQ(today.day, goals::today_key(app)) << c.name;
    EXPECT_EQ(static_cast<std::int64_t>(today.finish), total) << c.name << ": every episode counted once";
    EXPECT_EQ(static_cast<std::int64_t>(today.credited_level()), total) << c.name << ": the typed words credited";
    EXPECT_EQ(loaded->serial.has_value(), c.episodes > 1) << c.name;
  }
}

}  // namespace
}  // namespace qirt
