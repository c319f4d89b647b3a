// The command bar's rows, in one fixed order for both interface languages,
// so that each row has its twin at the same place in the other list. Switch
// rows name what choosing them leads to, never the current state.

#include <algorithm>
#include <filesystem>

#include "app/editing/command_actions.hpp"
#include "app/editing/palette.hpp"
#include "app/files/path_escape.hpp"
#include "app/files/serial_summary.hpp"
#include "app/ui/formatters.hpp"
#include "app/ui/numbers.hpp"
#include "app/ui/texts.hpp"
#include "app/view/kind_labels.hpp"
#include "qirt/core/heading.hpp"
#include "qirt/editor/editor.hpp"
#include "qirt/layout/shaping.hpp"

namespace qirt {

// The kind and argument are converted to int because a stream prints 8-bit numbers as characters.
std::ostream& operator<<(std::ostream& out, const CommandEntry& e) {
  out << "CommandEntry(\"" << e.label << "\", kind " << int(e.action.kind) << ", arg " << int(e.action.argument);
  if (e.shortcut) out << ", Ctrl " << *e.shortcut;
  return out << ")";
}

}  // namespace qirt

namespace qirt::palette {
namespace {

namespace s = ui::slot;

// Fields other than the kind and argument keep their defaults; rows that need the number, minutes,
// recent index or emphasis flags fill them in afterwards.
CommandAction act(std::uint8_t kind, std::uint8_t argument = 0) {
  CommandAction a;
  a.kind = kind;
  a.argument = argument;
  return a;
}
// The three flags travel beside the argument, and command_message copies them into the
// ToggleEmphasis message.
CommandAction emphasis(std::uint8_t bold, std::uint8_t italic, std::uint8_t underline) {
  CommandAction a = act(24);
  a.bold = bold, a.italic = italic, a.underline = underline;
  return a;
}
CommandAction with_number(std::uint8_t kind, std::uint64_t number) {
  CommandAction a = act(kind);
  a.number = number;
  return a;
}
// The number field is unsigned, so a step of -1 wraps to the largest 64-bit value; as_step in
// command_message turns it back into -1.
CommandAction step(std::uint8_t kind, std::int64_t by) { return with_number(kind, static_cast<std::uint64_t>(by)); }

// Appends rows to a list owned by the caller, with the texts of one language at hand. It holds
// references, so it must not outlive the list. Keywords and shortcuts are passed as views; the
// callers here hand in string literals, whose text lasts as long as the program, and a temporary
// string would not do.
struct Rows {
  std::vector<CommandEntry>& list;
  const ui::UiText& t;
  bool urdu;
  void add(std::string label, CommandAction action, std::string_view keywords,
           std::optional<std::string_view> shortcut = std::nullopt) {
    list.push_back(CommandEntry{std::move(label), action, keywords, shortcut});
  }
  std::string text(std::size_t slot) const { return std::string(t[slot]); }
  // "{head}: {value}".
  std::string pair(std::size_t head, std::string_view value) const { return text(head) + ": " + std::string(value); }
  // The value shown is the opposite of the state passed in: with typewriter scrolling on, the row
  // reads "off", because choosing it turns the switch off.
  std::string on_off(std::size_t head, bool on) const { return pair(head, t[on ? s::off : s::on_191]); }
};

// The two languages order the words differently only in that each puts its own word for revision
// after its own colour name, so the name can stand alone as a label's value.
std::string revision_name(std::uint8_t level, bool urdu) {
  const RevisionColour c = heading::revision_colour(level);
  return urdu ? std::string(c.urdu_name) + " ترمیم" : std::string(c.name) + " revision";
}

// Resolved comments are left out, so the count on the comments row can drop to zero while comments
// remain in the script.
std::size_t open_comments(const Script& script) {
  std::size_t n = 0;
  for (const Block& b : script.blocks)
    for (const Comment& c : b.comments) n += c.resolved ? 0 : 1;
  return n;
}

// Caps the count at the largest 32-bit value, where a plain cast would wrap to a small and
// misleading number.
std::uint32_t count32(std::size_t n) { return static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX)); }

