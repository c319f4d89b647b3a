#pragma once
// The records that hold one script in memory. Every type is a plain value:
// copyable, equal when every field is equal, and printable through `debug_text`
// (type name, then every field by name in declaration order). Saved versions
// fingerprint scripts through that text, so it must stay deterministic and
// cover every field.
//
// Operations on these records live in their modules: `lang` (directions,
// vocabulary words), `script` (queries and numbering), `emphasis` (marks).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qirt {

// ---- enumerations -------------------------------------------------------

enum class BlockKind : std::uint8_t {
  SceneHeading,
  Action,
  Character,
  Parenthetical,
  Dialogue,
  Transition,
  Shot,
  Centered,
  Lyric,
};
inline constexpr std::size_t block_kind_count = 9;
inline constexpr std::array<BlockKind, block_kind_count> all_block_kinds = {
    BlockKind::SceneHeading, BlockKind::Action,     BlockKind::Character,
    BlockKind::Parenthetical, BlockKind::Dialogue,  BlockKind::Transition,
    BlockKind::Shot,          BlockKind::Centered,  BlockKind::Lyric,
};
// The kind's number (0 to 8), the index of the editor's kind tables.
constexpr std::size_t index_of(BlockKind kind) { return static_cast<std::size_t>(kind); }

enum class TagColour : std::uint8_t { Rose, Orange, Green, Blue, Violet };
enum class Align : std::uint8_t { Start, Center, End };
enum class Keyword : std::uint8_t {
  Interior,
  Exterior,
  InteriorExterior,
  Day,
  Night,
  Continued,
  More,
  CutTo,
};
inline constexpr std::array<Keyword, 8> all_keywords = {
    Keyword::Interior, Keyword::Exterior, Keyword::InteriorExterior, Keyword::Day,
    Keyword::Night,    Keyword::Continued, Keyword::More,            Keyword::CutTo,
};

enum class Language : std::uint8_t { English, Urdu, Bilingual };
enum class Numerals : std::uint8_t { Western, Urdu };
enum class Paper : std::uint8_t { UsLetter, A4 };
enum class UrduFace : std::uint8_t { Gulzar, NotoNastaliq };
enum class Spacing : std::uint8_t { Tight, Normal, Loose, Looser };
enum class Format : std::uint8_t { Screenplay, Drama };

// Variant names, as the diagnostic text prints them.
std::string_view variant_name(BlockKind);
std::string_view variant_name(TagColour);
std::string_view variant_name(Align);
std::string_view variant_name(Keyword);
std::string_view variant_name(Language);
std::string_view variant_name(Numerals);
std::string_view variant_name(Paper);
std::string_view variant_name(UrduFace);
std::string_view variant_name(Spacing);
std::string_view variant_name(Format);

// ---- records ------------------------------------------------------------

struct Emphasis {
  bool bold = false;
  bool italic = false;
  bool underline = false;

  bool any() const { return bold || italic || underline; }
  bool operator==(const Emphasis&) const = default;
};

// An emphasis run over the UTF-8 bytes [start, end) of its owning text.
struct Mark {
  std::size_t start = 0;
  std::size_t end = 0;
  Emphasis emphasis;

  bool operator==(const Mark&) const = default;
};

struct Comment {
  std::string quote;   // the passage of the block's text it refers to
  std::string text;    // the comment itself
  std::string author;
  std::string day;     // YYYY-MM-DD
  bool resolved = false;

  bool operator==(const Comment&) const = default;
};

// One wording of a block: an alternate not in use, or one entry of `Block::versions`.
struct Alternate {
  std::string text;
  std::vector<Mark> marks;

  bool operator==(const Alternate&) const = default;
};

struct PageLock {
  std::string label;       // 12, 12A or a span 12-14
  bool continued = false;  // the locked page starts part-way through the block

  bool operator==(const PageLock&) const = default;
};

