/*
 * Gives the models behind report formulas, report columns and user-defined fields their texts,
 * defaults and checks. Operand and formula names are resolved to keys by queries through the suite
 * storage, and the keys are turned back into names on reading. The terms of a formula and the
 * values of a field are read once, kept by their parent and synchronised with the storage's rows.
 * A name that finds nothing leaves its key null, which reads back as an empty text and is then
 * reported by CheckFields.
 */
#include "KYSDaoSystemTables.h"

#include <algorithm>
#include <climits>

#include "KYDao.h"
#include "KYDao_Lookups.h"
#include "QorBusinessRules.h"
#include "QorIniFile.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TSYTotalName::Class{"TSYTotalName", &MakeModel<TSYTotalName>};
const ModelClass TSYRptFormulaName::Class{"TSYRptFormulaName", &MakeModel<TSYRptFormulaName>};
const ModelClass TSYRptFormulaDetail::Class{"TSYRptFormulaDetail", &MakeModel<TSYRptFormulaDetail>};
const ModelClass TSYRptColumn::Class{"TSYRptColumn", &MakeModel<TSYRptColumn>};
const ModelClass TSyListRptColumnCollection::Class{"TSyListRptColumnCollection",
                                                   &MakeModel<TSyListRptColumnCollection>};
const ModelClass TSyListRptFormulaName::Class{"TSyListRptFormulaName", &MakeModel<TSyListRptFormulaName>};
const ModelClass TSYListTotalName::Class{"TSYListTotalName", &MakeModel<TSYListTotalName>};
const ModelClass TSyUdfField::Class{"TSyUdfField", &MakeModel<TSyUdfField>};
const ModelClass TSYUdfTable::Class{"TSYUdfTable", &MakeModel<TSYUdfTable>};
const ModelClass TSYUdfVal::Class{"TSYUdfVal", &MakeModel<TSYUdfVal>};
const ModelClass TSyListUdfField::Class{"TSyListUdfField", &MakeModel<TSyListUdfField>};

namespace {

// The largest int32_t value, given as the page size so that the "first page" readers return every
// match.
constexpr int32_t kSysAllRows = 2147483647;

// Null and 0 both count as unset, so callers that test with this look up neither of them.
bool sysIsSetKey(int32_t key)
{
    return key != NullInteger && key != 0;
}

// A formula by key: a row of the storage's working collection (a new one
// included), else read by key.
TCustomSyRptFormulaName* sysFormulaById(int32_t formulaId)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The working collection is asked first because a formula not yet saved exists only there, and
    // a loaded one may carry edits the database lacks.
    if (TCustomSyRptFormulaName* loaded = storage.SyRptFormulaNamesWorking().FindByKey(formulaId)) return loaded;
    return storage.FindSyRptFormulaName(formulaId);
}

// The key of the first formula whose upper-cased name is the text, or null.
int32_t sysFormulaIdByUpperName(const std::string& upperName)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TSyRptFormulaNames* found = storage.FetchSyRptFormulaNamesFirstPageBySql(
        " from sy_rpt_formula_names where Formula_Name_Upper = " + SyAllCodeDomainToSql(upperName), kSysAllRows, "");
    const int32_t key = found->Count() > 0 ? found->ModelAt(0)->FormulaId() : NullInteger;
    // Asked at every write of a name: the answer is taken, the collection goes.
    storage.ReleaseHeapObject(found);
    return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lookups

std::optional<TKysTotalFormulaName> FindTotalFormulaName(int32_t id, std::string_view nameKind)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // A non-blank name decides alone and the id is ignored; "Bonus total" is searched as "BONUS
    // TOTAL". The search by id leaves formulas out, so that a total's key cannot return a formula
    // with the same number.
    const std::string tail =
        !qor::Trimmed(nameKind).empty()
            ? "from SY_VIEW_TOTAL_FORMULA_NAMES where NameKind_Upper = " +
                  SyAllDescriptionDomainToSql(qor::UpperAscii(std::string(nameKind)))
            : "from SY_VIEW_TOTAL_FORMULA_NAMES where ID = " + SyKeyValueToSql(id) + " and Kind <> 'formula'";
    TSyViewTotalFormulaNames* rows = storage.FetchSyViewTotalFormulaNamesBySql(tail);
    std::optional<TKysTotalFormulaName> result;
    if (rows->Count() > 0) {
        const TCustomSyViewTotalFormulaName* row = rows->ModelAt(0);
        // The texts are copied into the result, which therefore outlives the rows released below.
        result = TKysTotalFormulaName{row->Id(), row->Name(), row->NameKind(), row->Kind()};
    }
    // Grids read the operand texts at every paint: nothing piles up in the heap.
    storage.ReleaseHeapObject(rows);
    return result;
}

