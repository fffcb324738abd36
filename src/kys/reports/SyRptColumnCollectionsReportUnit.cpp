/*
 * Resolves a report label to the key of a column collection and hooks the label into the report
 * designer. The key is kept in the template object's ReportID property, and the caption is looked
 * up in the database only while that property is -1. In the designer, the registered menu handler
 * wraps the clicked object, runs the chooser and writes the accepted key back to the same
 * property.
 */
#include "SyRptColumnCollectionsReportUnit.h"

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_sy_system.h"
#include "QorReportComponents.h"
#include "QorText.h"
#include "SyRptColumnCollectionsFrm.h"

using qor::reports::RtmValue;

int TppSyRptColumnCollectionsLabel::ReportID() const
{
    // A template object without the property reads as -1, the same as one with no collection
    // chosen.
    return static_cast<int>(object_.number("ReportID", -1));
}

void TppSyRptColumnCollectionsLabel::SetReportID(int value)
{
    object_.set("ReportID", RtmValue::Number(value));
}

std::string TppSyRptColumnCollectionsLabel::Caption() const
{
    return object_.text("Caption");
}

int TppSyRptColumnCollectionsLabel::Keyvalue() const
{
    // A key that is set wins without a query, even if the caption names another collection.
    if (ReportID() != -1) return ReportID();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The caption is a value, written as an SQL literal (an apostrophe in
    // it is doubled).
    TSyRptColumnCollections* rows =
        storage.FetchSyRptColumnCollectionsFirstPageBySql(" from sy_rpt_column_collections where Report_Name_Upper = " +
                                                              SyAllDescriptionDomainToSql(qor::UpperAscii(Caption())),
                                                          1, "");
    // A caption "Net Pay" is searched as "NET PAY"; when no row matches, the answer is -1. The key
    // is copied out before the rows are released.
    const int key = rows->Count() > 0 ? rows->ModelAt(0)->ReportId() : -1;
    storage.ReleaseHeapObject(rows);
    return key;
}

void TmySyRptColumnCollectionsPopupMenu::ReportNameClick()
{
    TppSyRptColumnCollectionsLabel label(label_);
    ReportID = label.ReportID();
    // The chooser changes ReportID only on OK, so after Cancel the label is not written. An
    // accepted text without a key writes -1, which sends Keyvalue() back to the caption.
    if (ChooseColumnCollection(ReportID)) label.SetReportID(ReportID);
}

void RegisterColumnCollectionsLabel()
{
    using namespace qor::reports;
    RegisterReportComponentKind(TppSyRptColumnCollectionsLabel::KindName, ComponentKind::Label);
    RegisterReportPaletteEntry({"Payroll Components",
                                TppSyRptColumnCollectionsLabel::KindName,
                                "Formula Names",
                                "SyRptColumnCollectionsLabel",
                                {"ReportID"}});
    RegisterReportComponentMenu(TppSyRptColumnCollectionsLabel::KindName,
                                {{{"ReportName", "Report Name", 30}}, [](RtmObject& object, const std::string& item) {
                                     // The handler gets the item's name, not its caption, so this
                                     // must match the "ReportName" registered above.
                                     if (item != "ReportName") return;
                                     // The menu object lives for this click only; the choice
                                     // survives in the template object it refers to.
                                     TmySyRptColumnCollectionsPopupMenu menu(object);
                                     menu.ReportNameClick();
                                 }});
}

void UnregisterColumnCollectionsLabel()
{
    using namespace qor::reports;
    // Taken off in the reverse order of registration, the kind last, since the menu and the
    // palette entry refer to it by name.
    UnregisterReportComponentMenu(TppSyRptColumnCollectionsLabel::KindName);
    UnregisterReportPaletteEntry(TppSyRptColumnCollectionsLabel::KindName);
    UnregisterReportComponentKind(TppSyRptColumnCollectionsLabel::KindName);
}
