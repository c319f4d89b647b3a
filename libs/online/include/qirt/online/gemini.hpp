#pragma once
// The Gemini client of the AI writing help: the text models a key may use,
// the model for the writer's Fast or Best setting, one content-generation
// request, and the cleaning of its answer. Failures are `GeminiError` values.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qirt/core/result.hpp"
#include "qirt/online/curl.hpp"
#include "qirt/online/endpoints.hpp"
#include "qirt/online/json.hpp"

namespace qirt {

struct GeminiModel {
  // The model's name without its leading "models/".
  std::string id;
  std::string display_name;
  bool operator==(const GeminiModel&) const = default;
};

enum class ModelChoice : std::uint8_t { Fast, Best };

struct GeminiError {
  enum class Kind : std::uint8_t {
    BadKey,
    WrongKeyType,
    PermissionDenied,
    QuotaExhausted,
    Unavailable,
    NoConnection,
    Declined,
    NoModel,
    Other
  };
  Kind kind = Kind::Other;
  // The text of `Other`; empty for the rest.
  std::string text;
  bool operator==(const GeminiError&) const = default;
};

std::string debug_text(const GeminiModel&);
std::string debug_text(const GeminiError&);
std::ostream& operator<<(std::ostream&, const GeminiModel&);
std::ostream& operator<<(std::ostream&, ModelChoice);
std::ostream& operator<<(std::ostream&, GeminiError::Kind);
std::ostream& operator<<(std::ostream&, const GeminiError&);

template <class T>
using GeminiResult = Result<T, GeminiError>;

}  // namespace qirt

namespace qirt::gemini {

// 20 to 300 bytes of ASCII letters, digits, "-", "." and "_".
bool is_plausible_key(std::string_view key);
// Whether a listed id may enter a request path: ASCII letters, digits, ".",
// "_" and "-" only, and neither "." nor "..".
bool is_safe_model_id(std::string_view id);

// One request with the "x-goog-api-key" header; statuses outside 200 to 299
// go through `classify_error`.
GeminiResult<std::string> request(const Endpoints& at, const CurlRequest& request);
GeminiError classify_error(std::uint16_t status, std::string_view body);
// Whether the error object's "details" hold an element with this "reason".
bool has_detail_reason(const Json* error_object, std::string_view reason);

bool is_text_model(std::string_view id);
// (major, minor) from the digits and points after "gemini-".
std::pair<std::uint32_t, std::uint32_t> model_version(std::string_view id);
// The next acceptable model of a "models" array from `position` on, which
// moves past it; none at the end.
std::optional<GeminiModel> next_listed_model(const Json::Array& models, std::size_t& position);
GeminiResult<std::vector<GeminiModel>> fetch_models(const Endpoints& at, std::string_view key);
const GeminiModel* choose_model(const std::vector<GeminiModel>& models, ModelChoice choice);

// The shortest decimal text that reads back as the same float.
std::string temperature_text(float temperature);
GeminiResult<std::string> generate(const Endpoints& at, std::string_view key, std::string_view model_id,
                                   std::string_view system_instruction, std::string_view user_text,
                                   float temperature);
// The joined texts of the parts that are not thoughts.
std::string answer_text(const Json::Array& parts);
// Without a surrounding code fence and quote pairs.
std::string clean_answer(std::string_view text);

}  // namespace qirt::gemini
