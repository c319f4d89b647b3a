/*
 * Keeps two API keys in the desktop's secret store through libsecret, as entries that share a
 * service name and differ in the user name. The public functions only choose the user name; read,
 * store and remove do the work with the same schema and attributes, which is how they reach the
 * same entry. The calls are synchronous and block until the store answers.
 */
#include "qirt/online/keys.hpp"

#include <libsecret/secret.h>

#include <cstdlib>

#include "qirt/core/text.hpp"

namespace qirt::keys {

namespace {

const SecretSchema* schema() {
  static const SecretSchema s = {
      "app.qirt.Qirt.ApiKey",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// Only the presence of the variable counts, so QIRT_QA=0 also keeps the keyring out of use.
bool qa_run() { return std::getenv("QIRT_QA") != nullptr; }

std::optional<std::string> read(std::string_view user) {
  if (qa_run()) return std::nullopt;
  // libsecret takes null-terminated strings, which a string_view doesn't promise.
  const std::string u(user);
  const std::string svc(service);
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", svc.c_str(), "user", u.c_str(),
                                              nullptr);
  // A failed lookup is not reported: the caller sees it as having no key.
  if (error) g_error_free(error);
  if (!secret) return std::nullopt;
  std::string key(secret);
  secret_password_free(secret);
  // A key of nothing but white space counts as no key.
  if (text::trim(key).empty()) return std::nullopt;
  return key;
}

Status store(std::string_view user, std::string_view key) {
  if (qa_run()) return make_error("not kept in a QA run");
  const std::string u(user);
  const std::string svc(service);
  const std::string secret(key);
  const std::string label = svc + ": " + u;
  GError* error = nullptr;
  const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                 nullptr, &error, "service", svc.c_str(), "user", u.c_str(), nullptr);
  if (error) {
    // The message belongs to the error, so it is copied before the error is freed.
    std::string text = error->message ? error->message : "the keyring refused the key";
    g_error_free(error);
    return make_error(std::move(text));
  }
  if (!ok) return make_error("the keyring refused the key");
  return {};
}

void remove(std::string_view user) {
  if (qa_run()) return;
  const std::string u(user);
  const std::string svc(service);
  GError* error = nullptr;
  secret_password_clear_sync(schema(), nullptr, &error, "service", svc.c_str(), "user", u.c_str(), nullptr);
  if (error) g_error_free(error);
}

}  // namespace

std::optional<std::string> elevenlabs_key() { return read(elevenlabs_user); }
std::optional<std::string> google_ai_key() { return read(google_ai_user); }
Status store_elevenlabs_key(std::string_view key) { return store(elevenlabs_user, key); }
Status store_google_ai_key(std::string_view key) { return store(google_ai_user, key); }
void delete_elevenlabs_key() { remove(elevenlabs_user); }
void delete_google_ai_key() { remove(google_ai_user); }

}  // namespace qirt::keys