// Whether a row is added here depends on the state of the app and never on the language; only the
// label does. A row added for one language alone would shift those after it and break the pairing
// of the two lists.
void push_fixed(Rows& r, const App& app) {
  const Script& script = app.editor.script;
  const ScriptSettings& settings = script.settings;
  const auto heading = notes::scene_heading_at_or_before_caret(app.editor);
  const bool urdu = r.urdu;

  r.add(r.text(s::save_234), act(20), "save write fountain", "S");
  r.add(r.text(s::new_script), act(19), "new blank script", "N");
  // The label follows the state while the action stays the same toggle. The other rows that lead
  // back to the pages work the same way.
  r.add(r.text(app.home ? s::back_to_the_pages_678 : s::home), act(38),
        "home library scripts recent files start projects my work", "⇧H");
  r.add(r.text(s::bold), emphasis(1, 0, 0), "bold strong emphasis", "B");
  r.add(r.text(s::italic), emphasis(0, 1, 0), "italic emphasis slant", "I");
  r.add(r.text(s::underline), emphasis(0, 0, 1), "underline emphasis", "U");
  r.add(r.text(s::undo), act(21), "undo revert", "Z");
  r.add(r.text(s::redo), act(22), "redo again", "⇧Z");
  r.add(r.text(s::export_pdf), act(1), "export pdf print save share", "E");
  r.add(r.on_off(s::urdu_phonetic_keyboard, app.urdu_keys), act(27), "urdu keyboard phonetic typing input type", "⇧U");
  r.add(r.text(s::find), act(26, 0), "find search look", "F");
  r.add(r.text(s::move_scene_up), act(67, 0), "move scene up earlier reorder", "⌥↑");
  r.add(r.text(s::move_scene_down), act(67, 1), "move scene down later reorder", "⌥↓");
  // Stays empty when the caret has no heading before it or the script gives no number for that
  // scene. The row is added even so; choosing it without a scene gives no message.
  std::string number;
  if (heading) {
    const std::vector<std::string> numbers = script.scene_numbers();
    std::size_t ordinal = 0;
    // Script numbers are looked up by the heading's ordinal, not by its block index, so the
    // headings before this one are counted.
    for (std::size_t i = 0; i < *heading; ++i) ordinal += script.blocks[i].kind == BlockKind::SceneHeading ? 1 : 0;
    if (ordinal < numbers.size()) number = numbers[ordinal];
  }
  r.add(i18n::omit_scene_label(r.t, urdu, number, script.has_scene_number_overrides()), act(68),
        "omit omitted delete remove cut scene");
  r.add(r.text(s::edit_title_page), act(65), "title page cover author credit contact draft name");
  // Label and argument are both chosen from the same flag and name the format not in use. They
  // must be flipped together, or the row would promise one format and set the other. The face,
  // paper and numeral rows follow this pattern.
  const bool drama = settings.urdu_format == Format::Drama;
  r.add(r.text(drama ? s::set_the_urdu_pages_as_91 : s::set_the_urdu_pages_as_90),
        act(17, static_cast<std::uint8_t>(drama ? Format::Screenplay : Format::Drama)),
        "urdu format drama tv pakistani serial scene cast place time layout form style screenplay");
  const bool noto = settings.urdu_face == UrduFace::NotoNastaliq;
  r.add(r.text(noto ? s::set_urdu_in_gulzar : s::set_urdu_in_noto_nastaliq),
        act(16, static_cast<std::uint8_t>(noto ? UrduFace::Gulzar : UrduFace::NotoNastaliq)),
        "urdu font face nastaliq gulzar noto typeface style");
  r.add(r.text(s::edit_keywords), act(66),
        "keywords vocabulary words cont'd continued more cut to int ext day night heading transition");
  r.add(r.text(s::dual_dialogue), act(58), "dual dialogue side by side simultaneous both speak", "D");
  r.add(r.text(s::keyboard_shortcuts), act(57), "keyboard shortcuts keys help cheat sheet hotkeys", "/");
  r.add(r.text(s::scene_note), act(47), "note notes scene reminder memo", "⌥N");
  r.add(r.text(s::add_comment), act(48), "comment remark feedback review note line director producer", "⌥M");
  const std::size_t open = open_comments(script);
  r.add(open == 0 ? r.text(s::comments)
                  : r.text(s::comments) + " (" + i18n::open_count(r.t, urdu, count32(open)) + ")",
        act(49), "comments feedback review resolve notes");
  r.add(r.text(app.board_scope != 2 ? s::back_to_the_pages_678 : s::index_cards), act(36),
        "index cards board outline corkboard scenes pages", "⇧B");
  // A heading that already has a story day gets argument 0, which clears the day; one without gets
  // 1, which makes command_message propose a day. Without a heading the row offers a new day but
  // has no message to send.
  const bool has_day = heading && script.blocks[*heading].story_day.has_value();
  r.add(r.text(has_day ? s::same_day_as_the_scene : s::new_story_day_here), act(41, has_day ? 0 : 1),
        "story day continuity timeline next day new day same day chronology");
  r.add(r.text(s::learn_qirt), act(71), "tutorial learn help guide how lessons tour start begin");
  r.add(r.text(s::read_aloud), act(40),
        "read aloud listen hear voice voices elevenlabs table read narrator speech audio", "⌥R");
  r.add(r.text(s::check_the_script), act(39),
        "check checks lint problems warnings review names time empty scene long speech");
  r.add(r.text(app.report_open ? s::back_to_the_pages_678 : s::report), act(37),
        "report breakdown statistics stats production schedule cast csv day night interior exterior", "⇧R");
  r.add(r.text(app.focus_mode ? s::leave_focus_mode : s::focus_mode), act(30),
        "focus distraction free fullscreen zen write", "⇧F");
  r.add(r.on_off(s::typewriter_scrolling, app.typewriter), act(63), "typewriter scrolling center centre line middle");
  // All four appearances are listed, the current one included, unlike the element and scene colour
  // rows, which leave out the current choice.
  r.add(r.text(s::appearance_light), act(64, 1), "light theme appearance day bright white mode");
  r.add(r.text(s::appearance_dark), act(64, 2), "dark theme appearance night black mode");
  r.add(r.text(s::appearance_sepia), act(64, 3), "sepia theme appearance paper cream warm reading mode");
  r.add(r.text(s::appearance_match_system), act(64, 0), "system theme appearance auto automatic mode");
  // One row is added in either case, so starting a sprint doesn't move the rows that follow.
  // Having minutes in the action is what makes it a start.
  if (app.sprint) {
    r.add(r.text(s::stop_the_sprint), act(46), "sprint timer stop end writing session");
  } else {
    CommandAction sprint = act(46);
    sprint.minutes = 25;
    r.add(i18n::start_sprint(r.t, urdu, 25), sprint, "sprint timer pomodoro focus writing session start");
  }
  r.add(r.text(s::print), act(45), "print printer paper table read hard copy", "P");
  r.add(r.text(s::preferences), act(42),
        "preferences settings options appearance theme interface language goal typewriter keyboard", ",");
  r.add(r.text(s::ai_settings), act(13), "ai voices read aloud elevenlabs key narrator speech");
  // Ordered by the action number that RunAiAction takes, so a new entry needs the same place here
  // and among the label slots.
  static constexpr std::string_view ai_keywords[] = {
      "ai gemini roman urdu transliterate convert urdu script nastaliq", "ai gemini improve rewrite polish better writing",
      "ai gemini shorter tighten trim cut", "ai gemini spelling grammar punctuation correct proofread",
      "ai gemini dialogue natural spoken speech", "ai gemini translate urdu english translation",
      "ai gemini continue write next beats scene generate"};
  // One counter picks the label, the argument and the keywords, which works only while the seven
  // label slots are consecutive. For a = 2 the row takes the second slot after roman_urdu_to_urdu,
  // sends 2 and uses the keywords about shortening.
  for (std::uint8_t a = 0; a < 7; ++a) r.add(r.text(s::roman_urdu_to_urdu + a), act(14, a), ai_keywords[a]);
  r.add(r.text(s::save_version), act(29), "save version snapshot draft keep backup checkpoint", "⌥S");
  r.add(r.text(s::versions), act(28), "versions snapshots history restore backup draft revisions delete", "⇧⌥S");
  r.add(r.text(s::find_and_replace), act(26, 1), "replace find change rename");
  // The arguments of the four export rows have to stay within 1 to 4, since command_message
  // refuses others. Their order in the list is independent of those numbers.
  r.add(r.text(s::export_word), act(25, 3), "export word docx microsoft office doc");
  r.add(r.text(s::export_final_draft), act(25, 2), "export final draft fdx share");
  r.add(r.text(s::export_plain_text), act(25, 4), "export plain text txt email message paste");
  r.add(r.text(s::export_fountain), act(25, 1), "export fountain text plain");
  r.add(r.text(s::open_24), act(0), "open file fountain import", "O");
  r.add(r.text(s::show_or_hide_scenes), act(2), "scenes sidebar rail navigator outline", "\\");
  // Goes by the language the interface is in, not by the language of this list, so a row and its
  // twin send the same switch.
  r.add(r.text(app.ui_urdu ? s::interface_in_english : s::interface_in_urdu), act(7, app.ui_urdu ? 0 : 1),
        "interface language urdu english mirror rtl");
  // The argument is the state to set, not a toggle: 0 when the numbers are showing now, 1 when
  // they are hidden. The episode header and scene per page rows do the same.
  r.add(r.text(settings.scene_numbers ? s::hide_scene_numbers : s::show_scene_numbers),
        act(9, settings.scene_numbers ? 0 : 1), "scene numbers");
  r.add(r.text(settings.episode_header ? s::hide_the_episode_header : s::show_the_episode_header),
        act(10, settings.episode_header ? 0 : 1), "episode header running head serial tv drama page top qist");
  r.add(r.text(settings.scene_per_page ? s::let_scenes_run_on : s::start_each_scene_on_a),
        act(11, settings.scene_per_page ? 0 : 1), "each scene new page shooting schedule break pages");
  r.add(r.text(s::insert_a_commercial_break), act(12), "commercial ad break waqfa tv episode part act");
  const bool a4 = settings.paper == Paper::A4;
  r.add(r.pair(s::paper, r.t[a4 ? s::us_letter : s::a4]), act(8, static_cast<std::uint8_t>(a4 ? Paper::UsLetter : Paper::A4)),
        "paper size a4 letter page");
  const bool urdu_numerals = settings.numerals == Numerals::Urdu;
  r.add(r.text(urdu_numerals ? s::use_western_numerals_123 : s::use_urdu_numerals),
        act(15, static_cast<std::uint8_t>(urdu_numerals ? Numerals::Western : Numerals::Urdu)), "numerals digits numbers");
}

