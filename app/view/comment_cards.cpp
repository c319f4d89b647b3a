/*
 * Turns collected comments into clickable cards. A caller first filters the entries with
 * collect_shown_comments, which returns pointers into the entry vector, and then passes them to
 * comment_cards, so that vector must stay alive and unchanged until the cards are built. Each card
 * finds its scene by walking back through the script's blocks and words its day against the date
 * passed as `today`. Nothing is changed here: a press only yields a message that carries the
 * entry's block and, for the buttons, its index.
 */
#include "app/view/comment_cards.hpp"

#include <algorithm>

#include "app/state/messages/comments.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/view/date_label.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/navigator_rows.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

// A text placed on its own reading side; text without a strong direction
// follows the interface.
gui::Element by_direction(bool urdu, std::string_view text, float size, std::size_t slot, bool bold) {
  const BaseDirection d = lang::base_direction(text);
  // A quote of digits alone can lack a strong direction and then goes right in the Urdu interface,
  // left otherwise. A left-to-right text stays left in both.
  const bool rtl = d == BaseDirection::RightToLeft || (d == BaseDirection::Neutral && urdu);
  gui::Container c(ui::label(text, size, palette_colour(slot), bold));
  c.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return c;
}

gui::Element comment_card(const palette::CommentEntry& entry, bool urdu, const Script& script,
                          const CommentTooltips& tips, std::string_view today) {
  const Comment& c = *entry.comment;
  const std::size_t b = entry.block, i = entry.index;
  std::vector<gui::Element> lines;
  gui::Container scene(ui::label(comment_scene_line(script, b), 11.0f, palette_colour(10), true));
  scene.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  lines.push_back(std::move(scene));
  // A comment without a quote gets no line at all, rather than an empty pair of marks.
  if (!c.quote.empty()) lines.push_back(by_direction(urdu, "\u201C" + c.quote + "\u201D", 12.0f, 10, false));
  // A resolved comment's text takes the same palette slot as its scene and quote, so it no longer
  // stands out from them.
  lines.push_back(by_direction(urdu, c.text, 13.0f, c.resolved ? 10 : 8, false));

  std::vector<gui::Element> footer;
  footer.push_back(ui::colored_text(relative_day_label(urdu, c.day, today), 11.0f, palette_colour(10)));
  footer.push_back(gui::horizontal_space());
  // The message carries the state to set, not a request to flip it, so the button and its flag
  // must stay paired: reopen sends false, resolve sends true.
  if (c.resolved)
    footer.push_back(icon_button_with_tooltip(urdu, icons::turn_back(), tips.reopen, false,
                                              Message(msg::SetCommentResolved{b, i, false})));
  else
    footer.push_back(icon_button_with_tooltip(urdu, icons::check(), tips.resolve, false,
                                              Message(msg::SetCommentResolved{b, i, true})));
  footer.push_back(icon_button_with_tooltip(urdu, icons::pencil(), tips.edit, false, Message(msg::EditComment{b, i})));
  footer.push_back(danger_icon_button(urdu, icons::waste_bin(), tips.remove, Message(msg::DeleteComment{b, i})));
  gui::Flex footer_row = ui::mirrored_fill_row(urdu, 2.0f, std::move(footer));
  lines.push_back(std::move(footer_row));

  gui::Flex stack = gui::column(std::move(lines));
  stack.spacing(4.0f).width(gui::Length::fill());
  gui::Container card(std::move(stack));
  card.width(gui::Length::fill()).padding(gui::Padding{10, 12, 10, 12}).style(style::card);
  gui::MouseArea<Message> area{gui::Element(std::move(card))};
  area.on_press(Message(msg::GoToComment{b}));
  return area;
}

}  // namespace

std::vector<const palette::CommentEntry*> collect_shown_comments(const std::vector<palette::CommentEntry>& entries,
                                                                 bool show_resolved) {
  std::vector<const palette::CommentEntry*> out;
  for (const palette::CommentEntry& e : entries)
    if (show_resolved || !e.comment->resolved) out.push_back(&e);
  return out;
}

std::string comment_scene_line(const Script& script, std::size_t block) {
  // The loop starts one past the block because `at--` is tested first: block 4 of 10 gives at = 5,
  // and the body sees 4, 3, down to 0. The min keeps a block beyond the end inside the vector, and
  // an empty script skips the loop.
  for (std::size_t at = std::min(block + 1, script.blocks.size()); at-- > 0;) {
    const Block& b = script.blocks[at];
    if (b.kind == BlockKind::SceneHeading) return scene_row_title(b.text, script.vocabulary);
  }
  return {};
}

std::vector<gui::Element> comment_cards(const std::vector<const palette::CommentEntry*>& shown, const ui::UiText&,
                                        bool urdu, const Script& script, const CommentTooltips& tooltips,
                                        std::string_view today) {
  std::vector<gui::Element> cards;
  for (const palette::CommentEntry* e : shown)
    if (e && e->comment) cards.push_back(comment_card(*e, urdu, script, tooltips, today));
  return cards;
}

}  // namespace qirt::view
