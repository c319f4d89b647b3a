#include "app/view/view.hpp"

#include "app/files/home_view.hpp"
#include "app/files/unix_time.hpp"
#include "app/reports/report_screen.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/panels/editor_area.hpp"
#include "app/panels/shortcuts_sheet.hpp"
#include "app/panels/sidebar.hpp"
#include "app/panels/top_bar.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/about_panel.hpp"
#include "app/view/ai_panel.hpp"
#include "app/view/alternates_panel.hpp"
#include "app/view/board_screen.hpp"
#include "app/view/checks_panel.hpp"
#include "app/view/episode_popover.hpp"
#include "app/view/chooser_sheet.hpp"
#include "app/view/command_bar.hpp"
#include "app/view/comments_panel.hpp"
#include "app/view/comparison_screen.hpp"
#include "app/view/export_panel_view.hpp"
#include "app/view/keywords_panel.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/guide_sheet.hpp"
#include "app/view/home_screen.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/profile_panel.hpp"
#include "app/view/rename_dialog.hpp"
#include "app/view/scene_note_panel.hpp"
#include "app/view/scene_strip.hpp"
#include "app/view/settings_panel.hpp"
#include "app/view/title_page_panel.hpp"
#include "app/view/toast.hpp"
#include "app/view/tooltip.hpp"
#include "app/view/versions_panel_view.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

// A slot of the base or layer list that holds nothing this pass. Every entry
// keeps its slot, so the widgets above keep their state (focus, caret,
// scroll) when something below comes or goes.
gui::Element empty_slot() { return gui::space(gui::Length::shrink(), gui::Length::shrink()); }

gui::Alignment leading(bool rtl) { return rtl ? gui::Alignment::End : gui::Alignment::Start; }

// Padding on the leading side only.
gui::Padding leading_padding(bool rtl, float top, float amount) {
  return rtl ? gui::Padding{top, amount, 0, 0} : gui::Padding{top, 0, 0, amount};
}

// The layers of the main area, bottom first, one slot each. The board, the
// scene strip and the full screens join their slots as they are built; the
// pages stay built beneath them all.
std::vector<gui::Element> base_list(const App& app) {
  std::vector<gui::Element> base;
  base.push_back(view_editor_area(app));
  const bool board = app.board_scope != 2 && !app.focus_mode;
  const bool full_screen = app.comparison || app.report_open || app.home;
  base.push_back(board ? gui::opaque(board_screen(app)) : empty_slot());
  // The strip is not opaque: the pages beside its ticks keep their pointer.
  const bool strip = !sidebar_on_screen(app) && !app.focus_mode && app.board_scope == 2 && !full_screen;
  base.push_back(strip ? view_scene_strip(app) : empty_slot());
  // Comparison, report or home; the comparison wins over the report. A full
  // screen is opaque to the pointer, so nothing beneath it reacts.
  if (app.comparison) {
    base.push_back(gui::opaque(comparison_screen(app, static_cast<std::int64_t>(files::unix_seconds()))));
  } else if (app.report_open) {
    base.push_back(gui::opaque(report::screen_view(app)));
  } else if (app.home) {
    base.push_back(gui::opaque(home_screen(app)));
  } else {
    base.push_back(empty_slot());
  }
  return base;
}

gui::Element main_area(const App& app, bool rtl) {
  gui::Element top;
  if (app.focus_mode) {
    top = empty_slot();
  } else {
    top = top_bar(app, sidebar_on_screen(app));
  }
  gui::Stack layers(base_list(app));
  layers.width(gui::Length::fill()).height(gui::Length::fill());
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(std::move(top)).push(std::move(layers));
  column.width(gui::Length::fill()).height(gui::Length::fill());
  gui::Container area(std::move(column));
  area.width(gui::Length::fill()).height(gui::Length::fill()).style(style::window_background);
  area.padding(leading_padding(rtl, 0, main_area_inset(app)));
  return area;
}

// The strip over the sidebar reads only the direction and the look.
struct HeaderFacts {
  bool rtl = false;
  theme::Look look;
  bool operator==(const HeaderFacts&) const = default;
};

