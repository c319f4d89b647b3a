/*
 * Builds small fonts folders on disk, loads them and checks what is registered, what is warned
 * about and when the system's fonts join; two further tests check the built-in font setup and
 * those derived from it. The folder tests share a fixture, which gives each test an empty folder,
 * clears the environment variable that brings in system fonts, and catches log lines in memory. A
 * test fills the folder first and loads after, then reads the collection and the log together. The
 * setup tests need neither disk nor log.
 */
#include "qirt/layout/fonts.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace qirt {
namespace {

namespace fs = std::filesystem;

// A scratch fonts folder and a capture of the warnings logged meanwhile.
class FontFolder : public ::testing::Test {
 protected:
  // The process id and test name keep test binaries run side by side out of each other's folders.
  // An id can come round again, so a folder left by a run that died is removed first; otherwise
  // its files would add to the counts.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("qirt-fonts-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Holds the last 64 messages; a test logging more would lose the oldest and count too few.
    sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    previous = spdlog::default_logger();
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    ::unsetenv("QIRT_SYSTEM_FONTS");
  }
  void TearDown() override {
    // The default logger belongs to the whole process: left in place, it would send later tests'
    // messages into this test's ring.
    spdlog::set_default_logger(previous);
    ::unsetenv("QIRT_SYSTEM_FONTS");
    fs::remove_all(dir);
  }
  // Copying throws if the target exists, so a test can use each name once.
  void copy_font(const char* asset, const std::string& as) {
    fs::copy_file(fs::path(QIRT_FONTS_DIR) / asset, dir / as);
  }
  void write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file
    // before a load reads them.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> warnings() { return sink->last_formatted(); }

  fs::path dir;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
  std::shared_ptr<spdlog::logger> previous;
};

TEST(FontFiles, ExtensionDecidesAFontFile) {
  struct Case {
    const char* path;
    bool font;
  };
  // Case is ignored and the last extension decides, hence "x.tar.ttf" passes. In ".ttf" the
  // leading dot starts the name, so the path has no extension at all.
  for (auto c : {Case{"a/CourierPrime-Regular.ttf", true}, Case{"X.TTF", true}, Case{"x.Ttc", true},
                 Case{"x.otf", true}, Case{"x.woff", false}, Case{"x.ttf2", false},
                 Case{"ttf", false}, Case{".ttf", false}, Case{"x.", false}, Case{"x.tar.ttf", true}}) {
    EXPECT_EQ(fonts::is_font_file(c.path), c.font) << c.path;
  }
}

TEST_F(FontFolder, SystemFontsJoinOnlyWithoutCourierPrimeOrWhenAsked) {
  copy_font("CourierPrime-Regular.ttf", "CourierPrime-Regular.ttf");
  EXPECT_FALSE(fonts::load_font_collection(dir).system_fonts());
  ::setenv("QIRT_SYSTEM_FONTS", "", 1);
  // Same folder as just above, with a different answer: the variable is read at each load, not
  // once per process.
  EXPECT_TRUE(fonts::load_font_collection(dir).system_fonts());
  ::unsetenv("QIRT_SYSTEM_FONTS");

  // The renamed file still has a font's extension, so it is the name alone that no longer counts
  // as Courier Prime.
  fs::rename(dir / "CourierPrime-Regular.ttf", dir / "courierprime-regular.ttf");
  EXPECT_TRUE(fonts::load_font_collection(dir).system_fonts()) << "the name test is case-sensitive";
  fs::remove(dir / "courierprime-regular.ttf");
  write("CourierPrime-Regular.woff", "x");
  EXPECT_TRUE(fonts::load_font_collection(dir).system_fonts()) << "only font files are looked at";
}

TEST_F(FontFolder, MissingFolderLoadsSystemFontsSilently) {
  const auto fonts = fonts::load_font_collection(dir / "missing");
  EXPECT_TRUE(fonts.system_fonts());
  EXPECT_TRUE(fonts.files().empty());
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(fonts::load_font_collection(std::nullopt).system_fonts());
}

