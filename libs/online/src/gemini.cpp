/*
 * Talks to the Gemini web API: it lists the models that can write text, picks one and asks it for
 * an answer. fetch_models filters the service's list, choose_model takes the best fit from it, and
 * generate sends the prompt to the chosen id and cleans the text that comes back. Both network
 * calls go through request, which applies this service's key rule and turns error replies into a
 * GeminiError by classify_error. No state is kept between calls, so the caller holds the model
 * list.
 */
#include "qirt/online/gemini.hpp"

#include <charconv>
#include <sstream>

#include "qirt/core/text.hpp"

namespace qirt {

std::string debug_text(const GeminiModel& m) {
  return "GeminiModel { id: " + json::quote(m.id) + ", display_name: " + json::quote(m.display_name) + " }";
}

std::ostream& operator<<(std::ostream& os, const GeminiModel& m) { return os << debug_text(m); }

std::ostream& operator<<(std::ostream& os, ModelChoice c) { return os << (c == ModelChoice::Fast ? "Fast" : "Best"); }

// Indexed by the kind's number, so the names must follow the order of the enumerators.
std::ostream& operator<<(std::ostream& os, GeminiError::Kind kind) {
  constexpr std::string_view names[] = {"BadKey",       "WrongKeyType", "PermissionDenied",
                                        "QuotaExhausted", "Unavailable", "NoConnection",
                                        "Declined",     "NoModel",      "Other"};
  return os << names[static_cast<std::size_t>(kind)];
}

std::string debug_text(const GeminiError& e) {
  std::ostringstream out;
  out << e.kind;
  if (e.kind == GeminiError::Kind::Other) out << "(" << json::quote(e.text) << ")";
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const GeminiError& e) { return os << debug_text(e); }

}  // namespace qirt

