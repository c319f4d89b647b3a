// Every control of the window does something: each screen, panel, sheet and
// menu is opened in the real window (the headless host) in both interface
// languages, and every enabled control the writer can see in it is pressed
// with the pointer, each in a window of its own, opened afresh. The press
// must reach the control, and the message it sends must change what the
// state shows or keeps, or hand back work (a task). A control that does
// nothing on purpose is listed in `inert_on_purpose` with its reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/editing/title_page.hpp"
#include "app/files/serial_episodes.hpp"
#include "app/readthrough/session.hpp"
#include "app/reports/comparison.hpp"
#include "app/state/messages/comments.hpp"
#include "app/state/messages/export.hpp"
#include "app/state/messages/find.hpp"
#include "app/state/messages/input.hpp"
#include "app/state/messages/notes.hpp"
#include "app/state/messages/open_home.hpp"
#include "app/state/messages/pages_view.hpp"
#include "app/state/messages/scene_list.hpp"
#include "app/state/messages/screens.hpp"
#include "app/state/messages/settings.hpp"
#include "app/state/messages/structure.hpp"
#include "app/state/messages/title_versions.hpp"
#include "app/shell/qa_typing.hpp"
#include "qirt/layout/locate.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"
#include "support/fixture.hpp"
#include "support/program_window.hpp"

