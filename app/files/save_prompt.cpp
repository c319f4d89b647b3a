/*
 * Holds back an action that would drop unsaved text until the writer has answered for it.
 * prompt_save_changes compares the editor's revision with the saved one and either runs the action
 * at once or starts a dialog job that carries it. The answer and the action come back through
 * save_and_continue, which saves, discards or cancels. Actions that go ahead reach
 * continue_pending_action, which picks the work by the variant's type. The save_prompt_open flag
 * covers the time between question and answer.
 */
#include "app/files/save_prompt.hpp"

#include "app/files/dialog_folder.hpp"
#include "app/files/open.hpp"
#include "app/files/recovery.hpp"
#include "app/files/autosave.hpp"
#include "app/files/save.hpp"
#include "app/files/versions.hpp"
#include "app/files/write_ticket.hpp"
#include "app/files/install_document.hpp"
#include "app/state/geometry.hpp"
#include "app/state/jobs.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/saving.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/texts.hpp"
#include "app/files/reading_fraction.hpp"

namespace qirt::files {

namespace {

// Merges lambdas into one callable, so std::visit picks the one whose parameter matches the held
// alternative. A new alternative without a lambda fails to compile instead of being skipped at run
// time.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

Task open_file_dialog(const App& app) {
  gui::OpenFileDialog dialog;
  dialog.folder = dialog_folder(app);
  dialog.filters = {gui::FileFilter{"Qirt / Final Draft / Fountain / InPage",
                                    {"*.qirt", "*.fdx", "*.fountain", "*.spmd", "*.txt", "*.inp"}}};
  return jobs::open_file_job(std::move(dialog), [](std::optional<std::filesystem::path> path) -> Message {
    if (!path) return msg::OpenFileChosen{};
    return msg::OpenFileChosen{msg::FileChoice{path->string(), static_cast<std::uint8_t>(file_kind(*path))}};
  });
}

Task prompt_save_changes(App& app, PendingAction action) {
  if (app.editor.revision == app.editor.saved_revision) return continue_pending_action(app, std::move(action));
  // A second prompt over the first would let two answers act on one document.
  if (app.save_prompt_open) return Task::none();
  // save_and_continue clears this whatever the answer; left set, it would make later prompts over
  // unsaved text do nothing.
  app.save_prompt_open = true;
  const std::string name = main::document_display_name(app);
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  gui::MessageDialog dialog;
  dialog.title = i18n::save_changes_title(t, app.ui_urdu, name);
  dialog.text = std::string(t[ui::slot::your_changes_will_be_lost]);
  dialog.buttons = {std::string(t[ui::slot::save_234]), std::string(t[ui::slot::don_t_save]),
                    std::string(t[ui::slot::cancel])};
  // GCC 12 reports moving the variant inside the payload as maybe-uninitialized; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  return jobs::message_job(std::move(dialog), [action = std::move(action)](gui::MessageAnswer answer) -> Message {
    // Anything but the first two answers becomes 2, so an unexpected answer cancels instead of
    // discarding text.
    const std::uint8_t choice = answer == gui::MessageAnswer::First ? 0 : answer == gui::MessageAnswer::Second ? 1 : 2;
    msg::SaveChangesAnswered answered;
    answered.action = action;
    answered.answer = choice;
    return answered;
  });
#pragma GCC diagnostic pop
}

Task continue_pending_action(App& app, PendingAction action) {
  // Recorded before the visit, because branches below replace the editor or close the window.
  if (!std::holds_alternative<pending::SaveVersion>(action.action)) main::record_reading_position(app);
  return std::visit(
      Overloaded{
          [&](const pending::NewBlank&) -> Task {
            Script blank;
            // Read from the open script before the next line replaces the editor that owns it.
            blank.settings = app.editor.script.settings;
            app.editor = Editor(std::move(blank));
            app.title_field_style_open = false;
            app.title_editing.reset();
            main::reset_document_state(app);
            return main::scroll_pages_to(0);
          },
          [&](const pending::ShowOpenDialog&) -> Task { return open_file_dialog(app); },
          [&](const pending::Open& open) -> Task { return open_path(app, open.path); },
          [&](const pending::NewFromTemplate& t) -> Task {
            main::new_document_from_template(app, t.template_kind);
            return main::scroll_pages_to(0);
          },
          [&](const pending::Close& close) -> Task {
            // By now the text is saved or the writer chose to drop it, so the recovery copy is
            // retired before the window closes.
            if (app.recovery_path) retire_recovery_copy(*app.recovery_path);
            return gui::window::close<Message>(close.window);
          },
          // Installing an update does nothing on this platform.
          [&](const pending::SaveVersion&) -> Task { return versions::save_named_version(app); },
          [&](const pending::Recover& recover) -> Task { return recover_session(app, recover.path); },
          [&](const pending::InstallUpdate&) -> Task { return Task::none(); },
      },
      action.action);
}

Task save_and_continue(App& app, PendingAction action, std::uint8_t answer) {
  app.save_prompt_open = false;
  if (answer == 1) return continue_pending_action(app, std::move(action));
  // Cancel drops the action here and leaves the document as it was.
  if (answer != 0) return Task::none();
  // Save, then the action; an untitled script asks for a path first, and a failed save keeps the document open.
  const auto path = savable_path(app);
  // Nothing is written yet, so the action travels with the dialog instead of running now.
  if (!path) return open_save_as_dialog(app, std::move(action));
  if (!save_to_path(app, *path)) return Task::none();
  return continue_pending_action(app, std::move(action));
}

}  // namespace qirt::files
