/*
 * Builds a panel around one text area, whose direction, font and size come from the note's own
 * text. The text is read first, note_reads_rtl judges it, and the area is then set up before the
 * panel takes it, followed by the hint and the optional extra element. The panel's side and the
 * hint's alignment follow the interface language instead, so an English note under the Urdu
 * interface still reads left to right.
 */
#include "app/panels/note_area.hpp"

#include "app/ui/area_geometry.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/text_area.hpp"
#include "app/view/icons.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/side_panel.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {

bool note_reads_rtl(std::string_view text, bool urdu_interface) {
  switch (lang::base_direction(text)) {
    case BaseDirection::RightToLeft: return true;
    case BaseDirection::LeftToRight: return false;
    case BaseDirection::Neutral: break;
  }
  return urdu_interface;
}

gui::Element view_note_area(const App& app, NotePanelSpec spec) {
  const bool urdu = app.ui_urdu;
  // Without content the text is empty and the area below gets a fresh, empty content object of its
  // own.
  const std::string text = spec.content ? area::text(*spec.content) : std::string();
  const bool rtl = note_reads_rtl(text, urdu);
  TextArea area(spec.content ? spec.content : std::make_shared<gui::TextEditorContent>());
  area.id(gui::WidgetId(spec.widget_id)).placeholder(spec.placeholder).right_to_left(rtl);
  if (rtl) area.font(gui::Font::with_family("Noto Sans Arabic")).size(14.5f).line_height(gui::LineHeight::relative(2.4f));
  else area.font(ui::figtree()).size(13).line_height(gui::LineHeight::relative(2.2f));
  area.height(gui::Length::fixed(160)).padding(gui::Padding{10, 12, 10, 12}).highlight_format(area::font_for);
  if (spec.on_edit) area.on_edit(spec.on_edit);
  SidePanel panel = SidePanel::make(urdu);
  panel.title = spec.title;
  panel.header_icon = spec.icon;
  // 344: the panel's 380 less its paddings.
  gui::Container hint_box{ui::message_label(spec.hint, 11, palette_colour(10), 344)};
  hint_box.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  panel.spacing = 12;
  // Pushed in place: assigning the panel the result of its own push would move it onto itself.
  panel.body.push_back(std::move(area));
  panel.body.push_back(gui::Element(std::move(hint_box)));
  // The spec was passed by value, so its extra element can be moved out here.
  if (spec.extra) panel.body.push_back(std::move(*spec.extra));
  panel.scroll_height = panel_max_height(app);
  // A rail_width of 260 gives a leading inset of 273; with no value, inset_block gets no leading
  // inset from here.
  const std::optional<float> leading =
      spec.beside_sidebar ? std::optional<float>(app.rail_width + 13.0f) : std::nullopt;
  // The panel takes every press over it, so a press on its text never reaches the backdrop.
  return inset_block(urdu, leading, panel_top(app), gui::opaque(std::move(panel).view()));
}

}  // namespace qirt::view
