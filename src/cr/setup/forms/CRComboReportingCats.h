#pragma once
// The reporting category combos, list filters and grid columns. A combo
// lists every category (active or not) while the table has fewer than 100;
// from 100 on it reads at most 100 active categories that begin with the
// first three typed letters. Grid columns always hold every category; the
// column of the configurator that may add offers to add a typed code
// through the quick add dialog.
#include <memory>
#include <string>
#include <vector>

#include "KYSUtils.h"
#include "KysComboConfigure.h"
#include "KysGridComboColumn.h"
#include "QorComboList.h"

class TIncCombo;
class TIncComboItems;
class TQorGridView;

inline constexpr int kCrRepCatWholeListLimit = 99;
inline constexpr int kCrRepCatTypeAheadRows = 100;

class TCrComboListReportingCats : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    std::string TextOfKey(int key) override;
};

class TCrComboValidateReportingCats : public TQorComboValidate {
public:
    std::string ErrorText() override;
    bool IsValueCached(TIncComboEngine& combo, const std::string& text) override;
};

class TCrComboAddReportingCats : public TQorComboAdd {
public:
    // Adding from the combo itself adds nothing.
    bool CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId) override;
    bool ExistsInDatabase(TIncComboEngine& combo, const std::string& text) override;
};

// Every category with a key above 0 by upper-case code: rows of code ";"
// description, descriptions, codes, keys and codes with their descriptions.
// Any list may be null.
void FillReportingCatLists(TIncComboItems* rows, std::vector<std::string>* descriptions,
                           std::vector<std::string>* codes, TKysGridComboItems* codesWithDescriptions,
                           std::vector<std::string>* keys);

class TCrComboConfigureReportingCats : public TKysComboConfigure {
public:
    explicit TCrComboConfigureReportingCats(bool mayAdd);
    ~TCrComboConfigureReportingCats() override;

    bool MayAdd() const { return mayAdd_; }
    void RecountRecords() override;
    void SetUpCombo(TIncCombo& combo);
    // The codes as items and the keys of a report's list filter.
    void SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys);
    void SetUpGridColumn(TQorGridView& view, int column);
    // The remembered column (null before the first set-up).
    TKysGridComboColumn* LastColumn() const { return column_; }
    // A typed code that is no category yet: asks, runs the quick add dialog
    // and adds the new code to the column; false clears the cell.
    bool AddTypedCategory(std::string& text);

private:
    bool mayAdd_;
    TKysGridComboColumn* column_ = nullptr;
    std::unique_ptr<TQorComboList> typeAhead_;
    std::unique_ptr<TCrComboValidateReportingCats> validate_;
    std::unique_ptr<TCrComboAddReportingCats> add_;
};

// The one that may add (transaction-code details, report list filters) and
// the one that may not (receipt transactions, the category report filter).
TCrComboConfigureReportingCats& CrReportingCatsConfigure();
TCrComboConfigureReportingCats& CrReportingCatsNoAddConfigure();
