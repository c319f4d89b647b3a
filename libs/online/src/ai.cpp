/*
 * Turns one of the seven text actions into a ready prompt and describes the assistant's state for
 * logs. A stored number becomes an action through action_from_number, and instruction_for then
 * picks the wording for it, fills in the noun, the speaker and the writer's text, and pairs the
 * result with that action's temperature. The debug_text overloads build on one another, from key
 * and models up to the whole state, and print placeholders or sizes where a key or the writer's
 * text would stand. Nothing here does any network work or keeps state between calls.
 */
#include "qirt/online/ai.hpp"

#include <sstream>

#include "qirt/core/lang.hpp"
#include "qirt/core/script.hpp"
#include "qirt/core/text.hpp"

namespace qirt {

// The action's number is the index into the table, so the names must stay in the order of the
// enumerators. An enumerator added without a name here would read past the end.
std::ostream& operator<<(std::ostream& os, AiAction a) {
  constexpr std::string_view names[] = {"RomanToUrdu", "Improve", "Shorten", "Correct",
                                        "Speech",      "Translate", "Continue"};
  return os << names[static_cast<std::size_t>(a)];
}

// The three checks come first because the closing std::get throws unless ModelsLoaded is the
// alternative held. A fifth alternative would need its own check above it.
std::string debug_text(const AiModels& m) {
  if (std::holds_alternative<ModelsNotLoaded>(m)) return "NotLoaded";
  if (std::holds_alternative<ModelsChecking>(m)) return "Checking";
  if (const auto* failed = std::get_if<ModelsFailed>(&m)) return "Failed(" + debug_text(failed->error) + ")";
  std::string out = "Loaded([";
  bool first = true;
  for (const GeminiModel& model : std::get<ModelsLoaded>(m).models) {
    out += (first ? "" : ", ") + debug_text(model);
    first = false;
  }
  return out + "])";
}

// The key itself is not printed even when present, so this text can go into a log or a failed
// test's output.
std::string debug_text(const KeySlot& k) {
  if (std::holds_alternative<KeyNotRead>(k)) return "NotRead";
  if (std::holds_alternative<KeyAbsent>(k)) return "Absent";
  return "Present(<key>)";
}

// The text is given as its length in bytes, not characters: one Urdu letter usually counts as two.
std::string debug_text(const AiRequest& r) {
  std::ostringstream out;
  out << "AiRequest { text: <" << r.text.size() << " bytes>, block: " << r.block << ", start: " << r.start
      << ", end: " << r.end << ", action: " << r.action << " }";
  return out.str();
}

std::string debug_text(const AiState& s) {
  std::ostringstream out;
  // key_input is what is being typed, so it gets the same fixed placeholder whether it is empty or
  // not.
  out << "AiState { models: " << debug_text(s.models) << ", key_input: <key>, key_note: "
      << (s.key_note ? "Some(" + json::quote(*s.key_note) + ")" : std::string("None"))
      << ", request: " << (s.request ? "Some(" + debug_text(*s.request) + ")" : std::string("None"))
      << ", key: " << debug_text(s.key) << ", model_choice: " << s.model_choice << " }";
  return out.str();
}

std::ostream& operator<<(std::ostream& os, const AiState& s) { return os << debug_text(s); }

}  // namespace qirt

