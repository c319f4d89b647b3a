/*
 * Builds the recent files of the home screen and the labels on their cards. view_recent_section
 * decides what stands there: a notice, blank cards while no loaded list exists, or the real cards.
 * Both grids share one column count and one set of sizes, so the layout holds still when the cards
 * arrive. The functions only read the App: presses and pointer moves leave as messages, and hover
 * and menu state come back through app.home, matched to a card by its path.
 */
#include "app/files/home_view.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/files/home_icons.hpp"
#include "app/files/home_page.hpp"
#include "app/files/open.hpp"
#include "app/files/prefs_file.hpp"
#include "app/files/unix_time.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/path_text.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::home {

namespace {

constexpr float kGap = 16.0f, kPageArea = 196.0f, kCaption = 54.0f;

msg::FileChoice choice(const std::string& path) { return msg::FileChoice{path, 0}; }

// An absent path matches nothing. Paths are compared through prefs::same_path, as they are for the
// open document, so a card is judged by one rule throughout.
bool same(const std::optional<std::string>& a, const std::string& b) { return a && prefs::same_path(*a, b); }

// A document that has no path yet matches no card.
bool is_open_document(const App& app, const std::string& path) {
  return app.path && prefs::same_path(app.path->string(), path);
}

// Script-aware text in Figtree Medium unless it runs right to left.
gui::Element fact_text(std::string_view content, float size, gui::Color colour) {
  if (lang::base_direction(content) == BaseDirection::RightToLeft) return ui::colored_text(content, size, colour);
  return ui::label_figtree(content, size, colour, 0);
}

// The last part of the caption. Unreadable cards and kinds outside this list give none, and
// card_facts then leaves the part out.
std::optional<std::string> kind_label(const RecentCard& card) {
  if (std::holds_alternative<card_content::Unreadable>(card.content)) return std::nullopt;
  switch (files::file_kind(card.path)) {
    case FileKind::Fountain: return "Fountain";
    case FileKind::Fdx: return "Final Draft";
    case FileKind::Docx: return "Word";
    case FileKind::Text: return "Text";
    case FileKind::InPage: return "InPage";
    default: return std::nullopt;
  }
}

// Rows of `columns` cells, a short last row padded with empty shares; mirrored in Urdu.
gui::Element grid(bool urdu, std::vector<gui::Element> cells, std::size_t columns) {
  std::vector<gui::Element> rows;
  // The step is `columns`, so it must be at least 1 or the loop would not end; card_columns sees
  // to that. Seven cells in three columns make rows of 3, 3 and 1, the last filled up with two
  // spaces so its card keeps the common width.
  for (std::size_t at = 0; at < cells.size(); at += columns) {
    std::vector<gui::Element> row;
    for (std::size_t i = at; i < std::min(cells.size(), at + columns); ++i) row.push_back(std::move(cells[i]));
    while (row.size() < columns) row.push_back(gui::space(gui::Length::fill(), gui::Length::shrink()));
    gui::Flex r = ui::row_from_list(urdu, std::move(row));
    r.spacing(kGap).width(gui::Length::fill());
    rows.push_back(std::move(r));
  }
  gui::Flex column = gui::column(std::move(rows));
  column.spacing(kGap).width(gui::Length::fill());
  return column;
}

gui::Element card_menu(const App& app, const RecentCard& card) {
  const bool urdu = app.ui_urdu;
  std::vector<gui::Element> entries;
  gui::Container folder(ui::align_to_start(urdu, fact_text(short_folder_text(card.path), 11, view::palette_colour(10))));
  folder.padding(gui::Padding{6, 10, 6, 10}).width(gui::Length::fill());
  entries.push_back(std::move(folder));
  gui::Container rule(ui::rule_horizontal());
  rule.padding(gui::Padding{4, 8, 4, 8}).width(gui::Length::fill());
  entries.push_back(std::move(rule));
  const ui::UiText& t = ui::ui_text(urdu);
  entries.push_back(card_menu_item(urdu, card, icons::folder(), t[ui::slot::show_in_folder], RecentAction::ShowInFolder));
  // Only a card whose content could be read offers a duplicate; showing the folder and removing
  // the entry need just the path.
  if (!std::holds_alternative<card_content::Unreadable>(card.content))
    entries.push_back(card_menu_item(urdu, card, icons::copy(), t[ui::slot::duplicate], RecentAction::Duplicate));
  entries.push_back(card_menu_item(urdu, card, view::icons::cross(), t[ui::slot::remove_from_recent], RecentAction::Forget));
  gui::Flex column = gui::column(std::move(entries));
  column.padding(6).width(gui::Length::fixed(196));
  gui::Container panel(std::move(column));
  panel.style(style::menu_panel);
  gui::Container place{gui::Element(std::move(panel))};
  // The panel hangs in the same corner as the dots button, and the 40 pixels on top leave that
  // button visible and within reach.
  place.padding(gui::Padding{40, 6, 6, 6}).width(gui::Length::fill()).align_x(urdu ? gui::Alignment::Start : gui::Alignment::End);
  return place;
}

}  // namespace

