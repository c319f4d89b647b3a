/*
 * Gives the store tests their temporary folders, fixture databases and a sample script. The
 * database wrapper talks to SQLite directly and not through the store, so a test can build old or
 * damaged files and check results independently of the code under test. Setup failures throw,
 * which makes the running test fail at once with the SQL or path in the message. The sample script
 * is tied to expectations in other tests, which name its block positions and values literally.
 */
#include "test_support.hpp"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "qirt/core/lang.hpp"

namespace qirt::store::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  // mkdtemp replaces the six X characters in the string it is given, so it needs a writable
  // buffer, and the real folder name is read back from that same string. The base folder has to
  // exist already.
  std::string pattern = (base / "qirt-store-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code is used because a destructor must not throw; a folder that
  // cannot be removed is simply left behind.
  std::filesystem::remove_all(path_, ec);
}

RawDb::RawDb(const std::string& path) {
  // A missing file is created, so the same class serves for building a fixture and for inspecting
  // one.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot open fixture " + path);
}

RawDb::~RawDb() { sqlite3_close_v2(db_); }

// Runs several statements separated by semicolons. It stops at the first that fails, and the ones
// before it keep their effect unless the SQL opened a transaction.
void RawDb::exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // SQLite allocated the message, so it is copied before being freed and the copy goes into the
    // exception.
    std::string message = err != nullptr ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error("fixture SQL failed: " + message + " in " + sql);
  }
}

// Takes a single statement: prepare compiles up to the first semicolon and ignores what follows.
std::vector<std::vector<std::string>> RawDb::rows(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("fixture query failed: ") + sqlite3_errmsg(db_));
  std::vector<std::vector<std::string>> out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      // SQLite converts numbers to text here, which is why the tests compare with strings such as
      // "24". The pointer is valid only until the next step, so the text is copied into the row at
      // once.
      const auto* t = sqlite3_column_text(stmt, c);
      row.push_back(t == nullptr ? "NULL" : reinterpret_cast<const char*>(t));
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return out;
}

std::string RawDb::one(const std::string& sql) {
  auto r = rows(sql);
  // A marker of its own keeps an empty result apart from a NULL and from an empty string.
  if (r.empty() || r[0].empty()) return "<no row>";
  return r[0][0];
}

// Values are picked to sit at limits or to differ from defaults, so that a field lost or mixed up
// in storage is noticed. Adding or moving a block shifts the positions that the write tests
// expect.
Script full_script() {
  Script s;
  s.title.fields.push_back(TitleField{"title", "Raat ka Safar — رات کا سفر", {{0, 4, {true, false, false}}},
                                      std::uint8_t{24}, Align::Center, false});
  s.title.fields.push_back(TitleField{"credit", "written by", {}, std::nullopt, std::nullopt, true});
  // A size of 0 is a stored value, unlike the absent size of the credit line above; the two must
  // not be confused.
  s.title.fields.push_back(TitleField{"author", "Nadia", {{0, 5, {false, true, true}}}, std::uint8_t{0},
                                      Align::End, false});

  Block heading = Block::make(BlockKind::SceneHeading, "INT. HOUSE - NIGHT");
  heading.tag = TagColour::Violet;
  heading.story_day = std::uint16_t{65535};
  heading.scene_number = "12A";
  heading.bookmark = true;
  heading.note = "rain outside";
  heading.page_lock = PageLock{"12", true};
  heading.page_break_before = true;
  s.blocks.push_back(heading);

  Block action = Block::make(BlockKind::Action, "وہ دروازہ کھولتی ہے۔");
  // The marks overlap, and the last one is empty and has no emphasis; storage has to keep all
  // three as they are. Offsets are bytes and each Urdu letter takes two, so 0-4 covers the two
  // letters of the first word.
  action.marks = {{0, 4, {true, false, false}}, {2, 9, {false, true, true}}, {4, 4, {}}};
  action.revision = std::uint8_t{255};
  action.comments = {Comment{"دروازہ", "slower?", "Ali", "2024-03-09", false},
                     Comment{"", "fixed", "Nadia", "2024-03-10", true}};
  action.alternates = {Alternate{"She opens the door.", {{4, 9, {false, false, true}}}},
                       Alternate{"The door opens.", {}}};
  // The current wording stands second of three, so the two alternates are stored with ord 0 and 2.
  action.alternate_at = 1;
  s.blocks.push_back(action);

  Block cue = Block::make(BlockKind::Character, "ZARA");
  cue.dual = true;
  cue.tag = TagColour::Rose;
  cue.story_day = std::uint16_t{0};
  // An empty scene number is still a number that was set, and it gets its own row; a block without
  // one gets none.
  cue.scene_number = "";
  cue.alternates = {Alternate{"ZARA (V.O.)", {}}};
  cue.alternate_at = 0;
  s.blocks.push_back(cue);

  for (BlockKind k : {BlockKind::Parenthetical, BlockKind::Dialogue, BlockKind::Transition, BlockKind::Shot,
                      BlockKind::Centered, BlockKind::Lyric}) {
    Block b = Block::make(k, std::string(variant_name(k)) + " line");
    b.revision = std::uint8_t{1};
    s.blocks.push_back(b);
  }
  // This is the last block, at position 8. Its current wording comes after both alternates, which
  // therefore take ord 0 and 1.
  s.blocks.back().alternates = {Alternate{"a", {}}, Alternate{"b", {{0, 1, {true, true, true}}}}};
  s.blocks.back().alternate_at = 2;

  s.profiles.push_back(Profile{"ZARA", "the lead", {"Z", "زارا"}, std::string("voice-123")});
  s.profiles.push_back(Profile{"ALI", "", {}, std::nullopt});

  WritingDay d1;
  d1.day = "2024-03-09";
  d1.start = 100;
  d1.finish = 4294967295u;
  d1.hours[0] = 5;
  // The first and the last hour of the day are filled, one of them with the largest 32-bit value.
  // The second day has no hours, so it gets a row for the day and none for hours.
  d1.hours[23] = 4294967295u;
  WritingDay d2;
  d2.day = "2024-03-10";
  d2.start = 7;
  d2.finish = 7;
  s.writing = {d1, d2};

  s.vocabulary.set(false, Keyword::Interior, "INSIDE");
  // Set between two entries of the other direction on purpose: the table lists those with false
  // first, whatever the order of the calls.
  s.vocabulary.set(true, Keyword::CutTo, "کٹ");
  s.vocabulary.set(false, Keyword::Continued, "(MORE OF)");

  // Each setting from here on differs from what an empty script stores, so a setting that is not
  // written would show.
  s.settings.language = Language::Bilingual;
  s.settings.numerals = Numerals::Urdu;
  s.settings.paper = Paper::A4;
  s.settings.scene_numbers = true;
  s.settings.auto_continued = false;
  s.settings.revision = 200;
  s.settings.mark_revisions = true;
  s.settings.urdu_face = UrduFace::NotoNastaliq;
  s.settings.urdu_spacing = Spacing::Looser;
  s.settings.urdu_format = Format::Drama;
  s.settings.episode_header = true;
  s.settings.scene_per_page = true;
  return s;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qirt::store::testing
