// The export panel's state, the exports that wait on a dialog, and printing.

#include "app/files/breakdown_export.hpp"
#include "app/files/pdf_export.hpp"
#include "app/files/serial_export.hpp"
#include "app/panels/overlays.hpp"
#include "app/shell/arms.hpp"
#include "app/state/export_shading.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/path_text.hpp"
#include "app/state/toast.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"

namespace qirt::arms {

namespace {

Task focus_watermark() { return gui::task::focus<Message>("watermark"); }

// Turns the outcome of a finished export into one toast. An error gives a Problem toast with the
// error's text and ends there; a success names the file alone in the text and also hands the toast
// the full path.
void report_export(App& app, const msg::ExportFinished& m) {
  const std::filesystem::path path(m.file.path);
  if (m.error) {
    main::show_toast(app, i18n::export_failed(ui::ui_text(app.ui_urdu), app.ui_urdu, *m.error), ToastKind::Problem);
    return;
  }
  // A path that is empty or ends in a separator has no filename, and the name then stays empty;
  // "out/pilot.pdf" gives "pilot.pdf".
  const std::string name = path.has_filename() ? main::path_text(path.filename()) : std::string();
  main::show_toast(app, i18n::exported_note(ui::ui_text(app.ui_urdu), app.ui_urdu, name), ToastKind::Success,
                   m.file.path);
}

}  // namespace

// Applies one export message to the app's state and returns the follow-up task. Exports that need
// a path take two messages: one opens a dialog, and the answer comes back later as a PathChosen or
// FolderChosen message that starts the writing. Each payload is tested before use, so a message
// without the expected one changes nothing.
Task export_panel(App& app, Message& message) {
  // The group's own tags, under the message tags' names: -Werror=switch-enum refuses one left out.
  using MessageTag = group_tags::Export;
  switch (group_tag<MessageTag>(message)) {
    case MessageTag::OpenExport:
      main::close_overlays(app);
      app.export_open = true;
      // The refresh is given only the app, so the fields it may read have to be stored before the
      // call; the format and highlight cases keep the same order.
      main::refresh_export_shading(app);
      return focus_watermark();
    case MessageTag::SetExportFormat:
      // Formats run up to 4. A larger number is dropped whole, leaving the format and the shading
      // as they were.
      if (const auto* m = message.get<msg::SetExportFormat>(); m && m->format <= 4) {
        app.export_format = m->format;
        main::refresh_export_shading(app);
        // Format 0 is the one format whose choice puts the focus back in the watermark field, as
        // opening the panel does.
        if (m->format == 0) return focus_watermark();
      }
      return Task::none();
    case MessageTag::SetExportEveryEpisode:
      if (const auto* m = message.get<msg::SetExportEveryEpisode>()) app.export_every_episode = m->on;
      return Task::none();
    case MessageTag::SetExportAsOnePdf:
      if (const auto* m = message.get<msg::SetExportAsOnePdf>()) app.export_as_one_pdf = m->on;
      return Task::none();
    case MessageTag::SerialPdfPathChosen:
      // An answer without a file, such as a cancelled dialog, starts no export and shows no toast.
      if (const auto* m = message.get<msg::SerialPdfPathChosen>(); m && m->file)
        return serial::export_serial_pdf(app, m->file->path);
      return Task::none();
    case MessageTag::ExportFinished:
      if (const auto* m = message.get<msg::ExportFinished>()) report_export(app, *m);
      return Task::none();
    case MessageTag::EpisodeFolderChosen:
      if (const auto* m = message.get<msg::EpisodeFolderChosen>(); m && m->folder)
        return serial::export_episodes_to_folder(app, m->folder->path);
      return Task::none();
    case MessageTag::EpisodeExportFailed:
      if (const auto* m = message.get<msg::EpisodeExportFailed>())
        serial::report_export_failure(app, m->file.path, m->written, m->error);
      return Task::none();
    case MessageTag::Print:
      main::close_overlays(app);
      main::print_script(app);
      return Task::none();
    case MessageTag::ExportBreakdown:
      return files::choose_breakdown_csv_path(app);
    case MessageTag::BreakdownPathChosen:
      // The second half of ExportBreakdown: the CSV is written only once a path has come back.
      if (const auto* m = message.get<msg::BreakdownPathChosen>(); m && m->file)
        files::export_breakdown_csv(app, m->file->path);
      return Task::none();
    case MessageTag::WatermarkChanged:
      if (const auto* m = message.get<msg::WatermarkChanged>()) app.watermark = m->text;
      return Task::none();
    case MessageTag::SetExportHighlight:
      if (const auto* m = message.get<msg::SetExportHighlight>()) {
        app.export_highlight = m->character;
        main::refresh_export_shading(app);
      }
      return Task::none();
  }
  return Task::none();  // never reached: update hands each arm its own group
}

}  // namespace qirt::arms
