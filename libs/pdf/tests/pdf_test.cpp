#include "qirt/pdf/pdf.hpp"

#include "pdf_fixture.hpp"
#include "qirt/core/text.hpp"
#include "qirt/core/workers.hpp"
#include "qirt/layout/coverage.hpp"
#include "qirt/render/render.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace qirt::pdf {
namespace {

using testing::run;
using testing::TempFile;
using testing::block;
using testing::typesetter;


TypesetScript typeset(const Script& script) { return typeset::typeset_script(script, typesetter()); }

std::vector<std::uint8_t> export_ok(const TypesetScript& ts, const PdfMeta& meta = {},
                                    const ShapedText* watermark = nullptr) {
  auto bytes = export_script_pdf(ts, meta, watermark);
  EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : describe_error(bytes.error()));
  return bytes.ok() ? *bytes : std::vector<std::uint8_t>{};
}

int count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

// Text without poppler's embedding controls and the marks, white space squeezed out.
std::string bare(const std::string& s) {
  std::string out;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t from = at;
    const char32_t c = text::decode(s, at);
    if (c == 0x202B || c == 0x202C || c == 0x202A || c == 0x200F || c == 0x200E ||
        text::is_white_space(c))
      continue;
    out.append(s, from, at - from);
  }
  return out;
}

struct Ppm {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

// Page `page` (from 1) rasterised by poppler at `dpi`.
Ppm poppler_page(const TempFile& pdf, int page, int dpi) {
  const std::string out = run("pdftoppm -q -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                              " -l " + std::to_string(page) + " -singlefile '" + pdf.path.string() + "'");
  Ppm ppm;
  // "P6\n<w> <h>\n255\n" then the pixels.
  std::size_t at = 0;
  auto token = [&] {
    while (at < out.size() && std::isspace(static_cast<unsigned char>(out[at]))) ++at;
    std::size_t from = at;
    while (at < out.size() && !std::isspace(static_cast<unsigned char>(out[at]))) ++at;
    return out.substr(from, at - from);
  };
  if (token() != "P6") return ppm;
  ppm.width = std::uint32_t(std::stoul(token()));
  ppm.height = std::uint32_t(std::stoul(token()));
  token();
  ++at;
  ppm.rgb.assign(out.begin() + std::ptrdiff_t(at), out.end());
  return ppm;
}

// Red + green + blue of each pixel of a raster with `channels` bytes a pixel.
std::vector<int> intensities(const std::uint8_t* data, std::size_t pixels, int channels) {
  std::vector<int> out(pixels);
  for (std::size_t i = 0; i < pixels; ++i)
    out[i] = data[i * channels] + data[i * channels + 1] + data[i * channels + 2];
  return out;
}

// How far two rasters of one size differ, compared by 4 × 4 blocks of summed
// intensity (a block's difference runs from 0 to 255): rasterisers differ a
// little at the edges of shapes, the shapes and their places must not.
// The shifted figures take each block of the second raster at its best
// place a pixel off in either direction, as a rasteriser that puts each
// cached glyph drawing on whole pixels has it.
struct BlockDifference {
  double mean = 0, mean_shifted = 0;
  int far = 0, far_shifted = 0;  // blocks more than 32 apart
  int worst = 0, worst_shifted = 0;
  int blocks = 0;
};

BlockDifference block_difference(const std::vector<int>& a, const std::vector<int>& b,
                                 std::uint32_t width, std::uint32_t height) {
  BlockDifference out;
  double total = 0, total_shifted = 0;
  auto block_sum = [&](const std::vector<int>& v, std::int64_t bx, std::int64_t by) {
    int sum = 0;
    for (std::int64_t y = by; y < by + 4; ++y)
      for (std::int64_t x = bx; x < bx + 4; ++x) sum += v[std::size_t(y * width + x)];
    return sum;
  };
  for (std::uint32_t by = 4; by + 8 <= height; by += 4)
    for (std::uint32_t bx = 4; bx + 8 <= width; bx += 4) {
      const int mine = block_sum(a, bx, by);
      const int d = std::abs(mine - block_sum(b, bx, by)) / 48;
      int shifted = d;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          shifted = std::min(shifted, std::abs(mine - block_sum(b, bx + dx, by + dy)) / 48);
      out.worst = std::max(out.worst, d);
      out.worst_shifted = std::max(out.worst_shifted, shifted);
      out.far += d > 32;
      out.far_shifted += shifted > 32;
      total += d;
      total_shifted += shifted;
      ++out.blocks;
    }
  out.mean = out.blocks ? total / out.blocks : 0;
  out.mean_shifted = out.blocks ? total_shifted / out.blocks : 0;
  return out;
}

std::array<int, 3> pixel(const Ppm& p, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t(y) * p.width + x) * 3;
  return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
}

// Every compressed stream of a PDF file, inflated and joined.
std::string inflated_streams(const std::vector<std::uint8_t>& pdf) {
  const std::string bytes(pdf.begin(), pdf.end());
  std::string out;
  for (std::size_t at = bytes.find("stream\n"); at != std::string::npos;
       at = bytes.find("stream\n", at + 1)) {
    const std::size_t from = at + 7, to = bytes.find("endstream", from);
    if (to == std::string::npos) break;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) break;
    std::string chunk(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + from));
    z.avail_in = uInt(to - from);
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = uInt(chunk.size());
    inflate(&z, Z_FINISH);
    out.append(chunk.data(), chunk.size() - z.avail_out);
    out += '\n';
    inflateEnd(&z);
  }
  return out;
}

