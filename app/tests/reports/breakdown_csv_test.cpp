// The scene breakdown's data and its CSV text, read back by a spreadsheet's rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/reports/breakdown_csv.hpp"
#include "app/reports/report_data.hpp"
#include "app/state/messages/export.hpp"
#include "app/view/csv_field.hpp"
#include "app/tests/support/files.hpp"
#include "app/tests/support/fixture.hpp"
#include "app/tests/support/dialogs.hpp"

namespace qirt {
namespace {

// Builds breakdown data by hand or from an open script, turns it into CSV and checks the result in
// two ways: against exact bytes, and through Python's csv reader. The hand-made rows cover
// quoting, lengths and missing values, while the script-based tests check what the app itself
// collects and exports. Scene rows, lengths and page numbers are parallel lists matched by index,
// so a test that fills one normally fills the others in the same order.
SceneRow row(std::string number, std::string prefix, std::string place, std::string time,
             std::vector<std::string> cast) {
  SceneRow r;
  r.number = std::move(number);
  r.prefix = std::move(prefix);
  r.place = std::move(place);
  r.time = std::move(time);
  r.characters = std::move(cast);
  return r;
}

// A field is quoted when it holds a comma, a quote, a line feed or a carriage return, and inner
// quotes are doubled. A leading =, +, - or @ also gets an apostrophe inside the quotes. The sign
// matters only in first place, so a=b stays bare, and an apostrophe already in the text adds
// nothing.
TEST(CsvField, QuotesOnlyWhatASpreadsheetWouldSplit) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"Tea stall", "Tea stall"},
      {"A, B", "\"A, B\""},
      {"The \"Red\" Fort", "\"The \"\"Red\"\" Fort\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"چائے خانہ", "چائے خانہ"},
      // What a spreadsheet would take for a formula is written so it shows as text.
      {"=SUM(A1)", "\"'=SUM(A1)\""},
      {"+SANA", "\"'+SANA\""},
      {"-DAY", "\"'-DAY\""},
      {"@NIGHT", "\"'@NIGHT\""},
      {"=A1,B1", "\"'=A1,B1\""},
      {"a=b", "a=b"},
      {"'quoted", "'quoted"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(report::csv_field(in), out) << in;
  // An empty field leaves nothing between its commas, and the line comes back without an ending.
  EXPECT_EQ(report::csv_line({"1", "", "A, B"}), "1,,\"A, B\"");
}

TEST(BreakdownCsv, WritesOneLineASceneWithEnglishEighths) {
  ReportData data;
  data.scene_rows = {row("1", "int.", "Tea stall", "night", {"AHMED", "ZARA"}),
                     row("2", "EXT.", "Road", "DAWN", {}),
                     row("3", "", "A heading, not \"parsed\"", "", {"ZARA"}),
                     row("4", "INT.", "Room", "DAY", {"A"})};
  // Lengths are in pages and are written in eighths: 0 still shows as 1/8, 2.0 as a bare 2, and
  // 1.4, which is 11.2 eighths, as 1 3/8. The list is one shorter than the rows on purpose, so a
  // missing length must not be read past the end.
  data.scene_lengths = {0.0f, 2.0f, 1.4f};  // the fourth has none: 0
  data.scene_pages = {"1", "2", "12A", "14"};
  // The text opens with the UTF-8 byte order mark and each line ends in CRLF, the last one too.
  // Cast names are joined with a comma and a space, so two names need quotes and a single name
  // does not.
  const std::string expected =
      "\xEF\xBB\xBF#,Set,Scene,Time,Page,Length,Cast\r\n"
      "1,int.,Tea stall,night,1,1/8,\"AHMED, ZARA\"\r\n"
      "2,EXT.,Road,DAWN,2,2,\r\n"
      "3,,\"A heading, not \"\"parsed\"\"\",,12A,1 3/8,ZARA\r\n"
      "4,INT.,Room,DAY,14,1/8,A\r\n";
  EXPECT_EQ(report::breakdown_csv(report::breakdown_titles(false), data), expected);
  // With no scenes the header line is still written.
  EXPECT_EQ(report::breakdown_csv(report::breakdown_titles(false), ReportData{}),
            "\xEF\xBB\xBF#,Set,Scene,Time,Page,Length,Cast\r\n");
  // Urdu: the header in Urdu, the lengths still in ASCII with a plain space.
  const std::string urdu = report::breakdown_csv(report::breakdown_titles(true), data);
  // Adding 2 keeps the CRLF in the slice that is compared.
  EXPECT_EQ(urdu.substr(0, urdu.find("\r\n") + 2),
            "\xEF\xBB\xBFنمبر,جگہ,منظر,وقت,صفحہ,طوالت,کردار\r\n");
  EXPECT_NE(urdu.find(",12A,1 3/8,ZARA\r\n"), std::string::npos);
}

TEST(BreakdownCsv, BuildsOneRowASceneFromTheOpenScript) {
  testing::ManualClock clock;
  App app = testing::app_with_script(clock);
  const ReportData data = report::build_breakdown(app);
  // An assertion, because the checks below index into the rows and would read out of bounds on an
  // empty list.
  ASSERT_EQ(data.scene_rows.size(), 2u);
  EXPECT_EQ(data.scene_lengths.size(), 2u);
  EXPECT_EQ(data.scene_pages, (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(data.scene_rows[0].place, "TEA STALL");
  EXPECT_EQ(data.scene_rows[0].characters, (std::vector<std::string>{"AHMED", "ZARA"}));
  EXPECT_GT(data.scene_lengths[0], 0.0f);
}

// The file as Python's csv module reads it (utf-8-sig), as JSON.
std::string read_back(const std::string& text, const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  // Binary mode keeps the CRLF bytes as they are. The stream is a temporary that closes at the end
  // of this statement, so the whole text is on disk before Python opens it.
  std::ofstream(path, std::ios::binary) << text;
  // The utf-8-sig encoding drops the byte order mark, which would otherwise stick to the first
  // header cell. An empty newline argument stops Python from translating line ends, so a CRLF
  // inside a cell survives.
  const std::string command =
      "python3 -c \"import csv,json,sys; print(json.dumps(list(csv.reader(open(sys.argv[1], "
      "encoding='utf-8-sig', newline=''))), ensure_ascii=False))\" " + path;
  FILE* pipe = ::popen(command.c_str(), "r");
  // popen starts a shell, so this covers a failure to start the pipe. A missing python3 gives
  // empty output instead, and either result fails the caller's comparison.
  if (!pipe) return "no python";
  std::string json;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) json.append(buffer, n);
  ::pclose(pipe);
  return json;
}

TEST(BreakdownCsv, ASpreadsheetReadsBackTheSameCells) {
  ReportData data;
  data.scene_rows = {row("1", "INT.", "Tea stall, \"old\" city\nline two", "NIGHT", {"A", "B"}),
                     row("12A", "اندر", "چائے خانہ", "رات", {}),
                     row("3", "EXT.", "Road\r\nend", "DAY", {"ZARA"})};
  // 0.25 of a page becomes 2/8, not reduced to 1/4, and 3.0 becomes a plain 3.
  data.scene_lengths = {1.4f, 0.25f, 3.0f};
  data.scene_pages = {"1", "12A", "3"};
  // The backslashes in the raw strings are JSON escapes, and the final newline comes from Python's
  // print.
  EXPECT_EQ(read_back(report::breakdown_csv(report::breakdown_titles(false), data), "breakdown-en.csv"),
            R"([["#", "Set", "Scene", "Time", "Page", "Length", "Cast"], )"
            R"(["1", "INT.", "Tea stall, \"old\" city\nline two", "NIGHT", "1", "1 3/8", "A, B"], )"
            R"(["12A", "اندر", "چائے خانہ", "رات", "12A", "2/8", ""], )"
            R"(["3", "EXT.", "Road\r\nend", "DAY", "3", "3", "ZARA"]])" "\n");
  // Only the header changes with the language; the cells must match the English run.
  EXPECT_EQ(read_back(report::breakdown_csv(report::breakdown_titles(true), data), "breakdown-ur.csv"),
            R"([["نمبر", "جگہ", "منظر", "وقت", "صفحہ", "طوالت", "کردار"], )"
            R"(["1", "INT.", "Tea stall, \"old\" city\nline two", "NIGHT", "1", "1 3/8", "A, B"], )"
            R"(["12A", "اندر", "چائے خانہ", "رات", "12A", "2/8", ""], )"
            R"(["3", "EXT.", "Road\r\nend", "DAY", "3", "3", "ZARA"]])" "\n");
}