// The row for a new episode is there even without a serial; the rest need one.
void push_serial(Rows& r, const App& app) {
  r.add(r.text(s::new_episode), act(50), "new episode serial drama qist season tv series add");
  if (!app.serial) return;
  // The episodes on each side of the open one. With none before and two after, the rows for the
  // previous episode and for moving earlier are missing, while their counterparts appear.
  const std::size_t before = app.serial->before.size(), after = app.serial->after.size();
  if (before > 0) r.add(r.text(s::previous_episode), step(52, -1), "previous episode back serial", "⌥[");
  if (after > 0) r.add(r.text(s::next_episode), step(52, 1), "next episode forward serial", "⌥]");
  // Each other episode by its number and, from its stored summary, its first scene heading.
  for (const serial::EpisodeRow& row : serial::episode_rows(app)) {
    if (row.is_open) continue;
    // The label counts from one and the action from zero: the third episode reads as 3 and sends
    // 2. Without a stored heading, or with an empty one, the label is the number alone.
    std::string label = i18n::episode_label(r.t, r.urdu, count32(row.position + 1));
    if (row.summary && !row.summary->headings.empty() && !row.summary->headings.front().empty())
      label += " · " + row.summary->headings.front();
    r.add(std::move(label), with_number(51, row.position), "episode serial go");
  }
  // A serial holding just the open episode gets no row for cutting or moving it.
  if (before + after > 0) {
    r.add(r.text(s::cut_this_episode), act(53), "cut delete remove episode serial");
    if (before > 0) r.add(r.text(s::move_episode_earlier), step(54, -1), "move episode earlier reorder up serial");
    if (after > 0) r.add(r.text(s::move_episode_later), step(54, 1), "move episode later reorder down serial");
  }
}

