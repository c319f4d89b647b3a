/*
 * Talks to the ElevenLabs web API: the account's plan, its voices, the shared Urdu voice library
 * and speech synthesis. Each of these calls builds a path, sends it through request, which applies
 * this service's key rule and header, and gets either the reply body or an ElevenError made by
 * classify_error. JSON replies are then checked field by field, and voice lists are sorted before
 * they are returned. download stands apart: it needs no key and goes straight to curl::get.
 */
#include "qirt/online/eleven.hpp"

#include <cmath>
#include <limits>
#include <sstream>

namespace qirt {

// Indexed by the kind's number, so the names must follow the order of the enumerators.
std::ostream& operator<<(std::ostream& os, ElevenError::Kind kind) {
  constexpr std::string_view names[] = {"BadKey", "Forbidden", "QuotaUsedUp", "Busy",
                                        "NoConnection", "PaidPlanRequired", "Other"};
  return os << names[static_cast<std::size_t>(kind)];
}

std::string debug_text(const ElevenError& e) {
  std::ostringstream out;
  out << e.kind;
  // These two kinds are the ones that carry a text; for the others the name says it all.
  if (e.kind == ElevenError::Kind::PaidPlanRequired || e.kind == ElevenError::Kind::Other) {
    out << "(" << json::quote(e.text) << ")";
  }
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const ElevenError& e) { return os << debug_text(e); }

}  // namespace qirt