namespace qirt {
namespace {

using Window = testing::ProgramWindow;

// The controls that do nothing on purpose, by the screen and the message they
// send, with why.
struct Inert {
  const char* screen;
  MessageTag message;
  const char* reason;
};
const std::vector<Inert> inert_on_purpose = {
    {"comments", MessageTag::SubmitComment, "nothing is written yet: there is no comment to save"},
    {"comments-listed", MessageTag::SubmitComment, "the comment went in and the composer is empty again"},
};

// The options of a picker or the tabs of a bar send the value they stand for,
// the one already chosen too, which keeps it: inert on purpose for that one
// option alone, so another option of the same screen must act.
const std::vector<MessageTag> choices = {
    MessageTag::SetInterfaceLanguage, MessageTag::SetRailTab,        MessageTag::SetSettingsTab,
    MessageTag::SetAppearance,        MessageTag::SetInterfaceSize,  MessageTag::SetDailyGoal,
    MessageTag::SetUrduKeyboardLayout, MessageTag::SetExportFormat,  MessageTag::SetExportHighlight,
    MessageTag::SetTitleFieldStyle,   MessageTag::OpenGuideChapter,  MessageTag::SetBoardScope,
};

// What widgets report as the pointer or the pages move: never the message of a control.
const std::vector<MessageTag> reports = {
    MessageTag::MouseReleased,     MessageTag::PagesScrolled,   MessageTag::SceneListScrolled,
    MessageTag::BoardScrolled,     MessageTag::SceneListHovered, MessageTag::HoverSceneRow,
    MessageTag::HoverBoardCard,    MessageTag::HoverCharacter,  MessageTag::HoverRecentCard,
    MessageTag::HoverSceneColour,  MessageTag::RailHandleHovered, MessageTag::SceneListPointerMoved,
    MessageTag::BoardPointerMoved, MessageTag::DragPointerLeft, MessageTag::ModifiersChanged,
};

// Messages whose handlers are on their way from other work: listed here only
// until they act, never as inert.
const std::vector<MessageTag> pending = {};

const char* why_inert(std::string_view screen, MessageTag tag) {
  for (const Inert& i : inert_on_purpose)
    if (i.screen == screen && i.message == tag) return i.reason;
  return nullptr;
}
bool is_choice(MessageTag tag) { return std::find(choices.begin(), choices.end(), tag) != choices.end(); }
bool is_report(MessageTag tag) { return std::find(reports.begin(), reports.end(), tag) != reports.end(); }
bool is_pending(MessageTag tag) { return std::find(pending.begin(), pending.end(), tag) != pending.end(); }

// A folder for the files some screens need, kept for the whole run.
const std::filesystem::path& files_folder() {
  static const testing::TempFolder folder("qirt-every-control");
  return folder.path;
}

// The sample script saved as a file with two versions, open from there.
void open_saved_with_versions(App& app) {
  const auto path = files_folder() / "versions.qirt";
  std::filesystem::remove(path);
  ASSERT_TRUE(store::save_file(path.string(), app.editor.script, std::nullopt).ok());
  Script older = app.editor.script;
  if (!older.blocks.empty()) older.blocks.front().text += " (first)";
  ASSERT_TRUE(store::add_named_version(path.string(), older, "First draft", 0));
  ASSERT_TRUE(store::add_named_version(path.string(), app.editor.script, "Second draft", 0));
  main::install_opened_document(app, app.editor.script, path, std::nullopt);
}

// The same, and first on the list of recent scripts the home screen shows.
void open_saved_with_recent(App& app) {
  open_saved_with_versions(app);
  app.recent = {app.path->string()};
}

void open_home(Window& w) {
  w.deliver(Message(MessageTag::ToggleHome));
  ASSERT_TRUE(w.host().wait_until([&] { return w.app().home && w.app().home->cards; })) << "the home screen's cards";
}

// A reading prepared from the first scene, as Read aloud prepares it with a
// key: the account's voices and plan known, and no player to start.
void prepare_reading(App& app) {
  Voice sana;
  sana.voice_id = "v1";
  sana.name = "Sana";
  sana.category = "premade";
  app.readthrough.account_voices = LoadState<std::vector<Voice>>::loaded({sana});
  Subscription plan;
  plan.character_limit = 10000;
  plan.character_count = 500;
  app.readthrough.subscription = LoadState<Subscription>::loaded(plan);
  auto setup = std::make_shared<PlayerSetup>();
  setup->at = app.online.endpoints;
  // No player thread starts: a reading fails with that, and nothing plays.
  setup->start_thread = [](std::function<void()>) -> Status { return make_error("no player in this window"); };
  app.readthrough.player_setup = setup;
  app.readthrough.key = KeyState{KeyState::Kind::Key, "a key of the writer's"};
  readthrough::prepare_session(app, 0);
}

std::uint64_t heading(const App& app, std::size_t which = 0) {
  const auto scenes = app.editor.script.scenes();
  return which < scenes.size() ? scenes[which].index : 0;
}

std::string first_character(const App& app) {
  for (const Block& b : app.editor.script.blocks)
    if (b.kind == BlockKind::Character) return b.text;
  return "";
}

// One thing the window can show, and how the writer gets there.
struct Screen {
  const char* name;
  std::function<void(App&)> prepare;  // on the state, before the window opens
  std::function<void(Window&)> open;  // in the window, as its own controls would
  gui::Size size{1360, 880};
  bool has_controls = true;  // focus mode shows the pages alone
};

void send(Window& w, std::initializer_list<Message> messages) {
  for (const Message& m : messages) w.deliver(m);
}

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
      {"pages", nullptr, nullptr},
      {"pages-narrow", nullptr, nullptr, {900, 700}},
      {"characters-tab", nullptr, [](Window& w) { send(w, {msg::SetRailTab{1}}); }},
      {"places-tab", nullptr, [](Window& w) { send(w, {msg::SetRailTab{2}}); }},
      {"sidebar-hidden", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleRail)}); }},
      {"focus-mode", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleFocusMode)}); }, {1360, 880}, false},
      {"kind-menu", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleElementMenu)}); }},
      {"scene-colours", nullptr, [](Window& w) { send(w, {msg::ToggleSceneMenu{heading(w.app())}}); }},
      {"context-menu", nullptr,
       [](Window& w) {
         const auto r = locate::caret_rect(w.app().layout, heading(w.app()) + 1, 2);
         ASSERT_TRUE(r);
         send(w, {msg::PageRightClicked{msg::PagePoint{r->page, r->x, (r->top + r->bottom) / 2}}});
       }},
      {"find", nullptr, [](Window& w) { send(w, {msg::OpenFind{0}, msg::FindQueryChanged{"the"}}); }},
      {"find-and-replace", nullptr, [](Window& w) { send(w, {msg::OpenFind{1}, msg::FindQueryChanged{"the"}}); }},
      {"command-bar", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleCommandBar)}); }},
      {"title-page", nullptr,
       [](Window& w) { send(w, {Message(MessageTag::EditTitlePage), Message(MessageTag::ToggleTitleFieldStyle)}); }},
      {"settings-script", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenSettings)}); }},
      {"settings-preferences", nullptr, [](Window& w) { send(w, {Message(MessageTag::ShowPreferences)}); }},
      {"ai-settings", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleAiSettings)}); }},
      {"about", nullptr,
       [](Window& w) {
         send(w, {Message(MessageTag::OpenAbout)});
         // The check it starts fails at once here (no https): its line settles.
         ASSERT_TRUE(w.host().wait_until([&] { return w.app().update_state.phase != UpdateState::Phase::Checking; }))
             << "the check ended";
       }},
      {"keywords", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenKeywords)}); }},
      {"versions", open_saved_with_versions, [](Window& w) { send(w, {Message(MessageTag::ToggleVersions)}); }},
      {"comparison", open_saved_with_versions,
       [](Window& w) {
         send(w, {Message(MessageTag::ToggleVersions)});
         ASSERT_TRUE(w.app().versions_panel && !w.app().versions_panel->empty());
         send(w, {msg::CompareWithVersion{static_cast<std::uint64_t>(w.app().versions_panel->back().id)}});
       }},
      {"scene-note", nullptr, [](Window& w) { send(w, {msg::OpenSceneNote{heading(w.app())}}); }},
      {"comments", nullptr, [](Window& w) { send(w, {msg::OpenComments{heading(w.app()) + 1}}); }},
      {"comment-written", nullptr,
       [](Window& w) {
         send(w, {msg::OpenComments{heading(w.app()) + 1}});
         for (const Message& m : qa::type_into_comment({}, "Louder rain here?")) w.deliver(m);
       }},
      {"comments-listed", nullptr,
       [](Window& w) {
         send(w, {msg::OpenComments{heading(w.app()) + 1}});
         for (const Message& m : qa::type_into_comment({}, "Louder rain here?")) w.deliver(m);
         send(w, {Message(MessageTag::SubmitComment)});
       }},
      {"alternates", nullptr,
       [](Window& w) {
         send(w, {msg::GoToScene{0}, Message(MessageTag::KeepAlternate)});
         send(w, {msg::OpenAlternates{w.app().editor.caret.block}});
       }},
      {"profile", nullptr, [](Window& w) { send(w, {msg::OpenProfile{first_character(w.app())}}); }},
      {"rename", nullptr, [](Window& w) { send(w, {msg::StartRename{first_character(w.app())}}); }},
      {"export-pdf", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenExport)}); }},
      {"export-1", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenExport), msg::SetExportFormat{1}}); }},
      {"export-2", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenExport), msg::SetExportFormat{2}}); }},
      {"export-3", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenExport), msg::SetExportFormat{3}}); }},
      {"export-4", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenExport), msg::SetExportFormat{4}}); }},
      {"checks", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleChecks)}); }},
      {"shortcuts", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleShortcuts)}); }},
      {"guide", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleGuide)}); }},
      {"starting-points", nullptr, [](Window& w) { send(w, {Message(MessageTag::ShowStartingPoints)}); }},
      {"board", nullptr, [](Window& w) { send(w, {Message(MessageTag::OpenBoard)}); }},
      {"board-colours", nullptr,
       [](Window& w) { send(w, {Message(MessageTag::OpenBoard), msg::ToggleSceneMenu{heading(w.app())}}); }},
      {"report", nullptr, [](Window& w) { send(w, {Message(MessageTag::ToggleReport)}); }},
      {"home", open_saved_with_recent, open_home},
      {"home-card-menu", open_saved_with_recent,
       [](Window& w) {
         open_home(w);
         send(w, {msg::OpenRecentCardMenu{msg::FileChoice{w.app().recent.front(), 0}}});
       }},
      {"version-deleted", open_saved_with_versions,
       [](Window& w) {
         send(w, {Message(MessageTag::ToggleVersions)});
         ASSERT_TRUE(w.app().versions_panel && !w.app().versions_panel->empty());
         send(w, {msg::DeleteVersion{static_cast<std::uint64_t>(w.app().versions_panel->back().id)}});
         ASSERT_TRUE(w.app().toast) << "the deletion offers its undoing";
       }},
      {"version-renaming", open_saved_with_versions,
       [](Window& w) {
         send(w, {Message(MessageTag::ToggleVersions)});
         ASSERT_TRUE(w.app().versions_panel && !w.app().versions_panel->empty());
         send(w, {msg::StartRenameVersion{static_cast<std::uint64_t>(w.app().versions_panel->back().id)}});
       }},
      {"read-through", prepare_reading, nullptr},
      {"serial", [](App& app) { serial::add_episode(app); }, nullptr},
      {"episode-list", [](App& app) { serial::add_episode(app); },
       [](Window& w) { send(w, {Message(MessageTag::ToggleEpisodeList)}); }},
      {"serial-board", [](App& app) { serial::add_episode(app); },
       [](Window& w) { send(w, {Message(MessageTag::OpenBoard), msg::SetBoardScope{true}}); }},
  };
  return all;
}