TEST_F(FontFolder, BadEntriesAreWarnedAboutAndSkipped) {
  copy_font("Gulzar-Regular.ttf", "Gulzar-Regular.ttf");
  copy_font("CourierPrime-Regular.ttf", "CourierPrime-Regular.ttf");
  write("Broken.ttf", "not a font at all");
  fs::create_directory(dir / "Folder.ttf");
  ASSERT_EQ(::mkfifo((dir / "Pipe.otf").c_str(), 0600), 0);  // would block a plain read
  fs::create_directory(dir / "ui");
  copy_font("CourierPrime-Bold.ttf", "ui/Inner.ttf");  // not listed: no recursion

  const auto fonts = fonts::load_font_collection(dir);
  // Gulzar was copied first but comes second: the order is by file name, not by creation.
  ASSERT_EQ(fonts.files().size(), 2u);
  EXPECT_EQ(fonts.files()[0].path.filename(), "CourierPrime-Regular.ttf");
  EXPECT_EQ(fonts.files()[1].path.filename(), "Gulzar-Regular.ttf");
  EXPECT_NE(fonts.files()[0].id, fonts.files()[1].id);

  const auto logged = warnings();
  // One each for the broken file, the folder and the pipe. "ui" has no font extension, so it is
  // passed over without a warning.
  ASSERT_EQ(logged.size(), 3u);
  auto logged_about = [&](const std::string& name, const std::string& reason) {
    for (const auto& line : logged) {
      // Searched for within the line, since the logger's format puts the time and level before the
      // message.
      if (line.find("skipping font " + (dir / name).string() + ": " + reason) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged_about("Broken.ttf", "no font face could be read from it"));
  EXPECT_TRUE(logged_about("Folder.ttf", "not a regular file"));
  EXPECT_TRUE(logged_about("Pipe.otf", "not a regular file"));
}

TEST_F(FontFolder, ShippedFontsAllRegister) {
  const auto fonts = fonts::load_font_collection(fs::path(QIRT_FONTS_DIR));
  // Adding a font to the shipped folder or removing one changes this count.
  EXPECT_EQ(fonts.files().size(), 4u);
  EXPECT_FALSE(fonts.system_fonts());
  EXPECT_TRUE(warnings().empty());
}

// Every byte of a file arrives and none is added, whatever its length.
TEST_F(FontFolder, RegisteredBytesAreTheFilesBytes) {
  auto bytes_of = [](const fs::path& path) {
    // Stream buffer iterators take bytes as they are; formatted reading would skip those that look
    // like white space.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const auto regular = bytes_of(fs::path(QIRT_FONTS_DIR) / "CourierPrime-Regular.ttf");
  // A font followed by padding is still the same font to FreeType.
  const std::size_t lengths[] = {regular.size(), 1u << 17, (1u << 17) + 1, (1u << 17) - 1};
  for (std::size_t k = 0; k < std::size(lengths); ++k) {
    auto padded = regular;
    // The first file is the font unpadded; the others aim at 131072, 131073 and 131071 bytes, on
    // and either side of a power of two. Taking the larger size means the font is never cut short.
    // The filler is 1 to 4 by file, never zero, so stray zero bytes or another file's padding
    // would show.
    padded.resize(std::max(lengths[k], regular.size()), std::uint8_t(k + 1));
    write("CourierPrime-" + std::to_string(k) + ".ttf", std::string(padded.begin(), padded.end()));
  }
  copy_font("Gulzar-Regular.ttf", "Gulzar-Regular.ttf");
  const auto fonts = fonts::load_font_collection(dir);
  // Four copies of one face and Gulzar make five: files with the same face are not merged.
  ASSERT_EQ(fonts.files().size(), std::size(lengths) + 1);
  for (const auto& file : fonts.files()) {
    EXPECT_EQ(*file.bytes, bytes_of(file.path)) << file.path;
  }
  EXPECT_TRUE(warnings().empty());
}

TEST(FontSetupTest, BuiltInSetup) {
  const FontSetup s = fonts::default_font_setup();
  EXPECT_EQ(s.latin_family, "Courier Prime");
  EXPECT_EQ(s.urdu_family, "Gulzar");
  EXPECT_EQ(s.urdu_fallback_family, "Noto Nastaliq Urdu");
  EXPECT_EQ(s.nastaliq_family, "Noto Nastaliq Urdu");
  // Line heights are multiples of the font size: 12 points for Latin, 12 * 1.9 = 22.8 for Urdu.
  EXPECT_EQ(s.font_size * s.latin_line_height, 12.0f);
  EXPECT_EQ(s.font_size * s.urdu_line_height, 12.0f * 1.9f);
  EXPECT_EQ(fonts::urdu_font_setup(s, UrduFace::Gulzar, Spacing::Normal), s);
}

TEST(FontSetupTest, UrduSetupsDeriveFromTheBaseWithoutCompounding) {
  const FontSetup base = fonts::default_font_setup();
  const FontSetup noto = fonts::urdu_font_setup(base, UrduFace::NotoNastaliq, Spacing::Tight);
  EXPECT_EQ(noto.urdu_family, "Noto Nastaliq Urdu");
  // Choosing one Urdu face makes the other its fallback.
  EXPECT_EQ(noto.urdu_fallback_family, "Gulzar");
  EXPECT_EQ(noto.urdu_scale, 1.0f);
  EXPECT_EQ(noto.urdu_word_gap, 0.12f);
  // The face's own height times the spacing's factor: 2.3 * 0.9 = 2.07. The base's 1.9 belongs to
  // Gulzar and plays no part.
  EXPECT_EQ(noto.urdu_line_height, 2.3f * 0.9f);
  EXPECT_EQ(noto.latin_family, base.latin_family);
  EXPECT_EQ(noto.latin_line_height, base.latin_line_height);
  EXPECT_EQ(noto.font_size, base.font_size);

  const FontSetup loose = fonts::urdu_font_setup(base, UrduFace::Gulzar, Spacing::Loose);
  EXPECT_EQ(loose.urdu_family, "Gulzar");
  EXPECT_EQ(loose.urdu_line_height, 1.9f * 1.1f);
  EXPECT_EQ(loose.urdu_word_gap, 0.18f);

  const FontSetup looser = fonts::urdu_font_setup(base, UrduFace::NotoNastaliq, Spacing::Looser);
  EXPECT_EQ(looser.urdu_line_height, 2.3f * 1.2f);
  // The same base and choices give an equal setup again, whatever was derived in between.
  EXPECT_EQ(fonts::urdu_font_setup(base, UrduFace::NotoNastaliq, Spacing::Looser), looser);
}

}  // namespace
}  // namespace qirt
