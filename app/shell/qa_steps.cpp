// The QA run's walk through the interface: for each step, the messages the
// views and the keyboard would send and the name of the screenshot after it.

#include <array>
#include <utility>

#include "app/files/open.hpp"
#include "app/shell/qa.hpp"
#include "app/shell/qa_typing.hpp"
#include "app/state/app.hpp"
#include "app/state/messages/appearance.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/saving.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/title_versions.hpp"

namespace qirt::qa {

namespace {

// The shots by the step that names them, in step order.
constexpr std::array<std::pair<std::uint64_t, const char*>, 73> shots{{
    {4, "01-start"},
    {6, "02-first-scene"},
    {7, "03-click-in-action"},
    {8, "04-typed-1"},
    {9, "04-typed-2"},
    {10, "04-typed-3"},
    {11, "05-drag-select"},
    {12, "06-shift-down"},
    {13, "07-replace-selection"},
    {14, "08-undo"},
    {17, "09-urdu-typing"},
    {18, "10-urdu-shift-left"},
    {20, "11-bold-word"},
    {21, "12-autocomplete-character"},
    {22, "13-accepted-character"},
    {23, "14-heading-location"},
    {24, "15-heading-time"},
    {25, "16-heading-done"},
    {26, "17-phonetic-urdu"},
    {28, "18-find-replace"},
    {29, "19-find-closed"},
    {30, "20-versions"},
    {31, "21-versions-urdu"},
    {33, "22-title-page"},
    {34, "23-title-page-urdu"},
    {37, "24-scene-moved"},
    {38, "25-scene-move-undone"},
    {39, "26-characters"},
    {40, "27-characters-urdu"},
    {42, "28-light"},
    {43, "29-light-title-page"},
    {44, "30-light-urdu-command-bar"},
    {51, "31-focus-mode"},
    {57, "32-scene-note-urdu"},
    {58, "33-note-marks"},
    {60, "34-note-reopened"},
    {62, "35-export-panel"},
    {63, "36-export-panel-urdu"},
    {65, "37-shortcuts"},
    {66, "38-shortcuts-urdu"},
    {67, "39-places"},
    {68, "40-tags-and-new"},
    {69, "41-rename"},
    {70, "42-places-urdu"},
    {71, "43-tags-and-new-urdu"},
    {72, "44-tags-urdu"},
    {73, "45-tags"},
    {74, "46-board"},
    {75, "47-board-pick"},
    {76, "48-board-open"},
    {77, "49-board-urdu"},
    {78, "50-board-back"},
    {80, "51-report"},
    {81, "52-report-urdu"},
    {83, "53-sepia-preferences"},
    {84, "53-sepia-about"},
    {85, "54-night-page"},
    {87, "55-comment-mark"},
    {88, "56-comments-panel"},
    {92, "57-settings-urdu"},
    {93, "58-settings"},
    {94, "59-keywords"},
    {95, "60-keywords-typed"},
    {96, "61-keywords-urdu"},
    {98, "62-context-menu"},
    {99, "63-large-contrast"},
    {100, "64-tutorial"},
    {110, "65-home"},
    {111, "66-home-urdu"},
    {112, "67-home-closed"},
    {113, "68-sidebar-wide"},
    {114, "69-scene-marks"},
    {115, "70-scene-list"},
}};

// The watermark the export panel's shot shows.
constexpr const char* sample_watermark = "Table-read copy";

// Most quiet steps are absent from the table and give none, so the tick after them goes straight
// on to the next step.
std::optional<std::string> shot_of(std::uint64_t n) {
  for (const auto& [step, name] : shots)
    if (step == n) return std::string(name);
  return std::nullopt;
}

// A named key carries no text, unlike `ctrl`, which sends its letter both as text and as key.
Message key(gui::NamedKey k, gui::Modifiers modifiers = {}) {
  return msg::KeyPressed{std::nullopt, gui::Key::named(k), modifiers};
}

// Ctrl with a letter, sent with the letter as its text.
Message ctrl(const char* letter) {
  gui::Modifiers m;
  m.control = true;
  return msg::KeyPressed{std::string(letter), gui::Key::character(letter), m};
}

gui::Modifiers shift() {
  gui::Modifiers m;
  m.shift = true;
  return m;
}

// 1 switches the interface to Urdu and 0 switches it back; steps that turn it on rely on a later
// step to turn it off.
Message language(std::uint8_t urdu) { return msg::SetInterfaceLanguage{urdu}; }
Message rail_tab(std::uint8_t tab) { return msg::SetRailTab{tab}; }
// The shots use 1 for light, 2 with the night page and 3 for sepia; steps 45 and 86 put 0 back.
Message appearance(std::uint8_t a) { return msg::SetAppearance{a}; }
Message close_overlays() { return MessageTag::CloseOverlays; }

// Collects a step's messages in order.
struct Plan {
  std::vector<Message> messages;
  // Returns the plan itself, so a step can chain its messages in the order they must run.
  Plan& operator<<(Message m) {
    messages.push_back(std::move(m));
    return *this;
  }
  // Splices in a whole list, such as the key presses of a typed text, at its place in the chain.
  Plan& operator<<(std::vector<Message> ms) {
    for (auto& m : ms) messages.push_back(std::move(m));
    return *this;
  }
  // A click message only when its point exists.
  Plan& press(const std::optional<msg::PagePoint>& at) {
    // Without a point only the click is left out; the rest of the step is still sent.
    if (at) *this << press_message(*at);
    return *this;
  }
};

// The length in bytes, the unit `text_point` takes its offset in, so it names the end of the
// block. A missing block gives 0.
std::size_t block_length(const App& app, std::uint64_t block) {
  const auto& blocks = app.editor.script.blocks;
  return block < blocks.size() ? blocks[block].text.size() : 0;
}

}  // namespace

std::vector<std::string> shot_names() {
  std::vector<std::string> names;
  for (const auto& [step, name] : shots) names.emplace_back(name);
  return names;
}

// Reads the state as it stands before the step's messages run, so points, scene indexes and rail
// state do not reflect messages queued earlier in the same step.
StepPlan plan_step(const App& app, std::uint64_t n) {
  // A missing heading gives 0, so with fewer than two scenes `h2 + 1` is simply block 1.
  const std::uint64_t h1 = scene_heading_block(app, 0), h2 = scene_heading_block(app, 1);
  auto p = [&](std::uint64_t block, std::size_t offset) { return text_point(app, block, offset); };
  Plan plan;
  switch (n) {
    // Steps 0 to 4 send nothing, though step 4 names the opening shot.
    case 5: plan << msg::GoToScene{0}; break;
    // Puts the caret 10 bytes into the block after the first heading; steps 8 to 10 then type
    // "Test typing " there in three parts, with a shot after each.
    case 7: plan.press(p(h1 + 1, 10)); break;
    case 8: plan << collect_key_events("T"); break;
    case 9: plan << collect_key_events("e"); break;
    case 10: plan << collect_key_events("st typing "); break;
    case 11:
      // A drag needs both ends laid out; with either missing, neither the press nor the drag is
      // sent.
      if (auto from = p(h1 + 1, 0), to = p(h1 + 1, 40); from && to) plan << press_message(*from) << msg::PageDragged{*to};
      break;
    // Extends the selection left by the drag of step 11, which step 13 then types over and step 14
    // undoes.
    case 12: plan << key(gui::NamedKey::ArrowDown, shift()) << key(gui::NamedKey::ArrowDown, shift()); break;
    case 13: plan << collect_key_events("X"); break;
    case 14: plan << ctrl("z"); break;
    case 15: plan << msg::GoToScene{1}; break;
    // Moves the caret to the second scene's text, so the Urdu of step 17 lands at the start of
    // that block.
    case 16: plan.press(p(h2 + 1, 0)); break;
    case 17: plan << collect_key_events("نیا جملہ "); break;
    case 18:
      for (int i = 0; i < 3; ++i) plan << key(gui::NamedKey::ArrowLeft, shift());
      break;
    case 19: plan << msg::GoToScene{0}; break;
    case 20:
      // The double click picks the word at byte 7 for Ctrl+B to make bold. Ctrl+B is sent even
      // when the point is missing.
      if (auto at = p(h1 + 1, 7)) plan << double_click_message(*at);
      plan << ctrl("b");
      break;
    case 21:
      // Clicks at the end of the fourth block after the heading, so that Enter begins a new block
      // there. The two letters bring up the name suggestion that Tab accepts in step 22.
      plan.press(p(h1 + 4, block_length(app, h1 + 4)));
      plan << key(gui::NamedKey::Enter) << collect_key_events("ah");
      break;
    case 22: plan << key(gui::NamedKey::Tab); break;
    case 23:
      // Leaves the name, types a line of dialogue and then starts a heading. Its text stops at
      // "t", so that Tab in step 24 and Enter in step 25 can complete it from there.
      plan << key(gui::NamedKey::Enter) << collect_key_events("Okay.") << key(gui::NamedKey::Enter)
           << key(gui::NamedKey::Enter) << collect_key_events("ext. t");
      break;
    case 24: plan << key(gui::NamedKey::Tab); break;
    case 25: plan << key(gui::NamedKey::Enter); break;
    case 26:
      // The phonetic keyboard is switched on before the Latin letters, which is what turns them
      // into Urdu; step 27 toggles it off again.
      plan << key(gui::NamedKey::Enter) << Message(MessageTag::TogglePhoneticKeyboard)
           << collect_key_events("cay ki dkan pr rx oy.");
      break;
    case 27: plan << Message(MessageTag::TogglePhoneticKeyboard) << msg::OpenFind{1}; break;
    case 28:
      // Fills in the panel that step 27 opened. No message asks for a replacement, so the script
      // keeps its text.
      plan << msg::FindQueryChanged{"tea"} << msg::ReplaceTextChanged{"chai"} << msg::SetFindOptions{1, 0, 3};
      break;
    case 29: plan << Message(MessageTag::CloseFind); break;
    case 30: {
      // The file goes into the run's folder beside the shots; without a run the bare name is used.
      const auto path = app.qa ? app.qa->folder / "qa-versions.qirt" : std::filesystem::path("qa-versions.qirt");
      // The order matters: the script gets its file first, then a version is saved, and only then
      // does the panel open to list it.
      plan << msg::SaveAsPathChosen{msg::FileChoice{path.string(), static_cast<std::uint8_t>(files::file_kind(path))},
                                    std::nullopt}
           << Message(MessageTag::SaveVersion) << Message(MessageTag::ToggleVersions);
      break;
    }
    case 31: plan << language(1); break;
    case 32: plan << language(0) << close_overlays(); break;
    case 33: plan << Message(MessageTag::EditTitlePage) << msg::SetTitleFieldText{"First draft, October 2026", 5}; break;
    // The title page is closed and opened again around the change of language, so the Urdu shot
    // shows it freshly opened.
    case 34: plan << close_overlays() << language(1) << Message(MessageTag::EditTitlePage); break;
    case 35:
    case 64: plan << close_overlays() << language(0); break;
    // The second scene moves before the first. Step 37 only takes the shot, and step 38 undoes the
    // move.
    case 36: plan << msg::MoveScene{1, 0}; break;
    case 38: plan << Message(MessageTag::Undo); break;
    case 39: plan << rail_tab(1); break;
    case 40: plan << language(1); break;
    case 41: plan << language(0) << rail_tab(0); break;
    case 42: plan << appearance(1); break;
    case 43: plan << Message(MessageTag::EditTitlePage); break;
    case 44: plan << close_overlays() << language(1) << rail_tab(1) << Message(MessageTag::ToggleCommandBar); break;
    case 45: plan << close_overlays() << language(0) << rail_tab(0) << appearance(0); break;
    // One toggle serves both ends: step 46 enters focus mode and step 52 leaves it, with the shot
    // at step 51 after several quiet ticks.
    case 46:
    case 52: plan << Message(MessageTag::ToggleFocusMode); break;
    // Step 59 opens the same third scene's note as step 56, to show the text that step 57 typed
    // into it.
    case 56:
    case 59: plan << msg::GoToScene{2} << msg::OpenSceneNote{std::nullopt}; break;
    case 57: plan << type_into_scene_note({}, "زارا یہاں پہلی بار مسکراتی ہے"); break;
    case 58:
      // Closes the third scene's note before writing one for the first, then closes that too, so
      // the marks are not covered in the shot.
      plan << close_overlays() << msg::GoToScene{0} << msg::OpenSceneNote{std::nullopt}
           << type_into_scene_note({}, "Keep the rain loud under the dialogue.") << close_overlays();
      break;
    case 61:
    case 72:
    case 89: plan << close_overlays(); break;
    case 62: plan << Message(MessageTag::OpenExport) << msg::WatermarkChanged{sample_watermark}; break;
    case 63: plan << close_overlays() << language(1) << Message(MessageTag::OpenExport); break;
    case 65: plan << Message(MessageTag::ToggleShortcuts); break;
    // Closing comes before the toggle, which would otherwise shut the panel that step 65 left
    // open.
    case 66: plan << close_overlays() << language(1) << Message(MessageTag::ToggleShortcuts); break;
    case 67: {
      plan << close_overlays() << language(0) << rail_tab(2);
      const auto scenes = app.editor.script.scenes();
      // Gives the first five scenes the colours 0 to 4 in turn; a script of three scenes gets 0, 1
      // and 2.
      for (std::size_t k = 0; k < std::min<std::size_t>(5, scenes.size()); ++k)
        plan << msg::SetSceneColour{scenes[k].index, static_cast<std::uint8_t>(k)};
      break;
    }
    case 68:
    case 71: plan << rail_tab(0) << Message(MessageTag::ShowStartingPoints); break;
    case 69: plan << close_overlays() << rail_tab(1) << msg::StartRename{"ZARA"}; break;
    case 70: plan << close_overlays() << language(1) << rail_tab(2); break;
    case 73:
    case 79: plan << language(0); break;
    case 74: plan << Message(MessageTag::OpenBoard); break;
    // Steps 75 and 76 work the board by keyboard: the arrow moves the pick and Enter opens it.
    // Step 77 has to open the board again before Escape in step 78 can leave it.
    case 75: plan << key(gui::NamedKey::ArrowRight); break;
    case 76: plan << key(gui::NamedKey::Enter); break;
    case 77: plan << language(1) << Message(MessageTag::OpenBoard); break;
    case 78: plan << key(gui::NamedKey::Escape); break;
    case 80: plan << Message(MessageTag::ToggleReport); break;
    case 81: plan << language(1); break;
    case 82: plan << Message(MessageTag::CloseReport) << language(0); break;
    case 83: plan << appearance(3) << Message(MessageTag::ShowPreferences); break;
    case 84: plan << Message(MessageTag::OpenAbout); break;
    // The dark page is a setting apart from the appearance, so step 86 has to reset both.
    case 85: plan << close_overlays() << appearance(2) << msg::SetDarkPage{true} << msg::GoToScene{0}; break;
    case 86: plan << msg::SetDarkPage{false} << appearance(0); break;
    case 87:
      // Opens the comments on the block after the first heading, then types and submits before
      // closing. Step 88 opens the panel without naming a block.
      plan << msg::OpenComments{h1 + 1} << type_into_comment({}, "Louder rain here?")
           << Message(MessageTag::SubmitComment) << close_overlays();
      break;
    case 88: plan << msg::OpenComments{std::nullopt}; break;
    case 92:
      // A toast left by earlier steps is dismissed so that it does not appear in the settings
      // shots.
      plan << language(1) << Message(MessageTag::DismissToast) << Message(MessageTag::ToggleSettings)
           << msg::SetSettingsTab{1};
      break;
    case 93: plan << close_overlays() << language(0) << Message(MessageTag::ToggleSettings) << msg::SetSettingsTab{0}; break;
    case 94: plan << Message(MessageTag::OpenKeywords); break;
    case 95: plan << collect_keyword_typing_messages({"I", "IN", "INTERIOR"}); break;
    // Each entry is the field's whole value, not an added piece. Step 97 resets the keywords, so
    // the change does not outlast these shots.
    case 96: plan << language(1); break;
    case 97: plan << Message(MessageTag::ResetKeywords) << language(0) << close_overlays(); break;
    case 98:
      plan << msg::GoToScene{0};
      // The point is worked out from the layout before the scene jump runs, as a place on the
      // page.
      if (auto at = p(h1 + 1, 6)) plan << msg::PageRightClicked{*at};
      break;
    // The enlarged size and high contrast last for one shot; step 562's place in the walk, step
    // 100, sets 100 and normal contrast again.
    case 99: plan << close_overlays() << msg::SetInterfaceSize{130} << msg::SetHighContrast{true}; break;
    case 100: plan << msg::SetInterfaceSize{100} << msg::SetHighContrast{false} << Message(MessageTag::ToggleGuide); break;
    // By now `next_step` has placed the caret for the probe. Steps 102 to 108 send nothing, which
    // leaves time for a real key to arrive before the report at step 104.
    case 101: plan << close_overlays(); break;
    case 109:
      plan << Message(MessageTag::ToggleHome);
      // Uses the same test as `rail_restore` in `next_step`, so step 112 hides the rail only if
      // this step showed it.
      if (!app.rail_shown) plan << Message(MessageTag::ToggleRail);
      break;
    case 111: plan << language(1); break;
    case 112:
      plan << language(0) << Message(MessageTag::LeaveHome);
      if (app.qa && app.qa->rail_restore) plan << Message(MessageTag::ToggleRail);
      break;
    case 113:
      // The drag needs a visible rail, so a hidden one is shown first. The pointer then rests on
      // the handle for the shot.
      if (!app.rail_shown) plan << Message(MessageTag::ToggleRail);
      plan << Message(MessageTag::RailDragStarted) << msg::RailDragMoved{gui::Point{400, 300}}
           << Message(MessageTag::RailDragEnded) << msg::RailHandleHovered{true};
      break;
    // Undoes the hover and the width of step 113 and hides the rail, which is the state the hover
    // of step 115 starts from.
    case 114: plan << msg::RailHandleHovered{false} << Message(MessageTag::ResetRailWidth) << Message(MessageTag::ToggleRail); break;
    case 115: plan << msg::SceneListHovered{true}; break;
    case 116:
      plan << msg::SceneListHovered{false};
      // Step 114 left the rail hidden, so it is toggled back only if it was shown before step 113.
      if (app.qa && app.qa->rail_before == 1) plan << Message(MessageTag::ToggleRail);
      break;
    // Steps 6, 37, 60 and 110 come here too: they send nothing and photograph the result of the
    // step before.
    default: break;  // the steps that let the window settle or wait for the probe key
  }
  const bool resizes = n == 99 || n == 100;  // the interface size changes
  return StepPlan{std::move(plan.messages), shot_of(n), resizes};
}

}  // namespace qirt::qa
