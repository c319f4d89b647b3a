/*
 * Turns one entry of a comparison into a row of two halves, the old script's block and the current
 * script's. change_row finds the blocks by the indices in the change, has line_box or
 * placeholder_box fill the halves, and makes the current half pressable when there is a current
 * block. line_box asks run_look how a run of words is marked and push_run turns the run into
 * spans, while boxed puts the same frame round text and placeholders. No state is kept between
 * calls.
 */
#include "app/reports/compare_rows.hpp"

#include <algorithm>

#include "app/state/messages/screens.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/text_widget.hpp"

namespace qirt::compare {
namespace {

using view::palette_colour;
namespace slot = ui::slot;

// Capitals are for display: line_box converts a copy of the run and the block's own text stays as
// written.
bool shown_upper(BlockKind kind) {
  return kind == BlockKind::SceneHeading || kind == BlockKind::Character || kind == BlockKind::Transition;
}

// The mode is captured by value because the returned function outlives this call. Colours are
// looked up when the style is applied, not when the box is built.
gui::ContainerStyleFn box_style(BoxMode mode) {
  return [mode](const gui::Theme&) {
    gui::ContainerStyle s;
    s.text_color = palette_colour(8);
    gui::Color border = palette_colour(6);
    switch (mode) {
      case BoxMode::Rewritten: s.background = palette_colour(2); break;
      // Sets no background and keeps the border chosen above, so a placeholder looks emptier than
      // the box beside it.
      case BoxMode::Placeholder: break;
      case BoxMode::Cut:
        s.background = palette_colour(21).with_alpha(0.07f);
        border = palette_colour(21).with_alpha(0.35f);
        break;
      case BoxMode::New:
        s.background = palette_colour(11).with_alpha(0.09f);
        border = palette_colour(11).with_alpha(0.45f);
        break;
    }
    s.border = gui::Border{border, 1, gui::Radius(8)};
    return s;
  };
}

gui::Element boxed(gui::Element content, BoxMode mode) {
  gui::Container box(std::move(content));
  box.width(gui::Length::fill()).padding(gui::Padding{10, 14, 10, 14}).style(box_style(mode));
  return box;
}

}  // namespace

// One match is enough: a Latin line with a single U+060C in it counts as Urdu. Empty text gives
// false.
bool is_urdu_text(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    // decode moves `at` past the code point it has read, which is why the loop has no step of its
    // own.
    const char32_t c = text::decode(s, at);
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
      return true;
  }
  return false;
}

float kind_indent(BlockKind kind) {
  switch (kind) {
    case BlockKind::Character: return 60;
    case BlockKind::Parenthetical: return 44;
    case BlockKind::Dialogue: return 28;
    default: return 0;
  }
}

// Marks a run by its kind and by the box it stands in. Unchanged runs keep the default look. A
// removed word in a rewritten Latin block is struck, coloured 21 and tinted; in an Urdu block it
// is coloured 21 and underlined instead.
RunLook run_look(diff::SegmentKind kind, BoxMode mode, bool urdu) {
  RunLook look;
  if (kind == diff::SegmentKind::Removed) {
    look.struck = !urdu;
    // In a cut block the whole text is one removed run and the box has its own tint, so the words
    // get a plain colour and no second tint.
    if (mode == BoxMode::Cut) {
      look.colour = 9;
    } else {
      look.colour = 21;
      look.underlined = urdu;
      if (!urdu) look.tint = std::pair{std::size_t{21}, 0.14f};
    }
  } else if (kind == diff::SegmentKind::Added && mode == BoxMode::Rewritten) {
    // Reached for a rewritten box alone. An added run in a New box keeps the default look, because
    // there the box's background and border mark the whole block.
    if (urdu) {
      look.colour = 19;
      look.underlined = true;
    } else {
      look.tint = std::pair{std::size_t{11}, 0.32f};
    }
  }
  return look;
}

namespace {

// The run's word in its look; the white space after it stays plain, so
// neither the strike nor the tint runs on into the next, unchanged word.
void push_run(std::vector<gui::Span>& spans, std::string_view shown, const RunLook& look, const gui::Font& base) {
  // `word` is the front part of `shown`, so its size is also the offset where the trailing white
  // space starts: "the " splits after 3 bytes.
  const std::string_view word = text::trim_end(shown);
  // One part can need several fonts, so script_runs splits it and every piece becomes a span of
  // its own. The run's colour goes on both parts; strike, underline and tint go on the marked one.
  const auto styled = [&](std::string_view part, bool marked) {
    for (const ui::ScriptRun& piece : ui::script_runs(part, 13.0f, base)) {
      gui::Span span{piece.text, piece.font, piece.size, palette_colour(look.colour)};
      if (marked) {
        span.strikethrough = look.struck;
        span.underline = look.underlined ? gui::Underline::Low : gui::Underline::None;
        if (look.tint) span.background = palette_colour(look.tint->first).with_alpha(look.tint->second);
      }
      spans.push_back(std::move(span));
    }
  };
  // A run of nothing but white space has an empty word and adds just its unmarked rest; an empty
  // run adds no span.
  if (!word.empty()) styled(word, true);
  if (word.size() < shown.size()) styled(shown.substr(word.size()), false);
}

}  // namespace

