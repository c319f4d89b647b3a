#pragma once
// A cold script's Urdu words shaped ahead on the pool: the words of its
// Urdu texts, which threads that are free take one at a time while the
// texts are laid out.

#include "shared_shaping.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qirt::engine {

// text[from, to) of the `text`-th text: a word and the spaces after it.
struct WordStretch {
  std::size_t text = 0;
  std::size_t from = 0, to = 0;
  bool operator==(const WordStretch&) const = default;
};

// The part of a text whose words are shaped ahead: all of a short one, and
// the first few pages of a long one. A long text's layout soon meets its
// own words again, and shaping all of them ahead would keep the store's
// lock busy while the layout reads it.
std::string_view words_ahead_part(std::string_view text);

// The words of the texts in the order their layouts meet them, as deep
// into each text (as a share of it) as into the others.
std::vector<WordStretch> words_in_order(const std::vector<std::string_view>& texts);

// How the engine shapes a word in Arabic script in the first face of
// `family` at `size` points, as far as can be told without one: its font
// over the collection's face, and the buffer settings it gives such a word.
// Null when the collection has no such face.
std::shared_ptr<WordShaping> word_shaping_by_rule(SharedShaping& store, std::string_view family, float size);

// Whether words shaped as `a` says come out as shaped as `b` says: the same
// face and font settings, and the same buffer settings and features.
bool same_word_shaping(const WordShaping& a, const WordShaping& b);

// What the threads laying a cold script's Urdu texts out share. The words
// are shaped ahead as the rule says the engine shapes them, from the start,
// or when there is no rule, as the first word a layout shapes shows; words
// shaped by rule go to the store only once a layout's word shows that the
// engine shapes them so, and are dropped if none does.
class AheadShaping {
 public:
  AheadShaping(SharedShaping& store, std::shared_ptr<WordShaping> rule, std::size_t texts, std::size_t tables);
  AheadShaping(const AheadShaping&) = delete;
  AheadShaping& operator=(const AheadShaping&) = delete;

  // A layout saw the engine shape a word as `seen`: whether it should go on
  // telling the words it shapes.
  bool learn(std::shared_ptr<WordShaping> seen);
  void text_laid_out();
  void tables_set_up();
  // Set once every text is laid out, when words shaped ahead serve none.
  const std::atomic<bool>& laid_out() const { return laid_out_; }

  // Waits until words can be shaped ahead: the tables are set up, and the
  // rule is known or a word seen. Null when every text was laid out first.
  std::shared_ptr<const WordShaping> wait_for_shaping();
  // The same without waiting: null while words cannot be shaped ahead yet.
  std::shared_ptr<const WordShaping> shaping_now();
  // Whether the word of this key is a thread's own to shape ahead: no
  // other thread has begun it.
  bool claim(const std::string& key);
  // A layout is about to shape the word of this key itself: when a thread
  // is shaping it ahead, waits until it is done and returns true (the word
  // is then in the store, unless it was left to the engine or waits for the
  // rule to hold); else claims it, and returns false. Meanwhile the layout's
  // thread shapes other words ahead with `help`, which shapes one and says
  // whether there was one to shape: while words are being shaped ahead, the
  // layouts waiting for them are the threads free.
  bool claim_for_layout(const std::string& key, const std::function<bool()>& help);
  // A word shaped ahead as `how` (what `wait_for_shaping` gave), or left
  // to the engine (no run).
  void keep(const WordShaping& how, const std::string& key, const ShapedRun* run);
  // The index of the next word to shape ahead.
  std::size_t next_word() { return next_word_++; }

 private:
  SharedShaping& store_;
  const std::shared_ptr<WordShaping> rule_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::shared_ptr<WordShaping> seen_;   // the first word seen, when it is not as the rule says
  std::atomic<bool> rule_holds_{false};
  std::vector<std::pair<std::string, ShapedRun>> by_rule_;  // waiting for the rule to hold
  std::unordered_map<std::string, bool> claimed_;  // whether each word begun ahead is done
  std::condition_variable word_done_;
  std::atomic<std::size_t> next_word_{0};
  std::size_t texts_left_ = 0, tables_left_ = 0;
  std::atomic<bool> laid_out_{false};

  std::shared_ptr<const WordShaping> shaping_ready() const;  // under the lock
};

// The jobs of laying out the Urdu texts with their words shaped ahead, in
// the order they are taken: the longest text's layout; the face's two
// tables, set up side by side; the other texts' layouts, in `lanes` − 1
// jobs of about the same length (each lane's engine makes its font lookups
// once, and every lane fewer is a thread shaping words from the start);
// then `shapers` jobs that shape words ahead until none is left. `lengths`
// are the texts', longest first. A table whose set-up has begun already (on
// the pool, before the texts were known) comes after the layouts: its job
// only waits for it.
class WordsAhead {
 public:
  WordsAhead(const std::vector<std::size_t>& lengths, std::size_t lanes, std::size_t shapers,
             const std::vector<FaceTables>& begun = {});

  std::size_t jobs() const { return jobs_.size(); }
  // What job `job` is: the layout of texts (their indices, in order), the
  // setting up of a table, or (neither) shaping words ahead.
  const std::vector<std::size_t>* texts(std::size_t job) const;
  std::optional<FaceTables> tables(std::size_t job) const;

  static constexpr std::size_t table_jobs = 2;

 private:
  struct Job {
    std::size_t lane = 0;  // when it is a layout
    std::optional<FaceTables> tables;
    bool shapes = false;
  };
  std::vector<std::vector<std::size_t>> lanes_;
  std::vector<Job> jobs_;
};

}  // namespace qirt::engine