// A control as the writer finds it: its place in the widget list (the same
// for every opening of the screen), where it is and what it says.
struct Control {
  std::size_t index = 0;
  std::string kind;
  gui::Rectangle bounds;
  std::string label;
  std::optional<std::size_t> scrolled_by;  // the scrollable that hides it until it is scrolled
};

// The nearest scrollable around widget i, when there is one.
std::optional<std::size_t> scrollable_around(const std::vector<gui::InspectedWidget>& all, std::size_t i) {
  for (std::size_t depth = all[i].depth, k = i; k-- > 0;)
    if (all[k].depth < depth) {
      if (all[k].kind.starts_with("Scrollable")) return k;
      depth = all[k].depth;
    }
  return std::nullopt;
}

// The end of widget i's own widgets in the list (they follow it, deeper).
std::size_t end_of(const std::vector<gui::InspectedWidget>& all, std::size_t i) {
  std::size_t after = i + 1;
  while (after < all.size() && all[after].depth > all[i].depth) ++after;
  return after;
}

// Where a press on widget i lands on it and on none of the controls inside
// it, with nothing drawn over it that takes the pointer there first; none
// when there is no such point inside the window.
std::optional<gui::Point> press_point(const std::vector<gui::InspectedWidget>& all, std::size_t i, gui::Size window) {
  const auto shown = all[i].visible.intersection(gui::Rectangle{0, 0, window.width, window.height});
  if (!shown || shown->width < 2 || shown->height < 2) return std::nullopt;
  const auto takes = [&](std::size_t j, gui::Point at) {
    return ((all[j].control && all[j].control->enabled) || all[j].kind == "Opaque") && all[j].visible.contains(at);
  };
  std::vector<gui::Point> tries{shown->center()};
  for (float fy : {0.5f, 0.2f, 0.8f})
    for (float fx : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) tries.push_back({shown->x + fx * shown->width, shown->y + fy * shown->height});
  for (const gui::Point at : tries) {
    bool free = true;
    for (std::size_t j = i + 1; j < all.size() && free; ++j) free = !takes(j, at);
    if (free) return at;
  }
  return std::nullopt;
}

