/*
 * Checks the DOCX writer from the bytes up: checksum and stored ZIP entries, choice and numbering
 * of fonts, the parts of a whole package, and XML escaping. Archives are taken apart again by
 * read_archive, which checks the header fields and hands back names and data in order for the
 * tests to compare. Most tests feed in fake_fonts and a placeholder body, so they need neither
 * font files nor a layout. One test takes the shipped fonts and asks the real unzip for its
 * opinion.
 */
#include "qirt/formats/docx.hpp"
#include "docx_fonts.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace qirt::docx {
namespace {

using testing::read_file;
using testing::shipped_fonts;

// Reads two bytes, low byte first, so 50 4B gives 0x4B50. The casts keep bytes above 0x7F from
// turning negative and filling the upper bits. Both bytes must lie inside s.
std::uint32_t u16(std::string_view s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
// The low half comes first: bytes 50 4B 05 06 give 0x4B50 and 0x0605, together 0x06054B50.
std::uint32_t u32(std::string_view s, std::size_t at) { return u16(s, at) | (u16(s, at + 2) << 16); }

// Walks the archive as an unzip tool would, checking every field this writer
// promises, and returns the entries by name in archive order.
std::vector<std::pair<std::string, std::string>> read_archive(std::string_view zip) {
  std::vector<std::pair<std::string, std::string>> entries;
  // The end record is 22 bytes when it carries no comment, so it is found by counting back from
  // the end. The input must be at least that long.
  const std::size_t end = zip.size() - 22;
  EXPECT_EQ(u32(zip, end), 0x06054b50u);
  // Entries on this disk and entries in total are separate fields; in a one-piece archive they
  // must agree.
  const std::uint32_t count = u16(zip, end + 8);
  EXPECT_EQ(u16(zip, end + 10), count);
  const std::uint32_t dir_size = u32(zip, end + 12);
  std::size_t dir = u32(zip, end + 16);
  // The directory has to end exactly where the end record begins, with no gap between them.
  EXPECT_EQ(dir + dir_size, end);
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(u32(zip, dir), 0x02014b50u);
    EXPECT_EQ(u16(zip, dir + 8), 0x0800u);   // UTF-8 names
    EXPECT_EQ(u16(zip, dir + 10), 0u);       // stored
    // A DOS date packs years since 1980, month and day: 0 * 512 + 1 * 32 + 1 = 33. A fixed date
    // keeps the time of writing out of the bytes.
    EXPECT_EQ(u16(zip, dir + 14), 33u);      // 1 January 1980
    const std::uint32_t name_length = u16(zip, dir + 28);
    // Each directory record points back to its entry's local header, whose fields must repeat the
    // same facts.
    const std::size_t local = u32(zip, dir + 42);
    const std::string name(zip.substr(dir + 46, name_length));
    EXPECT_EQ(u32(zip, local), 0x04034b50u);
    EXPECT_EQ(u16(zip, local + 8), 0u);
    EXPECT_EQ(u16(zip, local + 12), 33u);
    const std::uint32_t crc = u32(zip, local + 14);
    const std::uint32_t size = u32(zip, local + 18);
    // Stored data is not compressed, so both sizes are equal.
    EXPECT_EQ(u32(zip, local + 22), size);
    // The data follows the 30 fixed header bytes and the name. This holds only while the writer
    // adds no extra field.
    const std::string data(zip.substr(local + 30 + name_length, size));
    EXPECT_EQ(crc32(data), crc) << name;
    EXPECT_EQ(u32(zip, dir + 16), crc);
    entries.emplace_back(name, data);
    // A directory record is 46 bytes plus its name; an extra field or comment would throw off
    // every later record.
    dir += 46 + name_length;
  }
  return entries;
}



// Small stand-in fonts: the family and style are all that selection looks at.
std::vector<EmbedFont> fake_fonts() {
  // Each font is filled with a letter of its own, so its first byte tells a test which one was
  // picked. The Noto entry is just 10 bytes, shorter than the 32 bytes that a font key changes.
  // Tests also rely on its index, 6.
  return {EmbedFont{"Courier Prime", std::string(40, 'R'), false, false},
          EmbedFont{"Courier Prime", std::string(40, 'B'), true, false},
          EmbedFont{"Courier Prime", std::string(40, 'I'), false, true},
          EmbedFont{"Courier Prime", std::string(40, 'X'), true, true},
          EmbedFont{"Gulzar", std::string(40, 'G'), false, false},
          EmbedFont{"Gulzar", std::string(40, 'g'), true, false},
          EmbedFont{"Noto Nastaliq Urdu", std::string(10, 'N'), false, false}};
}

// The smallest body used here, one empty paragraph. The package must store it byte for byte.
const std::string placeholder_body =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p/>"
    "</w:body></w:document>";

// Published check values anchor crc32 itself, since read_archive uses the same function to verify
// entries.
TEST(DocxZip, Crc32) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("a"), 0xE8B7BE43u);
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
}