TEST(Pdf, ErrorTexts) {
  struct Case {
    PdfError error;
    std::string want;
  };
  const Case cases[] = {
      {{PdfError::Kind::PageSize, 0, 792, {}}, "invalid page size 0x792"},
      {{PdfError::Kind::PageSize, 595.5f, 842, {}}, "invalid page size 595.5x842"},
      {{PdfError::Kind::Font, 0, 0, {}}, "could not load font for PDF embedding"},
      {{PdfError::Kind::Serialize, 0, 0, "out of memory"}, "PDF serialization failed: out of memory"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_error(c.error), c.want);
}

TEST(Pdf, PageSizeThatIsNotPositiveAndFiniteIsRefused) {
  for (auto [w, h] : {std::pair{0.0f, 792.0f}, {612.0f, -1.0f},
                      {std::numeric_limits<float>::infinity(), 792.0f},
                      {612.0f, std::numeric_limits<float>::quiet_NaN()}}) {
    TypesetScript ts = typeset(testing::bilingual_script(1));
    ts.page_width = w, ts.page_height = h;
    auto bytes = export_script_pdf(ts, {});
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(describe_error(bytes.error()).rfind("invalid page size ", 0), 0u) << describe_error(bytes.error());
  }
  TypesetScript ts = typeset(testing::bilingual_script(1));
  ts.page_width = 0;
  EXPECT_EQ(describe_error(export_script_pdf(ts, {}).error()), "invalid page size 0x792");
}

TEST(Pdf, DrawingThatCairoRefusesIsAFailureNotABlankPage) {
  // An item placed at no finite point cannot be drawn; the export must say
  // so instead of handing back a document whose drawing stopped there.
  TypesetScript ts = typeset(testing::bilingual_script(1));
  auto& items = ts.pages[0].items;
  const auto urdu = std::find_if(items.begin(), items.end(), [&](const DisplayItem& item) {
    return item.kind == DisplayItemKind::Text && ts.layouts[item.layout]->rtl;
  });
  ASSERT_NE(urdu, items.end());
  for (bool last : {false, true}) {
    // Drawn in the middle of the page, and as the very last thing drawn.
    if (last) items.erase(std::next(urdu), items.end());
    urdu->x = std::numeric_limits<float>::infinity();
    auto bytes = export_script_pdf(ts, {});
    ASSERT_FALSE(bytes.ok()) << (last ? "last" : "middle");
    EXPECT_EQ(describe_error(bytes.error()).rfind("PDF serialization failed: ", 0), 0u) << describe_error(bytes.error());
  }
}

TEST(Pdf, PagesKeepTheirCountAndPaperSize) {
  for (Paper paper : {Paper::UsLetter, Paper::A4}) {
    const TypesetScript ts = typeset(testing::bilingual_script(16, paper));
    ASSERT_GE(ts.pages.size(), 3u);
    const TempFile pdf(export_ok(ts));
    const std::string info = run("pdfinfo -f 1 -l 99 '" + pdf.path.string() + "'");
    EXPECT_NE(info.find("Pages:           " + std::to_string(ts.pages.size())), std::string::npos)
        << info;
    const std::string size = paper == Paper::A4 ? "595 x 842 pts" : "612 x 792 pts";
    EXPECT_EQ(count(info, size), int(ts.pages.size())) << info;  // one line per page
  }
}

TEST(Pdf, MetadataCarriesCreatorAndOnlyTheGivenFields) {
  const TypesetScript ts = typeset(testing::bilingual_script(1));
  PdfMeta meta;
  meta.title = "Baarish";
  meta.author = "Sana Mir";
  const TempFile with(export_ok(ts, meta));
  const std::string info = run("pdfinfo '" + with.path.string() + "'");
  EXPECT_NE(info.find("Creator:         Qirt"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Baarish"), std::string::npos);
  EXPECT_NE(info.find("Author:          Sana Mir"), std::string::npos);

  const TempFile without(export_ok(ts));
  const std::string bare_info = run("pdfinfo '" + without.path.string() + "'");
  EXPECT_NE(bare_info.find("Creator:         Qirt"), std::string::npos);
  EXPECT_EQ(bare_info.find("Title:"), std::string::npos);
  EXPECT_EQ(bare_info.find("Author:"), std::string::npos);
}

TEST(Pdf, BookmarksPointAtEachHeadedPartsFirstPage) {
  const TypesetScript first = typeset(testing::bilingual_script(12));
  const TypesetScript second = typeset(testing::bilingual_script(6));
  const std::vector<HighlightRect> none;
  const std::string second_page = std::to_string(first.pages.size() + 1);
  struct Case {
    std::optional<std::string> a, b;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"Episode 1", "قسط 2",
       {"<item page=\"1\">Episode 1</item>", "<item page=\"" + second_page + "\">قسط 2</item>"}},
      {std::nullopt, "Episode 2", {"<item page=\"" + second_page + "\">Episode 2</item>"}},
      {std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    auto bytes = export_pdf({{c.a, &first, &none}, {c.b, &second, &none}}, {});
    ASSERT_TRUE(bytes.ok());
    const TempFile pdf(*bytes);
    const std::string xml = run("pdftohtml -q -xml -stdout -i '" + pdf.path.string() + "'");
    EXPECT_EQ(count(xml, "<item page="), int(c.want.size())) << xml.substr(xml.find("<outline>") == std::string::npos ? 0 : xml.find("<outline>"));
    for (const auto& item : c.want) EXPECT_NE(xml.find(item), std::string::npos) << item;
    const std::string info = run("pdfinfo '" + pdf.path.string() + "'");
    EXPECT_NE(info.find("Pages:           " + std::to_string(first.pages.size() + second.pages.size())),
              std::string::npos);
  }
}

TEST(Pdf, CharactersNoFontHasAreNamedOnceInTheOrderThePagesShowThem) {
  // Private characters no font draws, on the first and a later page of one
  // part and in a second part, some of them again.
  Script first = testing::bilingual_script(14);
  first.blocks.insert(first.blocks.begin(), block(BlockKind::Action, "A \U0010FFFD"));
  first.blocks.push_back(block(BlockKind::Action, "B \U000F0001 \U0010FFFD"));
  Script second = testing::bilingual_script(1);
  second.blocks.push_back(block(BlockKind::Action, "C \U000F0002 \U000F0001"));
  const TypesetScript a = typeset(first), b = typeset(second);
  ASSERT_GE(a.pages.size(), 2u);
  const std::vector<HighlightRect> none;

  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  const bool exported = export_pdf({{std::nullopt, &a, &none}, {std::nullopt, &b, &none}}, {}).ok();
  const std::vector<std::string> warnings = sink->last_formatted();
  spdlog::set_default_logger(previous);

  EXPECT_TRUE(exported);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no font has U+10FFFD, U+F0001, U+F0002; left blank"), std::string::npos)
      << warnings[0];
}

TEST(Pdf, LatinIsEmbeddedSubsetTextAndUrduReadsInLogicalOrder) {
  const TempFile pdf(export_ok(typeset(testing::bilingual_script(2))));
  const std::string fonts = run("pdffonts '" + pdf.path.string() + "'");
  EXPECT_TRUE(std::regex_search(fonts, std::regex(R"([A-Z]{6}\+CourierPrime-Regular +\S+.*yes +yes +yes)")))
      << fonts;
  // Every font file in the file is embedded as a subset; the Urdu words are
  // the drawings of an embedded Type 3 font, which is no font file.
  std::istringstream lines(fonts);
  std::string line;
  int listed = 0, drawn = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
    if (line.find(" Type 3 ") != std::string::npos) {
      ++drawn;
      EXPECT_TRUE(std::regex_search(line, std::regex(R"(Type 3 +\S+ +yes )"))) << line;
      continue;
    }
    ++listed;
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(^[A-Z]{6}\+\S+ .* yes +yes +yes)"))) << line;
  }
  EXPECT_GE(listed, 2);
  EXPECT_EQ(drawn, 1);

  const std::string text = run("pdftotext -q '" + pdf.path.string() + "' -");
  EXPECT_NE(text.find("INT. HOUSE 1 - DAY"), std::string::npos) << text;
  EXPECT_NE(text.find("Rain beats on the window while the kettle sings."), std::string::npos);
  const std::string flat = bare(text);
  EXPECT_NE(flat.find(bare("عالیہ")), std::string::npos) << text;
  EXPECT_NE(flat.find(bare("میں کل صبح واپس آؤں گی")), std::string::npos) << text;
}

TEST(Pdf, TwoUrduRunsOnOneBaselineGiveOneHiddenSpan) {
  // An Urdu line with a Latin word inside: the Urdu on both sides is text.
  Script script;
  script.settings.language = Language::Bilingual;
  script.blocks.push_back(Block::make(BlockKind::Action, "وہ Karachi جاتی ہے"));
  const TempFile pdf(export_ok(typeset(script)));
  const std::string flat = bare(run("pdftotext -q '" + pdf.path.string() + "' -"));
  EXPECT_NE(flat.find("Karachi"), std::string::npos) << flat;
  EXPECT_NE(flat.find(bare("وہ")), std::string::npos) << flat;
  EXPECT_NE(flat.find(bare("جاتیہے")), std::string::npos) << flat;
}

TEST(Pdf, EachRepeatedUrduGlyphIsStoredOnce) {
  // Forty scenes repeat the same Urdu lines on many pages; the file holds no
  // more drawings of them than the four-scene script: recorded drawings (the
  // bold cues) and glyph procedures of the word font (the other words).
  const auto few = export_ok(typeset(testing::bilingual_script(4)));
  const auto many = export_ok(typeset(testing::bilingual_script(40)));
  auto drawings = [](const std::vector<std::uint8_t>& pdf) {
    const std::string bytes(pdf.begin(), pdf.end());
    return count(bytes, "/Subtype /Form") + count(inflated_streams(pdf), " d1\n");
  };
  EXPECT_GT(drawings(few), 5);
  EXPECT_EQ(drawings(many), drawings(few));
}

// How many curve operators ("x1 y1 x2 y2 x3 y3 c") the content streams hold.
int curves_in(const std::string& streams) {
  std::istringstream words(streams);
  std::string word;
  int numbers = 0, curves = 0;
  while (words >> word) {
    if (word == "c" && numbers >= 6) ++curves;
    const bool number = word.find_first_not_of("-.0123456789") == std::string::npos;
    numbers = number ? numbers + 1 : 0;
  }
  return curves;
}

TEST(Pdf, PlainUrduWordsPlaceTheGlyphsOfTheirEmbeddedFont) {
  // Lines of plain (not bold) Urdu words that share their letters, in both
  // faces: each word's drawing places glyphs of its font, embedded as a
  // subset that stores each outline once, so no word is written out as a
  // path of its own, however many distinct words a script has.
  for (UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
    Script script;
    script.settings.language = Language::Bilingual;
    script.settings.urdu_face = face;
    for (const char* line : {"بارش کھڑکی پر برس رہی ہے", "شام کو گھر آنا", "وہ دروازہ کھولتی ہے"})
      script.blocks.push_back(block(BlockKind::Action, line));
    const auto bytes = export_ok(typeset(script));
    const std::string streams = inflated_streams(bytes);
    const std::string name = face == UrduFace::Gulzar ? "Gulzar" : "NotoNastaliqUrdu";
    EXPECT_GE(count(streams, " d1\n"), 10) << name;  // the words' glyph procedures
    EXPECT_EQ(curves_in(streams), 0) << name;
    const TempFile pdf(bytes);
    const std::string fonts = run("pdffonts '" + pdf.path.string() + "'");
    EXPECT_TRUE(std::regex_search(fonts, std::regex("[A-Z]{6}\\+" + name + R"(-Regular +CID TrueType .* yes +yes +yes)")))
        << fonts;
    EXPECT_EQ(bare(run("pdftotext -q -enc UTF-8 '" + pdf.path.string() + "' -")),
              bare("بارش کھڑکی پر برس رہی ہے شام کو گھر آنا وہ دروازہ کھولتی ہے"))
        << name;
  }
}

TEST(Pdf, ManyExportsOfManyDistinctLinesFinish) {
  // Urdu speeches of many widths and words (each line a hidden text size of
  // its own), exported in one process again and again, in turn with a script
  // whose scenes repeat: cairo's caches of fonts and glyphs overflow and drop
  // old ones, and dropping a word's drawing must not hang the export.
  static const char* const letters[] = {"ا", "ب", "پ", "ت", "ج", "چ", "ح", "خ", "د", "ر", "ز",
                                        "س", "ش", "ص", "ع", "ف", "ق", "ک", "گ", "ل", "م", "ن",
                                        "و", "ہ", "ی", "ے"};
  Script script;
  script.settings.language = Language::Bilingual;
  std::uint32_t seed = 99;
  auto next = [&](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int line = 0; line < 500; ++line) {
    std::string text;
    for (std::uint32_t k = 0, words = 3 + next(14); k < words; ++k) {
      text.append(k ? " " : "");
      for (std::uint32_t n = 0, length = 2 + next(5); n < length; ++n) text.append(letters[next(26)]);
    }
    script.blocks.push_back(block(BlockKind::Character, "عالیہ"));
    script.blocks.push_back(block(BlockKind::Dialogue, text));
  }
  const TypesetScript ts = typeset(script);
  // A hung export cannot be stopped from here: past the deadline the test
  // binary ends with a message instead of waiting for ever.
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done_changed.wait_for(lock, std::chrono::seconds(120), [&] { return done; })) {
      std::fprintf(stderr, "PDF export hung\n");
      std::abort();
    }
  });
  const TypesetScript repeated = typeset(testing::bilingual_script(150));
  for (int round = 0; round < 6; ++round) {
    EXPECT_TRUE(export_script_pdf(repeated, PdfMeta{}).ok());
    EXPECT_TRUE(export_script_pdf(ts, PdfMeta{}).ok());
  }
  {
    const std::lock_guard lock(mutex);
    done = true;
  }
  done_changed.notify_one();
  watchdog.join();
}

