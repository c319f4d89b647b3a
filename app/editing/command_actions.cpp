// Command-bar actions as the messages their buttons send.

#include "app/editing/command_actions.hpp"

#include <filesystem>

#include "app/editing/context.hpp"
#include "app/files/open.hpp"
#include "app/state/messages/ai.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/editing.hpp"
#include "app/state/messages/episodes.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/structure.hpp"

#ifndef QIRT_WEBSITE
// Used only when the build doesn't define the macro itself.
#define QIRT_WEBSITE "https://qirt.app"
#endif

namespace qirt::palette {
namespace {

// The kinds whose message carries nothing, by kind number.
std::optional<MessageTag> bare_tag(std::uint8_t kind) {
  // These numbers are the same ones the command list puts into its rows, such as 20 for Save, so a
  // number must change in both places. command_message asks here first, and a kind listed here
  // never reaches its own switch; a kind whose message carries data has to stay out of this table.
  switch (kind) {
    case 0: return MessageTag::OpenFile;
    case 1: return MessageTag::OpenExport;
    case 2: return MessageTag::ToggleRail;
    case 5: return MessageTag::ResetZoom;
    case 6: return MessageTag::FitPageWidth;
    case 12: return MessageTag::InsertBreak;
    case 13: return MessageTag::ToggleAiSettings;
    case 19: return MessageTag::ShowStartingPoints;
    case 20: return MessageTag::Save;
    case 21: return MessageTag::Undo;
    case 22: return MessageTag::Redo;
    case 27: return MessageTag::TogglePhoneticKeyboard;
    case 28: return MessageTag::ToggleVersions;
    case 29: return MessageTag::SaveVersion;
    case 30: return MessageTag::ToggleFocusMode;
    case 32: return MessageTag::NextRevision;
    case 35: return MessageTag::ClearRevisionMarks;
    case 36: return MessageTag::OpenBoard;
    case 37: return MessageTag::ToggleReport;
    case 38: return MessageTag::ToggleHome;
    case 39: return MessageTag::ToggleChecks;
    case 40: return MessageTag::ReadAloud;
    case 42: return MessageTag::ShowPreferences;
    case 43: return MessageTag::ToggleAbout;
    case 44: return MessageTag::OpenAbout;
    case 45: return MessageTag::Print;
    case 48: return MessageTag::CommentOnCaretLine;
    case 50: return MessageTag::AddEpisode;
    case 53: return MessageTag::DeleteEpisode;
    case 55: return MessageTag::KeepAlternate;
    case 57: return MessageTag::ToggleShortcuts;
    case 58: return MessageTag::ToggleDualDialogue;
    case 63: return MessageTag::ToggleTypewriter;
    case 65: return MessageTag::EditTitlePage;
    case 66: return MessageTag::OpenKeywords;
    case 71: return MessageTag::ToggleGuide;
    default: return std::nullopt;
  }
}

// Undoes the packing of a signed step into the unsigned number field: -1 is stored as the largest
// 64-bit value and comes back as -1.
std::int32_t as_step(std::uint64_t number) { return static_cast<std::int32_t>(static_cast<std::int64_t>(number)); }

}  // namespace

std::optional<Message> command_message(const App& app, const CommandAction& a) {
  if (const auto tag = bare_tag(a.kind)) return Message(*tag);
  const std::uint8_t arg = a.argument;
  // Wrapped in a lambda so that the walk back through the blocks runs only for the kinds that need
  // a heading. Without one those kinds give no message, and run_menu_action turns that into no
  // task.
  const auto heading = [&] { return notes::scene_heading_at_or_before_caret(app.editor); };
  switch (a.kind) {
    case 3: return msg::ZoomBy{1.1f};
    case 4: return msg::ZoomBy{0.90909094f};  // 1 / 1.1 as the nearest float
    case 7: return msg::SetInterfaceLanguage{arg};
    case 8: return msg::SetPaper{arg};
    case 9: return msg::SetSceneNumbers{arg != 0};
    case 10: return msg::SetEpisodeHeader{arg != 0};
    case 11: return msg::SetScenePerPage{arg != 0};
    case 14: return msg::RunAiAction{arg};
    case 15: return msg::SetNumerals{arg};
    case 16: return msg::SetUrduFace{arg};
    case 17: return msg::SetScriptFormat{arg};
    case 18: return msg::SetScriptLanguage{arg};
    case 23: return msg::SetBlockKind{arg};
    case 24: return msg::ToggleEmphasis{a.bold, a.italic, a.underline};
    case 25:
      // Only the four export kinds a script can be saved as.
      if (arg < 1 || arg > 4) return std::nullopt;
      return msg::ExportAs{arg};
    case 26: return msg::OpenFind{arg};
    case 31: return msg::SetMarkChanges{arg != 0};
    case 33: return msg::SetLockSceneNumbers{arg != 0};
    case 34: return msg::SetLockPages{arg != 0};
    // Argument 1 sends a proposed day for the heading, argument 0 sends an empty one. The heading
    // goes out as a block index.
    case 41: {
      const auto h = heading();
      if (!h) return std::nullopt;
      return msg::SetStoryDay{*h, arg != 0 ? std::optional<std::uint16_t>(notes::proposed_story_day(app, *h)) : std::nullopt};
    }
    // One kind serves both directions: the row that starts a sprint sets the minutes, and the row
    // that stops it leaves them unset.
    case 46:
      if (a.minutes) return msg::StartSprint{*a.minutes};
      return Message(MessageTag::StopSprint);
    case 47: return msg::OpenSceneNote{};
    case 49: return msg::OpenComments{};
    // The number is the episode's position counted from zero, one less than the number its row
    // shows.
    case 51: return msg::SwitchEpisode{a.number};
    case 52: return msg::StepEpisode{as_step(a.number)};
    case 54: return msg::MoveEpisode{as_step(a.number)};
    case 56: return msg::OpenAlternates{};
    case 59: {
      const auto h = heading();
      if (!h) return std::nullopt;
      return msg::SetSceneColour{*h, arg};
    }
    case 60: {
      const auto h = heading();
      if (!h) return std::nullopt;
      return msg::SetBookmark{*h, arg != 0};
    }
    case 61: return msg::GoToBookmark{as_step(a.number)};
    case 62: return msg::GoToPage{a.page};
    case 64: return msg::SetAppearance{arg};
    case 67: return msg::MoveCurrentScene{arg};
    // Deleting takes the scene's ordinal among the headings, unlike the story day, colour and
    // bookmark messages, which take the heading's block index.
    case 68: {
      const auto scene = board::scene_index_at_caret(app.editor);
      if (!scene) return std::nullopt;
      return msg::DeleteScene{*scene};
    }
    case 69: {
      // The row carries an index into app.recent rather than the path, so it is checked against
      // the list as it is now.
      if (a.recent >= app.recent.size()) return std::nullopt;
      const std::string& path = app.recent[a.recent];
      return msg::OpenPath{{path, static_cast<std::uint8_t>(files::file_kind(path))}};
    }
    case 70: return msg::GoToScene{a.number};
    default: return std::nullopt;
  }
}

}  // namespace qirt::palette

