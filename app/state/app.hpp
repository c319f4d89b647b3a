#pragma once
// The application state: everything the running program knows, by subject.
// Boot (app/shell/boot.hpp) makes it; `main::update` and its handlers change
// it; the view and the title, theme and scale functions read it. The values
// given here are those of boot before the sample script and the preferences.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/state/comparison.hpp"
#include "app/state/goals.hpp"
#include "app/state/home_cards.hpp"
#include "app/state/known_file.hpp"
#include "app/state/message.hpp"
#include "app/state/prefs.hpp"
#include "app/state/raster_cache.hpp"
#include "app/state/serial_state.hpp"
#include "app/state/sprint.hpp"
#include "app/state/task.hpp"
#include "app/state/title_editing.hpp"
#include "app/state/toast.hpp"
#include "app/state/update_state.hpp"
#include "qirt/editor/complete.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/editor/find.hpp"
#include "qirt/gui/text_editor.hpp"
#include "qirt/layout/shaping.hpp"
#include "qirt/layout/typeset.hpp"
#include "qirt/online/ai.hpp"          // AiState: the online library's record
#include "qirt/readthrough/state.hpp"  // ReadThroughState: the engine's record
#include "qirt/render/render.hpp"
#include "qirt/store/file.hpp"
#include "qirt/store/versions.hpp"

namespace qirt {

struct QaRun;  // the scripted QA run, app/state/qa_run.hpp

// The open context menu: the right-clicked page and point (page points), and
// the enabled item the keyboard highlights, counted among enabled items only.
struct ContextMenu {
  std::uint64_t page = 0;
  float x = 0, y = 0;
  std::optional<std::uint64_t> highlight;
  bool operator==(const ContextMenu&) const = default;
};

// The comments panel's composer: a new comment on `target_block` (quoting
// `quote`), or the text of comment (block, index) being edited.
struct CommentComposer {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> editing;
  std::uint64_t target_block = 0;
  std::string quote;
  bool operator==(const CommentComposer&) const = default;
};

struct PageTint {
  bool on = false;
  Rgb paper{255, 255, 255};
  Rgb ink{0, 0, 0};
  bool operator==(const PageTint&) const = default;
};

// A layout made of the script's opening blocks alone (the launch's first
// screen): its pages before `final_pages`, and the blocks before
// `final_blocks`, stand as the whole script's layout will set them.
struct OpeningLayout {
  std::size_t blocks = 0;
  std::size_t final_blocks = 0;
  std::size_t final_pages = 0;
  bool operator==(const OpeningLayout&) const = default;
};

struct ScrollSpot {
  float offset = 0, viewport_height = 0;
  bool operator==(const ScrollSpot&) const = default;
};

struct App {
  explicit App(Typesetter typesetter);
  App(App&&) noexcept;
  App& operator=(App&&) noexcept;
  ~App();

  // ---- document and layout
  Typesetter typesetter;
  Editor editor;
  TypesetScript layout;
  // Set while the layout holds only the opening pages; the rest is typeset
  // once the first frame is drawn, or before a message that needs it.
  std::optional<OpeningLayout> opening_layout;
  bool typeset_opening_only = false;  // boot's document is typeset as far as its first screen
  Renderer renderer;
  std::optional<std::filesystem::path> path;
  // The document's file as this window last read or wrote it; a fresh record
  // with each document, shared with the write jobs of that document.
  std::shared_ptr<files::KnownFile> known_file = std::make_shared<files::KnownFile>();
  // The file changed elsewhere: the text goes to the recovery copy until the writer says what to do.
  std::optional<files::FileConflict> file_conflict;
  std::optional<serial::PendingEpisode> pending_episode;  // the episode cut last
  std::uint64_t document_generation = 0;
  std::optional<std::uint64_t> last_background_save;
  bool saving = false;
  bool save_failure_shown = false;
  bool save_prompt_open = false;  // one save-changes prompt at a time
  std::optional<Completions> completions;
  std::uint64_t completion_selected = 0;  // the highlighted candidate
  std::optional<std::filesystem::path> recovery_path;
  std::optional<std::tuple<std::string, std::int64_t, std::string>> daily_version_mark;  // file, episode, day
  std::optional<store::StoredVersion> deleted_version;  // kept so that a deletion can be undone
  // The episodes around the open one while a serial is open.
  std::optional<serial::Serial> serial;

