/*
 * Models quick codes, each a department's named list of transaction codes, together with their
 * lines and the rules that edit them. A line stores only the key of its transaction code; text,
 * description, amount and active flag are looked up at each read. The quick code loads its line
 * list on first use and holds it until the list is dropped, which happens when the department is
 * changed under edit. While rules edit a quick code, the row reports through their publisher, and
 * saving or deleting makes the rules let go of the row.
 */
#include "CRQuickCodeBusinessRules.h"

#include <climits>

#include "CRPublishedProps.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CrCodeTableSupport.h"
#include "CrCodeUsage.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "KYSFiscalYear.h"
#include "QorBusinessRules.h"
#include "QorExceptions.h"

const ModelClass TCRQuickCode::Class{"TCRQuickCode", &MakeModel<TCRQuickCode>};
const ModelClass TCRQuickCodeDetail::Class{"TCRQuickCodeDetail", &MakeModel<TCRQuickCodeDetail>};

namespace {

// Finds the column by its name in the table description, so the overrides below don't depend on
// column positions.
int quickCodeColumn(const char* name)
{
    return kydao::info::table_CR_QUICK_CODES.columnIndex(name);
}

// The line's transaction code: a loaded row first, else read by key.
const TCustomCrTransactionCode* quickLineTranCode(int32_t key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (const TCustomCrTransactionCode* row = storage.CrTransactionCodesWorking().FindByKey(key)) return row;
    return storage.FindCrTransactionCode(key);
}

}  // namespace

// --- Lines ------------------------------------------------------------------------------

const TPropertyTable& TCRQuickCodeDetail::PublishedProperties() const
{
    // Built once and shared by all lines. Properties added without a setter, such as
    // TranCodeDescStr and Amount, are read-only for whatever binds to them.
    static const TPropertyTable table = [] {
        using C = TCRQuickCodeDetail;
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_QUICK_CODE_DETAILS);
        t.Add(CrStringProp<C>("TranCodeStr", &C::TranCodeStr, &C::SetTranCodeStr));
        t.Add(CrStringProp<C>("TranCodeDescStr", &C::TranCodeDescStr));
        t.Add(MakeProp<C>("Amount", TTypeKind::tkFloat, "Currency",
                          [](const C& m) { return QVariant(m.Amount().toDouble()); }));
        t.Add(CrBoolProp<C>("TranCodeActive", &C::TranCodeActive));
        return t;
    }();
    return table;
}

// An unknown key gives empty text, so a new line without a code shows blank instead of failing.
std::string TCRQuickCodeDetail::TranCodeStr() const
{
    const TCustomCrTransactionCode* code = quickLineTranCode(CrTransactionCodeId());
    return code ? code->TransCode() : std::string();
}

std::string TCRQuickCodeDetail::TranCodeDescStr() const
{
    const TCustomCrTransactionCode* code = quickLineTranCode(CrTransactionCodeId());
    return code ? code->TransDescr() : std::string();
}

qor::Money TCRQuickCodeDetail::Amount() const
{
    const TCustomCrTransactionCode* code = quickLineTranCode(CrTransactionCodeId());
    return code ? code->TotalAmtPct() : qor::Money();
}

// A line whose code can't be found counts as active, so only a code actually marked inactive is
// reported as such.
bool TCRQuickCodeDetail::TranCodeActive() const
{
    const TCustomCrTransactionCode* code = quickLineTranCode(CrTransactionCodeId());
    return code ? CrYesNoBool(code->ActiveYn()) : true;
}

