/*
 * Records drawing calls as data instead of painting them, and lists the widgets of a laid-out tree
 * with their bounds, text and control state. The recorder brings what it stores into window
 * coordinates with a running translation and a stack of clips, so pushes and pops must be paired
 * around the drawing they cover. The inspection walks elements, state trees and layout nodes in
 * step, then runs an operation over the same tree to collect ids and attaches them by matching
 * bounds.
 */
#include "qirt/gui/recording.hpp"

#include <cxxabi.h>
#include <pango/pango.h>

#include <cstdlib>
#include <memory>

#include "qirt/gui/button.hpp"
#include "qirt/gui/mouse_area.hpp"
#include "qirt/gui/scrollable.hpp"
#include "qirt/gui/text_widget.hpp"
#include "qirt/gui/toggler.hpp"

namespace qirt::gui {

// The window itself is the bottom clip. pop_clip never removes it, so clips_.back() is valid at
// any time.
RecordingRenderer::RecordingRenderer(Size window, float scale)
    : scale_(scale), clips_{Rectangle{0, 0, window.width, window.height}} {}

void RecordingRenderer::fill_quad(const Quad& quad, const Background& background) {
  quads_.push_back({to_window(quad.bounds), background, quad.border, quad.shadow, clips_.back()});
}

void RecordingRenderer::fill_paragraph(const Paragraph& p, Point origin, Color color, const Rectangle& clip) {
  RecordedParagraph r;
  r.text = p.text();
  r.font = p.spec().font;
  r.size = p.spec().size;
  r.spans = p.spec().spans;
  r.origin = origin + translation_;
  r.color = color;
  // A paragraph wholly outside its clip is still recorded, with an empty rectangle as the clip.
  r.clip = to_window(clip).intersection(clips_.back()).value_or(Rectangle{});
  // The ink box is relative to the paragraph, so it is moved by the translated origin; subtracting
  // Point{} only turns that point into a vector.
  r.ink = paragraph_ink(p).translate(r.origin - Point{});
  paragraphs_.push_back(std::move(r));
}

void RecordingRenderer::draw_svg(const SvgHandle&, std::optional<Color> tint, const Rectangle& bounds) {
  svgs_.push_back({to_window(bounds), tint});
}

void RecordingRenderer::push_clip(const Rectangle& bounds) {
  // Each entry is already cut by the ones below it, so the top alone is the effective clip. Bounds
  // from x 0 to 100 inside a clip from 50 to 200 are stored as 50 to 100.
  clips_.push_back(to_window(bounds).intersection(clips_.back()).value_or(Rectangle{}));
}

void RecordingRenderer::pop_clip() {
  if (clips_.size() > 1) clips_.pop_back();
}

void RecordingRenderer::push_translation(Vector v) {
  translations_.push_back(v);
  translation_ = translation_ + v;
}

void RecordingRenderer::pop_translation() {
  // A pop without a matching push is ignored.
  if (translations_.empty()) return;
  translation_ = translation_ - translations_.back();
  translations_.pop_back();
}

// Finds the first paragraph whose whole text is equal. The pointer leads into the vector of
// recordings, so it must not be kept while more text is drawn.
const RecordedParagraph* RecordingRenderer::paragraph(std::string_view text) const {
  for (const RecordedParagraph& p : paragraphs_)
    if (p.text == text) return &p;
  return nullptr;
}

Rectangle paragraph_ink(const Paragraph& p) {
  if (!p.pango_layout()) return {};
  PangoRectangle ink;
  // Asks only for the ink extents, the pixels the glyphs cover; these may start away from the
  // layout's origin and differ from its logical size.
  pango_layout_get_pixel_extents(p.pango_layout(), &ink, nullptr);
  return {float(ink.x), float(ink.y), float(ink.width), float(ink.height)};
}

namespace {

std::string kind_of(const Widget& w) {
  const char* raw = typeid(w).name();
  int status = 0;
  // The demangler returns memory from malloc, so the pointer releases it with free. If demangling
  // fails, the raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  // Template arguments go first, since they may hold "::" themselves: a::Button<b::Msg> becomes
  // a::Button and then Button. The other order would leave Msg>.
  if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

std::optional<InspectedControl> control_of(const Widget& widget, const Tree& tree) {
  if (const auto* b = dynamic_cast<const ButtonBase*>(&widget)) {
    // The pointer form of any_cast gives null for a state of another type, which then counts as
    // not pressed.
    const auto* st = std::any_cast<ButtonBase::State>(&tree.state);
    return InspectedControl{b->takes_press(), st && st->is_pressed};
  }
  if (const auto* t = dynamic_cast<const TogglerBase*>(&widget)) return InspectedControl{t->takes_press(), false};
  // A button that takes no press is still listed, as a disabled control, but a mouse area is a
  // control only while it takes presses.
  if (const auto* m = dynamic_cast<const MouseAreaBase*>(&widget); m && m->takes_press())
    return InspectedControl{true, false};
  return std::nullopt;
}

void walk(Element& e, Tree& tree, const Node& node, Vector offset, Rectangle clip, size_t depth,
          std::vector<InspectedWidget>& out) {
  InspectedWidget w;
  w.kind = kind_of(e.widget());
  w.bounds = node.bounds().translate(offset);
  w.visible = w.bounds.intersection(clip).value_or(Rectangle{});
  w.depth = depth;
  if (const auto* t = dynamic_cast<const Text*>(&e.widget()); t && t->paragraph())
    w.paragraph = InspectedParagraph{t->paragraph()->text(), t->paragraph()->spec().font, t->paragraph()->spec().size};
  w.control = control_of(e.widget(), tree);
  // Copied because w is moved into the list on the next line, while the clip below still needs the
  // bounds.
  const Rectangle bounds = w.bounds;
  out.push_back(std::move(w));
  std::span<Element> kids = e->child_elements();
  // Node positions are relative to the parent, so the children's offset grows by this node's
  // position.
  Vector inner = offset + (node.position - Point{});
  // A scrollable shows its content moved by its offset, through its own bounds.
  if (const auto* st = std::any_cast<ScrollableBase::State>(&tree.state);
      st && dynamic_cast<const ScrollableBase*>(&e.widget())) {
    // Only the children move: with a translation of 40 down, a child laid out at y 100 is listed
    // at 60. The scrollable's own bounds were worked out before this.
    inner = inner - st->translation();
    clip = clip.intersection(bounds).value_or(Rectangle{});
  }
  // The three trees may differ in length, for instance when a layout has fewer nodes; the walk
  // stops at the shortest instead of reading past an end.
  const size_t n = std::min({kids.size(), tree.children.size(), node.children.size()});
  for (size_t i = 0; i < n; ++i) walk(kids[i], tree.children[i], node.children[i], inner, clip, depth + 1, out);
}

// Collects the ids that containers and scrollables report with their bounds.
class IdCollector final : public Operation {
 public:
  std::vector<std::pair<Rectangle, std::string>> found;
  void container(const WidgetId* id, const Rectangle& bounds, const std::function<void(Operation&)>& children) override {
    if (id) found.emplace_back(bounds, id->name);
    // Without this call the ids inside a container would not be reached.
    children(*this);
  }
  void scrollable(ScrollableState&, const WidgetId* id, const Rectangle& bounds, const Rectangle&, Vector) override {
    if (id) found.emplace_back(bounds, id->name);
  }
};

}  // namespace

std::vector<InspectedWidget> inspect(Element& root, Tree& tree, const Node& node, TextSystem& text) {
  std::vector<InspectedWidget> out;
  // The walk lists a parent before its children, and the search for an id's widget below relies on
  // that order.
  walk(root, tree, node, {}, node.bounds(), 0, out);
  IdCollector ids;
  root->operate(tree, Layout(node), text, ids);
  // An id goes to the outermost widget of those bounds that has none yet.
  for (const auto& [bounds, name] : ids.found)
    for (InspectedWidget& w : out)
      if (!w.id && w.bounds == bounds && (w.kind == "Container" || w.kind.find("Scrollable") == 0)) {
        w.id = name;
        break;
      }
  return out;
}

std::ostream& operator<<(std::ostream& os, const InspectedWidget& w) {
  os << std::string(w.depth * 2, ' ') << w.kind;
  if (w.id) os << " #" << *w.id;
  os << ' ' << w.bounds;
  if (w.control) os << (w.control->enabled ? " control" : " disabled control");
  if (w.paragraph) os << " \"" << w.paragraph->text << "\" " << w.paragraph->font.family << ' ' << w.paragraph->size;
  return os;
}

}  // namespace qirt::gui
