/*
 * Lays out the panel in which a script's printed terms can be replaced by its own words.
 * `view_keywords_panel` reads the vocabulary from the app state and stacks a caption, a table and,
 * where it applies, a reset button into the body of a `SidePanel`, which is then placed over the
 * app. The table is one `header_row` followed by a `term_row` per keyword, all built on the same
 * three-part row so that their columns line up.
 */
#include "app/view/keywords_panel.hpp"

#include <array>

#include "app/panels/keyword_row.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/texts.hpp"
#include "app/view/aligned_header.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icons.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/pieces.hpp"
#include "app/view/shared_parts.hpp"
#include "app/view/side_panel.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"

namespace qirt::view {
namespace {

namespace s = ui::slot;
// Positions in the table of `palette_colour`; they must follow that table if its order changes.
constexpr std::size_t text_slot = 8, secondary_slot = 9, muted_slot = 10;
// Shared by the header and the term rows; differing widths would put the language captions out of
// line with the fields.
constexpr float label_column = 104;

// The row labels, in the order of the terms.
constexpr std::array<std::size_t, 8> term_labels = {s::interior_426, s::exterior_427, s::interior_and_exterior_428,
                                                    s::day_429,      s::night_430,    s::continued,
                                                    s::more_432,     s::cut_to};

// A word in either language is enough, so a term with only an Urdu word counts as changed.
bool has_own_word(const Vocabulary& vocabulary, Keyword keyword) {
  return vocabulary.get(false, keyword) || vocabulary.get(true, keyword);
}

// An empty space stands where the term rows have their label, which keeps the captions above the
// field columns.
gui::Element header_row(bool rtl) {
  const ui::UiText& t = ui::ui_text(rtl);
  gui::Container urdu(role_text(TextRole::Caption, t[s::urdu_177], palette_colour(muted_slot)));
  urdu.width(gui::Length::fill()).align_x(gui::Alignment::End);
  return two_pane_row(rtl, label_column, gui::space(gui::Length::shrink(), gui::Length::shrink()),
                      role_text(TextRole::Caption, t[s::english], palette_colour(muted_slot)), std::move(urdu));
}

// `n` indexes both `all_keywords` and `term_labels`, so the two must keep the same order and
// length. The label takes the stronger text colour once the term has a word of its own and the
// secondary colour until then.
gui::Element term_row(const App& app, const Vocabulary& vocabulary, std::size_t n) {
  const bool rtl = app.ui_urdu;
  const Keyword keyword = all_keywords[n];
  const std::size_t colour = has_own_word(vocabulary, keyword) ? text_slot : secondary_slot;
  gui::Element label =
      ui::align_to_start(rtl, role_text(TextRole::Small, ui::ui_text(rtl)[term_labels[n]], palette_colour(colour)));
  return two_pane_row(rtl, label_column, std::move(label), view_keyword_row(app, vocabulary, keyword, false),
                      view_keyword_row(app, vocabulary, keyword, true));
}

}  // namespace

gui::Element view_keywords_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  const Vocabulary& vocabulary = app.editor.script.vocabulary;

  gui::Flex table(gui::Axis::Vertical, {});
  table.spacing(6).width(gui::Length::fill());
  table.push(header_row(rtl));
  for (std::size_t n = 0; n < all_keywords.size(); ++n) table.push(term_row(app, vocabulary, n));

  gui::Flex body(gui::Axis::Vertical, {});
  body.spacing(16).width(gui::Length::fill());
  gui::Container caption(ui::label_figtree(t[s::words_this_script_prints_and], 12, palette_colour(secondary_slot), 372));
  caption.max_width(372);
  body.push(ui::align_to_start(rtl, std::move(caption)));
  body.push(std::move(table));
  // With no own words stored there is nothing to reset, so the button is left out altogether.
  if (!vocabulary.words.empty()) {
    ButtonContent usual = ButtonContent::make(rtl, ButtonTone::Secondary, t[s::use_the_usual_words]);
    usual.press(Message(MessageTag::ResetKeywords));
    body.push(view::aligned_header(rtl, usual));
  }

  SidePanel panel = SidePanel::make(rtl);
  panel.width = 420;
  panel.padding = 18;
  panel.spacing = 16;
  panel.title = std::string(t[s::keywords]);
  // Back to the settings' first half, where the editor was opened from.
  if (app.keywords_from_settings) panel.back.emplace(Message(MessageTag::OpenSettings), std::string(t[s::back_to_settings]));
  panel.body.push_back(std::move(body));
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