// Turns typed text into a transaction code key in three steps: loaded codes of the quick code's
// department, stored codes of that department, then stored codes of any department. With
// department 5 and text "fee", a loaded "FEE" of department 7 is passed over; it can be chosen
// only in the last step, once department 5 proves to have none. Text that matches nowhere stores
// key 0, which DropBlankDetails later treats as a blank line.
void TCRQuickCodeDetail::SetTranCodeStr(std::string_view text)
{
    const TCRQuickCode* quickCode = TCRQuickCode::FindQuickCode(CrQuickCodeId());
    // Department 0, from a missing quick code or one without a department, means no restriction:
    // the first loaded match is taken.
    const int32_t department = quickCode ? quickCode->CrDeptId() : 0;
    // Clears the old key first, so that after the loop a key of 0 or more can only come from a
    // match found there.
    SetCrTransactionCodeId(-1);
    const std::string upper = CrUpper(text);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrTransactionCodes& loaded = storage.CrTransactionCodesWorking();
    for (int i = 0; i < loaded.Count(); ++i) {
        const TCustomCrTransactionCode* row = loaded.ModelAt(i);
        if (row->TransCodeUpper() == upper && (department == 0 || row->CrDeptId() == department)) {
            SetCrTransactionCodeId(row->CrTransactionCodeId());
            break;
        }
    }
    if (CrTransactionCodeId() >= 0) return;
    // Not loaded: the department's stored code, for departments share code
    // texts (Copy Transaction Codes makes them); a code the department lacks
    // is the first stored with that text, whatever its department.
    const std::string sameText = "Trans_Code_Upper = " + kydao::textLiteral(upper, 255);
    // Reads at most one row and answers 0 when there is none; the callers use 0 as "not found".
    auto firstStored = [&storage](const std::string& where) {
        auto reader = storage.EnumerateCrTransactionCodesFirstPage(INT32_MAX, where, "");
        return reader->NextRow() ? reader->Current()->CrTransactionCodeId() : 0;
    };
    int32_t key =
        department == 0 ? 0 : firstStored(sameText + " and Cr_Dept_ID = " + kydao::integerLiteral(department));
    if (key == 0) key = firstStored(sameText);
    SetCrTransactionCodeId(key);
}

// --- Quick code ---------------------------------------------------------------------------

TCRQuickCode::TCRQuickCode()
{
    DropDetails();
}

TCRQuickCode::~TCRQuickCode()
{
    // The line list may outlive the quick code in the heap: its new lines no longer reach it.
    if (alive_) *alive_ = nullptr;
}

const TPropertyTable& TCRQuickCode::PublishedProperties() const
{
    static const TPropertyTable table = [] {
        using C = TCRQuickCode;
        // Starts from the table's columns, then adds the flag as a Boolean and the line list as an
        // object property.
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_QUICK_CODES);
        t.Add(CrBoolProp<C>("ActiveYnBool", &C::ActiveYnBool, &C::SetActiveYnBool));
        TPropInfo details;
        details.Name = "QuickCodeDetails";
        details.Kind = TTypeKind::tkClass;
        details.TypeName = "TCrQuickCodeDetails";
        // The const has to be cast away because the first read may load the line list and store it
        // in the quick code.
        details.GetObject = [](const IQorPublished& o) -> IQorPublished* {
            return &const_cast<C&>(static_cast<const C&>(o)).QuickCodeDetails();
        };
        t.Add(std::move(details));
        return t;
    }();
    return table;
}

// Keeps the upper-case description in step with the description at each write through this method.
// Writes to other columns, the upper-case one included, pass straight to the base class.
void TCRQuickCode::SetColText(int column, std::string_view value)
{
    TCustomCrQuickCode::SetColText(column, value);
    static const int description = quickCodeColumn("QUICK_CODE_DESCR");
    static const int upper = quickCodeColumn("QUICK_CODE_DESCR_UPPER");
    if (column == description) TCustomCrQuickCode::SetColText(upper, CrUpper(value));
}

