/*
 * Checks exporting a script to other formats: which kinds count as exports, how the panel's
 * formats map to them, what the written copy holds and when an export is refused. The file tests
 * share an app and a folder from their fixture, and save the script first, because the version
 * history and the refusal both hang on the path it is saved under. Results are then read back from
 * disk, the toast and the version store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/files/export.hpp"
#include "app/files/save.hpp"
#include "qirt/store/versions.hpp"
#include "support/file_test.hpp"
#include "support/files.hpp"

namespace qirt {
namespace {

using testing::read_all;

struct ExportTest : testing::FileTest {
  ExportTest() : FileTest("qirt-export") {}
};

TEST_F(ExportTest, KindsNamesAndExtensions) {
  struct Case {
    FileKind kind;
    bool exported;
    const char* filter;
    const char* extension;
  };
  const Case cases[] = {
      {FileKind::Qirt, false, "Qirt", "qirt"},       {FileKind::Fountain, true, "Fountain", "fountain"},
      {FileKind::Fdx, true, "Final Draft", "fdx"},   {FileKind::Docx, true, "Word", "docx"},
      {FileKind::Text, true, "Plain text", "txt"},   {FileKind::InPage, false, "InPage", "inp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::is_export_kind(c.kind), c.exported) << int(c.kind);
    EXPECT_EQ(files::kind_filter_name(c.kind), c.filter);
    EXPECT_EQ(files::kind_extension(c.kind), c.extension);
  }
}

TEST(ExportFormats, PanelFormatsAndFileKindsAreApart) {
  using F = files::ExportFormat;
  // PDF has no file kind, so the answer is an empty optional, the same as for the bare number 9
  // cast below.
  EXPECT_EQ(files::export_kind(F::Pdf), std::nullopt);
  EXPECT_EQ(files::export_kind(F::Word), FileKind::Docx);
  EXPECT_EQ(files::export_kind(F::FinalDraft), FileKind::Fdx);
  EXPECT_EQ(files::export_kind(F::Fountain), FileKind::Fountain);
  EXPECT_EQ(files::export_kind(F::Text), FileKind::Text);
  EXPECT_EQ(files::export_kind(static_cast<F>(9)), std::nullopt);
}

TEST_F(ExportTest, WritesACopyWithoutHiddenFieldsAndKeepsAVersion) {
  // The last member of a field hides it: the title must reach the Fountain text and the contact
  // must not.
  app.editor.script.title.fields = {TitleField{"Title", "Rain", {}, {}, {}, false},
                                    TitleField{"Contact", "secret@example.com", {}, {}, {}, true}};
  const auto file = folder.path / "rain.qirt";
  ASSERT_TRUE(files::save_to_path(app, file));
  main::export_to_path(app, FileKind::Fountain, folder.path / "rain.fountain");
  const std::string text = read_all(folder.path / "rain.fountain");
  EXPECT_NE(text.find("Rain"), std::string::npos);
  EXPECT_EQ(text.find("secret@example.com"), std::string::npos);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "Exported rain.fountain");
  // The version is filed under the saved script's path, not the copy's.
  const auto rows = *store::list_versions(file.string(), 0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, store::VersionKind::Export);
  EXPECT_TRUE(rows[0].label.starts_with("Exported Fountain · "));

  main::export_to_path(app, FileKind::Docx, folder.path / "rain.docx");
  // A docx file is a ZIP archive, which begins with the bytes PK.
  EXPECT_EQ(read_all(folder.path / "rain.docx").substr(0, 2), "PK");
}

// An export never writes over the file the open script is saved in, even through a link.
TEST_F(ExportTest, TheOpenScriptsOwnFileIsRefused) {
  const auto file = folder.path / "rain.fountain";
  ASSERT_TRUE(files::save_to_path(app, file));
  const std::string before = read_all(file);
  std::filesystem::create_symlink(file, folder.path / "link.fountain");
  // Without this edit a write over the file could put back the same text and go unnoticed.
  app.editor.script.blocks.back().text += " Changed.";
  for (const auto& target : {file, folder.path / "link.fountain"}) {
    main::export_to_path(app, FileKind::Fountain, target);
    ASSERT_TRUE(app.toast);
    EXPECT_TRUE(app.toast->text.starts_with("Couldn’t export: that is the open script's own file")) << app.toast->text;
    EXPECT_EQ(read_all(file), before);
  }
}

}  // namespace
}  // namespace qirt