  // ---- pages view and geometry
  float zoom = 1.0f;
  float scroll_y = 0.0f;
  float viewport_height = 800.0f;
  float window_width = 1000.0f;  // the pages view's width as it last reported it
  bool pages_width_reported = false;
  std::uint16_t ui_scale = 100;
  std::vector<PageEntry> pages;
  std::vector<BandSignatures> band_signatures;
  std::uint64_t raster_generation = 0;
  std::vector<float> scene_tops;
  std::optional<float> pending_caret_fraction;
  std::optional<TextPos> caret_left_view;
  std::uint8_t page_drag = 2;  // 0 pressed, 1 dragging, 2 none
  std::uint64_t press_page = 0;  // the last click on the pages, in page points
  float press_x = 0, press_y = 0;
  PageTint page_tint;
  bool typewriter = false;
  bool focus_mode = false;
  std::optional<WindowSize> window_size;
  std::optional<WindowSize> pending_window_size;

  // ---- input and timing
  // The monotonic clock of every stamp below; tests install the host's clock.
  std::function<gui::ClockInstant()> clock = [] { return gui::Clock::now(); };
  gui::ClockInstant last_input;
  gui::ClockInstant position_stamp;
  bool caret_shown = true;
  bool window_focused = true;
  std::uint32_t modifiers = 0;
  std::string ime_preedit;
  std::optional<std::string> pending_text;
  std::uint8_t pending_text_target = 0;  // 0 scene note, 1 profile note, 2 comment
  bool urdu_keys = false;
  std::uint8_t urdu_layout = 0;  // 0 CRULP, 1 InPage
  bool system_light = false;
  std::optional<Sprint> sprint;
  // The wall clock of the writing tallies' day keys; tests install their own.
  WallClock wall_clock = system_wall_clock();
  goals::EpisodeWordCounts episode_words;

  // ---- sidebar, scene list and board
  bool rail_shown = true;
  std::uint8_t rail_tab = 0;
  float rail_width = 288.0f;
  bool rail_dragging = false;
  float rail_drag_width = 288.0f;
  bool rail_handle_hovered = false;
  bool scene_list_hovered = false;
  std::optional<std::uint64_t> hovered_scene_row;
  std::optional<std::uint64_t> hovered_board_card;
  std::optional<std::string> hovered_character;
  ScrollSpot scene_list_scroll;
  std::uint32_t list_drag = 2;  // 0 pressed, 1 dragging over a slot, 2 idle
  std::uint64_t list_drag_slot = 0;
  std::uint64_t list_drag_source = 0;
  std::optional<gui::Point> list_drag_start;
  bool list_drag_on_board = false;
  bool list_drag_moved = false;
  std::uint8_t board_scope = 2;  // 0 open episode, 1 every episode, 2 not shown
  // The serial's other episodes by position, loaded while the board shows every episode.
  std::vector<std::pair<std::uint64_t, Script>> board_episodes;
  // What they were loaded from: the stored images in serial order, the open
  // episode's place held by an image without bytes carrying its id.
  std::vector<store::EpisodeImage> board_images;
  bool board_selection_moved = false;  // a card was selected on the board since it opened
  std::uint64_t list_drag_revision = 0;  // the script's revision at the press that began the drag
  ScrollSpot board_scroll;
  bool episode_list_open = false;
  // Set by the board view as it lays out (the one value a view pass writes).
  mutable std::uint64_t board_columns = 0;

