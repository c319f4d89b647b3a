#pragma once
// The report screen: the header with the export and back buttons above the
// scrolling body of figures, goals, the serial's sections, the share charts,
// the cast, the scene notes and the scene breakdown.

#include "app/reports/report_data.hpp"
#include "app/state/app.hpp"
#include "qirt/gui/widget.hpp"

namespace qirt::report {

gui::Element summary_strip(bool rtl, const App& app, const ReportData& data);
gui::Element screen_view(const App& app);

}  // namespace qirt::report
