/*
 * Gathers the scripts of a whole serial and turns them into one file per episode or one combined
 * PDF. Both exports first call `all_episode_scripts` on the main thread, and one unreadable
 * episode ends the export there with a toast before anything is written. Otherwise the scripts are
 * moved into a background job that holds its own data and reads nothing from `app`. The job's
 * result becomes a message carrying the target path and the outcome. The two dialog functions only
 * ask for that path and answer with a message of their own.
 */
#include "app/files/serial_export.hpp"

#include <algorithm>

#include "app/files/atomic_write.hpp"
#include "app/files/dialog_folder.hpp"
#include "app/files/export.hpp"
#include "app/files/write.hpp"
#include "app/state/document.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "qirt/core/text.hpp"
#include "qirt/store/image.hpp"

namespace qirt::serial {

namespace {

// Prefers the name of the file on disk, so exports sit beside it under the same name. The export
// name stands in for a script with no path or an empty stem.
std::string export_title(const App& app) {
  if (app.path && app.path->has_stem() && !app.path->stem().empty()) return main::path_text(app.path->stem());
  return files::file_stem_for_title(files::export_name(app));
}

// Only ever lengthens: 7 at width 2 gives "07", while 123 at width 2 stays "123".
std::string padded(std::size_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string failure_text(bool urdu, std::string_view error) {
  return i18n::export_failed(ui::ui_text(urdu), urdu, error);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const UnreadableEpisode& e) {
  return os << "UnreadableEpisode(" << e.number << ", id " << e.episode_id << ", " << e.reason << ")";
}

// The number is filled in before the reason, so a "{n}" that happens to stand in the reason text
// is left as it is.
std::string unreadable_text(bool urdu, const UnreadableEpisode& e) {
  const std::string n = i18n::format_count(urdu, static_cast<std::uint32_t>(e.number));
  return i18n::fill(i18n::fill(ui::ui_text(urdu)[ui::slot::episode_could_not_be_read], "{n}", n), "{error}", e.reason);
}

// Works on a freshly decoded script, so the stored image keeps its own profiles, vocabulary and
// hidden fields. A load error is passed on as plain text for `UnreadableEpisode` to carry.
Result<Script> episode_script_for_export(const App& app, const store::EpisodeImage& image) {
  auto loaded = store::load_image(image.bytes());
  if (!loaded) return make_error(loaded.error().text());
  Script script = std::move(*loaded);
  script.profiles = app.editor.script.profiles;
  script.vocabulary = app.editor.script.vocabulary;
  files::drop_hidden_title_fields(script);
  return script;
}

// Stops at the first episode that fails and drops those already gathered. `number` counts from 1
// across the whole serial: with two episodes before the open one, a failure in the first episode
// after it is reported as number 4.
Result<std::vector<Script>, UnreadableEpisode> all_episode_scripts(const App& app) {
  std::vector<Script> out;
  if (!app.serial) {
    out.push_back(files::copy_script(app.editor.script));
    return out;
  }
  const Serial& s = *app.serial;
  std::size_t number = 0;
  auto add = [&](const store::EpisodeImage& image) -> std::optional<UnreadableEpisode> {
    ++number;
    auto script = episode_script_for_export(app, image);
    if (!script) return UnreadableEpisode{number, image.id, script.error().text};
    out.push_back(std::move(*script));
    return std::nullopt;
  };
  for (const auto& image : s.before)
    if (auto failed = add(image)) return *failed;
  // The open episode is copied from the editor, not from a stored image, so it goes out as it now
  // stands. It cannot fail to load but still takes a number, or later failures would be reported
  // one too low.
  ++number;
  out.push_back(files::copy_script(app.editor.script));
  for (const auto& image : s.after)
    if (auto failed = add(image)) return *failed;
  return out;
}

// PDF and Word items take the script along, to be laid out when the job runs; other formats are
// turned into bytes here, on the calling thread. Those formats must have a kind in `export_kind`,
// as its answer is dereferenced unchecked.
files::EpisodeExportItem episode_export_item(const std::string& title, std::size_t width, files::ExportFormat format,
                                             const std::optional<std::string>& highlight,
                                             const std::filesystem::path& folder,
                                             const files::SharedWatermark& watermark, std::size_t number,
                                             Script script) {
  // The whole name is made fit for a file at once, title included, and the extension is added
  // afterwards so it stays intact.
  const std::string name = files::file_stem_for_title(title + " - Episode " + padded(number, width));
  switch (format) {
    case files::ExportFormat::Pdf:
      return {folder / (name + ".pdf"), files::episode_content::Pdf{std::move(script), highlight, watermark}};
    case files::ExportFormat::Word:
      return {folder / (name + ".docx"), files::episode_content::Word{std::move(script)}};
    default: {
      const FileKind kind = *files::export_kind(format);
      auto bytes = files::write_export(kind, script, nullptr);
      return {folder / (name + "." + files::kind_extension(kind)),
              files::episode_content::Bytes{bytes ? std::move(*bytes) : std::string()}};
    }
  }
}

// `k != 0` ends the loop when `last` is the largest 32-bit number: `++k` then wraps to 0, which is
// still `<= last`, and the loop would run forever. It also means a `first` of 0 gives no labels.
std::vector<std::optional<std::string>> collect_episode_labels(bool urdu, std::uint32_t first, std::uint32_t last) {
  std::vector<std::optional<std::string>> labels;
  for (std::uint32_t k = first; k <= last && k != 0; ++k)
    labels.push_back(i18n::episode_label(ui::ui_text(urdu), urdu, k));
  return labels;
}

// Null means no watermark, both for blank text and for text that shapes to nothing. The result is
// shared and const, so all items can point to one shaping while a background job reads it.
files::SharedWatermark export_watermark(App& app) {
  if (text::trim(app.watermark).empty()) return nullptr;
  ShapedText shaped = typeset::shape_watermark(app.typesetter, app.watermark);
  if (shaped.text.empty()) return nullptr;
  return std::make_shared<const ShapedText>(std::move(shaped));
}

Task export_episodes_to_folder(App& app, const std::filesystem::path& folder) {
  auto scripts = all_episode_scripts(app);
  if (!scripts) {
    report_export_failure(app, folder, 0, unreadable_text(app.ui_urdu, scripts.error()));
    return Task::none();
  }
  const std::string title = export_title(app);
  // At least two digits, more when the count needs them, so names sort in serial order: 12
  // episodes give "01" to "12", 120 give "001" to "120".
  const std::size_t width = std::max<std::size_t>(2, std::to_string(scripts->size()).size());
  // A stored number above 4 is taken as 4, which keeps the cast within the range handled here.
  const auto format = static_cast<files::ExportFormat>(std::min<std::uint8_t>(app.export_format, 4));
  // Shaping is skipped for the other formats, whose items carry no watermark.
  const auto watermark = format == files::ExportFormat::Pdf ? export_watermark(app) : nullptr;
  std::vector<files::EpisodeExportItem> items;
  for (std::size_t k = 0; k < scripts->size(); ++k)
    items.push_back(episode_export_item(title, width, format, app.export_highlight, folder, watermark, k + 1,
                                        std::move((*scripts)[k])));
  // The closures own the items and the folder path, so editing can go on while the files are
  // written.
  return jobs::executor_job(
      [items = std::move(items)]() { return files::write_episode_files(items); },
      [folder](const Result<std::uint64_t, std::string>& result) { return word_export_message(folder, result); },
      word_export_message(folder, std::string("the export stopped unexpectedly")));
}

Task export_serial_pdf(App& app, const std::filesystem::path& path) {
  auto scripts = all_episode_scripts(app);
  if (!scripts) {
    main::show_toast(app, failure_text(app.ui_urdu, unreadable_text(app.ui_urdu, scripts.error())),
                     ToastKind::Problem);
    return Task::none();
  }
  files::CombinedPdfJob job;
  // Must come before the scripts are moved into the job: the moved-from list would have no
  // episodes left to count.
  job.labels = collect_episode_labels(app.ui_urdu, 1, static_cast<std::uint32_t>(scripts->size()));
  job.episodes = std::move(*scripts);
  job.highlight = app.export_highlight;
  job.watermark = export_watermark(app);
  return jobs::executor_job(
      [job = std::move(job), path]() -> std::optional<std::string> {
        // An empty optional stands for success here; a layout or write error comes back as its
        // text. `bytes` only views the PDF's buffer, so `pdf` has to live until the write returns.
        auto pdf = files::render_combined_pdf(job);
        if (!pdf) return pdf.error();
        const std::string_view bytes(reinterpret_cast<const char*>(pdf->data()), pdf->size());
        if (auto written = files::write_file_atomically(path, bytes); !written) return written.error().text;
        return std::nullopt;
      },
      [path](const std::optional<std::string>& error) { return pdf_export_message(path, error); },
      pdf_export_message(path, std::string("the export stopped unexpectedly")));
}

Task choose_serial_pdf_path(const App& app) {
  gui::SaveFileDialog dialog;
  dialog.title = std::string(ui::ui_text(app.ui_urdu)[ui::slot::export_text_27]);
  dialog.filters = {gui::FileFilter{"PDF", {"*.pdf"}}};
  const std::string base = files::file_stem_for_title(files::export_name(app));
  const std::string serial(ui::ui_text(app.ui_urdu)[ui::slot::serial]);
  // The joined name is cleaned again because the interface's word for a serial was added after the
  // first cleaning.
  dialog.suggested_name = files::file_stem_for_title(base + " - " + serial) + ".pdf";
  dialog.folder = files::dialog_folder(app);
  // A cancelled dialog still sends the message, with `file` left unset, so the receiver must check
  // it before exporting.
  return jobs::save_file_job(std::move(dialog), [](std::optional<std::filesystem::path> path) -> Message {
    msg::SerialPdfPathChosen chosen;
    if (path) chosen.file = msg::FileChoice{path->string(), 0};
    return chosen;
  });
}

Task choose_episode_folder(const App& app) {
  gui::FolderDialog dialog;
  dialog.title = std::string(ui::ui_text(app.ui_urdu)[ui::slot::folder_for_the_episodes]);
  dialog.folder = files::dialog_folder(app);
  // As with the PDF path, cancelling sends the message with `folder` unset.
  return jobs::pick_folder_job(std::move(dialog), [](std::optional<std::filesystem::path> folder) -> Message {
    msg::EpisodeFolderChosen chosen;
    if (folder) chosen.folder = msg::FileChoice{folder->string(), 0};
    return chosen;
  });
}

// Carries both outcomes in spite of the message's name: success fills `written`, failure fills
// `error`, and the folder is set either way.
Message word_export_message(const std::filesystem::path& folder, const Result<std::uint64_t, std::string>& result) {
  msg::EpisodeExportFailed out;
  out.file = msg::FileChoice{folder.string(), 0};
  if (result) out.written = *result;
  else out.error = result.error();
  return out;
}

Message pdf_export_message(const std::filesystem::path& path, const std::optional<std::string>& error) {
  return msg::ExportFinished{msg::FileChoice{path.string(), 0}, error};
}

// Also announces success: without an error it shows how many episodes were written and hands the
// toast the folder. With an error, `written` is not shown.
void report_export_failure(App& app, const std::filesystem::path& folder, std::uint64_t written,
                           const std::optional<std::string>& error) {
  if (error) {
    main::show_toast(app, failure_text(app.ui_urdu, *error), ToastKind::Problem);
    return;
  }
  main::show_toast(app,
                   i18n::episodes_exported(ui::ui_text(app.ui_urdu), app.ui_urdu, static_cast<std::uint32_t>(written)),
                   ToastKind::Success, folder.string());
}

}  // namespace qirt::serial
