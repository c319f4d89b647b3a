#pragma once
// The stages of the key handler, in the order they are asked. A stage that
// takes the key returns its reply (its task, or the message a shortcut
// stands for); one that passes it on returns none.

#include <optional>

#include "app/editing/keys.hpp"

namespace qirt::editing::stage {

using Taken = std::optional<Reply>;

Taken context_menu(App& app, const KeyInput& k);
Taken title_field(App& app, const KeyInput& k);
Taken stop_reading(App& app, const KeyInput& k);
Taken overlays(App& app, const KeyInput& k);
Taken home_card_menu(App& app, const KeyInput& k);
Taken screens(App& app, const KeyInput& k);
Taken board(App& app, const KeyInput& k);
Taken completions(App& app, const KeyInput& k);
Taken script(App& app, const KeyInput& k);

// The single lower-case character of a key, when it is one.
std::optional<char> key_char(const gui::Key& key);

}  // namespace qirt::editing::stage
