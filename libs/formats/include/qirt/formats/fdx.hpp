#pragma once
// Final Draft XML documents ("fdx"): the reader and the writer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/core/result.hpp"

namespace qirt::fdx {

// Why a text could not be read as a Final Draft document.
struct FdxError {
  std::string message;

  // "not a Final Draft file: " and the message: the text the open command shows.
  std::string display_text() const { return "not a Final Draft file: " + message; }
  Error error() const { return Error{display_text()}; }
  bool operator==(const FdxError&) const = default;
};

// One element of a parsed document: its local name, its attributes in
// document order, its child elements and the character data of its own text
// children joined in order.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;
  std::string text;

  const std::string* attribute(std::string_view attribute_name) const;
  bool operator==(const XmlElement&) const = default;
};

// The most attributes a start tag may carry; a Final Draft file never comes
// near it, and the XML parser's cost grows with the square of the count.
inline constexpr std::size_t max_attributes = 1000;

// The whole text as a tree. Document type declarations are refused, no entity
// is expanded beyond the predefined ones, nothing is fetched from the network
// and a start tag with more than `max_attributes` attributes is refused before
// parsing. Bytes that are not UTF-8 and NUL bytes become U+FFFD. A
// malformed text gives an error with the parser's description and its position.
std::variant<XmlElement, FdxError> read_xml(std::string_view text);

// The document text to a script; its error's `display_text` tells why the
// text is not a Final Draft document.
Result<Script, FdxError> parse(std::string_view text);

// The first child element named `name`, or null.
const XmlElement* child_element(const XmlElement& element, std::string_view name);

// A paragraph's text from its `Text` children, with one mark per styled run
// (an "AllCaps" run upper-cased); line ends normalised to "\n", and white
// space holding a line break at either end (a pretty-printed file's
// indentation) left out.
std::pair<std::string, std::vector<Mark>> paragraph_text(const XmlElement& paragraph);

// One body `Paragraph` to a block; none when its text is blank.
std::optional<Block> paragraph_block(const XmlElement& paragraph);

struct TitleParagraph {
  std::string text;
  std::vector<Mark> marks;
  bool left = false;  // neither centred nor right-aligned
  bool operator==(const TitleParagraph&) const = default;
};
// The non-blank paragraphs of a title page's `Content` element.
std::vector<TitleParagraph> title_paragraphs(const XmlElement& content);

// ---- writing ---------------------------------------------------------------

// The script as a Final Draft document in this program's fixed layout.
std::string write(const Script& script);

// One block as one `Paragraph` line at `indent` spaces, line feed included.
void write_paragraph(std::string& out, const Block& block, std::size_t indent);

// The `Text` elements of a text: one per styled run, each carrying the
// revision level when there is one.
void write_text_runs(std::string& out, std::string_view text, const std::vector<Mark>& marks,
                     std::optional<std::uint8_t> revision, std::optional<std::uint8_t> size = {});

// Text made safe for an XML attribute or element: "&", "<", ">" and the
// double quote as entities; characters XML cannot hold (controls other than
// tab and line feed, U+FFFE, U+FFFF) dropped; bytes that are not UTF-8 become
// U+FFFD.
std::string escape(std::string_view text);

}  // namespace qirt::fdx