namespace qirt::gemini {

namespace {

using Kind = GeminiError::Kind;

GeminiError error(Kind kind, std::string text = {}) { return GeminiError{kind, std::move(text)}; }

bool key_rule(std::string_view key) { return is_plausible_key(key); }

// The final false leaves out the audio Accept header, as the replies are JSON.
const curl::ServiceProfile profile{"x-goog-api-key", key_rule, false};

bool contains(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

// Takes the prefix off as often as it repeats, so "models/models/x" gives "x". An empty prefix
// would match for ever, hence the test for it in the loop.
std::string_view strip_leading(std::string_view s, std::string_view prefix) {
  while (!prefix.empty() && s.starts_with(prefix)) s.remove_prefix(prefix.size());
  return s;
}

// The whole piece must be a number that fits 32 bits; an empty, mixed or too large piece counts as
// 0.
std::uint32_t version_piece(std::string_view piece) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return 0;
  return value;
}

// Looks for the words anywhere in the id, so "exp" covers "experimental" as well.
bool is_unstable(std::string_view id) { return contains(id, "preview") || contains(id, "exp"); }

// Removes one pair of quote marks when the text begins with `open`, ends
// with `close` and holds no other `close` between them.
std::string_view strip_quote_pair(std::string_view s, std::string_view open, std::string_view close) {
  // A lone quote mark both begins and ends the text, so at least two characters are needed for a
  // pair.
  if (text::char_count(s) < 2 || !s.starts_with(open) || !s.ends_with(close)) return s;
  // Keeps the subtraction in the next line from wrapping below zero.
  if (s.size() < open.size() + close.size()) return s;
  const std::string_view inner = s.substr(open.size(), s.size() - open.size() - close.size());
  // Text such as "Yes" or "No", with a quote at each end, holds two separate quotations; taking
  // the outer marks would leave the inner ones unmatched.
  if (contains(inner, close)) return s;
  return text::trim(inner);
}

// An empty line passes too, so a code fence without a language word is treated like one with it.
bool is_tag_line(std::string_view line) {
  for (const char c : line) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// A check of shape alone, 20 to 300 characters. Unlike the ElevenLabs rule it allows a dot.
bool is_plausible_key(std::string_view key) {
  if (key.size() < 20 || key.size() > 300) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The id becomes part of a request path. Slash, colon and question mark are refused by the
// character list; "." and ".." pass that list but mean a directory in a path, so they are refused
// by name.
bool is_safe_model_id(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

GeminiResult<std::string> request(const Endpoints& at, const CurlRequest& r) {
  return curl::reply_body<GeminiError>(profile, at.gemini_api, r, classify_error);
}

// A null error object gives false, so callers needn't check. Entries without a "reason" string are
// passed over.
bool has_detail_reason(const Json* error_object, std::string_view reason) {
  const Json::Array* details = error_object ? error_object->get_array("details") : nullptr;
  if (!details) return false;
  for (const Json& d : *details) {
    const std::string* r = d.get_string("reason");
    if (r && *r == reason) return true;
  }
  return false;
}

// The tests run from the most exact sign to the most general, and the first match wins. Reasons
// and messages come before the status because the number alone can mislead: a 400 with the reason
// API_KEY_INVALID is a BadKey.
GeminiError classify_error(std::uint16_t status, std::string_view body) {
  const auto document = json::parse_document(body);
  const Json* found = document ? document->get("error") : nullptr;
  // An "error" that is not an object is treated as absent, which leaves the HTTP status to decide.
  const Json* err = found && found->as_object() ? found : nullptr;
  std::string status_text, message;
  if (err) {
    if (const auto* s = err->get_string("status")) status_text = *s;
    if (const auto* m = err->get_string("message")) message = *m;
  }
  // Has to precede the BadKey test: a key of the wrong type may also come with a 401, which would
  // hide the difference.
  if (has_detail_reason(err, "ACCESS_TOKEN_TYPE_UNSUPPORTED") || contains(message, "ACCESS_TOKEN_TYPE_UNSUPPORTED")) {
    return error(Kind::WrongKeyType);
  }
  if (has_detail_reason(err, "API_KEY_INVALID") || contains(message, "API key not valid") || status == 401 ||
      status_text == "UNAUTHENTICATED") {
    return error(Kind::BadKey);
  }
  if (status == 403 || status_text == "PERMISSION_DENIED") return error(Kind::PermissionDenied);
  if (status == 429 || status_text == "RESOURCE_EXHAUSTED") return error(Kind::QuotaExhausted);
  if ((status >= 500 && status <= 599) || status_text == "UNAVAILABLE") return error(Kind::Unavailable);
  if (!message.empty()) return error(Kind::Other, message);
  return error(Kind::Other, "HTTP " + std::to_string(status));
}

// Leaves out the variants made for other work by words in the id: "gemini-2.5-flash" passes,
// "gemini-2.5-flash-image" does not. A match anywhere in the id is enough.
bool is_text_model(std::string_view id) {
  static constexpr std::string_view excluded[] = {"embedding", "image", "tts",      "audio",   "live",
                                                  "native",    "robotics", "computer", "vision"};
  if (id.size() < 7 || !id.starts_with("gemini-")) return false;
  for (const std::string_view word : excluded) {
    if (contains(id, word)) return false;
  }
  return true;
}

// Reads the digits and dots after the prefix: "gemini-2.5-flash" leaves "2.5" and gives {2, 5}. A
// third piece is ignored, and an id with no number there, such as "gemini-pro", gives {0, 0} and
// so ranks lowest.
std::pair<std::uint32_t, std::uint32_t> model_version(std::string_view id) {
  const std::string_view rest = strip_leading(id, "gemini-");
  std::size_t run = 0;
  while (run < rest.size() && ((rest[run] >= '0' && rest[run] <= '9') || rest[run] == '.')) ++run;
  const std::string_view digits = rest.substr(0, run);
  const std::size_t point = digits.find('.');
  // Without a point, `point` is npos and substr takes all the digits, so "2" gives major 2 and,
  // from the empty minor, 0.
  const std::string_view major = digits.substr(0, point);
  std::string_view minor;
  if (point != std::string_view::npos) {
    minor = digits.substr(point + 1);
    minor = minor.substr(0, minor.find('.'));
  }
  return {version_piece(major), version_piece(minor)};
}

// Returns the next usable model and leaves `position` just past it, so repeated calls walk the
// list; none means the end. Start at 0 and pass the same variable each time.
std::optional<GeminiModel> next_listed_model(const Json::Array& models, std::size_t& position) {
  while (position < models.size()) {
    // The position moves on before any test, so an entry that is skipped is not looked at again
    // and the loop must end.
    const Json& entry = models[position++];
    const Json::Array* methods = entry.get_array("supportedGenerationMethods");
    if (!methods) continue;
    bool generates = false;
    for (const Json& m : *methods) {
      const std::string* s = m.as_string();
      if (s && *s == "generateContent") generates = true;
    }
    if (!generates) continue;
    const std::string* name = entry.get_string("name");
    if (!name) continue;
    const std::string id(strip_leading(*name, "models/"));
    // The display name is optional; the id stands in for it.
    const std::string* display = entry.get_string("displayName");
    // A listed id enters request paths, so only plain ids are kept.
    if (is_text_model(id) && is_safe_model_id(id)) return GeminiModel{id, display ? *display : id};
  }
  return std::nullopt;
}

// A readable reply without a single usable model gives NoModel, also when "models" is missing. A
// successful result therefore holds at least one.
GeminiResult<std::vector<GeminiModel>> fetch_models(const Endpoints& at, std::string_view key) {
  auto body = request(at, CurlRequest{std::string(key), "/models?pageSize=1000", std::nullopt, 20});
  if (!body) return body.error();
  const auto v = json::parse_document(*body);
  if (!v) return error(Kind::Other, "unreadable answer");
  std::vector<GeminiModel> models;
  if (const Json::Array* entries = v->get_array("models")) {
    std::size_t position = 0;
    while (auto m = next_listed_model(*entries, position)) models.push_back(std::move(*m));
  }
  if (models.empty()) return error(Kind::NoModel);
  return models;
}

// The result points into `models`, so it is valid only while that vector is left unchanged. It is
// null just when the list is empty, since the last loop accepts any model.
const GeminiModel* choose_model(const std::vector<GeminiModel>& models, ModelChoice choice) {
  auto fits = [choice](std::string_view id) {
    if (choice == ModelChoice::Fast) return contains(id, "flash") && !contains(id, "lite");
    // An id with neither "flash" nor "lite" counts as a best model even without "pro", so a
    // plainly named one is not lost.
    return contains(id, "pro") || (!contains(id, "flash") && !contains(id, "lite"));
  };
  // Greater or equal by (stable, major, minor, shorter id): a later equal
  // model wins.
  auto at_least = [](const GeminiModel& a, const GeminiModel& b) {
    const auto va = model_version(a.id);
    const auto vb = model_version(b.id);
    const bool sa = !is_unstable(a.id);
    const bool sb = !is_unstable(b.id);
    // Stability outweighs the version: a stable 2.5 beats a 3.0 preview. Versions are compared
    // only between two models of the same standing.
    if (sa != sb) return sa;
    if (va != vb) return va > vb;
    // The shorter id wins at equal versions, so "gemini-2.5-flash" is preferred to
    // "gemini-2.5-flash-001".
    return a.id.size() <= b.id.size();
  };
  const GeminiModel* best = nullptr;
  for (const GeminiModel& m : models) {
    if (fits(m.id) && (!best || at_least(m, *best))) best = &m;
  }
  if (best) return best;
  // Reached when no model fits the choice, for instance Fast with nothing but "lite" models. Here
  // the version alone counts, previews included, and the later of two equals wins.
  for (const GeminiModel& m : models) {
    if (!best || model_version(m.id) >= model_version(best->id)) best = &m;
  }
  return best;
}

// to_chars gives the shortest text that reads back as the same float, so 0.7f becomes "0.7" and
// not the long digits of its double value. It also writes a point in every locale, which JSON
// requires.
std::string temperature_text(float temperature) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, temperature).ptr;
  return std::string(buffer, end);
}

// Text in the first candidate wins over any sign of refusal. Without it, a blocked prompt or a
// safety finish gives Declined, and everything else gives Other.
GeminiResult<std::string> generate(const Endpoints& at, std::string_view key, std::string_view model_id,
                                   std::string_view system_instruction, std::string_view user_text,
                                   float temperature) {
  // Checked before the path is built, because the id goes into it unescaped.
  if (!is_safe_model_id(model_id)) return error(Kind::Other, "not a model id");
  CurlRequest r;
  r.key = std::string(key);
  r.path = "/models/" + std::string(model_id) + ":generateContent";
  r.body = "{\"systemInstruction\":{\"parts\":[{\"text\":" + json::quote(system_instruction) +
           "}]},\"contents\":[{\"role\":\"user\",\"parts\":[{\"text\":" + json::quote(user_text) +
           "}]}],\"generationConfig\":{\"temperature\":" + temperature_text(temperature) + "}}";
  r.time_limit = 90;
  auto body = request(at, r);
  if (!body) return body.error();
  const auto v = json::parse_document(*body);
  if (!v) return error(Kind::Other, "unreadable answer");
  if (!v->as_object() || v->as_object()->empty()) return error(Kind::Other, "no text in the answer");

  const Json::Array* candidates = v->get_array("candidates");
  const Json* first = candidates && !candidates->empty() ? &(*candidates)[0] : nullptr;
  // An empty or non-object candidate supplies no content, but `first` is still kept for the finish
  // reason below.
  const bool first_usable = first && first->as_object() && !first->as_object()->empty();
  const Json* content = first_usable ? first->get("content") : nullptr;
  if (content && content->as_object() && !content->as_object()->empty()) {
    // Stands in for missing parts, so answer_text gets a valid array and returns an empty string.
    // It is static because a reference to it must outlive the expression.
    static const Json::Array no_parts;
    const Json::Array* parts = content->get_array("parts");
    const std::string joined = answer_text(parts ? *parts : no_parts);
    // Blank text is not an answer: control goes on to the checks that explain why nothing came.
    if (!text::trim(joined).empty()) return clean_answer(joined);
  }
  if (const Json* feedback = v->get("promptFeedback"); feedback && feedback->get("blockReason")) {
    return error(Kind::Declined);
  }
  if (first) {
    const std::string* reason = first->get_string("finishReason");
    // Looked at only when there was no text, so an answer cut short for one of these reasons is
    // still returned.
    if (reason && (*reason == "SAFETY" || *reason == "BLOCKLIST" || *reason == "PROHIBITED_CONTENT")) {
      return error(Kind::Declined);
    }
  }
  return error(Kind::Other, "no text in the answer");
}

// Joins the parts with nothing between them, as the service may split one text anywhere. Parts
// marked as thought hold the model's reasoning and are left out of the answer.
std::string answer_text(const Json::Array& parts) {
  std::string out;
  for (const Json& part : parts) {
    if (!part.as_object()) continue;
    const bool* thought = part.get_bool("thought");
    if (thought && *thought) continue;
    if (const std::string* t = part.get_string("text")) out += *t;
  }
  return out;
}

// Takes off the wrapping a model may put around its answer, first a code fence and then quote
// marks. A fence line with the word "text", then Hello, then a closing fence gives just Hello.
// Marks inside the text are kept.
std::string clean_answer(std::string_view raw) {
  std::string_view s = text::trim(raw);
  if (s.starts_with("```")) {
    while (!s.empty() && s.front() == '`') s.remove_prefix(1);
    const std::size_t lf = s.find('\n');
    // The rest of the opening line goes only if it is blank or a single plain word, taken as a
    // language tag. A line with a space in it is part of the answer and stays.
    if (lf != std::string_view::npos && is_tag_line(text::trim(s.substr(0, lf)))) s.remove_prefix(lf + 1);
    // The end is trimmed first so that the closing backticks are the last characters and the loop
    // can find them.
    s = text::trim_end(s);
    while (!s.empty() && s.back() == '`') s.remove_suffix(1);
    s = text::trim(s);
  }
  // Each style is tried once, from the outside in, and the order matters for nested marks:
  // straight quotes around curly ones both come off, while curly ones around straight ones lose
  // just the outer pair.
  s = strip_quote_pair(s, "\"", "\"");
  s = strip_quote_pair(s, "\u201C", "\u201D");
  s = strip_quote_pair(s, "\u00AB", "\u00BB");
  return std::string(s);
}

}  // namespace qirt::gemini
