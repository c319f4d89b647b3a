/*
 * Drives a program: window events, timers, channels and tasks put messages in a queue, process()
 * hands them to the program's update, and the view is then rebuilt, or only the blink phase
 * switched. The processing_ flag keeps this from nesting, so messages that arrive meanwhile wait
 * in the queue. Timer ticks and posted calls check a weak alive flag before they touch the
 * runtime. Window size and incoming pointer positions are in device pixels, while the widgets work
 * in logical units, so the scale is applied at this border.
 */
#include "qirt/gui/runtime.hpp"

#include <cassert>
#include <cmath>
#include <condition_variable>
#include <set>

#include <spdlog/spdlog.h>

namespace qirt::gui {

TextSettings Settings::text_settings() const {
  TextSettings t;
  t.font_dirs = font_dirs;
  t.font_bytes = fonts;
  t.default_font = default_font;
  t.default_size = default_text_size;
  t.antialiasing = antialiasing;
  t.language = language;
  return t;
}

// ---- Executor ----

struct Executor::Shared {
  // Guards jobs and stopping, which are read and written only while it is held.
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
};

Executor::Executor(size_t threads) : shared_(std::make_shared<Shared>()) {
  for (size_t i = 0; i < threads; ++i) {
    // Each thread holds its own reference to the shared state.
    threads_.emplace_back([s = shared_] {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock lock(s->mutex);
          s->wake.wait(lock, [&] { return s->stopping || !s->jobs.empty(); });
          // The wait ends with an empty queue only when stopping, so jobs still queued at shutdown
          // are run before the thread leaves.
          if (s->jobs.empty()) return;
          job = std::move(s->jobs.front());
          s->jobs.pop_front();
        }
        // Runs outside the lock, so other threads can take or add jobs meanwhile. A job must not
        // throw: an exception that leaves a thread's function ends the process.
        job();
      }
    });
  }
}

Executor::~Executor() {
  {
    std::lock_guard lock(shared_->mutex);
    // Set under the lock, so a worker that has just found nothing to do cannot miss the wake-up
    // that follows.
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
  // Blocks until the queued work is done. The executor must therefore not be destroyed from one of
  // its own jobs, which would wait for itself.
  for (auto& t : threads_) t.join();
}

void Executor::execute(std::function<void()> work) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(work));
  }
  shared_->wake.notify_one();
}

// ---- Runtime ----

Runtime::Runtime(std::unique_ptr<AnyProgram> program, Backend& backend, std::shared_ptr<TextSystem> text, Size window)
    : program_(std::move(program)), backend_(backend), text_(std::move(text)), ui_(*text_), window_(window),
      alive_(std::make_shared<bool>(true)) {
  TextSystem::make_current(text_);
}

Runtime::~Runtime() {
  for (auto& [_, t] : timers_) backend_.stop_timer(t.id);
  for (auto& [_, c] : channels_) c->closed = true;
  // Cleared before the executors are joined: a job that finishes during the wait may still post,
  // and that call then finds the flag gone and does nothing.
  alive_.reset();
  executor_.reset();  // waits for running executor jobs
  apart_.reset();
}

Poster Runtime::poster() {
  return [post = backend_.poster(), alive = std::weak_ptr<bool>(alive_)](std::function<void()> fn) {
    post([alive, fn = std::move(fn)] {
      // Checked when the call runs, not when it is posted, so one that is still waiting when the
      // runtime goes away is dropped.
      if (alive.lock()) fn();
    });
  };
}

void Runtime::execute(std::function<void()> work) {
  // The threads are started on first use. With two of them, jobs may overlap and finish out of
  // order.
  if (!executor_) executor_ = std::make_unique<Executor>(2);
  executor_->execute(std::move(work));
}

void Runtime::execute_apart(std::function<void()> work) {
  // A single thread of its own: these jobs run one after another in the order given, and a long
  // one does not hold up those of execute().
  if (!apart_) apart_ = std::make_unique<Executor>(1);
  apart_->execute(std::move(work));
}

