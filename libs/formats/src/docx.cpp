/*
 * Turns a laid-out script into the bytes of a Word package: a ZIP archive of XML parts and
 * embedded fonts, stored without compression. `write` gathers the bold and italic pairs the layout
 * uses and builds the body XML; `write_package` then chooses fonts for those pairs, builds the
 * other parts and adds each one to a `ZipWriter`, whose `finish` must come last. In the body,
 * items that overlap vertically form a row: a lone item becomes a paragraph, several become a
 * borderless table. Positions are twips, and a running cursor turns the layout's absolute heights
 * into gaps between paragraphs.
 */
#include "qirt/formats/docx.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include <unicode/uchar.h>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/text.hpp"
#include "qirt/layout/shaping.hpp"
#include "xml_text.hpp"

namespace qirt::docx {
namespace {

constexpr std::string_view declaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view ns_content_types =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view ns_relationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view ns_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view ns_r =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view rel_type_base =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view compat_uri = "http://schemas.microsoft.com/office/word";
constexpr std::string_view latin_face = "Courier Prime";

// Mixed into one part of each font key, so that keys are this program's own.
constexpr std::string_view key_salt = "qirt";

// The result is a copy, so the views need to live only until the call returns. Temporaries built
// inside the braces, such as `w_root_open("styles")`, last that long.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const auto p : parts) out += p;
  return out;
}

// The three values go into the XML unescaped, so they must hold no markup characters; callers here
// pass fixed names and part numbers.
std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return join({"<Relationship Id=\"", id, "\" Type=\"", rel_type_base, type, "\" Target=\"", target,
               "\"/>"});
}

std::string relationships(const std::string& inner) {
  return join({declaration, "<Relationships xmlns=\"", ns_relationships, "\">", inner,
               "</Relationships>"});
}

// Opens the root element of a part and leaves it open: the caller appends the matching end tag.
// Both prefixes are declared because font entries need `r:id` beside the `w:` names.
std::string w_root_open(std::string_view name) {
  return join({"<w:", name, " xmlns:w=\"", ns_w, "\" xmlns:r=\"", ns_r, "\">"});
}

// Low byte first, as ZIP fields are stored. Bits above the sixteenth are dropped without notice,
// so the range checks belong to the caller.
void put_u16(std::string& out, std::uint64_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// 0x04034b50 comes out as the bytes 50 4B 03 04, the "PK" mark that opens a ZIP entry.
void put_u32(std::string& out, std::uint64_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, (v >> 16) & 0xFFFF);
}

// Computed at compile time: entry n is the remainder of the single byte n after eight shifts by
// the reflected CRC-32 polynomial, so `crc32` can take a whole byte per step.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::string hex8(std::uint32_t v) {
  // Eight digits and the terminator. The zero padding matters: `font_key` cuts the joined digits
  // at fixed places and needs 8 from each number.
  char buffer[9];
  std::snprintf(buffer, sizeof buffer, "%08X", v);
  return buffer;
}

