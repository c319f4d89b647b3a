#pragma once
// An invisible stand-in for a text input over the pages: it tells the input
// method where the writing caret is, and turns composing and committed text
// into the application's messages. An inactive one only wipes a composition
// that starts while the pages take no text.

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "qirt/gui/widget.hpp"

namespace qirt {

class PageImeTarget : public gui::Widget {
 public:
  // `on_commit` and `on_preedit` map a text to a message.
  template <class Commit, class Preedit>
  PageImeTarget(Commit on_commit, Preedit on_preedit)
      : on_commit_([f = std::move(on_commit)](std::string t) { return std::any(f(std::move(t))); }),
        on_preedit_([f = std::move(on_preedit)](std::string t) { return std::any(f(std::move(t))); }) {}

  PageImeTarget& active(bool on) { active_ = on; return *this; }
  // Relative to the widget's own position; the pages pass width 1.
  PageImeTarget& caret(gui::Rectangle r) { caret_ = r; return *this; }
  PageImeTarget& preedit(std::optional<std::string> p) { preedit_ = std::move(p); return *this; }

  gui::Sizing size() const override { return {gui::Length::fill(), gui::Length::fill()}; }
  gui::Node layout(gui::Tree& tree, gui::TextSystem& text, const gui::Limits& limits) override;
  void draw(const gui::Tree&, gui::WidgetRenderer&, const gui::Theme&, const gui::TextStyle&, gui::Layout,
            gui::Cursor, const gui::Rectangle&) const override {}
  void diff(gui::Tree& tree) override { tree.children.clear(); }
  // Each frame places the input method at the caret; the rest is composition.
  gui::EventKinds reads() const override {
    return gui::EventKinds::of({gui::EventKind::Frame, gui::EventKind::InputMethod});
  }
  gui::EventStatus update(gui::Tree& tree, const gui::Event& event, gui::Layout layout, gui::Cursor cursor,
                          gui::TextSystem& text, gui::Clipboard& clipboard, gui::Shell& shell,
                          const gui::Rectangle& viewport) override;

 private:
  std::function<std::any(std::string)> on_commit_;
  std::function<std::any(std::string)> on_preedit_;
  bool active_ = false;
  gui::Rectangle caret_;
  std::optional<std::string> preedit_;
};

}  // namespace qirt