// A heading or a name from an imported script that starts like a formula
// reaches the spreadsheet as the text it is, through the report's export.
TEST(BreakdownCsv, AFormulaInTheScriptOpensAsText) {
  testing::ManualClock clock;
  testing::TempFolder folder("qirt-breakdown-formula");
  // All three text cells begin with a formula sign once parsed: the place with =, the time with @
  // and the character with +. The @ before SANA is the script's own mark for a character and does
  // not reach the name.
  App app = testing::app_with_script(clock, "INT. =HYPERLINK(\"x\") - @NIGHT\n\nRain.\n\n@+SANA\nHello.\n");
  testing::DialogContext ctx;
  const auto file = folder.path / "breakdown.csv";
  // Queued before the press, so the export has an answer waiting when it asks where to write.
  ctx.desk.file_answers.push_back(file);
  testing::press(app, ctx, Message(MessageTag::ExportBreakdown));
  const std::string text = testing::read_all(file);
  ASSERT_FALSE(text.empty());
  // The second raw string needs the j delimiter, because the HYPERLINK text contains a closing
  // bracket followed by a quote, which would end a plain raw string early.
  EXPECT_EQ(read_back(text, "breakdown-formula.csv"),
            R"([["#", "Set", "Scene", "Time", "Page", "Length", "Cast"], )"
            R"j(["1", "INT.", "'=HYPERLINK(\"x\")", "'@NIGHT", "1", "1/8", "'+SANA"]])j" "\n");
}

}  // namespace
}  // namespace qirt
