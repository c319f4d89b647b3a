/*
 * Defines the tables a script is stored in, and converts between stored text and in-memory values.
 * The same table list builds both the full file schema and the smaller image schema; migrate adds
 * columns that existing tables lack. check_shape compares a database against a reference made by
 * running that schema and those migrations in memory, so a new column belongs in the lists here
 * and not in the check. The remaining functions translate enum names, numbers, marks and alternate
 * positions, and the loading code depends on their exact rules.
 */
#include "qirt/store/schema.hpp"

#include <algorithm>

#include <array>
#include <map>
#include <limits>
#include <utility>

#include "qirt/core/text.hpp"

namespace qirt::store {

namespace {

// The sixteen script tables, in schema order, as "name (columns)".
constexpr std::array<std::string_view, 16> script_tables = {
    "meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "title (pos INTEGER PRIMARY KEY, key TEXT NOT NULL, value TEXT NOT NULL, marks TEXT NOT NULL, "
    "size INTEGER, align TEXT, hidden INTEGER NOT NULL DEFAULT 0)",
    "blocks (pos INTEGER PRIMARY KEY, kind TEXT NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
    "dual INTEGER NOT NULL, page_break INTEGER NOT NULL)",
    "notes (pos INTEGER PRIMARY KEY, note TEXT NOT NULL)",
    "tags (pos INTEGER PRIMARY KEY, tag TEXT NOT NULL)",
    "bookmarks (pos INTEGER PRIMARY KEY)",
    "story_days (pos INTEGER PRIMARY KEY, day INTEGER NOT NULL)",
    "revisions (pos INTEGER PRIMARY KEY, level INTEGER NOT NULL)",
    "scene_numbers (pos INTEGER PRIMARY KEY, label TEXT NOT NULL)",
    "profiles (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, note TEXT NOT NULL, "
    "also TEXT NOT NULL DEFAULT '', voice TEXT)",
    "vocabulary (rtl INTEGER NOT NULL, keyword TEXT NOT NULL, word TEXT NOT NULL, "
    "PRIMARY KEY (rtl, keyword))",
    "writing (day TEXT PRIMARY KEY, start INTEGER NOT NULL, finish INTEGER NOT NULL)",
    "writing_hours (day TEXT NOT NULL, hour INTEGER NOT NULL, words INTEGER NOT NULL, "
    "PRIMARY KEY (day, hour))",
    "page_locks (pos INTEGER PRIMARY KEY, label TEXT NOT NULL, continued INTEGER NOT NULL)",
    "alternates (pos INTEGER NOT NULL, ord INTEGER NOT NULL, text TEXT NOT NULL, marks TEXT NOT NULL, "
    "PRIMARY KEY (pos, ord))",
    "comments (pos INTEGER NOT NULL, ord INTEGER NOT NULL, quote TEXT NOT NULL, body TEXT NOT NULL, "
    "author TEXT NOT NULL, day TEXT NOT NULL, resolved INTEGER NOT NULL, PRIMARY KEY (pos, ord))",
};

// These tables hold whole script images as blobs, and are left out of the image schema, so an
// image does not contain further images.
constexpr std::array<std::string_view, 2> file_only_tables = {
    "snapshots (id INTEGER PRIMARY KEY AUTOINCREMENT, created INTEGER NOT NULL, label TEXT NOT NULL, "
    "script BLOB NOT NULL)",
    "episodes (pos INTEGER PRIMARY KEY, id INTEGER NOT NULL, script BLOB NOT NULL, "
    "hash INTEGER NOT NULL DEFAULT 0)",
};

// Kept as its own text because SQLite refuses to change synchronous inside a transaction, whereas
// the table statements may run in one.
constexpr std::string_view file_pragmas_text = "PRAGMA journal_mode = DELETE;\nPRAGMA synchronous = FULL;\n";

// IF NOT EXISTS makes the text repeatable on a file that already has its tables. Such tables keep
// the columns they have; adding what they lack is the work of migrate.
std::string build_file_tables() {
  std::string sql;
  for (auto t : script_tables) sql.append("CREATE TABLE IF NOT EXISTS ").append(t).append(";\n");
  for (auto t : file_only_tables) sql.append("CREATE TABLE IF NOT EXISTS ").append(t).append(";\n");
  return sql;
}

// Meant for an empty database: without IF NOT EXISTS a second run fails. SQLite stores the text of
// each CREATE statement in the database, so editing a definition or reordering the tables changes
// the bytes of every new image, and with them its hash.
std::string build_image_schema() {
  std::string sql;
  for (auto t : script_tables) sql.append("CREATE TABLE ").append(t).append(";\n");
  return sql;
}

// These strings are built at start-up from top to bottom. file_schema_text reads file_tables_text,
// so their order must stay, and code that runs during another file's static initialisation cannot
// count on them being ready.
const std::string file_tables_text = build_file_tables();
const std::string file_schema_text = std::string(file_pragmas_text) + file_tables_text;
const std::string image_schema_text = build_image_schema();

// The three parts of one ALTER TABLE ... ADD COLUMN. SQLite demands a non-null default for an
// added NOT NULL column, because rows already stored need a value: old snapshots, for example, get
// -1 in words.
struct Migration {
  std::string_view table;
  std::string_view column;
  std::string_view definition;
};

// In order; each runs only when its column is missing.
constexpr std::array<Migration, 10> migrations = {{
    {"snapshots", "kind", "TEXT NOT NULL DEFAULT 'named'"},
    {"snapshots", "words", "INTEGER NOT NULL DEFAULT -1"},
    {"snapshots", "hash", "INTEGER NOT NULL DEFAULT 0"},
    {"snapshots", "episode", "INTEGER NOT NULL DEFAULT 0"},
    {"title", "size", "INTEGER"},
    {"title", "align", "TEXT"},
    {"title", "hidden", "INTEGER NOT NULL DEFAULT 0"},
    {"profiles", "also", "TEXT NOT NULL DEFAULT ''"},
    {"profiles", "voice", "TEXT"},
    {"episodes", "hash", "INTEGER NOT NULL DEFAULT 0"},
}};

// In this and the following key arrays the position is the enum's numeric value, in both
// directions. Reordering an array or its enum alone would change what stored names mean, and
// renaming a key would make existing rows unreadable under their old name.
constexpr std::array<std::string_view, 9> block_kind_keys = {
    "scene_heading", "action", "character", "parenthetical", "dialogue",
    "transition",    "shot",   "centered",  "lyric"};
constexpr std::array<std::string_view, 5> tag_keys = {"rose", "orange", "green", "blue", "violet"};
constexpr std::array<std::string_view, 3> align_keys = {"start", "center", "end"};
constexpr std::array<std::string_view, 3> language_keys = {"en", "ur", "bilingual"};
constexpr std::array<std::string_view, 2> numerals_keys = {"western", "urdu"};
constexpr std::array<std::string_view, 2> paper_keys = {"letter", "a4"};
constexpr std::array<std::string_view, 2> urdu_face_keys = {"gulzar", "noto_nastaliq"};
constexpr std::array<std::string_view, 4> spacing_keys = {"tight", "normal", "loose", "looser"};
constexpr std::array<std::string_view, 2> format_keys = {"screenplay", "drama"};

// The match is exact and case-sensitive, so "Action" is not found where "action" is. The index
// found becomes the enum value through the cast.
template <class E, std::size_t N>
std::optional<E> from_keys(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i)
    if (keys[i] == key) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

// Views into the strings above, which live until the program ends; they have to be defined after
// them.
const std::string_view file_schema = file_schema_text;
const std::string_view image_schema = image_schema_text;

Status apply_file_schema(const Connection& db) { return exec(db, file_schema); }

Status apply_file_pragmas(const Connection& db) { return exec(db, file_pragmas_text); }

Status create_file_tables(const Connection& db) { return exec(db, file_tables_text); }

// Can be run repeatedly, since columns already present are passed over. The tables must exist
// first: for a missing table column_exists says false, and the ALTER then fails. On a freshly
// created file only the four snapshots columns are added, because the other six are already in the
// table definitions.
Status migrate(const Connection& db) {
  for (const auto& m : migrations) {
    STORE_TRY_ASSIGN(const bool present, column_exists(db, m.table, m.column));
    if (present) continue;
    std::string sql = "ALTER TABLE ";
    sql.append(m.table).append(" ADD COLUMN ").append(m.column).append(" ").append(m.definition);
    STORE_TRY(exec(db, sql));
  }
  return {};
}

namespace {

// The facts about a column that check_table compares. fallback holds SQL text rather than a value,
// so a default of 'named' includes its quotes.
struct ColumnShape {
  std::string name;
  std::string type;
  std::optional<std::string> fallback;  // the declared default, as written
  std::int64_t hidden = 0;              // 2 and 3: generated
};

using Shapes = std::map<std::string, std::vector<ColumnShape>, std::less<>>;

// table_xinfo is used because table_info leaves out generated columns, which check_table has to
// see. A table that does not exist gives an empty list, not an error.
Result<std::vector<ColumnShape>> columns_of(const Connection& db, std::string_view table) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT name, type, dflt_value, hidden FROM pragma_table_xinfo(?1)"));
  STORE_TRY(q.bind(1, table));
  std::vector<ColumnShape> columns;
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) return columns;
    ColumnShape c;
    STORE_TRY_ASSIGN(c.name, q.text(0));
    STORE_TRY_ASSIGN(c.type, q.text(1));
    STORE_TRY_ASSIGN(c.fallback, q.optional_text(2));
    STORE_TRY_ASSIGN(c.hidden, q.integer(3));
    columns.push_back(std::move(c));
  }
}

// The tables as the file schema and every migration leave them, read from a
// database made that way, so the check never drifts from what is written.
Result<Shapes> make_format_shapes() {
  STORE_TRY_ASSIGN(Connection db, open_memory());
  STORE_TRY(apply_file_schema(db));
  // Runs after the schema, in the same order a real file goes through, so the snapshots columns
  // that only a migration adds are part of the reference.
  STORE_TRY(migrate(db));
  // The result also includes SQLite's own sqlite_sequence, created by AUTOINCREMENT. It does no
  // harm, since check_shape passes over names with that prefix.
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'"));
  Shapes shapes;
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) return shapes;
    STORE_TRY_ASSIGN(auto name, q.text(0));
    STORE_TRY_ASSIGN(shapes[name], columns_of(db, name));
  }
}