void push_states(Rows& r, const App& app) {
  const Script& script = app.editor.script;
  const ScriptSettings& settings = script.settings;
  r.add(r.text(s::add_alternate), act(55), "alternate alternative version line rewrite option try another take", "⌥L");
  const auto& blocks = script.blocks;
  const std::size_t caret = app.editor.caret.block;
  // The wording in use is one of the versions, so two are needed before there is anything to
  // choose from. The caret's block is checked against the script first. The action names no block,
  // and the panel then takes the caret's.
  if (caret < blocks.size() && blocks[caret].versions().size() >= 2)
    r.add(r.text(s::alternates_of_this_line) + " (" + i18n::format_count(r.urdu, count32(blocks[caret].versions().size())) +
              r.text(s::alternates) + ")",
          act(56), "alternates alternatives versions line choose switch");
  r.add(r.text(s::check_for_updates), act(43), "check for updates new version release download upgrade about");
  // There is no separate lock flag to read: scene numbers count as locked when the script has
  // overrides, and pages when it has page locks. The argument is the state to go to.
  const bool numbers_locked = script.has_scene_number_overrides();
  r.add(r.text(numbers_locked ? s::unlock_scene_numbers : s::lock_scene_numbers), act(33, numbers_locked ? 0 : 1),
        "lock unlock scene numbers production 12a omitted shooting");
  const bool pages_locked = script.has_page_locks();
  r.add(r.text(pages_locked ? s::unlock_pages : s::lock_pages_703), act(34, pages_locked ? 0 : 1),
        "lock unlock pages production a pages 12a shooting script");
  constexpr std::string_view revision_keywords = "revision revisions mark changes changed asterisk blue pink colour color production";
  // Either way one row appears. While marking is off, its label names the colour of the current
  // revision level, so the user sees what the marks would be.
  if (settings.mark_revisions) r.add(r.text(s::stop_marking_changes), act(31, 0), revision_keywords);
  else r.add(r.pair(s::mark_changes, revision_name(settings.revision, r.urdu)), act(31, 1), revision_keywords);
  // At level 0 the row is left out. Otherwise it names the colour of the next level: from 1 it
  // shows that of 2. Level 255 stays at 255, because adding one in 8 bits would wrap to 0.
  if (settings.revision != 0) {
    const std::uint8_t next = settings.revision == 255 ? 255 : static_cast<std::uint8_t>(settings.revision + 1);
    const RevisionColour c = heading::revision_colour(next);
    r.add(r.text(s::start_the) + std::string(r.urdu ? c.urdu_name : c.name) + r.text(s::revision_716), act(32),
          revision_keywords);
  }
  // Offered once at least one block carries a revision, whether or not marking is on now.
  if (std::any_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.revision.has_value(); }))
    r.add(r.text(s::clear_revision_marks), act(35), revision_keywords);
  // The position of a name is the number of its language, which is also the argument sent, so the
  // order must follow the enum. Leaving out the current language gives two rows.
  static constexpr std::size_t language_names[] = {s::english, s::urdu_177, s::both_178};
  for (std::uint8_t l = 0; l < 3; ++l)
    if (l != static_cast<std::uint8_t>(settings.language))
      r.add(r.pair(s::script_language, r.t[language_names[l]]), act(18, l), "script language urdu english bilingual");
  r.add(r.text(s::zoom_in), act(3), "zoom in bigger larger", "+");
  r.add(r.text(s::zoom_out), act(4), "zoom out smaller", "\u2212");
  r.add(r.text(s::fit_page_width), act(6), "zoom fit width page wide fill");
  r.add(r.text(s::actual_size), act(5), "zoom actual size 100 reset", "0");
}

