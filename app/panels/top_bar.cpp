/*
 * Builds the window's top bar in two stages: top_bar_facts copies what the bar shows out of the
 * App into a plain comparable value, and bar_of turns that value and a width into widgets. bar_of
 * makes the start group, the end group and the title row, measures the three, then stacks the
 * title layer over the layer holding the groups, so the title can be centred on the whole bar and
 * yet be kept clear of both sides. top_bar keys the build on the facts and takes the width at
 * layout. In Urdu the groups change sides.
 */
#include "app/panels/top_bar.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/state/document.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/settings.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/option_picker.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/button_content.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/pieces.hpp"
#include "app/view/tooltip.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/layout.hpp"
#include "qirt/gui/lazy.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"
#include "qirt/gui/text.hpp"

namespace qirt::view {
namespace {

constexpr float top_bar_height = 44;
constexpr float top_bar_edge = 12;       // the bar's padding at each end
constexpr float top_bar_title_gap = 12;  // the least room between the title and a group

// What the bar shows, read from the app before it is built: the bar is built,
// measured and laid out again only when one of them changed.
struct TopBarFacts {
  bool urdu = false, sidebar_shown = false;
  bool quiet = false;  // a panel is open: no tooltips
  bool board = false, pages = false, light = false, fresh_version = false;
  std::string name;
  std::optional<std::uint32_t> episode;
  bool mark_revisions = false;
  std::uint8_t revision = 0;
  bool edited = false;
  theme::Look look;
  // This comparison decides whether top_bar builds the bar again, so a value read by the builders
  // below has to be a field here. One taken from elsewhere could change while the old bar stays
  // up.
  bool operator==(const TopBarFacts&) const = default;
};

// Each use defines a function whose static handle is made on the first call and returned by
// reference after that, so building the bar again reuses the icon.
#define QIRT_BAR_ICON(name, body)                     \
  const gui::SvgHandle& name() {                      \
    static const gui::SvgHandle h = stroked_icon(body); \
    return h;                                         \
  }

QIRT_BAR_ICON(cards_icon, "<rect x=\"3.5\" y=\"3.5\" width=\"5.5\" height=\"5.5\" rx=\"1.2\"/><rect x=\"11\" y=\"3.5\" "
                          "width=\"5.5\" height=\"5.5\" rx=\"1.2\"/><rect x=\"3.5\" y=\"11\" width=\"5.5\" height=\"5.5\" "
                          "rx=\"1.2\"/><rect x=\"11\" y=\"11\" width=\"5.5\" height=\"5.5\" rx=\"1.2\"/>")
QIRT_BAR_ICON(moon_icon, "<path d=\"M15.5 12.5A6 6 0 0 1 7.5 4.5a6 6 0 1 0 8 8z\"/>")
QIRT_BAR_ICON(sun_icon, "<circle cx=\"10\" cy=\"10\" r=\"3.25\"/><path d=\"M10 2.75v1.5M10 15.75v1.5M2.75 10h1.5M15.75 "
                        "10h1.5M4.9 4.9l1.05 1.05M14.05 14.05l1.05 1.05M4.9 15.1l1.05-1.05M14.05 5.95l1.05-1.05\"/>")
QIRT_BAR_ICON(versions_icon, "<path d=\"M4 10a6 6 0 1 0 1.8-4.3M4 4v3h3M10 7v3.2l2.2 1.4\"/>")
QIRT_BAR_ICON(sliders_icon, "<path d=\"M3.5 7h13M3.5 13h13\"/><circle cx=\"7\" cy=\"7\" r=\"1.8\"/><circle cx=\"13\" "
                            "cy=\"13\" r=\"1.8\"/>")
QIRT_BAR_ICON(sparkle_icon, "<path d=\"M8 3.5l1.3 3.7L13 8.5l-3.7 1.3L8 13.5 6.7 9.8 3 8.5l3.7-1.3zM14.5 12l.6 1.9 "
                            "1.9.6-1.9.6-.6 1.9-.6-1.9-1.9-.6 1.9-.6z\"/>")
QIRT_BAR_ICON(info_icon, "<circle cx=\"10\" cy=\"10\" r=\"6.75\"/><path d=\"M10 9v4.5M10 6.5v.01\"/>")
QIRT_BAR_ICON(export_icon, "<path d=\"M10 12.5V3.5M6.5 7L10 3.5 13.5 7M4 11.5v3a2 2 0 0 0 2 2h8a2 2 0 0 0 2-2v-3\"/>")

#undef QIRT_BAR_ICON

// A control with its tooltip, unless a panel silences them.
gui::Element tipped(const TopBarFacts& f, gui::Element e, std::string_view label, std::optional<std::string_view> hint) {
  if (f.quiet) return e;
  return with_tooltip(f.urdu, std::move(e), label, hint, TooltipPosition::Bottom);
}

gui::Element bar_icon_button(const TopBarFacts& app, const gui::SvgHandle& icon, std::string_view label,
                             std::optional<std::string_view> hint, Message message) {
  return tipped(app, sized_icon_button(icon, 0, std::move(message)), label, hint);
}

// A segment: inert and in the text colour while selected.
gui::Element segment_button(const TopBarFacts& app, const gui::SvgHandle& icon, bool selected, std::string_view label,
                            Message message) {
  gui::Button<Message> b = gui::button<Message>(tinted_icon(icon, 16, selected ? 8 : 10));
  b.padding(gui::Padding{4, 7, 4, 7}).style(style::segment(selected));
  if (!selected) b.on_press(std::move(message));
  return tipped(app, gui::Element(std::move(b)), label, std::string_view("⇧B"));
}

gui::Element tray(bool urdu, std::vector<gui::Element> parts) {
  gui::Container box{ui::mirrored_row(urdu, 2, std::move(parts))};
  box.padding(2).style(style::option_tray);
  return box;
}

gui::Element separator() { return toolbar_separator(); }

gui::Element start_group(const TopBarFacts& app) {
  const bool urdu = app.urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  // These two buttons and their separator are there only while the sidebar is hidden. bar_of
  // measures the finished group, so the title makes room without a constant to maintain.
  if (!app.sidebar_shown) {
    parts.push_back(bar_icon_button(app, icons::sidebar(), t[ui::slot::show_or_hide_scenes], std::string_view("\\"),
                                    Message(MessageTag::ToggleRail)));
    parts.push_back(
        bar_icon_button(app, icons::house(), t[ui::slot::home], std::string_view("⇧H"), Message(MessageTag::ToggleHome)));
    parts.push_back(separator());
  }
  std::vector<gui::Element> segments;
  segments.push_back(segment_button(app, icons::new_page(), app.pages, t[ui::slot::pages_624], Message(MessageTag::ShowPages)));
  segments.push_back(segment_button(app, cards_icon(), app.board, t[ui::slot::index_cards], Message(MessageTag::OpenBoard)));
  parts.push_back(tray(urdu, std::move(segments)));
  return ui::mirrored_row(urdu, 4, std::move(parts));
}

gui::Element language_picker(bool urdu) {
  const std::vector<ui::OptionItem<std::uint8_t>> options = {{0, "EN"}, {1, "اردو"}};
  return ui::option_picker<std::uint8_t>(urdu, options, urdu ? 1 : 0, [](std::uint8_t v) -> Message {
    return msg::SetInterfaceLanguage{v};
  });
}

gui::Element about_button(const TopBarFacts& app) {
  const ui::UiText& t = ui::ui_text(app.urdu);
  const bool fresh = app.fresh_version;
  gui::Element button = sized_icon_button(info_icon(), 0, Message(MessageTag::ToggleAbout));
  if (fresh) {
    gui::Container dot(gui::space(gui::Length::fixed(7), gui::Length::fixed(7)));
    dot.style(style::tag_dot(std::nullopt));
    dot.style(style::bar_segment(palette_colour(11), 3, true));
    gui::Container corner{gui::Element(std::move(dot))};
    corner.width(gui::Length::fill()).height(gui::Length::fill()).align_x(gui::Alignment::End).padding(4);
    button = gui::stack(std::move(button), gui::Element(std::move(corner)));
  }
  return tipped(app, std::move(button), t[fresh ? ui::slot::a_new_version_is_ready : ui::slot::about], std::nullopt);
}

gui::Element end_group(const TopBarFacts& app, float width) {
  const bool urdu = app.urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  parts.push_back(language_picker(urdu));
  parts.push_back(separator());
  const bool light = app.light;
  // Icon, tooltip and message name the look a press would give, not the present one: moon and 2 on
  // a light look, sun and 1 otherwise. It never sends 0, the value for which look_is_light asks
  // the system.
  parts.push_back(bar_icon_button(app, light ? moon_icon() : sun_icon(),
                                  t[light ? ui::slot::appearance_dark : ui::slot::appearance_light], std::nullopt,
                                  Message(msg::SetAppearance{std::uint8_t(light ? 2 : 1)})));
  parts.push_back(bar_icon_button(app, versions_icon(), t[ui::slot::versions], std::string_view("⇧⌥S"),
                                  Message(MessageTag::ToggleVersions)));
  parts.push_back(bar_icon_button(app, sliders_icon(), t[ui::slot::page_setup_and_preferences], std::string_view(","),
                                  Message(MessageTag::ToggleSettings)));
  parts.push_back(
      bar_icon_button(app, sparkle_icon(), t[ui::slot::ai_settings], std::nullopt, Message(MessageTag::ToggleAiSettings)));
  parts.push_back(about_button(app));
  parts.push_back(separator());
  // The width matters to this group only here: at 880 and above the export button carries its
  // text, below that it is left with its icon. The tooltip names it at either width.
  ButtonContent c = ButtonContent::make(urdu, ButtonTone::Quiet, width >= top_bar_wide ? t[ui::slot::export_text_27] : "");
  c.icon = export_icon();
  c.press(Message(MessageTag::OpenExport));
  parts.push_back(tipped(app, button_content(c), t[ui::slot::export_text_27], std::string_view("E")));
  return ui::mirrored_row(urdu, 4, std::move(parts));
}

gui::Element title_row(const TopBarFacts& app) {
  const bool urdu = app.urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  std::vector<gui::Element> parts;
  gui::Text name = ui::colored_text(app.name, 13, palette_colour(8));
  name.font(ui::figtree(gui::Font::Weight::Semibold)).wrapping(gui::Wrapping::None);  // one line, clipped
  parts.push_back(gui::Element(std::move(name)));
  if (app.episode) {
    parts.push_back(ui::colored_text(i18n::episode_label(t, urdu, *app.episode), 13, palette_colour(10)));
  } else {
    parts.push_back(gui::fixed_space(0, 0));
  }
  if (app.mark_revisions) {
    const RevisionColour colour = heading::revision_colour(app.revision);
    gui::Container dot(gui::space(gui::Length::fixed(9), gui::Length::fixed(9)));
    dot.style(style::swatch_circle(gui::Color{colour.rgb[0] / 255.0f, colour.rgb[1] / 255.0f, colour.rgb[2] / 255.0f, 1}));
    std::vector<gui::Element> chip;
    chip.push_back(gui::Element(std::move(dot)));
    chip.push_back(ui::colored_text(i18n::revision_marking(t, urdu, app.revision), 11, palette_colour(9)));
    gui::Button<Message> b = gui::button<Message>(ui::mirrored_row(urdu, 6, std::move(chip)));
    b.padding(gui::Padding{2, 9, 2, 9}).style(style::ghost_button).on_press(Message(MessageTag::ToggleSettings));
    parts.push_back(gui::Element(std::move(b)));
  } else {
    parts.push_back(gui::fixed_space(0, 0));
  }
  if (app.edited) {
    gui::Container dot(gui::space(gui::Length::fixed(7), gui::Length::fixed(7)));
    dot.style(style::bar_segment(palette_colour(11), 3, true));
    parts.push_back(tipped(app, gui::Element(std::move(dot)), t[ui::slot::edited], std::nullopt));
  } else {
    // As large as the dot it stands in for, so the measured width of the row, and with it the
    // title's centring, stays the same when the document is saved or edited.
    parts.push_back(gui::fixed_space(7, 7));
  }
  return ui::mirrored_row(urdu, 10, std::move(parts));
}

// The width a part of the bar takes given all the room it wants, laid out
// with the window's text system; none without one.
std::optional<float> natural_width(gui::Element& part) {
  const std::shared_ptr<gui::TextSystem> text = gui::TextSystem::current();
  if (!text) return std::nullopt;
  // The tree serves this one measuring and is dropped. The minimum is zero and the width
  // unbounded, so the result is what the part asks for and not what the bar can give.
  gui::Tree tree = gui::Tree::of(part.widget());
  return part->layout(tree, *text, gui::Limits(gui::Size{}, gui::Size{gui::kInfinity, top_bar_height})).size.width;
}

}  // namespace

// The threshold is the one at which end_group gives the export button its text, so the larger
// reserve goes with the wider group. The cap of width − 2R therefore drops there: at 879 it is 879
// − 600 = 279, at 880 it is 880 − 780 = 100.
float top_bar_title_reserve(float width) { return width >= top_bar_wide ? 390.0f : 300.0f; }

TitlePlace top_bar_title_place(float width, float title_width, float left_group, float right_group) {
  const float room_from = top_bar_edge + left_group + top_bar_title_gap;
  const float room_to = width - top_bar_edge - right_group - top_bar_title_gap;
  // Three limits apply, and the outer max turns a negative room into 0. With a bar of 1000, a
  // title of 200 and groups of 300 and 400, the room runs from 324 to 576, so shown is min(200,
  // 220, 252) = 200.
  const float shown = std::max(
      0.0f, std::min({title_width, width - 2 * top_bar_title_reserve(width), room_to - room_from}));
  // std::clamp needs its lower bound not to exceed the upper one, which the inner max ensures when
  // the groups leave no room. In the same example the centred x is 500 − 100 = 400 and the upper
  // bound is 576 − 200 = 376, so the title moves 24 to the left and ends at 576.
  return TitlePlace{std::clamp(width / 2 - shown / 2, room_from, std::max(room_from, room_to - shown)), shown};
}

bool top_bar_tooltips_suppressed(const App& app) {
  return app.settings_open || app.ai_settings_open || app.about_open || app.versions_panel || app.keywords_open ||
         app.title_field_style_open || app.export_open || app.checks_open || app.scene_note_block ||
         app.alternates_block || app.rename_box;
}

// Appearance 0 follows the system: with system_light false the look counts as dark, and end_group
// then offers the light one. Any value other than 0, 1 and 3 counts as dark whatever the system
// says.
bool look_is_light(const App& app) {
  return app.appearance == 1 || app.appearance == 3 || (app.appearance == 0 && app.system_light);
}

namespace {

TopBarFacts top_bar_facts(const App& app, bool sidebar_shown) {
  TopBarFacts f;
  f.urdu = app.ui_urdu, f.sidebar_shown = sidebar_shown, f.quiet = top_bar_tooltips_suppressed(app);
  // Any scope but 2 counts as an open board. The pages segment is selected only when nothing else
  // listed here is open, so with a report open and no board neither segment is selected and both
  // can be pressed.
  f.board = app.board_scope != 2;
  f.pages = !f.board && !app.home && !app.report_open && !app.comparison && !app.comparison_open;
  f.light = look_is_light(app);
  f.fresh_version = app.update_state.phase == UpdateState::Phase::Available ||
                    app.update_state.phase == UpdateState::Phase::Downloading;
  f.name = main::document_display_name(app);
  if (app.serial) f.episode = static_cast<std::uint32_t>(app.serial->before.size() + 1);
  f.mark_revisions = app.editor.script.settings.mark_revisions;
  f.revision = app.editor.script.settings.revision;
  f.edited = app.editor.revision != app.editor.saved_revision;
  // Nothing below reads this field. It takes part in the comparison, so a changed look alone is
  // enough to have the bar built again in its new colours.
  f.look = theme::current_look();
  return f;
}

gui::Element bar_of(const TopBarFacts& app, float width) {
  const bool urdu = app.urdu;
  gui::Element start_parts = start_group(app);
  gui::Element end_parts = end_group(app, width);
  gui::Element name_row = title_row(app);
  // Measure before the moves below: the three parts go into containers from here on, and
  // natural_width could no longer use the moved-from elements.
  const std::optional<float> start_width = natural_width(start_parts), end_width = natural_width(end_parts),
                             title_width = natural_width(name_row);
  std::vector<gui::Element> cells;
  gui::Container start{std::move(start_parts)};
  // This cell takes the spare width and so pushes the end group to the far side. In Urdu it stands
  // on the right and its content aligns to its right edge.
  start.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  cells.push_back(gui::Element(std::move(start)));
  cells.push_back(std::move(end_parts));
  gui::Container base{ui::mirrored_row(urdu, 0, std::move(cells))};
  base.width(gui::Length::fill())
      .height(gui::Length::fixed(top_bar_height))
      .padding(gui::Padding{0, top_bar_edge, 0, top_bar_edge})
      .center_y();
  gui::Container block{std::move(name_row)};
  block.clip(true);
  gui::Padding inset;
  gui::Alignment side = gui::Alignment::Center;
  if (title_width && start_width && end_width) {
    // top_bar_title_place works in left and right, not start and end. In Urdu the end group is on
    // the left, so the two widths swap places.
    const TitlePlace place = top_bar_title_place(width, *title_width, urdu ? *end_width : *start_width,
                                                 urdu ? *start_width : *end_width);
    block.max_width(place.width);
    // The x becomes left padding in a layer as wide as the bar, hence the switch from centred to
    // Start alignment; centring as well would shift the block by half of what is left.
    inset.left = place.x;
    side = gui::Alignment::Start;
  } else {  // nothing to measure with: centred in the least reserve
    block.max_width(std::max(0.0f, width - 2 * top_bar_title_reserve(width)));
  }
  gui::Container title{gui::Element(std::move(block))};
  title.width(gui::Length::fill())
      .height(gui::Length::fixed(top_bar_height))
      .padding(inset)
      .align_x(side)
      .center_y();
  gui::Container bar{gui::Element(gui::stack(gui::Element(std::move(base)), gui::Element(std::move(title))))};
  bar.width(gui::Length::fill()).height(gui::Length::fixed(top_bar_height)).style(style::window_background);
  return gui::mouse_area<Message>(gui::Element(std::move(bar)))
      .on_press(Message(MessageTag::TitleBarPressed))
      .on_double_click(Message(MessageTag::TitleBarDoubleClicked));
}

}  // namespace

gui::Element view_top_bar(const App& app, float width, bool sidebar_shown) {
  return bar_of(top_bar_facts(app, sidebar_shown), width);
}

gui::Element top_bar(const App& app, bool sidebar_shown) {
  return gui::lazy(top_bar_facts(app, sidebar_shown), [](const TopBarFacts& facts) -> gui::Element {
    // The facts are copied into the callback because it runs at layout, when the reference handed
    // to the outer lambda may be gone. The width is not among the facts, so a resize goes through
    // bar_of again with the same ones.
    gui::Responsive r([facts](gui::Size size) { return bar_of(facts, size.width); });
    r.height(gui::Length::fixed(top_bar_height));
    return r;
  });
}

}  // namespace qirt::view
