/*
 * Gathers plain value records for colours and widget looks. Six base colours make a Palette, a
 * Theme pairs that palette with the colours derived from it, and a style function turns a theme,
 * for most widgets together with the widget's current status, into the record its drawing reads.
 * The std::function aliases have the same signatures as the declared default functions, so an
 * application can put its own function in the place of a default. The records hold no pointers to
 * a theme or a widget; apart from TextStyle they compare member by member, so two results can be
 * checked for a difference.
 */
#pragma once
// Themes and the style records of the built-in widgets, each with its statuses.

#include <functional>
#include <optional>
#include <string>

#include "qirt/gui/geometry.hpp"

namespace qirt::gui {

// The member order matters to aggregate initialisation: a list of six colours is read as
// background, text, primary, success, warning, danger.
struct Palette {
  Color background, text, primary, success, warning, danger;
  bool operator==(const Palette&) const = default;
  static Palette light();
  static Palette dark();
};

struct ColorPair {
  Color color, text;
  bool operator==(const ColorPair&) const = default;
};

struct ColorGroup {
  ColorPair base, weak, strong;
  bool operator==(const ColorGroup&) const = default;
};

// Colours derived from the six base colours for the default styles.
struct ExtendedPalette {
  // A stored flag that takes part in equality, so palettes with the same colours but different
  // flags are unequal.
  bool is_dark = false;
  ColorGroup background, primary, secondary, success, warning, danger;
  bool operator==(const ExtendedPalette&) const = default;
  static ExtendedPalette generate(const Palette& p);
};

// The extended colours are stored, not worked out on access: assigning `palette` alone leaves
// `extended` as it was, so a change of base colours goes through custom(). The name counts in
// equality too, so two themes of the same colours under different names differ.
struct Theme {
  std::string name;
  Palette palette;
  ExtendedPalette extended;
  bool operator==(const Theme&) const = default;
  static Theme custom(std::string name, Palette palette);
  static Theme light() { return custom("Light", Palette::light()); }
  static Theme dark() { return custom("Dark", Palette::dark()); }
};

struct TextStyle {
  Color color = Color::black;
};

Color mix(Color a, Color b, float factor);
float luminance(Color c);

struct ContainerStyle {
  // None is distinct from any colour, so a container style can leave the text colour open.
  std::optional<Color> text_color;
  Background background;
  Border border;
  Shadow shadow;
  bool snap = false;  // align the box to device pixels
  bool operator==(const ContainerStyle&) const = default;
};
using ContainerStyleFn = std::function<ContainerStyle(const Theme&)>;
ContainerStyle transparent_container(const Theme&);
ContainerStyle rounded_box(const Theme&);

// One value at a time: a button cannot be reported as both hovered and pressed, so a style
// function needs one branch for each state.
enum class ButtonStatus : uint8_t { Active, Hovered, Pressed, Disabled };
struct ButtonStyle {
  Background background;
  Color text_color = Color::black;
  Border border;
  Shadow shadow;
  bool snap = false;
  bool operator==(const ButtonStyle&) const = default;
};
using ButtonStyleFn = std::function<ButtonStyle(const Theme&, ButtonStatus)>;
ButtonStyle primary_button(const Theme&, ButtonStatus);
ButtonStyle text_button(const Theme&, ButtonStatus);

// Focus and hover can hold together, which one enum value could not tell: a focused input under
// the cursor is {Focused, true}, and it compares unequal to {Focused, false}.
struct TextInputStatus {
  enum class Kind : uint8_t { Active, Hovered, Focused, Disabled } kind = Kind::Active;
  bool is_hovered = false;  // with Focused
  bool operator==(const TextInputStatus&) const = default;
};
struct TextInputStyle {
  Background background;
  Border border;
  Color icon, placeholder, value, selection;
  bool operator==(const TextInputStyle&) const = default;
};
using TextInputStyleFn = std::function<TextInputStyle(const Theme&, TextInputStatus)>;
TextInputStyle default_text_input(const Theme&, TextInputStatus);
struct TextEditorStyle {
  Background background;
  Border border;
  Color placeholder, value, selection;
  bool operator==(const TextEditorStyle&) const = default;
};
using TextEditorStatus = TextInputStatus;
using TextEditorStyleFn = std::function<TextEditorStyle(const Theme&, TextEditorStatus)>;
// TextEditorStatus is an alias of TextInputStatus, not a type of its own, so overloads that differ
// only in these two would clash.
TextEditorStyle default_text_editor(const Theme&, TextEditorStatus);

// The switch position is kept apart from the kind, which gives six combinations: a disabled
// toggler can still be drawn differently when on and when off.
struct TogglerStatus {
  enum class Kind : uint8_t { Active, Hovered, Disabled } kind = Kind::Active;
  bool is_toggled = false;
  bool operator==(const TogglerStatus&) const = default;
};
struct TogglerStyle {
  Color background;
  float background_border_width = 0;
  Color background_border_color;
  Color foreground;
  float foreground_border_width = 0;
  Color foreground_border_color;
  std::optional<Color> text_color;
  std::optional<Radius> border_radius;  // none: fully round
  // With the toggler's default size of 16, a ratio of 0.1 gives an inset of 1.6.
  float padding_ratio = 0.1f;           // the knob's inset, as a share of the size
  bool operator==(const TogglerStyle&) const = default;
};
using TogglerStyleFn = std::function<TogglerStyle(const Theme&, TogglerStatus)>;
TogglerStyle default_toggler(const Theme&, TogglerStatus);

struct ScrollableStatus {
  enum class Kind : uint8_t { Active, Hovered, Dragged } kind = Kind::Active;
  bool is_scrollbar_hovered = false;
  bool operator==(const ScrollableStatus&) const = default;
};
struct Scroller {
  Color color;
  Border border;
  bool operator==(const Scroller&) const = default;
};
struct Rail {
  Background background;
  Border border;
  Scroller scroller;
  bool operator==(const Rail&) const = default;
};
struct AutoScrollStyle {
  Background background;
  Border border;
  Shadow shadow;
  Color icon;
  bool operator==(const AutoScrollStyle&) const = default;
};
struct ScrollableStyle {
  ContainerStyle container;
  Rail vertical_rail;
  Rail horizontal_rail;
  Background gap;  // the corner where both rails meet
  AutoScrollStyle auto_scroll;
  bool operator==(const ScrollableStyle&) const = default;
};
using ScrollableStyleFn = std::function<ScrollableStyle(const Theme&, ScrollableStatus)>;
ScrollableStyle default_scrollable(const Theme&, ScrollableStatus);

enum class SvgStatus : uint8_t { Idle, Hovered };
// The renderer's draw_svg takes an optional colour of the same form: none paints the drawing in
// its own colours, while a colour uses the drawing as a mask.
struct SvgStyle {
  std::optional<Color> color;
  bool operator==(const SvgStyle&) const = default;
};
using SvgStyleFn = std::function<SvgStyle(const Theme&, SvgStatus)>;

}  // namespace qirt::gui