TEST(DocxZip, StoredEntriesReadBack) {
  ZipWriter zip;
  ASSERT_TRUE(zip.add("a.txt", "hello"));
  ASSERT_TRUE(zip.add("dir/empty", ""));
  // The explicit length keeps the zero byte, which would otherwise end the literal. The name goes
  // beyond ASCII to try the UTF-8 flag.
  ASSERT_TRUE(zip.add("ü.bin", std::string("\0\xFF", 2)));
  // finish is called on an rvalue: the writer is used up and takes no more entries.
  auto bytes = std::move(zip).finish();
  ASSERT_TRUE(bytes.ok());
  const auto entries = read_archive(*bytes);
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                         {"a.txt", "hello"}, {"dir/empty", ""}, {"ü.bin", std::string("\0\xFF", 2)}}));
}

TEST(DocxZip, BeyondPlainZipLimitsIsAnError) {
  // The first limit counts entries, the second bytes.
  ZipWriter few(ZipLimits{2, 0xFFFFFFFE});
  ASSERT_TRUE(few.add("1", "x"));
  ASSERT_TRUE(few.add("2", "x"));
  EXPECT_FALSE(few.add("3", "x"));

  ZipWriter small(ZipLimits{0xFFFE, 100});
  // A refused entry leaves the writer usable, as the successful add after it shows.
  EXPECT_FALSE(small.add("big", std::string(101, 'x')));
  ASSERT_TRUE(small.add("a", std::string(60, 'x')));  // 91 bytes with its header
  EXPECT_FALSE(small.add("b", "x"));                    // its header would pass 100

  ZipWriter directory(ZipLimits{0xFFFE, 150});
  ASSERT_TRUE(directory.add("a", std::string(60, 'x')));
  // The entry takes 91 bytes, its directory record 46 + 1 and the end record 22. That makes 160,
  // so the limit is passed only on finishing.
  EXPECT_FALSE(std::move(directory).finish().ok());  // the directory and end record pass 150

  // The real entry limit of a plain archive.
  ZipWriter many;
  // The same name is added each time: the writer does not refuse duplicates, and short names keep
  // the archive small.
  for (int i = 0; i < 0xFFFE; ++i) ASSERT_TRUE(many.add("e", ""));
  EXPECT_FALSE(many.add("e", ""));
  const auto bytes = std::move(many).finish();
  ASSERT_TRUE(bytes.ok());
  // Offset 10 of the end record holds the total count, which must still fit its 16 bits.
  EXPECT_EQ(u16(*bytes, bytes->size() - 22 + 10), 0xFFFEu);

  // A package that outgrows the limit comes back as one readable error, not as a partial file.
  const auto package = write_package(Script{}, {}, fake_fonts(), placeholder_body, ZipLimits{0xFFFE, 1000});
  ASSERT_FALSE(package.ok());
  EXPECT_EQ(package.error().text, "the document is too large for a DOCX file");
}