TEST(Pdf, HighlightsOnTheirOwnPageUnderTheText) {
  const TypesetScript ts = typeset(testing::bilingual_script(12));
  ASSERT_GE(ts.pages.size(), 3u);
  PdfMeta meta;
  meta.highlights = {{2, 100, 100, 200, 130}, {0, 300, 300, 250, 320}};  // the second is reversed
  const TempFile pdf(export_ok(ts, meta));
  const Ppm third = poppler_page(pdf, 3, 72), first = poppler_page(pdf, 1, 72);
  ASSERT_EQ(third.width, 612u);
  EXPECT_EQ(pixel(third, 150, 115), (std::array<int, 3>{255, 236, 140}));
  EXPECT_EQ(pixel(first, 150, 115), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(pixel(first, 275, 310), (std::array<int, 3>{255, 255, 255}));
}

TEST(Pdf, WatermarkOnEveryPageOnlyWhenGiven) {
  const TypesetScript ts = typeset(testing::bilingual_script(8));
  const ShapedText mark = typeset::shape_watermark(typesetter(), "DRAFT COPY");
  const TempFile with(export_ok(ts, {}, &mark)), without(export_ok(ts));
  auto grey_pixels = [](const Ppm& p) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
      n += p.rgb[i] > 180 && p.rgb[i] < 250 && p.rgb[i] == p.rgb[i + 1];
    return n;
  };
  for (int page = 1; page <= int(ts.pages.size()); ++page) {
    EXPECT_GT(grey_pixels(poppler_page(with, page, 36)),
              grey_pixels(poppler_page(without, page, 36)) + 300)
        << page;
  }
}

