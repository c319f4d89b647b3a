/*
 * Supplies the pictures and label text for command rows. A macro turns each drawing into an
 * accessor that builds its handle once, and a switch picks an accessor by the command's kind
 * number, sometimes looking at a second field of the action. Label text is split into coloured
 * spans where the query matched, or left as one run when it cannot or need not be split. The app's
 * own icon is rendered to pixels once and then handed out from a kept copy.
 */
#include "app/view/command_icons.hpp"

#include "app/editing/palette.hpp"
#include "app/files/home_icons.hpp"
#include "app/ui/script_text.hpp"
#include "app/view/frame_icons.hpp"
#include "app/view/icons.hpp"
#include "app/view/status_icons.hpp"
#include "qirt/core/text.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/render/icon.hpp"

namespace qirt::view {

namespace icons {

// Defines one accessor per drawing. The static is built on the first call, even when threads race
// for it, and lives until the program ends, so callers may hold the reference. Views that are
// rebuilt often thus reuse one handle instead of making a new one each time.
#define QIRT_ICON(name, body)                           \
  const gui::SvgHandle& name() {                        \
    static const gui::SvgHandle h = stroked_icon(body); \
    return h;                                           \
  }

// The drawings share one coordinate square with its middle at 10, 10: redo is undo mirrored about
// x = 10, for instance. A new drawing should keep to the same bounds, here under 18, to match in
// size. Bodies written over several lines join into one string, so a piece that breaks off inside
// path data must go on with a command letter, as the sun's does with M, or two numbers would run
// together.
QIRT_ICON(note_card, "<rect x=\"4.25\" y=\"3.75\" width=\"11.5\" height=\"12.5\" rx=\"2\"/><path d=\"M7 8h6M7 11.5h4\"/>")
QIRT_ICON(bookmark, "<path d=\"M6 3.5h8v13l-4-3-4 3z\"/>")
QIRT_ICON(speech_bubble, "<path d=\"M4 5.5A2 2 0 0 1 6 3.5h8a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H9l-4 3v-3A2 2 0 0 1 4 11.5z\"/>")
QIRT_ICON(opposed_arrows, "<path d=\"M4 7h11M12 4l3 3-3 3M16 13H5M8 10l-3 3 3 3\"/>")
QIRT_ICON(sparkles, "<path d=\"M8 3.5l1.3 3.7L13 8.5l-3.7 1.3L8 13.5 6.7 9.8 3 8.5l3.7-1.3zM14.5 12l.6 1.9 1.9.6-1.9.6-.6 1.9-.6-1.9-1.9-.6 1.9-.6z\"/>")
QIRT_ICON(kind_lines, "<path d=\"M4 6h9M4 10h6M4 14h8M14.5 8.5L17 10l-2.5 1.5\"/>")
QIRT_ICON(tray_up, "<path d=\"M10 12.25V3.75M6.75 7L10 3.75L13.25 7\"/><path d=\"M3.75 12.75V15.25H16.25V12.75\"/>")
QIRT_ICON(zoom_in, "<circle cx=\"8.75\" cy=\"8.75\" r=\"5\"/><path d=\"M12.5 12.5L16.75 16.75M8.75 6.75v4M6.75 8.75h4\"/>")
QIRT_ICON(zoom_out, "<circle cx=\"8.75\" cy=\"8.75\" r=\"5\"/><path d=\"M12.5 12.5L16.75 16.75M6.75 8.75h4\"/>")
QIRT_ICON(translation, "<path d=\"M3 15.5l3.25-9 3.25 9M4.3 12h3.9\"/>"
                       "<path d=\"M11.5 5h5.5M14.25 3.5V5M16 5c-.6 3-2.4 5.3-4.5 6.5M12.75 8c1 1.6 2.4 2.8 4 3.5\"/>")
QIRT_ICON(hash, "<path d=\"M8.25 3.5l-1.5 13M13.25 3.5l-1.5 13M4.25 7.5h12M3.75 12.5h12\"/>")
QIRT_ICON(page_lines, "<path d=\"M11 2.75H5.25V17.25H14.75V6.5Z\"/><path d=\"M11 2.75V6.5H14.75\"/>"
                      "<path d=\"M7.75 10.25h4.5M7.75 13.25h4.5\"/>")
QIRT_ICON(floppy, "<path d=\"M4.75 3.5h8.75l3 3v9a1 1 0 0 1-1 1h-10.75a1 1 0 0 1-1-1v-11a1 1 0 0 1 1-1z\"/>"
                  "<path d=\"M7 3.5v3.75h5.5V3.5M6.5 16.5v-5h7v5\"/>")
QIRT_ICON(undo, "<path d=\"M7.5 5L4 8.5 7.5 12\"/><path d=\"M4 8.5h7.5a4 4 0 0 1 0 8H9\"/>")
QIRT_ICON(redo, "<path d=\"M12.5 5L16 8.5 12.5 12\"/><path d=\"M16 8.5H8.5a4 4 0 0 0 0 8H11\"/>")
QIRT_ICON(italic, "<path d=\"M9 4.5h6M5 15.5h6M12 4.5L8 15.5\"/>")
QIRT_ICON(underline, "<path d=\"M6 3.75v5.75a4 4 0 0 0 8 0V3.75M5 16.5h10\"/>")
QIRT_ICON(bold, "<path d=\"M6 4h4.75a3 3 0 0 1 0 6H6zM6 10h5.5a3 3 0 0 1 0 6H6z\"/>")
QIRT_ICON(keyboard, "<rect x=\"2.5\" y=\"5.5\" width=\"15\" height=\"9\" rx=\"1.5\"/>"
                    "<path d=\"M5.5 8.5h1M9.5 8.5h1M13.5 8.5h1M7 11.5h6\"/>")
QIRT_ICON(clock_back, "<path d=\"M4.5 10a5.5 5.5 0 1 0 1.6-3.9\"/><path d=\"M4.25 3.5v3h3M10 7v3.25l2.25 1.5\"/>")
QIRT_ICON(corners, "<path d=\"M3.75 7.25v-3.5h3.5M12.75 3.75h3.5v3.5M16.25 12.75v3.5h-3.5M7.25 16.25h-3.5v-3.5\"/>")
QIRT_ICON(pencil_line, "<path d=\"M5 13l1-3.5 6-6 2.5 2.5-6 6zM3.5 16.5h13\"/>")
QIRT_ICON(tiles, "<rect x=\"3\" y=\"3.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>"
                 "<rect x=\"11\" y=\"3.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>"
                 "<rect x=\"3\" y=\"10.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>"
                 "<rect x=\"11\" y=\"10.75\" width=\"6\" height=\"5.5\" rx=\"1.25\"/>")
QIRT_ICON(bars, "<path d=\"M4.5 16V9M8.5 16V4.5M12.5 16V11M16.5 16V7\"/>")
QIRT_ICON(two_sheets, "<rect x=\"6.5\" y=\"3.25\" width=\"9.5\" height=\"11\" rx=\"1.5\"/>"
                      "<path d=\"M4 6.5v8.75a1.5 1.5 0 0 0 1.5 1.5h7.25\"/>")
QIRT_ICON(clapperboard, "<rect x=\"3.5\" y=\"8\" width=\"13\" height=\"8.5\" rx=\"1.5\"/>"
                        "<path d=\"M3.75 8L3.25 5.25 15.5 3l.5 2.75M7 4.6l1.75 2.6M11 3.85l1.75 2.65\"/>")
QIRT_ICON(one_line, "<path d=\"M3.5 10h13\"/><path d=\"M5 6h10M5 14h10\" stroke-opacity=\"0.35\"/>")
QIRT_ICON(sun, "<circle cx=\"10\" cy=\"10\" r=\"3.25\"/>"
               "<path d=\"M10 2.75v1.5M10 15.75v1.5M2.75 10h1.5M15.75 10h1.5M4.9 4.9l1.05 1.05M14.05 14.05l1.05 1.05"
               "M4.9 15.1l1.05-1.05M14.05 5.95l1.05-1.05\"/>")
QIRT_ICON(moon, "<path d=\"M15.75 12.25A6.5 6.5 0 0 1 7.75 4.25a6.5 6.5 0 1 0 8 8z\"/>")
QIRT_ICON(sliders, "<path d=\"M3.5 6h7M14.5 6h2M3.5 10h2M9.5 10h7M3.5 14h8M15.5 14h1\"/>"
                   "<circle cx=\"12.5\" cy=\"6\" r=\"2\"/><circle cx=\"7.5\" cy=\"10\" r=\"2\"/>"
                   "<circle cx=\"13.5\" cy=\"14\" r=\"2\"/>")

QIRT_ICON(two_columns, "<rect x=\"3.5\" y=\"4\" width=\"13\" height=\"12\" rx=\"2\"/><path d=\"M10 4v12M5.5 8h2.5M5.5 11h2.5M12 8h2.5M12 11h2.5\"/>")
QIRT_ICON(calendar, "<rect x=\"3.5\" y=\"4.5\" width=\"13\" height=\"12\" rx=\"2\"/><path d=\"M3.5 8.5h13M7 3v3M13 3v3\"/>")
QIRT_ICON(colour_drop, "<path d=\"M10 3.5c2.5 3.2 4.5 5.6 4.5 8a4.5 4.5 0 0 1-9 0c0-2.4 2-4.8 4.5-8z\"/>")
QIRT_ICON(arrow_up, "<path d=\"M10 16V4M5.5 8.5L10 4l4.5 4.5\"/>")
QIRT_ICON(arrow_down, "<path d=\"M10 4v12M5.5 11.5L10 16l4.5-4.5\"/>")
QIRT_ICON(line_plus, "<path d=\"M4 6h8M4 10h6M4 14h5M14.5 11v6M11.5 14h6\"/>")

#undef QIRT_ICON

}  // namespace icons

// The case labels are the raw values of the action's `kind`, so renumbering the kinds means
// changing them here as well. A kind without a case, such as 8 to 11, gets the sliders; because of
// that default the compiler will not point out a new kind that was left out.
const gui::SvgHandle& command_icon(const CommandAction& action) {
  switch (action.kind) {
    case 0: case 69: return home::icons::folder();
    case 1: case 25: case 45: return icons::tray_up();
    case 2: return icons::sidebar();
    case 3: case 6: return icons::zoom_in();
    case 4: return icons::zoom_out();
    case 5: case 26: return icons::magnifier();
    case 7: case 16: case 18: return icons::translation();
    case 12: case 23: case 58: return icons::kind_lines();
    case 13: case 14: return icons::sparkles();
    case 15: return icons::hash();
    case 17: return icons::page_lines();
    case 19: return icons::new_page();
    case 20: case 29: return icons::floppy();
    case 21: return icons::undo();
    case 22: return icons::redo();
    // Italic is tested first, so an action with both flags shows italic; with neither it shows
    // bold.
    case 24: return action.italic ? icons::italic() : action.underline ? icons::underline() : icons::bold();
    case 27: case 57: return icons::keyboard();
    case 28: case 41: case 46: return icons::clock_back();
    case 30: return icons::corners();
    case 31: case 32: case 35: return icons::pencil_line();
    case 36: return icons::tiles();
    case 37: return icons::bars();
    case 38: return icons::house();
    case 39: return icons::check();
    case 40: return icons::speaker();
    case 43: return icons::download();
    case 44: case 71: return icons::information();
    case 47: return icons::note_card();
    case 48: case 49: return icons::speech_bubble();
    case 50: case 51: case 52: case 53: case 54: return icons::two_sheets();
    case 55: case 56: return icons::opposed_arrows();
    case 59: case 70: return icons::clapperboard();
    case 60: case 61: return icons::bookmark();
    case 63: return icons::one_line();
    // The icon follows the action's argument: 1 gives the sun and anything else the moon.
    case 64: return action.argument == 1 ? icons::sun() : icons::moon();
    case 67: return action.argument == 0 ? icons::chevron_up() : icons::chevron_down();
    case 68: return icons::cross();
    default: return icons::sliders();
  }
}

// Colours the characters of `label` that the query matched. With matches at 0 and 5, "Save as"
// becomes four spans: "S" in the accent, "ave " plain, "a" in the accent and "s" plain. The text
// is the same either way; only the colours differ.
gui::Element highlighted_text(std::string_view label, std::string_view query, gui::Color colour) {
  // The fallback: the whole label as one run in one colour. It turns wrapping off just as the
  // spans below do, so a label stays on one line whether or not it matches.
  const auto plain = [&] {
    gui::Text t = ui::colored_text(label, 13.0f, colour);
    t.wrapping(gui::Wrapping::None);
    return gui::Element(std::move(t));
  };
  // Arabic letters take their shape from their neighbours, so such a label stays in one run rather
  // than being cut between joined letters.
  if (ui::has_arabic_letter(label)) return plain();
  // No match and a match without positions, as an empty query might give, both end in the plain
  // label. The positions must be ascending and count characters, because the loop below passes
  // over them once.
  const std::optional<std::vector<std::size_t>> matched = palette::matched_positions(label, query);
  if (!matched || matched->empty()) return plain();
  const gui::Color accent_text = palette_colour(19);
  std::vector<gui::Span> spans;
  std::size_t index = 0, next = 0;  // characters counted, and the next matched position to meet
  // Two counters run side by side: `at` is a byte offset moved on by the decoder, and `index`
  // counts characters. After a two-byte letter at the start, `at` is 2 but `index` is 1, and the
  // matched positions compare with `index`.
  for (std::size_t at = 0; at < label.size(); ++index) {
    const std::size_t from = at;
    (void)text::decode(label, at);
    while (next < matched->size() && (*matched)[next] < index) ++next;
    // `next` is not moved on after a hit; the loop above does that at the following character,
    // which also steps over a position listed twice.
    const bool hit = next < matched->size() && (*matched)[next] == index;
    const gui::Color c = hit ? accent_text : colour;
    // A new span starts only where the colour changes, so neighbouring hits share one. The empty
    // test comes first because `back()` needs a span to look at.
    if (spans.empty() || !(spans.back().color == c))
      spans.push_back({"", ui::figtree(gui::Font::Weight::Normal), 13.0f, c});
    // Copies all the bytes of the character just decoded, so a span never ends in the middle of
    // one.
    spans.back().text.append(label, from, at - from);
  }
  gui::RichText t = gui::rich_text(std::move(spans));
  t.wrapping(gui::Wrapping::None);
  return t;
}

// The lambda runs on the first call only; later calls return the kept image. A failed render is
// kept as well, so an empty image stays for the rest of the run and is not tried again.
gui::Image cached_handle() {
  static const gui::Image image = [] {
    // The 216 here must equal the two below: in RGBA that makes 216 × 216 × 4 = 186,624 bytes, and
    // the image is told its size separately from the pixels.
    auto pixels = icon::render_icon(216);
    if (!pixels) return gui::Image{};
    return gui::Image::from_rgba(216, 216, std::move(*pixels));
  }();
  return image;
}

}  // namespace qirt::view
