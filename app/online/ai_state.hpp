#pragma once
// AI writing help's part of the application state: the record itself is the
// online library's (`qirt::AiState`).

#include "qirt/online/ai.hpp"