TEST(Pdf, SyntheticBoldIsAStrokeOfItsSizeAndARealBoldFaceIsNot) {
  // Gulzar has no bold face: a bold Urdu cue at 12 points is stroked 0.36 wide.
  Script urdu;
  urdu.settings.language = Language::Bilingual;
  urdu.blocks = {Block::make(BlockKind::Character, "عالیہ")};
  const std::string drawn = inflated_streams(export_ok(typeset(urdu)));
  EXPECT_NE(drawn.find("0.36 w"), std::string::npos);

  // Courier Prime has its bold face: a bold English line is drawn unstroked.
  Script english;
  english.blocks = {Block::make(BlockKind::Action, "Bold words")};
  english.blocks[0].marks = {{0, 10, {true, false, false}}};
  const std::vector<std::uint8_t> pdf = export_ok(typeset(english));
  EXPECT_EQ(inflated_streams(pdf).find("0.36 w"), std::string::npos);
  const TempFile file(pdf);
  EXPECT_NE(run("pdffonts '" + file.path.string() + "'").find("CourierPrime-Bold"), std::string::npos);
}

TEST(Pdf, PageMatchesTheScreenRasterWithinTolerance) {
  Script script = testing::bilingual_script(3);
  // An underline, a synthetic italic (Courier Prime has no italic face here)
  // and the synthetic bold of the Urdu cues (Gulzar has no bold face). In a
  // bold Urdu speech the word «آ» starts, on the left, with the madda above
  // its alef: its drawing must hold the whole word.
  script.blocks[1].marks = {{0, 4, {false, false, true}}, {10, 22, {false, true, false}}};
  script.blocks[11].text = "میں آ رہا ہوں";
  script.blocks[11].marks = {{0, script.blocks[11].text.size(), {true, false, false}}};
  const TypesetScript ts = typeset(script);
  const TempFile pdf(export_ok(ts));
  const Ppm theirs = poppler_page(pdf, 1, 144);
  auto ours = render::render_page(Renderer(0), ts, 0, 2);
  ASSERT_TRUE(ours.ok());
  ASSERT_EQ(theirs.width, ours->width);
  ASSERT_EQ(theirs.height, ours->height);
  const std::size_t pixels = std::size_t(ours->width) * ours->height;
  const BlockDifference d = block_difference(intensities(ours->pixels.data(), pixels, 4),
                                             intensities(theirs.rgb.data(), pixels, 3), ours->width,
                                             ours->height);
  EXPECT_LT(d.mean, 0.5);
  EXPECT_LT(d.far, d.blocks / 200);
  // poppler puts each Urdu word, a glyph of the word font, on whole pixels.
  EXPECT_LT(d.worst_shifted, 64);
}

