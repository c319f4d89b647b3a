// Exporting the open script as one PDF.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/files/pdf_export.hpp"
#include "app/files/save.hpp"
#include "qirt/store/versions.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

using testing::read_all;

TEST(PdfExport, WritesThePagesKeepsAVersionAndOffersTheFolder) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-pdf-export");
  App app = testing::app_with_script(clock);
  const auto script = folder.path / "tea.qirt";
  ASSERT_TRUE(files::save_to_path(app, script));
  const auto pdf = folder.path / "tea.pdf";
  main::export_pdf_to_path(app, pdf);
  const std::string bytes = read_all(pdf);
  EXPECT_TRUE(bytes.starts_with("%PDF-"));
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Exported tea.pdf");
  EXPECT_EQ(app.toast->kind, ToastKind::Success);
  ASSERT_TRUE(app.toast->action);
  const auto* show = std::get_if<toast_action::ShowInFolder>(&*app.toast->action);
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->path, pdf.string());
  auto versions = store::list_versions(script.string(), 0);
  ASSERT_TRUE(versions);
  ASSERT_FALSE(versions->empty());
  EXPECT_EQ(versions->front().kind, store::VersionKind::Export);
  EXPECT_TRUE(versions->front().label.starts_with("Exported PDF · ")) << versions->front().label;

  // Never over the open script's own file.
  const std::string before = read_all(script);
  main::export_pdf_to_path(app, script);
  EXPECT_EQ(read_all(script), before);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->kind, ToastKind::Problem);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t export: that is the open script's own file")) << app.toast->text;
}

}  // namespace
}  // namespace qirt
