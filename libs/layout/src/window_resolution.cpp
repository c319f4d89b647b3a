/*
 * Resolves a paragraph's bidi levels and scripts once, then answers questions about windows of it.
 * The constructor settles plain text without a full resolution, and otherwise keeps per-byte
 * tables unless one level and one script cover everything. Those tables serve the level queries
 * and the comparison in alike, which resolves the window again by itself. Offsets passed in are
 * bytes of the whole text, not of the paragraph, and the text is held as a view, so it must
 * outlive the object.
 */
#include "window_resolution.hpp"

#include "line_reuse.hpp"

#include "qirt/core/text.hpp"

#include <algorithm>

namespace qirt::engine {

namespace {

bool of_its_own_script(char32_t c) {
  const GUnicodeScript script = g_unichar_get_script(static_cast<gunichar>(c));
  return script != G_UNICODE_SCRIPT_COMMON && script != G_UNICODE_SCRIPT_INHERITED &&
         script != G_UNICODE_SCRIPT_UNKNOWN;
}

bool ascii_but_left_to_right_marks(std::string_view text) {
  // Three bytes in UTF-8. substr clamps at the end of the text, so a mark cut short compares
  // unequal and gives false.
  constexpr std::string_view lrm = "\u200e";
  for (std::size_t at = 0; at < text.size();) {
    if ((text[at] & 0x80) == 0) {
      ++at;
    } else if (text.substr(at, lrm.size()) == lrm) {
      at += lrm.size();
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

WindowResolution::WindowResolution(std::string_view text, std::size_t start, std::size_t end, bool rtl)
    : text_(text), start_(start), rtl_(rtl) {
  const std::string_view paragraph = text.substr(start, end - start);
  // Plain ASCII, left to right, resolves at level 0, in Latin once it has
  // a letter; so does it with left-to-right marks in it (a strong
  // left-to-right character of no script), as a block's text starts.
  if (!rtl && ascii_but_left_to_right_marks(paragraph)) {
    const bool letters = std::any_of(paragraph.begin(), paragraph.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');  // the only ASCII of a script
    });
    script_ = letters ? PANGO_SCRIPT_LATIN : PANGO_SCRIPT_COMMON;
    return;
  }
  const Resolution whole = resolution_of(paragraph, rtl);
  const std::uint8_t base = rtl ? 1 : 0;
  levels_vary_ = !std::all_of(whole.levels.begin(), whole.levels.end(), [&](std::uint8_t l) { return l == base; });
  uniform_ = !levels_vary_ &&
             std::all_of(whole.scripts.begin(), whole.scripts.end(),
                         [&](PangoScript s) { return s == whole.scripts.front(); });
  // An empty paragraph also lands here, since all_of holds for no elements; hence the check before
  // front().
  if (uniform_) {
    script_ = whole.scripts.empty() ? PANGO_SCRIPT_COMMON : whole.scripts.front();
    return;
  }
  // Also filled when only the scripts differ. Just the first byte of each character gets its
  // value; continuation bytes stay 0, so look up character starts only.
  levels_.assign(paragraph.size(), 0);
  scripts_.assign(paragraph.size(), 0);
  std::size_t c = 0;
  for (std::size_t at = 0; at < paragraph.size() && c < whole.levels.size() && c < whole.scripts.size(); ++c) {
    levels_[at] = whole.levels[c];
    scripts_[at] = static_cast<std::uint8_t>(whole.scripts[c]);
    text::decode(paragraph, at);
  }
}

// Call only when gives_levels() is true: otherwise levels_ may be empty and the indexing runs past
// it. Both offsets must fall on character boundaries inside the paragraph.
std::vector<std::uint8_t> WindowResolution::levels_of(std::size_t from, std::size_t to) const {
  std::vector<std::uint8_t> out;
  out.reserve(to - from);
  for (std::size_t at = from; at < to; text::decode(text_, at)) out.push_back(levels_[at - start_]);
  return out;
}

// Each run is a level byte, then its character count as four raw bytes: levels 1, 1, 1, 2 give (1,
// 3)(2, 1), ten bytes. The key is empty when levels don't vary.
std::string WindowResolution::levels_key(std::size_t from, std::size_t to) const {
  std::string key;
  if (!levels_vary_) return key;
  std::uint32_t run = 0;
  std::uint8_t level = 0;
  auto end_run = [&] {
    if (run == 0) return;
    key.push_back(static_cast<char>(level));
    key.append(reinterpret_cast<const char*>(&run), sizeof run);
  };
  for (std::size_t at = from; at < to; text::decode(text_, at)) {
    const std::uint8_t l = levels_[at - start_];
    if (run > 0 && l != level) {
      end_run();
      run = 0;
    }
    level = l;
    ++run;
  }
  end_run();
  return key;
}

bool WindowResolution::alike(std::size_t from, std::size_t to, std::size_t kept_from, std::size_t kept_to,
                             bool levels_given) const {
  if (uniform_) {
    // Alone, a window's common characters take the script of its first
    // other one.
    if (script_ == PANGO_SCRIPT_COMMON) return true;
    // In a Latin paragraph, "12a" passes but "12" fails, having no letter to take the script from.
    for (std::size_t at = from; at < to;) {
      if (of_its_own_script(text::decode(text_, at))) return true;
    }
    return false;
  }
  const Resolution alone = resolution_of(text_.substr(from, to - from), rtl_);
  std::size_t c = 0;
  // Starts at from, not kept_from, so that c stays in step with the characters of alone; those
  // before kept_from are counted but not compared.
  for (std::size_t at = from; at < to && at < kept_to; ++c) {
    if (at >= kept_from) {
      if (c >= alone.levels.size() || c >= alone.scripts.size()) return false;
      if ((!levels_given && alone.levels[c] != levels_[at - start_]) ||
          static_cast<std::uint8_t>(alone.scripts[c]) != scripts_[at - start_]) {
        return false;
      }
    }
    text::decode(text_, at);
  }
  return true;
}

}  // namespace qirt::engine