// The 16 bytes of a GUID text's 32 hexadecimal digits, in reading order;
// empty when the text does not hold exactly 32 digits.
std::string key_bytes(std::string_view key) {
  std::string digits;
  for (const char c : key) {
    if (c == '{' || c == '}' || c == '-') continue;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return {};
    digits += c;
  }
  // A GUID in braces has 38 characters; without the 2 braces and 4 hyphens exactly 32 digits must
  // be left.
  if (digits.size() != 32) return {};
  std::string bytes;
  for (std::size_t i = 0; i < 32; i += 2) {
    // Each pair was checked to be hexadecimal above, so `std::stoi` cannot throw here.
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

const Error too_large{"the document is too large for a DOCX file"};

}  // namespace

// Underline is left out of the pair because it needs no font face of its own. Bold and italic give
// at most four pairs, so the linear search stays short, and the order of first use is kept.
void add_style_combinations(std::vector<StyleCombination>& combinations, std::size_t text_length,
                            const std::vector<Mark>& marks) {
  for (const Mark& run : emphasis::styled_runs(text_length, marks)) {
    const StyleCombination pair{run.emphasis.bold, run.emphasis.italic};
    if (std::find(combinations.begin(), combinations.end(), pair) == combinations.end()) {
      combinations.push_back(pair);
    }
  }
}

// The register starts with all bits set and is inverted at the end, as ZIP readers expect; empty
// data gives 0.
std::uint32_t crc32(std::string_view data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : data) {
    c = crc_table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// Adds one stored entry: the local header, name and data go to `output_`, and a matching record
// goes to `directory_` for `finish` to append. All limits are checked before anything is written,
// so a refused entry leaves the archive as it was.
Status ZipWriter::add(std::string_view name, std::string_view data) {
  const std::uint64_t offset = output_.size();
  // 30 and 46 are the fixed sizes of a local header and a directory record, before the name. The
  // sums are 64-bit, so they can pass the 32-bit range and still compare correctly with the
  // limits.
  const std::uint64_t local_size = 30 + name.size() + data.size();
  const std::uint64_t directory_size = directory_.size() + 46 + name.size();
  // The name length is stored in 16 bits, so a name over 65535 bytes could not be described in the
  // header.
  if (entries_ + 1 > limits_.max_entries || name.size() > 0xFFFF ||
      data.size() > limits_.max_size || offset + local_size > limits_.max_size ||
      directory_size > limits_.max_size) {
    return too_large;
  }
  const std::uint32_t crc = crc32(data);
  // These 26 bytes stand in the same order in both records. The local header is 4 + 26 = 30 bytes;
  // the directory record is 4 + 2 + 26 and 14 more after them, 46 in all.
  auto common = [&](std::string& out) {
    put_u16(out, 20);      // version needed
    put_u16(out, 0x0800);  // names in UTF-8
    put_u16(out, 0);       // stored
    put_u16(out, 0);       // time
    // The DOS date packs years since 1980, month and day: 0 × 512 + 1 × 32 + 1 = 33. With a fixed
    // time and date, the same parts give the same bytes on every run.
    put_u16(out, 33);      // 1 January 1980
    put_u32(out, crc);
    // Written twice, as compressed and uncompressed size, which are equal for a stored entry.
    put_u32(out, data.size());
    put_u32(out, data.size());
    put_u16(out, name.size());
    put_u16(out, 0);  // extra length
  };
  put_u32(output_, 0x04034b50);
  common(output_);
  output_ += name;
  output_ += data;

  put_u32(directory_, 0x02014b50);
  put_u16(directory_, 20);  // version made by
  common(directory_);
  put_u16(directory_, 0);  // comment length
  put_u16(directory_, 0);  // disk number
  put_u16(directory_, 0);  // internal attributes
  put_u32(directory_, 0);  // external attributes
  // Where this entry's local header begins, taken before the header was appended; readers find the
  // data through it.
  put_u32(directory_, offset);
  directory_ += name;
  ++entries_;
  return {};
}

// Callable only on an rvalue, because it moves the output out and the writer is spent afterwards.
Result<std::string> ZipWriter::finish() && {
  const std::uint64_t directory_offset = output_.size();
  // `add` holds the entries and the directory to the limit separately, so their sum is checked
  // here together with the 22 bytes of the end record.
  if (directory_offset + directory_.size() + 22 > limits_.max_size) return too_large;
  output_ += directory_;
  put_u32(output_, 0x06054b50);
  put_u16(output_, 0);
  put_u16(output_, 0);
  // The entry count appears twice: once for this disk and once for the whole archive, which is a
  // single disk.
  put_u16(output_, entries_);
  put_u16(output_, entries_);
  put_u32(output_, directory_.size());
  put_u32(output_, directory_offset);
  put_u16(output_, 0);
  return std::move(output_);
}

// The name must equal the `family` of the supplied font exactly, since `select_fonts` compares the
// two as text.
std::string_view urdu_face_name(UrduFace face) {
  return face == UrduFace::NotoNastaliq ? "Noto Nastaliq Urdu" : "Gulzar";
}

// Keeps the Latin faces whose bold and italic pair occurs in `combinations`, and of the Urdu face
// just the regular cut, whatever styles are used. The order of `fonts` is kept, and a font missing
// from it is left out without an error.
std::vector<EmbedFont> select_fonts(const std::vector<EmbedFont>& fonts,
                                    const std::vector<StyleCombination>& combinations,
                                    std::string_view urdu_face) {
  std::vector<EmbedFont> selected;
  for (const EmbedFont& font : fonts) {
    const bool latin_used =
        font.family == latin_face &&
        std::find(combinations.begin(), combinations.end(),
                  StyleCombination{font.bold, font.italic}) != combinations.end();
    const bool urdu_regular = font.family == urdu_face && !font.bold && !font.italic;
    if (latin_used || urdu_regular) selected.push_back(font);
  }
  return selected;
}

// The GUID is worked out from the font's name, style and data, so the same font gets the same key
// in each document. Its 32 digits are four checksums of 8 digits each.
std::string font_key(const EmbedFont& font) {
  const std::string name = font.family + (font.bold ? "true" : "false") + (font.italic ? "true" : "false");
  const std::string_view data = font.data;
  const std::uint32_t a = crc32(name);
  const std::uint32_t b = crc32(data);
  const std::uint32_t c = crc32(name + "/" + std::string(key_salt));
  // `substr` stops at the end of the data, so a font shorter than 4096 bytes is covered whole.
  // Mixing in the size tells apart fonts that begin alike but differ in length.
  const std::uint32_t d = crc32(data.substr(0, 4096)) ^ static_cast<std::uint32_t>(data.size());
  const std::string digits = hex8(a) + hex8(b) + hex8(c) + hex8(d);
  // Cut as 8-4-4-4-12 digits, the GUID form that `key_bytes` takes apart again.
  return "{" + digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
         digits.substr(16, 4) + "-" + digits.substr(20, 12) + "}";
}

// Combines the first 32 bytes with the key by XOR, as the embedded font format requires; doing it
// twice gives the font back. Data shorter than 32 bytes is treated as far as it goes, and a key
// that is not a 32-digit GUID leaves the data unchanged.
std::string obfuscate_font(std::string_view data, std::string_view key) {
  std::string out(data);
  const std::string bytes = key_bytes(key);
  if (bytes.size() != 16) return out;
  for (std::size_t i = 0; i < 32 && i < out.size(); ++i) {
    // The key runs backwards and is used twice: byte 0 meets key byte 15, byte 15 meets key byte
    // 0, and byte 16 meets key byte 15 again.
    out[i] = static_cast<char>(out[i] ^ bytes[15 - (i % 16)]);
  }
  return out;
}

void escape_xml(std::string& out, std::string_view text) {
  formats_detail::append_xml_text(out, text, false);
}

std::string content_types_xml() {
  std::string out = join({declaration, "<Types xmlns=\"", ns_content_types, "\">"});
  const auto add_default = [&](std::string_view extension, std::string_view type) {
    out += join({"<Default Extension=\"", extension, "\" ContentType=\"", type, "\"/>"});
  };
  const auto add_override = [&](std::string_view part, std::string_view type) {
    out += join({"<Override PartName=\"", part, "\" ContentType=\"", type, "\"/>"});
  };
  add_default("rels", "application/vnd.openxmlformats-package.relationships+xml");
  add_default("xml", "application/xml");
  add_default("odttf", "application/vnd.openxmlformats-officedocument.obfuscatedFont");
  add_override("/word/document.xml",
               "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
  add_override("/word/styles.xml",
               "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  add_override("/word/settings.xml",
               "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
  add_override("/word/fontTable.xml",
               "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml");
  out += "</Types>";
  return out;
}

// The entry point of the package: a reader follows this relationship to find the main document.
// Its target is relative to the package root.
std::string package_rels_xml() {
  return relationships(relationship("rId1", "officeDocument", "word/document.xml"));
}

// Targets here are relative to `word/`, the folder of the document part, so they carry no folder
// name.
std::string document_rels_xml() {
  return relationships(relationship("rIdStyles", "styles", "styles.xml") +
                       relationship("rIdSettings", "settings", "settings.xml") +
                       relationship("rIdFonts", "fontTable", "fontTable.xml"));
}

// The Latin face covers the ASCII, other Latin and East Asian slots, the Urdu face the
// complex-script slot. Runs written by `write_chunk` name no font, so they depend on these
// defaults.
std::string styles_xml(std::string_view urdu_face) {
  std::string out = join({declaration, w_root_open("styles")});
  out += "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"";
  escape_xml(out, latin_face);
  out += "\" w:hAnsi=\"";
  escape_xml(out, latin_face);
  out += "\" w:eastAsia=\"";
  escape_xml(out, latin_face);
  out += "\" w:cs=\"";
  escape_xml(out, urdu_face);
  // Sizes are half-points, so 24 is 12 points; line spacing is twips, so 240 is also 12 points.
  // Zero space after paragraphs matters, as `write_page` accounts for every gap itself.
  out +=
      "\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" w:bidi=\"ur-PK\"/>"
      "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:widowControl w:val=\"0\"/>"
      "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/></w:pPr></w:pPrDefault>"
      "</w:docDefaults>";
  out += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>";
  // The ids must cover whatever `style_name` can return and the "Spacer" that `write_spacer` uses.
  // A paragraph naming a style absent here would fall back to the default one.
  for (const std::string_view name :
       {"SceneHeading", "Action", "Character", "Parenthetical", "Dialogue", "Transition", "Shot",
        "Centered", "Lyric", "TitlePage", "PageText", "Spacer"}) {
    out += join({"<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"", name,
                 "\"><w:name w:val=\"", name,
                 "\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/></w:style>"});
  }
  out += "</w:styles>";
  return out;
}

// The embedding flag comes before the compatibility block because the schema fixes the order of
// these elements. Without the mode setting Word opens the document under its older layout rules.
std::string settings_xml(bool embed_fonts) {
  std::string out = join({declaration, w_root_open("settings")});
  if (embed_fonts) out += "<w:embedTrueTypeFonts/>";
  out += join({"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"", compat_uri,
               "\" w:val=\"15\"/></w:compat></w:settings>"});
  return out;
}

// Builds three things that must agree: the font list, its relationships and the font data parts.
// They are tied by one running number, counted over all families.
FontTable font_table(const std::vector<EmbedFont>& selected, std::string_view urdu_face) {
  // The two script faces are listed first, even when no font file was supplied for them, because
  // the default style refers to them by name.
  std::vector<std::string> families{std::string(latin_face), std::string(urdu_face)};
  for (const EmbedFont& font : selected) {
    if (std::find(families.begin(), families.end(), font.family) == families.end()) {
      families.push_back(font.family);
    }
  }
  struct Variant {
    std::string_view element;
    bool bold;
    bool italic;
  };
  // In the order the schema demands inside a font element.
  static constexpr Variant variants[] = {{"embedRegular", false, false},
                                         {"embedBold", true, false},
                                         {"embedItalic", false, true},
                                         {"embedBoldItalic", true, true}};
  FontTable table;
  table.xml = join({declaration, w_root_open("fonts")});
  std::string rels;
  for (const std::string& family : families) {
    const bool latin = family == latin_face;
    table.xml += "<w:font w:name=\"";
    escape_xml(table.xml, family);
    table.xml += join({"\"><w:charset w:val=\"", latin ? "00" : "B2", "\"/><w:family w:val=\"",
                       latin ? "modern" : "auto", "\"/><w:pitch w:val=\"",
                       latin ? "fixed" : "variable", "\"/>"});
    for (const Variant& variant : variants) {
      // The first font of a family and style wins; a duplicate later in the list is never
      // embedded.
      const auto font = std::find_if(selected.begin(), selected.end(), [&](const EmbedFont& f) {
        return f.family == family && f.bold == variant.bold && f.italic == variant.italic;
      });
      if (font == selected.end()) continue;
      // The number is taken before the part is stored, so the first font is 1. `write_package`
      // names the part at index i "font" followed by i + 1, which has to match the target written
      // here.
      const std::string n = std::to_string(table.font_parts.size() + 1);
      const std::string key = font_key(*font);
      table.xml += join({"<w:", variant.element, " r:id=\"rIdFont", n, "\" w:fontKey=\"", key, "\"/>"});
      rels += relationship("rIdFont" + n, "font", "fonts/font" + n + ".odttf");
      table.font_parts.push_back(obfuscate_font(font->data, key));
    }
    table.xml += "</w:font>";
  }
  table.xml += "</w:fonts>";
  table.rels_xml = relationships(rels);
  return table;
}

// Assembles and closes the archive. The first part that breaks a limit ends the work with its
// error, and no partial archive is returned.
Result<std::string> write_package(const Script& script,
                                  const std::vector<StyleCombination>& combinations,
                                  const std::vector<EmbedFont>& fonts,
                                  std::string_view document_xml, ZipLimits limits) {
  // The regular pair is always in the list, so the regular Latin face is embedded, if supplied,
  // even when `combinations` is empty.
  std::vector<StyleCombination> used{StyleCombination{}};
  for (const StyleCombination& pair : combinations) {
    if (std::find(used.begin(), used.end(), pair) == used.end()) used.push_back(pair);
  }
  const std::string_view urdu_face = urdu_face_name(script.settings.urdu_face);
  const std::vector<EmbedFont> selected = select_fonts(fonts, used, urdu_face);
  const FontTable table = font_table(selected, urdu_face);

  ZipWriter zip(limits);
  const std::pair<std::string, std::string> parts[] = {
      {"[Content_Types].xml", content_types_xml()},
      {"_rels/.rels", package_rels_xml()},
      {"word/_rels/document.xml.rels", document_rels_xml()},
      {"word/styles.xml", styles_xml(urdu_face)},
      {"word/settings.xml", settings_xml(!selected.empty())},
      {"word/fontTable.xml", table.xml},
      {"word/_rels/fontTable.xml.rels", table.rels_xml},
  };
  for (const auto& [name, data] : parts) {
    if (Status added = zip.add(name, data); !added) return added.error();
  }
  for (std::size_t i = 0; i < table.font_parts.size(); ++i) {
    const std::string name = "word/fonts/font" + std::to_string(i + 1) + ".odttf";
    if (Status added = zip.add(name, table.font_parts[i]); !added) return added.error();
  }
  if (Status added = zip.add("word/document.xml", document_xml); !added) return added.error();
  return std::move(zip).finish();
}

// --- The document body ---

namespace {

// Twips: 18 points at the top and 36 at each side. `write_body` writes the same figures into the
// page margins, and indents and gaps are measured from them, so both places must change together.
constexpr std::int64_t margin_top = 360;
constexpr std::int64_t margin_side = 720;
// Items that overlap by no more than this (half a point) still count as apart.
constexpr std::int64_t overlap_slack = 10;

// Positions are added and subtracted in 64 bits and narrowed here just before writing, so an
// extreme layout value saturates where it would otherwise wrap.
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The nearest integer to value × scale, halves away from zero, saturating at
// the 32-bit limits, NaN as 0.
std::int32_t scaled(double value, double scale) {
  if (std::isnan(value)) return 0;
  const double v = std::round(value * scale);
  // Converting a double outside the 32-bit range to an integer is undefined in C++, so both limits
  // are tested first.
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::int32_t half_points(double points) { return scaled(points, 2); }

// Word's exact line height stacks each line at the rounded height, so the
// vertical bookkeeping counts lines the same way.
std::int64_t item_height(const PrintItem& item) {
  return std::int64_t{twips(item.line_height)} * static_cast<std::int64_t>(item.lines.size());
}

// Rounds once, at the layout's own bottom edge, unlike `item_height`. Ten lines of 12.03 points
// from y 0 end at 2406 twips here, while Word stacks 10 × 241 = 2410. This value groups items into
// rows; the other moves the cursor.
std::int64_t item_bottom(const PrintItem& item) {
  return twips(double{item.y} + static_cast<double>(item.lines.size()) * double{item.line_height});
}

// A total order even when a coordinate is NaN, which `<` is not; the sorts below need a consistent
// comparison.
bool before(float a, float b) { return std::strong_order(a, b) < 0; }

// Letters and digits decide a run's script; spaces, punctuation and other symbols do not and join
// the run around them. The two bounds are the first non-ASCII letter (U+00AA) and number (U+00B2),
// which skip the lookup for characters below them.
bool is_strong(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const auto u = static_cast<UChar32>(c);
  return (c >= 0xAA && u_isUAlphabetic(u)) || (c >= 0xB2 && (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0);
}

// The table is indexed by the kind number, so its order must follow the numbering of block kinds:
// 0 gives "SceneHeading", 8 gives "Lyric". Higher numbers are title page fields or other page
// text.
std::string_view style_name(std::uint8_t kind) {
  static constexpr std::string_view kinds[] = {"SceneHeading", "Action",     "Character",
                                               "Parenthetical", "Dialogue",  "Transition",
                                               "Shot",          "Centered",  "Lyric"};
  if (kind < std::size(kinds)) return kinds[kind];
  return kind == print::title_field_kind ? "TitlePage" : "PageText";
}

// The property elements follow the schema's fixed order. Bold, italic and size each come twice,
// because Word reads the complex-script twin for right-to-left text and the plain one otherwise.
void write_chunk(std::string& out, std::string_view text, const Emphasis& style,
                 const PrintItem& item, bool arabic, bool spaced) {
  out += "<w:r><w:rPr>";
  if (style.bold) out += "<w:b/><w:bCs/>";
  if (style.italic) out += "<w:i/><w:iCs/>";
  if (spaced) out += "<w:spacing w:val=\"" + std::to_string(twips(item.word_gap)) + "\"/>";
  out += "<w:sz w:val=\"" + std::to_string(half_points(item.font_size)) + "\"/><w:szCs w:val=\"" +
         std::to_string(half_points(item.urdu_size)) + "\"/>";
  if (style.underline) out += "<w:u w:val=\"single\"/>";
  if (arabic) out += "<w:rtl/>";
  // Without the preserve attribute a run made of one space, as `write_script_run` produces, would
  // lose it.
  out += "</w:rPr><w:t xml:space=\"preserve\">";
  escape_xml(out, text);
  out += "</w:t></w:r>";
}

// Urdu spaces carry the layout's extra word gap; Latin text keeps its own spacing.
void write_script_run(std::string& out, std::string_view text, const Emphasis& style,
                      const PrintItem& item, bool arabic) {
  if (!arabic || twips(item.word_gap) <= 0) {
    write_chunk(out, text, style, item, arabic, false);
    return;
  }
  // Word adds the spacing to each character of a run, so every space gets a run of its own and the
  // words stay unstretched: two words with one space between them become three runs, with the gap
  // on the middle one.
  std::size_t start = 0;
  while (start < text.size()) {
    if (text[start] == ' ') {
      write_chunk(out, text.substr(start, 1), style, item, arabic, true);
      ++start;
      continue;
    }
    // After the last space `find` returns `npos`, and the minimum turns that into the end of the
    // text.
    const std::size_t space = std::min(text.find(' ', start), text.size());
    write_chunk(out, text.substr(start, space - start), style, item, arabic, false);
    start = space;
  }
}

// Items of one row whose horizontal extents overlap; they share a table cell, stacked. The
// pointers refer to the page's own items, which must outlive the column.
struct Column {
  std::vector<const PrintItem*> items;
  std::int64_t left = 0;   // smallest left edge
  std::int64_t right = 0;  // largest right edge
};

// Items whose vertical extents overlap, directly or through another item of the row. `top` belongs
// to the first item, the highest one because the items arrive sorted; `bottom` grows as items
// join.
struct Row {
  std::vector<const PrintItem*> items;
  std::int64_t top = 0;
  std::int64_t bottom = 0;
};

std::vector<Row> page_rows(const std::vector<PrintItem>& page) {
  std::vector<const PrintItem*> items;
  // An item without lines takes no height and would yield an empty paragraph, so it is dropped
  // here.
  for (const PrintItem& item : page)
    if (!item.lines.empty()) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(), [](const PrintItem* a, const PrintItem* b) {
    if (std::strong_order(a->y, b->y) != 0) return before(a->y, b->y);
    return before(a->x, b->x);
  });
  std::vector<Row> rows;
  for (const PrintItem* item : items) {
    const std::int64_t top = twips(item->y);
    // With a row bottom of 960 the threshold is 950: an item starting at 945 joins the row, one
    // starting at 952 opens a new row. The slack keeps rounding from turning stacked items into a
    // table.
    if (!rows.empty() && top < rows.back().bottom - overlap_slack) {
      rows.back().items.push_back(item);
      rows.back().bottom = std::max(rows.back().bottom, item_bottom(*item));
    } else {
      rows.push_back(Row{{item}, top, item_bottom(*item)});
    }
  }
  return rows;
}

// Takes the list by value because it sorts its own copy. Columns form across the page as rows do
// down it: sorted by left edge, an item joins the last column when it overlaps it by more than the
// slack.
std::vector<Column> row_columns(std::vector<const PrintItem*> items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const PrintItem* a, const PrintItem* b) { return before(a->x, b->x); });
  std::vector<Column> columns;
  for (const PrintItem* item : items) {
    const std::int64_t left = twips(item->x);
    const std::int64_t right = twips(double{item->x} + double{item->width});
    if (!columns.empty() && left < columns.back().right - overlap_slack) {
      Column& column = columns.back();
      column.items.push_back(item);
      column.left = std::min(column.left, left);
      column.right = std::max(column.right, right);
    } else {
      columns.push_back(Column{{item}, left, right});
    }
  }
  // The sort by left edge lost the vertical order, which `write_table` needs because it walks each
  // column downwards.
  for (Column& column : columns) {
    std::stable_sort(column.items.begin(), column.items.end(),
                     [](const PrintItem* a, const PrintItem* b) { return before(a->y, b->y); });
  }
  return columns;
}

// Completes an element that `borders` opens with the side's name, hence the leading space and the
// closing slash.
constexpr std::string_view no_border = " w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"auto\"/>";

std::string borders(std::initializer_list<std::string_view> sides) {
  std::string out;
  for (const auto side : sides) out += join({"<w:", side, no_border});
  return out;
}

// Items side by side: a borderless, fixed-width table of one row exactly as
// tall as its tallest cell. Returns that height.
std::int64_t write_table(std::string& out, const Row& row, std::int64_t page_width) {
  const std::vector<Column> columns = row_columns(row.items);
  const std::int64_t limit = page_width - margin_side;
  // Cell edges from left to right, one more than there are columns: cell i lies between
  // `bounds[i]` and `bounds[i + 1]`.
  std::vector<std::int32_t> bounds{clamp32(margin_side)};
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    // The shared edge lies halfway between neighbours: a column ending at 3000 and one starting at
    // 3400 meet at 3200. The clamp keeps edges from running backwards or past the right margin, so
    // no cell gets a negative width.
    const std::int64_t middle = (columns[i].right + columns[i + 1].left) / 2;
    bounds.push_back(clamp32(std::max<std::int64_t>(bounds.back(), std::min(middle, limit))));
  }
  bounds.push_back(clamp32(std::max<std::int64_t>(bounds.back(), limit)));

  std::string cells;
  std::int64_t height = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    cells += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(std::int64_t{bounds[i + 1]} - bounds[i]) +
             "\" w:type=\"dxa\"/><w:tcBorders>" + borders({"top", "left", "bottom", "right"}) +
             "</w:tcBorders><w:vAlign w:val=\"top\"/></w:tcPr>";
    // Each cell starts again at the row's top, so the first item's spacing is its distance from
    // there.
    std::int64_t cursor = row.top;
    for (const PrintItem* item : columns[i].items) {
      // An item that starts above the cursor gets no spacing and is pushed down, since a paragraph
      // cannot begin inside the one before it.
      const std::int64_t spacing = std::max<std::int64_t>(0, twips(item->y) - cursor);
      // The cell's edges serve as origin and limit, because Word measures indents from the cell
      // and not from the page.
      write_paragraph(cells, *item, clamp32(spacing), bounds[i], bounds[i + 1]);
      cursor += spacing + item_height(*item);
    }
    cells += "</w:tc>";
    height = std::max(height, cursor - row.top);
  }

  // The table indent and the cell margins are all zero, so text areas begin exactly at the edges
  // in `bounds`, which the indents above rely on.
  out += "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(clamp32(page_width - 2 * margin_side)) +
         "\" w:type=\"dxa\"/><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblBorders>" +
         borders({"top", "left", "bottom", "right", "insideH", "insideV"}) +
         "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:top w:w=\"0\" "
         "w:type=\"dxa\"/><w:left w:w=\"0\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
         "<w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>" +
         grid_columns(bounds) + "</w:tblGrid><w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"" +
         std::to_string(clamp32(height)) + "\" w:hRule=\"exact\"/></w:trPr>";
  out += cells;
  out += "</w:tr></w:tbl>";
  return height;
}

// Writes the page from top to bottom, with `cursor` holding the height Word will have reached.
// Every page, even an empty one, opens with a spacer, which carries the page break on all pages
// but the first.
void write_page(std::string& out, const std::vector<PrintItem>& page, std::int64_t page_width,
                bool first_page) {
  const std::vector<Row> rows = page_rows(page);
  std::int64_t cursor = rows.empty() ? margin_top : rows.front().top;
  const std::int64_t lead = cursor - margin_top;
  // The spacer covers the distance from the top margin to the first row: a row at 1440 gives 1440
  // − 360 = 1080 twips. Below 2 it becomes 1, as an exact line height has to be positive.
  write_spacer(out, lead < 2 ? 1 : clamp32(lead), !first_page);
  for (const Row& row : rows) {
    // When rounded line heights have carried the cursor past the row's top, the gap is 0 and the
    // row starts late; later gaps shrink until the cursor is back in step with the layout.
    const std::int64_t gap = std::max<std::int64_t>(0, row.top - cursor);
    cursor += gap;
    if (row.items.size() == 1) {
      const PrintItem& item = *row.items.front();
      write_paragraph(out, item, clamp32(gap), clamp32(margin_side), clamp32(page_width - margin_side));
      cursor += item_height(item);
      continue;
    }
    // A table has no space-before setting of its own, so the gap needs a spacer paragraph, where a
    // single item takes it as paragraph spacing.
    if (gap > 0) write_spacer(out, clamp32(gap), false);
    cursor += write_table(out, row, page_width);
  }
}

}  // namespace

// A point is 20 twips, so 12 points give 240. NaN gives 0 and huge values saturate, through
// `scaled`.
std::int32_t twips(double points) { return scaled(points, 20); }

// Splits text into adjoining byte ranges that cover it whole, each Arabic-script or not. "- ",
// four two-byte Arabic letters and " OK" give 0–11 as Arabic and 11–13 as not: neutral characters
// stay with the run before them, and leading ones take the script of the first strong character.
// Text with no strong character is one non-Arabic run; empty text gives none.
std::vector<ScriptRun> script_runs(std::string_view text) {
  std::vector<ScriptRun> runs;
  std::optional<bool> script;  // of the current run's strong characters, once one is seen
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = text::decode(text, at);
    if (runs.empty()) runs.push_back(ScriptRun{start, start, false});
    if (is_strong(c)) {
      const bool arabic = typeset::is_arabic_script(c);
      // A new run opens only once a strong character of the other script has been seen, so an
      // undecided opening run is relabelled in place.
      if (script && *script != arabic) runs.push_back(ScriptRun{start, start, arabic});
      script = arabic;
      runs.back().arabic = arabic;
    }
    runs.back().end = at;
  }
  return runs;
}