TEST(DocxFonts, SelectionByStyleAndFace) {
  using C = StyleCombination;
  struct Case {
    const char* name;
    std::vector<C> combinations;
    UrduFace face;
    std::vector<std::string> selected;  // first byte of each selected font's data
  };
  // The results follow the order of the font list, not of the combinations: "every style" asks for
  // bold first and still gets R, B, I, X. Gulzar's bold 'g' is never chosen, even when bold is in
  // use, and the other Urdu face is left out.
  const Case cases[] = {
      {"plain text", {C{}}, UrduFace::Gulzar, {"R", "G"}},
      {"bold italic only", {C{}, C{true, true}}, UrduFace::Gulzar, {"R", "X", "G"}},
      {"every style", {C{true, false}, C{}, C{true, true}, C{false, true}}, UrduFace::Gulzar,
       {"R", "B", "I", "X", "G"}},
      {"Noto face", {C{}}, UrduFace::NotoNastaliq, {"R", "N"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& f : select_fonts(fake_fonts(), c.combinations, urdu_face_name(c.face))) {
      got.push_back(f.data.substr(0, 1));
    }
    EXPECT_EQ(got, c.selected) << c.name;
  }
}

TEST(DocxFonts, KeysAndObfuscation) {
  const EmbedFont font{"Courier Prime", std::string(100, '\x5A') + "tail", false, false};
  const std::string key = font_key(font);
  // Braces around 32 hex digits and 4 dashes, grouped 8-4-4-4-12, make 38 characters.
  ASSERT_EQ(key.size(), 38u);
  EXPECT_EQ(key.front(), '{');
  EXPECT_EQ(key.back(), '}');
  for (const std::size_t dash : {9u, 14u, 19u, 24u}) EXPECT_EQ(key[dash], '-') << key;
  // The same font gives the same key each time, while a change of style alone gives another.
  EXPECT_EQ(font_key(font), key);
  EXPECT_NE(font_key(EmbedFont{"Courier Prime", font.data, true, false}), key);

  const std::string hidden = obfuscate_font(font.data, key);
  ASSERT_EQ(hidden.size(), font.data.size());
  std::string digits;
  for (const char ch : key) {
    if (std::isxdigit(static_cast<unsigned char>(ch))) digits += ch;
  }
  for (std::size_t i = 0; i < 32; ++i) {
    // Key bytes are taken from the end of the digits: i = 0 uses digits 30 and 31, i = 15 uses 0
    // and 1, and i = 16 starts over at 30. The 16 key bytes therefore cover the first 32 font
    // bytes twice.
    const auto key_byte = static_cast<char>(std::stoi(digits.substr(2 * (15 - i % 16), 2), nullptr, 16));
    EXPECT_EQ(hidden[i], static_cast<char>(font.data[i] ^ key_byte)) << i;
  }
  EXPECT_EQ(hidden.substr(32), font.data.substr(32));
  // XOR undoes itself, so applying the same key a second time restores the font.
  EXPECT_EQ(obfuscate_font(hidden, key), font.data);
  // Data shorter than 32 bytes keeps its length, and a malformed key leaves the data as it was.
  EXPECT_EQ(obfuscate_font("short", key).size(), 5u);
  EXPECT_EQ(obfuscate_font(font.data, "not a key"), font.data);
}

TEST(DocxFonts, FontTableNumbersTheEmbeddedVariants) {
  const std::vector<StyleCombination> all = {{}, {true, false}, {false, true}, {true, true}};
  const auto selected = select_fonts(fake_fonts(), all, "Gulzar");
  const FontTable table = font_table(selected, "Gulzar");
  ASSERT_EQ(table.font_parts.size(), 5u);
  const std::string expect_order[] = {"embedRegular r:id=\"rIdFont1\"", "embedBold r:id=\"rIdFont2\"",
                                      "embedItalic r:id=\"rIdFont3\"", "embedBoldItalic r:id=\"rIdFont4\"",
                                      "w:name=\"Gulzar\"", "embedRegular r:id=\"rIdFont5\""};
  // Each search starts where the last one hit, so the fragments must appear in this order, not
  // merely somewhere.
  std::size_t at = 0;
  for (const auto& fragment : expect_order) {
    const std::size_t found = table.xml.find(fragment, at);
    ASSERT_NE(found, std::string::npos) << fragment << "\n" << table.xml;
    at = found;
  }
  EXPECT_NE(table.xml.find("<w:font w:name=\"Courier Prime\"><w:charset w:val=\"00\"/><w:family "
                           "w:val=\"modern\"/><w:pitch w:val=\"fixed\"/>"),
            std::string::npos);
  EXPECT_NE(table.xml.find("<w:font w:name=\"Gulzar\"><w:charset w:val=\"B2\"/><w:family "
                           "w:val=\"auto\"/><w:pitch w:val=\"variable\"/>"),
            std::string::npos);
  EXPECT_NE(table.rels_xml.find("<Relationship Id=\"rIdFont5\" "
                                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships/font\" Target=\"fonts/font5.odttf\"/>"),
            std::string::npos);
  // Each part reverses to its font with the key the table names for it.
  for (std::size_t i = 0; i < selected.size(); ++i) {
    // A reader takes the key from the table to restore the font, so the two must belong together.
    EXPECT_NE(table.xml.find(font_key(selected[i])), std::string::npos);
    EXPECT_EQ(obfuscate_font(table.font_parts[i], font_key(selected[i])), selected[i].data);
  }
}

TEST(DocxPackage, PartsInOrderWithStylesAndSettings) {
  Script script;
  script.settings.urdu_face = UrduFace::NotoNastaliq;
  // Only bold italic is asked for, yet two font parts come before the Urdu face in font3.
  const auto bytes = write_package(script, {{true, true}}, fake_fonts(), placeholder_body);
  ASSERT_TRUE(bytes.ok());
  const auto entries = read_archive(*bytes);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.first);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                       "word/styles.xml", "word/settings.xml", "word/fontTable.xml",
                       "word/_rels/fontTable.xml.rels", "word/fonts/font1.odttf",
                       "word/fonts/font2.odttf", "word/fonts/font3.odttf", "word/document.xml"}));
  // Indexing a missing name gives an empty string, so an absent part fails the comparison instead
  // of crashing.
  std::map<std::string, std::string> part(entries.begin(), entries.end());
  EXPECT_EQ(part["word/document.xml"], placeholder_body);
  const std::string& styles = part["word/styles.xml"];
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(styles.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles ", 0), 0u);
  // The complex-script font follows the script's Urdu face setting. The size is in half-points: 24
  // means 12 pt.
  EXPECT_NE(styles.find("<w:rFonts w:ascii=\"Courier Prime\" w:hAnsi=\"Courier Prime\" w:eastAsia=\"Courier "
                        "Prime\" w:cs=\"Noto Nastaliq Urdu\"/><w:sz w:val=\"24\"/>"),
            std::string::npos);
  EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Spacer\"><w:name "
                        "w:val=\"Spacer\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/></w:style></w:styles>"),
            std::string::npos);
  EXPECT_NE(part["word/settings.xml"].find("<w:embedTrueTypeFonts/><w:compat>"), std::string::npos);
  EXPECT_NE(part["word/fontTable.xml"].find("w:name=\"Noto Nastaliq Urdu\""), std::string::npos);
  EXPECT_EQ(part["word/fonts/font3.odttf"], obfuscate_font(std::string(10, 'N'),
                                                           font_key(fake_fonts()[6])));
  EXPECT_NE(part["[Content_Types].xml"].find(
                "<Default Extension=\"odttf\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.obfuscatedFont\"/>"),
            std::string::npos);
}