namespace qirt::ai {

namespace {

// Fills each "{}" in turn.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> slots) {
  std::string out;
  auto next = slots.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Slot text goes straight to the output and is not scanned again, so a "{}" inside the
    // writer's own text stays as typed. Once the slots run out, further "{}" are copied as they
    // are: "a {} b {}" with the one slot "x" gives "a x b {}".
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next != slots.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

// Numbers 0 to 6 match the seven actions; 7 and above fall back to RomanToUrdu, so the cast can't
// yield a value outside the enum.
AiAction action_from_number(std::uint8_t number) {
  return number <= 6 ? static_cast<AiAction>(number) : AiAction::RomanToUrdu;
}

// Lower values keep the model close to the input, higher ones leave it freer: correcting uses 0.1,
// continuing a scene 0.9. RomanToUrdu leaves the switch and takes the 0.2 at the end.
float temperature(AiAction action) {
  switch (action) {
    case AiAction::Improve: return 0.7f;
    case AiAction::Shorten: return 0.5f;
    case AiAction::Correct: return 0.1f;
    case AiAction::Speech: return 0.8f;
    case AiAction::Translate: return 0.3f;
    case AiAction::Continue: return 0.9f;
    case AiAction::RomanToUrdu: break;
  }
  return 0.2f;
}

std::string_view kind_noun(BlockKind kind) {
  switch (kind) {
    case BlockKind::SceneHeading: return "scene heading";
    case BlockKind::Action: return "action paragraph";
    case BlockKind::Character: return "character cue";
    case BlockKind::Parenthetical: return "parenthetical";
    case BlockKind::Dialogue: return "line of dialogue";
    case BlockKind::Transition: return "transition";
    case BlockKind::Shot: return "shot";
    case BlockKind::Centered: return "centred line";
    // A lyric is described to the model as dialogue, so both kinds get the same prompts.
    case BlockKind::Lyric: return "line of dialogue";
  }
  return "action paragraph";
}

// The writer's text fills the last slot in each pattern, after the blank line. Continue is the
// exception: it sends `scene` and ignores text, kind and speaker. Correct leaves the speaker out,
// and RomanToUrdu uses the text alone.
AiPrompt instruction_for(AiAction action, std::string_view text, BlockKind kind,
                         const std::optional<std::string>& speaker, std::string_view scene) {
  // The leading space belongs to this piece, so "{}{}" reads "line of dialogue spoken by SARA"
  // with a speaker and plain "line of dialogue" without one.
  const std::string spoken = speaker ? " spoken by " + *speaker : std::string();
  const std::string_view noun = kind_noun(kind);
  std::string prompt;
  switch (action) {
    case AiAction::Improve:
      prompt = fill(
          "Improve this {}{} in a screenplay: clearer, more vivid and more natural, keeping its meaning and about "
          "its length, in the language it is written in.\n\n{}",
          {noun, spoken, text});
      break;
    case AiAction::Shorten:
      prompt = fill(
          "Make this {}{} shorter and tighter, keeping what matters to the story, in the language it is written "
          "in.\n\n{}",
          {noun, spoken, text});
      break;
    case AiAction::Correct:
      prompt = fill(
          "Correct the spelling, grammar and punctuation of this {}. Change nothing else: not the words chosen, "
          "not the voice, not the length.\n\n{}",
          {noun, text});
      break;
    case AiAction::Speech:
      prompt = fill(
          "Rewrite this {}{} so it sounds like real speech for that character: natural rhythm, contractions, the "
          "way people talk, in the language it is written in. Keep what it says.\n\n{}",
          {noun, spoken, text});
      break;
    case AiAction::Translate: {
      // The direction of the text decides the target: right-to-left text is taken as Urdu and goes
      // to English, anything else goes to Urdu.
      const std::string_view target = lang::base_direction(text) == BaseDirection::RightToLeft
                                          ? "English"
                                          : "Urdu, in Urdu script, as natural Pakistani Urdu (not a word-for-word "
                                            "translation)";
      prompt = fill("Translate this {}{} into {}. Keep character names as they are.\n\n{}",
                    {noun, spoken, target, text});
      break;
    }
    case AiAction::Continue:
      prompt = fill(
          "Here is a scene so far. Write its next few beats (about half a page): action and dialogue that move it "
          "on, in the script's own language and style. Do not repeat what is written, and do not start a new "
          "scene. Write in Fountain format: a character's name in capitals on its own line (start the line with @ "
          "for a name not in English letters), their dialogue on the lines under it, parentheticals in brackets "
          "under the name, action as plain paragraphs, and a blank line between elements.\n\n{}",
          {scene});
      break;
    case AiAction::RomanToUrdu:
      prompt = fill(
          "Convert this Roman Urdu (Urdu written in English letters) into Urdu script, spelled correctly as an "
          "Urdu writer would. Keep words that are really English (names of apps and brands, technical words such "
          "as presentation or WhatsApp) in English letters, as Urdu scripts write them. Keep numbers and line "
          "breaks; use Urdu punctuation (۔ ، ؟) where Urdu uses it.\n\n{}",
          {text});
      break;
  }
  return AiPrompt{std::move(prompt), temperature(action)};
}

// The name is copied into its own string, so the result does not depend on cue_text staying alive.
std::string speaker_name(std::string_view cue_text) { return std::string(text::trim(script::cue_name(cue_text))); }

}  // namespace qirt::ai
