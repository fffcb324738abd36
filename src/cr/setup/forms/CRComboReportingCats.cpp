/*
 * Supplies reporting categories to combos, report filters and grid columns. A combo gets either
 * the whole list from FillReportingCatLists or, above a record limit, a type-ahead that queries by
 * code. A grid column gets code and description pairs, drawn side by side by repCatPaint, and a
 * text typed there goes through AddTypedCategory, which asks, saves and extends the column's list.
 * One configurator may add and the other only picks; both are shared objects that own the
 * strategies attached to the combos.
 */
#include "CRComboReportingCats.h"

#include <QPainter>
#include <climits>

#include "CRMTWToolReportingCatAddFrm.h"
#include "CRReportingCatBusinessRules.h"
#include "CrCodeTableSupport.h"
#include "IncCombo.h"
#include "IncRowText.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "KysShortQuery.h"
#include "QorAnsi.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorText.h"

namespace {

// The code with its ";" is cut to 26 characters and the whole row to 76, so a code of 25
// characters keeps its separator and leaves 50 for the description.
constexpr int kRepCatCodeAndSeparatorWidth = 26;
constexpr int kRepCatRowWidth = 76;

std::string repCatLikeCondition(const std::string& typed)
{
    const std::string upper = CrUpper(typed);
    // Blanks alone count as nothing typed, so they open the list from its start instead of
    // searching for spaces.
    std::string where = qor::TrimmedView(upper).empty()
                            ? std::string("Reporting_Cat_Code_Upper > ''")
                            : "Reporting_Cat_Code_Upper like " + TQorComboList::LikePattern(upper, 3);
    return where + " and Active_Yn = " + kydao::textLiteral("y");
}

void repCatPaint(QPainter& painter, const QRect& rect, const TKysGridComboItem& item)
{
    painter.fillRect(rect, painter.background());
    const int height = painter.fontMetrics().height();
    // Centres the line of text: a row 20 high with a font 14 high starts 3 below the top. The max
    // keeps the text from starting above a row lower than the font.
    const int y = rect.top() + std::max(0, (rect.height() - height) / 2);
    painter.drawText(QRect(rect.left() + 3, y, std::max(0, rect.width() - 3), height),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     qor::ansiToQString(qor::Trimmed(item.Text)));
    // The description starts 100 pixels to the right of the code; an item without an object shows
    // its code alone.
    if (item.Object)
        painter.drawText(QRect(rect.left() + 103, y, std::max(0, rect.width() - 103), height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         qor::ansiToQString(qor::Trimmed(item.Object->Value())));
}

}  // namespace

void TCrComboListReportingCats::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    rows.BeginUpdate();
    rows.Clear();
    // Emptied together with the rows, because the key at an index must belong to the row at the
    // same index.
    combo.Keys().clear();
    try {
        auto reader = KYDao::SuiteStorage().EnumerateCrReportingCatsFirstPage(
            kCrRepCatTypeAheadRows, repCatLikeCondition(filter), "Reporting_Cat_Code_Upper");
        while (reader->NextRow()) {
            const TCustomCrReportingCat& row = *reader->Current();
            // Checked before either list grows, so a skipped row cannot shift the keys against the
            // rows.
            if (row.CrReportingCatId() <= 0) continue;
            rows.Add(row.ReportingCatCode());
            combo.Keys().push_back(std::to_string(row.CrReportingCatId()));
        }
    } catch (...) {
        // Ends the update before passing the error on; otherwise the rows would stay in their
        // updating state.
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
}

std::string TCrComboListReportingCats::TextOfKey(int key)
{
    const TCustomCrReportingCat* row = KYDao::SuiteStorage().FindCrReportingCat(key);
    // A key without a record gives an empty text, not an error.
    return row ? row->ReportingCatCode() : std::string();
}

std::string TCrComboValidateReportingCats::ErrorText()
{
    return "The Reporting Category you entered is not valid.\r\rPlease enter or select a reporting category from "
           "the drop down list.";
}

bool TCrComboValidateReportingCats::IsValueCached(TIncComboEngine& combo, const std::string& text)
{
    // The base check is tried first; after it, a category in the working collection is accepted if
    // its code matches in exact case.
    if (TQorComboValidate::IsValueCached(combo, text)) return true;
    TCrReportingCats& loaded = KYDao::SuiteStorage().CrReportingCatsWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->ReportingCatCode() == text) return true;
    return false;
}

