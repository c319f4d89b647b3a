// Fountain files as other programs and older editors write them, read and
// exported to PDF, and the PDF's text read back with pdftotext.

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "qirt/formats/fountain.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/installed_fonts.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/pdf/pdf.hpp"

namespace qirt {
namespace {

namespace fs = std::filesystem;

// The shell's command -v exits with 0 only when it finds the program. The tests ask first because
// without pdftotext the text would come back empty and fail their searches.
bool have(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// The text pdftotext reads from the PDF export of a Fountain text.
std::string printed_text(const std::string& fountain) {
  // Built on the first call and then shared by the tests of this process, so the fonts are loaded
  // once.
  static Typesetter typesetter(fonts::load_font_collection(fs::path(QIRT_FONTS_DIR)),
                               fonts::default_font_setup());
  const TypesetScript typeset = typeset::typeset_script(fountain::parse(fountain), typesetter);
  auto pdf = pdf::export_script_pdf(typeset, PdfMeta{});
  // ASSERT_TRUE cannot stand here, as it returns no value and this function returns a string; the
  // next line leaves early instead.
  EXPECT_TRUE(pdf.ok()) << (pdf.ok() ? "" : pdf::describe_error(pdf.error()));
  if (!pdf.ok()) return {};
  // The process id keeps test processes that run side by side from writing the same file.
  const fs::path path = fs::temp_directory_path() /
                        ("qirt-real-files-" + std::to_string(::getpid()) + ".pdf");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // pdftotext opens the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(pdf->data()), static_cast<std::streamsize>(pdf->size()));
  std::string out;
  if (FILE* pipe = ::popen(("pdftotext -q -enc UTF-8 '" + path.string() + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  fs::remove(path);
  return out;
}

TEST(RealFilesPdf, WindowsTextPrintsItsCharacters) {
  if (!have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  // Saved by an older editor in Windows-1252: "é" and the curly quotes are one byte each.
  const std::string text = printed_text("Title: Caf\xE9\n\nINT. CAF\xC9 - DAY\n\nShe says \x93hello\x94 to the caf\xE9.\n");
  // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control codes in Latin-1, so this
  // line tells the two readings apart.
  EXPECT_NE(text.find("She says “hello” to the café."), std::string::npos) << text;
  EXPECT_NE(text.find("INT. CAFÉ - DAY"), std::string::npos) << text;
}

TEST(RealFilesPdf, NotesNeverReachThePage) {
  if (!have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  // In Fountain a line of two spaces lets a note run on across a blank line, which the fourth note
  // relies on.
  const std::string text = printed_text(
      "INT. HALL - DAY\n\n[[heading note]]\n\n"
      "He waits. [[inline secret]]\n\n"
      "She sits. [[spanning\nsecret]] She stands.\n\n"
      "[[first paragraph secret\n  \nsecond paragraph secret]]\n\n"
      "BOB\nHello. [[dialogue secret]]\n");
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("[["), std::string::npos) << text;
  EXPECT_NE(text.find("He waits."), std::string::npos) << text;
  // The note had a space on each side, and just one is expected once it is gone.
  EXPECT_NE(text.find("She sits. She stands."), std::string::npos) << text;
  EXPECT_NE(text.find("Hello."), std::string::npos) << text;
}

TEST(RealFilesPdf, TextOurFontsLackIsPrintedAndWhatNoFontHasIsNamedOnce) {
  if (!have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  // The default logger is global to the process. It is put back before the checks, since a failed
  // ASSERT returns at once and would leave later tests logging into this sink.
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  // U+10FFFD is a private character no font draws; it comes twice.
  const std::string text = printed_text(
      "INT. HALL - DAY\n\nЖили были. \U0010FFFD\n\n你好世界 \U0010FFFD\n");
  const std::vector<std::string> warnings = sink->last_formatted();
  spdlog::set_default_logger(previous);

  const bool cyrillic = testing::installed_font_covers(U'Ж');
  if (cyrillic) {
    EXPECT_NE(text.find("Жили были."), std::string::npos) << text;
  }
  if (testing::installed_font_covers(U'你')) {
    EXPECT_NE(text.find("你好世界"), std::string::npos) << text;
  }
  // One warning is expected whichever fonts are installed, though U+10FFFD comes twice. U+0416 is
  // Ж, which must not be named when an installed font has it.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("U+10FFFD"), std::string::npos) << warnings[0];
  if (cyrillic) {
    EXPECT_EQ(warnings[0].find("U+0416"), std::string::npos) << warnings[0];
  }
}

}  // namespace
}  // namespace qirt
