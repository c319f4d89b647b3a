/*
 * Checks how stored episodes and the open script are gathered for an export, how episode summaries
 * are cached, and how a font file is read for embedding. Episodes enter as encoded images, so the
 * helpers build either a real image of a small script or bytes that cannot be decoded. The export
 * stops at a bad image with an error that locates it, whereas the summary cache carries on with an
 * empty entry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/files/named_file.hpp"
#include "app/files/serial_export.hpp"
#include "qirt/store/image.hpp"

namespace qirt {
namespace {

// The heading comes first, so the text of block 0 tells the tests which episode they hold.
Script episode(const std::string& heading, const std::string& action) {
  Script s;
  Block h;
  h.kind = BlockKind::SceneHeading;
  h.text = heading;
  Block a;
  a.kind = BlockKind::Action;
  a.text = action;
  s.blocks = {h, a};
  return s;
}

// Uses EXPECT because a function that returns a value cannot contain ASSERT, which returns without
// one.
serial::EpisodeSlot slot(std::int64_t id, const Script& s) {
  auto bytes = store::episode_image(s);
  EXPECT_TRUE(bytes.ok());
  return {store::EpisodeImage::make(id, std::move(bytes).value())};
}

serial::EpisodeSlot damaged(std::int64_t id) { return {store::EpisodeImage::make(id, store::Bytes{1, 2, 3, 4})}; }

TEST(SerialExport, EpisodesInOrderWithTheOpenScriptsProfilesAndWords) {
  // Only this script gets a profile and a word of its own, so finding them on the stored episodes
  // shows that they were taken from here.
  Script open = episode("INT. ROOM - DAY", "Open.");
  open.profiles.push_back(Profile{});
  open.profiles.back().name = "AMNA";
  open.vocabulary.set(true, Keyword::Day, "دن");
  const Script current = episode("INT. HALL - NIGHT", "Here.");
  auto all = serial::collect_export_scripts({slot(1, episode("EXT. ONE - DAY", "First."))}, &current,
                                            {slot(3, episode("EXT. THREE - DAY", "Third."))}, open);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[0].blocks[0].text, "EXT. ONE - DAY");
  EXPECT_EQ((*all)[1].blocks[0].text, "INT. HALL - NIGHT");
  EXPECT_EQ((*all)[2].blocks[0].text, "EXT. THREE - DAY");
  EXPECT_EQ((*all)[0].profiles, open.profiles);
  EXPECT_EQ((*all)[2].vocabulary, open.vocabulary);

  // A null current script is left out and takes no place in the result.
  auto without_current = serial::collect_export_scripts({}, nullptr, {slot(3, episode("X", "y"))}, open);
  ASSERT_TRUE(without_current.ok());
  EXPECT_EQ(without_current->size(), 1u);
}

// An unreadable episode used to come out empty and the export succeeded.
TEST(SerialExport, AnUnreadableEpisodeFailsNamingIt) {
  const Script open = episode("A", "b");
  auto failed = serial::collect_export_scripts({slot(1, episode("A", "b"))}, &open, {damaged(7)}, open);
  ASSERT_FALSE(failed.ok());
  // The number counts from one over the whole serial: one slot before, the current script, then
  // the damaged slot.
  EXPECT_EQ(failed.error().number, 3u);  // the third episode of the serial
  EXPECT_EQ(failed.error().episode_id, 7);
  EXPECT_FALSE(failed.error().reason.empty());
}

TEST(SerialExport, SummariesByEpisodeIdEmptyWhenUnreadable) {
  serial::SummaryMap map;
  // An old entry is planted first to show that a new summary replaces it.
  map[2] = {99, {"OLD"}};
  serial::cache_episode_summaries(map, {slot(2, episode("INT. A - DAY", "one two three"))}, {damaged(5)});
  EXPECT_EQ(map[2].headings, std::vector<std::string>{"INT. A - DAY"});
  // The action alone has three words, so the heading must be counted too.
  EXPECT_GT(map[2].words, 3u);
  EXPECT_EQ(map[5], serial::EpisodeSummary{});
}

TEST(NamedFile, ReadsAFontAndLeavesAMissingOneOut) {
  const auto dir = std::filesystem::temp_directory_path() / "qirt-named-file-test";
  std::filesystem::create_directories(dir);
  // The length is given because the data starts with a zero byte, which would otherwise end the
  // string at once.
  std::ofstream(dir / "Face.ttf", std::ios::binary) << std::string("\0\1font", 6);
  auto font = files::read_named_file(dir, {"Face.ttf", "Face", true, false});
  ASSERT_TRUE(font);
  EXPECT_EQ(*font, (docx::EmbedFont{"Face", std::string("\0\1font", 6), true, false}));
  EXPECT_FALSE(files::read_named_file(dir, {"Missing.ttf", "Missing", false, false}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qirt
