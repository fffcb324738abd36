#pragma once
// Draws laid-out pages with QPainter: the preview, the printer, PDF and the
// page images all go through here, so they show the same page.
#include <QPainter>

#include "QorReportLayout.h"

namespace qor::reports {

// Draws the page with its top left corner at the painter's origin,
// pixelsPerMm device pixels to the millimetre (white paper included).
void PaintReportPage(QPainter& painter, const ReportPage& page, double pixelsPerMm, bool paper = true);

}  // namespace qor::reports
