// Drawing shaped lines: typed failures, and the hidden text over right-to-left runs.
#include "qirt/pdf/draw.hpp"
#include "qirt/pdf/pdf.hpp"

#include "pdf_fixture.hpp"
#include "qirt/core/text.hpp"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace qirt::pdf {
namespace {

using testing::run;
using testing::TempFile;
using testing::typesetter;


std::shared_ptr<const FontFile> font_file(const std::string& name, std::uint64_t id) {
  const std::filesystem::path path = std::filesystem::path(QIRT_FONTS_DIR) / name;
  std::ifstream in(path, std::ios::binary);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  return std::make_shared<FontFile>(FontFile{path, bytes, id});
}

// The first right-to-left text of a typeset Urdu speech.
ShapedText urdu_line(const std::string& words) {
  Script script;
  script.settings.language = Language::Bilingual;
  script.blocks = {Block::make(BlockKind::Dialogue, words)};
  const TypesetScript ts = typeset::typeset_script(script, typesetter());
  for (const auto& layout : ts.layouts)
    if (layout && layout->rtl) return *layout;
  ADD_FAILURE() << "no right-to-left layout";
  return {};
}

// The lines drawn on one page of their own, as a PDF file.
std::vector<std::uint8_t> drawn_alone(const ShapedText& shaped, Result<void, PdfError>* result) {
  std::vector<std::uint8_t> bytes;
  auto append = [](void* out, const unsigned char* data, unsigned int n) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(out);
    v->insert(v->end(), data, data + n);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &bytes, 612, 792);
  cairo_t* cr = cairo_create(surface);
  {
    PdfFontCache cache;
    *result = draw_lines(cr, shaped, 0, shaped.line_count(), 72, 72, cache);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
  }
  cairo_surface_destroy(surface);
  return bytes;
}

TEST(PdfDraw, ExportFailuresAreTypedSoCallersTellThemApart) {
  TypesetScript ts = typeset::typeset_script(testing::bilingual_script(1), typesetter());
  ts.page_width = 0;
  auto size = export_script_pdf(ts, {});
  ASSERT_FALSE(size.ok());
  EXPECT_EQ(size.error(), (PdfError{PdfError::Kind::PageSize, 0, 792, {}}));

  ts.page_width = 612;
  for (DisplayItem& item : ts.pages[0].items) item.x = std::numeric_limits<float>::infinity();
  auto refused = export_script_pdf(ts, {});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, PdfError::Kind::Serialize);

  // A run whose font bytes are no font: the export stops with PdfError::Font.
  ShapedText broken = urdu_line("میں کل صبح واپس آؤں گی");
  auto junk = std::make_shared<FontFile>(
      FontFile{"junk.ttf", std::make_shared<std::vector<std::uint8_t>>(64, std::uint8_t{7}), 999001});
  broken.layout.lines[0].runs[0].font = junk;
  PdfFontCache cache;
  auto font = font_for_run(cache, broken.line(0).runs[0]);
  ASSERT_FALSE(font.ok());
  EXPECT_EQ(font.error().kind, PdfError::Kind::Font);
  Result<void, PdfError> drawn;
  drawn_alone(broken, &drawn);
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(describe_error(drawn.error()), "could not load font for PDF embedding");
}

TEST(PdfDraw, RunsOfOneBaselineJoinOneSpanThatTakesTheFontOfTheFullerRun) {
  const std::string text = "ab cdef\tgh";
  GlyphRun two, four, other_line;
  two.start = 0, two.end = 3, two.advance = 20;            // "ab ": two visible
  four.start = 3, four.end = 10, four.advance = 30;        // "cdef\tgh": six visible
  other_line.start = 0, other_line.end = 2, other_line.advance = 5;
  std::optional<InvisibleTextSpan> pending;
  EXPECT_EQ(add_to_span(pending, text, two, 50, 100), std::nullopt);
  EXPECT_EQ(add_to_span(pending, text, four, 20, 100.004), std::nullopt);  // the same baseline
  ASSERT_TRUE(pending);
  EXPECT_EQ(*pending, (InvisibleTextSpan{20, 70, 100, 0, 10, &four, 6}));
  // Another baseline starts a span of its own and gives the finished one back.
  auto finished = add_to_span(pending, text, other_line, 10, 120);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->run, &four);
  EXPECT_EQ(pending->run, &other_line);
}

TEST(PdfDraw, UrduRunsOnOneBaselineAreOneHiddenSpanInTheFullerRunsFont) {
  // The engine cuts an Urdu line into runs; giving one of them another font
  // shows which run's font the line's one hidden span takes.
  const ShapedText shaped = urdu_line("میں کل صبح واپس آؤں گی");
  const std::vector<GlyphRun>& runs = shaped.line(0).runs;
  ASSERT_GE(runs.size(), 2u);
  const std::string& text = shaped.text;
  auto visible = [&](const GlyphRun& r) {
    std::size_t n = 0;
    for (std::size_t at = r.start; at < r.end;) n += !text::is_white_space(text::decode(text, at));
    return n;
  };
  std::size_t fullest = 0, smaller = runs.size();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].bidi_level % 2, 1) << i;
    EXPECT_EQ(runs[i].baseline, runs[0].baseline) << i;
    if (visible(runs[i]) > visible(runs[fullest])) fullest = i;
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (visible(runs[i]) < visible(runs[fullest])) smaller = i;
  ASSERT_LT(smaller, runs.size());
  struct Case {
    std::size_t changed;
    const char* expected_font;
    const char* absent_font;
  } cases[] = {
      {fullest, "NotoNastaliqUrdu", "Gulzar"},
      {smaller, "Gulzar", "NotoNastaliqUrdu"},
  };
  auto noto = font_file("NotoNastaliqUrdu-Variable.ttf", 999002);
  for (const Case& c : cases) {
    ShapedText changed = shaped;
    changed.layout.lines[0].runs[c.changed].font = noto;
    Result<void, PdfError> drawn;
    const TempFile pdf(drawn_alone(changed, &drawn));
    ASSERT_TRUE(drawn.ok()) << describe_error(drawn.error());
    // Outlines are no text: the fonts in the file are the hidden text's alone.
    const std::string fonts = run("pdffonts '" + pdf.path.string() + "'");
    EXPECT_NE(fonts.find(c.expected_font), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(c.absent_font), std::string::npos) << fonts;
    // One span of the whole line, in logical order.
    std::string read = run("pdftotext -q '" + pdf.path.string() + "' -");
    std::erase_if(read, [](char ch) { return ch == ' ' || ch == '\n' || ch == '\f'; });
    std::string words = "میںکلصبحواپسآؤںگی";
    EXPECT_NE(read.find(words), std::string::npos) << read;
  }
}

}  // namespace
}  // namespace qirt::pdf