const Result<Shapes>& format_shapes() {
  // Built on first use and then shared for the life of the process. A failure is kept as well, so
  // later checks report the same error without trying again.
  static const Result<Shapes> shapes = make_format_shapes();
  return shapes;
}

StoreError refused(const std::string& what) {
  return StoreError::sqlite(0, "this file holds " + what + ", which Qirt scripts never have, so Qirt leaves it alone");
}

// Ignores ASCII case, as SQLite does for column names. The pointer refers into the given vector
// and is valid only while that vector is unchanged.
const ColumnShape* find_column(const std::vector<ColumnShape>& columns, std::string_view name) {
  for (const auto& c : columns)
    if (qirt::text::ascii_iequal(c.name, name)) return &c;
  return nullptr;
}

// The types that the table definitions in the schema use. An empty type, which SQLite allows, is
// not among them.
bool written_type(std::string_view type) {
  return qirt::text::ascii_iequal(type, "INTEGER") || qirt::text::ascii_iequal(type, "TEXT") ||
         qirt::text::ascii_iequal(type, "BLOB");
}

// SQLite matches table names without regard to ASCII case: "Notes" is the
// table every statement on notes reaches.
std::string ascii_lower(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Every column of a table is tested, but how strictly depends on what is known about it. Unknown
// tables are only searched for generated columns; in known tables the types and defaults count as
// well. Columns that are missing are not reported, since the loading code and migrate deal with
// those.
Status check_table(const Connection& db, const std::string& table, const Shapes& format) {
  STORE_TRY_ASSIGN(const auto columns, columns_of(db, table));
  // The reference names are lower case, so a table stored as "Notes" is still checked against
  // notes and does not pass as an unknown one.
  const auto known = format.find(ascii_lower(table));
  for (const auto& c : columns) {
    const std::string where = c.name + " in table " + table;
    if (c.hidden == 2 || c.hidden == 3) return refused("a generated column (" + where + ")");
    if (known == format.end()) continue;
    const ColumnShape* expected = find_column(known->second, c.name);
    // A column the format knows must have its exact type, so TEXT for the blocks column dual is
    // refused. An extra column in a known table may have any of the three written types.
    if (expected == nullptr ? !written_type(c.type) : !qirt::text::ascii_iequal(c.type, expected->type))
      return refused("a column of type " + (c.type.empty() ? std::string("none") : c.type) + " (" + where + ")");
    // Older shapes created some columns without their default; any other
    // default would be computed for every row stored before its column.
    if (expected != nullptr && c.fallback && c.fallback != expected->fallback)
      return refused("a column with the default " + c.fallback.value_or("NULL") + " (" + where + ")");
  }
  return {};
}

}  // namespace