TEST(Pdf, DualPairTallerThanAPageShowsEveryWord) {
  // Two speeches side by side, each far taller than one page: set as two
  // ordinary speeches, they break across pages and no word runs off.
  Script script;
  std::string left, right;
  for (int k = 0; k < 700; ++k) {
    left += (k ? " " : "") + std::string("left") + std::to_string(k);
    right += (k ? " " : "") + std::string("right") + std::to_string(k);
  }
  script.blocks.push_back(Block::make(BlockKind::Character, "AMNA"));
  script.blocks.push_back(Block::make(BlockKind::Dialogue, left));
  Block answer = Block::make(BlockKind::Character, "BILAL");
  answer.dual = true;
  script.blocks.push_back(answer);
  script.blocks.push_back(Block::make(BlockKind::Dialogue, right));
  const TypesetScript ts = typeset(script);
  EXPECT_GT(ts.pages.size(), 2u);
  const TempFile pdf(export_ok(ts));
  std::istringstream words(run("pdftotext -q '" + pdf.path.string() + "' -"));
  std::set<std::string> seen;
  for (std::string word; words >> word;) seen.insert(word);
  for (int k = 0; k < 700; ++k) {
    EXPECT_TRUE(seen.count("left" + std::to_string(k))) << "left" << k;
    EXPECT_TRUE(seen.count("right" + std::to_string(k))) << "right" << k;
  }
}

