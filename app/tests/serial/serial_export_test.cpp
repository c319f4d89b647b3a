// Exporting every episode: the items and their names, the jobs' files, the toasts.

#include <fstream>
#include <sstream>

#include "app/files/serial_export.hpp"
#include "app/shell/update.hpp"
#include "app/state/messages/export.hpp"
#include "app/tests/support/files.hpp"
#include "app/tests/support/tasks.hpp"
#include "qirt/store/image.hpp"
#include "serial_fixture.hpp"

namespace qirt {
namespace {

using testing::names_in;

using testing::SerialTest;

// Checks export from the naming of one item up to whole files on disk. The naming and job tests
// call their functions directly, while the folder tests start from a serial, take the message the
// export emits and pass it to main::update, after which the toast can be read. Failures differ by
// stage: an episode that cannot be read stops the export before any file exists, while a failed
// write keeps the files already written. PDF checks search the raw bytes of the result.
std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SerialExportNames, PaddedToTheEpisodeCount) {
  struct Case { std::size_t count; std::size_t number; std::string name; };
  const std::vector<Case> cases = {{9, 1, "Drama - Episode 01.fdx"}, {10, 10, "Drama - Episode 10.fdx"},
                                   {100, 1, "Drama - Episode 001.fdx"}, {1, 1, "Drama - Episode 01.fdx"}};
  for (const Case& c : cases) {
    // The width is the number of digits in the episode count, but at least 2: a count of 9 gives
    // 01, and 100 gives 001.
    const std::size_t width = std::max<std::size_t>(2, std::to_string(c.count).size());
    const auto item = serial::episode_export_item("Drama", width, files::ExportFormat::FinalDraft, std::nullopt,
                                                  "/out", nullptr, c.number, Script{});
    EXPECT_EQ(item.path, std::filesystem::path("/out") / c.name);
    EXPECT_EQ(item.content.index(), 0u);  // Final Draft bytes are made at once
  }
  const auto pdf = serial::episode_export_item("Drama", 2, files::ExportFormat::Pdf, std::string("AHMED"), "/out",
                                               nullptr, 3, Script{});
  EXPECT_EQ(pdf.path.filename(), "Drama - Episode 03.pdf");
  // Index 2 is the Pdf alternative. The assert comes first because std::get throws when another
  // alternative is held.
  ASSERT_EQ(pdf.content.index(), 2u);
  EXPECT_EQ(std::get<files::episode_content::Pdf>(pdf.content).highlight, std::optional<std::string>("AHMED"));
}

TEST(SerialExportLabels, InTheInterfaceLanguage) {
  // True gives Urdu words and Urdu digits, false English ones; the numbering starts at 1.
  EXPECT_EQ(serial::collect_episode_labels(true, 1, 3),
            (std::vector<std::optional<std::string>>{"قسط ۱", "قسط ۲", "قسط ۳"}));
  EXPECT_EQ(serial::collect_episode_labels(false, 1, 2), (std::vector<std::optional<std::string>>{"Episode 1", "Episode 2"}));
}

TEST_F(SerialTest, AFolderExportWritesOneFileAnEpisodeAndSaysSo) {
  testing::TempFolder folder("qirt-serial-export");
  make_serial(3);
  app.path = folder.path / "Drama.qirt";
  app.export_format = 2;
  auto messages = testing::emitted(serial::export_episodes_to_folder(app, folder.path));
  ASSERT_EQ(messages.size(), 1u);
  main::update(app, messages[0]);
  EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"Drama - Episode 01.fdx", "Drama - Episode 02.fdx",
                                                              "Drama - Episode 03.fdx"}));
  // Episode 2 is not the open one, so its text has to come from its stored image.
  EXPECT_NE(read_all(folder.path / "Drama - Episode 02.fdx").find("INT. ROOM 2 - DAY"), std::string::npos);
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->text, "3 episodes exported, one file each");
  EXPECT_EQ(app.toast->kind, ToastKind::Success);
}

