#pragma once
// The designer component through which a template names the column
// collection it prints: a label (kind "SyRptColumnCollectionsLabel") whose
// ReportID is the collection's key, or -1 when its caption names the
// collection. Its design pop-up menu chooses the collection.
#include <string>

#include "QorRtmText.h"

// The label over its template object (which it does not own).
class TppSyRptColumnCollectionsLabel {
public:
    static constexpr const char* KindName = "SyRptColumnCollectionsLabel";
    explicit TppSyRptColumnCollectionsLabel(qor::reports::RtmObject& object) : object_(object) {}

    int ReportID() const;
    void SetReportID(int value);
    std::string Caption() const;
    // ReportID when set; otherwise the key of the collection whose upper-case
    // name is the caption's, or -1.
    int Keyvalue() const;

private:
    qor::reports::RtmObject& object_;
};

// The label's pop-up menu: "Report Name" chooses the collection.
class TmySyRptColumnCollectionsPopupMenu {
public:
    explicit TmySyRptColumnCollectionsPopupMenu(qor::reports::RtmObject& label) : label_(label) {}
    int ReportID = -1;
    // Shows the chooser with the label's collection; on OK the label takes
    // the chosen key.
    void ReportNameClick();

private:
    qor::reports::RtmObject& label_;
};

// The label's kind, palette entry ("Payroll Components", hint "Formula
// Names"), property category and pop-up menu; run once (again does nothing
// new). Unregister takes them off.
void RegisterColumnCollectionsLabel();
void UnregisterColumnCollectionsLabel();