// A paragraph longer than 4 KB with NUL bytes in it (a script put together
// by hand, past every reader) is typeset and exported whole: each NUL holds
// its place as a character, and the words after it are on the page.
TEST(Pdf, AParagraphHoldingANulTypesetsAndExportsWhole) {
  std::string english, urdu;
  for (int k = 0; english.size() < 6000; ++k) english += (k % 97 == 50 ? std::string(1, '\0') : " ") + ("word" + std::to_string(k));
  for (int k = 0; urdu.size() < 6000; ++k) urdu += k % 131 == 70 ? std::string("\0کہانی", 11) : std::string(" بارش");
  Script script;
  script.settings.language = Language::Bilingual;
  script.blocks = {Block::make(BlockKind::Action, english), Block::make(BlockKind::Character, "AMNA"),
                   Block::make(BlockKind::Dialogue, urdu)};
  const TypesetScript ts = typeset(script);
  for (std::size_t b : {0u, 2u}) {
    const ShapedText& layout = *ts.layouts[b];
    ASSERT_GT(layout.line_count(), 1u);
    EXPECT_EQ(layout.line(layout.line_count() - 1).end, layout.text.size()) << "every character is laid out";
  }
  const std::vector<HighlightRect> none;
  auto bytes = export_pdf({{std::nullopt, &ts, &none}}, PdfMeta{});
  ASSERT_TRUE(bytes.ok()) << describe_error(bytes.error());
  const TempFile pdf(*bytes);
  const std::string flat = run("pdftotext -q -enc UTF-8 '" + pdf.path.string() + "' -");
  for (const char* word : {"word49", "word50", "word51", "word500"}) EXPECT_NE(flat.find(word), std::string::npos) << word;
}

TEST(Pdf, NoncharactersExportAndReadAsTheReplacementCharacter) {
  // Each noncharacter kind, in English and in Urdu text, in the title and in a bookmark.
  struct Case {
    BlockKind kind;
    std::string text, reads;
  };
  const std::string fffd = "\uFFFD";
  const Case cases[] = {
      {BlockKind::Action, "alpha\uFDD0beta", "alpha" + fffd + "beta"},
      {BlockKind::Action, "gamma\uFFFEdelta\uFFFFepsilon", "gamma" + fffd + "delta" + fffd + "epsilon"},
      {BlockKind::Action, "zeta\U0001FFFEeta\U0010FFFFtheta", "zeta" + fffd + "eta" + fffd + "theta"},
      {BlockKind::Dialogue, "میں\uFDEFکل", "میں" + fffd + "کل"},
      {BlockKind::Dialogue, "واپس\U0010FFFEآؤں", "واپس" + fffd + "آؤں"},
  };
  Script script;
  script.settings.language = Language::Bilingual;
  for (const Case& c : cases) {
    script.blocks.push_back(Block::make(BlockKind::Character, "AMNA"));
    script.blocks.push_back(Block::make(c.kind, c.text));
  }
  const TypesetScript ts = typeset(script);
  PdfMeta meta;
  meta.title = "Raat\uFFFF";
  const std::vector<HighlightRect> none;
  auto bytes = export_pdf({{std::string("Episode\uFDD0"), &ts, &none}}, meta);
  ASSERT_TRUE(bytes.ok()) << describe_error(bytes.error());
  const TempFile pdf(*bytes);
  const std::string flat = bare(run("pdftotext -q -enc UTF-8 '" + pdf.path.string() + "' -"));
  for (const Case& c : cases) EXPECT_NE(flat.find(bare(c.reads)), std::string::npos) << c.reads << " in " << flat;
  EXPECT_NE(run("pdfinfo '" + pdf.path.string() + "'").find("Raat" + fffd), std::string::npos);
  const std::string xml = run("pdftohtml -q -xml -stdout -i '" + pdf.path.string() + "'");
  EXPECT_NE(xml.find(">Episode" + fffd + "</item>"), std::string::npos) << xml;
}


// The page count and every page's size, as pdfinfo gives them.
std::string page_boxes(const TempFile& pdf) {
  std::istringstream info(run("pdfinfo -f 1 -l 999 '" + pdf.path.string() + "'"));
  std::string out;
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0 || (line.rfind("Page ", 0) == 0 && line.find(" size:") != std::string::npos))
      out += line + "\n";
  return out;
}