struct Block {
  BlockKind kind = BlockKind::Action;
  std::string text;
  std::vector<Mark> marks;
  bool dual = false;               // second cue of a dual-dialogue pair
  bool page_break_before = false;
  std::string note;                // empty means no note
  std::optional<TagColour> tag;
  bool bookmark = false;
  std::optional<std::uint16_t> story_day;
  std::optional<std::uint8_t> revision;
  std::optional<std::string> scene_number;  // set or locked by the writer; may be empty
  std::optional<PageLock> page_lock;
  std::vector<Comment> comments;   // oldest first
  std::vector<Alternate> alternates;
  std::size_t alternate_at = 0;    // place of the wording in use among all wordings

  // A block of the given kind and text with every other field empty.
  static Block make(BlockKind kind, std::string text = {});

  // Right to left: the text's base direction, or for a neutral text the
  // script language (Urdu only). Defined in `lang`.
  bool is_rtl(Language language) const;

  // Same kind, text, marks (in order), dual and page break; nothing else compared.
  static bool same_content(const Block& a, const Block& b);
  // Every wording in order: the alternates with the one in use inserted at
  // min(alternate_at, alternates.size()). Never empty.
  std::vector<Alternate> versions() const;
  // The block with wording `index` (mod the number of wordings) in use.
  Block with_alternate(std::size_t index) const;
  Block with_marks(std::vector<Mark> new_marks) const;

  bool operator==(const Block&) const = default;
};

struct TitleField {
  std::string key;
  std::string value;
  std::vector<Mark> marks;            // over `value`
  std::optional<std::uint8_t> size;   // points; none means automatic
  std::optional<Align> align;         // none means the layout's own
  bool hidden = false;                // kept in the document, left out of exports

  bool operator==(const TitleField&) const = default;
};

struct TitlePage {
  std::vector<TitleField> fields;

  // First field whose key equals `key` with ASCII letters folded.
  const TitleField* field(std::string_view key) const;
  std::optional<std::string_view> field_value(std::string_view key) const;
  std::optional<std::string_view> title() const;
  // The "episode title" field's value, trimmed; none when absent or blank.
  std::optional<std::string_view> episode_title() const;
  // The "source" field's value, trimmed, when it reads as an episode label.
  std::optional<std::string_view> episode_label() const;

  bool operator==(const TitlePage&) const = default;
};

struct Profile {
  std::string name;
  std::string note;
  std::vector<std::string> also;   // other forms of the name used in cues
  std::optional<std::string> voice;

  bool operator==(const Profile&) const = default;
};

// The script's own words for the script terms, keyed by (right-to-left side,
// keyword). Holds overrides only; `set` keeps it so. Defined in `lang`.
struct Vocabulary {
  using Key = std::pair<bool, Keyword>;
  std::map<Key, std::string> words;

  std::optional<std::string_view> get(bool rtl, Keyword keyword) const;
  std::string_view word(bool rtl, Keyword keyword) const;
  void set(bool rtl, Keyword keyword, std::string_view word);

  bool operator==(const Vocabulary&) const = default;
};

struct ScriptSettings {
  Language language = Language::English;
  Numerals numerals = Numerals::Western;
  Paper paper = Paper::UsLetter;
  bool scene_numbers = false;
  bool auto_continued = true;
  std::uint8_t revision = 0;          // 0 means none
  bool mark_revisions = false;
  UrduFace urdu_face = UrduFace::Gulzar;
  Spacing urdu_spacing = Spacing::Normal;
  Format urdu_format = Format::Screenplay;
  bool episode_header = false;
  bool scene_per_page = false;

  bool operator==(const ScriptSettings&) const = default;
};

struct WritingDay {
  std::string day;                          // YYYY-MM-DD, one record per day
  std::array<std::uint32_t, 24> hours{};    // words added in each local hour
  std::uint32_t start = 0;                  // word total when the record began
  std::uint32_t finish = 0;                 // word total at the latest tally

  // start plus the hourly counts (saturating), or finish when that is greater.
  std::uint32_t credited_level() const;