namespace qirt::text {

// Makes an id fit to be one path segment by dropping everything else, so a slash or question mark
// can't change the path: "ab/c?1" becomes "abc1". Letters outside ASCII are dropped too.
std::string keep_ascii_alphanumeric(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

}  // namespace qirt::text

namespace qirt::eleven {

namespace {

using Kind = ElevenError::Kind;

ElevenError error(Kind kind, std::string text = {}) { return ElevenError{kind, std::move(text)}; }

bool key_rule(std::string_view key) { return is_plausible_key(key); }

// The final true asks for audio with an Accept header, which config_text adds to requests that
// have a body.
const curl::ServiceProfile profile{"xi-api-key", key_rule, true};

// Negative and NaN give 0, fractions are cut, values past the largest give it.
std::uint64_t clamp_count(double d) {
  // Written as a negated comparison because each comparison with NaN is false, so NaN lands here
  // too.
  if (!(d > 0)) return 0;
  // The literal is 2 to the power 64, the first double too large for the type. Converting it or
  // anything above would be undefined, so this test must come before the cast.
  if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

// An empty object counts as unreadable, the same as broken JSON or another type of value.
std::optional<Json> read_object(std::string_view body) {
  auto v = json::parse_document(body);
  if (!v || !v->as_object() || v->as_object()->empty()) return std::nullopt;
  return v;
}

// Like keep_ascii_alphanumeric but with "-" and "_" kept, so a page token can't add parameters of
// its own to the query.
std::string keep_token_chars(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += c;
  }
  return out;
}

}  // namespace

// A check of shape alone, 16 to 200 characters: whether the service accepts the key shows in its
// reply. The allowed characters can't break out of the header line.
bool is_plausible_key(std::string_view key) {
  if (key.size() < 16 || key.size() > 200) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

ElevenResult<std::string> request(const Endpoints& at, const CurlRequest& r) {
  return curl::reply_body<ElevenError>(profile, at.eleven_api, r, classify_error);
}

// The body's "detail" is read before the status, because it is more exact: a 401 whose detail says
// "quota_exceeded" becomes QuotaUsedUp, not BadKey. The status decides when the detail settles
// nothing or the body isn't JSON.
ElevenError classify_error(std::uint16_t status, std::string_view body) {
  const auto document = json::parse_document(body);
  const Json* detail = document ? document->get("detail") : nullptr;
  std::string status_text, code_text;
  std::optional<std::string> message;
  if (detail) {
    // "detail" comes as an object with fields or as a plain string; a string serves as the message
    // and leaves both codes empty.
    if (detail->as_object()) {
      if (const auto* s = detail->get_string("status")) status_text = *s;
      if (const auto* c = detail->get_string("code")) code_text = *c;
      if (const auto* m = detail->get_string("message"); m && !m->empty()) message = *m;
      if (const auto* type = detail->get_string("type"); type && *type == "authentication_error") {
        return error(Kind::BadKey);
      }
    } else if (const auto* s = detail->as_string(); s && !s->empty()) {
      message = *s;
    }
    // A prefix match, so longer codes that begin this way count as well.
    if (code_text.starts_with("invalid_api_key")) return error(Kind::BadKey);
    if (code_text == "quota_exceeded" || status_text == "quota_exceeded") return error(Kind::QuotaUsedUp);
    if (code_text == "paid_plan_required") return error(Kind::PaidPlanRequired, message.value_or(""));
    // A 402 with a message keeps that message for the user; without one it is taken as used-up
    // quota, as is a 402 with no detail further down.
    if (status == 402) return message ? error(Kind::Other, *message) : error(Kind::QuotaUsedUp);
    if (status_text == "missing_permissions") return error(Kind::Forbidden);
  }
  if (status == 401) return error(Kind::BadKey);
  if (status == 403) return error(Kind::Forbidden);
  if (status == 429 || (status >= 500 && status <= 599)) return error(Kind::Busy);
  if (!detail && status == 402) return error(Kind::QuotaUsedUp);
  if (message) return error(Kind::Other, *message);
  return error(Kind::Other, "HTTP " + std::to_string(status));
}

// Every failure comes out as NoConnection, a refused address and an empty file included, so
// callers can't tell the causes apart.
ElevenResult<std::string> download(std::string_view address) {
  if (!address.starts_with("https://") || address.find_first_of("\n\"\\") != std::string_view::npos) {
    return error(Kind::NoConnection);
  }
  curl::GetOptions options;
  options.seconds = 30;
  options.cap = curl::audio_cap;
  options.show_error = false;
  options.updater_headers = false;
  auto got = curl::get(address, options);
  if (!got || got->empty()) return error(Kind::NoConnection);
  return std::move(*got);
}

// Both counts must be numbers or the reply is unreadable. The reset time may be missing and then
// stays unset, and a missing tier counts as a paid plan.
ElevenResult<Subscription> fetch_subscription(const Endpoints& at, std::string_view key) {
  auto body = request(at, CurlRequest{std::string(key), "/v1/user/subscription", std::nullopt, 20});
  if (!body) return body.error();
  const auto v = read_object(*body);
  const double* count = v ? v->get_number("character_count") : nullptr;
  const double* limit = v ? v->get_number("character_limit") : nullptr;
  if (!count || !limit) return error(Kind::Other, "unreadable subscription");
  Subscription s;
  s.character_count = clamp_count(*count);
  s.character_limit = clamp_count(*limit);
  if (const double* reset = v->get_number("next_character_count_reset_unix")) s.next_reset = clamp_count(*reset);
  const std::string* tier = v->get_string("tier");
  s.free = tier && *tier == "free";
  return s;
}

// Follows the page tokens until the list ends. A failure on any page returns the error and drops
// the voices gathered so far.
ElevenResult<std::vector<Voice>> fetch_voices(const Endpoints& at, std::string_view key) {
  std::vector<Voice> voices;
  std::optional<std::string> token;
  // The page limit ends the loop even if the service keeps announcing more; the voices read up to
  // then are returned.
  for (int pages = 0; pages < max_voice_pages;) {
    std::string path = "/v2/voices?page_size=100&include_total_count=false";
    if (token) path += "&next_page_token=" + keep_token_chars(*token);
    auto body = request(at, CurlRequest{std::string(key), path, std::nullopt, 30});
    if (!body) return body.error();
    const auto v = read_object(*body);
    if (!v) return error(Kind::Other, "unreadable voice list");
    ++pages;
    const Json* list = v->get("voices");
    // A missing "voices" is an error, but one that is not an array just adds nothing for that
    // page.
    if (!list) return error(Kind::Other, "unreadable voice list");
    if (const Json::Array* items = list->as_array()) {
      for (const Json& item : *items) {
        if (auto voice = read_account_voice(item)) voices.push_back(std::move(*voice));
      }
    }
    const bool* more = v->get_bool("has_more");
    const std::string* next = v->get_string("next_page_token");
    // Going on takes both has_more and a non-empty token: without a new token the same page would
    // be asked for again.
    if (!(more && *more) || !next || next->empty()) break;
    token = *next;
  }
  // Sorted once at the end, since the order runs across pages.
  sort_voices(voices);
  return voices;
}

// Asks for a single page of at most 60 Urdu voices. Those the account already holds are left out
// by collect_library_voices.
ElevenResult<std::vector<Voice>> fetch_voice_library(const Endpoints& at, std::string_view key) {
  auto body = request(at, CurlRequest{std::string(key), "/v1/shared-voices?page_size=60&language=ur", std::nullopt, 30});
  if (!body) return body.error();
  const auto v = read_object(*body);
  const Json* list = v ? v->get("voices") : nullptr;
  if (!list) return error(Kind::Other, "unreadable voice library");
  std::vector<Voice> voices;
  if (const Json::Array* items = list->as_array()) voices = collect_library_voices(*items);
  sort_voices(voices);
  return voices;
}

// Returns the id given in the reply, not the voice_id passed in. The name needs no filtering
// because json::quote escapes it.
ElevenResult<std::string> add_library_voice(const Endpoints& at, std::string_view key, std::string_view owner_id,
                                            std::string_view voice_id, std::string_view new_name) {
  const std::string path =
      "/v1/voices/add/" + text::keep_ascii_alphanumeric(owner_id) + "/" + text::keep_ascii_alphanumeric(voice_id);
  auto body = request(at, CurlRequest{std::string(key), path, "{\"new_name\":" + json::quote(new_name) + "}", 30});
  if (!body) return body.error();
  const auto v = json::parse_document(*body);
  const std::string* id = v ? v->get_string("voice_id") : nullptr;
  if (!id) return error(Kind::Other, "no voice id");
  return *id;
}

ElevenResult<std::string> synthesize(const Endpoints& at, std::string_view key, std::string_view voice_id,
                                     std::string_view text, std::string_view model_id, bool urdu) {
  CurlRequest r;
  r.key = std::string(key);
  // The id is filtered before the query is added, as the filter would also strip the "?" and "=".
  r.path = "/v1/text-to-speech/" + text::keep_ascii_alphanumeric(voice_id) + "?output_format=mp3_44100_128";
  r.body = "{\"text\":" + json::quote(text) + ",\"model_id\":" + json::quote(model_id) +
           ",\"language_code\":" + json::quote(urdu ? "ur" : "en") + "}";
  r.time_limit = 90;
  // The reply is audio, so it gets the audio cap, and the bytes are returned without being parsed.
  r.max_reply_bytes = curl::audio_cap;
  return request(at, r);
}

}  // namespace qirt::eleven