void Runtime::operate(std::function<std::unique_ptr<Operation>()> make, std::function<void(std::any)> done) {
  operations_.emplace_back(std::move(make), std::move(done));
  // While messages are being processed the operation waits; process() runs it after the rebuild,
  // so it meets the new widgets.
  if (!processing_) run_operations();
}

void Runtime::run_operations() {
  if (operations_.empty()) return;
  // Moved out first, because done may ask for another operation. That one runs at once in a nested
  // call, and would otherwise change the list being walked.
  auto ops = std::move(operations_);
  operations_.clear();
  for (auto& [make, done] : ops) {
    auto op = make();
    // When make returns nothing, done is still called, with an empty any.
    std::any out = op ? ui_.operate(*op) : std::any();
    done(std::move(out));
  }
  ++scene_;  // an operation may move focus or scroll
  update_cursor();  // a scroll moves what lies under the pointer
  backend_.request_frame({RedrawRequest::Kind::NextFrame, {}});
}

void Runtime::start() {
  Task<std::any> boot = program_->boot();
  // Messages that the boot task sends at once are only queued, so the first view is built from the
  // booted state before any of them is handled.
  processing_ = true;
  run_task(boot);
  processing_ = false;
  rebuild();
  process();
}

void Runtime::run_task(const Task<std::any>& task) {
  task.start(*this, [this](std::any m) { enqueue(std::move(m)); }, [] {});
}

void Runtime::enqueue(std::any message, bool blink) {
  queue_.push_back(Queued{std::move(message), blink});
  // If a process() call is already running, its loop picks the message up.
  if (!processing_) process();
}

void Runtime::deliver(std::any message) { enqueue(std::move(message)); }

void Runtime::process() {
  if (processing_) return;
  processing_ = true;
  // One rebuild serves the whole batch, and a single ordinary message is enough to require it:
  // three blink ticks and a click give one full rebuild, while the ticks alone only switch the
  // phase.
  bool changed = false, blinks_only = true;
  while (!queue_.empty()) {
    std::any m = std::move(queue_.front().message);
    blinks_only = blinks_only && queue_.front().blink;
    queue_.pop_front();
    if (!program_->accepts(m)) {
      // A widget or task built for another message type: a fault in the program.
      spdlog::error("a message of type {} reached a program that takes another type; it is dropped",
                    m.type().name());
      assert(!"a message of another type than the program's");
      continue;
    }
    // Messages that the task sends at once join the end of the queue and are handled in this same
    // loop, before the view is rebuilt.
    run_task(program_->update(std::move(m)));
    changed = true;
  }
  if (changed && blinks_only) reblink();
  else if (changed) rebuild();
  // Kept set through the rebuild, so a message sent from there does not start a nested run.
  processing_ = false;
  run_operations();
  // Picks up messages that came in during the rebuild or from the operations.
  if (!queue_.empty()) process();
}

void Runtime::relayout() {
  ++scene_;
  // The window is kept in device pixels and laid out in logical ones: 1600 wide at scale 2 is laid
  // out as 800.
  ui_.relayout(Size{window_.width / scale_, window_.height / scale_});
}

void Runtime::rebuild() {
  // titled_ makes sure that the first title is sent even if it equals the initial value of title_.
  if (std::string title = program_->title(); title != title_ || !titled_) {
    title_ = std::move(title);
    titled_ = true;
    backend_.set_title(title_);
  }
  if (WindowColors colors = program_->window_colors(); colors != window_colors_) {
    window_colors_ = colors;
    backend_.set_window_colors(colors);
  }
  theme_ = program_->theme();
  float scale = program_->scale_factor();
  // Zero, a negative number or NaN falls back to 1, since the scale is divided by elsewhere.
  scale_ = scale > 0 ? scale : 1;
  // A program without a blink phase shows its blinking marks all the time.
  blink_shown_ = program_->blink_shown().value_or(true);
  ui_.rebuild(program_->view());
  ++rebuilds_;
  // Needs the new scale and the new view. The pointer's look is worked out after it, since that
  // depends on where the widgets now lie.
  relayout();
  refresh_subscriptions();
  update_cursor();
  backend_.request_frame({RedrawRequest::Kind::NextFrame, {}});
}