int32_t NextExecuteOrder()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TSyRptFormulaDetails& loaded = storage.SyRptFormulaDetailsWorking();
    // Starting from INT32_MIN lets negative orders count: with only -3 loaded the largest is -3,
    // not 0. An empty collection starts at 0 and so goes on to the database.
    int32_t largest = loaded.Count() > 0 ? INT32_MIN : 0;
    for (int i = 0; i < loaded.Count(); ++i) largest = std::max(largest, loaded.ModelAt(i)->ExecuteOrder());
    // Loaded orders 0, 2 and 7 give 8 without a query; only a largest value of 0 leads to the
    // stored maximum.
    if (largest != 0) return largest + 1;

    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
    query->prepare("Select max(Execute_Order) from sy_rpt_formula_details");
    query->open();
    // max() over an empty table still returns one row, holding null. It counts as 0, which makes
    // the first order 1.
    const int32_t stored = query->eof() || query->field(0u).isNull() ? 0 : query->field(0u).asInt32();
    query->close();
    transaction->commit();
    return stored + 1;
}

// ---------------------------------------------------------------------------
// Totals

std::string TSYTotalName::TotalnameStr() const
{
    return NAToEmpty(TotalName());
}

void TSYTotalName::SetTotalnameStr(std::string_view value)
{
    SetTotalName(EmptyToNA(value));
    SetTotalNameUpper(qor::UpperAscii(TotalName()));
}

std::string TSYTotalName::TotaldescrStr() const
{
    return NAToEmpty(TotalDescr());
}

void TSYTotalName::SetTotaldescrStr(std::string_view value)
{
    SetTotalDescr(EmptyToNA(value));
}

// Every value other than "h" and "r" reads as a pay type, the empty text included.
TTotalType TSYTotalName::TotalTypeTT() const
{
    if (TotalType() == "h") return TTotalType::ttHour;
    if (TotalType() == "r") return TTotalType::ttReportCategory;
    return TTotalType::ttPayType;
}

void TSYTotalName::SetTotalTypeTT(TTotalType value)
{
    switch (value) {
        case TTotalType::ttReportCategory:
            SetTotalType("r");
            break;
        case TTotalType::ttHour:
            SetTotalType("h");
            break;
        default:
            SetTotalType("p");
            break;
    }
}

std::string TSYListTotalName::TotalTypeStr() const
{
    if (TotalType() == "r") return "Report Category";
    if (TotalType() == "h") return "Hours";
    return "";
}

// ---------------------------------------------------------------------------
// Formulas

TSYRptFormulaName::TSYRptFormulaName() = default;
TSYRptFormulaName::~TSYRptFormulaName() = default;

// The list belongs to this object and is gone with it, so callers must not delete or outlive it.
// The query uses the formula's key as it is at the first call; later calls return the same list
// without reading again.
TSyRptFormulaDetails* TSYRptFormulaName::SyRptFormulaDetails()
{
    if (details_) return details_.get();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto details = std::make_unique<TSyRptFormulaDetails>(storage.SyRptFormulaDetailsClass(), this);
    // Paired with the storage's rows, so that a term deleted here is deleted there too.
    kydao::FillRows(
        *details, kydao::FetchMode::Paired,
        storage.EnumerateSyRptFormulaDetailsFirstPageBySql(
            " from sy_rpt_formula_details where Formula_id = " + SyKeyValueToSql(FormulaId()), kSysAllRows, ""));
    // Attached after the fill, so it does not run for the rows read, which match this formula's
    // key through the query. An added term takes the key the formula has at that moment.
    details->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        if (auto* term = dynamic_cast<TCustomSyRptFormulaDetail*>(item)) term->SetFormulaId(FormulaId());
    };
    details->SetSyncCache(true);
    // Kept only once it is filled and wired: if the read throws, the member stays empty and the
    // next call tries again.
    details_ = std::move(details);
    return details_.get();
}

void TSYRptFormulaDetail::DataLoaded()
{
    TCustomSyRptFormulaDetail::DataLoaded();
    // Only 0 is replaced: a term stored with order 4 keeps it. Taking a new number can cost a
    // database query.
    if (ExecuteOrder() == 0) SetExecuteOrder(NextExecuteOrder());
}

std::string TSYRptFormulaDetail::SignStr() const
{
    return NAToEmpty(Sign());
}

void TSYRptFormulaDetail::SetSignStr(std::string_view value)
{
    SetSign(EmptyToNA(value));
}