namespace qirt::main {

std::string website_address() { return QIRT_WEBSITE; }

// Goes through the alternatives of the item one by one, and the code after the last test serves
// the one that remains. An action without a message still gives a reply, an empty task.
Reply run_menu_action(App& app, const CommandItem& item) {
  using namespace command_item;
  if (const auto* a = std::get_if<Action>(&item.data)) {
    std::optional<Message> m = palette::command_message(app, a->action);
    if (!m) return Task::none();
    return std::move(*m);
  }
  if (std::holds_alternative<SaveAs>(item.data)) return Message(MessageTag::SaveAs);
  // Replays the shortcut as a key press, so the item does whatever the keys do. Control is set for
  // each of them; an item with key "z" and shift becomes Ctrl+Shift+Z.
  if (const auto* s = std::get_if<Shortcut>(&item.data)) {
    msg::KeyPressed key;
    key.key = gui::Key::character(s->key);
    key.modifiers.control = true;
    key.modifiers.shift = s->shift;
    return Message(std::move(key));
  }
  if (std::holds_alternative<CommandBar>(item.data)) return Message(MessageTag::ToggleCommandBar);
  if (std::holds_alternative<Website>(item.data)) return Message(msg::OpenWebPage{website_address()});
  // The window's id arrives later, so the close request is sent from the continuation, and not at
  // all when there is no window.
  return gui::window::latest().then([](std::optional<std::uint64_t> id) {
    return id ? Task::done(msg::CloseRequested{*id}) : Task::none();
  });
}

}  // namespace qirt::main

namespace qirt::files {

bool is_not_open_file(const App& app, const std::string& entry) {
  // A document without a path can't match an entry, so each entry counts as another file.
  if (!app.path) return true;
  // Compared component by component, so "a//b" and "a/b" are one path.
  return std::filesystem::path(entry).lexically_normal() != app.path->lexically_normal();
}

}  // namespace qirt::files

namespace qirt::notes {

std::optional<std::size_t> scene_heading_at_or_before_caret(const Editor& editor) {
  const auto& blocks = editor.script.blocks;
  // The counter runs one above the index it looks at, which lets an unsigned loop stop after block
  // 0. A caret in block 5 of 12 starts it at 6 and looks at block 5 first. The minimum keeps a
  // caret past the end inside the script, and an empty script skips the loop.
  for (std::size_t i = std::min(editor.caret.block + 1, blocks.size()); i > 0; --i)
    if (blocks[i - 1].kind == BlockKind::SceneHeading) return i - 1;
  return std::nullopt;
}

}  // namespace qirt::notes

namespace qirt::board {

// Counts the headings before the caret's own. With headings at blocks 0, 4 and 9 and the caret in
// block 6, the heading found is 4 and the index is 1.
std::optional<std::size_t> scene_index_at_caret(const Editor& editor) {
  const auto heading = notes::scene_heading_at_or_before_caret(editor);
  if (!heading) return std::nullopt;
  std::size_t index = 0;
  for (std::size_t i = 0; i < *heading; ++i)
    if (editor.script.blocks[i].kind == BlockKind::SceneHeading) ++index;
  return index;
}

}  // namespace qirt::board
