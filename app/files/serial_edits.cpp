/*
 * Applies one edit to the stored episodes and makes it undoable together with the open episode's
 * own. edit_stored_episodes loads each image into a scratch editor, runs the edit and writes back
 * those that changed, keeping the old images under a tag that also marks the open editor's undo
 * record. When that record is undone or redone, finish_serial_edit swaps the kept images with the
 * stored ones, so one call reverses the other. Both end by marking the serial changed and keeping
 * the difference in words out of the goals.
 */
#include "app/files/serial_edits.hpp"

#include <atomic>
#include <limits>

#include "app/editing/find.hpp"
#include "app/files/serial_summary.hpp"
#include "app/reports/goals.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/store/image.hpp"

#include <spdlog/spdlog.h>

namespace qirt::serial {

namespace {

// Starts at 1 because finish_serial_edit takes 0 to mean no tag.
std::atomic<std::uint64_t> edit_tags{1};

// The pointer aims into before or after, so it holds only until that list is resized or reordered.
store::EpisodeImage* stored_episode(Serial& s, std::int64_t id) {
  for (auto* side : {&s.before, &s.after})
    for (auto& image : *side)
      if (image.id == id) return &image;
  return nullptr;
}

}  // namespace

std::uint64_t next_edit_tag() { return edit_tags.fetch_add(1); }

void refresh_after_edit(App& app) {
  // The loaded copies of the other episodes may be stale now.
  app.find_episode_scripts.reset();
  (void)find::refresh_matches(app, false);
}

void mark_serial_changed(App& app) {
  ++app.document_generation;
  app.last_background_save.reset();
  // The open editor's revision may not have moved, so unsaved is forced from the other side, with
  // a saved revision it does not reach in practice.
  app.editor.saved_revision = std::numeric_limits<std::uint64_t>::max();
  refresh_after_edit(app);
}

StoredEdits edit_stored_episodes(App& app, const std::function<std::size_t(Editor&)>& edit,
                                 std::uint64_t revision_before) {
  StoredEdits out;
  if (!app.serial) return out;
  const std::int64_t words_before = goals::total_words(app);
  Serial& s = *app.serial;
  std::vector<store::EpisodeImage> replaced;
  std::uint64_t position = 0;
  for (auto* side : {&s.before, &s.after}) {
    // Skips the open episode's place, so positions count through the whole serial: with two
    // episodes before, the first one after has position 3.
    if (side == &s.after) position = s.before.size() + 1;
    for (auto& image : *side) {
      const std::uint64_t at = position++;
      auto script = store::load_image(image.bytes());
      // An unreadable episode is noted and passed over, and the rest still get the edit.
      if (!script) {
        spdlog::warn("episode {} left unchanged by an edit across the serial: {}", at + 1, script.error().text());
        out.left_unchanged.push_back(at);
        continue;
      }
      Editor scratch(std::move(*script));
      const std::size_t n = edit(scratch);
      if (n == 0) continue;
      auto bytes = store::episode_image(scratch.script);
      if (!bytes) {
        spdlog::warn("episode {} left unchanged by an edit across the serial: {}", at + 1, bytes.error().text());
        out.left_unchanged.push_back(at);
        continue;
      }
      out.replaced += n;
      ++out.episodes;
      // The set-aside undo history was recorded against the old text and would not fit the new.
      s.histories.erase(image.id);
      // Copied before the next line overwrites it, since undo needs the old image.
      replaced.push_back(image);
      image = store::EpisodeImage::make(image.id, std::move(*bytes));
      s.summaries[image.id] = std::make_shared<const EpisodeSummary>(summarize_episode(scratch.script));
    }
  }
  // left_unchanged may hold positions even here, so the caller can still report them although
  // nothing was changed.
  if (out.episodes == 0) return out;
  mark_episode_edit(app, revision_before, std::move(replaced));
  mark_serial_changed(app);
  goals::exclude_untyped_words(app, words_before);
  return out;
}

StoredEdits apply_to_all_episodes(App& app, std::string_view old_name, std::string_view new_name,
                                  std::uint64_t revision_before) {
  return edit_stored_episodes(
      app, [&](Editor& e) { return editor_find::rename_character(e, old_name, new_name); }, revision_before);
}

std::string left_unchanged_note(bool urdu, const std::vector<std::uint64_t>& positions) {
  if (positions.empty()) return "";
  const ui::UiText& t = ui::ui_text(urdu);
  std::string list;
  for (const std::uint64_t at : positions) {
    if (!list.empty()) list += t[ui::slot::list_comma];
    // Positions count from 0 and shown numbers from 1, so positions 1 and 3 are listed as 2 and 4.
    list += lang::format_number(urdu, static_cast<std::uint32_t>(at + 1));
  }
  return i18n::fill(t[positions.size() == 1 ? ui::slot::episode_left_unchanged : ui::slot::episodes_left_unchanged],
                    "{n}", list);
}

std::ostream& operator<<(std::ostream& os, const StoredEdits& edits) {
  os << "StoredEdits{replaced " << edits.replaced << ", episodes " << edits.episodes << ", left unchanged";
  for (const std::uint64_t at : edits.left_unchanged) os << ' ' << at;
  return os << '}';
}

void mark_episode_edit(App& app, std::uint64_t revision_before, std::vector<store::EpisodeImage> replaced) {
  const std::uint64_t tag = next_edit_tag();
  editor::tag_history(app.editor, tag, revision_before);
  // A single script still has its history tagged, but there are no stored images to keep.
  if (app.serial) app.serial->edit_images[tag] = std::move(replaced);
}

void finish_serial_edit(App& app, std::optional<std::uint64_t> tag) {
  if (!tag || *tag == 0 || !app.serial) return;
  Serial& s = *app.serial;
  const auto kept = s.edit_images.find(*tag);
  if (kept == s.edit_images.end()) return;
  const std::int64_t words_before = goals::total_words(app);
  for (auto& image : kept->second) {
    store::EpisodeImage* stored = stored_episode(s, image.id);
    if (!stored) continue;  // cut since the edit
    // The swap leaves the other version under the tag, so after an undo the same call serves the
    // redo.
    std::swap(*stored, image);
    s.histories.erase(stored->id);
    cache_episode_summary(s.summaries, *stored);
  }
  mark_serial_changed(app);
  goals::exclude_untyped_words(app, words_before);
}

}  // namespace qirt::serial
