/*
 * Adds, cuts, restores and reorders the episodes of a serial and keeps the numbers on their title
 * pages in step with their places. An episode's number is its position plus one, and the open
 * episode's position is the size of the before list. Adding, cutting and restoring stash the open
 * episode, change the lists, open another script and only then renumber, because renumbering reads
 * the finished lists and the open title page. A cut episode waits in pending_episode with its old
 * position, and the toast offering to restore it returns once later toasts have run out.
 */
#include "app/files/serial_episodes.hpp"

#include <algorithm>

#include "app/editing/after_edit.hpp"
#include "app/files/serial.hpp"
#include "app/files/serial_edits.hpp"
#include "app/reports/goals.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"
#include "qirt/editor/title.hpp"
#include "qirt/store/image.hpp"

namespace qirt::serial {

namespace {

// Steps by code point, since each of these digits takes two bytes in UTF-8. An empty number gives
// false.
bool all_urdu_digits(std::string_view number) {
  std::size_t at = 0;
  while (at < number.size()) {
    const char32_t c = text::decode(number, at);
    if (c < U'\u06F0' || c > U'\u06F9') return false;
  }
  return !number.empty();
}

const ui::UiText& words(const App& app) { return ui::ui_text(app.ui_urdu); }

std::uint32_t shown_number(std::size_t position) { return static_cast<std::uint32_t>(position + 1); }

// `before`, the stashed image and `after` as one list, split again after `count` images.
void split_order(Serial& s, store::EpisodeImage middle, std::size_t count) {
  std::vector<store::EpisodeImage> order = std::move(s.before);
  order.push_back(std::move(middle));
  order.insert(order.end(), std::make_move_iterator(s.after.begin()), std::make_move_iterator(s.after.end()));
  // The serial may have become shorter since the position was noted, so the count is held to the
  // list's end. With A before, B in the middle, C after and a count of 1, before is A and after is
  // B C, leaving the gap between A and B for the restored episode.
  count = std::min(count, order.size());
  s.before.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count));
  s.after.assign(order.begin() + static_cast<std::ptrdiff_t>(count), order.end());
}

}  // namespace

bool is_not_episode_title_key(std::string_view key) { return !text::ascii_iequal(key, "episode title"); }

void drop_episode_title_field(TitlePage& page) {
  std::erase_if(page.fields, [](const TitleField& f) { return !is_not_episode_title_key(f.key); });
}

// Works on a copy, so a caller can compare it with the original and leave an unchanged page alone.
TitlePage renumber_title_page(const TitlePage& page, std::uint32_t number) {
  TitlePage out = page;
  for (TitleField& field : out.fields) {
    if (!script::is_episode_label(field.value)) continue;
    const std::string_view value = text::trim(field.value);
    // The last space parts the word from its digits: given number 3, a label "Episode 12" becomes
    // "Episode 3". A label without a space is left as it is.
    const std::size_t space = value.rfind(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view word = text::trim(value.substr(0, space));
    const std::string_view digits = value.substr(space + 1);
    // The word is a view into field.value, so the new text is built in full before it is assigned.
    // Urdu digits stay Urdu whatever the language of the interface.
    field.value = std::string(word) + " " + lang::format_number(all_urdu_digits(digits), number);
    // The marks were set against the old text.
    field.marks.clear();
  }
  return out;
}

// Builds a new episode's skeleton from the open one. Centered lines come over with their marks and
// page breaks, and one directly followed by a scene heading gets an empty heading after it. So
// Centered, SceneHeading, other text, Centered gives Centered, an empty SceneHeading, Centered.
std::vector<Block> opening_blocks(const Script& script) {
  std::vector<Block> out;
  const auto& blocks = script.blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].kind != BlockKind::Centered) continue;
    Block marker = Block::make(BlockKind::Centered, blocks[i].text);
    marker.marks = blocks[i].marks;
    marker.page_break_before = blocks[i].page_break_before;
    out.push_back(std::move(marker));
    if (i + 1 < blocks.size() && blocks[i + 1].kind == BlockKind::SceneHeading)
      out.push_back(Block::make(BlockKind::SceneHeading));
  }
  // Guarantees at least one heading, which is where add_episode puts the caret.
  if (std::none_of(out.begin(), out.end(), [](const Block& b) { return b.kind == BlockKind::SceneHeading; }))
    out.push_back(Block::make(BlockKind::SceneHeading));
  return out;
}