bool TCrComboAddReportingCats::CreateRecord(TIncComboEngine&, const std::string&, int&)
{
    return false;
}

bool TCrComboAddReportingCats::ExistsInDatabase(TIncComboEngine& combo, const std::string& text)
{
    if (TQorComboAdd::ExistsInDatabase(combo, text)) return true;
    // Goes to the storage for at most one row, comparing in upper case, so a code that differs in
    // case alone counts as existing.
    auto reader = KYDao::SuiteStorage().EnumerateCrReportingCatsFirstPage(
        1, "Reporting_Cat_Code_Upper = " + kydao::textLiteral(CrUpper(text)), "Reporting_Cat_Code_Upper");
    return reader->NextRow();
}

void FillReportingCatLists(TIncComboItems* rows, std::vector<std::string>* descriptions,
                           std::vector<std::string>* codes, TKysGridComboItems* codesWithDescriptions,
                           std::vector<std::string>* keys)
{
    // Each output may be null and is then ignored. Those given are emptied before the query, so
    // after a failed read they hold no rows from an earlier call.
    if (descriptions) descriptions->clear();
    if (codes) codes->clear();
    if (codesWithDescriptions) codesWithDescriptions->clear();
    if (keys) keys->clear();
    if (rows) {
        rows->BeginUpdate();
        rows->Clear();
    }
    try {
        // There is no Active_Yn condition here, so inactive categories are listed too, unlike in
        // the type-ahead. The page size INT32_MAX reads them all in one pass.
        auto reader = KYDao::SuiteStorage().EnumerateCrReportingCatsFirstPage(INT32_MAX, "cr_reporting_cat_id > 0",
                                                                              "reporting_cat_code_upper");
        while (reader->NextRow()) {
            const TCustomCrReportingCat& row = *reader->Current();
            if (rows) {
                // The ";" separates the two drop-down columns: code "TRV" with description
                // "Travel" becomes "TRV;Travel".
                std::string row_text =
                    (row.ReportingCatCode() + ";").substr(0, kRepCatCodeAndSeparatorWidth) + row.ReportingCatDescr();
                rows->Add(row_text.substr(0, kRepCatRowWidth));
            }
            if (codes) codes->push_back(row.ReportingCatCode());
            if (descriptions) descriptions->push_back(row.ReportingCatDescr());
            if (keys) keys->push_back(std::to_string(row.CrReportingCatId()));
            // The description rides along as the item's object, where repCatPaint reads it back
            // through Value().
            if (codesWithDescriptions)
                codesWithDescriptions->push_back(
                    {row.ReportingCatCode(), std::make_shared<TQorPKInfo>(row.ReportingCatDescr())});
        }
    } catch (...) {
        if (rows) rows->EndUpdate();
        throw;
    }
    if (rows) rows->EndUpdate();
}

TCrComboConfigureReportingCats::TCrComboConfigureReportingCats(bool mayAdd)
    : TKysComboConfigure("cr_reporting_cats"),
      mayAdd_(mayAdd),
      typeAhead_(std::make_unique<TQorAddNewDecorator>(std::make_unique<TCrComboListReportingCats>())),
      validate_(std::make_unique<TCrComboValidateReportingCats>()),
      add_(std::make_unique<TCrComboAddReportingCats>())
{
    // A plain pointer between two members; validate_ has to live as long as add_ uses it.
    add_->Validator = validate_.get();
}

TCrComboConfigureReportingCats::~TCrComboConfigureReportingCats() = default;

void TCrComboConfigureReportingCats::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    // Replaces the base class's count with one that leaves out the record with key 0. SetUpCombo
    // uses this number to choose between the two kinds of list.
    RecordCount = KysCount("Select count(*) from cr_reporting_cats where cr_reporting_cat_ID <> 0 ");
}