std::string TSYRptFormulaDetail::TotalsNameStr() const
{
    // The total's key takes precedence. A total the view does not hold reads as empty, and the
    // formula key is not tried.
    if (sysIsSetKey(TotalsNameId())) {
        const auto total = FindTotalFormulaName(TotalsNameId());
        return total ? total->NameKind : std::string();
    }
    // A term without any operand reads empty, so that validation asks for a name.
    const TCustomSyRptFormulaName* formula = sysIsSetKey(FormulaTotalId()) ? sysFormulaById(FormulaTotalId()) : nullptr;
    if (!formula) return "";
    // The suffix takes 10 characters, so names of up to 50 characters keep it whole.
    return (formula->FormulaName() + " - formula").substr(0, 60);
}

void TSYRptFormulaDetail::SetTotalsNameStr(std::string_view value)
{
    const auto row = FindTotalFormulaName(0, value);
    // Undoes the suffix that TotalsNameStr adds: "Bonus - formula" becomes "BONUS - FORMULA", then
    // "BONUS " and, trimmed, "BONUS", which is searched in the upper-case column.
    const int32_t formulaId =
        sysFormulaIdByUpperName(qor::Trimmed(ReplaceEvery(qor::UpperAscii(std::string(value)), "- FORMULA", "")));
    // Both keys are cleared first, so at most one is set afterwards. A text that matches nothing
    // leaves both null, and CheckFields then finds an empty name.
    SetTotalsNameId(NullInteger);
    SetFormulaTotalId(NullInteger);
    // A total wins when both lookups succeed. For a view row of kind "formula" the key comes from
    // the formula table's own search, not from the view's id.
    if (row && qor::Trimmed(row->Kind) != "formula")
        SetTotalsNameId(row->Id);
    else if (formulaId != NullInteger)
        SetFormulaTotalId(formulaId);
}

std::string TSYRptFormulaDetail::TotalTypeStr() const
{
    // The formula key is tested first here, while TotalsNameStr tests the total first; the answers
    // agree as long as only one of the two keys is set.
    if (sysIsSetKey(FormulaTotalId())) return "Formula";
    const auto total = FindTotalFormulaName(TotalsNameId());
    return total ? total->Kind : std::string();
}

bool TSYRptFormulaDetail::CheckFields(qor::StringList* messages)
{
    qor::StringList own;
    // Without a list from the caller the messages go to a local one, so the result can be asked
    // for alone. A list passed in loses its earlier entries.
    qor::StringList& list = messages ? *messages : own;
    list.clear();
    const std::string name = TotalsNameStr();
    if (qor::Trimmed(name).empty()) list.add("Name may not be left blank.  Please enter a name.", this);
    // Inside formula "Bonus" the operand text "Bonus - formula" is reduced to "Bonus" and refused,
    // since the formula would refer to itself. The comparison respects case.
    if (const TCustomSyRptFormulaName* formula = sysFormulaById(FormulaId());
        formula && qor::Trimmed(ReplaceEvery(name, "- formula", "")) == formula->FormulaName())
        list.add("Name may not be the same as the formula name.", this);
    return list.empty();
}

// ---------------------------------------------------------------------------
// Report columns

std::string TSYRptColumn::ColumnHeadingStr() const
{
    return NAToEmpty(ColumnHeading());
}

void TSYRptColumn::SetColumnHeadingStr(std::string_view value)
{
    SetColumnHeading(EmptyToNA(value));
}

std::string TSYRptColumn::FormulaNameStr() const
{
    const TCustomSyRptFormulaName* formula = sysIsSetKey(FormulaId()) ? sysFormulaById(FormulaId()) : nullptr;
    return formula ? formula->FormulaName() : std::string();
}

void TSYRptColumn::SetFormulaNameStr(std::string_view value)
{
    // Cleared before the search, so an unknown name empties the reference and does not leave the
    // previous formula in place.
    SetFormulaId(NullInteger);
    const int32_t formulaId = sysFormulaIdByUpperName(qor::UpperAscii(std::string(value)));
    if (formulaId != NullInteger) SetFormulaId(formulaId);
}

std::string TSYRptColumn::ColumnNbrStr() const
{
    return ColumnNumber() == 0 ? std::string() : std::to_string(ColumnNumber());
}

void TSYRptColumn::SetColumnNbrStr(std::string_view value)
{
    int number = 0;
    if (!qor::iniTextToInt(value, number)) number = 1;
    SetColumnNumber(number);
}

