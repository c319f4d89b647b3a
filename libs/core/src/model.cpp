/*
 * Renders the script model as one-line debug text of the form `Name { field: value }`, and names
 * the values of its enums. Each debug_text overload for a struct writes into a string, mostly
 * through Writer, which passes each value to an overload of put. put in turn calls variant_name
 * for enums and debug_text for nested structs, so a whole Script unfolds recursively. The stream
 * operators only forward to these functions, so streamed and returned text are the same.
 */
#include "qirt/core/model.hpp"

#include <cstdio>
#include <type_traits>

namespace qirt {

// The enum's number is the index and is not checked, so the names must stand in the order of the
// enumerators, with one for each. The same holds for the other variant_name tables below.
std::string_view variant_name(BlockKind v) {
  static constexpr std::string_view names[] = {"SceneHeading", "Action",     "Character",
                                               "Parenthetical", "Dialogue",  "Transition",
                                               "Shot",          "Centered",  "Lyric"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(TagColour v) {
  static constexpr std::string_view names[] = {"Rose", "Orange", "Green", "Blue", "Violet"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Align v) {
  static constexpr std::string_view names[] = {"Start", "Center", "End"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Keyword v) {
  static constexpr std::string_view names[] = {"Interior", "Exterior", "InteriorExterior",
                                               "Day",      "Night",    "Continued",
                                               "More",     "CutTo"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Language v) {
  static constexpr std::string_view names[] = {"English", "Urdu", "Bilingual"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Numerals v) {
  static constexpr std::string_view names[] = {"Western", "Urdu"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Paper v) {
  static constexpr std::string_view names[] = {"UsLetter", "A4"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(UrduFace v) {
  static constexpr std::string_view names[] = {"Gulzar", "NotoNastaliq"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Spacing v) {
  static constexpr std::string_view names[] = {"Tight", "Normal", "Loose", "Looser"};
  return names[static_cast<std::size_t>(v)];
}
std::string_view variant_name(Format v) {
  static constexpr std::string_view names[] = {"Screenplay", "Drama"};
  return names[static_cast<std::size_t>(v)];
}

namespace {

// bool is an integral type too. This plain overload is preferred to the template below, which
// would print 1 or 0.
void put(std::string& out, bool v) { out += v ? "true" : "false"; }

template <class T>
  requires std::is_integral_v<T>
void put(std::string& out, T v) {
  out += std::to_string(v);
}
void put(std::string& out, std::uint8_t v) { out += std::to_string(static_cast<unsigned>(v)); }

template <class E>
  requires std::is_enum_v<E>
void put(std::string& out, E v) {
  // An enum gets no quotes, so Paper::A4 prints as A4 while the string "A4" prints as "A4" with
  // them. An enum without a variant_name overload does not compile here.
  out += variant_name(v);
}

// Quoted, with quote, backslash and every control character escaped, so the
// text is unambiguous whatever the string holds.
void put(std::string& out, std::string_view s) {
  out += '"';
  // Read as unsigned char so that bytes from 0x80 up are not negative and taken for control
  // characters. They are copied as they are, which keeps Urdu text readable.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}
void put(std::string& out, const std::string& s) { put(out, std::string_view(s)); }

// Takes the structs that have a debug_text overload, which is how one struct prints inside
// another. The constraint keeps numbers and strings out of this overload.
template <class T>
  requires requires(const T& t) { debug_text(t); }
void put(std::string& out, const T& v) {
  out += debug_text(v);
}

template <class T>
void put(std::string& out, const std::optional<T>& v) {
  // An empty optional prints None, and a held value is wrapped, so an optional holding 3 prints
  // Some(3). This keeps an absent string apart from an empty one, which prints Some("").
  if (!v) {
    out += "None";
    return;
  }
  out += "Some(";
  put(out, *v);
  out += ")";
}

// Gives vectors and arrays the same form: [1, 2], or [] when there are no items. The comma goes
// before each item but the first, so none trails.
template <class T>
void put_list(std::string& out, const T& items) {
  out += "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    put(out, item);
  }
  out += "]";
}
template <class T>
void put(std::string& out, const std::vector<T>& v) {
  put_list(out, v);
}
template <class T, std::size_t N>
void put(std::string& out, const std::array<T, N>& v) {
  put_list(out, v);
}

// Builds `Name { a: 1, b: "x" }`. Values go through `put`, overloaded below.
class Writer {
 public:
  // Writes the name and opening brace at once. Only a reference to `out` is kept, so the string
  // must outlive the writer.
  explicit Writer(std::string& out, std::string_view name) : out_(out) {
    out_ += name;
    out_ += " {";
  }
  template <class T>
  Writer& field(std::string_view name, const T& value) {
    // The first field follows the brace after a space and later ones follow a comma; done() uses
    // the same flag.
    out_ += first_ ? " " : ", ";
    first_ = false;
    out_ += name;
    out_ += ": ";
    // For a bool or std::string, argument lookup does not reach this namespace, so a put overload
    // for such a type must be declared above this class to be found.
    put(out_, value);
    // Returning the writer lets calls be chained on a temporary, which lives until the end of the
    // full statement.
    return *this;
  }
  // Must be the last call, because no destructor closes the brace. Without fields the result is
  // `Name {}`.
  void done() { out_ += first_ ? "}" : " }"; }

 private:
  std::string& out_;
  bool first_ = true;
};

template <class T>
std::ostream& print(std::ostream& os, const T& v) {
  return os << debug_text(v);
}

}  // namespace

std::string debug_text(const Emphasis& v) {
  std::string out;
  Writer(out, "Emphasis").field("bold", v.bold).field("italic", v.italic).field("underline", v.underline).done();
  return out;
}

std::string debug_text(const Mark& v) {
  std::string out;
  Writer(out, "Mark").field("start", v.start).field("end", v.end).field("emphasis", v.emphasis).done();
  return out;
}

std::string debug_text(const Comment& v) {
  std::string out;
  Writer(out, "Comment")
      .field("quote", v.quote)
      .field("text", v.text)
      .field("author", v.author)
      .field("day", v.day)
      .field("resolved", v.resolved)
      .done();
  return out;
}

std::string debug_text(const Alternate& v) {
  std::string out;
  Writer(out, "Alternate").field("text", v.text).field("marks", v.marks).done();
  return out;
}

std::string debug_text(const PageLock& v) {
  std::string out;
  Writer(out, "PageLock").field("label", v.label).field("continued", v.continued).done();
  return out;
}

// Fields are listed by hand and print in this order, so a member added to Block stays out of the
// text until it gets a field call here. The same goes for the other structs. The marks, comments
// and alternates unfold through put and their own debug_text.
std::string debug_text(const Block& v) {
  std::string out;
  Writer(out, "Block")
      .field("kind", v.kind)
      .field("text", v.text)
      .field("marks", v.marks)
      .field("dual", v.dual)
      .field("page_break_before", v.page_break_before)
      .field("note", v.note)
      .field("tag", v.tag)
      .field("bookmark", v.bookmark)
      .field("story_day", v.story_day)
      .field("revision", v.revision)
      .field("scene_number", v.scene_number)
      .field("page_lock", v.page_lock)
      .field("comments", v.comments)
      .field("alternates", v.alternates)
      .field("alternate_at", v.alternate_at)
      .done();
  return out;
}

std::string debug_text(const TitleField& v) {
  std::string out;
  Writer(out, "TitleField")
      .field("key", v.key)
      .field("value", v.value)
      .field("marks", v.marks)
      .field("size", v.size)
      .field("align", v.align)
      .field("hidden", v.hidden)
      .done();
  return out;
}

std::string debug_text(const TitlePage& v) {
  std::string out;
  Writer(out, "TitlePage").field("fields", v.fields).done();
  return out;
}

std::string debug_text(const Profile& v) {
  std::string out;
  Writer(out, "Profile")
      .field("name", v.name)
      .field("note", v.note)
      .field("also", v.also)
      .field("voice", v.voice)
      .done();
  return out;
}

// Written by hand because the entries have a pair as key rather than a field name. One override
// prints as `Vocabulary { words: { (false, Interior): "INNEN" } }`, where false means left to
// right.
std::string debug_text(const Vocabulary& v) {
  std::string out = "Vocabulary { words: {";
  bool first = true;
  for (const auto& [key, word] : v.words) {
    out += first ? " " : ", ";
    first = false;
    out += "(";
    put(out, key.first);
    out += ", ";
    put(out, key.second);
    out += "): ";
    put(out, word);
  }
  // With no entries the inner braces close without a space, giving `Vocabulary { words: {} }`.
  out += first ? "} }" : " } }";
  return out;
}

std::string debug_text(const ScriptSettings& v) {
  std::string out;
  Writer(out, "ScriptSettings")
      .field("language", v.language)
      .field("numerals", v.numerals)
      .field("paper", v.paper)
      .field("scene_numbers", v.scene_numbers)
      .field("auto_continued", v.auto_continued)
      .field("revision", v.revision)
      .field("mark_revisions", v.mark_revisions)
      .field("urdu_face", v.urdu_face)
      .field("urdu_spacing", v.urdu_spacing)
      .field("urdu_format", v.urdu_format)
      .field("episode_header", v.episode_header)
      .field("scene_per_page", v.scene_per_page)
      .done();
  return out;
}

std::string debug_text(const WritingDay& v) {
  std::string out;
  Writer(out, "WritingDay")
      .field("day", v.day)
      .field("hours", v.hours)
      .field("start", v.start)
      .field("finish", v.finish)
      .done();
  return out;
}

// Unfolds everything below it, each block with its comments and alternates included. The full text
// is built in memory before a stream sees any of it, so its size grows with the script.
std::string debug_text(const Script& v) {
  std::string out;
  Writer(out, "Script")
      .field("title", v.title)
      .field("blocks", v.blocks)
      .field("profiles", v.profiles)
      .field("writing", v.writing)
      .field("vocabulary", v.vocabulary)
      .field("settings", v.settings)
      .done();
  return out;
}

// Enums stream as the bare enumerator name, without the type's name. The structs further down go
// through print and so through debug_text.
std::ostream& operator<<(std::ostream& os, BlockKind v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, TagColour v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Align v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Keyword v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Language v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Numerals v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Paper v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, UrduFace v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Spacing v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, Format v) { return os << variant_name(v); }
std::ostream& operator<<(std::ostream& os, const Emphasis& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Mark& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Comment& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Alternate& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const PageLock& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Block& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const TitleField& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const TitlePage& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Profile& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Vocabulary& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const ScriptSettings& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const WritingDay& v) { return print(os, v); }
std::ostream& operator<<(std::ostream& os, const Script& v) { return print(os, v); }

// Sets only the kind and the text; the other members keep what default construction gives them.
// The text is taken by value and moved in, so a caller that passes a temporary or moves its string
// avoids a copy.
Block Block::make(BlockKind kind, std::string text) {
  Block block;
  block.kind = kind;
  block.text = std::move(text);
  return block;
}

}  // namespace qirt