std::size_t card_columns(float width) {
  // Written as a negated test so that NaN is caught along with negative widths, before the cast to
  // an unsigned count.
  if (!(width >= 0)) return 1;
  // A row of n cards needs 196n + 16(n - 1) pixels, which is 212n - 16, so one gap is added before
  // dividing. A width of 620 gives 636 / 212 = 3 columns, 619 gives 2, and anything under 196 is
  // raised to 1.
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((width + kGap) / 212.0f)));
}

std::string short_folder_text(const std::string& path) {
  const std::filesystem::path file(path);
  // A bare file name has no folder, so the name itself stands in for one.
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : file;
  std::string shown = main::path_text(dir);
  // With HOME unset or empty the folder keeps its full path.
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::filesystem::path base = std::filesystem::path(home).lexically_normal();
    // Works on the text of the paths alone: the disk is not consulted and symbolic links are not
    // followed.
    const std::filesystem::path rel = dir.lexically_normal().lexically_relative(base);
    // A relative path that starts with ".." leads out of the home folder, and an empty one means
    // no relative form exists; both keep the full path. With a home of /home/u, /home/u/Scripts
    // becomes "~/Scripts" while /srv/x stays as it is.
    if (!rel.empty() && *rel.begin() != "..") {
      if (rel == ".") return "~";
      shown = "~/" + main::path_text(rel);
    }
  }
  // Counted in characters, not bytes, so a folder name in Urdu is not shortened sooner than a
  // Latin one.
  if (text::char_count(shown) <= 26) return shown;
  std::vector<std::string> parts;
  // Takes the parts from the real folder, not from the "~" form, and skips the root.
  // /home/u/Projects/Feature Films/Second Draft ends as "…/Feature Films/Second Draft". The last
  // two names are kept whole, so the result can still pass 26 characters.
  for (const auto& part : dir)
    if (!part.empty() && part != "/") parts.push_back(main::path_text(part));
  const std::size_t n = parts.size();
  if (n >= 2) return "…/" + parts[n - 2] + "/" + parts[n - 1];
  return "…/" + (n == 1 ? parts[0] : shown);
}

std::string card_facts(const App& app, const RecentCard& card, std::int64_t now) {
  const bool urdu = app.ui_urdu;
  const auto& t = ui::ui_text(urdu);
  std::vector<std::string> parts;
  // The open document shows this in place of its age. A card that is not open and has no stamp
  // starts with its length instead.
  if (is_open_document(app, card.path)) parts.push_back(std::string(t[ui::slot::open_now]));
  else if (card.stamp) {
    // A stamp read from the preferences may be any number: past the largest
    // signed one it is in the far future, as that one is.
    const auto stamp = static_cast<std::int64_t>(std::min<std::uint64_t>(*card.stamp, INT64_MAX));
    parts.push_back(view::relative_age_label(urdu, stamp, now));
  }
  // Episodes, when the card has them, replace the word count; the two are not shown together.
  parts.push_back(card.episodes ? i18n::episode_count(t, urdu, static_cast<std::uint32_t>(*card.episodes))
                                : i18n::word_count(t, urdu, static_cast<std::uint32_t>(card.words)));
  if (auto kind = kind_label(card)) parts.push_back(*kind);
  std::string out;
  // The separator goes in only once something stands before it, so a missing part leaves no stray
  // mark.
  for (const auto& part : parts) out += (out.empty() ? "" : (urdu ? " | " : " · ")) + part;
  return out;
}

// Looks like an input but is a button: nothing is typed here, and pressing it sends the message
// that toggles the command bar.
gui::Element view_search_field(bool urdu) {
  const std::string_view search = ui::ui_text(urdu)[ui::slot::search];
  gui::Container label(ui::nudge_text(search, ui::colored_text(search, 12, view::palette_colour(10))));
  label.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  std::vector<gui::Element> parts;
  parts.push_back(view::tinted_icon(view::icons::magnifier(), 15, 10));
  parts.push_back(std::move(label));
  parts.push_back(ui::badge(view::ctrl_hint("K")));
  gui::Flex row = ui::mirrored_row(urdu, 8, std::move(parts));
  row.height(gui::Length::fill());
  gui::Button<Message> b = gui::button<Message>(std::move(row));
  b.width(gui::Length::fixed(200)).height(gui::Length::fixed(32)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::field_button).on_press(Message(MessageTag::ToggleCommandBar));
  return b;
}

