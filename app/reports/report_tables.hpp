#pragma once
// The report's tables of the open script: its cast, its scene notes and its
// scene breakdown.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/reports/report_data.hpp"
#include "qirt/core/model.hpp"
#include "qirt/core/report.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::report {

// (100 × words + total / 2) / total: the percentage rounded half up.
std::uint64_t dialogue_share(std::uint64_t words, std::uint64_t total);
gui::Element cast_view(bool rtl, const Script& script, const std::vector<CharacterRow>& rows);

// Nothing when no scene heading has a note that is not blank.
std::optional<gui::Element> scene_notes_view(bool rtl, const Script& script);

gui::Element scene_breakdown_view(bool rtl, const Script& script, const ReportData& data);

}  // namespace qirt::report
