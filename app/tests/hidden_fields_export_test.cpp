// Title-page fields the writer hid (a blind submission) never leave: every
// export, pressed as the writer presses it, read back from the file it wrote.

#include <gtest/gtest.h>

#include "app/files/reveal.hpp"
#include "app/files/save.hpp"
#include "app/files/install_document.hpp"
#include "app/state/messages/episodes.hpp"
#include "qirt/store/file.hpp"
#include "support/files.hpp"
#include "support/fixture.hpp"
#include "support/dialogs.hpp"

namespace qirt {
namespace {

using testing::command_output;
using testing::read_all;

// Long enough for the drama header, which names the title, to head page 2 on.
std::string long_script() {
  std::string text;
  for (int i = 1; i <= 40; ++i)
    text += "INT. ROOM " + std::to_string(i) + " - DAY\n\nThe rain keeps on against the window.\n\n"
            "AHMED\nWe should have left before the storm.\n\n";
  return text;
}

// The same strings SetUp puts in the hidden fields. The body of the script contains none of them,
// so a match in an export comes from the title page, the header or the file's properties.
constexpr const char* hidden_values[] = {"Monsoon Ledger", "Zarnigar Qasim", "zarnigar@example.com"};

struct HiddenFieldsTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-hidden-fields"};
  App app = testing::app_with_script(clock, long_script());
  testing::DialogContext ctx;

  void SetUp() override {
    auto field = [](std::string key, std::string value, bool hidden) {
      TitleField f{std::move(key), std::move(value)};
      f.hidden = hidden;
      return f;
    };
    app.editor.script.title.fields = {field("Title", "Monsoon Ledger", true), field("Credit", "Written by", false),
                                      field("Author", "Zarnigar Qasim", true),
                                      field("Contact", "zarnigar@example.com", true),
                                      field("Draft date", "2026-01-05", false)};
    // With the header on, the title is also set at the head of later pages, a second place where
    // the hidden title could be printed.
    app.editor.script.settings.episode_header = true;
    // The fields were replaced directly, so the layout has to be set again before an export draws
    // from it.
    main::retypeset(app);
  }
  // Runs even when an ASSERT ends a test early, so the Print test's lambda, which holds a
  // reference to a local, is not left installed after it.
  void TearDown() override { files::inject_default_program(nullptr); }

  // The export panel's Export button in `format`, its dialog answered with `target`.
  void export_as(std::uint8_t format, const std::filesystem::path& target) {
    app.export_format = format;
    // The answer is queued before the press, since the dialog asks for it while the press is
    // handled.
    ctx.desk.file_answers.push_back(target);
    testing::press(app, ctx, Message(MessageTag::ExportScript));
  }

  // Absence alone proves little, as an empty or unreadable export holds no hidden value either.
  // The text must therefore be non-empty and contain the shown credit as well.
  static void expect_only_shown_fields(const std::string& text, const std::string& where) {
    EXPECT_FALSE(text.empty()) << where << " was not written or could not be read";
    for (const char* hidden : hidden_values) EXPECT_EQ(text.find(hidden), std::string::npos) << where << ": " << hidden;
    EXPECT_NE(text.find("Written by"), std::string::npos) << where << ": the shown fields are missing";
  }

