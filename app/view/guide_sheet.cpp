/*
 * Builds the guide as a modal sheet: chapter buttons beside the topic cards of the shown chapter,
 * with the overall progress below. All progress comes from the topic keys in app.visited_topics,
 * which tried looks up for the chapter fractions, the cards and the total alike. The buttons and
 * the cards both take the current chapter from shown_guide_chapter, so the marked button and the
 * visible topics agree. Presses send messages, and nothing here changes App.
 */
#include "app/view/guide_sheet.hpp"

#include <algorithm>

#include "app/view/aligned_header.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/state/messages/screens.hpp"
#include "app/view/button_content.hpp"
#include "app/editing/help.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/sheets.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

constexpr std::size_t success_slot = 20;

// Compares whole keys, so a topic whose key is changed counts as untried again for anyone who had
// tried it.
bool tried(const App& app, std::string_view key) {
  return std::find(app.visited_topics.begin(), app.visited_topics.end(), key) != app.visited_topics.end();
}

// Points the way reading goes on: left for right-to-left, right otherwise. Both handles are made
// on the first call, whichever is asked for, and the returned reference stays valid afterwards.
const gui::SvgHandle& chevron(bool rtl) {
  static const gui::SvgHandle right = stroked_icon("<path d=\"M8 5L13 10L8 15\"/>");
  static const gui::SvgHandle left = stroked_icon("<path d=\"M12 5L7 10L12 15\"/>");
  return rtl ? left : right;
}

gui::Element chapter_button(const App& app, std::size_t i, const GuideChapter& chapter) {
  const bool rtl = app.ui_urdu;
  const ui::Palette& p = theme::current_palette();
  const bool selected = i == shown_guide_chapter(app);
  const auto n = static_cast<std::uint32_t>(chapter.topics.size());
  const auto t = static_cast<std::uint32_t>(
      std::count_if(chapter.topics.begin(), chapter.topics.end(), [&](const GuideTopic& g) { return tried(app, g.key); }));
  // With 3 of 5 topics tried the row shows the fraction; at 5 of 5 the check takes its place. A
  // chapter without topics gets the check as well, since 0 < 0 is false.
  gui::Element progress = t < n ? gui::Element(ui::colored_text(i18n::tried_fraction(ui::ui_text(rtl), rtl, t, n), 11,
                                                                p.text_muted))
                                : tinted_icon(icons::check(), 14, success_slot);
  std::vector<gui::Element> parts;
  parts.push_back(ui::stable_label(rtl ? chapter.urdu_title : chapter.english_title, 13, selected,
                                   selected ? p.text : p.text_secondary));
  parts.push_back(gui::horizontal_space());
  parts.push_back(std::move(progress));
  gui::Container box(ui::mirrored_fill_row(rtl, 8, std::move(parts)));
  box.width(gui::Length::fill()).height(gui::Length::fixed(rtl ? 38.0f : 34.0f)).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(box));
  b.width(gui::Length::fill()).padding(gui::Padding{0, 12, 0, 12}).style(style::list_row_button(selected));
  b.on_press(Message(msg::OpenGuideChapter{i}));
  return b;
}

gui::Element tried_marker(bool rtl, const ui::UiText& t) {
  std::vector<gui::Element> parts;
  parts.push_back(tinted_icon(icons::check(), 14, success_slot));
  parts.push_back(ui::colored_text(t[ui::slot::tried], 12, theme::current_palette().text_muted));
  return ui::mirrored_row(rtl, 6, std::move(parts));
}

gui::Element topic_card(const App& app, const GuideTopic& topic) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const ui::Palette& p = theme::current_palette();
  const bool done = tried(app, topic.key);
  gui::Container title(ui::strong_text_str(rtl ? topic.urdu_title : topic.english_title, 15, p.text));
  title.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  // The card leaves its body a little less than 560 beside the list's scroll
  // bar; lines broken for right-to-left text must fit what is really there.
  constexpr float body_width = 540;
  // The bodies name keys as the keyboard sheet does.
  gui::Element body =
      ui::label_figtree(ui::shortcut_label(rtl ? topic.urdu_body : topic.english_body), 13, p.text_secondary, body_width);

  // The message gets its own copy of the key, so it does not depend on the guide's storage. The
  // first-time button and the repeat button both send it.
  const Message try_message(msg::OpenGuideTopic{std::string(topic.key)});
  std::vector<gui::Element> parts;
  if (!topic.key_hints.empty()) parts.push_back(ui::spaced_parts_row(printable_keys(topic.key_hints), rtl));
  // Takes up the free width, which pushes the button or marker to the far edge whether or not
  // there are key hints before it.
  parts.push_back(gui::horizontal_space());
  // An untried topic gets one button, worded by whether can_try holds. A tried one shows the
  // marker, with a quiet button to repeat it if it can be tried. Each branch adds exactly two
  // items, an empty space filling in where there is only one to show.
  if (!done) {
    ButtonContent b = ButtonContent::make(rtl, ButtonTone::Secondary, t[help::can_try(topic) ? ui::slot::try_it : ui::slot::got_it]);
    parts.push_back(gui::space(gui::Length::shrink(), gui::Length::shrink()));
    parts.push_back(button_content(b.press(try_message)));
  } else if (help::can_try(topic)) {
    ButtonContent b = ButtonContent::make(rtl, ButtonTone::Quiet, t[ui::slot::try_it]);
    parts.push_back(button_content(b.press(try_message)));
    parts.push_back(tried_marker(rtl, t));
  } else {
    parts.push_back(gui::space(gui::Length::shrink(), gui::Length::shrink()));
    parts.push_back(tried_marker(rtl, t));
  }
  gui::Flex column = gui::column(std::move(title), std::move(body), ui::mirrored_fill_row(rtl, 8, std::move(parts)));
  column.spacing(10).width(gui::Length::fill());
  gui::Container card(std::move(column));
  card.width(gui::Length::fill()).padding(gui::Padding{14, 16, 14, 16}).style(style::subtle_box);
  return card;
}