void renumber_title_pages(App& app) {
  if (!app.serial) return;
  Serial& s = *app.serial;
  auto renumber = [](store::EpisodeImage& image, std::size_t position) {
    auto script = store::load_image(image.bytes());
    if (!script) return;
    TitlePage page = renumber_title_page(script->title, shown_number(position));
    // An unchanged page keeps its image as it is and spares writing it again. An image that cannot
    // be read or written also stays as it was.
    if (page == script->title) return;
    script->title = std::move(page);
    auto bytes = store::episode_image(*script);
    if (!bytes) return;
    image = store::EpisodeImage::make(image.id, std::move(*bytes));
  };
  for (std::size_t i = 0; i < s.before.size(); ++i) renumber(s.before[i], i);
  // The open episode holds position before.size(), so the ones after it start one higher.
  for (std::size_t i = 0; i < s.after.size(); ++i) renumber(s.after[i], s.before.size() + 1 + i);
  const TitlePage open = renumber_title_page(app.editor.script.title, shown_number(s.before.size()));
  // Sets only the fields whose value differs, so a page that already has the right number causes
  // no edit.
  for (const TitleField& field : open.fields)
    if (app.editor.script.title.field_value(field.key) != std::optional<std::string_view>(field.value))
      title::set_title_field(app.editor, field.key, field.value);
}

void show_cut_toast(App& app, std::uint64_t position) {
  main::show_toast_with_action(app, i18n::episode_cut(words(app), app.ui_urdu, shown_number(position)),
                               toast_action::RestoreEpisode{}, true);
}

Task add_episode(App& app) {
  // The first added episode turns a single script into a serial, with nothing yet on either side
  // of the open one.
  if (!app.serial) app.serial = new_serial_state(SerialParts{{}, {}, 0, 1});
  // The new episode follows the open one, which will itself have joined before: with two episodes
  // before it, the open one is 3 and the new one 4.
  const std::uint32_t number = shown_number(app.serial->before.size() + 1);
  // A reference into the editor, so what the new episode takes from it is copied before
  // open_episode_script replaces that editor.
  const Script& open = app.editor.script;
  Script next;
  next.blocks = opening_blocks(open);
  Caret caret;
  for (std::size_t i = 0; i < next.blocks.size(); ++i)
    if (next.blocks[i].kind == BlockKind::SceneHeading) {
      caret = Caret{i, 0};
      break;
    }
  next.title = renumber_title_page(open.title, number);
  // This field names the open episode alone, so it is not carried over like the rest of the page.
  drop_episode_title_field(next.title);
  next.settings = open.settings;
  // Revision marking starts afresh in a new episode, whatever the open one had reached.
  next.settings.mark_revisions = false;
  next.settings.revision = 0;
  const std::int64_t words_before = goals::total_words(app);
  auto stashed = stash_current_episode(app);
  if (!stashed) return Task::none();
  Serial& s = *app.serial;
  // The episode just left goes to the end of before while after stays put, which places the new
  // one between them.
  s.before.push_back(std::move(stashed->first));
  s.current_id = s.next_id++;
  put_shared(std::move(stashed->second), next);
  // A new id has no remembered caret or history, so this skips install_episode and passes the
  // caret found above.
  open_episode_script(app, std::move(next), caret, true);
  // The episodes after the new one move up a number.
  renumber_title_pages(app);
  goals::exclude_untyped_words(app, words_before);
  main::show_toast(app, i18n::episode_added(words(app), app.ui_urdu, number), ToastKind::Success);
  return editing::keep_caret_visible(app);
}

