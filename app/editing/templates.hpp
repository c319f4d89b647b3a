#pragma once
// The six starting points of a new script.

#include <cstdint>

#include "qirt/core/model.hpp"

namespace qirt::title_page {

// 0 Screenplay, 1 Short film, 2 TV series, 3 Urdu script, 4 Urdu drama
// serial, 5 Bilingual script; a number above 5 gives the Screenplay.
Script template_fields(std::uint8_t kind);

}  // namespace qirt::title_page
