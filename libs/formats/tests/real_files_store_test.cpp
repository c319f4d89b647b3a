// What the readers bring in from other programs' files is saved as a
// document and opens again, whatever malformed bytes those files held.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "qirt/core/text.hpp"
#include "qirt/formats/fdx.hpp"
#include "qirt/formats/fountain.hpp"
#include "qirt/store/file.hpp"

namespace qirt {
namespace {

namespace fs = std::filesystem;

TEST(RealFilesStore, ImportsWithMalformedBytesSaveAndReopen) {
  // The literal is split after \xAF because a hex escape takes in all the hex digits that follow,
  // and the "e" would join it. The bytes C0 AF are an overlong form that UTF-8 forbids.
  const auto fdx = fdx::parse(
      "<FinalDraft><Content><Paragraph Type=\"Action\"><Text><![CDATA[caf\xC0\xAF" "e]]></Text>"
      "</Paragraph></Content></FinalDraft>");
  ASSERT_TRUE(fdx.ok());
  // E9 is a lone Windows-1252 byte, and DB opens a two-byte sequence that the text ends without
  // finishing.
  const Script fountain = fountain::parse("\nShe orders a caf\xE9.\n\nعلی\xDB");
  for (const Script& script : {fdx.value(), fountain}) {
    const fs::path path = fs::temp_directory_path() /
                          ("qirt-real-files-" + std::to_string(::getpid()) + ".qirt");
    fs::remove(path);
    const auto saved = store::save_file(path.string(), script, std::nullopt);
    ASSERT_TRUE(saved.ok()) << saved.error().text();
    const auto loaded = store::load_script(path.string());
    // Removed ahead of the check so that a failed load leaves no file behind.
    fs::remove(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().text();
    ASSERT_EQ(loaded->blocks.size(), script.blocks.size());
    for (std::size_t i = 0; i < script.blocks.size(); ++i) {
      EXPECT_EQ(loaded->blocks[i].text, script.blocks[i].text);
      // Two equal texts could both be malformed, so validity is checked on its own.
      EXPECT_TRUE(text::is_valid_utf8(loaded->blocks[i].text));
    }
  }
}

}  // namespace
}  // namespace qirt