// An episode with a paragraph of over 4 KB holding NUL bytes exports like
// any other: the job once overflowed the layout's arrays and stopped the
// whole program.
TEST_F(SerialTest, AnEpisodeWithANulInALongParagraphExports) {
  testing::TempFolder folder("qirt-serial-nul");
  make_serial(2);
  std::string paragraph;
  // A NUL replaces the space before rain20, rain60, rain100 and so on, every 40th word, until the
  // text reaches 6000 bytes. The NUL is built with a count of 1 because a "\0" literal would add
  // nothing.
  for (int k = 0; paragraph.size() < 6000; ++k) paragraph += (k % 40 == 20 ? std::string(1, '\0') : " ") + ("rain" + std::to_string(k));
  app.editor.script.blocks.push_back(Block::make(BlockKind::Action, paragraph));
  app.path = folder.path / "Drama.qirt";
  app.export_format = 0;
  auto messages = testing::emitted(serial::export_episodes_to_folder(app, folder.path));
  ASSERT_EQ(messages.size(), 1u);
  main::update(app, messages[0]);
  EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"Drama - Episode 01.pdf", "Drama - Episode 02.pdf"}));
  ASSERT_TRUE(app.toast);
  EXPECT_EQ(app.toast->kind, ToastKind::Success) << app.toast->text;
  // The paragraph fills more than a page of its own.
  const std::string pdf = read_all(folder.path / "Drama - Episode 02.pdf");
  // "/Type /Page" also matches the page tree's "/Type /Pages", so each hit is compared over 12
  // characters and the tree nodes add 0.
  std::size_t pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_GE(pages, 3u);
}

TEST_F(SerialTest, AnUnreadableEpisodeFailsTheExportInsteadOfWritingItEmpty) {
  testing::TempFolder folder("qirt-serial-unreadable");
  make_serial(1);
  // The open episode is first and the unreadable one follows it, hence "episode 2" in the message.
  app.serial = serial::new_serial_state({{}, {store::EpisodeImage::make(4, {9, 9, 9})}, 0, 5});
  app.export_format = 3;
  EXPECT_TRUE(serial::export_episodes_to_folder(app, folder.path).is_none());
  // Not even the readable first episode is written: the export is refused as a whole.
  EXPECT_TRUE(names_in(folder.path).empty());
  ASSERT_TRUE(app.toast);
  EXPECT_TRUE(app.toast->text.starts_with("Couldn’t export: episode 2 could not be read: ")) << app.toast->text;
}

TEST(EpisodeFilesJob, StopsAtTheFirstFailureKeepingWhatWasWritten) {
  testing::TempFolder folder("qirt-episode-job");
  std::vector<files::EpisodeExportItem> items;
  for (int k = 1; k <= 4; ++k) {
    // The third path lies in a folder that is never created, so its write fails. The fourth could
    // be written, which makes its absence proof that the job stopped.
    const auto path = k == 3 ? folder.path / "missing" / "3.docx" : folder.path / (std::to_string(k) + ".fountain");
    items.push_back({path, files::episode_content::Bytes{"text " + std::to_string(k)}});
  }
  const auto result = files::write_episode_files(items);
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
  EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"1.fountain", "2.fountain"}));
  // With the failing item gone, the job writes over files 1 and 2, adds 4 and returns the count,
  // 3.
  items.erase(items.begin() + 2);
  EXPECT_EQ(files::write_episode_files(items).value(), 3u);
}

TEST(CombinedPdfJob, TitleFromTheFirstEpisodeAndABookmarkAnEpisode) {
  files::CombinedPdfJob job;
  for (int k = 1; k <= 3; ++k) {
    Script s = testing::labelled_episode("INT. ROOM " + std::to_string(k) + " - DAY\n\nAction.\n");
    // The authors differ so that the bytes tell whose title page was used: Sana must appear and
    // Other must not.
    s.title.fields.push_back(TitleField{"Author", k == 1 ? "Sana" : "Other"});
    job.episodes.push_back(std::move(s));
  }
  job.labels = {"Episode 1", "Episode 2", "Episode 3"};
  const auto pdf = files::render_combined_pdf(job);
  ASSERT_TRUE(pdf) << pdf.error();
  const std::string bytes(pdf->begin(), pdf->end());
  EXPECT_NE(bytes.find("/Outlines"), std::string::npos);
  EXPECT_NE(bytes.find("Sana"), std::string::npos);
  EXPECT_EQ(bytes.find("Other"), std::string::npos);
  // Bookmarks come from the labels; without them the PDF has no outline at all.
  job.labels.clear();
  const auto plain = files::render_combined_pdf(job);
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::string(plain->begin(), plain->end()).find("/Outlines"), std::string::npos);
}

TEST_F(SerialTest, ABlankWatermarkIsNone) {
  app.watermark = "   ";
  // Null stands for no watermark, and spaces alone count as none.
  EXPECT_EQ(serial::export_watermark(app), nullptr);
  app.watermark = "DRAFT";
  EXPECT_NE(serial::export_watermark(app), nullptr);
}

}  // namespace
}  // namespace qirt
