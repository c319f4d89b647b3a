/*
 * Builds the state around an empty script that is already typeset, and measures idle time and
 * wraps indices.
 */
#include "app/state/app.hpp"

#include "app/state/qa_run.hpp"

namespace qirt {

// The layout is made from the typesetter and editor members, so both must stay declared before it.
App::App(Typesetter t)
    : typesetter(std::move(t)), editor(Script{}), layout(typeset::typeset_script(editor.script, typesetter)) {
  last_input = clock();
  position_stamp = last_input;
}

// Defaulted here, where QaRun is complete, as its unique_ptr needs.
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;

namespace main {

gui::Duration idle_for(const App& app) {
  const auto now = app.clock();
  return now < app.last_input ? gui::Duration::zero() : now - app.last_input;
}

std::int32_t wrap_index(std::int32_t index, std::int32_t count) {
  // With count 5, index -1 leaves remainder -1 and becomes 4; 7 becomes 2.
  const std::int64_t r = static_cast<std::int64_t>(index) % count;
  return static_cast<std::int32_t>(r < 0 ? r + count : r);
}

}  // namespace main
}  // namespace qirt
