#pragma once
// The rows of the settings and of the smaller panels: a setting row (label
// and control), a link row, heading rows, a titled group on a card, the
// inset that places a panel at its edge, and the title-field switch rows.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/state/message.hpp"
#include "qirt/core/model.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::view {

// Label at the reading start, control at the end; 40 high, 44 in Urdu.
// Any control widget: the key status and the model row use it as well.
gui::Element setting_row(bool rtl, std::string_view label, gui::Element control);
gui::Element settings_link_row(bool rtl, std::string_view label, std::optional<std::string> value, Message message);
gui::Element title_row(bool rtl, std::string_view title, std::optional<gui::Element> trailing);
gui::Element caption_row(bool rtl, std::string_view caption, std::optional<gui::Element> trailing);
gui::Element settings_group(bool rtl, std::string_view title, std::vector<gui::Element> rows);
// With no leading inset the element stands 12 px from the trailing edge;
// with one, that far from the leading edge.
gui::Element inset_block(bool rtl, std::optional<float> leading, float top, gui::Element element);

// The keys of the seven title-field kinds, by index.
inline constexpr std::array<std::string_view, 7> kTitleFieldKeys = {
    "Title", "Credit", "Author", "Source", "Episode title", "Draft date", "Contact"};
// One switch row per label, kinds from `first`; a kind is on when its field exists and is not hidden.
std::vector<gui::Element> title_field_rows(const std::vector<std::string>& labels, std::size_t first,
                                           const TitlePage& title, bool rtl);

}  // namespace qirt::view
