#pragma once
// The whole window over a state: a press lands on the drawn view, and every
// message the view sends goes through `main::update`, as in the program; the
// view is then built again from the changed state.

#include <string_view>
#include <vector>

#include "app/shell/update.hpp"
#include "app/view/view.hpp"
#include "../view/view_harness.hpp"

namespace qirt::testing {

class Window {
 public:
  Window(App& app, gui::Size size) : app_(fitted(app, size)), view_([&app] { return view::view(app); }, size) {}

  // The paragraphs drawn now whose text holds `text`, in drawing order.
  std::vector<gui::RecordedParagraph> paragraphs_with(std::string_view text) {
    std::vector<gui::RecordedParagraph> out;
    const gui::RecordingRenderer drawn = view_.draw();
    for (const gui::RecordedParagraph& p : drawn.paragraphs())
      if (p.text.find(text) != std::string_view::npos) out.push_back(p);
    return out;
  }
  bool shows(std::string_view text) { return !paragraphs_with(text).empty(); }

  // Presses the middle of the paragraph's ink and handles what the press sent.
  void click(const gui::RecordedParagraph& p) { click({p.ink.x + p.ink.width / 2, p.ink.y + p.ink.height / 2}); }
  void click(gui::Point at) {
    view_.click(at);
    deliver();
  }
  void send(const gui::Event& event) {
    view_.send(event);
    deliver();
  }
  // A message from elsewhere (the keyboard, a timer), then a view pass.
  void update(Message message) {
    (void)main::update(app_, std::move(message));
    view_.rebuild();
  }

  // Every widget as laid out now, depth first.
  std::vector<gui::InspectedWidget> widgets() { return view_.inspect(); }
  // What the presses sent, in order, over the window's life.
  const std::vector<Message>& sent() const { return sent_; }

 private:
  // The window's size as the state knows it, before the first view pass.
  static App& fitted(App& app, gui::Size size) {
    app.window_width = size.width;
    app.viewport_height = size.height;
    return app;
  }
  void deliver() {
    std::vector<Message> messages = std::move(view_.messages);
    view_.messages.clear();
    for (Message& m : messages) {
      sent_.push_back(m);
      (void)main::update(app_, std::move(m));
    }
    view_.rebuild();
  }

  App& app_;
  ViewHarness view_;
  std::vector<Message> sent_;
};

}  // namespace qirt::testing
