/*
 * Builds the title page panel from the app state and names the field being edited, both in its
 * heading and in the tag beside the caret. The edited field is looked up afresh on every call, and
 * having none is a normal case that falls back to automatic size and alignment. Standard keys
 * become labels through their kind index, so the kinds, the keys and the text slots must keep one
 * order.
 */
#include "app/view/title_page_panel.hpp"

#include <initializer_list>
#include <string>

#include "app/editing/title_page.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/pickers.hpp"
#include "app/ui/texts.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/settings_rows.hpp"
#include "qirt/editor/title.hpp"
#include "qirt/gui/flex.hpp"

namespace qirt::view {

namespace {

namespace s = ui::slot;

// The labels of the seven kinds stand in kind order among the texts.
std::string_view kind_label(const ui::UiText& t, std::size_t kind) { return t[s::title + kind]; }

// Marks a field with no alignment set; it must differ from 0, 1 and 2, which the picker uses for
// start, centre and end.
inline constexpr std::uint8_t automatic_alignment = 3;

}  // namespace

std::vector<ui::OptionItem<std::optional<std::uint8_t>>> collect_interface_size_options(std::string_view auto_label,
                                                                                         bool urdu) {
  // The automatic choice carries nullopt, the same value as a field whose size is unset, so it
  // matches that state.
  std::vector<ui::OptionItem<std::optional<std::uint8_t>>> options{{std::nullopt, std::string(auto_label)}};
  // Only the label is localised; the option's value stays a plain number.
  for (const std::uint8_t size : std::initializer_list<std::uint8_t>{10, 12, 14, 18, 24, 32})
    options.push_back({size, i18n::localise_digits(urdu, std::to_string(size))});
  return options;
}

std::string_view title_panel_heading(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  // No edited field and a field with a non-standard key both fall through to the general title.
  if (const TitleField* field = title_page::edited_field(app))
    if (const auto kind = title::standard_key_index(field->key)) return kind_label(t, *kind);
  return t[s::title_page];
}

std::string title_field_name(bool urdu, std::string_view key) {
  if (const auto kind = title::standard_key_index(key)) return std::string(kind_label(ui::ui_text(urdu), *kind));
  return std::string(key);
}

std::optional<std::string> title_field_tag(const App& app) {
  const TitleField* field = title_page::edited_field(app);
  // Nullopt tells the caller that no field is being edited, so there is no tag to draw.
  if (!field) return std::nullopt;
  return title_field_name(app.ui_urdu, field->key) + " · " +
         std::string(ui::ui_text(app.ui_urdu)[s::right_click_for_options]);
}

gui::Element view_title_page_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const TitleField* field = title_page::edited_field(app);
  const std::optional<std::uint8_t> size = field ? field->size : std::nullopt;
  // The cast relies on the alignment enum's values agreeing with the 0, 1 and 2 listed below.
  const std::uint8_t alignment =
      field && field->align ? static_cast<std::uint8_t>(*field->align) : automatic_alignment;

  std::vector<gui::Element> look;
  // Each picker receives the other's current value as well as its own, so both are worked out
  // before either row is built.
  look.push_back(setting_row(rtl, t[s::text_size],
                             ui::title_size_picker(rtl, collect_interface_size_options(t[s::auto_text_209], rtl), size,
                                                   alignment)));
  const ui::BytePicks alignments = {{automatic_alignment, std::string(t[s::auto_text_209])},
                                    {0, std::string(t[s::start_206])},
                                    {1, std::string(t[s::centre])},
                                    {2, std::string(t[s::end])}};
  look.push_back(setting_row(rtl, t[s::alignment], ui::title_alignment_picker(rtl, alignments, alignment, size)));

  std::vector<std::string> labels;
  // Labels are gathered in kind order, so `labels[kind]` belongs to the key at the same index.
  for (std::size_t kind = 0; kind < kTitleFieldKeys.size(); ++kind) labels.emplace_back(kind_label(t, kind));

  gui::Flex body = gui::column(settings_group(rtl, title_panel_heading(app), std::move(look)),
                               settings_group(rtl, t[s::on_the_page],
                                              title_field_rows(labels, 0, app.editor.script.title, rtl)));
  body.spacing(18).width(gui::Length::fill());
  SidePanel panel = SidePanel::make(rtl);
  panel.title = std::string(t[s::title_page]);
  panel.width = 420;
  panel.padding = 18;
  panel.spacing = 16;
  panel.body.push_back(std::move(body));
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
