/*
 * Wraps a stored column collection for the reports and offers the stored collections in a combo. A
 * collection's own texts go through accessors that translate between "n/a" and empty, while its
 * columns are a separate query, run on first request and cached in the object until released. The
 * combo configuration takes its names and keys from the list function, which reads the table anew
 * on each call, so a combo shows the collections as they stood when it was configured.
 */
#include "SYRptColumnCollectionBusinessRules.h"

#include "IncComboEngine.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "QorStrUtils.h"

const ModelClass TSYRptColumnCollection::Class{"TSYRptColumnCollection", &MakeModel<TSYRptColumnCollection>};

namespace {

// The largest 32-bit row count, given as the page size so that the first page holds the whole
// result.
constexpr int32_t kCollectionAllRows = 2147483647;

std::string collectionCut(std::string_view value)
{
    // The cut comes before the "n/a" mapping; a value shorter than 255 passes through substr
    // whole.
    return EmptyToNA(value.substr(0, 255));
}

}  // namespace

TSYRptColumnCollection::TSYRptColumnCollection() = default;
TSYRptColumnCollection::~TSYRptColumnCollection() = default;

std::string TSYRptColumnCollection::ReportnameStr() const
{
    return NAToEmpty(ReportName());
}

void TSYRptColumnCollection::SetReportnameStr(std::string_view value)
{
    SetReportName(collectionCut(value));
}

std::string TSYRptColumnCollection::ReportWarningMessageStr() const
{
    return NAToEmpty(ReportWarningMessage());
}

void TSYRptColumnCollection::SetReportWarningMessageStr(std::string_view value)
{
    SetReportWarningMessage(EmptyToNA(value));
}

TSyRptColumns* TSYRptColumnCollection::SyRptColumns()
{
    if (columns_) return columns_.get();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto columns = std::make_unique<TSyRptColumns>(storage.SyRptColumnsClass(), this);
    kydao::FillRows(*columns, kydao::FetchMode::Paired,
                    storage.EnumerateSyRptColumnsFirstPageBySql(
                        " from sy_rpt_columns where Report_id = " + std::to_string(ReportId()), kCollectionAllRows,
                        "Column_Number"));
    // The hook is set after the stored rows are filled in. It asks for ReportId() when a column is
    // added, not now, so a key assigned to the collection later is still the one used.
    columns->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        if (auto* column = dynamic_cast<TCustomSyRptColumn*>(item)) column->SetReportId(ReportId());
    };
    columns->SetSyncCache(true);
    // Kept only once reading and set-up are complete: if the query throws, columns_ stays empty
    // and the next call reads again.
    columns_ = std::move(columns);
    return columns_.get();
}

void TSYRptColumnCollection::ReleaseColumns()
{
    // Pointers handed out earlier by SyRptColumns() dangle after this.
    columns_.reset();
}

void FillColumnCollectionList(qor::StringList* names, qor::StringList* keys)
{
    if (names) names->clear();
    if (keys) keys->clear();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TSyRptColumnCollections* rows = storage.FetchSyRptColumnCollectionsFirstPageBySql(
        " from SY_RPT_COLUMN_COLLECTIONS ", kCollectionAllRows, "report_name_upper");
    for (int i = 0; i < rows->Count(); ++i) {
        const TCustomSyRptColumnCollection* row = rows->ModelAt(i);
        if (names) names->add(NAToEmpty(row->ReportName()));
        if (keys) keys->add(std::to_string(row->ReportId()));
    }
    // The rows go back to the storage only after their names and keys have been copied as strings.
    storage.ReleaseHeapObject(rows);
}

void TSyComboConfigureColumnCollections::ApplyToCombo(TIncComboEngine& combo)
{
    // The base configuration is applied first, so that the settings below have the last word.
    TQorComboConfigure::ApplyToCombo(combo);
    combo.DropDownOptions.Titles = true;
    combo.DropDownOptions.TitleText = "Report Name";
    combo.DropDownOptions.Width = 300;
    qor::StringList names, keys;
    FillColumnCollectionList(&names, &keys);
    combo.ReplaceItems([&] {
        // Both lists were filled in one pass over the same rows, so index i names the same
        // collection in each.
        for (int i = 0; i < names.count(); ++i) combo.AddItemWithKey(names[i], keys[i]);
    });
    combo.AttachComboList(nullptr);
    combo.AttachComboAdd(nullptr);
    combo.AutoDropDown = TAutoDropDown::adChanged;
    combo.SetListSorted(true);
    combo.Style = TComboStyle::csIncSearch;
    combo.CanBeBlank = false;
}

TSyComboConfigureColumnCollections& SyComboConfigureColumnCollections()
{
    static TSyComboConfigureColumnCollections configure;
    return configure;
}