bool TSYRptColumn::ColumnNumberIsUnique() const
{
    // Only the loaded columns are compared; the database is not queried. The row is left out by
    // its ReportDetailId, as it would otherwise clash with its own number.
    const TSyRptColumns& columns = KYDao::SuiteStorage().SyRptColumnsWorking();
    for (int i = 0; i < columns.Count(); ++i) {
        const TCustomSyRptColumn* other = columns.ModelAt(i);
        if (other->ReportDetailId() != ReportDetailId() && other->ReportId() == ReportId() &&
            other->ColumnNumber() == ColumnNumber())
            return false;
    }
    return true;
}

bool TSYRptColumn::CheckFields(qor::StringList* messages)
{
    qor::StringList own;
    qor::StringList& list = messages ? *messages : own;
    list.clear();
    if (qor::Trimmed(FormulaNameStr()).empty())
        list.add("Formula Name may not be left blank.  Please enter a formula name.", this);
    if (qor::Trimmed(ColumnHeadingStr()).empty())
        list.add("Column Heading may not be left blank.  Please enter a column heading.", this);
    // Uniqueness is tested only for a number other than 0, so several columns still without a
    // number are not reported as duplicates of each other.
    if (ColumnNumber() == 0)
        list.add("Column Number must be greater than zero.", this);
    else if (!ColumnNumberIsUnique())
        list.add("Column Number " + std::to_string(ColumnNumber()) +
                     " has already been assigned.  Please enter a different column number.",
                 this);
    return list.empty();
}

bool TSyListRptColumnCollection::SystemBool() const
{
    // Upper-cased first, so that the case of the stored letter does not matter.
    return YNToBool(qor::UpperAscii(SystemYn()));
}

// ---------------------------------------------------------------------------
// User-defined fields

TSyUdfField::TSyUdfField() = default;
TSyUdfField::~TSyUdfField() = default;

TSyUdfVals* TSyUdfField::SysFVals()
{
    if (values_) return values_.get();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto values = std::make_unique<TSyUdfVals>(storage.SyUdfValsClass(), this);
    kydao::FillRows(*values, kydao::FetchMode::Paired,
                    storage.EnumerateSyUdfValsFirstPage(
                        kSysAllRows, "Sy_UDF_Field_ID = " + SyKeyValueToSql(SyUdfFieldId()), "Field_Value"));
    // A value row carries the keys of both the table and the field, so an added one needs the two;
    // they are read from this field at the moment of adding.
    values->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        if (auto* value = dynamic_cast<TCustomSyUdfVal*>(item)) {
            value->SetSyUdfTableId(SyUdfTableId());
            value->SetSyUdfFieldId(SyUdfFieldId());
        }
    };
    values->SetSyncCache(true);
    values_ = std::move(values);
    return values_.get();
}

// The comparison is exact, so a lower-case "o" or "l" reads as free entry.
TFieldEntryRule TSyUdfField::FldEntryRule() const
{
    if (FieldEntryRule() == "O") return TFieldEntryRule::feLookupOnly;
    if (FieldEntryRule() == "L") return TFieldEntryRule::feLookupandEdit;
    return TFieldEntryRule::feEdit;
}

void TSyUdfField::SetFldEntryRule(TFieldEntryRule value)
{
    switch (value) {
        case TFieldEntryRule::feLookupOnly:
            SetFieldEntryRule("O");
            break;
        case TFieldEntryRule::feLookupandEdit:
            SetFieldEntryRule("L");
            break;
        default:
            // The column may not be blank; any other letter is free entry.
            SetFieldEntryRule("E");
            break;
    }
}

void TSyUdfField::SetColText(int column, std::string_view value)
{
    // The column's position is looked up at the first call and kept for the rest of the run.
    static const int entryRule = kydao::info::table_SY_UDF_FIELDS.columnIndex("FIELD_ENTRY_RULE");
    if (column != entryRule) {
        TCustomSyUdfField::SetColText(column, value);
        return;
    }
    // FldEntryRule compares with one-letter texts, so a longer text would match none of them:
    // "Edit" is stored as "E". An empty text stays empty.
    TCustomSyUdfField::SetColText(column, value.substr(0, 1));
    // The new rule is already stored at this point, so whatever refreshes now reads it. The
    // changes are marked before the subscribers are refreshed.
    if (publisher_) {
        publisher_->MarkPropertyChanged("SysFVals");
        publisher_->MarkAllMetadataChanged();
        publisher_->RefreshSubscribers();
    }
}

std::string TSyListUdfField::FieldEntryRuleStr() const
{
    if (FieldEntryRule() == "O") return "Lookup Only";
    if (FieldEntryRule() == "L") return "Lookup and Edit";
    return "Edit";
}