  // ---- panels and overlays
  std::optional<ContextMenu> context_menu;
  std::optional<std::uint64_t> scene_menu;
  std::uint8_t hovered_colour = 6;  // none
  bool element_menu_open = false;
  bool title_field_style_open = false;  // the title page panel
  std::optional<TitleEditing> title_editing;  // while a title-page field is edited
  std::uint32_t find_mode = 2;  // 0 find, 1 find and replace, 2 closed
  std::string find_query;
  std::string find_replacement;
  bool find_whole_words = false;
  bool find_match_case = false;
  std::uint8_t find_scope = 0;
  bool find_focused = false;
  bool find_every_episode = false;
  std::vector<FindMatch> find_matches;       // in the open script, in script order
  std::optional<std::size_t> find_current;  // index into find_matches
  // Every-episode find: the other episodes with matches as (position, count),
  // their scripts (loaded when first needed, dropped when they may be stale),
  // and the query and options (whole words, match case, scope) they were counted for.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> find_episode_counts;
  std::optional<std::vector<std::pair<std::uint64_t, Script>>> find_episode_scripts;
  std::optional<std::string> find_counted_query;
  std::array<std::uint8_t, 3> find_counted_options{};
  bool comments_show_resolved = false;
  std::optional<CommentComposer> comment_composer;
  std::shared_ptr<gui::TextEditorContent> comment_area = std::make_shared<gui::TextEditorContent>();
  std::optional<std::string> command_query;
  std::uint32_t command_selection = 0;
  std::optional<std::pair<std::string, std::string>> rename_box;  // name before, new name
  std::optional<std::string> profile_character;
  // The note areas of the scene-note and profile panels; each opening empties its own.
  std::shared_ptr<gui::TextEditorContent> scene_note_area = std::make_shared<gui::TextEditorContent>();
  std::shared_ptr<gui::TextEditorContent> profile_note_area = std::make_shared<gui::TextEditorContent>();
  std::optional<std::int64_t> version_rename_id;  // the version whose name is being edited
  std::optional<std::string> version_rename_text;
  bool versions_read_only = false;  // the file or its folder cannot be written
  std::optional<std::vector<store::VersionInfo>> versions_panel;  // rows, while the panel is open
  // The side screens; their records (home cards, comparison) join with their issues.
  std::optional<home::HomeState> home;  // while the home screen is shown
  bool comparison_open = false;
  std::optional<Comparison> comparison;  // while the comparison screen is open
  std::optional<std::uint64_t> scene_note_block;
  std::optional<std::uint64_t> alternates_block;
  bool guide_open = false;
  std::uint64_t guide_chapter = 0;
  bool settings_open = false;
  bool ai_settings_open = false;
  bool about_open = false;
  std::uint8_t settings_tab = 0;
  bool keywords_open = false;
  bool keywords_from_settings = false;
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::string> keyword_edits;  // (term, language)
  bool export_open = false;
  std::uint8_t export_format = 0;  // PDF
  bool export_every_episode = false;
  bool export_as_one_pdf = false;
  std::string watermark;
  std::optional<std::string> export_highlight;
  bool export_shading_shown = false;
  bool report_open = false;
  bool checks_open = false;
  bool shortcuts_open = false;
  bool starting_points_open = false;
  std::uint64_t starting_point_cursor = 0;

  // ---- preferences and persistence
  bool ui_urdu = false;
  std::uint8_t appearance = 0;  // 0 System, 1 Light, 2 Dark, 3 Sepia
  bool night_page = false;
  bool contrast = false;
  std::uint32_t daily_goal = 0;
  bool check_updates = true;
  std::uint64_t last_update_check = 0;
  std::string skipped_update;
  bool tutorial_seen = false;
  std::vector<std::string> recent;
  std::vector<ReadingPlace> reading_places;
  std::vector<OpenedStamp> opened;
  std::vector<std::string> visited_topics;
  std::optional<std::filesystem::path> prefs_path;
  std::optional<Prefs> saved_prefs;
  std::optional<gui::ClockInstant> prefs_failed_at;  // the last failed write, retried after 1 s

  // ---- status, tasks and updates
  std::optional<Toast> toast;
  // Shown once the toast before it goes: the recovery prompt waits behind the
  // failure of the first open, so the writer sees both.
  std::optional<Toast> next_toast;
  std::vector<Task> queued_tasks;
  UpdateState update_state;
  OnlineServices online;

  // ---- online features
  ReadThroughState readthrough;
  AiState ai;

  // ---- scripted QA run
  std::unique_ptr<QaRun> qa;
};

namespace main {

// A pause in typing this long: the writer is no longer waiting on each key.
constexpr auto typing_pause = std::chrono::seconds(1);
// How long since the last input the clock's reading is (none before it).
gui::Duration idle_for(const App& app);

// The Euclidean remainder of index by count, in 0..count-1; count is never 0.
std::int32_t wrap_index(std::int32_t index, std::int32_t count);

}  // namespace main

}  // namespace qirt
