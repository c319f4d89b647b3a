/*
 * Checks what the program settles before its first window: font metrics, the font folder and list,
 * the window size, the title and the scale. The metric tests build a minimal font in memory with
 * `font`, let the patch rewrite it and read fields back with `at16`. The folder and font list
 * tests work on real directories, and the size and title tests on plain values. The last test lays
 * text out with Pango through `faces_for` to see which face each run really gets.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/files/assets_folder.hpp"
#include "app/files/serial.hpp"
#include "app/shell/startup.hpp"
#include "qirt/gui/text.hpp"

#include <pango/pango.h>
#include "support/fixture.hpp"

namespace qirt {
namespace {

// A font of `records` table records; head, hhea and OS/2 at the offsets given.
std::vector<std::uint8_t> font(std::uint16_t units, std::size_t os2_length) {
  // A 12-byte header and three 16-byte records put head at 60, hhea at 60 + 54 = 114 and OS/2 at
  // 114 + 36 = 150. The tests below work out the same offsets by hand, so a change here must be
  // made there too.
  const std::size_t head = 12 + 16 * 3, hhea = head + 54, os2 = hhea + 36;
  std::vector<std::uint8_t> d(os2 + os2_length, 0);
  // Font files are big-endian: 1000 is 0x03E8 and is stored as the bytes 3 and 232.
  auto put16 = [&d](std::size_t at, std::uint16_t v) {
    d[at] = static_cast<std::uint8_t>(v >> 8);
    d[at + 1] = static_cast<std::uint8_t>(v);
  };
  auto put32 = [&d](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  // The table count in the header; a reader uses it to know how many records follow.
  put16(4, 3);
  const char* tags[] = {"head", "hhea", "OS/2"};
  const std::size_t offsets[] = {head, hhea, os2};
  for (int i = 0; i < 3; ++i) {
    std::copy(tags[i], tags[i] + 4, d.begin() + 12 + 16 * i);
    // The offset sits 8 bytes into a record, after the tag and checksum. Checksum and length stay
    // zero, so the patch has to work without them.
    put32(12 + 16 * i + 8, static_cast<std::uint32_t>(offsets[i]));
  }
  // The units per em, from which the expected metrics are scaled.
  put16(head + 18, units);
  return d;
}
// The cast to a signed type brings negative descenders back: -550 is stored as 0xFDDA, which would
// read as 64986 unsigned.
std::int16_t at16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::int16_t>((d[at] << 8) | d[at + 1]);
}

TEST(UiFontMetrics, RewrittenFromTheUnitsPerEm) {
  struct Case {
    std::uint16_t units;
    std::int16_t ascender, descender;
  };
  // The ascender is 1.05 and the descender 0.55 of the em, in whole units: 2048 gives 2150.4 and
  // 1126.4, so 2150 and 1126.
  for (const Case& c : {Case{2048, 2150, 1126}, Case{1000, 1050, 550}}) {
    auto d = font(c.units, 100);
    main::patch_ui_font_metrics(d);
    const std::size_t hhea = 12 + 48 + 54, os2 = hhea + 36;
    EXPECT_EQ(at16(d, hhea + 4), c.ascender);
    // The descender is negative in hhea and at OS/2 offset 70, but positive at offset 76, where
    // the format stores it as a distance below the baseline.
    EXPECT_EQ(at16(d, hhea + 6), -c.descender);
    EXPECT_EQ(at16(d, os2 + 68), c.ascender);
    EXPECT_EQ(at16(d, os2 + 70), -c.descender);
    EXPECT_EQ(at16(d, os2 + 74), c.ascender);
    EXPECT_EQ(at16(d, os2 + 76), c.descender);
  }
}

TEST(UiFontMetrics, NothingWrittenPastTheData) {
  // With 72 bytes of OS/2 the field at offset 70 is the last that fits. It must still be written,
  // while those at 74 and 76 must be skipped without growing the data.
  auto d = font(1000, 72);  // the data ends inside OS/2, before usWinAscent
  const std::size_t size = d.size();
  main::patch_ui_font_metrics(d);
  EXPECT_EQ(d.size(), size);
  const std::size_t hhea = 12 + 48 + 54, os2 = hhea + 36;
  EXPECT_EQ(at16(d, hhea + 4), 1050);
  EXPECT_EQ(at16(d, os2 + 68), 1050);
  EXPECT_EQ(at16(d, os2 + 70), -550);
  // Three bytes are too few even for the header, so the patch must check the length before it
  // reads the table count.
  std::vector<std::uint8_t> tiny = {0, 1, 0};
  main::patch_ui_font_metrics(tiny);
  EXPECT_EQ(tiny, (std::vector<std::uint8_t>{0, 1, 0}));
  auto no_os2 = font(1000, 100);
  // The third record starts at 12 + 32 = 44, so its tag becomes "XS/2". The hhea table is still
  // there, yet stays unchanged: the patch may not write one table before it has found the others.
  no_os2[12 + 32] = 'X';  // the OS/2 record's tag
  const auto before = no_os2;
  main::patch_ui_font_metrics(no_os2);
  EXPECT_EQ(no_os2, before) << "no OS/2 table: nothing changes";
}

TEST(AssetsFolder, InstalledFontsFirstThenBesideThenTheSourceTree) {
  testing::TempFolder folder("qirt-assets");
  const auto bin = folder.path / "bin";
  std::filesystem::create_directories(bin);
  // The folders are created from least to most preferred, so each new one must win over those
  // already there.
  EXPECT_EQ(main::assets_folder_from(bin), std::filesystem::path(QIRT_SOURCE_FONTS_DIR));
  std::filesystem::create_directories(bin / "fonts");
  EXPECT_EQ(main::assets_folder_from(bin), bin / "fonts");
  std::filesystem::create_directories(folder.path / "share" / "qirt" / "fonts");
  // Paths compare by their elements, not by the folder they lead to, so the expected value has to
  // keep the "..".
  EXPECT_EQ(main::assets_folder_from(bin), bin / "../share/qirt/fonts");
  EXPECT_EQ(main::assets_folder_from(std::nullopt), std::filesystem::path(QIRT_SOURCE_FONTS_DIR));
}

TEST(Startup, TenFontsInOrderAndMissingOnesLeftOut) {
  // Nine faces are read from files as they are; the patched one makes the tenth in the settings
  // below.
  EXPECT_EQ(main::interface_font_files(std::nullopt, QIRT_FONTS_DIR).size(), 9u);  // all but the patched face
  // The key symbol font belongs to the system and may be absent, so the expected counts shift by
  // one with it.
  const std::size_t keys = main::key_symbol_font() ? 1 : 0;
  EXPECT_EQ(main::toolkit_settings(QIRT_FONTS_DIR).fonts.size(), 10u + keys);
  gui::Settings none = main::toolkit_settings("/nonexistent/fonts");
  // A missing font folder costs only the interface faces. The symbol font is looked up elsewhere
  // and stays, and the defaults below do not depend on any file being found.
  EXPECT_EQ(none.fonts.size(), keys);
  EXPECT_FALSE(main::key_symbol_font("/nonexistent/DejaVuSans.ttf"));
  EXPECT_EQ(none.default_font.family, "Figtree");
  EXPECT_EQ(none.default_text_size, 16);
}

TEST(Startup, WindowSizeRule) {
  EXPECT_EQ(main::window_size_from(std::nullopt), (gui::Size{1360, 880}));
  Prefs p;
  EXPECT_EQ(main::window_size_from(p), (gui::Size{1360, 880}));
  p.window = WindowSize{700, 900};
  // Each side has its own lower bound: 700 is raised to 880, while 900 is above 560 and stays.
  EXPECT_EQ(main::window_size_from(p), (gui::Size{880, 900}));
  p.window = WindowSize{std::nanf(""), 400};
  // A width that is not a number fails every ordinary comparison, so it needs care to end at the
  // minimum of 880; the height 400 is raised to 560.
  EXPECT_EQ(main::window_size_from(p), (gui::Size{880, 560}));
}

TEST(Startup, TitleOfASerialsEpisodeAndScale) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock, "Title: Chai\n\nINT. HOUSE - DAY\n");
  EXPECT_EQ(main::title(app), "Chai — Qirt");
  app.serial = serial::Serial{};
  // The open episode comes after those in `before`, so two entries make it episode 3.
  app.serial->before.resize(2);
  EXPECT_EQ(main::title(app), "Chai · Episode 3 — Qirt");
  app.ui_scale = 115;
  EXPECT_FLOAT_EQ(main::scale_factor(app), 1.15f);
}

}  // namespace

namespace {
// The families Pango chose for each run of `text` set in `family`, and how
// many characters no font had.
std::pair<std::vector<std::string>, int> faces_for(gui::TextSystem& text, const char* family, const char* words) {
  PangoLayout* layout = pango_layout_new(text.context(gui::Direction::LeftToRight));
  PangoFontDescription* font = pango_font_description_from_string(family);
  // Pango counts in units of 1/PANGO_SCALE; an absolute size is in device units, so the resolution
  // does not change it.
  pango_font_description_set_absolute_size(font, 16 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, words, -1);
  std::vector<std::string> faces;
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  // A new iterator already stands on the first run, so the body comes before the step. The run is
  // null at the end of a line, which is why it is tested.
  do {
    if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it)) {
      PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
      // The family name belongs to the description, so it is copied into the vector before the
      // description is freed.
      faces.emplace_back(pango_font_description_get_family(d));
      pango_font_description_free(d);
    }
  } while (pango_layout_iter_next_run(it));
  pango_layout_iter_free(it);
  const int unknown = pango_layout_get_unknown_glyphs_count(layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  return {faces, unknown};
}
}  // namespace

// Key symbols in shortcut badges come from the fallback face, while Latin
// and Urdu interface text keep their own faces.
TEST(Startup, KeySymbolsDrawWithoutBoxesAndOtherTextKeepsItsFace) {
  if (!main::key_symbol_font()) GTEST_SKIP() << "no DejaVu Sans on this system";
  auto text = gui::TextSystem::create(main::toolkit_settings(QIRT_FONTS_DIR).text_settings());
  ASSERT_TRUE(text) << text.error().text;
  EXPECT_EQ(faces_for(**text, "Figtree", "\u21e7 \u2325 \u2318 \u21a9 \u21e5").second, 0);
  const auto latin = faces_for(**text, "Figtree", "Ctrl Shift");
  // Comparing the whole list also pins the number of runs: a space or letter taken from the
  // fallback face would add an entry.
  EXPECT_EQ(latin.first, std::vector<std::string>{"Figtree"});
  const auto urdu = faces_for(**text, "Noto Sans Arabic", "\u0645\u062d\u0641\u0648\u0638");
  EXPECT_EQ(urdu.second, 0);
  EXPECT_EQ(urdu.first, std::vector<std::string>{"Noto Sans Arabic"});
}

}  // namespace qirt