gui::Element view_no_recent(bool urdu) {
  const ui::UiText& t = ui::ui_text(urdu);
  gui::Flex column = gui::column(
      ui::align_to_start(urdu, view::role_text(view::TextRole::Strong, t[ui::slot::no_scripts_yet], view::palette_colour(9))),
      ui::align_to_start(urdu, ui::colored_text(t[ui::slot::the_scripts_you_open_or], 12, view::palette_colour(10))));
  column.spacing(4).width(gui::Length::fill());
  gui::Container box(std::move(column));
  box.padding(gui::Padding{24, 18, 24, 18}).width(gui::Length::fill()).style(style::outlined_box);
  return box;
}

// Mirrors the measures of view_home: padding 8, a page area of 196, spacing 10 and a caption of
// 54. A change to one of these there has to be made here too, or the grid will shift when the
// cards load.
std::vector<gui::Element> placeholder_cards(std::size_t entries) {
  std::vector<gui::Element> cards;
  cards.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    gui::Container box(gui::space(gui::Length::fill(), gui::Length::fixed(kPageArea)));
    box.width(gui::Length::fill()).style(style::sunken_panel);
    gui::Flex column = gui::column(std::move(box), gui::space(gui::Length::fill(), gui::Length::fixed(kCaption)));
    column.spacing(10.0f);
    gui::Container card(std::move(column));
    card.padding(8).width(gui::Length::fill()).style(style::outlined_box);
    cards.push_back(std::move(card));
  }
  return cards;
}

// The clock reading is passed in rather than taken per card, so two files with the same stamp
// cannot show different ages.
std::vector<gui::Element> collect_card_views(const std::vector<RecentCard>& cards, const App& app, std::int64_t now) {
  std::vector<gui::Element> views;
  views.reserve(cards.size());
  for (const RecentCard& card : cards) views.push_back(view_home(app, card, now));
  return views;
}

gui::Element view_card_rows(bool urdu, std::size_t count, float width) {
  return grid(urdu, placeholder_cards(count), card_columns(width));
}

gui::Element view_recent_grid(const App& app, const std::vector<RecentCard>& cards, float width) {
  // One clock reading for every card of the pass.
  const std::int64_t now = static_cast<std::int64_t>(files::unix_seconds());
  return grid(app.ui_urdu, collect_card_views(cards, app, now), card_columns(width));
}

