/*
 * Shows a file in its folder through a chain of asynchronous GIO calls, or opens it in its default
 * program with a blocking one. The chain asks for the session bus, then calls the file manager
 * over it; if either step fails, it opens the folder instead. One heap-allocated request travels
 * along as the callbacks' user data, and its answer is given once, at whichever step ends the
 * chain.
 */
#include "app/files/reveal.hpp"

#include <gio/gio.h>

#include <memory>
#include <mutex>

#include "app/state/messages/saving.hpp"

#include <spdlog/spdlog.h>

namespace qirt::files {

namespace {

// Guards `injected_program`, which is set and read through separate calls.
std::mutex injected_guard;
std::function<Status(const std::filesystem::path&)> injected_program;

std::string uri_of(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string out = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return out;
}

// Takes ownership of `error`: the message is copied before the error is freed, so callers must not
// use it afterwards.
std::string text_of(GError* error, const char* otherwise) {
  std::string text = error && error->message ? error->message : otherwise;
  if (error) g_error_free(error);
  return text;
}

Status launch(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  return make_error(text_of(error, "no program opens it"));
}

// One Show in Folder while its calls are under way: the file, and where its answer goes.
struct Reveal {
  std::filesystem::path path;
  std::function<void(std::optional<std::string>)> done;  // none: shown
};

// Each callback takes the request back into a unique_ptr first, so it is freed on return unless
// released to the next call.
void folder_opened(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) return reveal->done(std::nullopt);
  reveal->done(text_of(error, "no program opens it"));
}

// No file manager answered: the folder itself is opened instead.
void open_folder(std::unique_ptr<Reveal> reveal) {
  // Refers into the heap object, so it stays valid when the unique_ptr is moved from or released.
  const std::filesystem::path& path = reveal->path;
  const std::string folder = uri_of(path.has_parent_path() ? path.parent_path() : path);
  g_app_info_launch_default_for_uri_async(folder.c_str(), nullptr, nullptr, folder_opened, reveal.release());
}

void items_shown(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (error) g_error_free(error);
  // An error reply or a timeout is not reported; its error is dropped and the folder is tried,
  // whose own failure is what `done` receives.
  if (!reply) return open_folder(std::move(reveal));
  g_variant_unref(reply);
  reveal->done(std::nullopt);
}

void bus_found(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (error) g_error_free(error);
  if (!bus) return open_folder(std::move(reveal));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri_of(reveal->path).c_str());
  // g_variant_new consumes the builder, and the call takes the floating parameters, so neither is
  // freed here. The file manager has 3000 ms to answer before `items_shown` gets an error.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, items_shown, reveal.release());
  // The pending call holds its own reference to the connection.
  g_object_unref(bus);
}

}  // namespace

void reveal_in_folder(const std::filesystem::path& path, std::function<void(std::optional<std::string>)> done) {
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, bus_found, new Reveal{path, std::move(done)});
}

Task show_in_folder(const std::filesystem::path& path) {
  return Task([path](gui::TaskContext&, Task::Emit emit, Task::Done done) {
    reveal_in_folder(path, [path, emit, done](std::optional<std::string> error) {
      // The message goes out before the task is marked finished.
      emit(msg::FolderShown{path.string(), std::move(error)});
      done();
    });
  });
}

void note_folder_shown(const std::filesystem::path& path, const std::optional<std::string>& error) {
  if (error) spdlog::warn("could not reveal {}: {}", path.string(), *error);
}

Status open_with_default_program(const std::filesystem::path& path) {
  std::function<Status(const std::filesystem::path&)> injected;
  {
    // The function is copied under the lock and run outside it, so it may itself call
    // `inject_default_program` without deadlock.
    std::lock_guard lock(injected_guard);
    injected = injected_program;
  }
  if (injected) return injected(path);
  return launch(uri_of(path));
}

void inject_default_program(std::function<Status(const std::filesystem::path&)> open) {
  std::lock_guard lock(injected_guard);
  injected_program = std::move(open);
}

}  // namespace qirt::files
