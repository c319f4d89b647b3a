/*
 * Passes stretched clips from the player to the sound output through two rings and resamples them
 * to the device's rate. An entry belongs to the incoming ring until pull() hands it to the ended
 * ring, and reclaim() then deletes it, so pull() itself never frees memory. The queue is empty
 * once as many entries were reclaimed as appended.
 */
#include <algorithm>

#include "qirt/readthrough/audio.hpp"

namespace qirt::audio {

bool Ring::push(Entry* entry) {
  std::size_t tail = tail_.load(std::memory_order_relaxed);
  // Head and tail only count up and the modulo picks the slot, so a difference equal to the
  // capacity means full and zero means empty.
  if (tail - head_.load(std::memory_order_acquire) == capacity) return false;
  slots_[tail % capacity] = entry;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

Entry* Ring::front() const {
  std::size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return nullptr;
  return slots_[head % capacity];
}

void Ring::pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

Queue::~Queue() {
  while (Entry* e = incoming_.front()) {
    incoming_.pop();
    delete e;
  }
  reclaim();
}

void Queue::append(readthrough::stretch::Stretch source) {
  reclaim();
  auto* entry = new Entry{std::move(source)};
  entry->stop_epoch = stop_epoch_.load(std::memory_order_relaxed);
  // Source samples per device frame: a 24000 Hz clip on a 48000 Hz device advances 0.5 each frame.
  entry->step = double(entry->source.sample_rate) / double(device_.rate);
  if (!incoming_.push(entry)) {
    delete entry;
    return;
  }
  ++appended_;
}

void Queue::pause() { paused_.store(true, std::memory_order_relaxed); }
void Queue::resume() { paused_.store(false, std::memory_order_relaxed); }
void Queue::stop() { stop_epoch_.fetch_add(1, std::memory_order_relaxed); }

void Queue::reclaim() {
  while (Entry* e = ended_.front()) {
    ended_.pop();
    delete e;
    ++reclaimed_;
  }
}

bool Queue::empty() {
  reclaim();
  return appended_ == reclaimed_;
}

namespace {

// The next sample at the device's rate, linearly interpolated; none at the end.
std::optional<float> sample(Entry& e) {
  using readthrough::stretch::next;
  if (!e.started) {
    auto first = next(e.source);
    if (!first) return std::nullopt;
    auto second = next(e.source);
    e.before = *first;
    // After the final sample the value glides to zero, and the source ends when the phase next
    // reaches 1.
    e.after = second.value_or(0.0f);
    e.last = !second;
    e.started = true;
  }
  while (e.phase >= 1.0) {
    if (e.last) return std::nullopt;
    e.before = e.after;
    auto x = next(e.source);
    e.after = x.value_or(0.0f);
    e.last = !x;
    e.phase -= 1.0;
  }
  float value = e.before + (e.after - e.before) * static_cast<float>(e.phase);
  e.phase += e.step;
  return value;
}

}  // namespace

std::size_t Queue::pull(float* out, std::size_t frames) {
  const std::size_t channels = device_.channels;
  std::fill_n(out, frames * channels, 0.0f);
  const std::uint64_t epoch = stop_epoch_.load(std::memory_order_relaxed);
  // Stopped sources go back first, whether paused or not.
  while (Entry* e = incoming_.front()) {
    // Pushed before it is popped, so a full ended ring leaves the entry where it is instead of
    // losing it.
    if (e->stop_epoch >= epoch || !ended_.push(e)) break;
    incoming_.pop();
  }
  if (paused_.load(std::memory_order_relaxed)) return 0;
  std::size_t made = 0;
  while (made < frames) {
    Entry* e = incoming_.front();
    if (!e || e->stop_epoch < epoch) break;
    auto value = sample(*e);
    if (!value) {
      if (!ended_.push(e)) break;  // the player frees a place on its next look
      incoming_.pop();
      continue;
    }
    std::fill_n(out + made * channels, channels, *value);
    ++made;
  }
  return made;
}

}  // namespace qirt::audio