// A script in the given Urdu face with runs of every kind: English and Urdu,
// an Urdu line with an English word inside, underline, synthetic italic and
// bold in both scripts, the bold Urdu cues, a dual pair, Urdu lines of many
// widths.
Script every_kind_of_run(UrduFace face) {
  Script script = testing::bilingual_script(7);
  script.settings.urdu_face = face;
  script.blocks[1].marks = {{0, 4, {false, false, true}}, {10, 22, {false, true, false}}};
  script.blocks[3].marks = {{0, 6, {true, false, false}}, {12, 20, {false, false, true}}};
  script.blocks[5].marks = {{0, 8, {false, true, false}}};
  script.blocks.insert(script.blocks.begin() + 8,
                       {block(BlockKind::Action, "وہ Karachi جاتی ہے، اور Lahore بھی"),
                        block(BlockKind::Character, "AMNA"), block(BlockKind::Dialogue, "Wait for me."),
                        block(BlockKind::Character, "بلال"), block(BlockKind::Dialogue, "میں آ رہا ہوں")});
  script.blocks[11].dual = true;
  // Urdu lines of many widths, each hidden span in a size of its own, and
  // lines of one width whose spans share a size; words set again at a
  // line's end, before a comma and after two spaces; a mark after a space.
  for (const char* line : {"بارش", "شام کو گھر آنا", "کھڑکی پر بارش برس رہی ہے اور چائے کی کیتلی گا رہی ہے",
                           "وہ دروازہ کھولتی ہے، باہر دیکھتی ہے، پھر خاموش ہو جاتی ہے",
                           "آج پھر وہی راستہ", "تم کل صبح انتظار کرنا، میں واپس آؤں گی",
                           "آج پھر وہی راستہ", "گھر آنا  بارش، شام کو گھر", "کل ‏صبح آنا، بارش"}) {
    script.blocks.push_back(block(BlockKind::Character, "عالیہ"));
    script.blocks.push_back(block(BlockKind::Dialogue, line));
  }
  return script;
}

TEST(Pdf, TextInBatchesGivesThePagesOfRunByRunDrawing) {
  // Every kind of run, a watermark and a highlight under the text.
  for (UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
    const Script script = every_kind_of_run(face);
    const TypesetScript ts = typeset(script);
    ASSERT_GE(ts.pages.size(), 2u);
    const ShapedText mark = typeset::shape_watermark(typesetter(), "DRAFT COPY");
    PdfMeta meta;
    meta.highlights = {{0, 100, 100, 300, 140}};

    set_batched_text(false);
    const TempFile slow(export_ok(ts, meta, &mark));
    set_batched_text(true);
    const TempFile fast(export_ok(ts, meta, &mark));

    const std::string name = face == UrduFace::Gulzar ? "Gulzar" : "Noto Nastaliq";
    EXPECT_EQ(run("pdftotext -q -enc UTF-8 '" + fast.path.string() + "' -"),
              run("pdftotext -q -enc UTF-8 '" + slow.path.string() + "' -"))
        << name;
    EXPECT_EQ(page_boxes(fast), page_boxes(slow)) << name;
    for (int page = 1; page <= int(ts.pages.size()); ++page) {
      const Ppm a = poppler_page(slow, page, 144), b = poppler_page(fast, page, 144);
      ASSERT_EQ(a.width, b.width);
      ASSERT_EQ(a.height, b.height);
      const std::size_t pixels = std::size_t(a.width) * a.height;
      const BlockDifference d = block_difference(intensities(a.rgb.data(), pixels, 3),
                                                 intensities(b.rgb.data(), pixels, 3), a.width, a.height);
      // The same shapes at the same places. poppler puts each Urdu word, a
      // glyph of the word font, on whole pixels, and sets the font glyphs
      // that a word places as it sets text (each on its own pixel grid, with
      // its own coverage), where the slow path fills their outlines: a thin
      // stroke comes out a shade lighter or a pixel off.
      EXPECT_LT(d.mean_shifted, 0.2) << name << " page " << page;
      EXPECT_LT(d.far_shifted, d.blocks / 2000) << name << " page " << page;
      EXPECT_LT(d.worst_shifted, 72) << name << " page " << page;
    }
  }
}

// The file without the moment it was made.
std::string undated(const std::vector<std::uint8_t>& pdf) {
  static const std::regex date(R"(/CreationDate \(D:[^)]*\))");
  return std::regex_replace(std::string(pdf.begin(), pdf.end()), date, "");
}

// What an export gives, with the warnings it logged.
struct Exported {
  std::optional<std::string> bytes;  // undated; none when it failed
  std::string error;
  std::vector<std::string> warnings;
};

