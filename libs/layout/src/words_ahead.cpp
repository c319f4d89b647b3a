#include "words_ahead.hpp"

#include "qirt/core/text.hpp"

#include <hb.h>

#include <algorithm>

namespace qirt::engine {

std::vector<WordStretch> word_stretches(const std::vector<std::string_view>& texts, std::size_t count) {
  std::size_t total = 0;
  for (std::string_view text : texts) total += text.size();
  std::vector<WordStretch> out;
  if (total == 0 || count == 0) return out;
  const std::size_t target = std::max<std::size_t>(total / count, 1);
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const std::string_view text = texts[t];
    for (std::size_t from = 0, at = 0; at < text.size();) {
      while (at < text.size() && text[at] != ' ') ++at;
      while (at < text.size() && text[at] == ' ') ++at;
      if (at - from >= target || at >= text.size()) {
        out.push_back(WordStretch{t, from, at});
        from = at;
      }
    }
  }
  return out;
}

std::optional<WordStretch> first_arabic_word(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t start = at;
    bool arabic = true;
    while (at < text.size() && text[at] != ' ') {
      const char32_t c = text::decode(text, at);
      if (hb_unicode_script(hb_unicode_funcs_get_default(), c) != HB_SCRIPT_ARABIC) arabic = false;
    }
    if (arabic && at > start) return WordStretch{0, start, at};
  }
  return std::nullopt;
}

}  // namespace qirt::engine