void TCrComboConfigureReportingCats::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = "Code;Name";
    e.DropDownOptions.ColWidths = "30;40";
    e.DropDownOptions.Width = 400;
    // A count equal to the limit still loads the whole list. In the type-ahead case no rows are
    // loaded here; LoadRows brings them when the combo asks.
    if (RecordCount > kCrRepCatWholeListLimit) {
        e.AttachComboList(typeAhead_.get());
        e.SetListSorted(false);
    } else {
        // Drops a type-ahead left from an earlier setup, when there were more records.
        e.AttachComboList(nullptr);
        std::vector<std::string> keys;
        TIncComboItems rows;
        // Rows and keys are filled in the same pass, one of each per record, so the index used
        // below fits both.
        FillReportingCatLists(&rows, nullptr, nullptr, nullptr, &keys);
        e.ReplaceItems([&] {
            if (mayAdd_) e.AddItemWithKey("<Add New>", "-1");
            for (int i = 0; i < rows.Count(); ++i) e.AddItemWithKey(rows[i], keys[static_cast<size_t>(i)]);
        });
        // The rows arrive ordered by upper-case code; leaving them unsorted keeps that order and
        // keeps "<Add New>" at the top.
        e.SetListSorted(false);
    }
    e.Style = mayAdd_ ? TComboStyle::csIncSearchEdit : TComboStyle::csIncSearch;
    e.CanBeBlank = true;
    if (mayAdd_) {
        e.AttachComboAdd(add_.get());
        e.AttachComboValidate(validate_.get());
        // Set when the combo has no handler yet, so a window's own handler survives repeated
        // setups.
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    } else {
        e.AttachComboAdd(nullptr);
        e.AttachComboValidate(nullptr);
    }
}

void TCrComboConfigureReportingCats::SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys)
{
    // Drops the remembered count, so that a later combo setup does not choose its list from an old
    // number.
    ForgetRecordCount();
    FillReportingCatLists(nullptr, nullptr, &items, nullptr, &keys);
}

void TCrComboConfigureReportingCats::SetUpGridColumn(TQorGridView& view, int column)
{
    // Remembers one column, the last one set up; AddTypedCategory extends the list of that column.
    column_ = TKysGridComboColumn::Of(view, column);
    ForgetRecordCount();
    auto items = std::make_shared<TKysGridComboItems>();
    FillReportingCatLists(nullptr, nullptr, nullptr, items.get(), nullptr);
    column_->OnDrawItem = repCatPaint;
    column_->DropDownAutoWidth = false;
    column_->DropDownWidth = 350;
    column_->DropDownSizeable = true;
    column_->SetItems(std::move(items));
    if (mayAdd_) {
        column_->DropDownListStyle = TKysDropDownListStyle::lsEditList;
        // The handler captures this, so the configurator has to outlive the column; the shared
        // ones below last until the program ends.
        column_->OnNewLookupDisplayText = [this](std::string& text) { return AddTypedCategory(text); };
    } else {
        column_->DropDownListStyle = TKysDropDownListStyle::lsEditFixedList;
        // Removes a handler that may have been set on the same column by the adding configurator.
        column_->OnNewLookupDisplayText = nullptr;
    }
}

bool TCrComboConfigureReportingCats::AddTypedCategory(std::string& text)
{
    // An empty cell is accepted without a question. Otherwise true means that the category was
    // added, and false, with the text cleared, that it was not.
    if (qor::TrimmedView(text).empty()) return true;
    TCRReportingCatOptions options;
    // A failed insert was rolled back; its error leaves here and the cell is cleared.
    if (!AskToAddReportingCat(text, options)) {
        text.clear();
        return false;
    }
    if (column_) {
        // Works on a copy and hands it over through SetItems, so the list now in use is not
        // changed in place. A column without items starts from an empty list. The new category
        // goes to the end, not into code order, until the column is set up again.
        auto items = std::make_shared<TKysGridComboItems>(column_->Items() ? *column_->Items() : TKysGridComboItems());
        items->push_back({options.Code, std::make_shared<TQorPKInfo>(options.Description)});
        column_->SetItems(std::move(items));
    }
    return true;
}

TCrComboConfigureReportingCats& CrReportingCatsConfigure()
{
    // Shared by its callers, so column_ and the record count are common state, not kept per
    // window.
    static TCrComboConfigureReportingCats object(true);
    return object;
}

TCrComboConfigureReportingCats& CrReportingCatsNoAddConfigure()
{
    static TCrComboConfigureReportingCats object(false);
    return object;
}