// Goes through the database's catalogue and stops at the first thing that does not fit. Indexes
// are not selected and so are never refused. It reads definitions only, not the rows, so a column
// can still hold a value of another storage class; that is left to the reads themselves.
Status check_shape(const Connection& db) {
  const auto& format = format_shapes();
  if (!format) return format.error();
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view', 'trigger')"));
  for (;;) {
    STORE_TRY_ASSIGN(const bool row, q.step());
    if (!row) return {};
    STORE_TRY_ASSIGN(const auto type, q.text(0));
    STORE_TRY_ASSIGN(const auto name, q.text(1));
    // A trigger would run its own statements whenever its table is written, and a view could
    // answer a query in place of a table, so neither gets as far as the column checks.
    if (type == "trigger") return refused("a trigger (" + name + ")");
    if (type == "view") return refused("a view (" + name + ")");
    // SQLite's own tables (the AUTOINCREMENT counters, statistics).
    if (qirt::text::ascii_istarts_with(name, "sqlite_")) continue;
    STORE_TRY(check_table(db, name, *format));
  }
}

// False covers both a table without the column and a table that does not exist. The column name is
// compared with its case, unlike the table name in table_exists.
Result<bool> column_exists(const Connection& db, std::string_view table, std::string_view column) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT EXISTS(SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2)"));
  STORE_TRY(q.bind(1, table));
  STORE_TRY(q.bind(2, column));
  STORE_TRY_ASSIGN(const bool row, q.step());
  // SELECT EXISTS yields exactly one row whatever the answer, so having none is an error and not a
  // "no".
  if (!row) return no_row_error();
  STORE_TRY_ASSIGN(const auto value, q.integer(0));
  return value != 0;
}