gui::Element header_strip(const HeaderFacts& f) {
  const bool rtl = f.rtl;
  const ui::UiText& t = ui::ui_text(rtl);
  gui::Element toggle = with_tooltip(rtl, sized_icon_button(icons::sidebar(), 0, Message(MessageTag::ToggleRail)),
                                     t[ui::slot::show_or_hide_scenes], "\\", TooltipPosition::Bottom);
  std::vector<gui::Element> inner_parts;
  inner_parts.push_back(gui::horizontal_space());
  inner_parts.push_back(std::move(toggle));
  gui::Flex inner = ui::mirrored_fill_row(rtl, 0, std::move(inner_parts));
  gui::Flex strip(gui::Axis::Horizontal, {});
  strip.push(gui::fixed_space(0, 0)).push(std::move(inner));
  strip.padding(gui::Padding{0, 8, 0, 8}).height(gui::Length::fixed(top_bar_height)).align(gui::Alignment::Center);
  strip.width(gui::Length::fill());
  return gui::mouse_area<Message>(std::move(strip))
      .on_press(Message(MessageTag::TitleBarPressed))
      .on_double_click(Message(MessageTag::TitleBarDoubleClicked));
}

// Which of the sidebar's navigation buttons are lit: built again only when one changed.
struct NavigationFacts {
  bool rtl = false, starting_points = false, search = false, home = false;
  theme::Look look;
  bool operator==(const NavigationFacts&) const = default;
};

gui::Element navigation_of(const NavigationFacts& f) {
  const bool rtl = f.rtl;
  const ui::UiText& t = ui::ui_text(rtl);
  gui::Flex column(gui::Axis::Vertical, {});
  column.spacing(2);
  column.push(rail_button(rtl, icons::new_page(), t[ui::slot::new_script], ctrl_hint("N"), f.starting_points,
                          Message(MessageTag::ShowStartingPoints)));
  column.push(rail_button(rtl, icons::magnifier(), t[ui::slot::search], ctrl_hint("K"), f.search,
                          Message(MessageTag::ToggleCommandBar)));
  gui::Element home = rail_button(rtl, icons::house(), t[ui::slot::home], ctrl_hint("⇧H"), f.home,
                                  Message(MessageTag::ToggleHome));
  // On the home screen the button only marks where the writer is: a layer
  // over it takes the press, so it does not toggle back to the pages.
  if (f.home) home = gui::stack(std::move(home), gui::opaque(gui::space(gui::Length::fill(), gui::Length::fill())));
  column.push(std::move(home));
  gui::Container box(std::move(column));
  box.padding(gui::Padding{0, 8, 14, 8}).width(gui::Length::fill());
  return box;
}

gui::Element navigation(const App& app, bool rtl) {
  return gui::lazy(NavigationFacts{rtl, app.starting_points_open, app.command_query.has_value(), app.home.has_value(),
                                   theme::current_look()},
                   navigation_of);
}

gui::Element sidebar_row(const App& app, bool rtl) {
  gui::Flex column(gui::Axis::Vertical, {});
  column.push(gui::lazy(HeaderFacts{rtl, theme::current_look()}, header_strip)).push(navigation(app, rtl)).push(view_sidebar(app));
  column.height(gui::Length::fill());
  gui::Container panel(std::move(column));
  panel.width(gui::Length::fixed(app.rail_width)).height(gui::Length::fill()).style(style::sunken_text_panel);
  std::vector<gui::Element> parts;
  parts.push_back(std::move(panel));
  parts.push_back(ui::rule_vertical());
  gui::Flex row = ui::row_from_list(rtl, std::move(parts));
  row.height(gui::Length::fill());
  gui::Container whole(std::move(row));
  whole.width(gui::Length::fill()).height(gui::Length::fill()).align_x(leading(rtl));
  return whole;
}

