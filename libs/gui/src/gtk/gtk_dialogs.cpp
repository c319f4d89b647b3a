// The GTK host's file and message dialogs.

#include "gtk_window.hpp"
#include "qirt/gui/gtk/gtk_file_filters.hpp"

namespace qirt::gui::gtk_window {

using gtk_file_filters::complete_save_path;
using gtk_file_filters::suffix_of;

namespace {

// The name of the filter selected in the dialog. A chooser without a filter and a filter without a
// name both give nullopt.
std::optional<std::string> chosen_filter_name(GtkFileChooser* chooser) {
  GtkFileFilter* chosen = gtk_file_chooser_get_filter(chooser);
  const char* name = chosen ? gtk_file_filter_get_name(chosen) : nullptr;
  if (!name) return std::nullopt;
  return std::string(name);
}

}  // namespace

// Shows a native chooser and returns at once; the answer comes later through the response handler,
// which passes `done` a path, or nullopt for a cancelled dialog. The handler also drops the
// reference that keeps the chooser alive while it is shown.
void Host::file_chooser(GtkFileChooserAction action, const std::string& title, const std::vector<FileFilter>& filters,
                        const std::string& suggested, std::function<void(std::optional<std::filesystem::path>)> done,
                        const std::optional<std::filesystem::path>& folder, const std::optional<std::string>& filter) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), window_ ? GTK_WINDOW(window_) : nullptr,
                                                              action, nullptr, nullptr);
  for (const FileFilter& f : filters) {
    GtkFileFilter* ff = gtk_file_filter_new();
    gtk_file_filter_set_name(ff, f.name.c_str());
    for (const auto& p : f.patterns) {
      // A plain pattern such as *.txt goes in as a suffix, which GTK matches without regard to
      // case; others stay as globs.
      if (auto suffix = suffix_of(p)) gtk_file_filter_add_suffix(ff, suffix->c_str());
      else gtk_file_filter_add_pattern(ff, p.c_str());
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), ff);
    // Filters are matched by name, because a save that is asked again carries only the name of the
    // one chosen.
    if (filter && f.name == *filter) gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), ff);
    // The chooser holds its own reference to the filter by now.
    g_object_unref(ff);
  }
  if (folder) {
    GFile* dir = g_file_new_for_path(folder->c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dir, nullptr);
    g_object_unref(dir);
  }
  if (!suggested.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested.c_str());
  // What the handler needs once this method has returned. `host` may be used only while `alive`
  // still reads true.
  struct Call {
    std::shared_ptr<Alive> alive;
    std::function<void(std::optional<std::filesystem::path>)> done;
    Host* host;
    std::string title;
    std::vector<FileFilter> filters;  // kept for a save's answer
  };
  // Only a save carries its filters along, so for opening and folders the list is empty and the
  // path is never completed.
  auto* call = new Call{alive_, std::move(done), this, title,
                        action == GTK_FILE_CHOOSER_ACTION_SAVE ? filters : std::vector<FileFilter>{}};
  g_signal_connect(chooser, "response", gcb(+[](GtkNativeDialog* d, int response, gpointer data) {
                     // Taking ownership first frees the call on every way out of the handler.
                     std::unique_ptr<Call> c(static_cast<Call*>(data));
                     std::optional<std::filesystem::path> out;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(d));
                       if (file) {
                         // A location without a local path gives null here and is then answered
                         // like a cancelled dialog.
                         if (char* p = g_file_get_path(file)) out = std::filesystem::path(p), g_free(p);
                         g_object_unref(file);
                       }
                     }
                     if (out && !c->filters.empty()) {
                       // Typing "notes" with a filter whose first pattern is *.txt chosen gives
                       // "notes.txt"; a name that has an extension stays as typed.
                       const std::filesystem::path typed = *out;
                       const std::optional<std::string> chosen = chosen_filter_name(GTK_FILE_CHOOSER(d));
                       out = complete_save_path(typed, chosen, c->filters);
                       std::error_code error;
                       // The dialog asked about replacing the typed name only: it comes back
                       // with the whole name, so that replacing that file is asked about too.
                       if (*out != typed && std::filesystem::exists(*out, error) && c->alive->value) {
                         // `done` moves on to the second dialog, so this handler must return
                         // without calling it. The name offered there is already complete and
                         // passes unchanged if accepted as it is.
                         c->host->file_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, c->title, c->filters,
                                               out->filename().string(), std::move(c->done), out->parent_path(), chosen);
                         g_object_unref(d);
                         return;
                       }
                     }
                     // When the host has gone meanwhile, the answer is dropped.
                     if (c->alive->value) c->done(std::move(out));
                     g_object_unref(d);
                   }), call);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void Host::open_file(OpenFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) {
  file_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, d.title, d.filters, {}, std::move(done), d.folder);
}
void Host::save_file(SaveFileDialog d, std::function<void(std::optional<std::filesystem::path>)> done) {
  file_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, d.title, d.filters, d.suggested_name, std::move(done), d.folder);
}
void Host::pick_folder(FolderDialog d, std::function<void(std::optional<std::filesystem::path>)> done) {
  file_chooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, d.title, {}, {}, std::move(done), d.folder);
}

// Shows a modal question with up to three buttons and returns at once. The answer arrives through
// `done` from the response handler, which then destroys the dialog.
void Host::message(MessageDialog d, std::function<void(MessageAnswer)> done) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* dialog = gtk_message_dialog_new(window_ ? GTK_WINDOW(window_) : nullptr, GTK_DIALOG_MODAL,
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", d.title.c_str());
  // The text goes through "%s" because GTK reads this argument as a printf format; a percent sign
  // in it would otherwise be taken as a directive.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", d.text.c_str());
  // Responses count from 1, so the first button answers 1 and the third 3; further buttons are not
  // shown, having no MessageAnswer.
  for (size_t i = 0; i < d.buttons.size() && i < 3; ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), d.buttons[i].c_str(), static_cast<int>(i + 1));
  if (!d.buttons.empty()) gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
  struct Call {
    std::shared_ptr<Alive> alive;
    std::function<void(MessageAnswer)> done;
  };
  auto* call = new Call{alive_, std::move(done)};
  g_signal_connect(dialog, "response", gcb(+[](GtkDialog* dlg, int response, gpointer data) {
                     std::unique_ptr<Call> c(static_cast<Call*>(data));
                     // GTK's own responses, such as the one for closing the dialog, are negative
                     // and so fall through to Dismissed.
                     MessageAnswer a = response == 1   ? MessageAnswer::First
                                       : response == 2 ? MessageAnswer::Second
                                       : response == 3 ? MessageAnswer::Third
                                                       : MessageAnswer::Dismissed;
                     if (c->alive->value) c->done(a);
                     gtk_window_destroy(GTK_WINDOW(dlg));
                   }), call);
  gtk_window_present(GTK_WINDOW(dialog));
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace qirt::gui::gtk_window
