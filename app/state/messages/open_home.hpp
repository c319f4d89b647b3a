#pragma once
// Payloads of opening documents, the home screen and the starting points.

#include "app/state/home_cards.hpp"
#include "app/state/messages/payload.hpp"

namespace qirt::msg {

struct OpenFileChosen { QIRT_PAYLOAD(OpenFileChosen); std::optional<FileChoice> file; };
struct OpenPath { QIRT_PAYLOAD(OpenPath); FileChoice file; };
struct OpenRecent { QIRT_PAYLOAD(OpenRecent); FileChoice file; };
struct HoverRecentCard { QIRT_PAYLOAD(HoverRecentCard); std::optional<FileChoice> file; };
struct OpenRecentCardMenu { QIRT_PAYLOAD(OpenRecentCardMenu); std::optional<FileChoice> file; };
struct RecentCardAction { QIRT_PAYLOAD(RecentCardAction); FileChoice file; std::uint8_t action = 0; };
// The copy made, or the error text.
struct DuplicateFinished { QIRT_PAYLOAD(DuplicateFinished); std::variant<FileChoice, std::string> outcome; };
struct RecentCardsLoaded { QIRT_PAYLOAD(RecentCardsLoaded); std::vector<home::RecentCard> cards; };
struct NewFromTemplate { QIRT_PAYLOAD(NewFromTemplate); std::uint8_t template_kind = 0; };

}  // namespace qirt::msg
