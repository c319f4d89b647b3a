/*
 * Converts screenplay scripts from and to Final Draft XML. On the way in, read_xml checks the raw
 * text and builds a tree of XmlElement nodes with libxml2's pull reader; parse then walks that
 * tree, turning paragraphs into blocks and filling the title page, revision settings and
 * dialogue-break words. On the way out, write builds the XML by plain string appends, section by
 * section, with no tree in between. Marks are byte offsets into the text they belong to, so steps
 * that cut, join or shorten text must move them too. Reading failures come back as FdxError values
 * with a message, often with a position.
 */
#include "qirt/formats/fdx.hpp"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

#include "qirt/core/emphasis.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/core/title_page.hpp"
#include "dual_groups.hpp"
#include "xml_text.hpp"

namespace qirt::fdx {

// A linear search that gives the first match, or null when the attribute is absent, so callers can
// tell a missing attribute from an empty one. The pointer leads into this element's own storage
// and holds only while the attribute list is left alone.
const std::string* XmlElement::attribute(std::string_view attribute_name) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute_name) return &value;
  }
  return nullptr;
}

// ---- the XML tree ----------------------------------------------------------

namespace {

// libxml2 hands back null where a node has no name or value, and a string_view must not be built
// from a null pointer. The view borrows the library's memory, so callers copy it before the reader
// moves on.
std::string_view chars(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

struct ReaderErrors {
  std::optional<std::string> first;
};

// libxml2 calls this through a C function pointer, with the ReaderErrors object passed as `user`.
// Warnings are ignored and only the first error is kept, since later ones are often just
// consequences of it.
void record_error(void* user, xmlErrorPtr error) {
  auto* errors = static_cast<ReaderErrors*>(user);
  if (error == nullptr || error->level < XML_ERR_ERROR || errors->first) return;
  std::string message(text::trim(error->message ? error->message : "malformed XML"));
  if (error->line > 0) {
    message += " (line " + std::to_string(error->line);
    // For parser errors libxml2 puts the column in int2; zero means there is none to show.
    if (error->int2 > 0) message += ", column " + std::to_string(error->int2);
    message += ")";
  }
  errors->first = std::move(message);
}

// The reader is a C object that has to be released by xmlFreeTextReader. As the deleter of the
// unique_ptr in read_xml, this covers the early error returns as well.
struct ReaderFree {
  void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

// Tells how far the parser has got, which can lie beyond the start of the node being reported,
// because the reader parses ahead. position_at is the exact counterpart for offsets found by
// scanning the text.
std::string position_of(xmlTextReaderPtr reader) {
  return " (line " + std::to_string(xmlTextReaderGetParserLineNumber(reader)) + ", column " +
         std::to_string(xmlTextReaderGetParserColumnNumber(reader)) + ")";
}

// Where the document type declaration starts, when the text has one. It can
// only stand in the prolog, among white space, comments and processing
// instructions, so the prolog is all that needs looking at; the parser then
// never sees a declaration and never processes an internal subset.
std::optional<std::size_t> doctype_position(std::string_view text) {
  // A UTF-8 byte order mark takes three bytes and may stand before the prolog; without this step
  // it would count as other content and end the search at once.
  std::size_t at = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at;
    } else if (text.substr(at, 4) == "<!--") {
      const std::size_t end = text.find("-->", at + 4);
      // An unclosed comment or instruction hides whatever follows, so the search gives up and
      // leaves the error to the parser.
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
    } else if (text.substr(at, 2) == "<?") {
      const std::size_t end = text.find("?>", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 2;
    } else if (text.substr(at, 9) == "<!DOCTYPE") {
      return at;
    } else {
      // The first thing that belongs to no prolog, normally the root's start tag, ends the search.
      // A "<!DOCTYPE" later on, in a comment or a character data section of the body, is therefore
      // not reported.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Where the first start tag with more than `max_attributes` attributes
// begins, in one pass over the text: comments, character data sections,
// processing instructions and quoted values are stepped over, and every "="
// left inside a start tag is one attribute. Malformed text is the parser's
// business; this only has to count as it would.
std::optional<std::size_t> crowded_tag_position(std::string_view text) {
  std::size_t at = 0;
  // An unclosed construct moves `at` to the end of the text, where the next search for "<" finds
  // nothing and the scan ends.
  const auto skip_past = [&](std::string_view end) {
    const std::size_t found = text.find(end, at);
    at = found == std::string_view::npos ? text.size() : found + end.size();
  };
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    // The order of these tests matters: "<!--" and "<![CDATA[" also begin with "<!", and a plain
    // search for ">" would stop too early inside either of them.
    if (rest.starts_with("<!--")) {
      at += 4;
      skip_past("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      at += 9;
      skip_past("]]>");
    } else if (rest.starts_with("<?")) {
      at += 2;
      skip_past("?>");
    } else if (rest.starts_with("</") || rest.starts_with("<!")) {
      at += 2;
      skip_past(">");
    } else {
      const std::size_t start = at++;
      std::size_t attributes = 0;
      // Holds the quote character that opened the current value, or 0 outside one. In <a b="x=y"
      // c='1'> the "=" within the first value is passed over, so the tag counts 2 attributes, and
      // a ">" within a value does not end the tag.
      char quote = 0;
      for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=') {
          if (++attributes > max_attributes) return start;
        } else if (c == '>' || c == '<') {
          // `at` stays on this character. If it is a "<", the outer search finds it again and
          // treats it as the start of the next tag.
          break;
        }
      }
    }
  }
  return std::nullopt;
}

std::string position_at(std::string_view text, std::size_t at) {
  const std::string_view before = text.substr(0, at);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t newline = before.rfind('\n');
  const std::size_t column = at - (newline == std::string_view::npos ? 0 : newline + 1) + 1;
  return " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

}  // namespace

std::variant<XmlElement, FdxError> read_xml(std::string_view input) {
  // libxml2 wants its global set-up done before several threads use it; call_once makes the first
  // caller do it while the others wait.
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  if (input.size() > static_cast<std::size_t>(INT_MAX)) return FdxError{"the document is too large to read"};
  // A NUL byte is no XML character: the parser would refuse the whole file
  // for it. It becomes U+FFFD, as a malformed byte does.
  const std::string text = text::to_script_text(input);
  // The size is checked again because the conversion can lengthen the text: one NUL byte becomes
  // the three bytes of U+FFFD. The reader takes its length as an int, so the cast below relies on
  // this limit.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return FdxError{"the document is too large to read"};
  }
  if (text::trim(text).empty()) return FdxError{"the document is empty"};
  // Both scans run before the reader exists, so a document they refuse never reaches the parser.
  // Their positions refer to the converted text.
  if (const auto doctype = doctype_position(text)) {
    return FdxError{"document type declarations are not allowed" + position_at(text, *doctype)};
  }
  if (const auto crowded = crowded_tag_position(text)) {
    return FdxError{"an element has more than " + std::to_string(max_attributes) + " attributes" +
                    position_at(text, *crowded)};
  }
  // No network, no DTD loading, no entity substitution, no XInclude: only what
  // the text itself holds is read. Document type declarations are refused below.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // The reader works on `text` in place without owning it. `text` is declared first and so is
  // destroyed after the reader.
  std::unique_ptr<xmlTextReader, ReaderFree> reader(xmlReaderForMemory(
      text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
  if (!reader) return FdxError{"the XML reader could not start"};
  ReaderErrors errors;
  xmlTextReaderSetStructuredErrorHandler(reader.get(), record_error, &errors);

  std::optional<XmlElement> root;
  // The elements whose end tag has not come yet, outermost first. The pointers stay good because a
  // child list grows only while its owner is the innermost open element: a reallocation then moves
  // finished siblings only, never an element on this stack.
  std::vector<XmlElement*> open;
  while (true) {
    const int status = xmlTextReaderRead(reader.get());
    if (status == 0) break;
    if (status < 0) {
      return FdxError{errors.first.value_or("malformed XML" + position_of(reader.get()))};
    }
    switch (xmlTextReaderNodeType(reader.get())) {
      case XML_READER_TYPE_DOCUMENT_TYPE:
        return FdxError{"document type declarations are not allowed" + position_of(reader.get())};
      // References to declared entities arrive as nodes of their own because substitution is off.
      // Character references and the predefined ones such as &amp; are already resolved into text
      // and do not come here.
      case XML_READER_TYPE_ENTITY_REFERENCE:
        return FdxError{"entity references are not allowed" + position_of(reader.get())};
      case XML_READER_TYPE_ELEMENT: {
        XmlElement element;
        element.name = text::to_valid_utf8(chars(xmlTextReaderConstLocalName(reader.get())));
        // Must be asked before the attribute loop: once the reader stands on an attribute, it no
        // longer answers for the element.
        const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
        while (xmlTextReaderMoveToNextAttribute(reader.get()) == 1) {
          element.attributes.emplace_back(
              text::to_valid_utf8(chars(xmlTextReaderConstLocalName(reader.get()))),
              text::to_valid_utf8(chars(xmlTextReaderConstValue(reader.get()))));
        }
        XmlElement* placed = nullptr;
        if (open.empty()) {
          root = std::move(element);
          placed = &*root;
        } else {
          open.back()->children.push_back(std::move(element));
          placed = &open.back()->children.back();
        }
        // An element written as <a/> has no end event. Pushing it would leave it open, and the
        // following siblings would become its children.
        if (!empty) open.push_back(placed);
        break;
      }
      case XML_READER_TYPE_END_ELEMENT:
        if (!open.empty()) open.pop_back();
        break;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        // The parser lets malformed bytes through in a character data section.
        if (!open.empty()) {
          // Text is appended because one element can receive it in several pieces, for example
          // around a child or a character data section. It goes to the innermost open element
          // only, so a parent does not hold its children's text.
          open.back()->text += text::to_valid_utf8(chars(xmlTextReaderConstValue(reader.get())));
        }
        break;
      default:
        break;
    }
  }
  // Some errors do not stop the reader, which can still reach the end normally. A document with
  // such an error is refused too.
  if (errors.first) return FdxError{*errors.first};
  if (!root) return FdxError{"the document has no root element"};
  return std::move(*root);
}

// ---- reading a document ----------------------------------------------------

namespace {

// An optional "+" and one or more ASCII digits worth at most 255.
std::optional<std::uint8_t> small_number(const std::string* value) {
  // "+7" gives 7 and "255" gives 255, while "256", "-1", "+" and the empty string give nothing.
  if (value == nullptr) return std::nullopt;
  std::string_view s = *value;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  unsigned n = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
    // Checking after each digit keeps `n` small, so a long row of digits cannot overflow it.
    if (n > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(n);
}

bool attribute_is(const XmlElement& element, std::string_view name, std::string_view value) {
  const std::string* found = element.attribute(name);
  return found != nullptr && *found == value;
}

// "\r\n" and lone "\r" to "\n", every mark moved back by the bytes removed before it.
void normalise_line_ends(std::string& text, std::vector<Mark>& marks) {
  if (text.find('\r') == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  // The extra last slot serves marks that end at the very end of the text. Each mark must lie
  // within the text, as its offsets index this table directly. For "a\r\nb" the removed counts are
  // 0, 0, 1, 1, 1, so a mark on "b" moves from 3..4 to 2..3.
  std::vector<std::size_t> removed_before(text.size() + 1, 0);  // bytes removed before offset i
  std::size_t removed = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    removed_before[i] = removed;
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        // Only the "\r" of a pair is dropped; its "\n" is copied by the next round.
        ++removed;
      } else {
        out += '\n';
      }
    } else {
      out += text[i];
    }
  }
  removed_before[text.size()] = removed;
  for (Mark& mark : marks) {
    mark.start -= removed_before[mark.start];
    mark.end -= removed_before[mark.end];
  }
  text = std::move(out);
}

// Leaves out white space that holds a line break at the start or the end:
// the indentation of a pretty-printed file, not the writer's text. Marks
// keep their characters; what they covered of the cut ends goes.
void trim_layout_white_space(std::string& text, std::vector<Mark>& marks) {
  const std::string_view view = text;
  const std::string_view rest = text::trim_start(view);
  const std::size_t lead = view.size() - rest.size();
  // Each end is judged by itself and cut only if its white space holds a line break. "\n    Hello
  // " loses the five leading bytes but keeps the two trailing spaces, giving "Hello  ".
  const std::size_t start = view.substr(0, lead).find('\n') == std::string_view::npos ? 0 : lead;
  const std::string_view kept = text::trim_end(view.substr(start));
  const std::size_t tail_at = start + kept.size();
  const std::size_t end = view.substr(tail_at).find('\n') == std::string_view::npos ? text.size() : tail_at;
  if (start == 0 && end == text.size()) return;
  // The marks are clipped before the text is replaced, as `start` and `end` are offsets into the
  // old text.
  marks = emphasis::clip_marks(marks, start, end);
  text = text.substr(start, end - start);
}

// Type names are compared exactly. A missing or unlisted type falls through to the alignment test,
// which is also how a centred block comes back: it is written as type "Action" with centred
// alignment.
BlockKind kind_of(const XmlElement& paragraph) {
  const std::string* type = paragraph.attribute("Type");
  if (type != nullptr) {
    if (*type == "Scene Heading") return BlockKind::SceneHeading;
    if (*type == "Character") return BlockKind::Character;
    if (*type == "Parenthetical") return BlockKind::Parenthetical;
    if (*type == "Dialogue") return BlockKind::Dialogue;
    if (*type == "Transition") return BlockKind::Transition;
    if (*type == "Shot") return BlockKind::Shot;
    if (*type == "Lyrics" || *type == "Lyric") return BlockKind::Lyric;
  }
  return attribute_is(paragraph, "Alignment", "Center") ? BlockKind::Centered : BlockKind::Action;
}

// The whole trimmed line must be the phrase, in any letter case. "Written by" matches, but
// "Written by the crew" does not.
bool is_credit_phrase(std::string_view text) {
  const std::string lower = text::to_lower(text::trim(text));
  return lower == "by" || lower == "written by" || lower == "screenplay by" || lower == "از" ||
         lower == "تحریر";
}

// Keys are guessed from position and wording, as the paragraphs carry no field names. Four
// paragraphs "My Film", "Written by", a name and a left-aligned line become Title, Credit, Author
// and Contact. A missing title page gives an empty list.
std::vector<TitleField> title_fields(const XmlElement& root) {
  std::vector<TitleField> fields;
  const XmlElement* page = child_element(root, "TitlePage");
  const XmlElement* content = page ? child_element(*page, "Content") : nullptr;
  if (content == nullptr) return fields;
  bool credit_pending = false;
  std::size_t index = 0;
  for (TitleParagraph& paragraph : title_paragraphs(*content)) {
    std::string_view key;
    if (index == 0) {
      key = "Title";
    } else if (is_credit_phrase(paragraph.text)) {
      key = "Credit";
      // The flag lets just the next paragraph that is no credit phrase become the Author; after
      // that the alignment decides again.
      credit_pending = true;
    } else if (credit_pending) {
      key = "Author";
      credit_pending = false;
    } else {
      key = paragraph.left ? "Contact" : "Notes";
    }
    ++index;
    auto existing = std::find_if(fields.begin(), fields.end(),
                                 [&](const TitleField& f) { return f.key == key; });
    if (existing != fields.end()) {
      // Paragraphs with the same key are joined into one value by a line break, and their marks
      // move past the old value and that break. With a value of 5 bytes, a mark at 0..3 becomes
      // 6..9.
      const std::size_t offset = existing->value.size() + 1;
      existing->value += '\n';
      existing->value += paragraph.text;
      for (Mark mark : paragraph.marks) {
        mark.start += offset;
        mark.end += offset;
        existing->marks.push_back(mark);
      }
    } else {
      TitleField field = title_page::new_field(key, paragraph.text);
      field.marks = std::move(paragraph.marks);
      fields.push_back(std::move(field));
    }
  }
  return fields;
}

// Numbers that only repeat each heading's ordinal are dropped, so that
// numbering is generated again.
void drop_plain_scene_numbers(std::vector<Block>& blocks) {
  // Headings without a number still count towards the ordinal but do not break the pattern.
  // Numbers 1, none, 3 are all dropped, while 1, 2A, 3 are all kept, since one number of its own
  // keeps the whole set.
  std::size_t ordinal = 0;
  bool all_plain = true;
  for (const Block& block : blocks) {
    if (block.kind != BlockKind::SceneHeading) continue;
    ++ordinal;
    if (block.scene_number && *block.scene_number != std::to_string(ordinal)) all_plain = false;
  }
  if (!all_plain) return;
  for (Block& block : blocks) {
    if (block.kind == BlockKind::SceneHeading) block.scene_number.reset();
  }
}

}  // namespace

// Looks at direct children only and gives the first one of that name, or null. The pointer leads
// into the tree, which has to outlive it.
const XmlElement* child_element(const XmlElement& element, std::string_view name) {
  for (const XmlElement& child : element.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

// Joins the "Text" children in order and makes one mark for each styled run that is not empty.
// Text lying directly in the paragraph, such as indentation between the runs, is not used.
std::pair<std::string, std::vector<Mark>> paragraph_text(const XmlElement& paragraph) {
  std::string text;
  std::vector<Mark> marks;
  for (const XmlElement& run : paragraph.children) {
    if (run.name != "Text") continue;
    Emphasis style;
    bool all_caps = false;  // how the file shows a run in capitals, "FADE IN:" say
    if (const std::string* names = run.attribute("Style")) {
      std::string_view rest = *names;
      while (true) {
        // Style names are joined by "+". "Bold+AllCaps" gives a bold mark and text turned into
        // capitals, as capitals have no mark of their own; unknown names are passed over.
        const std::size_t plus = rest.find('+');
        const std::string_view piece = rest.substr(0, plus);
        if (piece == "Bold") style.bold = true;
        if (piece == "Italic") style.italic = true;
        if (piece == "Underline") style.underline = true;
        if (piece == "AllCaps") all_caps = true;
        if (plus == std::string_view::npos) break;
        rest.remove_prefix(plus + 1);
      }
    }
    const std::size_t start = text.size();
    // Capitals are made before the mark's end is measured, because changing case can change the
    // number of bytes.
    text += all_caps ? text::to_upper(run.text) : run.text;
    if (style.any() && text.size() > start) marks.push_back(Mark{start, text.size(), style});
  }
  // Must come before the trimming, which recognises a line break by "\n" alone. The parser has
  // already turned literal "\r" characters into "\n", so those met here come from character
  // references.
  normalise_line_ends(text, marks);
  trim_layout_white_space(text, marks);
  return {std::move(text), std::move(marks)};
}

// Gives nothing for a paragraph that is blank, so empty lines in the file make no blocks.
std::optional<Block> paragraph_block(const XmlElement& paragraph) {
  auto [text, marks] = paragraph_text(paragraph);
  if (text::trim(text).empty()) return std::nullopt;
  Block block = Block::make(kind_of(paragraph), std::move(text)).with_marks(std::move(marks));
  block.page_break_before = attribute_is(paragraph, "StartsNewPage", "Yes");
  if (block.kind == BlockKind::SceneHeading) {
    if (const std::string* number = paragraph.attribute("Number")) {
      const std::string_view trimmed = text::trim(*number);
      if (!trimmed.empty()) block.scene_number = std::string(trimmed);
    }
  }
  for (const XmlElement& run : paragraph.children) {
    if (run.name != "Text") continue;
    const auto level = small_number(run.attribute("RevisionID"));
    // A block holds one revision level while the file holds one for each run, so the highest wins:
    // runs with 2 and 4 give 4. Level 0 counts as not revised.
    if (level && *level != 0 && (!block.revision || *level > *block.revision)) {
      block.revision = level;
    }
  }
  return block;
}

std::vector<TitleParagraph> title_paragraphs(const XmlElement& content) {
  std::vector<TitleParagraph> paragraphs;
  for (const XmlElement& paragraph : content.children) {
    if (paragraph.name != "Paragraph") continue;
    auto [text, marks] = paragraph_text(paragraph);
    if (text::trim(text).empty()) continue;
    // A paragraph without an alignment counts as left, matching write_title_page, which leaves the
    // attribute out for "Left".
    const bool left = !attribute_is(paragraph, "Alignment", "Center") &&
                      !attribute_is(paragraph, "Alignment", "Right");
    paragraphs.push_back(TitleParagraph{std::move(text), std::move(marks), left});
  }
  return paragraphs;
}

Result<Script, FdxError> parse(std::string_view text) {
  auto tree = read_xml(text);
  if (auto* error = std::get_if<FdxError>(&tree)) return std::move(*error);
  const XmlElement& root = std::get<XmlElement>(tree);
  if (root.name != "FinalDraft") return FdxError{"root element is <" + root.name + ">"};

  Script script;
  if (const XmlElement* content = child_element(root, "Content")) {
    for (const XmlElement& paragraph : content->children) {
      if (paragraph.name != "Paragraph") continue;
      // A dual pair is a paragraph that wraps its own paragraphs. Only those inner ones become
      // blocks; the wrapper gives none.
      if (const XmlElement* dual = child_element(paragraph, "DualDialogue")) {
        bool first_cue = true;
        for (const XmlElement& inner : dual->children) {
          if (inner.name != "Paragraph") continue;
          auto block = paragraph_block(inner);
          if (!block) continue;
          if (block->kind == BlockKind::Character) {
            // The first cue in the wrapper stays unmarked and later ones are marked dual, which is
            // the pattern dual_group_end looks for when writing. Blank paragraphs are skipped
            // earlier and so do not use up the first cue.
            block->dual = !first_cue;
            first_cue = false;
          }
          script.blocks.push_back(std::move(*block));
        }
      } else if (auto block = paragraph_block(paragraph)) {
        script.blocks.push_back(std::move(*block));
      }
    }
  }
  script.title.fields = title_fields(root);
  // Runs after all blocks are collected, as the decision depends on every scene heading in the
  // script.
  drop_plain_scene_numbers(script.blocks);

  if (const XmlElement* revisions = child_element(root, "Revisions")) {
    const auto active = small_number(revisions->attribute("ActiveSet"));
    // With a missing, malformed or zero ActiveSet both revision settings keep their defaults, even
    // if RevisionMode is given.
    if (active && *active > 0) {
      script.settings.revision = *active;
      script.settings.mark_revisions = attribute_is(*revisions, "RevisionMode", "Yes");
    }
  }
  if (const XmlElement* mores = child_element(root, "MoresAndContinueds")) {
    if (const XmlElement* breaks = child_element(*mores, "DialogueBreaks")) {
      if (const std::string* bottom = breaks->attribute("DialogueBottom")) {
        script.vocabulary.set(false, Keyword::More, *bottom);
      }
      if (const std::string* top = breaks->attribute("DialogueTop")) {
        script.vocabulary.set(false, Keyword::Continued, *top);
      }
    }
  }
  return script;
}

}  // namespace qirt::fdx

// ---- writing a document ----------------------------------------------------

namespace qirt::fdx {
namespace {

std::string_view type_name(BlockKind kind) {
  switch (kind) {
    case BlockKind::SceneHeading: return "Scene Heading";
    case BlockKind::Action: return "Action";
    case BlockKind::Character: return "Character";
    case BlockKind::Parenthetical: return "Parenthetical";
    case BlockKind::Dialogue: return "Dialogue";
    case BlockKind::Transition: return "Transition";
    case BlockKind::Shot: return "Shot";
    case BlockKind::Centered: return "Action";
    case BlockKind::Lyric: return "Lyrics";
  }
  return "Action";
}

// The value is written as it stands, so text from the script has to go through escape first;
// numbers and fixed words can be passed directly.
void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

void line(std::string& out, std::size_t indent, std::string_view content) {
  out.append(indent, ' ');
  out += content;
  out += '\n';
}

using formats_detail::dual_group_end;

// Always gives two digits, high half first: 200 is 12 * 16 + 8 and becomes "C8", and 15 becomes
// "0F".
std::string hex2(std::uint8_t v) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return {digits[v >> 4], digits[v & 0xF]};
}

void write_revisions(std::string& out, const Script& script) {
  // The highest level in use, by the settings or by a block, so each RevisionID written in the
  // content has its definition. With settings at 0 and a block at 3, levels 1 to 3 are listed and
  // set 1 is active.
  unsigned top = script.settings.revision;
  for (const Block& block : script.blocks) {
    if (block.revision) top = std::max<unsigned>(top, *block.revision);
  }
  if (top == 0) return;
  std::string open = "<Revisions";
  attribute(open, "ActiveSet", std::to_string(script.settings.revision == 0 ? 1 : script.settings.revision));
  attribute(open, "RevisionMode", script.settings.mark_revisions ? "Yes" : "No");
  attribute(open, "Location", "7.75");
  line(out, 2, open + ">");
  // The counter is wider than the level type on purpose: with `top` at 255, an 8-bit counter would
  // wrap to 0 and the loop would never end.
  for (unsigned level = 1; level <= top; ++level) {
    const RevisionColour colour = heading::revision_colour(static_cast<std::uint8_t>(level));
    std::string revision = "<Revision";
    attribute(revision, "ID", std::to_string(level));
    attribute(revision, "Name", std::string(colour.name) + " Rev.");
    attribute(revision, "Mark", "*");
    attribute(revision, "Color", "#" + hex2(colour.rgb[0]) + hex2(colour.rgb[1]) + hex2(colour.rgb[2]));
    line(out, 4, revision + "/>");
  }
  line(out, 2, "</Revisions>");
}

void write_dialogue_breaks(std::string& out, const Script& script) {
  const bool rtl = script.settings.language == Language::Urdu;
  const Vocabulary& words = script.vocabulary;
  // The section is left out when neither word is set for this language direction. If just one is
  // set, both attributes are still written.
  if (!words.get(rtl, Keyword::More) && !words.get(rtl, Keyword::Continued)) return;
  std::string breaks = "<DialogueBreaks";
  attribute(breaks, "AutomaticCharacterContinueds", script.settings.auto_continued ? "Yes" : "No");
  attribute(breaks, "BottomOfPage", "Yes");
  attribute(breaks, "DialogueBottom", escape(words.word(rtl, Keyword::More)));
  attribute(breaks, "DialogueTop", escape(words.word(rtl, Keyword::Continued)));
  attribute(breaks, "TopOfNext", "Yes");
  line(out, 2, "<MoresAndContinueds>");
  line(out, 4, breaks + "/>");
  line(out, 2, "</MoresAndContinueds>");
}

// "Left", "Center" or "Right" for a title field.
std::string_view title_alignment(const TitleField& field) {
  const bool rtl = lang::base_direction(field.value) == BaseDirection::RightToLeft;
  // An alignment set on the field wins; the key decides only when there is none.
  if (!field.align) {
    const bool left = text::ascii_iequal(field.key, "notes") ||
                      text::ascii_iequal(field.key, "copyright") ||
                      text::ascii_iequal(field.key, "contact");
    return left ? "Left" : "Center";
  }
  // Start and End follow the reading direction of the value, so Start means "Right" for a field in
  // Urdu and "Left" for one in English.
  switch (*field.align) {
    case Align::Center: return "Center";
    case Align::Start: return rtl ? "Right" : "Left";
    case Align::End: return rtl ? "Left" : "Right";
  }
  return "Center";
}

void write_title_page(std::string& out, const TitlePage& title) {
  if (title.fields.empty()) return;
  line(out, 2, "<TitlePage>");
  line(out, 4, "<Content>");
  for (const TitleField& field : title.fields) {
    const std::string_view alignment = title_alignment(field);
    std::size_t start = 0;
    // Writes one paragraph for each line of the value: "A\nB" gives the ranges 0..1 and 2..3. The
    // break is tested at the bottom so that an empty value still writes one paragraph.
    while (true) {
      const std::size_t newline = field.value.find('\n', start);
      const std::size_t end = newline == std::string::npos ? field.value.size() : newline;
      std::string paragraph = "<Paragraph";
      attribute(paragraph, "Type", "Action");
      if (alignment != "Left") attribute(paragraph, "Alignment", alignment);
      paragraph += '>';
      write_text_runs(paragraph, std::string_view(field.value).substr(start, end - start),
                      emphasis::clip_marks(field.marks, start, end), std::nullopt, field.size);
      paragraph += "</Paragraph>";
      line(out, 6, paragraph);
      if (newline == std::string::npos) break;
      start = newline + 1;
    }
    // A blank paragraph sets the field apart from the next one. title_paragraphs skips blank
    // paragraphs, so it does not become a field when read.
    line(out, 6, "<Paragraph Type=\"Action\"><Text></Text></Paragraph>");
  }
  line(out, 4, "</Content>");
  line(out, 2, "</TitlePage>");
}

}  // namespace

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  formats_detail::append_xml_text(out, text, true);
  return out;
}

// The revision and the size belong to the whole text and are repeated on each run; only the style
// changes from run to run.
void write_text_runs(std::string& out, std::string_view text, const std::vector<Mark>& marks,
                     std::optional<std::uint8_t> revision, std::optional<std::uint8_t> size) {
  const auto open = [&](Emphasis style) {
    out += "<Text";
    if (size) attribute(out, "Size", std::to_string(*size));
    if (revision) attribute(out, "RevisionID", std::to_string(*revision));
    if (style.any()) {
      std::string names;
      const auto add = [&](bool on, std::string_view name) {
        if (!on) return;
        if (!names.empty()) names += '+';
        names += name;
      };
      add(style.bold, "Bold");
      add(style.italic, "Italic");
      add(style.underline, "Underline");
      attribute(out, "Style", names);
    }
    out += '>';
  };
  // Empty text has no runs, so one empty element is written by hand to keep a "Text" child in the
  // paragraph.
  if (text.empty()) {
    open(Emphasis{});
    out += "</Text>";
    return;
  }
  // Only what these runs cover is written, so they have to include the unstyled stretches between
  // the marks.
  for (const Mark& run : emphasis::styled_runs(text.size(), marks)) {
    open(run.emphasis);
    formats_detail::append_xml_text(out, text.substr(run.start, run.end - run.start), true);
    out += "</Text>";
  }
}

// The element is put together as one string and indented at the end, so the layout white space
// stays outside its text.
void write_paragraph(std::string& out, const Block& block, std::size_t indent) {
  std::string paragraph = "<Paragraph";
  attribute(paragraph, "Type", type_name(block.kind));
  if (block.kind == BlockKind::Centered) attribute(paragraph, "Alignment", "Center");
  if (block.kind == BlockKind::SceneHeading && block.scene_number) {
    attribute(paragraph, "Number", escape(*block.scene_number));
  }
  if (block.page_break_before) attribute(paragraph, "StartsNewPage", "Yes");
  paragraph += '>';
  write_text_runs(paragraph, block.text, block.marks, block.revision);
  paragraph += "</Paragraph>";
  line(out, indent, paragraph);
}

std::string write(const Script& script) {
  std::string out;
  line(out, 0, R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)");
  line(out, 0, R"(<FinalDraft DocumentType="Script" Template="No" Version="5">)");
  line(out, 2, "<Content>");
  const std::vector<Block>& blocks = script.blocks;
  for (std::size_t i = 0; i < blocks.size();) {
    // The dual flag has no attribute of its own; the wrapper expresses it. The end lies past `i`,
    // so the inner loop moves forward and `i` then stands on the first block after the pair.
    if (const auto end = dual_group_end(blocks, i)) {
      line(out, 4, "<Paragraph>");
      line(out, 6, "<DualDialogue>");
      for (; i < *end; ++i) write_paragraph(out, blocks[i], 8);
      line(out, 6, "</DualDialogue>");
      line(out, 4, "</Paragraph>");
      continue;
    }
    write_paragraph(out, blocks[i], 4);
    ++i;
  }
  line(out, 2, "</Content>");
  write_revisions(out, script);
  write_dialogue_breaks(out, script);
  write_title_page(out, script.title);
  line(out, 0, "</FinalDraft>");
  return out;
}

}  // namespace qirt::fdx
