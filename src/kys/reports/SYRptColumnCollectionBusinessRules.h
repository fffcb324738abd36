#pragma once
// Column collections: a named, ordered set of report columns (heading and
// formula each) that a template prints. The business class of a collection
// row, the list of collections for combos, and the combo configuration that
// offers them.
#include <memory>
#include <string>

#include "KYDao_Models.h"
#include "QorComboList.h"
#include "QorExposePkInterface.h"
#include "StringList.h"

class TSYRptColumnCollection : public TCustomSyRptColumnCollection, public IQorExposePK {
public:
    static const ModelClass Class;
    TSYRptColumnCollection();
    ~TSYRptColumnCollection() override;
    int32_t PrimaryKeyValue() const override { return ReportId(); }

    int32_t Reportid() const { return ReportId(); }
    // "n/a" reads as empty; an empty text is stored as "n/a"; names are cut
    // to 255 characters.
    std::string ReportnameStr() const;
    void SetReportnameStr(std::string_view value);
    std::string ReportWarningMessageStr() const;
    void SetReportWarningMessageStr(std::string_view value);
    // The collection's columns by column number, read on first use; a
    // column added to them belongs to this collection.
    TSyRptColumns* SyRptColumns();
    // Gives the columns read back (they are read again on next use).
    void ReleaseColumns();

private:
    std::unique_ptr<TSyRptColumns> columns_;
};

// Every collection ordered by upper-case name: its name into names and its
// key in decimal into keys (either may be null; a given list is cleared).
void FillColumnCollectionList(qor::StringList* names, qor::StringList* keys);

// The combo of collection names: titled "Report Name", 300 wide, sorted,
// strict incremental search, never blank, keys of the collections.
class TSyComboConfigureColumnCollections : public TQorComboConfigure {
public:
    void ApplyToCombo(TIncComboEngine& combo) override;
};
TSyComboConfigureColumnCollections& SyComboConfigureColumnCollections();
