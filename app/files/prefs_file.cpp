/*
 * Reads and writes the preferences as UTF-8 "key=value" lines, and keeps the lists of recent
 * files, opening times and reading places. Loading starts from the defaults and applies one line
 * at a time, so a missing or unknown key does no harm. Saving formats the whole Prefs and replaces
 * the file. The comparisons tell whether two states differ, and they, like the lists, match paths
 * through same_path, so two spellings of a path count as one. Opening times and reading places are
 * kept only for files in the recent list.
 */
#include "app/files/prefs_file.hpp"

#include "app/files/atomic_write.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "app/files/regular_file.hpp"

#include "app/state/path_text.hpp"
#include "qirt/core/text.hpp"

namespace qirt::prefs {

namespace {

// Caps the recent, place and opened lists while reading; push_recent_file keeps the same number.
// The tried list has no cap.
constexpr std::size_t max_list = 12;

// Far more than the program ever writes (a few kilobytes); a larger file, or
// anything that is not a plain file (a FIFO, /dev/zero), is not read at all.
constexpr std::size_t prefs_limit = std::size_t{1} << 20;

// The whole text must be one finite number: "1.5x", "inf" and an empty text all give none.
// from_chars ignores the locale, so the decimal sign is a point everywhere.
std::optional<float> parse_float(std::string_view s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Takes one optional "+" and then digits only, to the end of the text. A number too large for U
// gives none instead of wrapping: "4294967296" fails for 32 bits.
template <class U>
std::optional<U> parse_unsigned(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  U v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Sign and magnitude are read apart because the lowest value has a magnitude one above the
// highest.
std::optional<std::int64_t> parse_signed(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  auto magnitude = parse_unsigned<std::uint64_t>(s);
  if (!magnitude) return std::nullopt;
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (*magnitude > max + 1) return std::nullopt;
    // Negated while still unsigned: for -9223372036854775808 the magnitude does not fit a signed
    // 64-bit number, so negating after a cast would overflow.
    return static_cast<std::int64_t>(0 - *magnitude);
  }
  if (*magnitude > max) return std::nullopt;
  return static_cast<std::int64_t>(*magnitude);
}

// The form is "episode,block,offset,fraction", a tab, then the path. "-,12,5,0.250" before the tab
// means no episode, block 12, offset 5, a quarter of the way. The split is at the first tab, so
// commas in the path do no harm. One unreadable number rejects the whole place.
std::optional<ReadingPlace> parse_place(std::string_view v) {
  auto tab = v.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  std::string_view pieces = v.substr(0, tab);
  std::string_view path = v.substr(tab + 1);
  if (path.empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  // With no comma left, substr takes the rest as the last part. Parts beyond the fourth are
  // ignored.
  while (true) {
    auto comma = pieces.find(',');
    parts.push_back(pieces.substr(0, comma));
    if (comma == std::string_view::npos) break;
    pieces.remove_prefix(comma + 1);
  }
  if (parts.size() < 4) return std::nullopt;
  ReadingPlace place;
  if (parts[0] != "-") {
    auto e = parse_signed(parts[0]);
    if (!e) return std::nullopt;
    place.episode = *e;
  }
  auto block = parse_unsigned<std::uint64_t>(parts[1]);
  auto offset = parse_unsigned<std::uint64_t>(parts[2]);
  auto fraction = parse_float(parts[3]);
  if (!block || !offset || !fraction) return std::nullopt;
  place.block = *block;
  place.offset = *offset;
  place.fraction = std::clamp(*fraction, 0.0f, 1.0f);
  place.path = std::string(path);
  return place;
}

// Seconds, a tab, then the path. Both must be there, or the line is dropped.
std::optional<OpenedStamp> parse_opened(std::string_view v) {
  auto tab = v.find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  auto seconds = parse_unsigned<std::uint64_t>(v.substr(0, tab));
  std::string_view path = v.substr(tab + 1);
  if (!seconds || path.empty()) return std::nullopt;
  return OpenedStamp{std::string(path), *seconds};
}

// "1280x800" gives 1280 by 800. A side under 200 rejects the whole size, while one over 16000 is
// only cut down to 16000.
std::optional<WindowSize> parse_window(std::string_view v) {
  auto x = v.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = parse_float(v.substr(0, x));
  auto h = parse_float(v.substr(x + 1));
  if (!w || !h || *w < 200 || *h < 200) return std::nullopt;
  return WindowSize{std::min(*w, 16000.0f), std::min(*h, 16000.0f)};
}

// Unknown keys are ignored. A repeated single setting takes its later value where that value is
// accepted, and repeated list keys add entries in file order. What a bad value does depends on the
// key: some keep what was there, others fall back to a fixed choice.
void apply_line(Prefs& p, std::string_view key, std::string_view v) {
  if (key == "ui") {
    if (v == "en") p.ui = false;
    else if (v == "ur") p.ui = true;
  } else if (key == "zoom") {
    // A number out of range is pulled in, so "9" gives 3.0; text that is not a number leaves the
    // zoom as it was.
    if (auto z = parse_float(v)) p.zoom = std::clamp(*z, 0.5f, 3.0f);
  } else if (key == "rail") {
    // Anything but "0" turns this on, as for check_updates. The other flags are on only for "1".
    p.rail = v != "0";
  } else if (key == "rail_tab") {
    p.rail_tab = v == "characters" ? RailTab::Characters : v == "locations" ? RailTab::Locations : RailTab::Scenes;
  } else if (key == "appearance") {
    p.appearance = v == "light"   ? Appearance::Light
                   : v == "dark"  ? Appearance::Dark
                   : v == "sepia" ? Appearance::Sepia
                                  : Appearance::System;
  } else if (key == "typewriter") {
    p.typewriter = v == "1";
  } else if (key == "night_page") {
    p.night_page = v == "1";
  } else if (key == "urdu_keys") {
    p.urdu_keys = v == "1";
  } else if (key == "contrast") {
    p.contrast = v == "1";
  } else if (key == "read_fast") {
    p.read_fast = v == "1";
  } else if (key == "tutorial_seen") {
    p.tutorial_seen = v == "1";
  } else if (key == "daily_goal") {
    p.daily_goal = parse_unsigned<std::uint32_t>(v).value_or(0);
  } else if (key == "urdu_layout") {
    p.urdu_layout = v == "inpage" ? PhoneticLayout::InPage : PhoneticLayout::Crulp;
  } else if (key == "check_updates") {
    p.check_updates = v != "0";
  } else if (key == "last_update_check") {
    p.last_update_check = parse_unsigned<std::uint64_t>(v).value_or(0);
  } else if (key == "skipped_update") {
    p.skipped_update = std::string(v);
  } else if (key == "recent") {
    // Once the list is full, later lines are dropped. The file is written in list order, newest
    // first, so the oldest go.
    if (!v.empty() && p.recent.size() < max_list) p.recent.emplace_back(v);
  } else if (key == "place") {
    // A malformed place takes no slot. The cap is checked before parsing.
    if (p.place.size() < max_list)
      if (auto place = parse_place(v)) p.place.push_back(std::move(*place));
  } else if (key == "opened") {
    if (p.opened.size() < max_list)
      if (auto stamp = parse_opened(v)) p.opened.push_back(std::move(*stamp));
  } else if (key == "window") {
    p.window = parse_window(v);
  } else if (key == "rail_width") {
    if (auto w = parse_float(v)) p.rail_width = std::clamp(*w, 232.0f, 440.0f);
  } else if (key == "ui_scale") {
    auto s = parse_unsigned<std::uint32_t>(v);
    // Only these three sizes are accepted; any other number, even one between them, becomes 100.
    p.ui_scale = s && (*s == 100 || *s == 115 || *s == 130) ? static_cast<std::uint16_t>(*s) : 100;
  } else if (key == "read_narrator") {
    if (!v.empty()) p.read_narrator = std::string(v);
  } else if (key == "read_speed") {
    auto s = parse_float(v);
    // Exact comparison works here because all five speeds have exact binary values. A speed
    // outside the set becomes 1.0.
    p.read_speed = s && (*s == 0.75f || *s == 1.0f || *s == 1.25f || *s == 1.5f || *s == 2.0f) ? *s : 1.0f;
  } else if (key == "tried") {
    if (!v.empty()) p.tried.emplace_back(v);
  }
}

// to_chars without a precision writes the shortest text that reads back as the same float, so the
// zoom and read speed survive a save and load unchanged.
std::string float_text(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Halves away from zero.
long long rounded(float v) { return std::llround(static_cast<double>(v)); }

// Three decimals with a point whatever the locale says (the toolkit sets LC_NUMERIC).
std::string fraction_text(float f) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f), std::chars_format::fixed, 3);
  return ec == std::errc() ? std::string(buf, end) : std::string("0.000");
}

std::string path_text(const std::string& path) { return main::path_text(std::filesystem::path(path)); }

bool same_floats(float a, float b) { return a == b; }

// Order counts: the same paths in another order are a different list.
bool same_paths(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_path(a[i], b[i])) return false;
  return true;
}

bool same_places(const std::vector<ReadingPlace>& a, const std::vector<ReadingPlace>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto &x = a[i], &y = b[i];
    if (!same_floats(x.fraction, y.fraction) || x.episode != y.episode || x.block != y.block ||
        x.offset != y.offset || !same_path(x.path, y.path))
      return false;
  }
  return true;
}