  static std::string pdf_text(const std::filesystem::path& pdf) {
    // The final - sends the text to standard output, and the quotes keep a path with spaces, such
    // as Drama - Serial.pdf, one argument.
    return command_output("pdftotext -q '" + pdf.string() + "' -");
  }
  static std::string pdf_properties(const std::filesystem::path& pdf) {
    return command_output("pdfinfo '" + pdf.string() + "'");
  }
  static void expect_pdf_without_hidden_fields(const std::filesystem::path& pdf, const std::string& where) {
    expect_only_shown_fields(pdf_text(pdf), where);
    const std::string info = pdf_properties(pdf);
    // pdfinfo prints a page count for a PDF it can read; without this check an error message would
    // pass as free of hidden values.
    ASSERT_NE(info.find("Pages:"), std::string::npos) << where << ": " << info;
    for (const char* hidden : hidden_values)
      EXPECT_EQ(info.find(hidden), std::string::npos) << where << " properties: " << info;
  }
  static std::string docx_text(const std::filesystem::path& docx) {
    // A docx is a zip archive, and its compressed bytes would not show the text. unzip -p writes
    // the members to standard output one after another, so document properties are searched along
    // with the body.
    return command_output("unzip -p '" + docx.string() + "'");
  }
};

TEST_F(HiddenFieldsTest, NoExportOfTheOpenScriptCarriesThem) {
  const auto pdf = folder.path / "rain.pdf";
  export_as(0, pdf);
  expect_pdf_without_hidden_fields(pdf, "PDF");

  const auto docx = folder.path / "rain.docx";
  export_as(1, docx);
  expect_only_shown_fields(docx_text(docx), "Word");

  const auto fdx = folder.path / "rain.fdx";
  export_as(2, fdx);
  expect_only_shown_fields(read_all(fdx), "Final Draft");

  const auto fountain = folder.path / "rain.fountain";
  export_as(3, fountain);
  expect_only_shown_fields(read_all(fountain), "Fountain");

  const auto text = folder.path / "rain.txt";
  export_as(4, text);
  expect_only_shown_fields(read_all(text), "plain text");

  std::optional<std::filesystem::path> printed;
  // Takes the place of the program that would open the printed file: it records the path and
  // reports success, and printed stays empty if it was not called.
  files::inject_default_program([&](const std::filesystem::path& p) -> Status {
    printed = p;
    return {};
  });
  testing::press(app, ctx, Message(MessageTag::Print));
  ASSERT_TRUE(printed);
  expect_pdf_without_hidden_fields(*printed, "Print");

  // The open script and its own file keep them.
  const auto qirt = folder.path / "rain.qirt";
  ASSERT_TRUE(files::save_to_path(app, qirt));
  // Read back from disk, which shows that the value and its hidden flag are both stored.
  auto stored = store::load_script(qirt.string());
  ASSERT_TRUE(stored);
  const TitleField* author = stored->title.field("Author");
  ASSERT_TRUE(author);
  EXPECT_TRUE(author->hidden);
  EXPECT_EQ(author->value, "Zarnigar Qasim");
}

TEST_F(HiddenFieldsTest, NoSerialExportCarriesThem) {
  testing::press(app, ctx, Message(MessageTag::AddEpisode));  // episode 2 takes the title page, hidden fields too
  ASSERT_TRUE(app.serial);
  // Without the fields in the new episode, the exports below would pass with nothing to hide.
  ASSERT_TRUE(app.editor.script.title.field("Author"));
  app.export_every_episode = true;

  app.export_as_one_pdf = true;
  const auto combined = folder.path / "Drama - Serial.pdf";
  export_as(0, combined);
  expect_pdf_without_hidden_fields(combined, "the serial's PDF");

  // From here the dialog's answer is a folder, which gets one file per episode: two episodes, two
  // names.
  app.export_as_one_pdf = false;
  struct Case { std::uint8_t format; const char* extension; };
  for (const Case c : {Case{0, "pdf"}, Case{1, "docx"}, Case{2, "fdx"}, Case{3, "fountain"}, Case{4, "txt"}}) {
    const auto out = folder.path / c.extension;
    std::filesystem::create_directories(out);
    export_as(c.format, out);
    const auto names = testing::names_in(out);
    ASSERT_EQ(names.size(), 2u) << c.extension;
    for (const std::string& name : names) {
      const auto file = out / name;
      const std::string where = std::string("every episode as ") + c.extension + ", " + name;
      if (c.format == 0) expect_pdf_without_hidden_fields(file, where);
      else if (c.format == 1) expect_only_shown_fields(docx_text(file), where);
      else expect_only_shown_fields(read_all(file), where);
    }
  }
}

}  // namespace
}  // namespace qirt
