/*
 * Carries edits to characters, places and notes. Characters and places are identified by strings,
 * not numbers, so a message made before a rename still holds the old text.
 */
#pragma once
// Payloads of characters, places, notes and renaming.

#include "app/state/messages/payload.hpp"
#include "qirt/gui/text_editor.hpp"

namespace qirt::msg {

struct OpenSceneNote { QIRT_PAYLOAD(OpenSceneNote); std::optional<std::uint64_t> block; };
struct StartRename { QIRT_PAYLOAD(StartRename); std::string character; };
struct NextSceneAtPlace { QIRT_PAYLOAD(NextSceneAtPlace); std::string place; };
struct RenameTextChanged { QIRT_PAYLOAD(RenameTextChanged); std::string text; };
struct SceneNoteEdited { QIRT_PAYLOAD(SceneNoteEdited); gui::EditorAction action; };
struct OpenProfile { QIRT_PAYLOAD(OpenProfile); std::string character; };
struct ProfileNoteEdited { QIRT_PAYLOAD(ProfileNoteEdited); gui::EditorAction action; };
// Both fields are strings, so a swapped pair compiles; the character comes first, the alias
// second.
struct AddCharacterAlias { QIRT_PAYLOAD(AddCharacterAlias); std::string character; std::string alias; };
struct RemoveCharacterAlias { QIRT_PAYLOAD(RemoveCharacterAlias); std::string character; std::string alias; };
// One type reports both entering and leaving, told apart by `entered`; the default is leaving.
struct HoverCharacter { QIRT_PAYLOAD(HoverCharacter); std::string character; bool entered = false; };

}  // namespace qirt::msg