// The view stands as built: a blink tick changed only the blink phase, which
// the frame shows by drawing the blinking marks again (or not).
void Runtime::reblink() {
  // Done even if the phase turns out unchanged, as the update may have changed what the program
  // listens to.
  refresh_subscriptions();
  const bool shown = program_->blink_shown().value_or(true);
  if (shown == blink_shown_) return;
  blink_shown_ = shown;
  backend_.request_frame({RedrawRequest::Kind::NextFrame, {}});
}

void Runtime::refresh_subscriptions() {
  // These kinds hold no running resource, so they are simply replaced. Timers and channels are
  // compared by identity below, so that those still wanted run on undisturbed.
  listeners_.clear(), closers_.clear(), appearances_.clear(), frames_.clear(), drawn_.clear();
  std::set<std::string> listed;
  for (auto& r : program_->subscription()) {
    using K = detail::Recipe::Kind;
    switch (r.kind) {
      case K::Listener: listeners_.push_back(std::move(r)); break;
      case K::CloseRequests: closers_.push_back(std::move(r)); break;
      case K::Appearance: appearances_.push_back(std::move(r)); break;
      case K::Frames: frames_.push_back(std::move(r)); break;
      case K::Drawn: drawn_.push_back(std::move(r)); break;
      case K::Timer: {
        // A second timer with the same identity in one list is ignored; the first one counts.
        if (!listed.insert(r.identity).second) break;
        auto it = timers_.find(r.identity);
        if (it != timers_.end()) {
          *it->second.tick = std::move(r.on_tick);  // same source: keeps its rhythm
          break;
        }
        // The function sits behind a shared pointer so that a later refresh can replace it while
        // the backend's timer keeps running: the callback reads it anew at each tick.
        auto tick = std::make_shared<std::function<std::any(ClockInstant)>>(std::move(r.on_tick));
        std::weak_ptr<bool> alive = alive_;
        // Without a blink phase of the program's, a blink tick is any tick.
        const bool blink = r.blinks && program_->blink_shown().has_value();
        // A period of nothing would tick without end at one instant.
        Duration period = std::max<Duration>(r.period, std::chrono::milliseconds(1));
        // The callback holds this as a plain pointer, so the alive flag must be checked before it
        // is used.
        uint64_t id = backend_.start_timer(period, [this, alive, tick, blink](ClockInstant at) {
          if (alive.lock()) enqueue((*tick)(at), blink);
        });
        timers_.emplace(r.identity, Timer{id, tick});
        break;
      }
      case K::Channel: {
        if (!listed.insert(r.identity).second) break;
        // A channel already open keeps its worker; the new recipe's worker is not started.
        if (channels_.count(r.identity)) break;
        auto link = std::make_shared<detail::ChannelLink>();
        link->post = poster();
        link->deliver = [this](std::any m) { enqueue(std::move(m)); };
        channels_.emplace(r.identity, link);
        // Detached, so neither closing the channel nor shutdown waits for the worker. It shares
        // ownership of the link, which stays valid for it after the runtime has dropped its own
        // reference; the closed flag is what marks the end.
        std::thread([worker = r.worker, link] {
          try {
            worker(link);
          } catch (...) {
            // A worker that fails ends its channel.
            detail::log_failure("a channel's worker", std::current_exception());
          }
        }).detach();
        break;
      }
    }
  }
  // Whatever the program no longer lists is stopped. erase returns the next entry, so the iterator
  // advances only in the branch that keeps one.
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (listed.count(it->first)) { ++it; continue; }
    backend_.stop_timer(it->second.id);
    it = timers_.erase(it);
  }
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (listed.count(it->first)) { ++it; continue; }
    it->second->closed = true;
    it = channels_.erase(it);
  }
}

