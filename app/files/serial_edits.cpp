#include "app/files/serial_edits.hpp"

#include <atomic>
#include <limits>

#include "app/files/serial_summary.hpp"
#include "app/reports/goals.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/store/image.hpp"

namespace qirt::serial {

namespace {

std::atomic<std::uint64_t> edit_tags{1};

store::EpisodeImage* stored_episode(Serial& s, std::int64_t id) {
  for (auto* side : {&s.before, &s.after})
    for (auto& image : *side)
      if (image.id == id) return &image;
  return nullptr;
}

}  // namespace

std::uint64_t next_edit_tag() { return edit_tags.fetch_add(1); }

void refresh_after_edit(App&) {
  // Find keeps no matches of its own yet; when it does, they are recomputed here.
}

void mark_serial_changed(App& app) {
  ++app.document_generation;
  app.last_background_save.reset();
  app.editor.saved_revision = std::numeric_limits<std::uint64_t>::max();
  refresh_after_edit(app);
}

std::uint64_t apply_to_all_episodes(App& app, std::string_view old_name, std::string_view new_name,
                                    std::uint64_t revision_before) {
  if (!app.serial) return 0;
  const std::int64_t words_before = goals::total_words(app);
  Serial& s = *app.serial;
  std::uint64_t replaced_count = 0;
  std::vector<store::EpisodeImage> replaced;
  for (auto* side : {&s.before, &s.after}) {
    for (auto& image : *side) {
      auto script = store::load_image(image.bytes());
      if (!script) continue;
      Editor scratch(std::move(*script));
      const std::size_t n = editor_find::rename_character(scratch, old_name, new_name);
      if (n == 0) continue;
      auto bytes = store::episode_image(scratch.script);
      if (!bytes) continue;
      replaced_count += n;
      s.histories.erase(image.id);
      replaced.push_back(image);
      image = store::EpisodeImage::make(image.id, std::move(*bytes));
      s.summaries[image.id] = std::make_shared<const EpisodeSummary>(summarize_episode(scratch.script));
    }
  }
  if (replaced_count == 0) return 0;
  mark_episode_edit(app, revision_before, std::move(replaced));
  mark_serial_changed(app);
  goals::exclude_untyped_words(app, words_before);
  return replaced_count;
}

void mark_episode_edit(App& app, std::uint64_t revision_before, std::vector<store::EpisodeImage> replaced) {
  const std::uint64_t tag = next_edit_tag();
  editor::tag_history(app.editor, tag, revision_before);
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
    std::swap(*stored, image);
    s.histories.erase(stored->id);
    cache_episode_summary(s.summaries, *stored);
  }
  mark_serial_changed(app);
  goals::exclude_untyped_words(app, words_before);
}

}  // namespace qirt::serial