  bool operator==(const WritingDay&) const = default;
};

// One scene of a script: its heading text (borrowed from the block), the
// heading's index in `Script::blocks` and its ordinal counted from 1.
struct SceneRef {
  std::string_view text;
  std::size_t index = 0;
  std::size_t ordinal = 0;

  bool operator==(const SceneRef&) const = default;
};

struct Script {
  TitlePage title;
  std::vector<Block> blocks;
  std::vector<Profile> profiles;
  std::vector<WritingDay> writing;   // oldest first
  Vocabulary vocabulary;
  ScriptSettings settings;

  // Queries, defined in `script`.
  // Every scene heading in block order.
  std::vector<SceneRef> scenes() const;
  // The number each scene shows, one per scene heading: 1, 2, ... unless some
  // heading carries a scene number, then kept numbers with letter labels around them.
  std::vector<std::string> scene_numbers() const;
  bool has_scene_number_overrides() const;
  bool has_page_locks() const;
  // Per scene heading, the story day in force (the latest one set so far).
  std::vector<std::optional<std::uint16_t>> scene_story_days() const;
  // The profile name a cue stands for through the profiles' other spellings,
  // else the cue's own name part.
  std::string_view canonical_cue_name(std::string_view cue) const;
  // The first profile named like the cue (upper-cased); other spellings not consulted.
  const Profile* find_profile(std::string_view cue) const;
  // Per block: the cue gets the automatic continued mark.
  std::vector<bool> continued_cues() const;
  // Runs of non-white-space characters over the text of every block.
  std::size_t word_count() const;

  bool operator==(const Script&) const = default;
};

// ---- diagnostic text ----------------------------------------------------

// `Name { field: value, ... }`; strings quoted with escapes, absent optionals
// `None`, present ones `Some(value)`, lists `[a, b]`, enumerations by variant.
std::string debug_text(const Emphasis&);
std::string debug_text(const Mark&);
std::string debug_text(const Comment&);
std::string debug_text(const Alternate&);
std::string debug_text(const PageLock&);
std::string debug_text(const Block&);
std::string debug_text(const TitleField&);
std::string debug_text(const TitlePage&);
std::string debug_text(const Profile&);
std::string debug_text(const Vocabulary&);
std::string debug_text(const ScriptSettings&);
std::string debug_text(const WritingDay&);
std::string debug_text(const Script&);

std::ostream& operator<<(std::ostream&, BlockKind);
std::ostream& operator<<(std::ostream&, TagColour);
std::ostream& operator<<(std::ostream&, Align);
std::ostream& operator<<(std::ostream&, Keyword);
std::ostream& operator<<(std::ostream&, Language);
std::ostream& operator<<(std::ostream&, Numerals);
std::ostream& operator<<(std::ostream&, Paper);
std::ostream& operator<<(std::ostream&, UrduFace);
std::ostream& operator<<(std::ostream&, Spacing);
std::ostream& operator<<(std::ostream&, Format);
std::ostream& operator<<(std::ostream&, const Emphasis&);
std::ostream& operator<<(std::ostream&, const Mark&);
std::ostream& operator<<(std::ostream&, const Comment&);
std::ostream& operator<<(std::ostream&, const Alternate&);
std::ostream& operator<<(std::ostream&, const PageLock&);
std::ostream& operator<<(std::ostream&, const Block&);
std::ostream& operator<<(std::ostream&, const TitleField&);
std::ostream& operator<<(std::ostream&, const TitlePage&);
std::ostream& operator<<(std::ostream&, const Profile&);
std::ostream& operator<<(std::ostream&, const Vocabulary&);
std::ostream& operator<<(std::ostream&, const ScriptSettings&);
std::ostream& operator<<(std::ostream&, const WritingDay&);
std::ostream& operator<<(std::ostream&, const Script&);
std::ostream& operator<<(std::ostream&, const SceneRef&);

}  // namespace qirt
