#pragma once
// The home screen's records: the card of each recent script, as the
// background loading fills it in, and what the screen keeps while shown.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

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

}  // namespace qirt::home