// Whether scrollable i shows in the window with nothing over its middle.
bool list_shown(const std::vector<gui::InspectedWidget>& all, std::size_t i, gui::Size window) {
  const auto shown = all[i].visible.intersection(gui::Rectangle{0, 0, window.width, window.height});
  if (!shown || shown->height < 2) return false;
  for (std::size_t j = end_of(all, i); j < all.size(); ++j)
    if (((all[j].control && all[j].control->enabled) || all[j].kind == "Opaque") && all[j].visible.contains(shown->center()))
      return false;
  return true;
}

// The enabled controls the writer can reach: shown and not under a layer
// that takes the pointer first, or hidden only by a scrollable they are in.
std::vector<Control> reachable_controls(const std::vector<gui::InspectedWidget>& all, gui::Size window) {
  std::vector<Control> out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const gui::InspectedWidget& w = all[i];
    if (!w.control || !w.control->enabled) continue;
    Control c{i, w.kind, w.bounds, {}, std::nullopt};
    if (!press_point(all, i, window)) {
      const auto around = scrollable_around(all, i);
      if (!around || w.visible.width > 1 || !list_shown(all, *around, window)) continue;
      c.scrolled_by = around;
    }
    for (std::size_t k = i + 1; k < end_of(all, i); ++k)
      if (all[k].paragraph && !all[k].paragraph->text.empty())
        c.label += (c.label.empty() ? "" : " ") + all[k].paragraph->text;
    out.push_back(std::move(c));
  }
  return out;
}

std::string describe(const Control& c) {
  std::ostringstream out;
  out << c.kind << " \"" << c.label << "\" at " << c.bounds;
  return out.str();
}

struct Outcome {
  std::size_t pressed = 0, covered = 0;
  std::vector<std::string> dead, unreached, inert, pending;
  std::set<MessageTag> acted;                                // the messages of the controls that acted
  std::vector<std::pair<MessageTag, std::string>> rechosen;  // an option chosen again
};

Window open_screen(const Screen& screen, bool urdu) {
  Window w(
      [&](App& app) {
        app.ui_urdu = urdu;
        app.zoom = 1.25f;  // zoomed in, so that the zoom's reset has something to do
        if (screen.prepare) screen.prepare(app);
      },
      screen.size);
  if (screen.open) screen.open(w);
  return w;
}