gui::Element topic_list(const App& app) {
  const bool rtl = app.ui_urdu;
  const auto& chapters = help::guide_sections();
  const std::size_t current = shown_guide_chapter(app);
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(12).width(gui::Length::fill());
  for (const GuideTopic& topic : chapters[current].topics) column.push(topic_card(app, topic));
  // The last chapter has no next one, and this test also guards the lookup of current + 1.
  if (current + 1 < chapters.size()) {
    const GuideChapter& next = chapters[current + 1];
    ButtonContent b = ButtonContent::make(rtl, ButtonTone::Quiet, rtl ? next.urdu_title : next.english_title);
    b.icon = chevron(rtl);
    b.press(Message(msg::OpenGuideChapter{current + 1}));
    column.push(view::aligned_header(rtl, b));
  }
  gui::Container padded(std::move(column));
  padded.width(gui::Length::fill());
  return gui::scrollable<Message>(std::move(padded))
      .height(gui::Length::shrink())
      .scrollbar_width(10)
      .scroller_width(10)
      .style(style::scrollable);
}

gui::Element progress_row(const App& app) {
  const bool rtl = app.ui_urdu;
  const std::size_t done = tried_topic_count(app);
  // Both counts become floats before dividing, as whole-number division would give 0 until every
  // topic was tried. The bar ends full only if guide_topic_count equals the number of topics in
  // guide_sections.
  gui::Container bar(share_bar(rtl, static_cast<float>(done) / static_cast<float>(help::guide_topic_count), 4, BarTone::Accent));
  bar.width(gui::Length::fixed(200));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(bar));
  parts.push_back(ui::colored_text(i18n::tried_count(ui::ui_text(rtl), rtl, static_cast<std::uint32_t>(done),
                                                   static_cast<std::uint32_t>(help::guide_topic_count)),
                                   12, theme::current_palette().text_secondary));
  gui::Flex row = ui::mirrored_row(rtl, 12, std::move(parts));
  gui::Container place(std::move(row));
  place.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return place;
}

}  // namespace

// The number in App may lie past the end, so it is clamped: with 6 chapters, 9 gives 5. This needs
// guide_section_count to be at least 1 and to match the size of guide_sections, because topic_list
// indexes with the result unchecked.
std::size_t shown_guide_chapter(const App& app) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(app.guide_chapter, help::guide_section_count - 1));
}

// Walks the guide's topics rather than visited_topics, so a repeated key or one the guide no
// longer has does not raise the total.
std::size_t tried_topic_count(const App& app) {
  std::size_t n = 0;
  for (const GuideChapter& c : help::guide_sections())
    for (const GuideTopic& t : c.topics) n += tried(app, t.key);
  return n;
}

std::string printable_keys(const std::vector<std::string_view>& shortcuts) {
  std::string out;
  // The two spaces go in front of each shortcut but the first, which finds out still empty. No
  // shortcuts give an empty string.
  for (std::string_view keys : shortcuts) out += (out.empty() ? "" : "  ") + ui::shortcut_label(keys);
  return out;
}

gui::Element view_guide_sheet(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  gui::Flex chapters(gui::Axis::Vertical, {});
  chapters.spacing(2).width(gui::Length::fixed(210));
  for (std::size_t i = 0; i < help::guide_section_count; ++i) chapters.push(chapter_button(app, i, help::guide_sections()[i]));
  std::vector<gui::Element> body;
  body.push_back(std::move(chapters));
  body.push_back(ui::rule_vertical());
  body.push_back(topic_list(app));
  gui::Flex row = ui::row_from_list(rtl, std::move(body));
  row.spacing(20).width(gui::Length::fill());
  gui::Flex column = gui::column(
      sheet_header(rtl, t[ui::slot::learn_qirt], t[ui::slot::a_few_minutes_chapter_by], Message(MessageTag::ToggleGuide)),
      std::move(row), ui::rule_horizontal(), progress_row(app));
  // body_width in topic_card hangs on these numbers. 900 less the side padding of 64, the chapter
  // column's 210 and two gaps of 20 leaves 586 for the rule and the list, and a card's own padding
  // takes 32 more. After a change to any of them, work out that 540 again.
  column.spacing(18).width(gui::Length::fixed(900)).padding(gui::Padding{24, 32, 24, 32});
  // A viewport 900 high gives 828 here; below 392 the floor of 320 takes over.
  return modal_sheet(std::move(column), 64, std::max(app.viewport_height - 72, 320.0f));
}

}  // namespace qirt::view
