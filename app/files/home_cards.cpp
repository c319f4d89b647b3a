/*
 * Builds a card for each recent file by reading it from disk, and removes entries from the lists
 * that go with them. A card shows the title page if there is a usable title, otherwise the
 * script's opening lines, and a file that cannot be opened still gets a card with its name. The
 * removal functions change the lists they are given and compare paths through the prefs helpers,
 * not as plain strings. None of this uses the app's state, so loading can run in the background.
 */
#include "app/files/home_cards.hpp"

#include <algorithm>
#include <sys/stat.h>

#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/state/path_text.hpp"
#include "qirt/core/text.hpp"

namespace qirt::home {

namespace {

// None when the file has no readable status or a time before 1970, which would become a huge
// number once unsigned.
std::optional<std::uint64_t> modified_seconds(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || info.st_mtime < 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_mtime);
}

// A path whose status cannot be read counts as missing.
bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error) && !error;
}

// Removes every matching entry, not just the first; `path_of` says where an entry keeps its path.
// `path` must not view a string inside `list`, since entries move during the removal.
template <class T, class Path>
void erase_path(std::vector<T>& list, std::string_view path, Path path_of) {
  std::erase_if(list, [&](const T& entry) { return prefs::same_path(path_of(entry), path); });
}

// A value of only blanks and markers gives none, just like an absent field, so callers can fall
// back.
std::optional<std::string> field(const Script& script, std::string_view key) {
  if (auto value = script.title.field_value(key)) return first_plain_line(*value);
  return std::nullopt;
}

}  // namespace

std::string file_stem_text(const std::string& path) { return main::path_text(std::filesystem::path(path).stem()); }

std::optional<std::string> first_plain_line(std::string_view value) {
  for (std::string_view line : text::split_lines(value)) {
    // Text with CRLF line ends may leave a carriage return here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string plain;
    // Drops the markers wherever they stand, so "**_Night Train_**" becomes "Night Train" and
    // "a_b" becomes "ab". A line of markers alone ends up blank and the next one is tried.
    for (char c : line)
      if (c != '*' && c != '_') plain += c;
    const std::string_view trimmed = text::trim(plain);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

std::vector<PreviewLine> collect_opening_lines(const std::vector<Block>& blocks) {
  std::vector<PreviewLine> lines;
  for (const Block& block : blocks) {
    // Seven lines at most; blank blocks are skipped and do not count.
    if (lines.size() == 7) break;
    const std::string_view trimmed = text::trim(block.text);
    if (!trimmed.empty()) lines.push_back(PreviewLine{block.kind, std::string(trimmed)});
  }
  return lines;
}

RecentCard read_title_meta(const std::string& path, const Script& script, bool is_serial, std::uint64_t episodes,
                           std::optional<std::uint64_t> stamp) {
  RecentCard card;
  card.path = path;
  card.stamp = stamp;
  // A serial with a single episode gets no episode count and looks like a plain script.
  if (is_serial && episodes > 1) card.episodes = episodes;
  card.words = script.word_count();
  card.paper = script.settings.paper;
  card.urdu_face = script.settings.urdu_face;
  // The cleaned title decides the kind of card, so a title made only of markers leads to the file
  // name and opening lines.
  if (auto title = field(script, "title")) {
    auto author = field(script, "author");
    // "authors" is read only when "author" gives no usable line.
    if (!author) author = field(script, "authors");
    card.name = *title;
    card.content = card_content::Titled{*title, field(script, "credit"), author};
  } else {
    card.name = file_stem_text(path);
    card.content = card_content::Opening{collect_opening_lines(script.blocks)};
  }
  return card;
}

std::vector<RecentCard> load_recent_cards(const std::vector<std::string>& recent,
                                          const std::vector<OpenedStamp>& opened) {
  std::vector<RecentCard> cards;
  for (const std::string& path : recent) {
    if (!exists(path)) continue;
    std::optional<std::uint64_t> stamp;
    // The time the file was last recorded as opened wins; its modification time is used only when
    // no stamp matches.
    for (const OpenedStamp& s : opened)
      if (prefs::same_path(s.path, path)) {
        stamp = s.seconds;
        break;
      }
    if (!stamp) stamp = modified_seconds(path);
    auto file = files::open_script_file(path);
    // The file exists but could not be read, so its card carries just the path, name and stamp.
    if (!file) {
      RecentCard card;
      card.stamp = stamp;
      card.path = path;
      card.name = file_stem_text(path);
      cards.push_back(std::move(card));
      continue;
    }
    const auto& serial = file->serial;
    // The script read into `file->script` is in neither list, hence the 1: two before and three
    // after make six episodes.
    const std::uint64_t count = serial ? serial->before.size() + serial->after.size() + 1 : 1;
    cards.push_back(read_title_meta(path, file->script, serial.has_value(), count, stamp));
  }
  return cards;
}

void forget_recent_path(std::vector<std::string>& recent, std::string_view path) {
  erase_path(recent, path, [](const std::string& p) -> const std::string& { return p; });
}

// Pushing a path that is already listed would otherwise leave it there twice.
void drop_recent_path_before_push(std::vector<std::string>& recent, std::string_view path) {
  forget_recent_path(recent, path);
}

void forget_opened_stamp(std::vector<OpenedStamp>& opened, std::string_view path) {
  erase_path(opened, path, [](const OpenedStamp& s) -> const std::string& { return s.path; });
}

void forget_reading_position(std::vector<ReadingPlace>& places, std::string_view path) {
  erase_path(places, path, [](const ReadingPlace& p) -> const std::string& { return p.path; });
}

void forget_recent_card(std::vector<RecentCard>& cards, std::string_view path) {
  erase_path(cards, path, [](const RecentCard& c) -> const std::string& { return c.path; });
}

// Asks the disk about each path in turn.
void drop_missing_recent_paths(std::vector<std::string>& recent) {
  std::erase_if(recent, [](const std::string& p) { return !exists(p); });
}

// Goes by the recent list as it stands, so drop missing or forgotten paths from that list first.
void keep_stamps_of_recent_files(std::vector<OpenedStamp>& opened, const std::vector<std::string>& recent) {
  std::erase_if(opened, [&](const OpenedStamp& s) { return !prefs::list_contains_path(s.path, recent); });
}

void keep_cards_of_recent_files(std::vector<RecentCard>& cards, const std::vector<std::string>& recent) {
  std::erase_if(cards, [&](const RecentCard& c) { return !prefs::list_contains_path(c.path, recent); });
}

}  // namespace qirt::home