Task delete_episode(App& app) {
  if (!app.serial) return Task::none();
  if (app.serial->before.empty() && app.serial->after.empty()) {
    main::show_toast(app, std::string(ui::ui_text(app.ui_urdu)[ui::slot::a_serial_keeps_at_least]), ToastKind::Problem);
    return Task::none();
  }
  // The following episode takes the cut one's place and number; when the last is cut, the one
  // before it opens instead.
  const bool next_one = !app.serial->after.empty();
  // Copied because its list entry is erased below, while its id is still needed for the install.
  const store::EpisodeImage neighbour = next_one ? app.serial->after.front() : app.serial->before.back();
  auto script = load_episode_script(app, neighbour.bytes());
  if (!script) return Task::none();
  const std::uint64_t position = app.serial->open_position();
  auto stashed = stash_current_episode(app);
  if (!stashed) return Task::none();
  Serial& s = *app.serial;
  // Stashing has just cached a summary for the episode being cut, so it is taken out again. Its
  // caret and history stay under its id, ready for install_episode if it is restored.
  s.summaries.erase(s.current_id);
  if (next_one) s.after.erase(s.after.begin());
  else s.before.pop_back();
  // One cut episode is held at a time, so cutting another replaces it.
  app.pending_episode = PendingEpisode{std::move(stashed->first), position};
  install_episode(app, neighbour.id, std::move(*script), std::move(stashed->second), true);
  renumber_title_pages(app);
  show_cut_toast(app, position);
  return editing::keep_caret_visible(app);
}

Task switch_to_pending_episode(App& app) {
  if (!app.pending_episode || !app.serial) return Task::none();
  // Taken out first and put back on either failure below, so the restore can be tried again.
  PendingEpisode pending = std::move(*app.pending_episode);
  app.pending_episode.reset();
  auto script = load_episode_script(app, pending.image.bytes());
  if (!script) {
    app.pending_episode = std::move(pending);
    return Task::none();
  }
  auto stashed = stash_current_episode(app);
  if (!stashed) {
    app.pending_episode = std::move(pending);
    return Task::none();
  }
  split_order(*app.serial, std::move(stashed->first), pending.position);
  // The toast on show may still offer the restore that is now being done.
  app.toast.reset();
  install_episode(app, pending.image.id, std::move(*script), std::move(stashed->second), true);
  renumber_title_pages(app);
  return editing::keep_caret_visible(app);
}

Task move_episode(App& app, std::int64_t step) {
  if (!app.serial) return Task::none();
  Serial& s = *app.serial;
  // The open episode stays in the editor and its neighbour crosses to the other side. With A and B
  // before, C open and D after, a step of -1 leaves A before and B D after, so C becomes episode
  // 2.
  if (step == -1) {
    if (s.before.empty()) return Task::none();
    s.after.insert(s.after.begin(), std::move(s.before.back()));
    s.before.pop_back();
  } else if (step == 1) {
    if (s.after.empty()) return Task::none();
    s.before.push_back(std::move(s.after.front()));
    s.after.erase(s.after.begin());
  } else {
    return Task::none();
  }
  renumber_title_pages(app);
  // No new editor was opened here to mark the document unsaved, so the reorder does it itself.
  mark_serial_changed(app);
  main::show_toast(app, i18n::now_episode(words(app), app.ui_urdu, shown_number(app.serial->before.size())),
                   ToastKind::Success);
  return Task::none();
}

}  // namespace qirt::serial

namespace qirt::main {

void expire_toast(App& app) {
  if (!app.toast || !app.toast->expires || app.clock() < *app.toast->expires) return;
  app.toast.reset();
  // Waiting toasts go first, and the offer to restore returns only when none is left to show.
  if (show_next_toast(app)) return;
  // A cut episode's Restore outlives the toasts shown after it.
  if (app.pending_episode) serial::show_cut_toast(app, app.pending_episode->position);
}

}  // namespace qirt::main
