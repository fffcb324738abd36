#pragma once
// Lays a report out on pages of positioned items (millimetres). Pages are
// handed to a sink one at a time and not kept, so a long report needs no
// more memory than its longest page. With two passes the first only counts
// the pages, for "Page n of m".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QorDateTime.h"
#include "QorReportData.h"
#include "QorReportModel.h"

namespace qor::reports {

struct PageItem {
    enum class Kind { Text, Line, Rectangle, Ellipse, RoundRect, Image, CheckBox };
    Kind kind = Kind::Text;
    double x = 0, y = 0, width = 0, height = 0;
    const ReportComponent* component = nullptr;
    std::string field;
    std::string text;  // Windows-1252
    bool saveToText = false;
    TextAlignment alignment = TextAlignment::Left;
    const ReportFont* font = nullptr;
    int band = 0;  // printed band: items of one band share the number
    // The lines of one printed memo share a number (0: not a memo line);
    // record-oriented devices write them as one field.
    int memo = 0;
    // A number that the text prints (numeric), kept exact (an integer, an
    // amount or a float) with the decimals the text shows; a device makes
    // it a double only as it writes it (PrintedNumber). Text that code or
    // a switch changed is no longer a number unless it still reads as the
    // same one.
    bool numeric = false;
    ReportValue value;
    int decimals = 0;
    bool checked = false;
    double weight = 0;      // pen, points
    std::string imageFile;  // full path
    // A page variable is filled in when its page is known.
    int variable = -1;
};

struct ReportPage {
    int number = 0;  // from 1
    int count = 0;   // pages of the report (0 after one pass)
    double width = 0, height = 0;
    std::vector<PageItem> items;
};

using ReportPageSink = std::function<void(const ReportPage&)>;

class TQorReportLayout {
public:
    TQorReportLayout(std::shared_ptr<const ReportDefinition> report, TQorReportPipelines& pipelines);
    ~TQorReportLayout();

    // The clock of the date variables (now by default).
    void setPrintDateTime(qor::DateTime when) { printTime_ = when; }
    qor::DateTime printDateTime() const { return printTime_; }
    // What template code asks of the print dialog: whether there is one and
    // the name of the device chosen in it.
    void setPrintDevice(bool hasPrintDialog, std::string deviceName)
    {
        hasPrintDialog_ = hasPrintDialog;
        deviceName_ = std::move(deviceName);
    }
    // Expands (true) or collapses (false) every drill-down whatever the
    // template says; unset: as the template says.
    void setDrillDownsExpanded(std::optional<bool> expanded) { drillDownsExpanded_ = expanded; }
    // Lays the report out and hands every page to sink; the page count.
    // Template code that fails stops the run with ERapRuntimeError.
    int run(const ReportPageSink& sink);
    const ReportDefinition& report() const { return *report_; }

private:
    class Pass;
    std::shared_ptr<const ReportDefinition> report_;
    TQorReportPipelines& pipelines_;
    qor::DateTime printTime_;
    bool hasPrintDialog_ = false;
    std::string deviceName_;
    std::optional<bool> drillDownsExpanded_;
};

}  // namespace qor::reports