bool same_opened(const std::vector<OpenedStamp>& a, const std::vector<OpenedStamp>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].seconds != b[i].seconds || !same_path(a[i].path, b[i].path)) return false;
  return true;
}

// Two absent sizes are equal; an absent one never equals a present one.
bool same_window(const std::optional<WindowSize>& a, const std::optional<WindowSize>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (same_floats(a->width, b->width) && same_floats(a->height, b->height));
}

}  // namespace

// An XDG_CONFIG_HOME that is empty or relative is passed over in favour of HOME. With neither
// usable there is no path at all, and the caller must cope with that.
std::optional<std::filesystem::path> prefs_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config && std::filesystem::path(config).is_absolute())
    return std::filesystem::path(config) / "qirt" / "prefs.txt";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "qirt" / "prefs.txt";
  return std::nullopt;
}

Prefs default_prefs(bool system_urdu) {
  Prefs p;
  p.ui = system_urdu;
  return p;
}

Prefs parse_prefs(std::string_view file, bool system_urdu) {
  Prefs p = default_prefs(system_urdu);
  // One byte sequence that is not UTF-8 anywhere gives up the whole file and leaves the defaults.
  if (!text::is_valid_utf8(file)) return p;
  while (!file.empty()) {
    auto nl = file.find('\n');
    std::string_view line = file.substr(0, nl);
    // The last line may lack a newline. npos + 1 would wrap to 0, remove nothing and loop for
    // ever, so that case takes the rest of the text.
    file.remove_prefix(nl == std::string_view::npos ? file.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first "=" splits, so "recent=/a=b.qirt" keeps "/a=b.qirt" as its value. Lines
    // without one are skipped.
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    apply_line(p, text::trim(line.substr(0, eq)), text::trim(line.substr(eq + 1)));
  }
  return p;
}

// Any failed read gives the defaults, so the result alone does not tell a missing file from a
// broken one; prefs_file_unreadable does.
Prefs load_prefs(const std::filesystem::path& path, bool system_urdu) {
  auto read = files::read_regular_file(path, prefs_limit);
  if (!read) return default_prefs(system_urdu);
  return parse_prefs(read->bytes, system_urdu);
}

// True when something stands at the path but cannot be loaded. lstat does not follow links, so a
// link to nothing counts as present and then fails to read. Only a missing entry counts as
// readable.
bool prefs_file_unreadable(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno != ENOENT;
  auto read = files::read_regular_file(path, prefs_limit);
  return !read || !text::is_valid_utf8(read->bytes);
}

// Writes what apply_line reads, so a key or value spelling changed here must change there too.
// Paths with characters that would break the line format are left out.
std::string format_prefs(const Prefs& p) {
  std::string out;
  auto line = [&out](std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\n");
  };
  auto flag = [](bool b) { return b ? "1" : "0"; };
  static constexpr const char* tabs[] = {"scenes", "characters", "locations"};
  static constexpr const char* looks[] = {"system", "light", "dark", "sepia"};
  std::string skipped = p.skipped_update;
  // A newline inside the value would end the line early and let the rest be read as a setting of
  // its own.
  std::erase(skipped, '\n');
  line("ui", p.ui ? "ur" : "en");
  line("zoom", float_text(p.zoom));
  line("rail", flag(p.rail));
  // The remainder keeps the index inside the table whatever number the enum holds.
  line("rail_tab", tabs[static_cast<int>(p.rail_tab) % 3]);
  line("appearance", looks[static_cast<int>(p.appearance) % 4]);
  line("typewriter", flag(p.typewriter));
  line("daily_goal", std::to_string(p.daily_goal));
  line("night_page", flag(p.night_page));
  line("urdu_keys", flag(p.urdu_keys));
  line("urdu_layout", p.urdu_layout == PhoneticLayout::InPage ? "inpage" : "crulp");
  line("check_updates", flag(p.check_updates));
  line("last_update_check", std::to_string(p.last_update_check));
  line("skipped_update", skipped);
  for (const auto& r : p.recent)
    if (r.find('\n') == std::string::npos) line("recent", path_text(r));
  for (const auto& pl : p.place) {
    // A tab ends the numbers and a newline ends the line, so a path holding either is skipped here
    // and for the opening times. Recent entries have no tab field and are tested for newlines
    // only.
    if (pl.path.find_first_of("\t\n") != std::string::npos) continue;
    std::string v = pl.episode ? std::to_string(*pl.episode) : std::string("-");
    v += "," + std::to_string(pl.block) + "," + std::to_string(pl.offset) + "," + fraction_text(pl.fraction) + "\t" +
         path_text(pl.path);
    line("place", v);
  }
  for (const auto& o : p.opened) {
    if (o.path.find_first_of("\t\n") != std::string::npos) continue;
    line("opened", std::to_string(o.seconds) + "\t" + path_text(o.path));
  }
  // Sizes are rounded to whole numbers: 1280.4 is saved as 1280. An unset window writes no line
  // and so loads as unset.
  if (p.window) line("window", std::to_string(rounded(p.window->width)) + "x" + std::to_string(rounded(p.window->height)));
  line("rail_width", std::to_string(rounded(p.rail_width)));
  line("ui_scale", std::to_string(p.ui_scale));
  line("contrast", flag(p.contrast));
  if (p.read_narrator && p.read_narrator->find('\n') == std::string::npos) line("read_narrator", *p.read_narrator);
  line("read_fast", flag(p.read_fast));
  line("read_speed", float_text(p.read_speed));
  line("tutorial_seen", flag(p.tutorial_seen));
  for (const auto& t : p.tried) line("tried", t);
  return out;
}

Status save_prefs(const std::filesystem::path& path, const Prefs& prefs) {
  // The result of creating the folder is not looked at; if it could not be made, the write below
  // fails and its error is returned.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // A temporary of this process's own, flushed and renamed over: a crash or a
  // second running copy leaves one whole file, never a mix.
  const Status written = files::write_file_atomically(path, format_prefs(prefs));
  if (!written) return make_error("could not write " + path.string() + ": " + written.error().text);
  return {};
}

// Compares the text of the paths part by part and never asks the disk. Empty parts and "." are
// dropped, so "/a//b/./c/" equals "/a/b/c". ".." and links are not resolved.
bool same_path(std::string_view a, std::string_view b) {
  if (a == b) return true;
  auto components = [](std::string_view s) {
    std::vector<std::string_view> out;
    // The root counts as a part of its own, which keeps "/a/b" apart from the relative "a/b".
    if (!s.empty() && s.front() == '/') out.emplace_back("/");
    while (!s.empty()) {
      auto slash = s.find('/');
      std::string_view part = s.substr(0, slash);
      if (!part.empty() && part != ".") out.push_back(part);
      s.remove_prefix(slash == std::string_view::npos ? s.size() : slash + 1);
    }
    return out;
  };
  return components(a) == components(b);
}

bool list_contains_path(std::string_view path, const std::vector<std::string>& list) {
  for (const auto& p : list)
    if (same_path(path, p)) return true;
  return false;
}

// Covers the single settings, leaving the four lists to same_lists. A new setting has to be added
// here as well as in apply_line and format_prefs, or a change to it goes unnoticed.
bool same_settings(const Prefs& a, const Prefs& b) {
  return a.ui == b.ui && same_floats(a.zoom, b.zoom) && a.rail == b.rail && a.rail_tab == b.rail_tab &&
         a.appearance == b.appearance && a.typewriter == b.typewriter && a.daily_goal == b.daily_goal &&
         a.night_page == b.night_page && a.urdu_keys == b.urdu_keys && a.urdu_layout == b.urdu_layout &&
         a.check_updates == b.check_updates && a.last_update_check == b.last_update_check &&
         a.skipped_update == b.skipped_update && same_window(a.window, b.window) &&
         same_floats(a.rail_width, b.rail_width) && a.ui_scale == b.ui_scale && a.contrast == b.contrast &&
         a.read_narrator == b.read_narrator && a.read_fast == b.read_fast && same_floats(a.read_speed, b.read_speed) &&
         a.tutorial_seen == b.tutorial_seen;
}

// Takes the lists one by one, so lists held outside a Prefs can be compared without building one.
// Tried entries are compared as plain text, not as paths.
bool same_lists(const std::vector<std::string>& recent, const std::vector<ReadingPlace>& place,
                const std::vector<OpenedStamp>& opened, const std::vector<std::string>& tried, const Prefs& b) {
  return same_paths(recent, b.recent) && same_places(place, b.place) && same_opened(opened, b.opened) &&
         tried == b.tried;
}

bool same_prefs(const Prefs& a, const Prefs& b) {
  return same_settings(a, b) && same_lists(a.recent, a.place, a.opened, a.tried, b);
}

}  // namespace qirt::prefs