// Presses control `c` of the screen in a window of its own.
void press_one(const Screen& screen, bool urdu, const Control& c, Outcome& outcome) {
  Window w = open_screen(screen, urdu);
  std::vector<gui::InspectedWidget> all = w.inspect();
  if (c.index >= all.size() || all[c.index].kind != c.kind) {
    ADD_FAILURE() << screen.name << ": the screen differs between openings at " << describe(c);
    return;
  }
  if (c.scrolled_by) {
    // The wheel over the list, as far as brings the control to the middle of it.
    const gui::Rectangle list = all[*c.scrolled_by].visible;
    w.move(list.center());
    w.host().send(gui::WheelScrolled{gui::WheelScrolled::Unit::Pixels, 0,
                                     list.center().y - all[c.index].bounds.center().y, {}});
    all = w.inspect();
  }
  const std::optional<gui::Point> at = press_point(all, c.index, w.size());
  if (!at) {
    ++outcome.covered;  // scrolled into view under something else
    return;
  }
  w.move(*at);
  w.forget();
  w.watch(true);
  w.press();
  bool reached = true;
  if (c.kind == "Button") {
    reached = false;
    for (const gui::InspectedWidget& now : w.inspect())
      reached = reached || (now.control && now.control->held && now.bounds.contains(*at));
  }
  w.release();
  w.watch(false);
  ++outcome.pressed;
  if (!reached) {
    outcome.unreached.push_back(describe(c));
    return;
  }
  // What the press and the release sent: the control's own message first.
  if (w.noted().empty()) {
    outcome.dead.push_back(describe(c) + ": sent nothing");
    return;
  }
  const testing::NotedMessage* own = &w.noted().front();
  for (const testing::NotedMessage& m : w.noted())
    if (!is_report(m.message.tag())) {
      own = &m;
      break;
    }
  for (const testing::NotedMessage& m : w.noted())
    if (m.changed || m.task) {
      outcome.acted.insert(own->message.tag());
      return;
    }
  std::ostringstream line;
  line << describe(c) << ": " << own->message << " changed nothing";
  if (is_pending(own->message.tag())) outcome.pending.push_back(line.str());
  else if (const char* why = why_inert(screen.name, own->message.tag()))
    outcome.inert.push_back(line.str() + " (" + why + ")");
  else if (is_choice(own->message.tag())) outcome.rechosen.emplace_back(own->message.tag(), line.str());
  else outcome.dead.push_back(line.str());
}

struct EveryControl : ::testing::TestWithParam<std::tuple<std::size_t, bool>> {
  // No program of the desktop's opens what Print and the folder buttons hand it.
  void SetUp() override {
    ::setenv("XDG_DATA_DIRS", files_folder().c_str(), 1);
    ::setenv("XDG_DATA_HOME", files_folder().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", files_folder().c_str(), 1);
  }
};

TEST_P(EveryControl, ActsWhenPressed) {
  const auto [which, urdu] = GetParam();
  const Screen& screen = screens()[which];
  std::vector<Control> controls;
  {
    Window w = open_screen(screen, urdu);
    controls = reachable_controls(w.inspect(), w.size());
  }
  EXPECT_EQ(!controls.empty(), screen.has_controls) << screen.name << ": " << controls.size() << " controls";
  Outcome outcome;
  for (const Control& c : controls) press_one(screen, urdu, c, outcome);
  for (const auto& [tag, line] : outcome.rechosen) {
    if (outcome.acted.contains(tag)) outcome.inert.push_back(line + " (the option already chosen)");
    else outcome.dead.push_back(line + ", and no other option of it acted");
  }
  for (const std::string& d : outcome.dead) ADD_FAILURE() << screen.name << ": " << d;
  for (const std::string& u : outcome.unreached) ADD_FAILURE() << screen.name << ": the press did not reach " << u;
  for (const std::string& p : outcome.pending) std::printf("pending: %s: %s\n", screen.name, p.c_str());
  for (const std::string& i : outcome.inert) std::printf("inert: %s: %s\n", screen.name, i.c_str());
  std::printf("%s (%s): %zu controls pressed, %zu under something once scrolled to\n", screen.name,
              urdu ? "Urdu" : "English", outcome.pressed, outcome.covered);
}

std::string screen_test_name(const ::testing::TestParamInfo<EveryControl::ParamType>& info) {
  std::string name = screens()[std::get<0>(info.param)].name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name + (std::get<1>(info.param) ? "_Urdu" : "_English");
}

INSTANTIATE_TEST_SUITE_P(Window, EveryControl,
                         ::testing::Combine(::testing::Range<std::size_t>(0, screens().size()), ::testing::Bool()),
                         screen_test_name);

}  // namespace
}  // namespace qirt