// Starts with the regular pair, so even a layout without pages asks for the regular face. The text
// size is in bytes, the unit that mark positions use in `write_paragraph` too.
std::vector<StyleCombination> style_combinations(const PrintLayout& layout) {
  std::vector<StyleCombination> combinations{StyleCombination{}};
  for (const auto& page : layout.pages)
    for (const PrintItem& item : page)
      for (const PrintLine& line : item.lines)
        add_style_combinations(combinations, line.text.size(), line.marks);
  return combinations;
}

// An empty paragraph whose exact line height is the gap itself. The height must be above zero; the
// callers here pass at least 1.
void write_spacer(std::string& out, std::int32_t line_height, bool page_break) {
  out += "<w:p><w:pPr><w:pStyle w:val=\"Spacer\"/>";
  if (page_break) out += "<w:pageBreakBefore/>";
  out += "<w:widowControl w:val=\"0\"/><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" +
         std::to_string(line_height) + "\" w:lineRule=\"exact\"/></w:pPr></w:p>";
}

// One paragraph for the whole item. `origin` and `limit` are the left and right edges of the area
// it stands in, margins or cell edges, and the indents are the distances to them: x 108 points
// with origin 720 gives 2160 − 720 = 1440.
void write_paragraph(std::string& out, const PrintItem& item, std::int32_t spacing_before,
                     std::int32_t origin, std::int32_t limit) {
  std::int64_t left = std::int64_t{twips(item.x)} - origin;
  std::int64_t right = std::int64_t{limit} - twips(double{item.x} + double{item.width});
  std::string_view jc = "left";
  // The 120 twips (6 points) widen the box on the side away from the aligned edge, or 60 on both
  // sides when centred so the middle stays put. A line that Word measures slightly wider than the
  // layout did then still fits without wrapping again.
  switch (item.align) {
    case 1:
      jc = "right";
      left -= 120;
      break;
    case 2:
      jc = "center";
      left -= 60;
      right -= 60;
      break;
    default:
      right -= 120;
      break;
  }
  // In a right-to-left paragraph Word and its peers read the indents and the
  // alignment from the reading start: w:left is the right-hand indent and
  // "left" aligns to the right edge. Mirror them so the text lands where the
  // page layout put it.
  if (item.rtl) {
    std::swap(left, right);
    if (jc != "center") jc = jc == "left" ? "right" : "left";
  }
  out += join({"<w:p><w:pPr><w:pStyle w:val=\"", style_name(item.kind),
               "\"/><w:widowControl w:val=\"0\"/>", item.rtl ? "<w:bidi/>" : ""});
  out += "<w:spacing w:before=\"" + std::to_string(spacing_before) + "\" w:after=\"0\" w:line=\"" +
         std::to_string(twips(item.line_height)) + "\" w:lineRule=\"exact\"/><w:ind w:left=\"" +
         std::to_string(clamp32(left)) + "\" w:right=\"" + std::to_string(clamp32(right)) +
         "\"/><w:jc w:val=\"" + std::string(jc) + "\"/></w:pPr>";
  for (std::size_t k = 0; k < item.lines.size(); ++k) {
    // The layout's line breaks are kept as breaks inside one paragraph, so Word shows as many
    // lines as `item_height` counted.
    if (k > 0) out += "<w:r><w:br/></w:r>";
    const PrintLine& line = item.lines[k];
    const std::string_view text = line.text;
    for (const Mark& styled : emphasis::styled_runs(text.size(), line.marks)) {
      // A mark may reach past the end of the text; `substr` throws when the start lies beyond it,
      // so both ends are clamped.
      const std::size_t start = std::min(styled.start, text.size());
      const std::string_view chunk = text.substr(start, std::min(styled.end, text.size()) - start);
      // Scripts are split within each styled chunk, so a chunk of punctuation alone counts as
      // non-Arabic even between Arabic words.
      for (const ScriptRun& run : script_runs(chunk)) {
        write_script_run(out, chunk.substr(run.start, run.end - run.start), styled.emphasis, item,
                         run.arabic);
      }
    }
  }
  out += "</w:p>";
}