namespace qirt::home {

// Older spellings of the path go first, so reopening a file moves it to the front instead of
// listing it twice. With 12 others present the new one makes 13, and the last falls off. `path`
// must not view into `recent`, since erasing shifts its strings.
void push_recent_file(std::vector<std::string>& recent, std::string_view path) {
  std::erase_if(recent, [&](const std::string& r) { return prefs::same_path(r, path); });
  recent.insert(recent.begin(), std::string(path));
  if (recent.size() > 12) recent.resize(12);
}

// Call after push_recent_file: the last step drops stamps for files not in `recent`, including the
// one just added if its path is not there yet. This also bounds the list by the length of
// `recent`.
void stamp_opened(std::vector<OpenedStamp>& opened, const std::vector<std::string>& recent, std::string_view path,
                  std::uint64_t seconds) {
  std::erase_if(opened, [&](const OpenedStamp& o) { return prefs::same_path(o.path, path); });
  opened.insert(opened.begin(), OpenedStamp{std::string(path), seconds});
  std::erase_if(opened, [&](const OpenedStamp& o) { return !prefs::list_contains_path(o.path, recent); });
}

// Keeps one place per file, newest first. A place for a file that is not in `recent` is added and
// then removed again, so nothing is remembered for it.
void remember_reading_place(std::vector<ReadingPlace>& places, const std::vector<std::string>& recent,
                            ReadingPlace place) {
  std::erase_if(places, [&](const ReadingPlace& p) { return prefs::same_path(p.path, place.path); });
  places.insert(places.begin(), std::move(place));
  std::erase_if(places, [&](const ReadingPlace& p) { return !prefs::list_contains_path(p.path, recent); });
}

}  // namespace qirt::home
