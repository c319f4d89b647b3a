#pragma once
// The home screen's cards of the recent scripts: what each shows, loaded in
// the background from copies of the recent list, and the list operations
// that keep the recent list, the stamps, the places and the cards in step.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "app/files/prefs.hpp"
#include "qirt/core/model.hpp"

namespace qirt::home {

struct PreviewLine {
  BlockKind kind = BlockKind::Action;
  std::string text;  // trimmed, never empty
  bool operator==(const PreviewLine&) const = default;
};

namespace card_content {
struct Titled {
  std::string title;
  std::optional<std::string> credit;
  std::optional<std::string> author;
  bool operator==(const Titled&) const = default;
};
struct Opening {
  std::vector<PreviewLine> lines;  // at most seven
  bool operator==(const Opening&) const = default;
};
struct Unreadable {
  bool operator==(const Unreadable&) const = default;
};
}  // namespace card_content
using CardContent = std::variant<card_content::Titled, card_content::Opening, card_content::Unreadable>;

struct RecentCard {
  std::optional<std::uint64_t> episodes;  // a serial of more than one episode
  std::optional<std::uint64_t> stamp;     // Unix seconds: last opened, else last modified
  std::string path;                       // as the recent list holds it
  std::string name;
  CardContent content = card_content::Unreadable{};
  std::uint64_t words = 0;
  Paper paper = Paper::UsLetter;
  UrduFace urdu_face = UrduFace::Gulzar;
  bool operator==(const RecentCard&) const = default;
};

enum class RecentAction : std::uint8_t { ShowInFolder = 0, Duplicate = 1, Forget = 2 };

// The home screen's passing state while it is shown.
struct HomeState {
  std::optional<std::vector<RecentCard>> cards;  // none while loading
  std::optional<std::string> hovered;
  std::optional<std::string> menu;
  bool operator==(const HomeState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PreviewLine& line);
std::ostream& operator<<(std::ostream& os, const RecentCard& card);
std::ostream& operator<<(std::ostream& os, RecentAction action);

// The loading job's body: one card per existing recent file, in list order.
std::vector<RecentCard> load_recent_cards(const std::vector<std::string>& recent,
                                          const std::vector<OpenedStamp>& opened);
RecentCard read_title_meta(const std::string& path, const Script& script, bool is_serial, std::uint64_t episodes,
                           std::optional<std::uint64_t> stamp);
// The first line of a title-page value that is not blank once "*" and "_" are gone.
std::optional<std::string> first_plain_line(std::string_view value);
std::vector<PreviewLine> collect_opening_lines(const std::vector<Block>& blocks);
// The file name without its extension, as text.
std::string file_stem_text(const std::string& path);

void forget_recent_path(std::vector<std::string>& recent, std::string_view path);
void drop_recent_path_before_push(std::vector<std::string>& recent, std::string_view path);
void forget_opened_stamp(std::vector<OpenedStamp>& opened, std::string_view path);
void forget_reading_position(std::vector<ReadingPlace>& places, std::string_view path);
void forget_recent_card(std::vector<RecentCard>& cards, std::string_view path);
void drop_missing_recent_paths(std::vector<std::string>& recent);
void keep_stamps_of_recent_files(std::vector<OpenedStamp>& opened, const std::vector<std::string>& recent);
void keep_cards_of_recent_files(std::vector<RecentCard>& cards, const std::vector<std::string>& recent);

}  // namespace qirt::home
