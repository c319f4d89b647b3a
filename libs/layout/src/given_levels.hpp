#pragma once
// The engine resolves the directions of each paragraph it is given from
// that text alone: a window of a long paragraph that starts inside an
// embedding, override or isolate opened before it would be resolved as if
// none were open. The engine takes no starting embedding state, but it asks
// FriBidi for the levels through the dynamic linker, so the program's own
// FriBidi entry points below stand in front of the library's: while a
// `GivenLevels` is in scope on a thread, the next paragraph the engine
// resolves there, when it has as many characters, takes the given levels
// (the whole paragraph's, resolved once) instead. Every other caller of
// FriBidi passes straight through.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qirt::engine {

class GivenLevels {
 public:
  // One level per character of the text about to be laid out on this thread.
  explicit GivenLevels(const std::vector<std::uint8_t>& levels);
  ~GivenLevels();
  GivenLevels(const GivenLevels&) = delete;
  GivenLevels& operator=(const GivenLevels&) = delete;

  // Whether the engine resolved the first paragraph it was given with them:
  // else that layout is not the one asked for, and is laid out again
  // without.
  bool taken() const { return taken_; }

 private:
  friend struct GivenLevelsAccess;
  const std::vector<std::uint8_t>& levels_;
  bool asked_ = false;  // the engine asked for one paragraph's levels while this was in scope
  bool taken_ = false;
  GivenLevels* outer_ = nullptr;
};

}  // namespace qirt::engine