void Runtime::update_cursor() {
  Interaction in = ui_.mouse_interaction(cursor_);
  // The backend hears only of changes, so this may be called often.
  if (in != interaction_) {
    interaction_ = in;
    backend_.set_cursor(in);
  }
}

void Runtime::apply_shell(Shell& shell) {
  backend_.request_frame(shell.redraw_request());
  // Without a request, the composition and the last input method state stay as they were.
  if (auto request = shell.input_method()) {
    preedit_ = request->enabled ? request : std::nullopt;
    InputMethodRequest r = *request;
    // The backend gets the caret in device pixels, while preedit_ keeps the logical one for
    // drawing: x 50 at scale 2 is sent as 100. Comparing after the scaling means that a new scale
    // alone also sends the caret again.
    r.caret = Rectangle{r.caret.x * scale_, r.caret.y * scale_, r.caret.width * scale_, r.caret.height * scale_};
    if (r != input_method_) {
      input_method_ = r;
      backend_.set_input_method(r);
    }
  }
}

void Runtime::dispatch(const Event& original) {
  // The copy is converted to logical units for the widgets; listeners further down get the
  // original, with positions in device pixels.
  Event event = original;
  if (auto* m = std::get_if<CursorMoved>(&event)) {
    m->position = {m->position.x / scale_, m->position.y / scale_};
    cursor_ = Cursor::at(m->position);
  } else if (std::holds_alternative<CursorLeft>(event)) {
    cursor_ = Cursor::unavailable();
  } else if (auto* r = std::get_if<WindowResized>(&event)) {
    window_ = r->size;
    // Comes before the widgets see the event, so they handle it with the new layout.
    relayout();
  }

  Shell shell;
  shell.set_now(backend_.now());
  shell.set_click_settings(backend_.click_settings());
  EventStatus status = ui_.update(event, cursor_, backend_.clipboard(), shell);
  // Saved and restored rather than cleared, so a dispatch made during processing does not release
  // the outer run's hold.
  bool was_processing = processing_;
  processing_ = true;  // hold updates until every listener saw the event
  // Any event may change how a widget looks (hover, focus); a frame's own
  // event only when a widget asks for more.
  if (!std::holds_alternative<RedrawRequested>(event) || status == EventStatus::Captured ||
      shell.redraw_request().kind != RedrawRequest::Kind::None || !shell.messages().empty())
    ++scene_;
  // What lies under the pointer changes with the pointer, the layout, or a
  // widget that took the event, asked for a frame or answered it; an event
  // that did none of these leaves the pointer's look as it was.
  const bool under_pointer_changed = is_mouse(event) || std::holds_alternative<WindowResized>(event) ||
                                     status == EventStatus::Captured || shell.is_layout_invalid() ||
                                     shell.redraw_request().kind != RedrawRequest::Kind::None ||
                                     !shell.messages().empty();
  // The order of the queue is the order of the updates: the widgets' messages first, then the
  // listeners', then those for close, appearance and frame subscriptions.
  for (auto& m : shell.messages()) queue_.push_back(Queued{std::move(m)});
  for (auto& l : listeners_)
    if (auto m = l.listen(original, status)) queue_.push_back(Queued{std::move(*m)});
  if (const auto* c = std::get_if<CloseRequested>(&event))
    for (auto& r : closers_) queue_.push_back(Queued{r.on_close(c->window)});
  if (const auto* a = std::get_if<AppearanceChanged>(&event))
    for (auto& r : appearances_) queue_.push_back(Queued{r.on_appearance(a->light)});
  if (const auto* f = std::get_if<RedrawRequested>(&event))
    for (auto& r : frames_) queue_.push_back(Queued{r.on_frame(f->now)});
  processing_ = was_processing;
  // Applied before process(), whose rebuild may replace the widgets that made these requests.
  apply_shell(shell);
  const uint64_t rebuilt = rebuilds_;
  process();
  // A rebuild worked the pointer's look out already.
  if (rebuilds_ == rebuilt && under_pointer_changed) update_cursor();
}

void Runtime::redraw(ClockInstant now) { dispatch(RedrawRequested{now}); }