Exported exported(const std::vector<PdfPart>& parts, const PdfMeta& meta, const ShapedText* mark) {
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  const auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  auto pdf = export_pdf(parts, meta, mark);
  spdlog::set_default_logger(previous);
  Exported out;
  if (pdf.ok()) {
    out.bytes = undated(*pdf);
  } else {
    out.error = describe_error(pdf.error());
  }
  out.warnings = sink->last_formatted();
  for (std::string& w : out.warnings)
    if (const std::size_t at = w.find("PDF export"); at != std::string::npos) w.erase(0, at);
  return out;
}

// The same export on a thread of the pool, where it has no helper and works
// out every page itself, one after the other.
Exported exported_alone(const std::vector<PdfPart>& parts, const PdfMeta& meta, const ShapedText* mark) {
  std::promise<Exported> done;
  workers::post([&] { done.set_value(exported(parts, meta, mark)); });
  return done.get_future().get();
}

TEST(Pdf, PagesWorkedOutAheadOfTheWriterGiveTheFileOfOneThread) {
  // Every kind of run over several pages in two headed parts, with a
  // watermark and highlights, batched and run by run, in both Urdu faces.
  const ShapedText mark = typeset::shape_watermark(typesetter(), "DRAFT COPY");
  for (UrduFace face : {UrduFace::Gulzar, UrduFace::NotoNastaliq}) {
    const TypesetScript first = typeset(every_kind_of_run(face));
    const TypesetScript second = typeset(testing::bilingual_script(120));
    const std::vector<HighlightRect> lit = {{0, 100, 100, 300, 140}, {1, 50, 200, 400, 260}};
    const std::vector<PdfPart> parts = {{"Episode 1", &first, &lit}, {"قسط 2", &second, &lit}};
    // More pages than are worked out ahead, so that pages drawn are let go.
    ASSERT_GE(first.pages.size() + second.pages.size(), 20u);
    for (bool batched : {true, false}) {
      set_batched_text(batched);
      const Exported ahead = exported(parts, {}, &mark), alone = exported_alone(parts, {}, &mark);
      set_batched_text(true);
      ASSERT_TRUE(ahead.bytes && alone.bytes) << ahead.error << alone.error;
      EXPECT_TRUE(*ahead.bytes == *alone.bytes) << (batched ? "batched " : "run by run ") << int(face);
    }
  }
}

TEST(Pdf, APageThatFailsAfterPagesWorkedOutAheadEndsTheExportAsItWouldAlone) {
  // A page in the middle cannot be drawn: its last item stands at no finite
  // point (found while the page is worked out), or its text has a font size
  // that is not a number (found by the writer, when the pages after it may
  // be worked out already). Characters no font has are shown on the first page, the
  // failing one and the last: the warning leaves out the last one's, which
  // the writer never reached.
  Script script = testing::bilingual_script(40);
  script.blocks.insert(script.blocks.begin() + 80, block(BlockKind::Action, "B \U000F0001"));
  script.blocks.insert(script.blocks.begin(), block(BlockKind::Action, "A \U0010FFFD"));
  script.blocks.push_back(block(BlockKind::Action, "Z \U000F0003"));
  const TypesetScript whole = typeset(script);
  std::size_t failing = 0;
  for (std::size_t p = 0; p < whole.pages.size() && !failing; ++p) {
    std::vector<char32_t> missing;
    typeset::add_missing_characters(whole, whole.pages[p], missing);
    if (missing == std::vector<char32_t>{0xF0001}) failing = p;
  }
  ASSERT_GE(failing, 3u);
  ASSERT_GE(whole.pages.size(), failing + 3);
  for (bool by_writer : {false, true}) {
    TypesetScript ts = whole;
    DisplayItem& item = ts.pages[failing].items.back();
    if (by_writer) {
      auto unsized = std::make_shared<ShapedText>(*ts.layouts[item.layout]);
      for (LineBox& line : unsized->layout.lines)
        for (GlyphRun& run : line.runs) run.font_size = std::numeric_limits<float>::quiet_NaN();
      ts.layouts.push_back(unsized);
      item.layout = ts.layouts.size() - 1;
    } else {
      item.x = std::numeric_limits<float>::infinity();
    }
    const std::vector<HighlightRect> none;
    const std::vector<PdfPart> parts = {{std::nullopt, &ts, &none}};

    const Exported ahead = exported(parts, {}, nullptr), alone = exported_alone(parts, {}, nullptr);
    const std::string what = by_writer ? "by the writer" : "while worked out";
    EXPECT_FALSE(ahead.bytes) << what;
    EXPECT_EQ(ahead.error, by_writer ? "could not load font for PDF embedding" : "PDF serialization failed: invalid matrix (not invertible)") << what;
    EXPECT_EQ(ahead.error, alone.error) << what;
    ASSERT_EQ(ahead.warnings.size(), 1u) << what;
    EXPECT_EQ(ahead.warnings, alone.warnings) << what;
    EXPECT_NE(ahead.warnings[0].find("no font has U+10FFFD, U+F0001; left blank"), std::string::npos)
        << what << ": " << ahead.warnings[0];
  }
}

}  // namespace
}  // namespace qirt::pdf
