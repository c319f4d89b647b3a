#pragma once
// The read-through's part of the application state is the engine's own
// record: the player, the voices, the reading and the writer's choices.

#include "qirt/readthrough/state.hpp"
