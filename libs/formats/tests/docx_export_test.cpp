// A bilingual script typeset, written as DOCX and checked with the tools a
// reader would use: unzip, an XML parser and an office suite turning it into PDF.

#include "qirt/formats/docx.hpp"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "qirt/core/text.hpp"
#include "qirt/layout/fonts.hpp"
#include "qirt/layout/print.hpp"
#include "qirt/layout/typeset.hpp"
#include "docx_fonts.hpp"

namespace qirt::docx {
namespace {

using testing::read_file;
using testing::shipped_fonts;

namespace fs = std::filesystem;

// Built on the first call and kept for the whole run, so the font folder is loaded once. The
// reference is not const: every caller works on the same typesetter.
Typesetter& typesetter() {
  static Typesetter t(fonts::load_font_collection(fs::path(QIRT_FONTS_DIR)), fonts::default_font_setup());
  return t;
}



// What a command printed; the exit status through `status`.
std::string run(const std::string& command, int& status) {
  // popen hands the command to a shell and catches only its standard output, which is why callers
  // add 2>&1 when they want error messages in the failure text.
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  // Appending by count keeps zero bytes that a C string would stop at. A read of 0 bytes, at the
  // end or on an error, finishes the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose waits for the command and returns a wait status, not the plain exit code, so compare it
  // only with 0.
  status = ::pclose(pipe);
  return out;
}

// Asks the shell through its `command -v`, so the program is looked up on the PATH but never
// started.
bool have(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// Removes its folder with everything in it.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer. On failure path stays
    // empty, which tests must assert against before they build file names from it.
    std::string pattern = (fs::temp_directory_path() / "qirt-docx-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

// Holds a sample of what the tests look for: characters XML must escape, a form feed inside a
// block, bold text, Urdu cues and speeches, and dual dialogue. The expected phrases further down
// are copies of these texts, so change both together.
Script bilingual_script() {
  auto block = [](BlockKind kind, std::string text) { return Block::make(kind, std::move(text)); };
  Script script;
  script.blocks = {
      block(BlockKind::SceneHeading, "INT. TEA STALL - NIGHT"),
      block(BlockKind::Action, "Rain drums on the tin roof.\fAmina waits by the kettle."),
      block(BlockKind::Character, "AMINA"),
      block(BlockKind::Dialogue, "It is late & the <last> bus is gone."),
      block(BlockKind::Character, "بابا"),
      block(BlockKind::Dialogue, "بیٹی، چائے پی لو۔"),
      block(BlockKind::Action, "Nothing more is said."),
  };
  // Covers the first four letters of the action block, "Rain". This is the only bold in the
  // script, so the bold tag and the embedded bold font both depend on it.
  script.blocks[1].marks = {Mark{0, 4, {true, false, false}}};
  // Two speeches side by side.
  script.blocks.push_back(block(BlockKind::Character, "AMINA"));
  script.blocks.push_back(block(BlockKind::Dialogue, "Look."));
  script.blocks.push_back(block(BlockKind::Character, "RAZA"));
  // The flag belongs to the second cue, RAZA, so it must be set while that block is still the last
  // one.
  script.blocks.back().dual = true;
  script.blocks.push_back(block(BlockKind::Dialogue, "Stop."));
  script.blocks.push_back(block(BlockKind::Transition, "CUT TO:"));
  script.blocks.push_back(block(BlockKind::Character, "بابا"));
  script.blocks.push_back(block(BlockKind::Dialogue, "دیکھو۔"));
  // Enough action to need a second page.
  for (int k = 0; k < 40; ++k)
    script.blocks.push_back(block(BlockKind::Action, "The night goes on and on, step after step."));
  script.blocks.push_back(block(BlockKind::Action, "آخری منظر"));
  return script;
}

// Keeps the script and layout beside the bytes made from them, so a test can compare the file with
// its own source.
struct Exported {
  Script script;
  PrintLayout layout;
  std::string docx;
};

// The static makes the first test that asks pay for typesetting and writing; later ones reuse the
// result. If writing fails, docx stays empty.
const Exported& exported() {
  static const Exported e = [] {
    Exported out;
    out.script = bilingual_script();
    const TypesetScript ts = typeset::typeset_script(out.script, typesetter());
    out.layout = print::print_layout(ts, out.script);
    auto bytes = write(out.script, out.layout, shipped_fonts());
    // An ASSERT would not compile here, because it returns without a value and this lambda must
    // return an Exported.
    EXPECT_TRUE(bytes.ok());
    if (bytes.ok()) out.docx = std::move(*bytes);
    return out;
  }();
  return e;
}

// The stream closes when the function returns, so the bytes are flushed before a caller starts
// another program on the file.
fs::path save(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const fs::path path = dir.path / name;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(DocxExport, LayoutHasTablesPagesAndBothLanguages) {
  const Exported& e = exported();
  ASSERT_FALSE(e.docx.empty());
  ASSERT_GE(e.layout.pages.size(), 2u);
  // Renders the body again from the shared layout. The unzip test shows that the same text is what
  // ends up in word/document.xml.
  const std::string body = write_body(e.layout);
  EXPECT_NE(body.find("<w:pageBreakBefore/>"), std::string::npos);
  EXPECT_NE(body.find("<w:tbl>"), std::string::npos);  // the dual dialogue
  EXPECT_NE(body.find("<w:rtl/>"), std::string::npos);
  EXPECT_NE(body.find("<w:b/><w:bCs/>"), std::string::npos);
  EXPECT_NE(body.find("&amp; the &lt;last&gt; bus"), std::string::npos);
  // XML 1.0 cannot hold a form feed, and the first action block contains one.
  EXPECT_EQ(body.find('\f'), std::string::npos);
}

TEST(DocxExport, PassesUnzipAndEveryPartIsWellFormedXml) {
  if (!have("unzip")) GTEST_SKIP() << "unzip is not installed";
  const TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path file = save(dir, "script.docx", exported().docx);
  int status = 0;
  const std::string test = run("unzip -t '" + file.string() + "' 2>&1", status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  const fs::path parts_dir = dir.path / "parts";
  const std::string log =
      run("unzip -q '" + file.string() + "' -d '" + parts_dir.string() + "' 2>&1", status);
  ASSERT_EQ(status, 0) << log;
  int parts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(parts_dir)) {
    const std::string name = entry.path().filename().string();
    // Font parts are binary, so only the others go to the XML parser. The .rels files are XML too
    // and stay in.
    if (!entry.is_regular_file() || name.ends_with(".odttf")) continue;
    const std::string xml = read_file(entry.path());
    // Without the recover option the parser returns null for malformed input. xmlFreeDoc accepts
    // that null, so the loop can go on to the next part.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), name.c_str(), "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(doc, nullptr) << name << " is not well-formed";
    xmlFreeDoc(doc);
    ++parts;
  }
  // Content types, two package-level and document relationship files, styles, settings, the font
  // table with its relationships, and the document itself make 8.
  EXPECT_EQ(parts, 8);
  EXPECT_EQ(read_file(parts_dir / "word" / "document.xml"), write_body(exported().layout));
  // Courier Prime in the styles the text uses (plain and bold), and the Urdu face.
  const std::string table = read_file(parts_dir / "word" / "fontTable.xml");
  for (const char* fragment : {"<w:embedRegular r:id=\"rIdFont1\"", "<w:embedBold r:id=\"rIdFont2\"",
                            "<w:font w:name=\"Gulzar\"><w:charset w:val=\"B2\"/><w:family w:val=\"auto\"/>"
                            "<w:pitch w:val=\"variable\"/><w:embedRegular r:id=\"rIdFont3\""}) {
    EXPECT_NE(table.find(fragment), std::string::npos) << fragment << "\n" << table;
  }
  // No text is italic, so only three fonts are embedded and their numbering stops at font3.
  EXPECT_EQ(table.find("embedItalic"), std::string::npos);
  EXPECT_TRUE(fs::exists(parts_dir / "word" / "fonts" / "font3.odttf"));
  EXPECT_FALSE(fs::exists(parts_dir / "word" / "fonts" / "font4.odttf"));
}

// The extraction's own layout (spaces, line and page ends) does not count.
std::string letters_only(const std::string& text) {
  // Works on bytes: UTF-8 never uses these three values inside a longer character, so Urdu text
  // stays whole.
  std::string out;
  for (const char c : text)
    if (c != ' ' && c != '\n' && c != '\f') out += c;
  return out;
}

// Nastaliq stacks letters, so text extraction gives an Urdu word's letters in
// fragments and out of order: count the Arabic-script letters instead.
std::map<char32_t, int> arabic_letters(const std::string& text) {
  std::map<char32_t, int> out;
  for (std::size_t at = 0; at < text.size();) {
    // decode moves `at` past the character it reads; the loop has no step of its own.
    const char32_t c = text::decode(text, at);
    // This block also holds the Urdu comma and full stop, so they are counted with the letters.
    if (c >= 0x0600 && c <= 0x06FF) ++out[c];
  }
  return out;
}

// One word of `pdftotext -bbox`: its page (from 0), box and text.
struct PdfWord {
  int page = 0;
  double x_min = 0, y_min = 0, x_max = 0;
  std::string text;
};

std::vector<PdfWord> pdf_words(const std::string& bbox) {
  std::vector<PdfWord> out;
  // Four groups are captured: left, top, right and text. The bottom edge is matched but not kept,
  // so the text is group 4.
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
  // Starts below zero so that the first page tag makes it 0, the index of the first page in the
  // layout.
  int page = -1;
  std::istringstream lines(bbox);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    std::smatch m;
    if (std::regex_search(line, m, word))
      out.push_back(PdfWord{page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), m[4]});
  }
  return out;
}

TEST(DocxExport, OpensInOfficeWithTheScriptTextWhereTheLayoutPutIt) {
  if (!have("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  if (!have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const Exported& e = exported();
  const TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  // A home folder of its own gives the office suite a fresh profile, apart from the user's
  // settings and any running copy.
  fs::create_directories(dir.path / "home");
  const fs::path file = save(dir, "script.docx", e.docx);
  int status = 0;
  const std::string log =
      run("HOME='" + (dir.path / "home").string() + "' timeout 180 soffice --headless --norestore "
          "--convert-to pdf --outdir '" + dir.path.string() + "' '" + file.string() + "' 2>&1",
          status);
  ASSERT_EQ(status, 0) << log;
  const fs::path pdf = dir.path / "script.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << log;
  const std::string text = run("pdftotext -enc UTF-8 '" + pdf.string() + "' -", status);
  ASSERT_EQ(status, 0);

  const std::string flat = letters_only(text);
  std::string english;
  std::string urdu;
  for (const Block& b : e.script.blocks) {
    std::string& into = arabic_letters(b.text).empty() ? english : urdu;
    into += b.text;
  }
  for (const char* expected : {"INT.TEASTALL-NIGHT", "Raindrumsonthetinroof.", "Aminawaitsbythekettle.",
                               "AMINA", "Itislate&the<last>busisgone.", "Nothingmoreissaid.", "Look.",
                               "Stop.", "RAZA", "Thenightgoesonandon,stepafterstep."}) {
    EXPECT_NE(flat.find(expected), std::string::npos) << expected << "\n" << text;
  }
  const auto found = arabic_letters(text);
  for (const auto& [letter, n] : arabic_letters(urdu)) {
    // More letters than expected are accepted, fewer are not. Asking count first avoids the
    // exception at() throws for a letter the PDF lacks.
    EXPECT_GE(found.count(letter) ? found.at(letter) : 0, n) << "U+" << std::hex << int(letter) << "\n" << text;
  }

  // The page break before each page survives: the PDF has as many pages.
  const std::string info = run("pdfinfo '" + pdf.string() + "'", status);
  // The closing line break matters: without it an expected 2 would also match 20.
  EXPECT_NE(info.find("Pages:           " + std::to_string(e.layout.pages.size()) + "\n"), std::string::npos)
      << info;
  // The embedded fonts are the ones the office suite sets the text in.
  const std::string fonts = run("pdffonts '" + pdf.string() + "'", status);
  EXPECT_NE(fonts.find("CourierPrime"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Gulzar"), std::string::npos) << fonts;

  // Items of text keep their place on the page: left-aligned English starts at
  // its item's left edge, right-to-left Urdu ends at its item's right edge.
  const std::vector<PdfWord> words = pdf_words(run("pdftotext -bbox '" + pdf.string() + "' -", status));
  int checked = 0;
  for (std::size_t p = 0; p < e.layout.pages.size(); ++p) {
    for (const PrintItem& item : e.layout.pages[p]) {
      // Only single-line items are compared, since one box then describes the whole item. The size
      // test comes first and guards the access to lines[0].
      if (item.lines.size() != 1 || item.lines[0].text.empty() || item.kind > 8) continue;
      double left = 1e9, right = -1e9;
      for (const PdfWord& w : words) {
        // The window is one line high and shifted up by 4. For y 100 and line height 12 it takes
        // words whose top lies from 96 to 108.
        if (w.page != int(p) || w.y_min < item.y - 4 || w.y_min > item.y + item.line_height - 4) continue;
        // Words must overlap the item's width, give or take 2, which keeps out a speech standing
        // beside it on the same line.
        if (w.x_max < item.x - 2 || w.x_min > item.x + item.width + 2) continue;
        left = std::min(left, w.x_min);
        right = std::max(right, w.x_max);
      }
      // The starting value is still there when no word fell inside the item's box.
      ASSERT_LT(left, 1e9) << item << "\n" << text;
      if (item.align == 0) {
        EXPECT_NEAR(left, item.x, 1.5) << item;
      }
      if (item.align == 1) {
        EXPECT_NEAR(right, item.x + item.width, 1.5) << item;
      }
      ++checked;
    }
  }
  // Guards against a pass in which nearly every item was skipped and nothing was compared.
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace qirt::docx
