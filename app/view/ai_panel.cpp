/*
 * Draws the two service groups of the AI panel and works out the short status texts beside their
 * controls. Each group has two shapes, chosen by the state of its key: without one it shows a
 * field to paste it, an error about it if there is one, and an introduction; with one it shows the
 * settings that depend on it and a way to remove it. The typed text lives in the app's state, so a
 * change leaves as a message and the field is built from that state again. The status functions
 * return an empty string when there is nothing to say.
 */
#include "app/view/ai_panel.hpp"

#include <algorithm>
#include <limits>
#include <variant>

#include "app/readthrough/chooser.hpp"
#include "app/readthrough/picker.hpp"
#include "app/state/messages/ai.hpp"
#include "app/state/messages/read_voices.hpp"
#include "app/ui/field_runs.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/measure.hpp"
#include "app/ui/online_errors.hpp"
#include "app/ui/pickers.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/text_field.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/ai_settings_intro.hpp"
#include "app/view/button_content.hpp"
#include "app/view/field_rules.hpp"
#include "app/view/icons.hpp"
#include "app/view/panel_frame.hpp"
#include "app/view/settings_rows.hpp"
#include "app/view/switches.hpp"
#include "qirt/core/lang.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/readthrough/casting.hpp"

namespace qirt::view {

namespace {

namespace s = ui::slot;

// One key's entry: its label, the masked field and "Save".
struct KeyEntry {
  std::string_view label;
  // Refers to the text in the app's state, so an entry must not outlive the call it is built for.
  const std::string& draft;
  // A plain function pointer, so it takes only lambdas that capture nothing.
  Message (*edited)(std::string);
  MessageTag save;
};

constexpr float key_row_width = ai::panel_row_width;

// Whether label, field and "Save" stand in one row with the field showing
// its whole placeholder (the field's padding, its border and a caret's room
// around it; the compact button's sides).
bool key_entry_fits(std::string_view label, std::string_view placeholder, std::string_view save) {
  // With paddings, borders and gaps taken off the 343 px row, the three texts together have 343 -
  // 28 - 22 - 16 = 277 px; anything wider puts the label on its own line. The text sizes and the
  // 12 px padding repeat those in key_entry and must change with them.
  const float field = ui::text_width(placeholder, 13, false) + 2 * 12 + 4;
  const float button = ui::text_width(save, 12, false) + 2 * 10 + 2;
  return ui::text_width(label, 13, false) + field + button + 2 * 8 <= key_row_width;
}

gui::Element key_entry(bool rtl, const ui::UiText& t, const KeyEntry& entry) {
  const ui::Palette& p = theme::current_palette();
  // Script by script: Latin in Figtree, Urdu in the Arabic face, also
  // within one label ("ElevenLabs کی کلید").
  // In Urdu the label reads right to left even when it starts with a Latin name.
  const std::string text = rtl ? "\u200F" + std::string(entry.label) : std::string(entry.label);
  gui::Element label = ui::label(text, 13, p.text_secondary, false);
  const std::string placeholder = field_placeholder(t[s::paste_your_api_key_286]);
  TextField field = field::make(placeholder, entry.draft);
  field.secure(true)
      .size(13)
      .line_height(gui::LineHeight::relative(2.2f))
      .padding(gui::Padding{2, 12, 2, 12})
      .style(style::text_input)
      .alignment(field_alignment_for(entry.draft, rtl))
      .width(gui::Length::fill())
      .on_input(entry.edited)
      .on_submit(Message(entry.save));
  ButtonContent save = ButtonContent::make(rtl, ButtonTone::Secondary, t[s::save_268]);
  save.large = false;
  // The same message as Enter in the field, so both ways of saving are one action to the rest of
  // the app.
  save.press(Message(entry.save));
  // A label too long to leave the field its placeholder (Urdu) stands on a
  // line of its own above the field, so the placeholder is never cut.
  const bool one_row = key_entry_fits(text, placeholder, save.label);
  std::vector<gui::Element> parts;
  // The label is moved either into this row or into its own line below. Both places go by one_row;
  // if they disagreed, the label would be lost or used after the move.
  if (one_row) parts.push_back(std::move(label));
  parts.push_back(gui::Element(std::move(field)));
  parts.push_back(button_content(save));
  gui::Flex row = ui::mirrored_fill_row(rtl, 8, std::move(parts));
  gui::Container box{gui::Element(std::move(row))};
  box.height(gui::Length::fixed(rtl ? 44.0f : 40.0f)).width(gui::Length::fill()).center_y();
  if (one_row) return box;
  gui::Container label_line{std::move(label)};
  label_line.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  label_line.padding(gui::Padding{8, 0, 0, 0});
  gui::Flex stacked = gui::column(gui::Element(std::move(label_line)), gui::Element(std::move(box)));
  stacked.width(gui::Length::fill());
  return stacked;
}

// The inner container puts the text at the reading start of the full width, the outer one keeps it
// off the edges.
gui::Element key_notice(bool rtl, const std::string& notice) {
  gui::Container line{gui::Element(ui::colored_text(notice, 12, theme::current_palette().danger))};
  line.width(gui::Length::fill()).align_x(rtl ? gui::Alignment::End : gui::Alignment::Start);
  gui::Container padded{gui::Element(std::move(line))};
  padded.padding(gui::Padding{8, 12, 8, 12}).width(gui::Length::fill());
  return padded;
}

gui::Element status_text(const std::string& status) {
  return ui::colored_text(status, 12, theme::current_palette().text_muted);
}

gui::Element remove_key_row(bool rtl, const ui::UiText& t, MessageTag remove) {
  ButtonContent button = ButtonContent::make(rtl, ButtonTone::Quiet, t[s::remove_key]);
  button.large = false;
  button.press(Message(remove));
  std::vector<gui::Element> parts;
  // The space comes first and pushes the button to the reading end.
  parts.push_back(gui::horizontal_space());
  parts.push_back(button_content(button));
  gui::Container padded{ui::mirrored_fill_row(rtl, 0, std::move(parts))};
  padded.padding(gui::Padding{8, 0, 8, 0}).width(gui::Length::fill());
  return padded;
}

gui::Element google_group(const App& app, const ui::UiText& t) {
  const bool rtl = app.ui_urdu;
  std::vector<gui::Element> rows;
  // Every state other than KeyPresent shows the entry field, so a state added to the variant later
  // lands here too.
  if (!std::holds_alternative<KeyPresent>(app.ai.key)) {
    rows.push_back(key_entry(rtl, t,
                             {t[s::google_ai_key], app.ai.key_input,
                              [](std::string text) { return Message(msg::AiKeyChanged{std::move(text)}); },
                              MessageTag::SaveAiKey}));
    if (app.ai.key_note) rows.push_back(key_notice(rtl, *app.ai.key_note));
    rows.push_back(ai::settings_intro_view(rtl, true));
  } else {
    // The numbers must be the values of model_choice, which is cast to a byte below to tell the
    // picker the current choice; otherwise it would mark the wrong entry.
    const ui::BytePicks models = {{0, std::string(t[s::fast])}, {1, std::string(t[s::best])}};
    std::vector<gui::Element> ordered;
    ordered.push_back(status_text(ai_model_status(app)));
    ordered.push_back(ui::ai_model_picker(rtl, models, static_cast<std::uint8_t>(app.ai.model_choice)));
    gui::Flex model = ui::mirrored_row(rtl, 10, std::move(ordered));
    rows.push_back(setting_row(rtl, t[s::model], std::move(model)));
    rows.push_back(remove_key_row(rtl, t, MessageTag::ForgetAiKey));
    rows.push_back(ai::settings_intro_view(rtl, false));
  }
  return settings_group(rtl, t[s::google_ai], std::move(rows));
}

gui::Element sample_row(const App& app, const ui::UiText& t) {
  const bool rtl = app.ui_urdu;
  ButtonContent hear = ButtonContent::make(rtl, ButtonTone::Secondary, t[s::hear_a_sample]);
  hear.icon = icons::speaker();
  // Until the account's voices are loaded the button is shown without a message to send. Removing
  // the key has no such condition, so it stays possible while the voices are loading or have
  // failed.
  if (app.readthrough.account_voices.is_loaded()) hear.press(Message(MessageTag::PlayNarratorSample));
  ButtonContent remove = ButtonContent::make(rtl, ButtonTone::Quiet, t[s::remove_key]);
  remove.large = false;
  remove.press(Message(MessageTag::ForgetElevenLabsKey));
  std::vector<gui::Element> parts;
  parts.push_back(button_content(hear));
  parts.push_back(gui::horizontal_space());
  parts.push_back(button_content(remove));
  gui::Container padded{ui::mirrored_fill_row(rtl, 0, std::move(parts))};
  padded.padding(gui::Padding{8, 0, 8, 0}).width(gui::Length::fill());
  return padded;
}

gui::Element read_through_group(const App& app, const ui::UiText& t) {
  const bool rtl = app.ui_urdu;
  const ReadThroughState& rt = app.readthrough;
  std::vector<gui::Element> rows;
  if (rt.key.kind != KeyState::Kind::Key) {
    rows.push_back(key_entry(rtl, t,
                             {t[s::elevenlabs_key], rt.key_field,
                              [](std::string text) { return Message(msg::ElevenLabsKeyChanged{std::move(text)}); },
                              MessageTag::SaveElevenLabsKey}));
    if (rt.key_error) rows.push_back(key_notice(rtl, *rt.key_error));
    rows.push_back(readthrough::key_prompt_view(rtl, true));
  } else {
    rows.push_back(setting_row(rtl, t[s::elevenlabs], status_text(subscription_status(app))));
    rows.push_back(setting_row(rtl, t[s::narrator],
                               readthrough::narrator_voice_picker_view(app, narrator_voice_name(app), std::nullopt)));
    // The list of voices opens inside the group, directly under the narrator's row. The kind is
    // tested so that a picker opened for something else does not appear here.
    if (rt.voice_picker.kind == VoicePicker::Kind::Narrator)
      rows.push_back(readthrough::voice_picker_view(app, std::nullopt, rt.narrator_voice));
    rows.push_back(setting_row(rtl, t[s::faster_english_half_the_credits], toggle_fast_english(rt.fast_english)));
    rows.push_back(sample_row(app, t));
    rows.push_back(readthrough::key_prompt_view(rtl, false));
  }
  return settings_group(rtl, t[s::read_through], std::move(rows));
}

}  // namespace

// The name is worked out from the listed models on each call, so it follows the choice without
// being stored. A model without a display name is shown by its id; a choice that no listed model
// meets gives an empty text.
std::string ai_model_status(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  if (const auto* loaded = std::get_if<ModelsLoaded>(&app.ai.models)) {
    const GeminiModel* model = gemini::choose_model(loaded->models, app.ai.model_choice);
    if (!model) return {};
    return model->display_name.empty() ? model->id : model->display_name;
  }
  if (std::holds_alternative<ModelsChecking>(app.ai.models)) return std::string(t[s::checking_273]);
  if (const auto* failed = std::get_if<ModelsFailed>(&app.ai.models))
    return i18n::gemini_error_text(t, app.ui_urdu, failed->error);
  return {};
}

std::string subscription_status(const App& app) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  const LoadState<Subscription>& plan = app.readthrough.subscription;
  switch (plan.kind) {
    case LoadState<Subscription>::Kind::Loaded: {
      const Subscription& sub = plan.value;
      // The numbers are unsigned, so a count past the limit must not be subtracted: 10,500 used of
      // 10,000 gives 0 instead of a huge number, while 2,500 used gives 7,500.
      const std::uint64_t left = sub.character_limit > sub.character_count ? sub.character_limit - sub.character_count : 0;
      const auto counted = [](std::uint64_t n) {
        // The text is made from 32-bit numbers; a larger one is shown as 4,294,967,295 rather than
        // cut to its low bits.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
      };
      return i18n::characters_left(t, app.ui_urdu, counted(left), counted(sub.character_limit));
    }
    case LoadState<Subscription>::Kind::Loading: return std::string(t[s::checking_273]);
    case LoadState<Subscription>::Kind::Failed: return i18n::eleven_error_text(t, app.ui_urdu, plan.error);
    case LoadState<Subscription>::Kind::NotLoaded: break;
  }
  return {};
}

// There is no name when no narrator is set, when the voices are not loaded, and when the id is not
// among them. Callers must allow for all three, since an id alone does not promise a name.
std::optional<std::string> narrator_voice_name(const App& app) {
  const std::optional<std::string> id = readthrough::narrator_voice(app.readthrough);
  const std::vector<Voice>* voices = app.readthrough.account_voices.get();
  if (!id || !voices) return std::nullopt;
  for (const Voice& v : *voices)
    if (v.voice_id == *id) return v.name;
  return std::nullopt;
}

gui::Element view_ai_panel(const App& app) {
  const bool rtl = app.ui_urdu;
  const ui::UiText& t = ui::ui_text(rtl);
  gui::Flex body = gui::column(google_group(app, t), read_through_group(app, t));
  body.spacing(18).width(gui::Length::fill());
  SidePanel panel = SidePanel::make(rtl);
  panel.title = std::string(t[s::ai_203]);
  // ai::panel_row_width, and with it the one-row test of the key fields, is worked out from this
  // 420, so the two must change together.
  panel.width = 420;
  panel.body.push_back(std::move(body));
  return placed_side_panel(app, std::move(panel));
}

}  // namespace qirt::view