// Reacts to a change of department only while rules have set a Publisher; without one the value is
// simply stored. Going from department 0 to 5 keeps the lines, since none of another department
// can be meant, while going from 5 to 7 drops them. Either way the metadata is marked and the
// subscribers refresh.
void TCRQuickCode::SetColInt(int column, int64_t value)
{
    static const int department = quickCodeColumn("CR_DEPT_ID");
    // The old department has to be read before the base class overwrites it.
    const int64_t old = column == department ? CrDeptId() : 0;
    TCustomCrQuickCode::SetColInt(column, value);
    if (column != department || !Publisher) return;
    // The lines of another department's codes no longer apply.
    if (old != value && old != 0) {
        DropDetails();
        Publisher->MarkPropertyChanged("QuickCodeDetails");
    }
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

bool TCRQuickCode::ActiveYnBool() const
{
    return CrYesNoBool(ActiveYn());
}

void TCRQuickCode::SetActiveYnBool(bool value)
{
    SetActiveYn(CrYesNoFlag(value));
}

// Loads the lines on the first call and returns the same list until DropDetails. A reference kept
// across a change of department may therefore point to a released list.
TCrQuickCodeDetails& TCRQuickCode::QuickCodeDetails()
{
    if (!details_) {
        details_ = KYDao::SuiteStorage().FetchCrQuickCodeDetailsFirstPage(
            INT32_MAX, "CR_Quick_Code_ID = " + std::to_string(CrQuickCodeId()), "cr_quick_code_detail_id");
        // A shared cell holding the quick code's address. The handler below keeps its own share,
        // so it can still look into the cell after the quick code is gone and find null there.
        alive_ = std::make_shared<TCRQuickCode*>(this);
        // Gives each new line the key the quick code has at that moment, so the quick code needs
        // its key before lines are added.
        details_->OnNewItem = [alive = alive_](TCustomModels&, TCustomModel* item) {
            if (*alive)
                if (auto* line = dynamic_cast<TCustomCrQuickCodeDetail*>(item))
                    line->SetCrQuickCodeId((*alive)->CrQuickCodeId());
        };
        details_->SetSyncCache(true);
    }
    return *details_;
}

// Lets go of the line list; the next QuickCodeDetails call reads it again. The provisional lines
// must be deleted while the list still exists, and the handler is detached before the list is
// released. Clearing the shared cell last cuts off any copy of the handler that still holds it.
void TCRQuickCode::DropDetails()
{
    if (!details_) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Lines added since the read were mirrored into the storage with
    // provisional keys: they go with the list, so they are never written
    // (the stored lines stay as they are).
    if (storage.CollectionsOpen())
        for (int i = details_->Count() - 1; i >= 0; --i)
            if (details_->ModelAt(i)->CrQuickCodeDetailId() <= 0) details_->DeleteModel(i);
    details_->OnNewItem = nullptr;
    storage.ReleaseHeapObject(details_);
    details_ = nullptr;
    if (alive_) *alive_ = nullptr;
    alive_.reset();
}

void TCRQuickCode::DropBlankDetails()
{
    if (!details_) return;
    for (int i = details_->Count() - 1; i >= 0; --i)
        if (details_->ModelAt(i)->CrTransactionCodeId() <= 0) details_->DeleteModel(i);
}

// The cast gives null both when no row has the key and when the row is not a TCRQuickCode, so
// callers have one case to test.
TCRQuickCode* TCRQuickCode::FindQuickCode(int32_t key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCustomCrQuickCode* row = storage.CrQuickCodesWorking().FindByKey(key);
    if (!row) row = storage.FindCrQuickCode(key);
    return dynamic_cast<TCRQuickCode*>(row);
}

// Has to run before rows are created; otherwise the storage makes rows of another class, and
// CreateWithNewRow throws.
void RegisterCrQuickCodeClasses(KYDao::TStorage& storage)
{
    storage.SetCrQuickCodesClass(TCRQuickCode::Class);
    storage.SetCrQuickCodeDetailsClass(TCRQuickCodeDetail::Class);
}

// --- Rules ---------------------------------------------------------------------------------

TCRQuickCodeBusinessRules::TCRQuickCodeBusinessRules(TCRQuickCode& row) : TCrCodeTableRules(&row)
{
    row.Publisher = &ChangePublisher();
}

TCRQuickCodeBusinessRules::~TCRQuickCodeBusinessRules()
{
    // The order of the tests matters: SaveData and DeleteData may have forgotten the row, and the
    // storage may have freed it, so QuickCode() is reached only after both are ruled out. The last
    // test leaves a publisher set by other rules untouched.
    if (HasRow() && ModelAlive() && QuickCode().Publisher == &ChangePublisher()) QuickCode().Publisher = nullptr;
}

std::unique_ptr<TCRQuickCodeBusinessRules> TCRQuickCodeBusinessRules::CreateOverRow(TCRQuickCode& row)
{
    return std::make_unique<TCRQuickCodeBusinessRules>(row);
}

std::unique_ptr<TCRQuickCodeBusinessRules> TCRQuickCodeBusinessRules::CreateWithNewRow()
{
    auto* row = dynamic_cast<TCRQuickCode*>(KYDao::SuiteStorage().CrQuickCodesWorking().AddModel());
    if (!row) throw qor::Exception("The quick code class is not registered with the storage.");
    return CreateOverRow(*row);
}

// Sets the key first, since new lines copy it, then the defaults: active, and the default
// department.
void TCRQuickCodeBusinessRules::InitNewItem()
{
    TCrCodeTableRules::InitNewItem();
    TCRQuickCode& code = QuickCode();
    code.SetCrQuickCodeId(KYDao::SuiteStorage().NextGeneratorValue("cr_quick_codes_ids", 1));
    code.SetActiveYnBool(true);
    code.SetCrDeptId(CrDefaultDepartmentKey());
    Announce({"ActiveYnBool", "Crdeptid"});
}

// Blank lines are removed first, so they take no part in the checks. The three rules are then
// judged together and handed over as pairs of result and message.
void TCRQuickCodeBusinessRules::CheckAll()
{
    TCRQuickCode& code = QuickCode();
    code.DropBlankDetails();
    bool oneCycle = true;
    // Lines are compared only when there are several fiscal years; with a single one the rule
    // holds without loading the lines.
    if (KysTestFiscalYear().HasSeveralFiscalYears()) {
        TCrQuickCodeDetails& lines = code.QuickCodeDetails();
        std::string cycle;
        for (int i = 0; i < lines.Count() && oneCycle; ++i) {
            const TCRTransactionCode* tranCode =
                TCRTransactionCodeBusinessRules::FindByKey(lines.ModelAt(i)->CrTransactionCodeId());
            if (!tranCode) continue;
            // The first code found sets the cycle that the others must match. With cycles A, A, B
            // the third line clears oneCycle, and the loop condition ends the search there.
            if (cycle.empty()) cycle = tranCode->CycleCodeDn();
            if (tranCode->CycleCodeDn() != cycle) oneCycle = false;
        }
    }
    // The description is not trimmed: blanks pass.
    RaiseFailedRules({{code.CrDeptId() != 0, kCrQuickCodeDeptBlank},
                      {!code.QuickCodeDescr().empty(), kCrQuickCodeDescrBlank},
                      {oneCycle, kCrQuickCodeCycles}});
}

// Saves through the base class, then cuts the link between rules and row in both directions.
void TCRQuickCodeBusinessRules::SaveData()
{
    // The key is copied before the save, because afterwards the row may be gone and only the key
    // can find a surviving one.
    const int32_t key = QuickCode().CrQuickCodeId();
    TCrCodeTableRules::SaveData();
    // The apply may have freed the loaded models; a survivor forgets these rules.
    if (TCustomCrQuickCode* row = KYDao::SuiteStorage().CrQuickCodesWorking().FindByKey(key))
        if (auto* code = dynamic_cast<TCRQuickCode*>(row); code && code->Publisher == &ChangePublisher())
            code->Publisher = nullptr;
    // From here the rules hold no row, so the destructor skips it and QuickCode() must not be
    // called again.
    ForgetRow();
}

// Refuses a code in use before asking for confirmation, so no question is put in vain.
void TCRQuickCodeBusinessRules::DeleteData()
{
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctQuickCodes, QuickCode().CrQuickCodeId());
    if (!ConfirmDelete()) return;
    // The key is copied and the row released from its publisher and from these rules before the
    // deletion, because the row must not be touched once DeleteByKey has run.
    const int32_t key = QuickCode().CrQuickCodeId();
    QuickCode().Publisher = nullptr;
    ForgetRow();
    KYDao::SuiteStorage().CrQuickCodesWorking().DeleteByKey(key);
}

// Supplies the list service with one factory for the chosen quick code and one for a new one; both
// end in CreateOverRow.
TCRListQuickCodeFromListViewService::TCRListQuickCodeFromListViewService(TQORSearch* search, KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctQuickCodes),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRQuickCodeBusinessRules::CreateOverRow(*ModelCast<TCRQuickCode>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return TCRQuickCodeBusinessRules::CreateWithNewRow(); }},
          storage)
{
}
