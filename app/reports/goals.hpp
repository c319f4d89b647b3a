#pragma once
// Writing tallies and sprints: today's words by local day and hour, words that
// were not typed kept out of them, and timed sprints that end with a toast.

#include <cstdint>
#include <string>

#include "app/state/goals.hpp"
#include "qirt/store/file.hpp"

namespace qirt {
struct App;
}

namespace qirt::goals {

// The words of one stored episode; an unreadable image counts none.
std::uint64_t episode_words(const store::EpisodeImage& episode, const EpisodeWordCounts& cache);
// The words of every episode of the open serial but the open one.
std::uint64_t other_episode_words(const App& app);
// The open script's words plus the serial's other episodes.
std::int64_t total_words(const App& app);

// The local day number and hour of one reading of the wall clock.
std::int64_t local_day(std::int64_t unix_seconds, std::int64_t utc_offset);
std::uint32_t local_hour(std::int64_t unix_seconds, std::int64_t utc_offset);
// Today's local day number (days since 1970-01-01) and its key.
std::int64_t today_number(const App& app);
std::string today_key(const App& app);

void tally_words_this_hour(App& app);
// `before` is the total measured before an operation that changed words
// without typing: today's start and finish move by the change, and so does
// a running sprint's start, so neither counts those words.
void exclude_untyped_words(App& app, std::int64_t before);
// The total less today's start; may be negative; 0 without a record today.
std::int64_t words_today(const App& app);
// The same for local day `day` (a `today_number`): a caller that reads the
// day once reads the clock's zone once.
std::int64_t words_on(const App& app, std::int64_t day);

// Another document became the open one (the total measured before): a
// running sprint keeps counting only the words typed since it started.
void keep_sprint_to_typed_words(App& app, std::int64_t before);

void start_sprint(App& app, std::uint32_t minutes);
void stop_sprint(App& app);
void finish_sprint_if_due(App& app);
// "1:05 left  ·  +120 words" for a running sprint; empty without one.
std::string sprint_status(const App& app);

}  // namespace qirt::goals