void push_bookmarks(Rows& r, const App& app) {
  const auto& blocks = app.editor.script.blocks;
  // A single bookmarked block is enough for both rows; with none, jumping would have no target.
  if (!std::any_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.bookmark; })) return;
  r.add(r.text(s::next_bookmark), step(61, 1), "bookmark next jump go", "⌥J");
  r.add(r.text(s::previous_bookmark), step(61, -1), "bookmark previous back jump go", "⌥⇧J");
}

}  // namespace

void push_element_commands(std::vector<CommandEntry>& list, const App& app, bool urdu) {
  // The shortcut belongs to the kind's number, not to the row's place: kind 2 has the digit 3 even
  // when an earlier kind is the current one and its row is skipped.
  static constexpr std::string_view digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  Rows r{list, ui::ui_text(urdu), urdu};
  const BlockKind current = editor::current_kind(app.editor);
  for (std::uint8_t k = 0; k < 9; ++k) {
    const auto kind = static_cast<BlockKind>(k);
    if (kind == current) continue;
    r.add(r.pair(s::element, view::kind_name(kind, urdu)), act(23, k), "element format paragraph type", digits[k]);
  }
}

// The heading must be a valid block index, as it is used without a check; worded_command_list
// passes only one that the search for a heading returned.
void push_scene_colour_commands(std::vector<CommandEntry>& list, const App& app, bool urdu, std::size_t heading) {
  static constexpr std::size_t names[] = {s::rose, s::orange, s::green, s::blue, s::violet, s::no_colour};
  Rows r{list, ui::ui_text(urdu), urdu};
  const Block& block = app.editor.script.blocks[heading];
  // Number 5 stands for no colour, after the five tags 0 to 4, and serves as index into the names
  // and as argument alike. An untagged scene therefore gets the five colours but no row for
  // removing one.
  const std::uint8_t current = block.tag ? static_cast<std::uint8_t>(*block.tag) : 5;
  for (std::uint8_t c = 0; c < 6; ++c)
    if (c != current) r.add(r.pair(s::scene_colour, r.t[names[c]]), act(59, c), "tag colour color label mark scene storyline");
  r.add(r.text(block.bookmark ? s::remove_bookmark : s::bookmark_scene), act(60, block.bookmark ? 0 : 1),
        "bookmark mark flag return later scene remember", "⌥B");
}

