#include "app/files/reveal.hpp"

#include <gio/gio.h>

#include <spdlog/spdlog.h>

namespace qirt::files {

namespace {

std::string uri_of(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string out = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return out;
}

Status launch(const std::string& uri) {
  GError* error = nullptr;
  const bool ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  std::string text = error && error->message ? error->message : "no program opens it";
  if (error) g_error_free(error);
  if (ok) return {};
  return make_error(std::move(text));
}

bool show_items(const std::string& uri) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (error) g_error_free(error);
    return false;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &error);
  g_object_unref(bus);
  if (reply) g_variant_unref(reply);
  if (error) g_error_free(error);
  return reply != nullptr;
}

}  // namespace

void reveal_in_explorer(const std::filesystem::path& path) {
  if (show_items(uri_of(path))) return;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : path;
  if (auto opened = launch(uri_of(folder)); !opened)
    spdlog::warn("could not reveal {}: {}", path.string(), opened.error().text);
}

Status open_with_default_program(const std::filesystem::path& path) { return launch(uri_of(path)); }

}  // namespace qirt::files
