/*
 * Checks text from the fonts upwards: which families are loaded, how a paragraph is shaped,
 * measured and broken into lines, and where its pixels land in a rendered frame. Tests that need
 * settings of their own create a TextSystem, while the others share fonts(). The rendering tests
 * draw a view through render(), which uses that same fonts(), so positions worked out with
 * measure() or layout() can be compared with the frame. ink() and dark_lines() then turn the frame
 * into column ranges and rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <glib.h>
#include <pango/pango.h>

#include "fixture.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::gui {
namespace {

using testing::fonts;

// A family outside the list would come from the machine running the tests, and measured widths and
// drawn pixels could then differ from one machine to the next.
TEST(TextSystem, LoadsTheProjectFontsPrivately) {
  auto families = fonts()->families();
  for (const char* f : {"Figtree", "Noto Sans Arabic", "Courier Prime", "Gulzar", "Noto Nastaliq Urdu"})
    EXPECT_NE(std::find(families.begin(), families.end(), f), families.end()) << f;
  // Nothing from the system: our five families and Pango's generic aliases.
  for (const auto& f : families)
    EXPECT_TRUE(f == "Figtree" || f == "Noto Sans Arabic" || f == "Courier Prime" || f == "Gulzar" ||
                f == "Noto Nastaliq Urdu" || f == "Sans" || f == "Serif" || f == "Monospace" || f == "System-ui")
        << f;
}

TEST(TextSystem, MissingFolderIsAnError) {
  TextSettings s;
  s.font_dirs = {"/nonexistent/fonts"};
  auto r = TextSystem::create(s);
  // Stops here if creation succeeded, because error() is read on the next line.
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().text.find("/nonexistent/fonts"), std::string::npos);
}

TEST(TextSystem, FontBytesGoThroughAPrivateCacheFileAndBumpTheVersion) {
  TextSettings s;
  // A system of its own, so the added font and the higher version do not touch the fonts() other
  // tests share.
  auto r = TextSystem::create(s);
  ASSERT_TRUE(r);
  auto ts = r.value();
  uint64_t before = ts->version();
  std::ifstream in(std::string(QIRT_FONTS_DIR) + "/CourierPrime-Regular.ttf", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(ts->add_font_bytes(bytes));
  EXPECT_GT(ts->version(), before);
  auto families = ts->families();
  EXPECT_NE(std::find(families.begin(), families.end(), "Courier Prime"), families.end());
}

// The glyphs of a text's first line, in visual order.
std::vector<PangoGlyph> first_line_glyphs(const Paragraph& p) {
  std::vector<PangoGlyph> out;
  // The line belongs to the layout and is not freed here. The read-only call suits a caller that
  // changes neither glyphs nor widths. A null line gives an empty result.
  PangoLayoutLine* line = pango_layout_get_line_readonly(p.pango_layout(), 0);
  for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
    const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(r->data)->glyphs;
    for (int i = 0; i < glyphs->num_glyphs; ++i) out.push_back(glyphs->glyphs[i].glyph);
  }
  return out;
}

TEST(TextSystem, TheLanguageChoosesTheLocalFormsOfAScriptOnly) {
  // Shapes the text in a new system for one language and returns its glyph numbers. These mean
  // something only within one font, so the comparisons below keep the family the same on both
  // sides. A failed creation returns an empty list, and two empty lists would compare equal, which
  // is why the failure is also reported by itself.
  const auto shaped = [](const char* language, const char* text, const char* family) {
    TextSettings s;
    s.font_dirs = {QIRT_FONTS_DIR, std::string(QIRT_FONTS_DIR) + "/ui"};
    s.language = language;
    auto r = TextSystem::create(s);
    EXPECT_TRUE(r);
    // The laid-out paragraph is a temporary that lives until the end of this statement; the glyph
    // numbers are copied out before it goes.
    return r ? first_line_glyphs(*r.value()->layout(ParagraphSpec::plain(text, Font::with_family(family), 16)))
             : std::vector<PangoGlyph>{};
  };
  // Extended Arabic-Indic four, six and seven have their own Urdu forms.
  EXPECT_NE(shaped("ur", "۴۶۷", "Noto Sans Arabic"), shaped("", "۴۶۷", "Noto Sans Arabic"));
  // One, two and three look the same in Urdu, so the language changes nothing.
  EXPECT_EQ(shaped("ur", "۱۲۳", "Noto Sans Arabic"), shaped("", "۱۲۳", "Noto Sans Arabic"));
  // The Latin text also holds a 6 and a 7, yet its glyphs stay as they are under Urdu.
  EXPECT_EQ(shaped("ur", "Page 6 of 7", "Figtree"), shaped("", "Page 6 of 7", "Figtree"));
}

TEST(BaseDirection, FirstStrongCharacterDecides) {
  struct Case { const char* text; std::optional<Direction> expected; } cases[] = {
      {"Hello", Direction::LeftToRight},
      {"سلام", Direction::RightToLeft},
      {"123 سلام abc", Direction::RightToLeft},
      {"12, 34.", std::nullopt},
      {"\u2067abc\u2069 سلام", Direction::RightToLeft},  // isolates are skipped
      {"", std::nullopt},
  };
  // Digits, spaces and punctuation are not strong characters: "123 سلام abc" is decided by its
  // first Arabic letter although Latin follows, and "12, 34." has nothing to decide it, so the
  // result is empty rather than a default direction.
  for (const Case& c : cases) EXPECT_EQ(base_direction(c.text), c.expected) << c.text;
}

// A text size below zero or not a number is no size at all; Pango is never handed it.
TEST(Paragraph, SizesBelowZeroOrNotNumbersAreZero) {
  // The log handler is a plain function pointer and can capture nothing, so the counter must be
  // static. It is set back to zero because a static keeps its count if the test runs again in the
  // same process.
  static int criticals = 0;
  criticals = 0;
  guint handler = g_log_set_handler("Pango", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                    +[](const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++criticals; }, nullptr);
  // Size 0 is the reference: the negative and not-a-number sizes must measure exactly the same.
  Size zero = fonts()->measure("abc", Font{}, 0);
  for (float size : {-3.f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(fonts()->measure("abc", Font{}, size), zero) << size;
    ParagraphSpec s = ParagraphSpec::plain("abc", Font{}, 16);
    s.spans.push_back(Span{"def", std::nullopt, size, std::nullopt});
    // The bad size sits on a second span here. Were "def" drawn at the paragraph's 16 px instead,
    // the width would come to that of "abcdef".
    EXPECT_LT(fonts()->layout(s)->min_bounds().width, fonts()->measure("abcdef", Font{}, 16).width) << size;
  }
  // The handler is global to the process, so it is taken off again before later tests log
  // anything.
  g_log_remove_handler("Pango", handler);
  EXPECT_EQ(criticals, 0);
}

TEST(Paragraph, MeasureAgreesWithLayoutAndQueries) {
  auto& ts = *fonts();
  Size m = ts.measure("Hello world", Font{}, 16);
  auto p = ts.layout(ParagraphSpec::plain("Hello world", Font{}, 16));
  EXPECT_FLOAT_EQ(m.width, p->min_width());
  EXPECT_GT(m.width, 50);
  EXPECT_EQ(p->line_count(), 1u);
  auto clusters = p->first_line_clusters();
  // One cluster for each of the eleven characters, the space included.
  ASSERT_EQ(clusters.size(), 11u);
  EXPECT_EQ(clusters[0].start, 0u);
  EXPECT_EQ(clusters[0].level, 0);
  for (size_t i = 1; i < clusters.size(); ++i) EXPECT_GT(clusters[i].x, clusters[i - 1].x);
  // A hit just right of the middle of the sixth cluster lands after it.
  const Cluster& c = clusters[6];
  // Three quarters of the way across, the hit goes to the cluster's far edge: the "w" at byte 6
  // gives byte 7.
  EXPECT_EQ(p->hit_test({c.x + c.width * 0.75f, 5}).byte, c.end);
  EXPECT_TRUE(p->hit_test({c.x + 1, 5}).inside);
  // Past the end of the line a hit still returns a position, but not as one inside the text.
  EXPECT_FALSE(p->hit_test({m.width + 30, 5}).inside);
}

TEST(Paragraph, RightToLeftClustersHaveOddLevels) {
  auto p = fonts()->layout(ParagraphSpec::plain("سلام دنیا", Font::with_family("Noto Sans Arabic"), 20));
  EXPECT_EQ(p->direction(), Direction::RightToLeft);
  auto clusters = p->first_line_clusters();
  ASSERT_FALSE(clusters.empty());
  // In the Unicode bidirectional algorithm odd embedding levels run right to left and even ones
  // left to right.
  for (const Cluster& c : clusters) EXPECT_EQ(c.level % 2, 1);
  // Visual order runs against logical order: the first character is rightmost.
  EXPECT_EQ(clusters.back().start, 0u);
}

TEST(Paragraph, AtMostTheLinesAskedForTheLastOneEllipsized) {
  ParagraphSpec s = ParagraphSpec::plain("one two three four five six seven eight nine ten eleven twelve", Font{}, 16);
  s.bounds.width = 90;
  const auto all = fonts()->layout(s);
  // Unless the text takes more than two lines by itself, the limit below would have nothing to
  // cut.
  ASSERT_GT(all->line_count(), 2u);
  s.max_lines = 2;
  const auto two = fonts()->layout(s);
  EXPECT_EQ(two->line_count(), 2u);
  EXPECT_LT(two->min_height(), all->min_height());
  // Half a pixel is allowed over the 90 px bound for rounding; the ellipsis has to fit within the
  // width too.
  EXPECT_LE(two->min_width(), 90.5f);
  EXPECT_EQ(two->text(), all->text()) << "the text itself is kept";
}

TEST(Paragraph, VisualLinesCoverTheText) {
  ParagraphSpec s = ParagraphSpec::plain("one two three four five six seven", Font{}, 16);
  s.bounds.width = 80;
  auto p = fonts()->layout(s);
  auto lines = p->lines();
  ASSERT_GT(lines.size(), 1u);
  EXPECT_EQ(lines.size(), p->line_count());
  size_t covered = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The byte ranges join without a gap or an overlap, so the spaces at which lines break belong
    // to a line as well. Summed up, the lengths give the whole text.
    EXPECT_EQ(lines[i].start, covered);
    covered += lines[i].length;
    if (i) {
      EXPECT_GT(lines[i].y, lines[i - 1].y);
    }
  }
  EXPECT_EQ(covered, p->text().size());
}

// Pango counts in 1/1024 px in an int: far widths and points saturate instead of wrapping
// round to a few pixels.
TEST(Paragraph, HugeWidthsAndPointsStayHuge) {
  // The value lies below 2^24, so a float holds it exactly and the 10 px left after wrapping round
  // are not lost to rounding.
  constexpr float far = 4194314;  // 2^32 / 1024 + 10: wrapped round, 10 px
  ParagraphSpec s = ParagraphSpec::plain("one two three four", Font{}, 16);
  s.bounds.width = far;
  auto p = fonts()->layout(s);
  // At a width of 10 px the words would break onto lines of their own.
  EXPECT_EQ(p->line_count(), 1u);
  // Far to the right means the end of the text, byte 18; a point wrapped round to 10 px would land
  // near the first letters instead.
  EXPECT_EQ(p->hit_test({far, 5}).byte, p->text().size());
  EXPECT_EQ(p->hit_test({-far, 5}).byte, 0u);
}

// Renders a view in a headless window and returns the frame.
Screenshot render(std::function<Element()> view, Size window = {400, 120}) {
  // State and messages are plain ints that nothing uses; the program exists to show the view. The
  // scale of 1 makes a layout pixel equal to a frame pixel, which ink() and dark_lines() count on
  // when they loop over the frame's width and height.
  Program<int, int> p;
  p.boot = [] { return std::pair{0, Task<int>::none()}; };
  p.update = [](int&, int) { return Task<int>::none(); };
  p.view = [view](const int&) { return view(); };
  auto h = Headless::start(p, fonts(), {window, 1});
  return h->frame();
}

// The horizontal extent of dark pixels in a row band, or none.
std::optional<std::pair<int, int>> ink(const Screenshot& s, int y0, int y1) {
  // Rows run from y0 up to but not including y1, while both returned columns are dark themselves.
  // Darkness is judged by the red channel, so a red area counts as light. hi stays -1 if no dark
  // pixel is found, and the starting value of lo is then never returned.
  int lo = INT32_MAX, hi = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < static_cast<int>(s.width); ++x)
      if (Headless::pixel(s, static_cast<float>(x), static_cast<float>(y)).r < 0.5f) lo = std::min(lo, x), hi = std::max(hi, x);
  if (hi < 0) return std::nullopt;
  return std::make_pair(lo, hi);
}

TEST(TextRendering, RealGlyphsLandInsideTheTextBounds) {
  auto shot = render([] { return Element(container(text("Hello").size(32)).padding(Padding{20, 0, 0, 100})); });
  auto band = ink(shot, 20, 70);
  ASSERT_TRUE(band);
  float width = fonts()->measure("Hello", Font{}, 32).width;
  EXPECT_GE(band->first, 100);
  // One pixel more than the measured width is allowed for the soft edge of the last glyph.
  EXPECT_LE(band->second, 100 + width + 1);
  EXPECT_FALSE(ink(shot, 80, 120));  // nothing below the line
}

TEST(TextRendering, LeftMeansLeftForRightToLeftText) {
  // Start is the left side and End the right one, even though the text runs right to left. In the
  // 400 px window the ink must therefore begin before 10 or reach beyond 390.
  for (Alignment a : {Alignment::Start, Alignment::End}) {
    auto shot = render([a] {
      return Element(text("سلام دنیا").font(Font::with_family("Noto Sans Arabic")).size(28).width(Length::fill()).align_x(a));
    });
    auto band = ink(shot, 0, 60);
    ASSERT_TRUE(band);
    if (a == Alignment::Start) EXPECT_LT(band->first, 10);
    else EXPECT_GT(band->second, 390);
  }
}

// A wrapped label whose last line opens with a Latin word: in a right-to-left
// paragraph (its own, or the one it is given) every line ends at the block's
// right, the short last line too, wherever the block stands; a left-to-right
// paragraph keeps its lines at the left.
TEST(TextRendering, WrappedLinesEndOnTheParagraphsSide) {
  const Font arabic = Font::with_family("Noto Sans Arabic");
  const std::string urdu = "یہ فائل محفوظ ہو گئی اور اب ";
  // A label's spans, its given direction (none means that the text decides), its alignment, and
  // whether its lines are expected to end at the right.
  struct Case {
    std::vector<Span> spans;
    std::optional<Direction> direction;
    Alignment align;
    bool right;
  };
  const Case cases[] = {
      {{Span{urdu, arabic}, Span{"Qirt"}, Span{" میں کھلے گی", arabic}}, std::nullopt, Alignment::End, true},
      {{Span{urdu, arabic}, Span{"Qirt"}, Span{" میں کھلے گی", arabic}}, std::nullopt, Alignment::Start, true},
      {{Span{"Qirt "}, Span{"کی فائل محفوظ ہوئی ہے ", arabic}, Span{"Qirt"}, Span{" میں کھلے گی", arabic}}, Direction::RightToLeft,
       Alignment::End, true},
      {{Span{"The file is saved and from now on it opens in Qirt as it is"}}, std::nullopt, Alignment::Start, false},
  };
  constexpr float kWidth = 185;
  for (const Case& c : cases) {
    // Holding c by reference is fine because render() calls this and finishes within the same turn
    // of the loop.
    const auto label = [&c] {
      RichText t = rich_text(c.spans);
      t.size(16).align_x(c.align).direction(c.direction);
      return Element(container(std::move(t)).width(Length::fixed(kWidth)));
    };
    // Repeats the label's size, width, alignment and direction, so that the lines found here are
    // the ones drawn and their y positions can be looked up in the frame.
    ParagraphSpec spec;
    spec.spans = c.spans, spec.size = 16, spec.bounds.width = kWidth, spec.horizontal = c.align;
    spec.direction = c.direction;
    const auto p = fonts()->layout(spec);
    const std::vector<VisualLine> lines = p->lines();
    ASSERT_GE(lines.size(), 2u) << p->text();
    const VisualLine& last = lines.back();
    const std::string& text = p->text();
    // Checks that the wrap really put the Latin word first on the last line, since the case is
    // about that. The cast is needed because bytes of Arabic letters can be negative as char,
    // which isalpha does not accept.
    ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(text[last.start]))) << "a Latin word opens the last line";
    const Screenshot shot = render(label);
    std::vector<std::pair<int, int>> bands;
    for (const VisualLine& l : lines) {
      // Two pixels are left off at the top and bottom so that ink from the neighbouring lines is
      // less likely to be counted.
      auto band = ink(shot, static_cast<int>(l.y + 2), static_cast<int>(l.y + l.height - 2));
      ASSERT_TRUE(band) << text << " line at " << l.y;
      bands.push_back(*band);
    }
    const int widest_right = std::max_element(bands.begin(), bands.end(), [](auto a, auto b) { return a.second < b.second; })->second;
    if (c.right) {
      // The last line must start more than 20 px further right than the first; with lines of equal
      // length, ending at the right would prove nothing.
      EXPECT_GT(bands.back().first, bands.front().first + 20) << text << ": the last line is short";
      for (const auto& b : bands) EXPECT_NEAR(b.second, widest_right, 3) << text;
      // Under End the block itself also stands at the container's right edge, so its ink must
      // reach 179 of the 185 px. Under Start just the lines' common right edge is checked.
      if (c.align == Alignment::End) {
        EXPECT_GE(widest_right, kWidth - 6) << text;
      }
    } else {
      for (const auto& b : bands) EXPECT_LE(b.first, 3) << text;
    }
  }
}

// The rows of a frame dark in every column of [x0, x1): a line drawn across.
std::vector<int> dark_lines(const Screenshot& s, int x0, int x1) {
  // An empty range, x0 not below x1, would make every row count as dark, so a caller has to make
  // sure that the range holds some columns.
  std::vector<int> rows;
  for (int y = 0; y < static_cast<int>(s.height); ++y) {
    bool all = true;
    for (int x = x0; x < x1 && all; ++x) all = Headless::pixel(s, static_cast<float>(x), static_cast<float>(y)).r < 0.5f;
    if (all) rows.push_back(y);
  }
  return rows;
}

// A span's lines under, through and behind its text are drawn with it: across
// a run of letters with gaps between them, where no glyph alone draws a line.
TEST(TextRendering, SpansDrawTheirUnderlineStrikeThroughAndBackground) {
  const Color red = Color::rgb8(255, 0, 0);
  // Takes the span's styling and puts "oooo" into it between two unstyled spans, so that a mark
  // can be told from what surrounds it.
  auto shot = [](Span marked) {
    marked.text = "oooo";
    return render([marked] {
      RichText line = rich_text({Span{"a "}, marked, Span{" b"}});
      line.size(24);
      return Element(container(std::move(line)).padding(Padding{20, 0, 0, 20}));
    });
  };
  // The first column of the marked letters: 20 px of padding, the width of "a " rounded up, and 2
  // px more. The end is drawn in by 2 px likewise, which keeps soft edges out of the range.
  const int start = 20 + static_cast<int>(std::ceil(fonts()->measure("a ", Font{}, 24).width)) + 2;
  const int end = 20 + static_cast<int>(fonts()->measure("a oooo", Font{}, 24).width) - 2;
  ASSERT_LT(start + 20, end);
  // The check without any styling shows that a full dark row in the later frames must come from a
  // line and not from the letters.
  EXPECT_TRUE(dark_lines(shot(Span{}), start, end).empty()) << "letters alone leave gaps";
  Span struck;
  struck.strikethrough = true;
  const std::vector<int> through = dark_lines(shot(struck), start, end);
  Span under;
  under.underline = Underline::Low;
  const std::vector<int> below = dark_lines(shot(under), start, end);
  ASSERT_FALSE(through.empty()) << "strike-through";
  ASSERT_FALSE(below.empty()) << "underline";
  EXPECT_GT(below.front(), through.back()) << "the underline lies below the line through the text";
  EXPECT_GT(through.front(), 20 + 8) << "the strike-through crosses the letters' middle, not their top";
  Span behind;
  behind.background = red;
  const Screenshot tinted = shot(behind);
  int red_columns = 0;
  // Row 22 is 2 px below the top of the text, where the round letters do not reach, so the
  // background shows there undisturbed.
  for (int x = start; x < end; ++x) red_columns += testing::near(Headless::pixel(tinted, float(x), 22), red, 0.05f);
  EXPECT_EQ(red_columns, end - start) << "behind the letters, above the glyphs";
  EXPECT_FALSE(testing::near(Headless::pixel(tinted, float(end + 40), 22), red, 0.05f)) << "only behind its own span";
}

}  // namespace
}  // namespace qirt::gui