gui::Element card_menu_item(bool urdu, const RecentCard& card, const gui::SvgHandle& icon, std::string_view label,
                            RecentAction action) {
  std::vector<gui::Element> parts;
  parts.push_back(view::tinted_icon(icon, 15, 9));
  parts.push_back(ui::colored_text(label, 13, view::palette_colour(8)));
  gui::Flex row = ui::mirrored_row(urdu, 8, std::move(parts));
  row.height(gui::Length::fill());
  gui::Container line(std::move(row));
  line.width(gui::Length::fill()).height(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  gui::Button<Message> b = gui::button<Message>(std::move(line));
  b.width(gui::Length::fill()).height(gui::Length::fixed(30)).padding(gui::Padding{0, 10, 0, 10});
  b.style(style::list_row_button(false));
  // The card is named by its path and not by its place in the list, so the message still means the
  // same file if the list changes before it is handled.
  b.on_press(Message(msg::RecentCardAction{choice(card.path), static_cast<std::uint8_t>(action)}));
  return b;
}

gui::Element view_home(const App& app, const RecentCard& card, std::int64_t now) {
  const bool urdu = app.ui_urdu;
  const bool open = is_open_document(app, card.path);
  // Without home state no card has a menu or a hover, and the card is drawn plain.
  const bool menu = app.home && same(app.home->menu, card.path);
  // An open menu keeps the dots in place even after the pointer has left the card, because the
  // same button also dismisses the menu.
  const bool more = app.home && (menu || same(app.home->hovered, card.path));

  gui::Container page(card_page(urdu, card));
  page.width(gui::Length::fill()).height(gui::Length::fixed(kPageArea)).center_x().style(style::sunken_panel);
  // Later layers lie over earlier ones: the page, then the dots, then the menu.
  std::vector<gui::Element> layers;
  layers.push_back(std::move(page));
  if (more) {
    gui::Button<Message> dots = gui::button<Message>(view::tinted_icon(icons::three_dots(), 16, 9));
    dots.padding(4).style(style::small_ghost_button);
    // Works as a toggle: it sends an empty choice while this card's menu is open and the card's
    // path otherwise.
    dots.on_press(Message(msg::OpenRecentCardMenu{menu ? std::nullopt : std::optional(choice(card.path))}));
    gui::Container corner(view::with_tooltip(urdu, std::move(dots), ui::ui_text(urdu)[ui::slot::more_225], std::nullopt,
                                             gui::TooltipPosition::Bottom));
    corner.padding(6).width(gui::Length::fill()).align_x(urdu ? gui::Alignment::Start : gui::Alignment::End);
    layers.push_back(std::move(corner));
  }
  if (menu) layers.push_back(card_menu(app, card));

  gui::Container name(ui::align_to_start(urdu, ui::label(card.name, 13, view::palette_colour(8), true)));
  name.width(gui::Length::fill()).height(gui::Length::fixed(28)).center_y();
  gui::Flex caption = gui::column(std::move(name),
                                  ui::align_to_start(urdu, fact_text(card_facts(app, card, now), 11, view::palette_colour(10))));
  // The caption's height is fixed, so cards in a row stay equal however long their names and facts
  // are.
  caption.spacing(3).width(gui::Length::fill()).height(gui::Length::fixed(kCaption)).padding(gui::Padding{0, 4, 0, 4});

  gui::Flex body = gui::column(gui::Stack(std::move(layers)), std::move(caption));
  body.spacing(10);
  gui::Button<Message> b = gui::button<Message>(std::move(body));
  b.padding(8).width(gui::Length::fill()).style(style::card_button(open));
  b.on_press(Message(msg::OpenRecent{choice(card.path)}));
  // Wraps the whole card button, so hover and right press answer anywhere on the card, while a
  // plain press on the button opens the file.
  gui::MouseArea<Message> area(std::move(b));
  area.on_enter(Message(msg::HoverRecentCard{choice(card.path)}));
  // Leaving carries no path: it clears the hover instead of naming the card that was left.
  area.on_exit(Message(msg::HoverRecentCard{std::nullopt}));
  area.on_right_press(Message(msg::OpenRecentCardMenu{choice(card.path)}));
  return area;
}

gui::Element view_recent_section(const App& app, float width) {
  // Until the cards are loaded, the recent list is all there is to go by: its length sets the
  // number of blank cards, and an empty list goes straight to the notice.
  if (!app.home || !app.home->cards) {
    if (app.recent.empty()) return view_no_recent(app.ui_urdu);
    return view_card_rows(app.ui_urdu, app.recent.size(), width);
  }
  // Once loaded, the cards decide and not app.recent, so an empty set shows the notice even if the
  // recent list has entries.
  if (app.home->cards->empty()) return view_no_recent(app.ui_urdu);
  return view_recent_grid(app, *app.home->cards, width);
}

}  // namespace qirt::home

namespace qirt::view {

std::string relative_age_label(bool urdu, std::int64_t stamp, std::int64_t now) {
  // Stamps come from files: an age that does not fit is as old, or as new, as
  // one can be.
  std::int64_t age = 0;
  // The difference can only overflow upwards when the stamp is negative and downwards when it is
  // not, so the stamp's sign tells which end to take.
  if (__builtin_sub_overflow(now, stamp, &age)) age = stamp < 0 ? INT64_MAX : INT64_MIN;
  const ui::UiText& t = ui::ui_text(urdu);
  // Covers negative ages as well, so no later step divides one.
  if (age <= 59) return std::string(t[ui::slot::just_now]);
  namespace slot = ui::slot;
  struct Unit { std::int64_t upto, seconds; std::size_t one, many; };
  // Rows must stay in rising order, since the first limit that holds the age wins; each limit is
  // one second short of the next unit. Months count as 30 days and years as 365. An age of 7300
  // passes 3599, fits 86399 and gives 7300 / 3600 = 2 hours. At 364 days the result is 12 months,
  // and one day later it is 1 year.
  static constexpr Unit units[] = {{3599, 60, slot::min_458, slot::min_459},
                                   {86399, 3600, slot::hour, slot::hours},
                                   {2591999, 86400, slot::day_462, slot::days_463},
                                   {31535999, 2592000, slot::month, slot::months},
                                   {INT64_MAX, 31536000, slot::year, slot::years}};
  for (const Unit& u : units) {
    if (age > u.upto) continue;
    // Capped before it is narrowed: the largest age is about 292 billion years, far more than 32
    // bits hold.
    const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(age / u.seconds, UINT32_MAX));
    return i18n::time_ago(t, urdu, n, t[u.one], t[u.many]);
  }
  // Not reached, because the last row's limit takes in the largest age there is.
  return {};
}

}  // namespace qirt::view