TEST(DocxPackage, WithoutFontFiles) {
  const auto bytes = write_package(Script{}, {}, {}, placeholder_body);
  ASSERT_TRUE(bytes.ok());
  std::map<std::string, std::string> part;
  for (auto& [name, data] : read_archive(*bytes)) part[name] = data;
  // The eleven parts of the previous test less its three fonts.
  EXPECT_EQ(part.size(), 8u);
  EXPECT_EQ(part["word/settings.xml"].find("embedTrueTypeFonts"), std::string::npos);
  EXPECT_NE(part["word/fontTable.xml"].find("<w:font w:name=\"Courier Prime\">"), std::string::npos);
  EXPECT_NE(part["word/fontTable.xml"].find("<w:font w:name=\"Gulzar\">"), std::string::npos);
  // Both families are still named, so the text keeps its fonts by name even though no data travels
  // with it.
  EXPECT_EQ(part["word/fontTable.xml"].find("embed"), std::string::npos);
  EXPECT_EQ(part["word/_rels/fontTable.xml.rels"],
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>");
}

TEST(DocxPackage, RealFontsPassUnzipTest) {
  if (std::system("unzip -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  const auto fonts = shipped_fonts();
  ASSERT_FALSE(fonts.empty());
  const auto bytes = write_package(Script{}, {{true, false}}, fonts, placeholder_body);
  ASSERT_TRUE(bytes.ok());
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("qirt-docx-" + std::to_string(::getpid()) + ".docx");
  {
    // The inner block closes the stream, so everything is on disk before unzip opens the file.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  }
  const int status = std::system(("unzip -tq '" + path.string() + "' > /dev/null").c_str());
  // The status is already stored, so the file goes away whether or not the check passes.
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0);
}

TEST(DocxXml, EscapingDropsWhatXmlCannotHold) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Tabs stay, but line breaks are dropped along with control characters, although XML would allow
  // them. The single quote needs no escape. In the case with a broken byte, 0xC3 expects a second
  // byte and finds a space: it becomes U+FFFD and the space survives.
  const Case cases[] = {
      {"a<b & \"c\" 'd'>", "a&lt;b &amp; &quot;c&quot; 'd'&gt;"},
      {"tab\there", "tab\there"},
      {"form\ffeed\nline\rreturn\x01", "formfeedlinereturn"},
      {"\uFFFE\uFFFFok", "ok"},
      {"bad \xC3 byte", "bad \uFFFD byte"},
      {"اردو", "اردو"},
  };
  for (const auto& c : cases) {
    std::string out;
    escape_xml(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace qirt::docx
