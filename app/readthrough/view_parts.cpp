/*
 * Small helpers that give the read-through views one way to colour text, name a speaker, find the
 * speaker's voice and build the message for its picker. An absent speaker stands for the narrator
 * in each of them that takes one.
 */
#include "app/readthrough/view_parts.hpp"

#include <algorithm>

#include "app/state/messages/read_voices.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/texts.hpp"
#include "app/view/icons.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::readthrough {

gui::Element coloured(std::string_view text, float size, std::size_t slot) {
  return ui::colored_text(text, size, view::palette_colour(slot));
}

std::string speaker_title(bool urdu, const std::optional<std::string>& speaker) {
  return speaker ? *speaker : std::string(ui::ui_text(urdu)[ui::slot::narrator]);
}

std::optional<std::string> speaker_voice_name(const App& app, const std::optional<std::string>& speaker) {
  // Two steps can fail separately: the speaker may have no voice, or the voice's id may have no
  // known name. Both give none.
  const auto id = voice_for_speaker(app.readthrough, app.editor.script, speaker);
  if (!id) return std::nullopt;
  return voice_name(app.readthrough, *id);
}

Message picker_message(const std::optional<std::string>& speaker) {
  msg::ToggleVoicePicker m;
  if (speaker) m.target = *speaker;
  else m.target = msg::ToggleVoicePicker::Narrator{};
  return m;
}

}  // namespace qirt::readthrough
