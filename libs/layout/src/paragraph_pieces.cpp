#include "paragraph_pieces.hpp"

#include "piece_layout.hpp"

#include "qirt/core/text.hpp"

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

void append_paragraph_chars(std::string_view whole, std::size_t start, std::size_t end, bool rtl, bool last,
                            std::vector<CharBounds>& out, std::vector<PangoLogAttr>* attrs_out) {
  const std::string_view text = whole.substr(start, end - start);
  const auto count = static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))) + 1;
  std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(count));
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), rtl ? 1 : 0, pango_language_get_default(),
                      attrs.data(), count);
  const std::size_t first = out.size();
  append_chars(text, attrs.data(), count, out);
  if (!last) out.pop_back();  // the next paragraph's first character
  for (std::size_t k = first; k < out.size(); ++k) out[k].index += start;
  if (attrs_out) *attrs_out = std::move(attrs);
}

}  // namespace qirt::engine