void Runtime::draw(WidgetRenderer& renderer) {
  Size logical{window_.width / scale_, window_.height / scale_};
  renderer.show_blinking(blink_shown_);
  // Covers the whole window first, so everything after it is drawn on the theme's background.
  renderer.fill_quad(Quad{Rectangle{0, 0, logical.width, logical.height}, {}, {}}, theme_.palette.background);
  ui_.draw(renderer, theme_, TextStyle{theme_.palette.text}, cursor_);
  draw_preedit(renderer);
  // Posted, so that they arrive once the host is done with this frame.
  if (drawn_.empty()) return;
  const ClockInstant now = backend_.now();
  for (auto& r : drawn_) {
    // The message is made now, with this frame's time, and goes through poster(), so it is dropped
    // if the runtime is gone by then.
    poster()([this, m = r.on_frame(now)]() mutable { enqueue(std::move(m)); });
  }
}

// The composition of the input method, drawn beside the caret at the size the
// widget gave (else one fitting the caret) and underlined; the range the input
// method selected gets a thicker underline.
void Runtime::draw_preedit(WidgetRenderer& renderer) {
  if (!preedit_ || !preedit_->preedit || preedit_->preedit->content.empty()) return;
  const Preedit& preedit = *preedit_->preedit;
  const Rectangle& caret = preedit_->caret;
  // A size that is missing, not finite or not positive gives way to one from the caret: a height
  // of 26 gives 20, and a caret without height gives the default text size. This fallback is at
  // least 8.
  float size = preedit.size && std::isfinite(*preedit.size) && *preedit.size > 0
                   ? *preedit.size
                   : std::max(8.f, caret.height > 0 ? caret.height / 1.3f : text_->default_size());
  auto p = text_->cached(ParagraphSpec::plain(preedit.content, text_->default_font(), size));
  Size s = p->min_bounds();
  // Centred on the caret's height: text 16 high beside a caret of 20 starts 2 lower. The 2 added
  // to the width leave a margin of 1 on each side, hence the x + 1 in the drawing below.
  Rectangle box{caret.right() + 1, caret.y + (caret.height - s.height) / 2, s.width + 2, s.height};
  renderer.fill_quad(Quad{box, {theme_.extended.primary.base.color, 1, Radius(2)}, {}}, theme_.palette.background);
  renderer.fill_paragraph(*p, {box.x + 1, box.y}, theme_.palette.text, box.expand(1));
  renderer.fill_quad(Quad{renderer.snap({box.x + 1, box.bottom() - 2, s.width, 1}), {}, {}}, theme_.palette.text);
  if (auto range = preedit_selection_span(*p, preedit))
    renderer.fill_quad(Quad{renderer.snap({box.x + 1 + range->first, box.bottom() - 3, range->second - range->first, 2}),
                            {}, {}},
                       theme_.extended.primary.base.color);
}

std::optional<std::pair<float, float>> preedit_selection_span(const Paragraph& paragraph, const Preedit& preedit) {
  if (!preedit.selection) return std::nullopt;
  const std::string& text = preedit.content;
  // The offsets count bytes of the content. Those past its end are cut to it, and a range given
  // backwards is turned round.
  size_t a = std::min(preedit.selection->first, text.size()), b = std::min(preedit.selection->second, text.size());
  if (a > b) std::swap(a, b);
  if (a == b) return std::nullopt;
  // Starts inside out, so that if no cluster overlaps the range, lo stays above hi and the check
  // below returns nothing.
  float lo = kInfinity, hi = -kInfinity;
  // Ranges are half open and a partly covered cluster counts in full: for bytes 2 to 5, a cluster
  // at 4 to 6 is included whole and one at 5 to 6 is not. Only the first line is searched.
  for (const Cluster& c : paragraph.first_line_clusters())
    if (c.start < b && a < c.end) lo = std::min(lo, c.x), hi = std::max(hi, c.x + c.width);
  if (!(lo < hi)) return std::nullopt;
  return std::pair{lo, hi};
}

}  // namespace qirt::gui
