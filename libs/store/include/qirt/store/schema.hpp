#pragma once
// The tables of a script document, the names values are stored under, the
// marks text, the numbering of alternates, the migrations, and the questions
// the loader asks about a database's shape.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qirt/core/model.hpp"
#include "qirt/store/connection.hpp"

namespace qirt::store {

// Written by the table writer; saving raises it to 2 for alternates and
// serials. Files above the newest format are refused.
inline constexpr std::int64_t newest_format = 2;

// Pragmas, then the eighteen tables with CREATE TABLE IF NOT EXISTS.
extern const std::string_view file_schema;
// The sixteen script tables (no snapshots, no episodes), plain CREATE TABLE.
extern const std::string_view image_schema;

// The file schema batch, then the migrations, each run only when its column is missing.
Status apply_file_schema(const Connection& db);
// The schema's two halves: the connection's pragmas (outside a transaction),
// and the tables a file lacks (inside one, so a new file is made at one flush).
Status apply_file_pragmas(const Connection& db);
Status create_file_tables(const Connection& db);
Status migrate(const Connection& db);

// Refuses, with a text that names what it found, a database that holds what
// no script has and SQLite would run or compute while the store reads or
// writes it: a trigger, a view, a generated column, or, in one of the store's
// own tables, a column whose declared type or default is not the format's
// (a stored value would change its class, a missing one cost more than the
// file holds). The file is only read.
Status check_shape(const Connection& db);

Result<bool> column_exists(const Connection& db, std::string_view table, std::string_view column);
Result<bool> table_exists(const Connection& db, std::string_view table);

// ---- stored names (keywords and tag colours are the script model's) ----

std::string_view key_of(BlockKind);
std::string_view key_of(TagColour);
std::string_view key_of(Align);
std::string_view key_of(Language);
std::string_view key_of(Numerals);
std::string_view key_of(Paper);
std::string_view key_of(UrduFace);
std::string_view key_of(Spacing);
std::string_view key_of(Format);

// Exact names only (case matters); anything else gives none.
std::optional<BlockKind> block_kind_from_key(std::string_view);
std::optional<Align> align_from_key(std::string_view);
std::optional<Language> language_from_key(std::string_view);
std::optional<Numerals> numerals_from_key(std::string_view);
std::optional<Paper> paper_from_key(std::string_view);
std::optional<UrduFace> urdu_face_from_key(std::string_view);
std::optional<Spacing> spacing_from_key(std::string_view);
std::optional<Format> format_from_key(std::string_view);

// ---- marks text: "0-5:b;7-12:iu" ----

std::string marks_to_text(const std::vector<Mark>& marks);
// Entries that do not parse are dropped; the marks are taken as written.
std::vector<Mark> marks_from_text(std::string_view text);
std::optional<Mark> parse_mark(std::string_view entry);

// The marks as a loaded text may carry them: clipped to the text and widened
// to character boundaries; reversed marks and marks wholly outside are dropped.
std::vector<Mark> fit_marks(std::vector<Mark> marks, std::string_view text);
// A marked text as stored, made what a script holds: its marks fitted, then
// each NUL made U+FFFD (as `Statement::text` reads it) with the marks after
// it moved along, a NUL being one byte and U+FFFD three.
std::vector<Mark> fit_script_text(std::string& text, std::vector<Mark> marks);

// ---- numbers as stored ----

// An optional sign, then ASCII digits only, no overflow.
std::optional<std::int64_t> parse_i64(std::string_view text);
// An optional "+", then ASCII digits only, no overflow.
std::optional<std::uint64_t> parse_u64(std::string_view text);

// ---- alternates ----

// The ord of each alternate of a block: the current wording's place k is
// skipped, so the loader can find it again.
std::vector<std::int64_t> alternate_ords(std::size_t alternates, std::size_t alternate_at);

}  // namespace qirt::store
