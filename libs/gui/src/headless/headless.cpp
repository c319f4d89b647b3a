/*
 * Runs a program with no real window, on a clock that stands still until advance() moves it.
 * Functions posted from other threads wait in a locked queue, and send(), advance(), wait_until()
 * and frame() run them on the caller's thread through pump() before doing their own work. Timers
 * and requested redraws fire inside advance() in order of due time. Dialogs are answered at once
 * from queued answers. launch() has to come first, since events and frames go through runtime_.
 */
#include "qirt/gui/headless.hpp"

#include <thread>

namespace qirt::gui {

Headless::Headless(HeadlessSettings settings)
    : settings_(settings), now_(Clock::now()), posted_(std::make_shared<Posted>()) {}

Headless::~Headless() {
  {
    // Posters share this state and can outlive the object: once open is false, a late post is
    // dropped instead of queued.
    std::lock_guard lock(posted_->mutex);
    posted_->open = false;
    posted_->queue.clear();
  }
  // The runtime holds a reference to this object, so it goes while the other members still exist.
  runtime_.reset();
}

void Headless::launch(std::unique_ptr<AnyProgram> program, std::shared_ptr<TextSystem> text) {
  text_ = text;
  runtime_ = std::make_unique<Runtime>(std::move(program), *this, std::move(text), settings_.window);
  runtime_->start();
  runtime_->dispatch(WindowResized{settings_.window});  // one at opening, as a window gives
}

void Headless::send(const Event& event) {
  pump();
  runtime_->dispatch(event);
}

void Headless::send(const std::vector<Event>& events) {
  for (const Event& e : events) send(e);
}

void Headless::set_system_light(bool light) {
  if (settings_.system_light == light) return;
  settings_.system_light = light;
  send(AppearanceChanged{light});
}

uint64_t Headless::start_timer(Duration period, std::function<void(ClockInstant)> tick) {
  uint64_t id = next_timer_++;
  timers_.emplace(id, Timer{period, now_ + period, std::move(tick)});
  return id;
}

void Headless::advance(Duration d) {
  ClockInstant target = now_ + d;
  for (;;) {
    pump();
    std::optional<ClockInstant> next;
    uint64_t which = 0;
    for (auto& [id, t] : timers_)
      if (t.next <= target && (!next || t.next < *next)) next = t.next, which = id;
    // When a redraw and a timer are due at the same instant, the redraw goes first.
    bool frame = redraw_.kind == RedrawRequest::Kind::At && redraw_.at <= target && (!next || redraw_.at <= *next);
    if (frame) {
      // A redraw asked for at a past time must not turn the clock back.
      now_ = std::max(now_, redraw_.at);
      // Cleared before drawing, so that a request made during the redraw is kept for the next
      // round.
      redraw_ = {};
      runtime_->redraw(now_);
      continue;
    }
    if (!next) break;
    now_ = *next;
    Timer& t = timers_.at(which);
    // With a period of 10 ms, advance(35 ms) ticks at 10, 20 and 30, then leaves the clock at 35.
    // The period must be positive for the loop to get past the target.
    t.next += t.period;  // the rhythm of the start, whatever the handler costs
    // A copy, so the running function survives if the handler removes its own timer.
    auto tick = t.tick;
    tick(now_);
  }
  now_ = target;
  pump();
}

Poster Headless::poster() {
  return [posted = posted_](std::function<void()> fn) {
    std::lock_guard lock(posted->mutex);
    if (posted->open) posted->queue.push_back(std::move(fn));
  };
}

void Headless::pump() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(posted_->mutex);
      if (posted_->queue.empty()) return;
      fn = std::move(posted_->queue.front());
      posted_->queue.pop_front();
    }
    // Called with the lock released, so fn may post again; the loop runs that too before
    // returning.
    fn();
  }
}

bool Headless::wait_until(const std::function<bool()>& done, Duration timeout) {
  // Real time, not now_, since the awaited work may be on other threads. done() is checked at
  // least once, even with a zero timeout.
  auto deadline = Clock::now() + timeout;
  for (;;) {
    pump();
    if (done()) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

Screenshot Headless::frame() {
  pump();
  redraw_ = {};
  runtime_->redraw(now_);
  frame_.draw(*runtime_, cache_, settings_.device_scale);
  cache_.end_frame();
  return frame_.screenshot(settings_.device_scale);
}

Color Headless::pixel(const Screenshot& s, float x, float y) {
  auto px = static_cast<uint32_t>(x * s.scale), py = static_cast<uint32_t>(y * s.scale);
  if (px >= s.width || py >= s.height) return Color::transparent;
  // Four bytes per pixel, row by row: in a 100 wide image, pixel (3, 2) starts at (2 * 100 + 3) *
  // 4 = 812.
  const uint8_t* p = &s.rgba[(static_cast<size_t>(py) * s.width + px) * 4];
  return Color::rgb8(p[0], p[1], p[2], p[3] / 255.f);
}

void Headless::screenshot(uint64_t, std::function<void(Screenshot)> done) {
  frame_.draw(*runtime_, cache_, settings_.device_scale);
  cache_.end_frame();
  done(frame_.screenshot(settings_.device_scale));
}

std::optional<std::filesystem::path> Headless::next_path() {
  if (path_answers_.empty()) return std::nullopt;
  auto p = path_answers_.front();
  path_answers_.pop_front();
  return p;
}

void Headless::open_file(OpenFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) { done(next_path()); }
void Headless::save_file(SaveFileDialog, std::function<void(std::optional<std::filesystem::path>)> done) { done(next_path()); }
void Headless::pick_folder(FolderDialog, std::function<void(std::optional<std::filesystem::path>)> done) { done(next_path()); }
void Headless::message(MessageDialog, std::function<void(MessageAnswer)> done) {
  MessageAnswer a = MessageAnswer::Dismissed;
  if (!message_answers_.empty()) a = message_answers_.front(), message_answers_.pop_front();
  done(a);
}

}  // namespace qirt::gui
