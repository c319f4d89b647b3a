// Comments on the script's lines and the comments panel's composer.

#include "app/editing/comments.hpp"

#include "app/editing/jumps.hpp"
#include "app/panels/overlays.hpp"
#include "app/ui/area_geometry.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/structure.hpp"

namespace qirt::comments {
namespace {

// Keeps the comments on script blocks and the composer that writes them. open_composer and
// edit_comment prepare the composer, edit_composer_text feeds it, and submit_comment either adds a
// new comment or rewrites the one named by `editing`. The typed text lives in comment_area, apart
// from comment_composer, which holds the target block, the quote and the edited pair. Changes to
// an existing comment look it up by block and index, copy it, and go through change_comment. The
// pointer from find_comment leads into the script, so it must not be used after an edit.
const Comment* find_comment(const App& app, std::size_t block, std::size_t comment) {
  const auto& blocks = app.editor.script.blocks;
  if (block >= blocks.size() || comment >= blocks[block].comments.size()) return nullptr;
  return &blocks[block].comments[comment];
}

// The block with one comment changed, as one structural edit; nothing when it is unchanged.
void change_comment(App& app, std::size_t block, std::size_t comment, const Comment& changed) {
  const Comment* old = find_comment(app, block, comment);
  // Stops here when nothing differs, so resolving a comment that is already resolved leaves no
  // undo step.
  if (!old || *old == changed) return;
  Block copy = app.editor.script.blocks[block];
  copy.comments[comment] = changed;
  const TextPos caret = app.editor.caret;
  std::vector<Block> blocks;
  blocks.push_back(std::move(copy));
  // Replaces the range of one block with its copy. The caret goes back in as it was, which holds
  // because the block's text is untouched.
  editor::replace_blocks(app.editor, block, block + 1, std::move(blocks), caret.block, caret.offset, EditKind::Structure);
}

// The id has to equal the one given to the composer's text widget, or the focus finds nothing.
Task focus_composer() { return gui::task::focus<Message>(gui::WidgetId("comment")); }

}  // namespace

// Today in local time: the UTC seconds (0 before 1970) plus the local offset.
std::string local_day(const App& app) {
  // An unset clock function counts as 0, so this works without a clock.
  const std::int64_t seconds = std::max<std::int64_t>(app.wall_clock.seconds ? app.wall_clock.seconds() : 0, 0);
  const std::int64_t offset = app.wall_clock.utc_offset ? app.wall_clock.utc_offset() : 0;
  const std::int64_t local = seconds + offset;
  // Rounds down for negative values too, where plain division would round towards zero. At second
  // 0 with an offset of -18000, local is -18000 and the day is -(104399 / 86400) = -1, the day
  // before 1970 began.
  const std::int64_t day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  return script::format_date(day);
}

void clear_area(gui::TextEditorContent& content) {
  content.perform(gui::action::SelectAll{});
  content.perform(gui::TextEdit(gui::edit::Delete{}));
}

std::string shorten_quote(std::string_view s) {
  if (text::char_count(s) <= 80) return std::string(s);
  std::size_t end = 0;
  // Walks by characters because substr counts bytes: 80 Urdu letters take 160 bytes in UTF-8, and
  // a cut at byte 80 could split a letter. Without a space in the cut, all 80 characters stay.
  for (int i = 0; i < 80; ++i) end = text::next_char(s, end);
  std::string_view cut = s.substr(0, end);
  if (const std::size_t space = cut.rfind(' '); space != std::string_view::npos) cut = cut.substr(0, space);
  return std::string(text::trim_end(cut)) + "…";
}

// Quotes the selection only when it lies within one block. With no selection, or one across
// blocks, the quote is empty and the comment still goes to the caret's block.
Task comment_on_caret_line(App& app) {
  const Selection sel = app.editor.selection();
  const TextPos s = sel.start(), e = sel.end();
  std::string quote;
  const auto& blocks = app.editor.script.blocks;
  if (s.block == e.block && e.offset > s.offset && app.editor.caret.block < blocks.size()) {
    const std::string& t = blocks[app.editor.caret.block].text;
    if (e.offset <= t.size()) quote = shorten_quote(text::trim(std::string_view(t).substr(s.offset, e.offset - s.offset)));
  }
  return open_composer(app, app.editor.caret.block, std::move(quote));
}

Task open_composer(App& app, std::optional<std::size_t> block, std::string quote) {
  // Read before the overlays are closed and written back at the end, so reopening an open composer
  // keeps the choice, while a fresh opening starts with false.
  const bool show_resolved = app.comment_composer && app.comments_show_resolved;
  main::close_overlays(app);
  clear_area(*app.comment_area);
  app.comment_composer = CommentComposer{std::nullopt, block.value_or(app.editor.caret.block), std::move(quote)};
  app.comments_show_resolved = show_resolved;
  return focus_composer();
}

// The area is only emptied here; the old text is handed over through pending_text. A stale index
// changes nothing.
Task edit_comment(App& app, std::size_t block, std::size_t comment) {
  const Comment* c = find_comment(app, block, comment);
  if (!c) return Task::none();
  clear_area(*app.comment_area);
  app.pending_text = c->text;
  app.pending_text_target = 2;
  if (app.comment_composer) app.comment_composer->editing = std::pair<std::uint64_t, std::uint64_t>{block, comment};
  return focus_composer();
}

void edit_composer_text(App& app, const gui::EditorAction& action) {
  if (app.comment_composer) app.comment_area->perform(action);
}

// A blank body is ignored and leaves the composer as it is. After a submit the target block stays,
// so the next text becomes another new comment on that block, without a quote.
Task submit_comment(App& app) {
  if (!app.comment_composer) return Task::none();
  const std::string body(text::trim(area::text(*app.comment_area)));
  if (body.empty()) return Task::none();
  CommentComposer& composer = *app.comment_composer;
  if (composer.editing) {
    // Goes through a copy of the old comment, so its quote, day and resolved state survive.
    set_comment_text(app, composer.editing->first, composer.editing->second, body);
  } else {
    Comment c;
    c.quote = composer.quote;
    c.text = body;
    c.day = local_day(app);
    structure::add_comment(app.editor, composer.target_block, std::move(c));
  }
  clear_area(*app.comment_area);
  if (app.comment_composer) {
    app.comment_composer->editing.reset();
    app.comment_composer->quote.clear();
  }
  return Task::none();
}

void set_comment_text(App& app, std::size_t block, std::size_t comment, std::string body) {
  const Comment* old = find_comment(app, block, comment);
  if (!old) return;
  Comment changed = *old;
  changed.text = std::move(body);
  change_comment(app, block, comment, changed);
}

void set_resolved(App& app, std::size_t block, std::size_t comment, bool resolved) {
  const Comment* old = find_comment(app, block, comment);
  if (!old) return;
  Comment changed = *old;
  changed.resolved = resolved;
  change_comment(app, block, comment, changed);
}

void delete_comment(App& app, std::size_t block, std::size_t comment) {
  if (!find_comment(app, block, comment)) return;
  structure::remove_comment(app.editor, block, comment);
  // Removing a comment shifts the later ones down. While comment 2 of a block is edited, deleting
  // comment 1 makes the stored index stale, so the edit is dropped; an edit of comment 0 goes on.
  if (app.comment_composer && app.comment_composer->editing && app.comment_composer->editing->first == block &&
      app.comment_composer->editing->second >= comment)
    app.comment_composer->editing.reset();
}

Task go_to_comment(App& app, std::size_t block) {
  // A new comment moves along to the visited block and loses its quote, which came from another
  // line. An edit in progress keeps its target.
  if (app.comment_composer && !app.comment_composer->editing) {
    app.comment_composer->target_block = block;
    app.comment_composer->quote.clear();
  }
  return editing::go_to_block(app, block);
}

}  // namespace qirt::comments
