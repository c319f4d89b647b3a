/*
 * Checks how a document comes into the app: the file kind taken from a path, the templates for new
 * documents, the language given to an imported script, and what a refused file leaves behind. The
 * opening tests write real files to a temporary folder and pass them to `open_path` or send
 * `OpenFileChosen`, then read the toast, the recent list and the caret. The document generation
 * shows whether the open document was replaced: it rises for a new one and stays put on a refusal.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/editing/templates.hpp"
#include "app/files/install_document.hpp"
#include "app/files/open.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/shell/update.hpp"
#include "support/fixture.hpp"

namespace qirt {
namespace {

TEST(FileKinds, ByExtension) {
  struct Case {
    const char* path;
    FileKind kind;
  };
  // Letter case is ignored and only the last path component counts, so `dir.qirt/a` has no
  // extension. The byte 0xff is not valid UTF-8 and must simply give `Other`.
  const Case cases[] = {
      {"a.FOUNTAIN", FileKind::Fountain}, {"a.TXT", FileKind::Fountain}, {"a.Spmd", FileKind::Fountain},
      {"a.Qirt", FileKind::Qirt},         {"a.fdx", FileKind::Fdx},      {"a.docx", FileKind::Docx},
      {"a.inp", FileKind::InPage},        {"noext", FileKind::Other},    {"a.gz", FileKind::Other},
      {"dir.qirt/a", FileKind::Other},    {"a.\xff", FileKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(files::file_kind(c.path), c.kind) << c.path;
}

TEST(Templates, TheSixStartingPoints) {
  auto short_film = title_page::template_fields(1);
  ASSERT_EQ(short_film.blocks.size(), 3u);
  EXPECT_EQ(short_film.blocks[0].text, "FADE IN:");
  auto tv = title_page::template_fields(2);
  ASSERT_EQ(tv.blocks.size(), 9u);
  EXPECT_TRUE(tv.blocks[3].page_break_before);
  EXPECT_EQ(tv.blocks[3].text, "ACT ONE");
  EXPECT_TRUE(tv.blocks[6].page_break_before);
  EXPECT_TRUE(tv.settings.episode_header);
  auto drama = title_page::template_fields(4);
  ASSERT_EQ(drama.title.fields.size(), 2u);
  // The episode number is the Urdu digit U+06F1; an ASCII 1 would not match.
  EXPECT_EQ(drama.title.fields[1].value, "قسط ۱");
  EXPECT_EQ(drama.settings.urdu_format, Format::Drama);
  EXPECT_EQ(drama.settings.paper, Paper::A4);
  // A number with no template of its own, such as 9, gives the same as template 0.
  EXPECT_EQ(title_page::template_fields(9), title_page::template_fields(0));
  EXPECT_EQ(title_page::template_fields(5).settings.language, Language::Bilingual);
}

TEST(NewDocument, CaretAndSerialsByTemplate) {
  testing::ManualClock clock;
  App app = testing::plain_app(clock);
  const auto generation = app.document_generation;
  main::new_document_from_template(app, 1);
  // Block 0 already holds `FADE IN:`, so the caret waits at the start of block 1.
  EXPECT_EQ(app.editor.caret, (TextPos{1, 0}));
  EXPECT_FALSE(app.serial);
  EXPECT_GT(app.document_generation, generation);
  // Both templates start a serial. Making one right after the other also shows that the ids start
  // over at 0 and 1 instead of running on.
  for (std::uint8_t kind : {std::uint8_t{2}, std::uint8_t{4}}) {
    main::new_document_from_template(app, kind);
    ASSERT_TRUE(app.serial) << int(kind);
    EXPECT_EQ(app.serial->current_id, 0);
    EXPECT_EQ(app.serial->next_id, 1);
  }
  // Follows a serial on purpose: the plain template has to clear the serial state left by the one
  // before.
  main::new_document_from_template(app, 0);
  EXPECT_FALSE(app.serial);
  EXPECT_EQ(main::document_display_name(app), "Untitled");
  app.ui_urdu = true;
  EXPECT_EQ(main::document_display_name(app), "بے عنوان");
}

struct OpenTest : ::testing::Test {
  testing::ManualClock clock;
  testing::TempFolder folder{"qirt-open"};
  std::filesystem::path write(const std::string& name, const std::string& text) {
    auto p = folder.path / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the path is returned. Binary mode keeps line ends and NULs as given.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

TEST_F(OpenTest, ImportedScriptTakesItsLanguageFromItsBlocks) {
  struct Case {
    int urdu, english, neutral;
    Language language;
  };
  // Nine blocks of ten settle the language, while eight of ten make the script bilingual. Neutral
  // blocks are left out of the share: in the last case English has 9 of 10, where counting all 13
  // would give only 69 percent. A script with neutral blocks alone is English.
  const Case cases[] = {{9, 1, 0, Language::Urdu}, {8, 2, 0, Language::Bilingual}, {0, 0, 4, Language::English},
                        {1, 9, 3, Language::English}};
  for (const Case& c : cases) {
    std::string text;
    // In Fountain a leading `!` forces action, so no line can be taken for a heading or a
    // character's name.
    for (int i = 0; i < c.urdu; ++i) text += "!احمد چائے بناتا ہے\n\n";
    for (int i = 0; i < c.english; ++i) text += "!Ahmed pours the tea.\n\n";
    for (int i = 0; i < c.neutral; ++i) text += "!1234 ...\n\n";
    App app = testing::plain_app(clock);
    (void)files::open_path(app, write("mixed.fountain", text));
    EXPECT_EQ(app.editor.script.settings.language, c.language) << c.urdu << "/" << c.english << "/" << c.neutral;
  }
}

TEST_F(OpenTest, FailureToastsAndLeavesTheRecentList) {
  App app = testing::plain_app(clock);
  const auto before = app.document_generation;
  auto word = write("letter.docx", "PK");
  app.recent = {word.string(), "/elsewhere.qirt"};
  EXPECT_TRUE(files::open_path(app, word).is_none());
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text,
            "Couldn’t open that file: Qirt exports Word files but cannot open them; open the .qirt, .fdx or .fountain");
  // The path that failed is taken off the list and the other entry stays.
  EXPECT_EQ(app.recent, std::vector<std::string>{"/elsewhere.qirt"});
  EXPECT_EQ(app.document_generation, before) << "the open document stays";
  (void)files::open_path(app, folder.path / "gone.fountain");
  // Searching backwards from position 0 can match only there, so this tests the start of the text
  // and leaves the reason after it open.
  EXPECT_EQ(app.toast->text.rfind("Couldn’t open that file: ", 0), 0u);
  (void)files::open_path(app, write("bad.fdx", "<html></html>"));
  EXPECT_NE(app.toast->text.find("not a Final Draft file: "), std::string::npos);
}

// A file that is plainly not text, given a script's name or none, is refused
// with the reason instead of opening as pages of replacement characters;
// text with a stray odd byte still opens.
TEST_F(OpenTest, AFileThatIsPlainlyNotTextIsRefused) {
  std::string picture = "\x89PNG\r\n\x1a\n";
  // The length 15 is passed because the bytes start with NULs, and a plain C string would end at
  // the first.
  for (int i = 0; i < 400; ++i) picture += std::string("\0\0\0\x0dIHDR\x01\xf4\x00\x9c\xe2\xff\x80", 15);
  std::string utf16 = "\xff\xfe";
  // Each ASCII character is followed by a zero byte, which is UTF-16 in little-endian order, as
  // the mark FF FE announces.
  for (char c : std::string("INT. HOUSE - DAY\n\nRain.\n")) utf16 += std::string{c, '\0'};
  std::string random;
  // The multiplier is odd, so the sequence goes through all 256 byte values before it repeats, and
  // it is the same on every run.
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  std::string urdu_legacy;  // Urdu in an old 8-bit code page, not UTF-8
  for (int i = 0; i < 200; ++i) urdu_legacy += "\xc7\xcd\xe3\xcf \xc8\xe5\xca \xc7\xc8\xe1\xc7\n";
  std::string stray = std::string(testing::short_script);
  stray.insert(10, 1, '\0');
  struct Case { const char* what; const char* name; std::string bytes; bool refused; };
  const Case cases[] = {
      {"a picture named as a script", "photo.fountain", picture, true},
      {"UTF-16 text", "wide.txt", utf16, true},
      {"random bytes without an extension", "blob", random, true},
      {"Urdu in a legacy code page", "old.txt", urdu_legacy, true},
      {"a script with one stray NUL", "stray.fountain", stray, false},
      {"Latin-1 accents in English", "cafe.fountain", "INT. CAF\xc9 - DAY\n\nSana orders tea.\n", false},
      {"an empty file", "empty.fountain", "", false},
  };
  for (const Case& c : cases) {
    // A new app for each case keeps a toast or path from the case before out of the checks.
    App app = testing::app_with_script(clock);
    const auto before = app.document_generation;
    const auto path = write(c.name, c.bytes);
    app.recent = {path.string()};
    main::update(app, msg::OpenFileChosen{msg::FileChoice{path.string(), 0}});
    if (c.refused) {
      ASSERT_TRUE(app.toast) << c.what;
      EXPECT_EQ(app.toast->text, "Couldn’t open that file: it isn’t a text file (a Fountain or plain-text script is "
                                 "read as UTF-8 text)") << c.what;
      EXPECT_EQ(app.toast->kind, ToastKind::Problem) << c.what;
      EXPECT_EQ(app.document_generation, before) << c.what << ": the open document stays";
      EXPECT_TRUE(app.recent.empty()) << c.what;
    } else {
      EXPECT_EQ(app.path, path) << c.what;
      EXPECT_FALSE(app.toast) << c.what;
    }
  }
}

// However a Final Draft file is damaged, opening it says so, every time.
TEST_F(OpenTest, EveryDamagedFinalDraftFileToasts) {
  // The XML declaration and its line end take 39 bytes and `<` is at 39, so `FinalDraft` fills 40
  // to 49; the cut at 45 used below falls between `Final` and `Draft`.
  const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft DocumentType=\"Script\">"
                           "<Content><Paragraph Type=\"Scene Heading\"><Text>INT. HOUSE - DAY</Text></Paragraph>"
                           "</Content></FinalDraft>\n";
  const std::pair<const char*, std::string> cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"binary", std::string("\0\x01\x02PK\x03\x04\0\0\xff\xfe", 11)},
      {"not XML", "FADE IN:\n\nINT. HOUSE - DAY\n"},
      {"another root", "<html><body>INT. HOUSE</body></html>"},
      // A NUL in text reads as U+FFFD, as in every reader; one in the root's name breaks the file.
      {"a NUL in the root's name", good.substr(0, 45) + std::string(1, '\0') + good.substr(45)},
      {"trailing garbage", good + "<<<>>>"},
      {"unclosed element", "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Rain"},
  };
  App app = testing::app_with_script(clock);
  // The app and the file name are shared by all cases, so the second round repeats each failure on
  // a path that has failed before. Clearing the toast first proves that each attempt raises its
  // own.
  for (int round = 0; round < 2; ++round) {
    for (const auto& [what, bytes] : cases) {
      app.toast.reset();
      const auto path = write("damaged.fdx", bytes);
      main::update(app, msg::OpenFileChosen{msg::FileChoice{path.string(), 0}});
      ASSERT_TRUE(app.toast) << what << ", round " << round;
      EXPECT_TRUE(app.toast->text.starts_with("Couldn’t open that file: ")) << what << ": " << app.toast->text;
      EXPECT_NE(app.path, path) << what;
    }
  }
}

TEST_F(OpenTest, OpeningRecordsRecentAndReturnsToTheReadingPlace) {
  App app = testing::plain_app(clock);
  auto path = write("tea.fountain", testing::short_script);
  app.recent = {path.string()};
  // The place names block 2, position 3 and a fraction of 0.25: the first two become the caret,
  // and the fraction is kept as pending.
  app.reading_places = {ReadingPlace{std::nullopt, 2, 3, 0.25f, path.string()}};
  Task t = files::open_path(app, path);
  EXPECT_FALSE(t.is_none());
  EXPECT_EQ(app.recent.front(), path.string());
  ASSERT_FALSE(app.opened.empty());
  EXPECT_EQ(app.opened.front().path, path.string());
  EXPECT_EQ(app.editor.caret, (TextPos{2, 3}));
  EXPECT_EQ(app.pending_caret_fraction, 0.25f);
  // Moving the caret to the reading place must not count as an edit.
  EXPECT_EQ(app.editor.revision, app.editor.saved_revision) << "a fresh document counts as saved";
}

}  // namespace
}  // namespace qirt
