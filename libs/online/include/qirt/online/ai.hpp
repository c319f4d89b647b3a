#pragma once
// The AI writing help's own half: the seven actions with their instruction
// texts and temperatures, the system instruction sent with every request, and
// the state the application keeps for the feature.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/online/gemini.hpp"

namespace qirt {

enum class AiAction : std::uint8_t { RomanToUrdu, Improve, Shorten, Correct, Speech, Translate, Continue };
std::ostream& operator<<(std::ostream&, AiAction);

struct AiPrompt {
  std::string text;
  float temperature = 0;
  bool operator==(const AiPrompt&) const = default;
};

// The state of the model listing.
struct ModelsNotLoaded {
  bool operator==(const ModelsNotLoaded&) const = default;
};
struct ModelsChecking {
  bool operator==(const ModelsChecking&) const = default;
};
struct ModelsLoaded {
  std::vector<GeminiModel> models;
  bool operator==(const ModelsLoaded&) const = default;
};
struct ModelsFailed {
  GeminiError error;
  bool operator==(const ModelsFailed&) const = default;
};
using AiModels = std::variant<ModelsNotLoaded, ModelsChecking, ModelsLoaded, ModelsFailed>;

// The Google AI key as last read from the keyring.
struct KeyNotRead {
  bool operator==(const KeyNotRead&) const = default;
};
struct KeyAbsent {
  bool operator==(const KeyAbsent&) const = default;
};
struct KeyPresent {
  std::string key;
  bool operator==(const KeyPresent&) const = default;
};
using KeySlot = std::variant<KeyNotRead, KeyAbsent, KeyPresent>;

// The one request in flight: the text it was made on, where that text lies.
struct AiRequest {
  std::string text;
  std::size_t block = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  AiAction action = AiAction::RomanToUrdu;
  bool operator==(const AiRequest&) const = default;
};

struct AiState {
  AiModels models;
  std::string key_input;
  std::optional<std::string> key_note;
  std::optional<AiRequest> request;
  KeySlot key;
  ModelChoice model_choice = ModelChoice::Fast;
  bool operator==(const AiState&) const = default;
};

// Keys and key input print as <key>; request texts by their length.
std::string debug_text(const AiModels&);
std::string debug_text(const KeySlot&);
std::string debug_text(const AiRequest&);
std::string debug_text(const AiState&);
std::ostream& operator<<(std::ostream&, const AiState&);

}  // namespace qirt

namespace qirt::ai {

inline constexpr std::string_view SYSTEM_INSTRUCTION =
    "You are a writing assistant inside Qirt, a screenwriting app for English and Urdu scripts: feature films "
    "and Pakistani TV dramas. Answer with only the text asked for: no quotes around it, no preface, no notes, "
    "no explanation, no markdown. Urdu is always in Urdu script (Nastaliq letters), never in Roman letters, "
    "unless asked otherwise.";

inline constexpr AiAction all_actions[] = {AiAction::RomanToUrdu, AiAction::Improve,   AiAction::Shorten,
                                           AiAction::Correct,     AiAction::Speech,    AiAction::Translate,
                                           AiAction::Continue};

// An action from its number; any other number is `RomanToUrdu`.
AiAction action_from_number(std::uint8_t number);
float temperature(AiAction action);
// How a prompt names a paragraph of this kind ("line of dialogue").
std::string_view kind_noun(BlockKind kind);

// The user text and temperature of a request. `scene` is used by Continue
// only; the speaker is named by the actions that name one.
AiPrompt instruction_for(AiAction action, std::string_view text, BlockKind kind,
                         const std::optional<std::string>& speaker, std::string_view scene);

// The character's name in a cue block's text, trimmed.
std::string speaker_name(std::string_view cue_text);

}  // namespace qirt::ai
