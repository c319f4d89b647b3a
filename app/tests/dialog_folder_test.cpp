// The file dialogs open in the open script's folder, not wherever the program
// was started from.

#include <gtest/gtest.h>

#include <fstream>

#include "app/files/open.hpp"
#include "support/fixture.hpp"
#include "support/dialogs.hpp"

namespace qirt {
namespace {

// Opens a saved script the way the program does, so that its path is set, then presses each
// command and reads the dialogs that the test desk recorded instead of showing them.
TEST(DialogFolder, EveryFileDialogStartsInTheOpenScriptsFolder) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-dialog-folder");
  const auto scripts = folder.path / "scripts";
  // A folder below the temporary one, so a dialog that started in the parent would fail the
  // comparison.
  std::filesystem::create_directories(scripts);
  const auto path = scripts / "tea.fountain";
  std::ofstream(path) << testing::short_script;
  App app = testing::plain_app(clock);
  (void)files::open_path(app, path);
  ASSERT_EQ(app.path, path);

  testing::DialogContext ctx;
  // Clears the record first, so a size of one means that this message alone asked for one dialog.
  // The list is returned by value, and the next clear does not touch it.
  auto asked = [&](Message m) {
    ctx.desk.file_dialogs.clear();
    testing::press(app, ctx, std::move(m));
    return ctx.desk.file_dialogs;
  };
  struct Case { const char* what; Message message; std::uint8_t format; const char* kind; };
  const Case cases[] = {
      {"Open", Message(MessageTag::OpenFile), 0, "open"},
      {"Save As", Message(MessageTag::SaveAs), 0, "save"},
      {"export as PDF", Message(MessageTag::ExportScript), 0, "save"},
      {"export as Word", Message(MessageTag::ExportScript), 1, "save"},
      {"export as Final Draft", Message(MessageTag::ExportScript), 2, "save"},
      {"export as Fountain", Message(MessageTag::ExportScript), 3, "save"},
      {"export as text", Message(MessageTag::ExportScript), 4, "save"},
      {"the scene breakdown", Message(MessageTag::ExportBreakdown), 0, "save"},
  };
  for (const Case& c : cases) {
    // The export message carries no format: it is read from the app, so it must be set before the
    // press.
    app.export_format = c.format;
    const auto dialogs = asked(c.message);
    ASSERT_EQ(dialogs.size(), 1u) << c.what;
    EXPECT_EQ(dialogs[0].kind, c.kind) << c.what;
    EXPECT_EQ(dialogs[0].folder, scripts) << c.what;
  }

  // A serial's exports of every episode: a folder, or one PDF.
  testing::press(app, ctx, Message(MessageTag::AddEpisode));
  app.export_every_episode = true;
  for (bool one_pdf : {false, true}) {
    app.export_format = 0;
    // With the flag off the user picks a folder for the episodes' files; with it on, a single file
    // to save.
    app.export_as_one_pdf = one_pdf;
    const auto dialogs = asked(Message(MessageTag::ExportScript));
    ASSERT_EQ(dialogs.size(), 1u) << one_pdf;
    EXPECT_EQ(dialogs[0].kind, one_pdf ? "save" : "folder");
    EXPECT_EQ(dialogs[0].folder, scripts) << one_pdf;
  }

  // A script never saved has no folder: the platform chooses.
  App untitled = testing::app_with_script(clock);
  // A second context starts with an empty record, apart from the dialogs asked for above.
  testing::DialogContext other;
  testing::press(untitled, other, Message(MessageTag::SaveAs));
  ASSERT_EQ(other.desk.file_dialogs.size(), 1u);
  EXPECT_FALSE(other.desk.file_dialogs[0].folder);
}

}  // namespace
}  // namespace qirt
