/*
 * Checks the WordprocessingML body built from a print layout, from unit conversion and single
 * paragraphs up to whole pages. Layouts are given in points and the output is in twips, 20 to the
 * point, measured from a 720-twip side margin and a 360-twip top margin. Small builders make the
 * items and pages, and the page tests reduce the XML to a short outline so that expectations show
 * only positions and sizes. Exact strings are compared where element order matters.
 */
#include "qirt/formats/docx.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

namespace qirt::docx {
namespace {

// Positions and sizes are in points. Both font sizes are 12 and the kind is 1, which the paragraph
// test expects to take the Action style; tests override fields as they need.
PrintItem item(float x, float y, std::vector<std::string> lines, float width = 100,
               float line_height = 12) {
  PrintItem out;
  for (auto& text : lines) out.lines.push_back(PrintLine{std::move(text), {}});
  out.x = x;
  out.y = y;
  out.width = width;
  out.font_size = 12;
  out.urdu_size = 12;
  out.line_height = line_height;
  out.kind = 1;
  return out;
}

// A US Letter page, 612 by 792 points, which is 12240 by 15840 twips.
PrintLayout letter(std::vector<std::vector<PrintItem>> pages) {
  return PrintLayout{std::move(pages), 612, 792};
}

// The search resumes one character after each hit, so overlapping occurrences would count too.
std::size_t count(const std::string& text, const std::string& fragment) {
  std::size_t n = 0;
  for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

// The body's top-level paragraphs and tables, each shortened to "spacer N"
// (N its line height, "!" for a page break), "p B L R" (spacing before and
// indents) or "table H [w1 w2 ...]" (row height and grid widths).
std::vector<std::string> outline(const std::string& body) {
  std::vector<std::string> out;
  const std::string open = "<w:body>";
  std::size_t at = body.find(open) + open.size();
  // The patterns are anchored with "^" and run on the text from the current position, so they
  // describe the next element and can't match a later one.
  const std::regex spacer(R"re(^<w:p><w:pPr><w:pStyle w:val="Spacer"/>(<w:pageBreakBefore/>)?<w:widowControl w:val="0"/><w:spacing w:before="0" w:after="0" w:line="(-?\d+)")re");
  const std::regex para(R"re(^<w:p><w:pPr><w:pStyle w:val="\w+"/><w:widowControl w:val="0"/>(?:<w:bidi/>)?<w:spacing w:before="(-?\d+)"[^>]*/><w:ind w:left="(-?\d+)" w:right="(-?\d+)")re");
  const std::regex height(R"re(<w:trHeight w:val="(\d+)")re");
  const std::regex grid(R"re(<w:gridCol w:w="(-?\d+)"/>)re");
  while (body.compare(at, 9, "<w:sectPr") != 0) {
    std::smatch m;
    // The match results point into this string, so it has to be a named variable that outlives
    // them.
    const std::string rest = body.substr(at);
    if (rest.rfind("<w:tbl>", 0) == 0) {
      // Jumping to the table's closing tag takes in its cells whole, so paragraphs inside them
      // never appear as top-level entries. The 8 is the length of that tag, as the 6 below is for
      // a paragraph.
      const std::size_t end = body.find("</w:tbl>", at) + 8;
      const std::string table = body.substr(at, end - at);
      std::regex_search(table, m, height);
      std::string text = "table " + m[1].str() + " [";
      bool first = true;
      for (auto g = std::sregex_iterator(table.begin(), table.end(), grid); g != std::sregex_iterator(); ++g) {
        text += (first ? "" : " ") + (*g)[1].str();
        first = false;
      }
      out.push_back(text + "]");
      at = end;
    } else {
      const std::size_t end = body.find("</w:p>", at) + 6;
      if (std::regex_search(rest, m, spacer)) {
        out.push_back("spacer " + m[2].str() + (m[1].matched ? "!" : ""));
      } else if (std::regex_search(rest, m, para)) {
        out.push_back("p " + m[1].str() + " " + m[2].str() + " " + m[3].str());
      } else {
        // Returning here also keeps the loop from running on with a position it can't trust.
        ADD_FAILURE() << "unexpected body element at " << rest.substr(0, 80);
        return out;
      }
      at = end;
    }
  }
  return out;
}

// The conversion multiplies by 20: 0.125 pt is 2.5 twips and gives 3, while 0.02 pt is 0.4 and
// gives 0. Values beyond 32 bits stop at the limits, and NaN becomes 0.
TEST(DocxBody, TwipsRoundHalvesAwayAndSaturate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  const std::pair<double, std::int32_t> cases[] = {
      {0, 0},       {72, 1440},  {612, 12240}, {595, 11900}, {842, 16840}, {0.125, 3},
      {-0.125, -3}, {0.02, 0},   {1e12, max},  {-1e12, min}, {inf, max},   {-inf, min},
      {nan, 0},
  };
  for (const auto& [points, expected] : cases) EXPECT_EQ(twips(points), expected) << points;
}

// Spaces and punctuation join the run before them, and at the start of the text the run that
// follows. Arabic-script digits count as Arabic, but the plain "3" stays with the Latin words
// around it.
TEST(DocxBody, ScriptRunsSplitWhereTheScriptChanges) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, bool>> runs;  // text and Arabic flag
  };
  const Case cases[] = {
      {"", {}},
      {"Hello, world.", {{"Hello, world.", false}}},
      {"سلام دنیا", {{"سلام دنیا", true}}},
      {"-- ...", {{"-- ...", false}}},  // nothing strong: not Arabic
      {"  (وہ) says hi", {{"  (وہ) ", true}, {"says hi", false}}},
      {"یہ John کا ہے", {{"یہ ", true}, {"John ", false}, {"کا ہے", true}}},
      {"page ۱۲ of 3", {{"page ", false}, {"۱۲ ", true}, {"of 3", false}}},
      {"Café ², ok", {{"Café ², ok", false}}},
      {"ﷲ", {{"ﷲ", true}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, bool>> got;
    std::size_t next = 0;
    // Start and end are byte offsets into the UTF-8 text, which is why they can be passed to
    // substr.
    for (const ScriptRun& run : script_runs(c.text)) {
      EXPECT_EQ(run.start, next) << c.text;  // runs cover the text without gaps
      next = run.end;
      got.emplace_back(c.text.substr(run.start, run.end - run.start), run.arabic);
    }
    EXPECT_EQ(next, c.text.size()) << c.text;
    EXPECT_EQ(got, c.runs) << c.text;
  }
}

TEST(DocxBody, SpacerAndGrid) {
  std::string out;
  write_spacer(out, 1080, false);
  EXPECT_EQ(out,
            "<w:p><w:pPr><w:pStyle w:val=\"Spacer\"/><w:widowControl w:val=\"0\"/><w:spacing "
            "w:before=\"0\" w:after=\"0\" w:line=\"1080\" w:lineRule=\"exact\"/></w:pPr></w:p>");
  out.clear();
  write_spacer(out, 1, true);
  EXPECT_EQ(out,
            "<w:p><w:pPr><w:pStyle w:val=\"Spacer\"/><w:pageBreakBefore/><w:widowControl "
            "w:val=\"0\"/><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"1\" "
            "w:lineRule=\"exact\"/></w:pPr></w:p>");
  // Boundaries turn into widths by subtraction: 6000 - 720 is 5280 and 11520 - 6000 is 5520. A
  // single boundary encloses no column.
  EXPECT_EQ(grid_columns({720, 6000, 11520}),
            "<w:gridCol w:w=\"5280\"/><w:gridCol w:w=\"5520\"/>");
  EXPECT_EQ(grid_columns({720}), "");
}

// The expected indents give up 120 twips of room on the side where the text may run on:
// left-aligned text has 720 - 120 = 600 on the right, and centred text gives up 60 on each side,
// 1380 and 660. In right-to-left paragraphs the two indents and the alignment names swap, so
// right-aligned Urdu has 720 as its "left" and 1440 - 120 = 1320 as its "right".
TEST(DocxBody, ParagraphIndentsAlignmentAndStyle) {
  struct Case {
    const char* name;
    std::uint8_t align;
    std::uint8_t kind;
    bool rtl;
    std::string expected_ppr;
  };
  // Text column 432 pt wide at x = 108 pt: 1440 twips from the origin 720 and
  // 720 from the right limit 11520.
  const Case cases[] = {
      {"left action", 0, 1, false,
       "<w:pStyle w:val=\"Action\"/><w:widowControl w:val=\"0\"/><w:spacing w:before=\"240\" "
       "w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind w:left=\"1440\" w:right=\"600\"/>"
       "<w:jc w:val=\"left\"/>"},
      {"right Urdu dialogue", 1, 4, true,
       "<w:pStyle w:val=\"Dialogue\"/><w:widowControl w:val=\"0\"/><w:bidi/><w:spacing "
       "w:before=\"240\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind w:left=\"720\" "
       "w:right=\"1320\"/><w:jc w:val=\"left\"/>"},
      // A right-to-left paragraph names its sides from where reading starts.
      {"left Urdu text", 0, 1, true,
       "<w:pStyle w:val=\"Action\"/><w:widowControl w:val=\"0\"/><w:bidi/><w:spacing "
       "w:before=\"240\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind w:left=\"600\" "
       "w:right=\"1440\"/><w:jc w:val=\"right\"/>"},
      {"centred Urdu text", 2, 7, true,
       "<w:pStyle w:val=\"Centered\"/><w:widowControl w:val=\"0\"/><w:bidi/><w:spacing "
       "w:before=\"240\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind w:left=\"660\" "
       "w:right=\"1380\"/><w:jc w:val=\"center\"/>"},
      {"centred lyric", 2, 8, false,
       "<w:pStyle w:val=\"Lyric\"/><w:widowControl w:val=\"0\"/><w:spacing w:before=\"240\" "
       "w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind w:left=\"1380\" w:right=\"660\"/>"
       "<w:jc w:val=\"center\"/>"},
      {"scene heading", 0, 0, false, "<w:pStyle w:val=\"SceneHeading\"/>"},
      {"transition", 1, 5, false, "<w:pStyle w:val=\"Transition\"/>"},
      {"title field", 2, 9, false, "<w:pStyle w:val=\"TitlePage\"/>"},
      {"page number", 1, 10, false, "<w:pStyle w:val=\"PageText\"/>"},
      {"other furniture", 0, 200, false, "<w:pStyle w:val=\"PageText\"/>"},
  };
  for (const auto& c : cases) {
    PrintItem p = item(108, 100, {"Text."}, 432, 12);
    p.align = c.align;
    p.kind = c.kind;
    p.rtl = c.rtl;
    std::string out;
    write_paragraph(out, p, 240, 720, 11520);
    // Only the start of the paragraph is compared, so the later cases can name just the style they
    // expect.
    EXPECT_EQ(out.rfind("<w:p><w:pPr>" + c.expected_ppr, 0), 0u) << c.name << "\n" << out;
    EXPECT_EQ(out.substr(out.size() - 6), "</w:p>") << c.name;
  }
}

TEST(DocxBody, ParagraphRuns) {
  // Sizes are in half-points: 12 pt gives 24, and the Urdu size of 12.3 pt gives 24.6, rounded to
  // 25.
  const std::string plain_rpr = "<w:sz w:val=\"24\"/><w:szCs w:val=\"25\"/>";
  struct Case {
    const char* name;
    std::vector<PrintLine> lines;
    float word_gap;
    std::string runs;  // everything after </w:pPr>
  };
  const auto run = [&](std::string text, std::string before = "", std::string after = "") {
    return "<w:r><w:rPr>" + before + plain_rpr + after + "</w:rPr><w:t xml:space=\"preserve\">" +
           text + "</w:t></w:r>";
  };
  const std::string br = "<w:r><w:br/></w:r>";
  const std::string gap = "<w:spacing w:val=\"43\"/>";  // 2.16 pt
  // Mark offsets are bytes, end excluded, and the three flags are bold, italic and underline. With
  // a word gap, a space inside an Arabic run becomes a run of its own carrying the spacing; the
  // space after "Amina" belongs to a Latin run and doesn't. The string with control characters is
  // written as two literals because "\x01d" would be read as one hexadecimal escape.
  const Case cases[] = {
      {"three lines", {{"one", {}}, {"two", {}}, {"three", {}}}, 0,
       run("one") + br + run("two") + br + run("three") + "</w:p>"},
      {"emphasis", {{"a bold move", {Mark{2, 6, {true, false, false}}, Mark{7, 11, {false, true, true}}}}}, 0,
       run("a ") + run("bold", "<w:b/><w:bCs/>") + run(" ") +
           run("move", "<w:i/><w:iCs/>", "<w:u w:val=\"single\"/>") + "</w:p>"},
      {"escaped and controls dropped", {{"a<b & c\f\x01" "d", {}}}, 0, run("a&lt;b &amp; cd") + "</w:p>"},
      {"Urdu spaces get the word gap", {{"وہ آیا", {}}}, 2.16f,
       run("وہ", "", "<w:rtl/>") + run(" ", gap, "<w:rtl/>") + run("آیا", "", "<w:rtl/>") + "</w:p>"},
      {"English never does", {{"he came", {}}}, 2.16f, run("he came") + "</w:p>"},
      {"mixed line", {{"وہ Amina ہے", {}}}, 2.16f,
       run("وہ", "", "<w:rtl/>") + run(" ", gap, "<w:rtl/>") + run("Amina ") +
           run("ہے", "", "<w:rtl/>") + "</w:p>"},
      {"no gap without spacing", {{"وہ آیا", {}}}, 0, run("وہ آیا", "", "<w:rtl/>") + "</w:p>"},
      {"an empty line", {{"", {}}}, 0, "</w:p>"},
  };
  for (const auto& c : cases) {
    PrintItem p = item(108, 100, {}, 432, 12);
    p.lines = c.lines;
    p.urdu_size = 12.3f;  // half-points round to 25
    p.word_gap = c.word_gap;
    std::string out;
    write_paragraph(out, p, 0, 720, 11520);
    const std::size_t runs_at = out.find("</w:pPr>") + 8;
    EXPECT_EQ(out.substr(runs_at), c.runs) << c.name;
  }
}

// An item at y = 72 gives a spacer of 1440 - 360 = 1080. With x = 108 and width 100 its right edge
// is at 4160, so the right indent is 11520 - 4160 - 120 = 7240. Later pages carry their page break
// on their first spacer, and a last spacer of 1 closes the document.
TEST(DocxBody, PagesRowsAndTables) {
  struct Case {
    const char* name;
    PrintLayout layout;
    std::vector<std::string> outline;
  };
  PrintItem left = item(108, 72, {"a", "b"}, 180, 12);
  PrintItem right = item(324, 72, {"c", "d", "e"}, 180, 12);
  // The left item ends at 72 + 2 * 12 = 96, so this one starts well inside its row. The column
  // boundary lies halfway between 288 and 340 pt, at 6280 twips, which makes the first column 5560
  // wide.
  PrintItem overlapping = item(340, 82, {"x"}, 100, 12);
  // A one-line item at y = 72 ends at 84, and 83.5 is exactly half a point above that, so this
  // item starts a new row with its spacing held at 0. At 83.45 it would join, and the row would be
  // 229 + 240 = 469 high.
  PrintItem below = item(340, 83.5f, {"x"}, 100, 12);
  // Items are passed out of order in some cases because rows are expected from top to bottom and
  // cells from left to right. A gap of 4 pt before a paragraph becomes 80 of spacing, while the 24
  // pt before a table needs a separate spacer of 480.
  const Case cases[] = {
      {"a page whose first item starts 72 points down", letter({{item(108, 72, {"a"})}}),
       {"spacer 1080", "p 0 1440 7240", "spacer 1"}},
      {"an empty page", letter({{}}), {"spacer 1", "spacer 1"}},
      {"the second page begins with a page break", letter({{item(108, 72, {"a"})}, {item(108, 36, {"b"})}}),
       {"spacer 1080", "p 0 1440 7240", "spacer 360!", "p 0 1440 7240", "spacer 1"}},
      {"an item at the top margin", letter({{item(108, 18, {"a"}), item(108, 30, {"b"})}}),
       {"spacer 1", "p 0 1440 7240", "p 0 1440 7240", "spacer 1"}},
      {"gaps between rows become spacing before",
       letter({{item(108, 100, {"b"}), item(108, 72, {"a", "a"})}}),
       {"spacer 1080", "p 0 1440 7240", "p 80 1440 7240", "spacer 1"}},
      {"items without lines are ignored", letter({{item(108, 50, {}), item(108, 72, {"a"})}}),
       {"spacer 1080", "p 0 1440 7240", "spacer 1"}},
      // Boundary halfway between 288 pt (5760) and 324 pt (6480); the taller
      // cell sets the row height.
      {"dual dialogue", letter({{right, left}}), {"spacer 1080", "table 720 [5400 5400]", "spacer 1"}},
      {"overlap by more than half a point joins the row", letter({{left, overlapping}}),
       {"spacer 1080", "table 480 [5560 5240]", "spacer 1"}},
      {"a twip more overlap does", letter({{item(108, 72, {"a"}), item(340, 83.45f, {"x"})}}),
       {"spacer 1080", "table 469 [4760 6040]", "spacer 1"}},
      {"starting at the row's bottom minus half a point does not",
       letter({{item(108, 72, {"a"}), below}}),
       {"spacer 1080", "p 0 1440 7240", "p 0 6080 2600", "spacer 1"}},
      {"a table after a gap gets a spacer first", letter({{item(108, 36, {"a"}), left, right}}),
       {"spacer 360", "p 0 1440 7240", "spacer 480", "table 720 [5400 5400]", "spacer 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(outline(write_body(c.layout)), c.outline) << c.name;
}

TEST(DocxBody, TableCells) {
  // Two columns; the left one holds two items, the second starting below the first.
  PrintItem first = item(108, 72, {"a"}, 180, 12);
  // This starts at 108, below the end of the first item at 84, but the speech beside them lasts
  // until 120, so all three share one row. The gap of 24 pt within the cell is the 480 expected
  // before it.
  PrintItem second = item(108, 108, {"b"}, 180, 12);
  // Four lines of 12 pt make this the tallest cell and set the row height to 960.
  PrintItem speech = item(324, 72, {"c", "d", "e", "f"}, 180, 12);
  second.rtl = true;
  second.align = 1;
  const std::string body = write_body(letter({{second, speech, first}}));
  EXPECT_EQ(outline(body), (std::vector<std::string>{"spacer 1080", "table 960 [5400 5400]", "spacer 1"}));
  const std::string expected_cells[] = {
      "<w:tc><w:tcPr><w:tcW w:w=\"5400\" w:type=\"dxa\"/><w:tcBorders><w:top w:val=\"none\" "
      "w:sz=\"0\" w:space=\"0\" w:color=\"auto\"/><w:left w:val=\"none\" w:sz=\"0\" w:space=\"0\" "
      "w:color=\"auto\"/><w:bottom w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"auto\"/><w:right "
      "w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"auto\"/></w:tcBorders><w:vAlign "
      "w:val=\"top\"/></w:tcPr><w:p>",
      // Cell origins are the cell boundaries; the second item sits 480 below the first's end.
      "<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind "
      "w:left=\"1440\" w:right=\"240\"/>",
      "<w:bidi/><w:spacing w:before=\"480\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/><w:ind "
      "w:left=\"360\" w:right=\"1320\"/><w:jc w:val=\"left\"/>",
      "<w:ind w:left=\"360\" w:right=\"1320\"/>",
  };
  std::size_t at = 0;
  for (const auto& fragment : expected_cells) {
    const std::size_t found = body.find(fragment, at);
    ASSERT_NE(found, std::string::npos) << fragment << "\n" << body;
    at = found;
  }
  EXPECT_NE(body.find("<w:tbl><w:tblPr><w:tblW w:w=\"10800\" w:type=\"dxa\"/><w:tblInd w:w=\"0\" "
                      "w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"none\""),
            std::string::npos);
  EXPECT_NE(body.find("<w:insideV w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"auto\"/>"
                      "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar>"),
            std::string::npos);
  EXPECT_NE(body.find("</w:tblGrid><w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"960\" "
                      "w:hRule=\"exact\"/></w:trPr><w:tc>"),
            std::string::npos);
  EXPECT_EQ(count(body, "<w:tc>"), 2u);
}

// The midpoints between the items are 700 and 755 pt, or 14000 and 15100 twips, both past the
// limit of 11520. They are held at that limit, so the first column takes all 10800 and the other
// two get 0.
TEST(DocxBody, BoundariesNeverGiveNegativeWidths) {
  // Columns beyond the right limit and boundaries that would run backwards.
  PrintItem a = item(500, 72, {"a"}, 200, 12);
  PrintItem b = item(700, 72, {"b"}, 50, 12);
  PrintItem c = item(760, 72, {"c"}, 50, 12);
  const std::string body = write_body(letter({{a, b, c}}));
  EXPECT_EQ(outline(body), (std::vector<std::string>{"spacer 1080", "table 240 [10800 0 0]", "spacer 1"}));
}

// The page size follows the layout while the margins stay fixed. The closing section is compared
// against the very end of the text, so nothing may follow it, and a single page must contain no
// page break.
TEST(DocxBody, DocumentFrameAndPageSize) {
  struct Case {
    const char* name;
    PrintLayout layout;
    std::string page_size;
  };
  const Case cases[] = {
      {"US Letter", letter({{item(108, 72, {"a"})}}), "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"},
      {"A4", PrintLayout{{{item(108, 72, {"a"})}}, 595, 842}, "<w:pgSz w:w=\"11900\" w:h=\"16840\"/>"},
  };
  for (const auto& c : cases) {
    const std::string body = write_body(c.layout);
    EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
                         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships\"><w:body><w:p>",
                         0),
              0u)
        << c.name;
    const std::string end = "<w:sectPr>" + c.page_size +
                            "<w:pgMar w:top=\"360\" w:right=\"720\" w:bottom=\"360\" w:left=\"720\" "
                            "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    EXPECT_EQ(body.substr(body.size() - end.size()), end) << c.name;
    EXPECT_EQ(count(body, "pageBreakBefore"), 0u) << c.name;
  }
}

// The plain style comes first even though the first line opens in bold, and it is present for a
// layout without pages. Underline isn't part of a combination: the text with all three flags set
// gives just bold with italic.
TEST(DocxBody, StyleCombinationsInOrderOfFirstUse) {
  PrintItem a = item(108, 72, {"bold then italic"});
  a.lines[0].marks = {Mark{0, 4, {true, false, false}}, Mark{10, 16, {false, true, false}}};
  PrintItem b = item(108, 72, {"both"});
  b.lines[0].marks = {Mark{0, 4, {true, true, true}}};
  const auto combinations = style_combinations(letter({{a}, {b}}));
  EXPECT_EQ(combinations, (std::vector<StyleCombination>{{false, false}, {true, false}, {false, true},
                                                         {true, true}}));
  EXPECT_EQ(style_combinations(letter({})), (std::vector<StyleCombination>{{false, false}}));
}

}  // namespace
}  // namespace qirt::docx
