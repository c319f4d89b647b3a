#include "app/view/toast.hpp"

#include <algorithm>

#include "app/online/updates.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/state/messages/updates.hpp"
#include "app/ui/measure.hpp"
#include "app/ui/primitives.hpp"
#include "app/ui/script_text.hpp"
#include "app/ui/style.hpp"
#include "app/ui/texts.hpp"
#include "app/ui/theme.hpp"
#include "app/view/button_content.hpp"
#include "app/view/icon_buttons.hpp"
#include "app/view/icons.hpp"
#include "app/view/status_icons.hpp"
#include "app/view/view.hpp"
#include "qirt/gui/container.hpp"
#include "qirt/gui/flex.hpp"
#include "qirt/gui/space.hpp"
#include "qirt/gui/stack.hpp"

namespace qirt::view {
namespace {

// Palette slots of the icon colours (ui::Palette field order).
constexpr std::size_t text_secondary_slot = 9, accent_text_slot = 19, success_slot = 20, danger_slot = 21;

bool is_update(const ToastAction& a) {
  return std::holds_alternative<toast_action::Release>(a) || std::holds_alternative<toast_action::RestartToUpdate>(a);
}

gui::Element toast_icon(const Toast& t) {
  if (t.action && is_update(*t.action)) return tinted_icon(icons::download(), 16, accent_text_slot);
  if (t.info) return tinted_icon(icons::information(), 16, text_secondary_slot);
  if (t.kind != ToastKind::Problem) return tinted_icon(icons::check(), 16, success_slot);
  return tinted_icon(icons::alert(), 16, danger_slot);
}

using Labelled = std::optional<std::pair<std::string, Message>>;

Labelled labelled(const ui::UiText& t, std::size_t slot, Message message) {
  return std::make_pair(std::string(t[slot]), std::move(message));
}

// The action's label and message; none for an action this copy never offers
// (a Linux copy never installs an update itself, so it never restarts into
// one) and for a found update while it downloads.
Labelled action_button(const App& app, const ToastAction& action) {
  const ui::UiText& t = ui::ui_text(app.ui_urdu);
  return std::visit(
      [&](const auto& a) -> Labelled {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, toast_action::ShowInFolder>) {
          return labelled(t, ui::slot::show, msg::ShowInFolder{msg::FileChoice{a.path, 0}});
        } else if constexpr (std::is_same_v<A, toast_action::RecoverSession>) {
          return labelled(t, ui::slot::restore, msg::RecoverSession{msg::FileChoice{a.recovery_path, 0}});
        } else if constexpr (std::is_same_v<A, toast_action::Release>) {
          if (app.update_state.phase == UpdateState::Phase::Downloading) return std::nullopt;
          return updates::update_action_message(app.ui_urdu, a.release);
        } else if constexpr (std::is_same_v<A, toast_action::RestartToUpdate>) {
          return std::nullopt;
        } else if constexpr (std::is_same_v<A, toast_action::Download>) {
          return labelled(t, ui::slot::download, msg::OpenLink{a.address});
        } else if constexpr (std::is_same_v<A, toast_action::RestoreEpisode>) {
          return labelled(t, ui::slot::restore, Message(MessageTag::SwitchToPendingEpisode));
        } else if constexpr (std::is_same_v<A, toast_action::RenameVersion>) {
          return labelled(t, ui::slot::rename_55, msg::StartRenameVersion{a.version});
        } else if constexpr (std::is_same_v<A, toast_action::UndoDeleteVersion>) {
          return labelled(t, ui::slot::undo, Message(MessageTag::UndoDeleteVersion));
        } else {
          return labelled(t, ui::slot::save_as_qirt, Message(MessageTag::SaveImportAs));
        }
      },
      action);
}

// `room`: the width between the sidebar and an open panel. The message wraps
// so that the card fits there and stays centred in it: at 520 it ran under a
// panel with a long message and its button.
gui::Element card(const App& app, const Toast& toast, float room) {
  const bool rtl = app.ui_urdu;
  Labelled button = toast.action ? action_button(app, *toast.action) : std::nullopt;
  // The card's padding, the icon and the gaps between the row's parts.
  float others = 2 * 16 + 16 + 2 * 10;
  if (button) others += ui::text_width(button->first, 12, false) + 2 * 10 + 10;
  if (!toast.expires) others += 15 + 2 * 5 + 10;
  const float width = std::clamp(room - others, 160.0f, 520.0f);
  std::vector<gui::Element> parts;
  parts.push_back(toast_icon(toast));
  gui::Container message(ui::message_label(toast.text, 13, theme::current_palette().text, width));
  message.max_width(width);
  parts.push_back(std::move(message));
  if (button) {
    ButtonContent content = ButtonContent::make(rtl, ButtonTone::Link, button->first);
    parts.push_back(button_content(content.press(std::move(button->second))));
  }
  if (!toast.expires) parts.push_back(sized_icon_button(icons::cross(), 2, Message(MessageTag::DismissToast)));
  parts.push_back(gui::fixed_space(0, 32));
  gui::Flex row = ui::mirrored_row(rtl, 10, std::move(parts));
  gui::Container box(std::move(row));
  box.padding(gui::Padding{4, 16, 4, 16}).style(style::popover);
  return gui::opaque(std::move(box));
}

}  // namespace

float toast_panel_side(const App& app) {
  if (app.settings_open || app.ai_settings_open || app.about_open) return 444;
  if (app.versions_panel) return 424;
  if (app.title_field_style_open || app.keywords_open) return 444;
  if (app.export_open || app.checks_open || app.scene_note_block || app.comment_composer || app.alternates_block ||
      app.profile_character)
    return 404;
  return 0;
}

gui::Element view_toast(const App& app) {
  if (!app.toast) return gui::space(gui::Length::shrink(), gui::Length::shrink());
  float sidebar = main_area_inset(app), panel = toast_panel_side(app);
  // The profile panel stands beside the sidebar when it shows: the toast
  // keeps clear of it on that side.
  if (app.profile_character && sidebar_on_screen(app)) sidebar += panel, panel = 0;
  gui::Container place(card(app, *app.toast, app.window_width + main_area_inset(app) - sidebar - panel));
  place.width(gui::Length::fill()).height(gui::Length::fill()).center_x().align_y(gui::Alignment::End);
  place.padding(gui::Padding{0, 0, 84, 0});
  gui::Container between{gui::Element(std::move(place))};
  between.width(gui::Length::fill()).height(gui::Length::fill());
  between.padding(app.ui_urdu ? gui::Padding{0, sidebar, 0, panel} : gui::Padding{0, panel, 0, sidebar});
  return between;
}

}  // namespace qirt::view
