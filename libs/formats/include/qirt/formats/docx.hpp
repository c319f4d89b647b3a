#pragma once
// Word documents (DOCX, write only). The pages are not reflowed: every placed
// item of page text becomes a paragraph that exact line heights, indents and
// spacing put where the page layout put it, and items side by side become a
// borderless table row. The package is a ZIP archive of stored entries that
// this module writes itself; the fonts the pages use are embedded, obfuscated
// as Word expects.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/result.hpp"
#include "qirt/layout/print.hpp"

namespace qirt::docx {

// One font file offered for embedding.
struct EmbedFont {
  std::string family;
  std::string data;  // the font file's bytes
  bool bold = false;
  bool italic = false;
  bool operator==(const EmbedFont&) const = default;
};

// A (bold, italic) pair used somewhere in the document's text.
struct StyleCombination {
  bool bold = false;
  bool italic = false;
  bool operator==(const StyleCombination&) const = default;
};

// Adds, in order of first use, the pair of every styled run of a text.
void add_style_combinations(std::vector<StyleCombination>& combinations, std::size_t text_length,
                            const std::vector<Mark>& marks);

// The standard CRC-32 of ZIP (reflected polynomial 0xEDB88320).
std::uint32_t crc32(std::string_view data);

// Largest values a plain ZIP archive can record; a package beyond them fails
// with an error instead of becoming a broken archive.
struct ZipLimits {
  std::uint64_t max_entries = 0xFFFE;
  std::uint64_t max_size = 0xFFFFFFFE;  // any entry, offset or directory size
};

// A ZIP archive of stored (uncompressed) entries, built in memory.
class ZipWriter {
 public:
  explicit ZipWriter(ZipLimits limits = {}) : limits_(limits) {}

  // Appends one stored entry; fails when the archive would pass the limits.
  Status add(std::string_view name, std::string_view data);
  // The central directory and the end record appended: the archive's bytes.
  Result<std::string> finish() &&;

 private:
  ZipLimits limits_;
  std::string output_;
  std::string directory_;
  std::uint64_t entries_ = 0;
};

// "Gulzar" or "Noto Nastaliq Urdu", the complex-script face of the document.
std::string_view urdu_face_name(UrduFace face);

// The fonts worth embedding: Courier Prime in the styles the text uses, and the
// Urdu face in its regular style; in the order given.
std::vector<EmbedFont> select_fonts(const std::vector<EmbedFont>& fonts,
                                    const std::vector<StyleCombination>& combinations,
                                    std::string_view urdu_face);

// The font's key, a GUID text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" derived
// from the font, the same every time for the same font.
std::string font_key(const EmbedFont& font);

// The font file with its first 32 bytes exclusive-ored with the key's bytes
// (embedded-font obfuscation); unchanged when the key is not a GUID.
// Applying it twice gives the font back.
std::string obfuscate_font(std::string_view data, std::string_view key);

// Appends text to XML with "&", "<", ">" and the double quote as entities;
// control characters other than the tab, U+FFFE and U+FFFF are dropped, bytes
// that are not UTF-8 become U+FFFD.
void escape_xml(std::string& out, std::string_view text);

// The fixed parts.
std::string content_types_xml();
std::string package_rels_xml();
std::string document_rels_xml();
std::string styles_xml(std::string_view urdu_face);
std::string settings_xml(bool embed_fonts);

// The font table, its relationships and the obfuscated font parts, numbered
// from 1 in the order they are listed.
struct FontTable {
  std::string xml;
  std::string rels_xml;
  std::vector<std::string> font_parts;
};
FontTable font_table(const std::vector<EmbedFont>& selected, std::string_view urdu_face);

// The whole package around a finished "word/document.xml": fixed parts,
// styles, settings, font table and the embedded fonts chosen for the style
// combinations of the text. Fails only when the package is too large for ZIP.
Result<std::string> write_package(const Script& script,
                                  const std::vector<StyleCombination>& combinations,
                                  const std::vector<EmbedFont>& fonts,
                                  std::string_view document_xml, ZipLimits limits = {});

// --- The document body ("word/document.xml") ---

// A length in points as twentieths of a point: rounded half away from zero,
// saturating at the 32-bit limits, NaN as 0.
std::int32_t twips(double points);

// One text run of a single script: Arabic-script text (written right to left)
// or everything else. Byte range [start, end) of the text.
struct ScriptRun {
  std::size_t start = 0;
  std::size_t end = 0;
  bool arabic = false;
  bool operator==(const ScriptRun&) const = default;
};

// The text cut where its letters and digits change between Arabic script and
// any other; spaces and punctuation stay with the run they follow (or the
// first run when they lead). Empty text gives no runs.
std::vector<ScriptRun> script_runs(std::string_view text);

// The (bold, italic) pairs of all the layout's text, plain first, then in order of first use.
std::vector<StyleCombination> style_combinations(const PrintLayout& layout);

// An empty paragraph exactly `line_height` twips tall, starting a new page when asked.
void write_spacer(std::string& out, std::int32_t line_height, bool page_break);

// One paragraph holding the item's lines, indented from `origin` and `limit`
// (twips from the page's left edge) and `spacing_before` twips below what precedes it.
void write_paragraph(std::string& out, const PrintItem& item, std::int32_t spacing_before,
                     std::int32_t origin, std::int32_t limit);

// The table grid: one column between each pair of neighbouring boundaries.
std::string grid_columns(const std::vector<std::int32_t>& boundaries);

// The text of "word/document.xml" for the laid-out pages.
std::string write_body(const PrintLayout& layout);

// The whole DOCX file of a laid-out script. Fails only when the package is
// too large for ZIP.
Result<std::string> write(const Script& script, const PrintLayout& layout,
                          const std::vector<EmbedFont>& fonts);

}  // namespace qirt::docx
