// The stages of the key handler before the script's own keys: the popups,
// panels and screens that take a key while they are shown.

#include "app/editing/key_stages.hpp"

#include "app/editing/after_edit.hpp"
#include "app/editing/context.hpp"
#include "app/panels/board.hpp"
#include "app/panels/overlays.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/settings.hpp"

namespace qirt::editing::stage {

namespace {

using gui::NamedKey;

// The message a key stands for, handed back for the dispatch to handle.
Reply send(Message m) { return m; }

// Chars must be given in lower case, since key_char folds the key first. Shift therefore makes no
// difference to a letter, and a named key matches nothing.
bool is_one_of(const KeyInput& k, std::string_view chars) {
  const auto c = key_char(k.key);
  return c && chars.find(*c) != std::string_view::npos;
}

// Lets the context menu ignore a modifier pressed alone; otherwise the Shift of Shift+Tab would
// close the menu before Tab arrived.
bool is_modifier_key(const gui::Key& key) {
  return key.is(NamedKey::Shift) || key.is(NamedKey::Control) || key.is(NamedKey::Alt) ||
         key.is(NamedKey::Super) || key.is(NamedKey::AltGraph);
}

// The panels and sheets over the pages whose keys the overlay stage handles.
bool panel_open(const App& app) {
  // The optional members count as open while they hold a value. A panel left out of this test
  // would let its keys run on to the later stages.
  return app.settings_open || app.ai_settings_open || app.about_open || app.element_menu_open ||
         app.keywords_open || app.versions_panel || app.scene_note_block || app.profile_character || app.rename_box ||
         app.comment_composer ||
         app.alternates_block || app.episode_list_open || app.export_open || app.checks_open ||
         app.shortcuts_open || app.guide_open || app.starting_points_open;
}

Task focus_step(const KeyInput& k) {
  return k.modifiers.shift ? gui::task::focus_previous<Message>() : gui::task::focus_next<Message>();
}

// Arrows over the six starting-point cards, three to a row.
Taken starting_points(App& app, const KeyInput& k) {
  // The cursor is capped at 5 before it is narrowed, so the message names one of the six cards.
  if (k.key.is(NamedKey::Enter))
    return send(msg::NewFromTemplate{static_cast<std::uint8_t>(std::min<std::uint64_t>(app.starting_point_cursor, 5))});
  std::int64_t step = 0;
  if (k.key.is(NamedKey::ArrowDown)) step = 3;
  else if (k.key.is(NamedKey::ArrowUp)) step = -3;
  else if (k.key.is(NamedKey::ArrowRight)) step = app.ui_urdu ? -1 : 1;
  else if (k.key.is(NamedKey::ArrowLeft)) step = app.ui_urdu ? 1 : -1;
  // Signed arithmetic lets a step off the top show as negative: Up from card 1 gives -2 and the
  // cursor stays. Down from 1 gives 4, Down from 4 gives 7 and is refused, and a step of 1 from
  // card 2 goes on to 3 in the next row.
  const std::int64_t next = static_cast<std::int64_t>(app.starting_point_cursor) + step;
  if (step != 0 && next >= 0 && next <= 5) app.starting_point_cursor = static_cast<std::uint64_t>(next);
  // The key counts as taken even when the cursor did not move, so it can't reach the pages below.
  return Task::none();
}

Taken export_panel(App& app, const KeyInput& k) {
  if (k.key.is(NamedKey::Enter)) return send(MessageTag::ExportScript);
  if (k.key.is(NamedKey::ArrowDown)) return send(msg::SetExportFormat{static_cast<std::uint8_t>((app.export_format + 1) % 5)});
  // Adding 4 modulo 5 steps back one without going negative: 3 becomes 2, and 0 wraps to 4.
  if (k.key.is(NamedKey::ArrowUp)) return send(msg::SetExportFormat{static_cast<std::uint8_t>((app.export_format + 4) % 5)});
  return Task::none();
}

}  // namespace

std::optional<char> key_char(const gui::Key& key) {
  const std::string* c = key.as_character();
  // The size is in bytes, so a character that takes several in UTF-8, such as an Urdu letter,
  // gives none. Only A to Z are folded.
  if (!c || c->size() != 1) return std::nullopt;
  const char ch = (*c)[0];
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

Taken context_menu(App& app, const KeyInput& k) {
  if (!app.context_menu) return std::nullopt;
  if (is_modifier_key(k.key)) return Task::none();
  if (k.key.is(NamedKey::Escape)) {
    app.context_menu.reset();
    return Task::none();
  }
  const bool tab = k.key.is(NamedKey::Tab);
  const bool down = k.key.is(NamedKey::ArrowDown) || (tab && !k.modifiers.shift);
  const bool up = k.key.is(NamedKey::ArrowUp) || (tab && k.modifiers.shift);
  // A reference into the open menu, so it must not be used once app.context_menu is reset.
  std::optional<std::uint64_t>& highlight = app.context_menu->highlight;
  if (down || up) {
    const std::uint64_t count = context::enabled_item_count(context::menu_items(app));
    if (count == 0) return Task::none();
    // The first press enters at the near end, the first item for down and the last for up. After
    // that it wraps: with 4 items, up from 0 gives (0 + 3) % 4 = 3. A highlight beyond the list is
    // capped first, so 9 becomes 4 and up gives 7 % 4 = 3, the last item.
    if (!highlight) highlight = down ? 0 : count - 1;
    else highlight = down ? (*highlight + 1) % count : (std::min(*highlight, count) + count - 1) % count;
    return Task::none();
  }
  // Space is accepted both as a named key and as the text it types.
  const bool choose = k.key.is(NamedKey::Enter) || k.key.is(NamedKey::Space) || (k.text && *k.text == " ");
  if (choose && highlight) {
    // The message is fetched before the reset, because the highlight is destroyed with the menu.
    std::optional<Message> picked = context::enabled_item_message(context::menu_items(app), *highlight);
    app.context_menu.reset();
    return picked ? send(std::move(*picked)) : Task::none();
  }
  // Nothing highlighted: Enter, Space and every other key close the menu and
  // then do what they always do.
  app.context_menu.reset();
  return std::nullopt;
}

Taken stop_reading(App& app, const KeyInput& k) {
  if (!k.key.is(NamedKey::Escape) || !app.readthrough.session) return std::nullopt;
  // This stage is asked before the overlays, so it has to give way itself: with one of these open,
  // Escape is left for the later stages and the reading goes on.
  if (app.command_query || app.versions_panel || app.ai_settings_open || app.keywords_open || app.scene_note_block ||
      app.rename_box || app.comment_composer || app.export_open || app.settings_open || app.about_open)
    return std::nullopt;
  end_reading(app);
  return Task::none();
}

// Asks the scene menu, the command bar, the focused find field and then the panels, so the first
// one shown gets the key. The command bar takes every key while it is open.
Taken overlays(App& app, const KeyInput& k) {
  const bool ctrl = k.modifiers.control;
  if (app.scene_menu && k.key.is(NamedKey::Escape)) {
    app.scene_menu.reset();
    app.hovered_colour = 6;  // no preview
    return Task::none();
  }
  if (app.command_query) {
    if (k.key.is(NamedKey::Escape) || (ctrl && is_one_of(k, "k"))) return send(MessageTag::CloseOverlays);
    if (k.key.is(NamedKey::ArrowDown)) return send(msg::MoveCommandSelection{1});
    if (k.key.is(NamedKey::ArrowUp)) return send(msg::MoveCommandSelection{-1});
    // Enter runs the highlighted row here, not from the field: the key
    // would otherwise reach the page once the command closed the bar.
    if (k.key.is(NamedKey::Enter)) return send(msg::RunCommandRow{std::nullopt});
    return Task::none();
  }
  // Keys typed into the find field are taken here so they don't also act on the script. Control
  // combinations skip this block and may still be handled further down.
  if (app.find_mode != 2 && app.find_focused && !ctrl) {
    if (k.key.is(NamedKey::Enter)) return send(msg::GoToMatch{k.modifiers.shift ? -1 : 1});
    if (k.key.is(NamedKey::Tab)) return focus_step(k);
    if (k.key.is(NamedKey::Escape)) return send(MessageTag::CloseFind);
    return Task::none();
  }
  if (!panel_open(app)) return std::nullopt;
  if (k.key.is(NamedKey::Escape)) return send(MessageTag::CloseOverlays);
  if (k.key.is(NamedKey::Tab) && !ctrl) return focus_step(k);
  if (!ctrl) {
    if (app.starting_points_open) return starting_points(app, k);
    if (app.export_open) return export_panel(app, k);
    return Task::none();
  }
  // Control is held from here on, so this is Ctrl+Enter; plain Enter was already taken above.
  if (app.comment_composer && k.key.is(NamedKey::Enter)) return send(MessageTag::SubmitComment);
  // These Control shortcuts go on to the later stages even with a panel open.
  if (is_one_of(k, "eknops,")) return std::nullopt;
  if (!main::is_overlay_open(app)) return std::nullopt;
  return Task::none();
}

Taken home_card_menu(App& app, const KeyInput& k) {
  if (!app.home || !app.home->menu || !k.key.is(NamedKey::Escape)) return std::nullopt;
  app.home->menu.reset();
  return Task::none();
}

// The screen shown in place of the pages, by precedence: the version
// comparison, the report, the home screen.
struct Screen {
  // The id of the screen's scroll area, which has to match the id of the widget for the scroll to
  // reach it.
  const char* scrollable;
  MessageTag leave;
};

std::optional<Screen> screen_shown(const App& app) {
  if (app.comparison || app.comparison_open) return Screen{"compare", MessageTag::CloseComparison};
  if (app.report_open) return Screen{"report", MessageTag::CloseReport};
  if (app.home) return Screen{"home", MessageTag::LeaveHome};
  return std::nullopt;
}

Taken screens(App& app, const KeyInput& k) {
  const std::optional<Screen> screen = screen_shown(app);
  if (!screen) return std::nullopt;
  // A page step keeps 120 of the old view: a height of 900 moves by 780. In a low window it stays
  // at 120, so the step can't reach zero or turn backwards.
  const float page = std::max(app.viewport_height - 120.0f, 120.0f);
  float step = 0;
  if (k.key.is(NamedKey::Space) || k.key.is(NamedKey::PageDown)) step = page;
  else if (k.key.is(NamedKey::PageUp)) step = -page;
  else if (k.key.is(NamedKey::ArrowDown)) step = 60;
  else if (k.key.is(NamedKey::ArrowUp)) step = -60;
  else if (k.key.is(NamedKey::Escape)) return send(screen->leave);
  else if (k.modifiers.control && is_one_of(k, "ehknors")) return std::nullopt;
  // Other keys are taken without effect, so typing does not change the script behind the screen.
  if (step == 0) return Task::none();
  return gui::task::scroll_by<Message>(gui::WidgetId(screen->scrollable), gui::AbsoluteOffset{0.0f, step});
}

Taken board(App& app, const KeyInput& k) {
  if (app.board_scope == 2) return std::nullopt;
  const BoardMotion motion = key_to_motion(k.key, k.modifiers, app.ui_urdu);
  // key_to_motion gives NoMotion only when Control is held. Every plain key therefore ends here,
  // even one that stands for no move, and the tests below see Control combinations alone.
  if (motion != BoardMotion::NoMotion) return board::move_card_selection(app, motion);
  const auto& m = k.modifiers;
  // The window's own shortcuts work over the cards as over the pages; those
  // that edit the caret's line (emphasis, kinds, clipboard, notes on a line)
  // have nothing to act on here.
  if (is_one_of(k, "/\\efknopsyz,0=+-")) return std::nullopt;
  // These letters pass only with Shift held as well; Ctrl+B without it is stopped at the end of
  // this function.
  if (is_one_of(k, "bhru") && m.shift) return std::nullopt;
  if (is_one_of(k, "r[]") && m.alt) return std::nullopt;
  if ((k.key.is(NamedKey::ArrowUp) || k.key.is(NamedKey::ArrowDown)) && m.alt) return std::nullopt;
  return Task::none();
}

// Takes just the keys that work the list. Others pass on with the list still open, so typing can
// continue in the script.
Taken completions(App& app, const KeyInput& k) {
  if (!app.completions || k.modifiers.control) return std::nullopt;
  if (k.key.is(NamedKey::Enter) || k.key.is(NamedKey::Tab)) return accept_completion(app, app.completion_selected);
  if (k.key.is(NamedKey::ArrowDown)) return step_completion(app, 1);
  if (k.key.is(NamedKey::ArrowUp)) return step_completion(app, -1);
  if (k.key.is(NamedKey::Escape)) {
    app.completions.reset();
    return Task::none();
  }
  return std::nullopt;
}

}  // namespace qirt::editing::stage
