// Writing the scene breakdown of the open script to a real file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/files/breakdown_export.hpp"
#include "app/tests/support/fixture.hpp"

namespace qirt {
namespace {

// Exports the breakdown of a ready-made two-scene script to a temporary folder and reads the file
// back as raw bytes, so the byte order mark and line ends can be checked exactly. The same app
// then exports to a folder that does not exist. Both runs are judged by the return value, the disk
// and the toast left on the app.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(BreakdownExport, WritesTheFileAndSaysSo) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  testing::TempFolder folder("qirt-breakdown-export");
  const auto path = folder.path / "film - breakdown.csv";
  ASSERT_TRUE(files::export_breakdown_csv(app, path));
  const std::string bytes = file_bytes(path);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // With the first line feed at index n, the header and its CRLF run from 3 to n, which is n - 2
  // bytes.
  EXPECT_EQ(bytes.substr(3, bytes.find('\n') - 2), "#,Set,Scene,Time,Page,Length,Cast\r\n");
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  std::size_t lines = 0;
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    EXPECT_EQ(bytes[at - 1], '\r');
    ++lines;
  }
  EXPECT_EQ(lines, 3u);  // the header and two scenes
  // The match stops before the length column, so it does not depend on how long the scene is.
  EXPECT_NE(bytes.find("1,INT.,TEA STALL,NIGHT,1,"), std::string::npos) << bytes;
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Exported film - breakdown.csv");

  app.ui_urdu = true;
  // A failed export must report the problem in the interface language, and must not create the
  // missing parent folder.
  EXPECT_FALSE(files::export_breakdown_csv(app, folder.path / "missing" / "x.csv"));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->kind, ToastKind::Problem);
  EXPECT_TRUE(app.toast->text.starts_with("محفوظ نہیں ہو سکا: ")) << app.toast->text;
  EXPECT_FALSE(std::filesystem::exists(folder.path / "missing"));
}

}  // namespace
}  // namespace qirt
