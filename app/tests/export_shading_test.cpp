/*
 * Checks that the page shading follows the app's state. Each change of format or character is
 * followed by a refresh, which must switch the flag and the renderer's highlights together.
 */
#include <gtest/gtest.h>

#include "app/panels/overlays.hpp"
#include "app/state/export_shading.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

TEST(ExportShading, ShadesThePickedCharacterOnlyWhileWanted) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  app.export_open = true;
  app.export_highlight = "ZARA";
  main::refresh_export_shading(app);
  EXPECT_TRUE(app.export_shading_shown);
  EXPECT_FALSE(app.renderer.highlights().empty());
  // The picked name is still set, so the format alone has to take the shading away.
  app.export_format = 1;  // not PDF
  main::refresh_export_shading(app);
  EXPECT_FALSE(app.export_shading_shown);
  EXPECT_TRUE(app.renderer.highlights().empty());
  app.export_format = 0;
  app.export_highlight = "NOBODY";
  main::refresh_export_shading(app);
  EXPECT_FALSE(app.export_shading_shown) << "nothing to shade";
  app.export_highlight = "ZARA";
  main::refresh_export_shading(app);
  main::close_overlays(app);
  EXPECT_FALSE(app.export_shading_shown) << "closing the panel takes the shading away";
  EXPECT_TRUE(app.renderer.highlights().empty());
}

}  // namespace
}  // namespace qirt