gui::Element line_box(const Block& block, const std::vector<diff::WordSegment>& runs, BoxMode mode) {
  // Judged on the whole block and not run by run, so that all changed words of a block are marked
  // in the same way.
  const bool urdu = is_urdu_text(block.text);
  const bool semibold = block.kind == BlockKind::SceneHeading || block.kind == BlockKind::Character;
  const gui::Font base = ui::figtree(semibold ? gui::Font::Weight::Semibold : gui::Font::Weight::Normal);
  std::vector<gui::Span> spans;
  for (const diff::WordSegment& run : runs) {
    const std::string shown = shown_upper(block.kind) ? text::to_upper(run.text) : run.text;
    push_run(spans, shown, run_look(run.kind, mode, urdu), base);
  }
  // Looks at the fonts the spans really got: one piece outside the base family gives the whole
  // paragraph the taller line and the Arabic size. This has to be read before the spans are moved
  // into the paragraph.
  const bool arabic_face =
      std::any_of(spans.begin(), spans.end(), [&](const gui::Span& s) { return s.font && s.font->family != base.family; });
  // The side the text starts from follows the block's own direction, neither the interface
  // language nor the `urdu` test, which chooses the marks.
  const bool rtl = lang::base_direction(block.text) == BaseDirection::RightToLeft;
  gui::RichText paragraph(std::move(spans));
  paragraph.line_height(gui::LineHeight::relative(arabic_face ? 1.75f : 1.5f)).width(gui::Length::fill());
  paragraph.size(arabic_face ? ui::arabic_size(13.0f) : 13.0f);
  paragraph.align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  gui::Container placed{gui::Element(std::move(paragraph))};
  placed.width(gui::Length::fill());
  const float indent = kind_indent(block.kind);
  if (block.kind == BlockKind::Transition) {
    placed.align_x(rtl ? gui::Alignment::Start : gui::Alignment::End);
  } else if (indent > 0) {
    // The indent goes on the side where reading starts. Dialogue gets 28 on the left in a
    // left-to-right block and 28 on the right in a right-to-left one.
    placed.padding(rtl ? gui::Padding{0, indent, 0, 0} : gui::Padding{0, 0, 0, indent});
  }
  return boxed(std::move(placed), mode);
}

// The direction comes from the caller, since a placeholder shows an interface text and has no
// script block to judge by.
gui::Element placeholder_box(bool rtl, std::string_view text) {
  gui::Container placed(ui::colored_text(text, 11.0f, palette_colour(10)));
  placed.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return boxed(std::move(placed), BoxMode::Placeholder);
}

// The title is put in capitals and the detail is shown as given; without a detail the row holds
// the title alone.
gui::Element side_header(bool rtl, std::string_view title, std::optional<std::string_view> detail) {
  std::vector<gui::Element> parts;
  parts.push_back(ui::strong_text(text::to_upper(title), 11.0f, palette_colour(10)));
  if (detail) parts.push_back(ui::label(*detail, 11.0f, palette_colour(10), false));
  gui::Flex row = ui::mirrored_row(rtl, 8, std::move(parts));
  gui::Container placed{gui::Element(std::move(row))};
  placed.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  return placed;
}

gui::Element change_row(bool rtl, const Script& old_script, const Script& current, const diff::BlockChange& change) {
  const ui::UiText& t = ui::ui_text(rtl);
  const auto& old_blocks = old_script.blocks;
  const auto& new_blocks = current.blocks;
  gui::Element then_side, now_side;
  std::optional<std::size_t> pressed;
  if (const auto* c = std::get_if<diff::BlockChange::Changed>(&change.value)) {
    // The indices date from the time the entries were built. If blocks were deleted from the
    // current script since, an index can lie past its end until refresh_if_stale rebuilds the
    // entries, so both are checked before use.
    if (c->older >= old_blocks.size() || c->newer >= new_blocks.size()) return gui::fixed_space(0, 0);
    // Splits both texts into runs: `old` covers the older text and `new_` the newer one, so each
    // half shows its own wording in full.
    const diff::WordDiff words = diff::element_diff(old_blocks[c->older].text, new_blocks[c->newer].text);
    then_side = line_box(old_blocks[c->older], words.old, BoxMode::Rewritten);
    now_side = line_box(new_blocks[c->newer], words.new_, BoxMode::Rewritten);
    pressed = c->newer;
  } else if (const auto* r = std::get_if<diff::BlockChange::Removed>(&change.value)) {
    if (r->older >= old_blocks.size()) return gui::fixed_space(0, 0);
    const Block& block = old_blocks[r->older];
    // A cut block has no counterpart to compare words with, so its full text goes in as one
    // removed run. An added block is handled likewise below.
    then_side = line_box(block, {diff::WordSegment{diff::SegmentKind::Removed, block.text}}, BoxMode::Cut);
    now_side = placeholder_box(rtl, t[slot::cut_675]);
  } else if (const auto* a = std::get_if<diff::BlockChange::Added>(&change.value)) {
    if (a->newer >= new_blocks.size()) return gui::fixed_space(0, 0);
    const Block& block = new_blocks[a->newer];
    then_side = placeholder_box(rtl, t[slot::new_text_676]);
    now_side = line_box(block, {diff::WordSegment{diff::SegmentKind::Added, block.text}}, BoxMode::New);
    pressed = a->newer;
  } else {
    return gui::fixed_space(0, 0);
  }
  // Set for changed and added blocks. A cut block has no place in the current script to go to, so
  // its placeholder stays inert.
  if (pressed) {
    now_side = gui::mouse_area<Message>(std::move(now_side))
                   .on_press(msg::GoToComparedBlock{*pressed})
                   .interaction(gui::Interaction::Pointer);
  }
  gui::Container then_box(std::move(then_side));
  // Equal portions keep the two halves the same width however long their texts are.
  then_box.width(gui::Length::fill_portion(1));
  gui::Container now_box(std::move(now_side));
  now_box.width(gui::Length::fill_portion(1));
  std::vector<gui::Element> parts;
  parts.push_back(std::move(then_box));
  parts.push_back(std::move(now_box));
  gui::Flex row = ui::row_from_list(rtl, std::move(parts));
  row.spacing(12).width(gui::Length::fill());
  return row;
}

}  // namespace qirt::compare
