/*
 * Each function here binds one setting to the shared option picker: it hands over direction,
 * options and current value, and adds a callback that wraps the pressed value in that setting's
 * message. Nothing is applied or stored here, so a press changes state only through the Message
 * the callback returns. Most settings are one byte and travel alone. The find scope, title size
 * and title alignment share a message with other values, so their callbacks also carry the values
 * that the press leaves alone.
 */
#include "app/ui/pickers.hpp"

#include "app/state/message.hpp"
#include "app/state/messages/ai.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/title_versions.hpp"

namespace qirt::ui {

gui::Element urdu_face_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetUrduFace{v}); });
}

gui::Element find_scope_picker(bool rtl, const BytePicks& options, std::uint8_t current, std::uint8_t whole_words,
                               std::uint8_t match_case) {
  // The flags are captured by value, so the callback keeps its own copies after this function
  // returns. They are those of the moment the picker was built; with whole_words 1 and match_case
  // 0, pressing scope 2 sends {1, 0, 2}.
  return option_picker(rtl, options, current, [=](std::uint8_t v) {
    return Message(msg::SetFindOptions{whole_words, match_case, v});
  });
}

gui::Element interface_size_picker(bool rtl, const std::vector<OptionItem<std::uint16_t>>& options,
                                   std::uint16_t current) {
  // The callback takes the options' own 16-bit type. Brace initialisation refuses a narrowing
  // conversion, so a message field too small for it would not compile.
  return option_picker(rtl, options, current, [](std::uint16_t v) { return Message(msg::SetInterfaceSize{v}); });
}

gui::Element urdu_layout_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current,
                       [](std::uint8_t v) { return Message(msg::SetUrduKeyboardLayout{v}); });
}

gui::Element ai_model_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetAiModel{v}); });
}

gui::Element urdu_spacing_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetUrduSpacing{v}); });
}

gui::Element numerals_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetNumerals{v}); });
}

gui::Element script_language_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetScriptLanguage{v}); });
}

gui::Element title_alignment_picker(bool rtl, const BytePicks& options, std::uint8_t current,
                                    std::optional<std::uint8_t> size) {
  // Size comes first in the message and alignment second. An absent size is passed on as absent:
  // pressing alignment 2 then sends {nullopt, 2}.
  return option_picker(rtl, options, current, [=](std::uint8_t v) {
    return Message(msg::SetTitleFieldStyle{size, std::optional<std::uint8_t>(v)});
  });
}

gui::Element interface_language_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetInterfaceLanguage{v}); });
}

gui::Element paper_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetPaper{v}); });
}

gui::Element title_size_picker(bool rtl, const std::vector<OptionItem<std::optional<std::uint8_t>>>& options,
                               std::optional<std::uint8_t> current, std::uint8_t alignment) {
  // The counterpart of title_alignment_picker: here the pressed value may itself be empty, while
  // the alignment is always filled in. Pressing the option without a size at alignment 1 sends
  // {nullopt, 1}.
  return option_picker(rtl, options, current, [=](std::optional<std::uint8_t> v) {
    return Message(msg::SetTitleFieldStyle{v, std::optional<std::uint8_t>(alignment)});
  });
}

gui::Element daily_goal_picker(bool rtl, const std::vector<OptionItem<std::uint32_t>>& options, std::uint32_t current) {
  return option_picker(rtl, options, current, [](std::uint32_t v) { return Message(msg::SetDailyGoal{v}); });
}

gui::Element appearance_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetAppearance{v}); });
}

gui::Element format_picker(bool rtl, const BytePicks& options, std::uint8_t current) {
  return option_picker(rtl, options, current, [](std::uint8_t v) { return Message(msg::SetScriptFormat{v}); });
}

}  // namespace qirt::ui
