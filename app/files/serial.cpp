/*
 * Keeps one episode of a serial live in the editor and the others as stored images in two ordered
 * lists, before and after it. Leaving an episode turns its script into an image and sets aside its
 * summary, caret and undo history under its id. Installing another restores its caret and history
 * and carries over the parts the serial shares. A switch loads its target first, then stashes,
 * rebuilds the lists and installs, so a failure along the way leaves the open episode in place.
 */
#include "app/files/serial.hpp"

#include <algorithm>
#include <limits>

#include "app/editing/after_edit.hpp"
#include "app/files/save_failure.hpp"
#include "app/files/serial_edits.hpp"
#include "app/files/serial_summary.hpp"
#include "app/panels/overlays.hpp"
#include "app/reports/goals.hpp"
#include "app/state/document.hpp"
#include "app/state/toast.hpp"
#include "qirt/editor/caret.hpp"
#include "qirt/store/image.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::serial {

namespace {

bool unsaved(const App& app) { return app.editor.revision != app.editor.saved_revision; }

// The caret of an episode opened for the first time: its first scene heading.
Caret first_heading(const Script& script) {
  for (std::size_t i = 0; i < script.blocks.size(); ++i)
    if (script.blocks[i].kind == BlockKind::SceneHeading) return Caret{i, 0};
  return Caret{};
}

}  // namespace

Serial new_serial_state(SerialParts parts) {
  Serial s;
  s.before = std::move(parts.before);
  s.after = std::move(parts.after);
  s.current_id = parts.episode_id;
  s.next_id = parts.next_episode_id;
  // The open episode gets no summary here, since typing would outdate it; stash_current_episode
  // adds one when the writer leaves.
  for (const auto* side : {&s.before, &s.after})
    for (const auto& image : *side) cache_episode_summary(s.summaries, image);
  return s;
}

std::optional<Serial> from_parts(std::optional<SerialParts> parts) {
  if (!parts) return std::nullopt;
  return new_serial_state(std::move(*parts));
}

std::optional<SerialParts> stored_parts(const App& app) {
  if (!app.serial) return std::nullopt;
  return app.serial->parts();
}

std::optional<std::int64_t> open_episode_id(const App& app) {
  if (!app.serial) return std::nullopt;
  return app.serial->current_id;
}

SerialShared clone_shared(const Script& script) {
  return SerialShared{script.profiles, script.writing, script.vocabulary};
}

void put_shared(SerialShared shared, Script& script) {
  script.profiles = std::move(shared.profiles);
  script.writing = std::move(shared.writing);
  script.vocabulary = std::move(shared.vocabulary);
}

std::optional<Script> load_episode_script(App& app, std::span<const std::uint8_t> image) {
  auto loaded = store::load_image(image);
  if (loaded) return std::move(*loaded);
  main::show_toast(app, i18n::open_failed(ui::ui_text(app.ui_urdu), loaded.error().text()),
                   ToastKind::Problem);
  return std::nullopt;
}

std::optional<std::pair<store::EpisodeImage, SerialShared>> stash_current_episode(App& app) {
  goals::tally_words_this_hour(app);
  // Made before the history, summaries and carets are touched, so a failure leaves them as they
  // were.
  auto bytes = store::episode_image(app.editor.script);
  if (!bytes) {
    main::show_toast(app, files::save_failure_text(app.ui_urdu, bytes.error().text()), ToastKind::Problem);
    return std::nullopt;
  }
  SharedSummary summary = current_summary(app);
  SerialShared shared = clone_shared(app.editor.script);
  History history = std::move(app.editor.history);
  // The editor is left with an empty history, so a caller must go on to open another episode;
  // stopping here would cost the open text its undo records.
  editor::set_history(app.editor, History{});
  // Tagged records pair with images in edit_images, which open_episode_script clears. Records up
  // to the last tag are dropped, because undoing one later would change this episode and not the
  // others.
  history.drop_through_last_tag();
  Serial& s = *app.serial;
  s.summaries[s.current_id] = std::move(summary);
  s.carets[s.current_id] = Caret{app.editor.caret.block, app.editor.caret.offset};
  s.histories[s.current_id] = std::move(history);
  return std::pair{store::EpisodeImage::make(s.current_id, std::move(*bytes)), std::move(shared)};
}

