// A script read from another program's file saves into a document that opens
// again: bytes the parser lets through never reach the store as text it
// could not read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "qirt/formats/fdx.hpp"
#include "qirt/store/file.hpp"

namespace qirt {
namespace {

TEST(ImportedText, AFinalDraftFileWithAnOverlongSequenceSavesAndReopens) {
  // "/" spelled in two bytes inside a character data section.
  const std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\"><Content>"
      "<Paragraph Type=\"Action\"><Text><![CDATA[a\xC0\xAF" "b]]></Text></Paragraph>"
      "</Content></FinalDraft>";
  auto imported = fdx::parse(file);
  ASSERT_TRUE(imported.ok()) << imported.error().display_text();

  std::string folder = (std::filesystem::temp_directory_path() / "qirt-import-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/imported.qirt";
  auto saved = store::save_file(path, *imported, std::nullopt);
  EXPECT_TRUE(saved) << (saved ? "" : saved.error().text());
  auto reopened = store::load_script(path);
  if (reopened) {
    EXPECT_EQ(*reopened, *imported);
  } else {
    ADD_FAILURE() << reopened.error().text();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qirt
