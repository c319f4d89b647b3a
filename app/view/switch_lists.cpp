/*
 * Builds two lists to switch by: cards for the wordings of a block, and rows for the episodes of a
 * serial. Positions count from zero in the data and in the messages, and one is added only for the
 * number shown. The entry already in use looks different and does not switch: its wording card
 * takes no press, and the open episode's press closes the overlays. An episode's summary gives a
 * title, the title and word count give the detail text, and that goes into the button.
 */
#include "app/view/switch_lists.hpp"

#include <algorithm>

#include "app/state/message.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "app/view/pieces.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

namespace slot = ui::slot;

// Caps instead of cutting off high bits: 4294967296 becomes 4294967295, where a plain cast would
// give 0.
std::uint32_t clamp_count(std::uint64_t n) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX)); }

// An episode's label over its detail line; the open one raised, and its press
// only closes the list, the others switch to their episode.
gui::Element episode_button(bool urdu, std::uint64_t position, bool open, const std::string& detail) {
  const ui::UiText& t = ui::ui_text(urdu);
  // Position 0 is shown as episode 1, while `SwitchEpisode` below sends the 0.
  gui::Container heading(ui::strong_text(i18n::episode_label(t, urdu, clamp_count(position + 1)), 13.0f,
                                         palette_colour(open ? 8 : 9)));
  heading.width(gui::Length::fill()).clip(true).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(std::move(heading)).push(ui::align_to_start(urdu, ui::label(detail, 11.0f, palette_colour(10), false)));
  column.spacing(2).width(gui::Length::fill());
  gui::Button<Message> button{gui::Element(std::move(column))};
  button.width(gui::Length::fill()).padding(gui::Padding{6, 10, 6, 10}).style(style::segment(open));
  button.on_press(open ? Message(MessageTag::CloseOverlays) : Message(msg::SwitchEpisode{position}));
  return button;
}

}  // namespace

std::vector<gui::Element> alternate_cards(bool urdu, std::uint64_t block, const std::vector<Alternate>& wordings,
                                          std::size_t in_use, float text_width) {
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> cards;
  for (std::size_t n = 0; n < wordings.size(); ++n) {
    // With `in_use` past the last index no card is marked, and each one offers use and delete.
    const bool used = n == in_use;
    const std::string number = i18n::format_count(urdu, clamp_count(n + 1));
    gui::Text number_text = ui::colored_text(number, 11.0f, palette_colour(10));
    if (lang::base_direction(number) != BaseDirection::RightToLeft) number_text.font(ui::figtree(gui::Font::Weight::Medium));
    std::vector<gui::Element> header;
    header.push_back(std::move(number_text));
    header.push_back(gui::horizontal_space());
    if (used) {
      header.push_back(pill_label(t[slot::in_use], true));
    } else {
      ButtonContent use = ButtonContent::make(urdu, ButtonTone::Secondary, t[slot::use_this]);
      use.large = false;
      use.press(msg::UseAlternate{block, n});
      header.push_back(button_content(use));
      header.push_back(icon_button_with_tooltip(urdu, icons::waste_bin(), t[slot::delete_text], false,
                                                msg::DeleteAlternate{block, n}));
    }
    gui::Flex header_row = ui::mirrored_fill_row(urdu, 4, std::move(header));
    // A fixed height keeps the header rows equal whether they hold the pill or the buttons.
    header_row.height(gui::Length::fixed(30));
    // The wording sits on the side its own text starts at, while the header follows the interface,
    // so an English wording in the Urdu interface still starts on the left.
    const bool rtl = lang::base_direction(wordings[n].text) == BaseDirection::RightToLeft;
    gui::Flex column(gui::Axis::Vertical, {});
    column.push(std::move(header_row))
        .push(ui::align_to_start(rtl, ui::label_figtree(wordings[n].text, 13.0f, palette_colour(used ? 8 : 9), text_width)));
    column.spacing(6).width(gui::Length::fill());
    gui::Container card{gui::Element(std::move(column))};
    card.width(gui::Length::fill()).padding(gui::Padding{10, 12, 10, 12});
    // Both arms are wrapped in `ContainerStyleFn` so that the conditional has one type.
    card.style(used ? gui::ContainerStyleFn(style::card_selected) : gui::ContainerStyleFn(style::card));
    if (used) {
      cards.push_back(std::move(card));
    } else {
      // The whole card sends the same message as its use button. The card in use is pushed without
      // a mouse area, so pressing it does not choose it again.
      cards.push_back(gui::mouse_area<Message>(std::move(card))
                          .on_press(msg::UseAlternate{block, n})
                          .interaction(gui::Interaction::Pointer));
    }
  }
  return cards;
}

std::string episode_detail_text(bool urdu, std::string_view place, std::uint64_t words) {
  const ui::UiText& t = ui::ui_text(urdu);
  const std::string count = i18n::word_count(t, urdu, clamp_count(words));
  // With a place the count is shown even at 0 words; only without one does 0 turn into the
  // not-written text.
  if (!place.empty()) return std::string(place) + std::string(t[slot::list_separator]) + count;
  return words == 0 ? std::string(t[slot::not_written_yet]) : count;
}

std::string episode_title(const serial::EpisodeSummary& summary, const Vocabulary& vocabulary) {
  return scene_row_title(summary.opening, vocabulary);
}

std::vector<gui::Element> episode_rows(bool urdu, const std::vector<serial::EpisodeRow>& rows,
                                       const Vocabulary& vocabulary) {
  static const serial::EpisodeSummary nothing;
  std::vector<gui::Element> out;
  out.reserve(rows.size());
  for (const serial::EpisodeRow& row : rows) {
    // A row without a summary borrows the shared default one. That object is static and both arms
    // are lvalues of one type, so the reference binds without a copy and stays valid.
    const serial::EpisodeSummary& summary = row.summary ? *row.summary : nothing;
    out.push_back(episode_button(urdu, row.position, row.is_open,
                                 episode_detail_text(urdu, episode_title(summary, vocabulary), summary.words)));
  }
  return out;
}

}  // namespace qirt::view
