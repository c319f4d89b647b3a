#include "paragraph_pieces.hpp"

#include "piece_layout.hpp"

#include "qirt/core/text.hpp"
#include "qirt/core/workers.hpp"

#include <hb.h>

#include <pango/pango.h>

#include <algorithm>
#include <functional>

namespace qirt::engine {

std::size_t paragraph_end(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') return at + 1;
    if (c == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
    if (c == '\xe2' && text.substr(at, 3) == "\u2029") return at + 3;
    ++at;
  }
  return at;
}

bool tabs_allow_pieces(std::string_view text, const std::vector<Segment>& segments) {
  if (text.find('\t') == std::string_view::npos || segments.empty()) return true;
  const Segment& first = segments.front();
  return std::all_of(segments.begin(), segments.end(), [&](const Segment& seg) {
    return seg.families == first.families && seg.size == first.size && seg.bold == first.bold &&
           seg.italic == first.italic;
  });
}

bool ends_a_run(std::string_view paragraph) { return std::hash<std::string_view>{}(paragraph) % 16 == 0; }

std::size_t window_end(std::string_view text, std::size_t start, std::size_t limit, std::size_t bytes) {
  if (limit - start <= bytes) return limit;
  const std::size_t end = start + bytes;
  for (std::size_t at = end; at > start + bytes / 2; --at) {
    if (text[at - 1] == ' ') return at;
  }
  return text::floor_boundary(text, end);
}

namespace {

// Where a paragraph's character boundaries may be found in parts: after a
// plain space and before a Latin or Arabic letter. The boundary rules break
// there whatever came before the space, and nothing after it looks back past
// it. The engine also tailors the boundaries per run of one script, and a
// character of no script of its own (a digit, an emoji) joins the run before
// it: a part starting with one could join a run the whole text does not.
// Latin and Arabic runs are not tailored in a way that reads context.
bool parts_may_meet_at(std::string_view text, std::size_t at) {
  if (at < 1 || at >= text.size() || text[at - 1] != ' ') return false;
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
  std::size_t next = at;
  const char32_t c = text::decode(text, next);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  const hb_script_t script = hb_unicode_script(unicode, c);
  if (script != HB_SCRIPT_LATIN && script != HB_SCRIPT_ARABIC) return false;
  switch (hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
      return true;
    default:
      return false;
  }
}

// How much text around a place where parts meet tells whether a line may
// break there.
constexpr std::size_t join_context_bytes = 64;

// The boundary records of `text`, its end's included, at offsets from
// `start`, and the engine's attributes they come from.
void chars_of(std::string_view text, std::size_t start, bool rtl, std::vector<CharBounds>& out,
              std::vector<PangoLogAttr>& attrs) {
  // One record per character of the whole text and one for its end, the
  // characters counted by the text's length: a NUL does not end the count.
  const auto count = static_cast<int>(text::char_count(text)) + 1;
  attrs.resize(static_cast<std::size_t>(count));
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), rtl ? 1 : 0, pango_language_get_default(),
                      attrs.data(), count);
  const std::size_t first = out.size();
  append_chars(text, attrs.data(), count, out);
  for (std::size_t k = first; k < out.size(); ++k) out[k].index += start;
}

}  // namespace

std::vector<std::size_t> paragraph_parts(std::string_view text, std::size_t part_bytes) {
  std::vector<std::size_t> cuts = {0};
  for (std::size_t at = part_bytes; at + part_bytes / 2 < text.size(); at += part_bytes) {
    std::size_t cut = std::max(at, cuts.back() + 1);
    const std::size_t give_up = std::min(text.size(), cut + part_bytes);
    while (cut < give_up && !parts_may_meet_at(text, cut)) ++cut;
    if (cut >= give_up) continue;
    cuts.push_back(cut);
    at = cut;
  }
  cuts.push_back(text.size());
  return cuts;
}

void append_paragraph_chars(std::string_view whole, std::size_t start, std::size_t end, bool rtl, bool last,
                            std::vector<CharBounds>& out, std::vector<PangoLogAttr>* attrs, std::size_t part_bytes) {
  const std::string_view text = whole.substr(start, end - start);
  // A long paragraph's boundaries are found in parts on the workers: the
  // engine's search is one pass over the text, on the caller's path.
  const std::vector<std::size_t> cuts = paragraph_parts(text, part_bytes);
  std::vector<std::vector<CharBounds>> parts(cuts.size() - 1);
  std::vector<std::vector<PangoLogAttr>> part_attrs(parts.size());
  workers::run(parts.size(), workers::pool_size(), [&](std::size_t k, unsigned) {
    chars_of(text.substr(cuts[k], cuts[k + 1] - cuts[k]), start + cuts[k], rtl, parts[k], part_attrs[k]);
    if (k + 1 < parts.size()) {  // the next part's first character
      parts[k].pop_back();
      part_attrs[k].pop_back();
    }
  });
  if (!last) parts.back().pop_back();  // the next paragraph's first character
  // The parts are copied into place on the workers too: a megabyte's
  // records are many megabytes.
  std::vector<std::size_t> chars_at(parts.size() + 1, out.size()), attrs_at(parts.size() + 1, 0);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    chars_at[k + 1] = chars_at[k] + parts[k].size();
    attrs_at[k + 1] = attrs_at[k] + part_attrs[k].size();
  }
  out.resize(chars_at.back());
  if (attrs) {
    attrs->clear();
    attrs->resize(attrs_at.back());
  }
  workers::run(parts.size(), workers::pool_size(), [&](std::size_t k, unsigned) {
    std::copy(parts[k].begin(), parts[k].end(), out.begin() + static_cast<std::ptrdiff_t>(chars_at[k]));
    if (attrs) {
      std::copy(part_attrs[k].begin(), part_attrs[k].end(), attrs->begin() + static_cast<std::ptrdiff_t>(attrs_at[k]));
    }
  });
  if (!attrs) return;
  // Where two parts meet, the part after starts a text, where no line may
  // break; whether the paragraph may break there depends on what came before
  // the spaces (an opening bracket, a quote). The text around tells.
  std::size_t c = 0;
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    c += part_attrs[k].size();
    const std::size_t at = cuts[k + 1];
    const std::size_t from = text::floor_boundary(text, at - std::min<std::size_t>(at, join_context_bytes));
    const std::size_t to = text::ceil_boundary(text, std::min(text.size(), at + join_context_bytes));
    std::vector<CharBounds> unused;
    std::vector<PangoLogAttr> around;
    chars_of(text.substr(from, to - from), 0, rtl, unused, around);
    const std::size_t before = text::char_count(text.substr(from, at - from));
    (*attrs)[c].is_line_break = around[before].is_line_break;
    (*attrs)[c].is_mandatory_break = around[before].is_mandatory_break;
  }
}

}  // namespace qirt::engine