// Any ASCII case: statements on the table reach it by either spelling.
Result<bool> table_exists(const Connection& db, std::string_view table) {
  STORE_TRY_ASSIGN(auto q, Statement::prepare(db, "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE)"));
  STORE_TRY(q.bind(1, table));
  STORE_TRY_ASSIGN(const bool row, q.step());
  if (!row) return no_row_error();
  STORE_TRY_ASSIGN(const auto value, q.integer(0));
  return value != 0;
}

// ---- stored names ----

std::string_view key_of(BlockKind v) { return block_kind_keys[static_cast<std::size_t>(v)]; }
// These lookups index the array without a bounds check, so the value must be one of the enum's
// own; a number cast to the enum has to be checked beforehand.
std::string_view key_of(TagColour v) { return tag_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(Align v) { return align_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(Language v) { return language_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(Numerals v) { return numerals_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(Paper v) { return paper_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(UrduFace v) { return urdu_face_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(Spacing v) { return spacing_keys[static_cast<std::size_t>(v)]; }
std::string_view key_of(Format v) { return format_keys[static_cast<std::size_t>(v)]; }

std::optional<BlockKind> block_kind_from_key(std::string_view k) { return from_keys<BlockKind>(block_kind_keys, k); }
std::optional<Align> align_from_key(std::string_view k) { return from_keys<Align>(align_keys, k); }
std::optional<Language> language_from_key(std::string_view k) { return from_keys<Language>(language_keys, k); }
std::optional<Numerals> numerals_from_key(std::string_view k) { return from_keys<Numerals>(numerals_keys, k); }
std::optional<Paper> paper_from_key(std::string_view k) { return from_keys<Paper>(paper_keys, k); }
std::optional<UrduFace> urdu_face_from_key(std::string_view k) { return from_keys<UrduFace>(urdu_face_keys, k); }
std::optional<Spacing> spacing_from_key(std::string_view k) { return from_keys<Spacing>(spacing_keys, k); }
std::optional<Format> format_from_key(std::string_view k) { return from_keys<Format>(format_keys, k); }

// ---- numbers ----

namespace {

// Takes plain digits only and refuses empty text, so a lone sign passed on by the callers is no
// number either. Leading zeros are allowed: "007" is 7.
std::optional<std::uint64_t> parse_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, as unsigned overflow would wrap unnoticed. At 1844674407370955161
    // a next digit of 5 gives exactly the largest value and passes, while 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

}  // namespace

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  // Removes one plus sign at most; in "++1" the second is not a digit and the text is refused. A
  // minus sign is never accepted.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return parse_digits(text);
}

std::optional<std::int64_t> parse_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto magnitude = parse_digits(text);
  if (!magnitude) return std::nullopt;
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // The negative side reaches one further than the positive: 9223372036854775808 is valid only
    // with a minus. It is returned as a constant because it does not fit in the signed type before
    // being negated.
    if (*magnitude > max + 1) return std::nullopt;
    if (*magnitude == max + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(*magnitude);
  }
  if (*magnitude > max) return std::nullopt;
  return static_cast<std::int64_t>(*magnitude);
}

// ---- marks ----

std::string marks_to_text(const std::vector<Mark>& marks) {
  // Writes marks as start-end:flags joined by semicolons, for example "0-4:b;6-9:iu". A mark
  // without emphasis keeps its colon, "2-5:", which parse_mark needs. No marks give an empty
  // string.
  std::string out;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const Mark& m = marks[i];
    if (i > 0) out += ';';
    out += std::to_string(m.start);
    out += '-';
    out += std::to_string(m.end);
    out += ':';
    if (m.emphasis.bold) out += 'b';
    if (m.emphasis.italic) out += 'i';
    if (m.emphasis.underline) out += 'u';
  }
  return out;
}

// Judges the form alone: both numbers and both separators must be there, but "9-2:b" passes and is
// dropped later by fit_marks. Flags may come in any order, and letters other than b, i and u are
// ignored.
std::optional<Mark> parse_mark(std::string_view entry) {
  const auto colon = entry.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto range = entry.substr(0, colon);
  const auto flags = entry.substr(colon + 1);
  const auto dash = range.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto start = parse_u64(range.substr(0, dash));
  const auto end = parse_u64(range.substr(dash + 1));
  if (!start || !end) return std::nullopt;
  constexpr auto size_max = std::numeric_limits<std::size_t>::max();
  // Matters where size_t is narrower than 64 bits; a bare cast would there cut a large offset down
  // to a wrong small one.
  if (*start > size_max || *end > size_max) return std::nullopt;
  Mark m;
  m.start = static_cast<std::size_t>(*start);
  m.end = static_cast<std::size_t>(*end);
  m.emphasis.bold = flags.find('b') != std::string_view::npos;
  m.emphasis.italic = flags.find('i') != std::string_view::npos;
  m.emphasis.underline = flags.find('u') != std::string_view::npos;
  return m;
}

std::vector<Mark> marks_from_text(std::string_view text) {
  std::vector<Mark> marks;
  if (text.empty()) return marks;
  std::size_t from = 0;
  for (;;) {
    const auto semi = text.find(';', from);
    const auto entry = text.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from);
    // A malformed entry costs only itself: "0-4:b;x;6-9:i" gives two marks. Offsets are not
    // compared with any text yet, so callers pass the result through fit_script_text.
    if (auto m = parse_mark(entry)) marks.push_back(*m);
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  return marks;
}

// Makes offsets usable for this text. With five ASCII bytes, 3-9 is cut to 3-5 and 5-9 is dropped,
// while the empty mark 5-5 stays. The order of the marks is kept and overlapping ones are not
// merged.
std::vector<Mark> fit_marks(std::vector<Mark> marks, std::string_view text) {
  std::vector<Mark> kept;
  kept.reserve(marks.size());
  const std::size_t len = text.size();
  for (Mark m : marks) {
    if (m.start > m.end) continue;                   // reversed: no sensible reading
    if (m.start >= len && m.end > m.start) continue;  // lies wholly past the text
    // The start moves down and the end moves up to a boundary, so a mark that cuts into a
    // character grows to cover it.
    m.start = qirt::text::floor_boundary(text, std::min(m.start, len));
    m.end = qirt::text::ceil_boundary(text, std::min(m.end, len));
    kept.push_back(m);
  }
  return kept;
}

// Fits the marks and replaces NUL bytes in the text, keeping the two in step. Fitting comes first
// because the stored offsets refer to the text as it was before the replacement.
std::vector<Mark> fit_script_text(std::string& text, std::vector<Mark> marks) {
  marks = fit_marks(std::move(marks), text);
  std::vector<std::size_t> nuls;
  for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 1)) nuls.push_back(at);
  // Text without NUL bytes is returned exactly as it came, without going through to_script_text.
  if (nuls.empty()) return marks;
  auto moved = [&](std::size_t at) {
    // Every NUL before an offset pushes it two bytes on, which relies on to_script_text putting
    // three bytes in the place of one. In "a", NUL, "b", offset 1 stays 1 because the NUL does not
    // lie before it, 2 becomes 4 and 3 becomes 5.
    return at + 2 * static_cast<std::size_t>(std::lower_bound(nuls.begin(), nuls.end(), at) - nuls.begin());
  };
  for (Mark& m : marks) {
    m.start = moved(m.start);
    m.end = moved(m.end);
  }
  text = qirt::text::to_script_text(text);
  return marks;
}

// ---- alternates ----

std::vector<std::int64_t> alternate_ords(std::size_t alternates, std::size_t alternate_at) {
  // The ords count up but leave out k, and that gap records where the current wording stands.
  // Three alternates with position 1 give 0, 2, 3. A position at or past the end is cut to the
  // count and leaves no gap, 0, 1, 2, which read_block_tables reads back as the end.
  const std::size_t k = std::min(alternates, alternate_at);
  std::vector<std::int64_t> ords;
  ords.reserve(alternates);
  for (std::size_t i = 0; i < alternates; ++i)
    ords.push_back(static_cast<std::int64_t>(i < k ? i : i + 1));
  return ords;
}

}  // namespace qirt::store