// The edges 720, 3200 and 11520 give widths of 2480 and 8320. `write_table` takes the cell widths
// from the same edges, so grid and cells agree; fewer than two edges give nothing.
std::string grid_columns(const std::vector<std::int32_t>& boundaries) {
  std::string out;
  for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
    out += "<w:gridCol w:w=\"" +
           std::to_string(std::int64_t{boundaries[i + 1]} - boundaries[i]) + "\"/>";
  }
  return out;
}

std::string write_body(const PrintLayout& layout) {
  const std::int64_t width = twips(layout.page_width);
  const std::int64_t height = twips(layout.page_height);
  std::string out = join({declaration, w_root_open("document"), "<w:body>"});
  for (std::size_t p = 0; p < layout.pages.size(); ++p) write_page(out, layout.pages[p], width, p == 0);
  // Word wants a paragraph after a table that ends the body. Writing one of 1 twip keeps it from
  // taking a full default line, which could spill onto an extra page.
  write_spacer(out, 1, false);
  // The section properties must be the last element of the body. The margins repeat `margin_top`
  // and `margin_side`; header and footer distances are zero because page text is written as
  // ordinary items.
  out += "<w:sectPr><w:pgSz w:w=\"" + std::to_string(width) + "\" w:h=\"" + std::to_string(height) +
         "\"/><w:pgMar w:top=\"360\" w:right=\"720\" w:bottom=\"360\" w:left=\"720\" "
         "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  return out;
}

// The style pairs and the body come from the same layout, so the fonts chosen match the runs
// written.
Result<std::string> write(const Script& script, const PrintLayout& layout,
                          const std::vector<EmbedFont>& fonts) {
  return write_package(script, style_combinations(layout), fonts, write_body(layout));
}

}  // namespace qirt::docx