gui::Element resize_handle(const App& app, bool rtl) {
  const bool lit = app.rail_handle_hovered || app.rail_dragging;
  gui::Container line(gui::space(gui::Length::fixed(lit ? 2.0f : 0.0f), gui::Length::fill()));
  line.height(gui::Length::fill()).style(style::selected_fill(lit));
  gui::Container grip(std::move(line));
  grip.width(gui::Length::fixed(handle_width)).height(gui::Length::fill()).center_x();
  gui::Element area = gui::mouse_area<Message>(std::move(grip))
                          .on_press(Message(MessageTag::RailDragStarted))
                          .on_double_click(Message(MessageTag::ResetRailWidth))
                          .on_enter(msg::RailHandleHovered{true})
                          .on_exit(msg::RailHandleHovered{false})
                          .interaction(gui::Interaction::ResizeHorizontal);
  gui::Container place(std::move(area));
  place.width(gui::Length::fill()).height(gui::Length::fill()).align_x(leading(rtl));
  place.padding(leading_padding(rtl, top_bar_height, handle_offset(app.rail_width)));
  return place;
}

gui::Element base_layer(const App& app, bool rtl) {
  std::vector<gui::Element> layers;
  layers.push_back(main_area(app, rtl));
  if (sidebar_on_screen(app)) {
    layers.push_back(sidebar_row(app, rtl));
    layers.push_back(resize_handle(app, rtl));
  }
  return gui::Stack(std::move(layers));
}

// One fixed slot per overlay, in the order they stack (settings, AI, About,
// versions, title page, keywords, scene note, comments, alternates, episode
// list, profile, export, checks, rename, starting points, toast, keyboard,
// guide, command bar), empty while it is closed. A panel brings its own
// backdrop, a sheet its own dimmed one.
inline constexpr std::size_t overlay_slots = 19;

std::vector<gui::Element> overlay_list(const App& app) {
  std::vector<gui::Element> layers;
  layers.reserve(overlay_slots);
  const auto slot = [&layers](bool shown, const auto& build) { layers.push_back(shown ? build() : empty_slot()); };
  slot(app.settings_open, [&] { return view_settings_panel(app); });
  slot(app.ai_settings_open, [&] { return view_ai_panel(app); });
  slot(app.about_open, [&] { return view_about_panel(app); });
  slot(app.versions_panel.has_value(), [&] { return view_versions_panel(app); });
  slot(app.title_field_style_open, [&] { return view_title_page_panel(app); });
  slot(app.keywords_open, [&] { return view_keywords_panel(app); });
  slot(app.scene_note_block.has_value(), [&] { return view_scene_note_panel(app); });
  slot(app.comment_composer.has_value(), [&] { return view_comments_panel(app); });
  slot(app.alternates_block.has_value(), [&] { return view_alternates_panel(app); });
  slot(app.episode_list_open, [&] { return view_episode_popover(app); });
  slot(app.profile_character.has_value(), [&] { return view_profile_panel(app); });
  slot(app.export_open, [&] { return view_export_panel(app); });
  slot(app.checks_open, [&] { return view_checks_panel(app); });
  slot(app.rename_box.has_value(), [&] { return view_rename_dialog(app); });
  slot(app.starting_points_open, [&] { return view_start_chooser(app); });
  slot(app.toast.has_value(), [&] { return view_toast(app); });
  slot(app.shortcuts_open, [&] { return shortcuts_sheet(app); });
  slot(app.guide_open, [&] { return view_guide_sheet(app); });
  slot(app.command_query.has_value(), [&] { return view_command_bar(app); });
  return layers;
}

}  // namespace

bool sidebar_on_screen(const App& app) { return app.rail_shown && !app.focus_mode; }

float main_area_inset(const App& app) { return sidebar_on_screen(app) ? app.rail_width + 1.0f : 0.0f; }

float handle_offset(float sidebar_width) { return sidebar_width - 3.0f; }

gui::Element view(const App& app) {
  theme::set_palette_variant(theme::palette_variant_for(app.appearance, app.system_light));
  theme::set_interface_language(app.ui_urdu ? theme::kUrduInterface : 0);
  const bool rtl = app.ui_urdu;
  std::vector<gui::Element> layers;
  layers.reserve(1 + overlay_slots);
  layers.push_back(base_layer(app, rtl));
  for (gui::Element& overlay : overlay_list(app)) layers.push_back(std::move(overlay));
  return gui::Stack(std::move(layers));
}

}  // namespace qirt::view
