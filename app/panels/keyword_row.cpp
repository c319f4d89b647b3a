/*
 * Builds one term's text field and chooses its text, looking in app.keyword_edits before the
 * vocabulary, so that typing isn't overwritten by what the vocabulary kept.
 */
#include "app/panels/keyword_row.hpp"

#include "app/ui/small_helpers.hpp"
#include "app/ui/style.hpp"
#include "app/view/field_rules.hpp"
#include "qirt/core/lang.hpp"

namespace qirt::view {

std::string keyword_field_text(const App& app, const Vocabulary& vocabulary, Keyword keyword, bool urdu_side) {
  // The pair must match the key edit_keyword writes: the term byte first, then 1 for Urdu or 0.
  const std::pair<std::uint8_t, std::uint8_t> key{static_cast<std::uint8_t>(keyword), static_cast<std::uint8_t>(urdu_side ? 1 : 0)};
  const auto typed = app.keyword_edits.find(key);
  // A field the writer emptied is found here as an empty text, so it doesn't jump back to the
  // vocabulary's word.
  if (typed != app.keyword_edits.end()) return typed->second;
  return std::string(vocabulary.get(urdu_side, keyword).value_or(""));
}

TextField view_keyword_row(const App& app, const Vocabulary& vocabulary, Keyword keyword, bool urdu_side) {
  TextField field = field::make(field_placeholder(lang::builtin_word(urdu_side, keyword)),
                                keyword_field_text(app, vocabulary, keyword, urdu_side));
  // open_editor focuses this same id, so the two strings must stay equal.
  if (keyword == Keyword::Interior && !urdu_side) field.id(gui::WidgetId("keyword-interior-en"));
  field.size(13)
      .line_height(gui::LineHeight::relative(2.2f))
      .padding(gui::Padding{2, 12, 2, 12})
      .style(style::text_input)
      .alignment(urdu_side ? FieldAlignment::Right : FieldAlignment::Left);
  field::on_input_with(field, static_cast<std::uint8_t>(urdu_side ? 1 : 0), static_cast<std::uint8_t>(keyword));
  return field;
}

}  // namespace qirt::view