void install_episode(App& app, std::int64_t id, Script script, SerialShared shared, bool mark_unsaved) {
  // The shared parts in a stored image date from when it was written, so those of the episode just
  // left replace them.
  put_shared(std::move(shared), script);
  Serial& s = *app.serial;
  s.current_id = id;
  s.summaries.erase(id);
  std::optional<Caret> caret;
  if (auto found = s.carets.find(id); found != s.carets.end()) caret = found->second;
  open_episode_script(app, std::move(script), caret, mark_unsaved);
  // The history goes in after open_episode_script, which builds a fresh Editor; set any earlier,
  // it would be lost.
  if (auto found = app.serial->histories.find(id); found != app.serial->histories.end()) {
    editor::set_history(app.editor, std::move(found->second));
    app.serial->histories.erase(found);
  }
}

void open_episode_script(App& app, Script script, std::optional<Caret> caret, bool mark_unsaved) {
  main::close_overlays(app);
  app.comparison.reset();
  app.comparison_open = false;
  app.pending_caret_fraction.reset();
  app.home.reset();
  app.title_field_style_open = false;
  app.title_editing.reset();
  // The heading is looked up before the next line moves the script away.
  const Caret place = caret.value_or(first_heading(script));
  app.editor = Editor(std::move(script));
  ++app.document_generation;
  app.last_background_save.reset();
  app.ai.request.reset();  // its answer belongs to the episode left behind
  // These images serve undo records of the editor just replaced, so nothing can ask for them now.
  if (app.serial) app.serial->edit_images.clear();
  editor::move_caret_to(app.editor, place.block, place.offset, false);
  // The largest value is one the revision does not reach in practice, so the document compares as
  // unsaved until a save sets it anew.
  if (mark_unsaved) app.editor.saved_revision = std::numeric_limits<std::uint64_t>::max();
  app.completions.reset();
  app.scroll_y = 0;
  main::retypeset(app);
  app.board_scroll = ScrollSpot{};
  refresh_after_edit(app);
}

Task switch_episode(App& app, std::uint64_t position) {
  if (!app.serial) return Task::none();
  const Serial& s = *app.serial;
  if (position == s.open_position() || position >= s.episode_count()) return Task::none();
  // Positions run through before, the open episode and after, so the open one is subtracted: with
  // two episodes before it, position 4 is after[4 - 2 - 1], or after[1]. The image is copied
  // because the lists are rebuilt below.
  const store::EpisodeImage target =
      position < s.before.size() ? s.before[position] : s.after[position - s.before.size() - 1];
  auto script = load_episode_script(app, target.bytes());
  if (!script) return Task::none();
  const bool was_unsaved = unsaved(app);
  const std::int64_t words_before = goals::total_words(app);
  auto stashed = stash_current_episode(app);
  if (!stashed) return Task::none();
  Serial& serial = *app.serial;
  // The stashed episode rejoins the others in order, then the target is taken out and the list
  // split at its place. With A before, B open, C and D after, and position 3, the order A B C D
  // loses D, so before becomes A B C and after is empty.
  std::vector<store::EpisodeImage> order = std::move(serial.before);
  order.push_back(std::move(stashed->first));
  order.insert(order.end(), std::make_move_iterator(serial.after.begin()), std::make_move_iterator(serial.after.end()));
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(position));
  serial.before.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(position));
  serial.after.assign(order.begin() + static_cast<std::ptrdiff_t>(position), order.end());
  install_episode(app, target.id, std::move(*script), std::move(stashed->second), was_unsaved);
  // The writer typed nothing by switching, so the total from before the switch is passed in to
  // keep any difference out of the goals.
  goals::exclude_untyped_words(app, words_before);
  return editing::keep_caret_visible(app);
}

Task go_to_episode_offset(App& app, std::int64_t step) {
  if (!app.serial) return Task::none();
  // Unsigned arithmetic wraps: a step of -1 from position 0 gives the largest value, which the
  // bound below rejects just like a step past the end.
  const std::uint64_t target = static_cast<std::uint64_t>(app.serial->open_position()) + static_cast<std::uint64_t>(step);
  if (target >= app.serial->episode_count()) return Task::none();
  return switch_episode(app, target);
}

}  // namespace qirt::serial
