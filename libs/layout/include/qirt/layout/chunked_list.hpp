#pragma once
// A list of values held in shared chunks of a fixed size. Copying a list
// copies one pointer per chunk, and a list built from a range of another
// shares each whole chunk of the range that falls at the same place within a
// chunk, so a typesetting run after an edit shares the last run's lists and
// holds new values only in the chunks the edit reached. A chunk is changed
// only while one list alone holds it (else it is copied first): lists never
// see each other's changes, and a list may be read from any thread.

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qirt {

template <class T>
class ChunkedList {
  using Chunk = std::vector<T>;

 public:
  static constexpr std::size_t chunk_size = 64;

  class const_iterator {
   public:
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const_iterator(const ChunkedList* list, std::size_t at) : list_(list), at_(at) {}

    reference operator*() const { return (*list_)[at_]; }
    pointer operator->() const { return &(*list_)[at_]; }
    reference operator[](difference_type k) const { return (*list_)[at_ + k]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { auto was = *this; ++at_; return was; }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { auto was = *this; --at_; return was; }
    const_iterator& operator+=(difference_type k) { at_ += k; return *this; }
    const_iterator& operator-=(difference_type k) { at_ -= k; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type k) { return it += k; }
    friend const_iterator operator+(difference_type k, const_iterator it) { return it += k; }
    friend const_iterator operator-(const_iterator it, difference_type k) { return it -= k; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }
    std::size_t index() const { return at_; }

   private:
    const ChunkedList* list_ = nullptr;
    std::size_t at_ = 0;
  };
  using iterator = const_iterator;
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const T&;
  using const_reference = const T&;

  ChunkedList() = default;
  ChunkedList(std::initializer_list<T> values) : ChunkedList(values.begin(), values.end()) {}
  template <std::input_iterator It>
  ChunkedList(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return (*chunks_[i / chunk_size])[i % chunk_size]; }
  const T& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("ChunkedList::at");
    return (*this)[i];
  }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  void push_back(T value) {
    if (size_ % chunk_size == 0) {
      auto chunk = std::make_shared<Chunk>();
      chunk->reserve(chunk_size);
      chunks_.push_back(std::move(chunk));
    }
    writable(chunks_.size() - 1).push_back(std::move(value));
    ++size_;
  }
  void set(std::size_t i, T value) { writable(i / chunk_size)[i % chunk_size] = std::move(value); }
  void insert(const_iterator at, T value) {
    ChunkedList out;
    out.append(*this, 0, at.index());
    out.push_back(std::move(value));
    out.append(*this, at.index(), size_);
    *this = std::move(out);
  }
  // Shrinks to the first n values, or grows with default values.
  void resize(std::size_t n) {
    if (n >= size_) {
      while (size_ < n) push_back(T{});
      return;
    }
    chunks_.resize((n + chunk_size - 1) / chunk_size);
    if (n % chunk_size != 0) writable(chunks_.size() - 1).resize(n % chunk_size);
    size_ = n;
  }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }
  // Appends values [first, last) of `from`, a list other than this one,
  // sharing its whole chunks when both lists stand at the same place within
  // a chunk.
  void append(const ChunkedList& from, std::size_t first, std::size_t last) {
    if (first % chunk_size == size_ % chunk_size) {
      for (; first < last && size_ % chunk_size != 0; ++first) push_back(from[first]);
      for (; last - first >= chunk_size; first += chunk_size) {
        chunks_.push_back(from.chunks_[first / chunk_size]);
        size_ += chunk_size;
      }
    }
    for (; first < last; ++first) push_back(from[first]);
  }
  // Chunks at the same place in both lists that both hold: what copying or
  // appending shared rather than copied.
  std::size_t shared_chunks(const ChunkedList& other) const {
    std::size_t shared = 0;
    for (std::size_t c = 0; c < std::min(chunks_.size(), other.chunks_.size()); ++c) {
      shared += chunks_[c] == other.chunks_[c];
    }
    return shared;
  }

  // Whether value i of this list is value i of `other` because both hold
  // its chunk: what a caller may learn without reading the value.
  bool shares_value(const ChunkedList& other, std::size_t i) const {
    return i < size_ && i < other.size_ && chunks_[i / chunk_size] == other.chunks_[i / chunk_size];
  }

  friend bool operator==(const ChunkedList& a, const ChunkedList& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t c = 0; c < a.chunks_.size(); ++c) {
      if (a.chunks_[c] != b.chunks_[c] && *a.chunks_[c] != *b.chunks_[c]) return false;
    }
    return true;
  }

 private:
  // Chunk c, copied first when another list holds it too.
  Chunk& writable(std::size_t c) {
    std::shared_ptr<Chunk>& chunk = chunks_[c];
    if (chunk.use_count() == 1) {
      // Whatever a list that held it last did with it happened before.
      std::atomic_thread_fence(std::memory_order_acquire);
    } else {
      auto copy = std::make_shared<Chunk>();
      copy->reserve(chunk_size);
      copy->assign(chunk->begin(), chunk->end());
      chunk = std::move(copy);
    }
    return *chunk;
  }

  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace qirt
