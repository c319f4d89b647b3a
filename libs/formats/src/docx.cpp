#include "qirt/formats/docx.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "qirt/core/emphasis.hpp"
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

std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const auto p : parts) out += p;
  return out;
}

std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return join({"<Relationship Id=\"", id, "\" Type=\"", rel_type_base, type, "\" Target=\"", target,
               "\"/>"});
}

std::string relationships(const std::string& inner) {
  return join({declaration, "<Relationships xmlns=\"", ns_relationships, "\">", inner,
               "</Relationships>"});
}

std::string w_root_open(std::string_view name) {
  return join({"<w:", name, " xmlns:w=\"", ns_w, "\" xmlns:r=\"", ns_r, "\">"});
}

void put_u16(std::string& out, std::uint64_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put_u32(std::string& out, std::uint64_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, (v >> 16) & 0xFFFF);
}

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
  if (digits.size() != 32) return {};
  std::string bytes;
  for (std::size_t i = 0; i < 32; i += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

const Error too_large{"the document is too large for a DOCX file"};

}  // namespace

void add_style_combinations(std::vector<StyleCombination>& combinations, std::size_t text_length,
                            const std::vector<Mark>& marks) {
  for (const Mark& run : emphasis::styled_runs(text_length, marks)) {
    const StyleCombination pair{run.emphasis.bold, run.emphasis.italic};
    if (std::find(combinations.begin(), combinations.end(), pair) == combinations.end()) {
      combinations.push_back(pair);
    }
  }
}

std::uint32_t crc32(std::string_view data) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : data) {
    c = crc_table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

Status ZipWriter::add(std::string_view name, std::string_view data) {
  const std::uint64_t offset = output_.size();
  const std::uint64_t local_size = 30 + name.size() + data.size();
  const std::uint64_t directory_size = directory_.size() + 46 + name.size();
  if (entries_ + 1 > limits_.max_entries || name.size() > 0xFFFF ||
      data.size() > limits_.max_size || offset + local_size > limits_.max_size ||
      directory_size > limits_.max_size) {
    return too_large;
  }
  const std::uint32_t crc = crc32(data);
  auto common = [&](std::string& out) {
    put_u16(out, 20);      // version needed
    put_u16(out, 0x0800);  // names in UTF-8
    put_u16(out, 0);       // stored
    put_u16(out, 0);       // time
    put_u16(out, 33);      // 1 January 1980
    put_u32(out, crc);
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
  put_u32(directory_, offset);
  directory_ += name;
  ++entries_;
  return {};
}

Result<std::string> ZipWriter::finish() && {
  const std::uint64_t directory_offset = output_.size();
  if (directory_offset + directory_.size() + 22 > limits_.max_size) return too_large;
  output_ += directory_;
  put_u32(output_, 0x06054b50);
  put_u16(output_, 0);
  put_u16(output_, 0);
  put_u16(output_, entries_);
  put_u16(output_, entries_);
  put_u32(output_, directory_.size());
  put_u32(output_, directory_offset);
  put_u16(output_, 0);
  return std::move(output_);
}

std::string_view urdu_face_name(UrduFace face) {
  return face == UrduFace::NotoNastaliq ? "Noto Nastaliq Urdu" : "Gulzar";
}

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

std::string font_key(const EmbedFont& font) {
  const std::string name = font.family + (font.bold ? "true" : "false") + (font.italic ? "true" : "false");
  const std::string_view data = font.data;
  const std::uint32_t a = crc32(name);
  const std::uint32_t b = crc32(data);
  const std::uint32_t c = crc32(name + "/" + std::string(key_salt));
  const std::uint32_t d = crc32(data.substr(0, 4096)) ^ static_cast<std::uint32_t>(data.size());
  const std::string digits = hex8(a) + hex8(b) + hex8(c) + hex8(d);
  return "{" + digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
         digits.substr(16, 4) + "-" + digits.substr(20, 12) + "}";
}

std::string obfuscate_font(std::string_view data, std::string_view key) {
  std::string out(data);
  const std::string bytes = key_bytes(key);
  if (bytes.size() != 16) return out;
  for (std::size_t i = 0; i < 32 && i < out.size(); ++i) {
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

std::string package_rels_xml() {
  return relationships(relationship("rId1", "officeDocument", "word/document.xml"));
}

std::string document_rels_xml() {
  return relationships(relationship("rIdStyles", "styles", "styles.xml") +
                       relationship("rIdSettings", "settings", "settings.xml") +
                       relationship("rIdFonts", "fontTable", "fontTable.xml"));
}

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
  out +=
      "\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"en-US\" w:bidi=\"ur-PK\"/>"
      "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:widowControl w:val=\"0\"/>"
      "<w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/></w:pPr></w:pPrDefault>"
      "</w:docDefaults>";
  out += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>";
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

std::string settings_xml(bool embed_fonts) {
  std::string out = join({declaration, w_root_open("settings")});
  if (embed_fonts) out += "<w:embedTrueTypeFonts/>";
  out += join({"<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"", compat_uri,
               "\" w:val=\"15\"/></w:compat></w:settings>"});
  return out;
}

FontTable font_table(const std::vector<EmbedFont>& selected, std::string_view urdu_face) {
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
      const auto font = std::find_if(selected.begin(), selected.end(), [&](const EmbedFont& f) {
        return f.family == family && f.bold == variant.bold && f.italic == variant.italic;
      });
      if (font == selected.end()) continue;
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

Result<std::string> write_package(const Script& script,
                                  const std::vector<StyleCombination>& combinations,
                                  const std::vector<EmbedFont>& fonts,
                                  std::string_view document_xml, ZipLimits limits) {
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

}  // namespace qirt::docx
