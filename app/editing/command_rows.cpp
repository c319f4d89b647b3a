// The command bar's rows: the ranked entries, at most 60, the matched letters
// in bold, the shortcut at the far end, the highlighted row filled; with a
// blank query, "Actions" and "Scenes" headers above the two families.

#include <algorithm>

#include "app/editing/command_rows.hpp"
#include "app/editing/palette.hpp"
#include "app/shell/messages/settings.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/button.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::palette {
namespace {

constexpr std::size_t max_rows = 60;
constexpr float label_size = 13;

// The label as spans, the characters at `bold` in bold.
gui::Element label_text(const std::string& label, const std::optional<std::vector<std::size_t>>& bold) {
  const bool arabic = ui::has_arabic_letter(label);
  const auto font = [&](bool strong) {
    gui::Font f = arabic ? ui::noto_sans_arabic() : ui::figtree();
    f.weight = strong ? gui::Font::Weight::Bold : gui::Font::Weight::Normal;
    return f;
  };
  std::vector<gui::Span> spans;
  std::size_t index = 0;
  for (std::size_t at = 0; at < label.size(); ++index) {
    const std::size_t from = at;
    (void)text::decode(label, at);
    const bool strong = bold && std::find(bold->begin(), bold->end(), index) != bold->end();
    if (spans.empty() || (spans.back().font->weight == gui::Font::Weight::Bold) != strong)
      spans.push_back({"", font(strong), label_size, view::palette_colour(8)});
    spans.back().text.append(label, from, at - from);
  }
  gui::RichText t = gui::rich_text(std::move(spans));
  t.wrapping(gui::Wrapping::None);
  return t;
}

gui::Element header(std::string_view text, bool urdu) {
  gui::Text t = ui::colored_text(text, 11, view::palette_colour(10));
  gui::Container box(std::move(t));
  box.padding(gui::Padding{8, 12, 4, 12}).width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  return box;
}

gui::Element row(const CommandEntry& e, std::size_t position, bool highlighted, std::string_view query, bool urdu) {
  std::vector<gui::Element> parts;
  gui::Container label(label_text(e.label, matched_positions(e.label, query)));
  label.width(gui::Length::fill()).align_x(urdu ? gui::Alignment::End : gui::Alignment::Start);
  parts.push_back(std::move(label));
  if (e.shortcut)
    parts.push_back(ui::colored_text(ui::shortcut_label("Ctrl " + std::string(*e.shortcut)), 12, view::palette_colour(10)));
  if (urdu) std::reverse(parts.begin(), parts.end());
  gui::Flex line = gui::row(std::move(parts));
  line.spacing(8).align(gui::Alignment::Center).width(gui::Length::fill());
  gui::Container inner(std::move(line));
  inner.height(gui::Length::fill()).width(gui::Length::fill()).center_y();
  gui::Button<Message> b = gui::button<Message>(std::move(inner));
  b.width(gui::Length::fill()).height(gui::Length::fixed(34)).padding(gui::Padding{0, 12, 0, 12});
  b.style(style::list_row_button(highlighted)).on_press(msg::RunCommandRow{position});
  return b;
}

}  // namespace

gui::Element command_rows(const App& app) {
  const bool urdu = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(urdu);
  const std::string query = app.command_query.value_or(std::string());
  const CommandRanking ranking = matching_commands(app);
  const bool blank = text::trim(query).empty();
  std::vector<gui::Element> rows;
  bool scenes_shown = false;
  for (std::size_t p = 0; p < ranking.order.size() && p < max_rows; ++p) {
    const CommandEntry& e = ranking.entries[ranking.order[p]];
    if (blank && p == 0) rows.push_back(header(t[ui::slot::actions], urdu));
    if (blank && !scenes_shown && e.action.kind == 70) {
      rows.push_back(header(t[ui::slot::scenes_0], urdu));
      scenes_shown = true;
    }
    rows.push_back(row(e, p, p == app.command_selection, query, urdu));
  }
  gui::Flex column(gui::Axis::Vertical, std::move(rows));
  column.width(gui::Length::fill());
  return column;
}

}  // namespace qirt::palette
