/*
 * Reads the launch's partial layout state from one optional, app.opening_layout.
 */
#include "app/state/opening_layout.hpp"

#include "app/state/document.hpp"

namespace qirt::main {

bool layout_pending(const App& app) { return app.opening_layout.has_value(); }

void finish_layout(App& app) {
  if (app.opening_layout) relayout_document(app);
}

bool block_placed_final(const App& app, std::size_t block) {
  // With final_blocks at 12, block 11 passes and block 12 does not.
  return !app.opening_layout || block < app.opening_layout->final_blocks;
}

}  // namespace qirt::main
