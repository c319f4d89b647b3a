/*
 * Splits a switch widget into a base that does not know the message type and a thin template that
 * does. TogglerBase holds the fields and declares layout, drawing and event handling, while
 * Toggler adds the chained setters and the two hooks, enabled() and toggle(), that depend on
 * Message. The position is passed in at construction and no setter changes it, so a new position
 * comes with a newly built widget.
 */
#pragma once
// A toggler (a switch) with an optional label: shows a state the application
// owns and reports a flip through its on-toggle function.

#include <functional>

#include "qirt/gui/widget.hpp"

namespace qirt::gui {

class TogglerBase : public Widget {
 public:
  explicit TogglerBase(bool toggled) : toggled_(toggled) {}
  Sizing size() const override { return {width_, Length::shrink()}; }
  // The toggler has no child elements, so by this answer only pointer events need to be offered to
  // it.
  EventKinds reads() const override { return EventKinds::of({EventKind::Pointer}); }
  Node layout(Tree&, TextSystem& text, const Limits& limits) override;
  void draw(const Tree&, WidgetRenderer& renderer, const Theme& theme, const TextStyle& style, Layout layout, Cursor cursor,
            const Rectangle& viewport) const override;
  EventStatus update(Tree&, const Event& event, Layout layout, Cursor cursor, TextSystem&, Clipboard&, Shell& shell,
                const Rectangle&) override;
  Interaction mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const override;

  // Whether a press acts (it has a message to send).
  bool takes_press() const { return enabled(); }

 protected:
  // Ask this before toggle(): in Toggler the latter calls a std::function, which throws when it is
  // empty.
  virtual bool enabled() const = 0;
  virtual void toggle(Shell& shell, bool to) = 0;
  Rectangle track(const Rectangle& bounds) const;
  bool toggled_;
  float size_ = 16;
  float spacing_ = 8;
  std::optional<std::string> label_;
  std::optional<float> text_size_;
  std::optional<Font> font_;
  Length width_ = Length::shrink();
  TogglerStyleFn style_ = default_toggler;
  std::shared_ptr<const Paragraph> paragraph_;
};

template <class Message>
class Toggler : public TogglerBase {
 public:
  explicit Toggler(bool toggled) : TogglerBase(toggled) {}
  Toggler& on_toggle(std::function<Message(bool)> f) { on_toggle_ = std::move(f); return *this; }
  // This setter would hide the base's size() that layout asks for; the using declaration below
  // keeps both callable on a Toggler.
  Toggler& size(float s) { size_ = s; return *this; }
  Toggler& label(std::string l) { label_ = std::move(l); return *this; }
  Toggler& spacing(float s) { spacing_ = s; return *this; }
  Toggler& text_size(float s) { text_size_ = s; return *this; }
  Toggler& font(Font f) { font_ = std::move(f); return *this; }
  Toggler& width(Length w) { width_ = w; return *this; }
  Toggler& style(TogglerStyleFn s) { style_ = std::move(s); return *this; }
  using TogglerBase::size;

 protected:
  bool enabled() const override { return static_cast<bool>(on_toggle_); }
  // Publishes the message made for the requested position and leaves toggled_ alone: toggle(shell,
  // false) sends on_toggle_(false).
  void toggle(Shell& shell, bool to) override { shell.publish(on_toggle_(to)); }

 private:
  std::function<Message(bool)> on_toggle_;
};

// Message does not appear in the parameters, so it cannot be deduced and the caller writes it out,
// as in toggler<Msg>(true).
template <class Message>
Toggler<Message> toggler(bool toggled) { return Toggler<Message>(toggled); }

}  // namespace qirt::gui