void push_recent_file_commands(std::vector<CommandEntry>& list, const App& app, bool urdu) {
  Rows r{list, ui::ui_text(urdu), urdu};
  for (std::size_t i = 0; i < app.recent.size(); ++i) {
    // The open document is skipped, but the counter still advances, so the action keeps the
    // entry's true index in app.recent. If the open file is entry 0, the first row carries 1.
    if (!files::is_not_open_file(app, app.recent[i])) continue;
    const std::filesystem::path path(app.recent[i]);
    // A path that ends in a separator has no file name, and is then shown whole rather than as an
    // empty label.
    const std::string name = files::shown_path(path.has_filename() ? path.filename() : path);
    CommandAction a = act(69);
    a.recent = i;
    r.add(r.pair(s::open_recent, name), a, "recent open file history");
  }
}

// A scene's row reads its heading as the page prints it.
void push_scene_commands(std::vector<CommandEntry>& list, const App& app) {
  // Counts headings alone, starting from zero, and becomes the scene number that GoToScene
  // receives. It advances only when a row is added, so scene rows and scenes stay in step. The
  // rows have no keywords and are found by their heading.
  std::uint64_t ordinal = 0;
  for (const Block& b : app.editor.script.blocks)
    if (b.kind == BlockKind::SceneHeading)
      list.push_back(CommandEntry{typeset::page_case(b.kind, b.text), with_number(70, ordinal++), {}, std::nullopt});
}

// Scene rows go last and read the same in both languages, so they line up as long as the worded
// rows before them do.
std::vector<CommandEntry> command_list(const App& app, bool urdu) {
  std::vector<CommandEntry> list = worded_command_list(app, urdu);
  // Makes room for the scene rows in one step. The figure is only a hint, and a wrong one would
  // cost a reallocation, not a row.
  list.reserve(list.size() + editor::figures(app.editor).scenes.size());
  push_scene_commands(list, app);
  return list;
}

std::vector<CommandEntry> worded_command_list(const App& app, bool urdu) {
  std::vector<CommandEntry> list;
  // An estimate that spares reallocations, not a limit on the number of rows.
  list.reserve(112 + app.recent.size());
  Rows r{list, ui::ui_text(urdu), urdu};
  // The order of these calls is the order of the rows. The functions that take the list build
  // their own Rows over it, so they append to the same sequence as r.
  push_fixed(r, app);
  r.add(r.text(s::about_qirt), act(44), "about qirt version credits powered website");
  push_serial(r, app);
  push_states(r, app);
  push_element_commands(list, app, urdu);
  // The colour and bookmark rows act on the caret's scene, so they are left out when no heading
  // comes at or before the caret.
  if (const auto heading = notes::scene_heading_at_or_before_caret(app.editor))
    push_scene_colour_commands(list, app, urdu, *heading);
  push_bookmarks(r, app);
  push_recent_file_commands(list, app, urdu);
  return list;
}

}  // namespace qirt::palette
