/*
 * Holds transaction codes and their ledger lines as editable rows, with the rules that create,
 * check, save and delete them. A code loads its lines on first use and gives each new line its own
 * key; a line finds its code again through that key. Reads try the storage's working lists before
 * the database. Changes reach the window through a publisher that the rules object lends to the
 * code while it lives. For an edit, SetWindowMode must run before CheckAll, because it records the
 * total that CheckAll compares. SaveData and a confirmed DeleteData drop the row pointer, so the
 * rules object is finished after either.
 */
#include "CRTransactionCodes.h"

#include <climits>

#include "CROptionBusinessRules.h"
#include "CRPublishedProps.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodeUtils.h"
#include "CRUserDefaults.h"
#include "CrCodeUsage.h"
#include "CrTypes.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "KYSUtils.h"
#include "KysShortQuery.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorText.h"

// The storage hands out rows under their base class, so the dynamic_casts further down succeed
// only when it builds its rows from these two classes.
const ModelClass TCRTransactionCode::Class{"TCRTransactionCode", &MakeModel<TCRTransactionCode>};
const ModelClass TCRTransactionCodeDetail::Class{"TCRTransactionCodeDetail", &MakeModel<TCRTransactionCodeDetail>};

namespace {

// Stands in the tables for "no code"; the SummaryCode and ReportingCat getters turn it into an
// empty string.
constexpr const char* kTranCodeNotApplicable = "n/a";
// Shared by RefuseSecondRowForNone and CheckAll, so both refusals read the same.
constexpr const char* kTranCodeNoneRowText = "You may only enter 1 row when the calculation type is none.";

KYDao::TStorage& tranCodeStorage()
{
    return KYDao::SuiteStorage();
}

int tranCodeColumn(const char* name)
{
    return kydao::info::table_CR_TRANSACTION_CODES.columnIndex(name);
}

// Three spaces separate the account from its description, and tranCodeBeforeDescription cuts at
// the same three, so the two must change together. A blank account stays empty and gets no
// separator.
std::string tranCodeWithDescription(const std::string& text)
{
    if (text.empty()) return {};
    return text + "   " + TKYAccountUtils::AccountDescription(text);
}

// Undoes tranCodeWithDescription: "1000   Petty cash" gives "1000". Text without three spaces in a
// row comes back whole, so a bare account number works too.
std::string tranCodeBeforeDescription(std::string_view text)
{
    const size_t at = text.find("   ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// The working list comes first, so a category already loaded is used as it stands in memory; the
// storage is asked only when it is not there. Null when neither has it.
TCustomCrReportingCat* tranCodeReportingCat(int32_t key)
{
    TCustomCrReportingCat* row = tranCodeStorage().CrReportingCatsWorking().FindByKey(key);
    return row ? row : tranCodeStorage().FindCrReportingCat(key);
}

// Ignores case by comparing upper-cased text with the upper-case column, in the loaded rows and
// then in a one-row query. Null when no category has the code.
TCustomCrReportingCat* tranCodeReportingCatByCode(std::string_view code)
{
    const std::string upper = qor::UpperAscii(std::string(code));
    TCrReportingCats& loaded = tranCodeStorage().CrReportingCatsWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->ReportingCatCodeUpper() == upper) return loaded.ModelAt(i);
    return static_cast<TCustomCrReportingCat*>(kydao::FindRow(tranCodeStorage().EnumerateCrReportingCatsFirstPage(
        1, "Reporting_Cat_Code_Upper = " + kydao::textLiteral(upper), "Reporting_Cat_Code_Upper")));
}

}  // namespace

// --- Detail lines ---------------------------------------------------------------------

const TPropertyTable& TCRTransactionCodeDetail::PublishedProperties() const
{
    // Built once, on the first call, and shared by all lines: the table's own columns first, then
    // the computed properties.
    static const TPropertyTable table = [] {
        using C = TCRTransactionCodeDetail;
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_TRANSACTION_CODE_DETAILS);
        t.Add(CrStringProp<C>("SummaryCode", &C::SummaryCode, &C::SetSummaryCode));
        t.Add(CrStringProp<C>("ReportingCat", &C::ReportingCat, &C::SetReportingCat));
        t.Add(CrStringProp<C>("DebitAcntNbr", &C::DebitAcntNbr, &C::SetDebitAcntNbr));
        t.Add(CrStringProp<C>("CreditAcntNbr", &C::CreditAcntNbr, &C::SetCreditAcntNbr));
        t.Add(CrStringProp<C>("DebitAcntNbrWithDesc", &C::DebitAcntNbrWithDesc, &C::SetDebitAcntNbrWithDesc));
        t.Add(CrStringProp<C>("CreditAcntNbrWithDesc", &C::CreditAcntNbrWithDesc, &C::SetCreditAcntNbrWithDesc));
        // Given no setter, since the value belongs to the owning code and not to the line.
        t.Add(CrBoolProp<C>("CalcTypeIsWindow", &C::CalcTypeIsWindow));
        return t;
    }();
    return table;
}

// Empty both when the summary row cannot be found and when it is the "n/a" placeholder, so a
// caller cannot tell the two apart here.
std::string TCRTransactionCodeDetail::SummaryCode() const
{
    const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(CrSummaryId());
    if (!summary || summary->SummaryCode() == kTranCodeNotApplicable) return {};
    return summary->SummaryCode();
}

void TCRTransactionCodeDetail::SetSummaryCode(std::string_view code)
{
    const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByCode(code);
    // An unknown code leaves the line as it was. Entering the code the line already has also stops
    // here, which keeps a description the user has typed over.
    if (!summary || summary->CrSummaryId() == CrSummaryId()) return;
    SetCrSummaryId(summary->CrSummaryId());
    // A real change of summary code replaces the line's description with the one of the new
    // summary code.
    SetDescr(summary->SummaryDescr());
}

std::string TCRTransactionCodeDetail::ReportingCat() const
{
    const TCustomCrReportingCat* category = tranCodeReportingCat(CrReportingCatId());
    if (!category || category->ReportingCatCode() == kTranCodeNotApplicable) return {};
    return category->ReportingCatCode();
}

// A code that matches no category is ignored and the line keeps its present category.
void TCRTransactionCodeDetail::SetReportingCat(std::string_view code)
{
    if (const TCustomCrReportingCat* category = tranCodeReportingCatByCode(code))
        SetCrReportingCatId(category->CrReportingCatId());
}

std::string TCRTransactionCodeDetail::DebitAcntNbr() const
{
    return CrColumnsAccountText(*this, "DEBIT_FUND_CODE");
}

namespace {

// A line's own account is optional: a blank one is stored as null, and the
// summary code gives that side.
void tranCodeSetOwnAccount(kydao::TTableModel& line, const char* fundColumn, std::string_view text)
{
    if (qor::TrimmedView(text).empty()) {
        const int first = line.Info().columnIndex(fundColumn);
        // The fund, activity, account and subaccount columns stand next to each other in the
        // table, so the fund column's index plus 0 to 3 reaches all four. Reordering these columns
        // would null the wrong ones.
        for (int part = 0; part < 4; ++part) line.SetColText(first + part, NullString);
        return;
    }
    CrSetColumnsAccountText(line, fundColumn, text);
}

}  // namespace

void TCRTransactionCodeDetail::SetDebitAcntNbr(std::string_view text)
{
    tranCodeSetOwnAccount(*this, "DEBIT_FUND_CODE", text);
}

std::string TCRTransactionCodeDetail::CreditAcntNbr() const
{
    return CrColumnsAccountText(*this, "CREDIT_FUND_CODE");
}

void TCRTransactionCodeDetail::SetCreditAcntNbr(std::string_view text)
{
    tranCodeSetOwnAccount(*this, "CREDIT_FUND_CODE", text);
}

// True only when nothing at all was entered; DropBlankDetails deletes such lines. A subaccount
// alone keeps the line, because CrColumnsAccountBlank looks at all four parts, although the
// account text would read as blank.
bool TCRTransactionCodeDetail::IsBlankLine() const
{
    return CrSummaryId() == 0 && CrReportingCatId() == 0 && qor::TrimmedView(Descr()).empty() && AmtPct().isZero() &&
           CrColumnsAccountBlank(*this, "DEBIT_FUND_CODE") && CrColumnsAccountBlank(*this, "CREDIT_FUND_CODE");
}

std::string TCRTransactionCodeDetail::DebitAcntNbrWithDesc() const
{
    return tranCodeWithDescription(DebitAcntNbr());
}

void TCRTransactionCodeDetail::SetDebitAcntNbrWithDesc(std::string_view text)
{
    // Accepts the text as the getter shows it, so a displayed value can be written back without
    // its description ending up in the account.
    SetDebitAcntNbr(tranCodeBeforeDescription(text));
}

std::string TCRTransactionCodeDetail::CreditAcntNbrWithDesc() const
{
    return tranCodeWithDescription(CreditAcntNbr());
}

void TCRTransactionCodeDetail::SetCreditAcntNbrWithDesc(std::string_view text)
{
    SetCreditAcntNbr(tranCodeBeforeDescription(text));
}

// False when the owning code cannot be found, so such a line goes through the full set of checks
// in Validate.
bool TCRTransactionCodeDetail::CalcTypeIsWindow() const
{
    const TCRTransactionCode* owner = OwnerTransactionCode();
    return owner && owner->CalcTypeWindow();
}

// Looked up by key on each call and not kept as a pointer, so a line holds no reference to a code
// that has been freed. May be null.
TCRTransactionCode* TCRTransactionCodeDetail::OwnerTransactionCode() const
{
    return TCRTransactionCodeBusinessRules::FindByKey(CrTransactionCodeId());
}

// Empties the list, then gathers every complaint instead of stopping at the first. The result
// turns false only through fail; the two fund checks add messages without changing it.
bool TCRTransactionCodeDetail::Validate(qor::StringList& messages)
{
    messages.clear();
    bool valid = true;
    auto fail = [&](const char* text) {
        valid = false;
        messages.add(text);
    };
    if (CrSummaryId() == 0) fail("Please enter a summary code for the transaction.");
    // Works on the line's own funds, before any summary account is filled in; the later bank-fund
    // check takes the resolved ones.
    TCrTransactionCodeUtils::CheckSharedCheckingFunds(CrSummaryId(), "", messages, CreditFundCode(), DebitFundCode());
    // When the ledger summary is entered in the receipt, only the summary code and the shared
    // checking funds are checked here; description, amount and accounts are left out.
    if (CalcTypeIsWindow()) return valid;
    if (Descr().empty()) fail("Please enter a description for the transaction.");
    const TCRTransactionCode* owner = OwnerTransactionCode();
    // Zero is accepted only for calculation type none. If the owning code is not found, zero is
    // refused.
    if (AmtPct().isZero() && !(owner && owner->CalcTypeNone())) fail("Please enter an amt/pct for the transaction.");
    // The blank tests need the resolved accounts: a side left empty on the line is in order as
    // long as the summary code supplies it.
    TCrDetailDistInfo info;
    TCrTransactionCodeUtils::ResolveDetailAccounts(*this, info);
    if (info.DebitIsBlank()) fail("You must enter a debit nbr for this line.");
    if (info.CreditIsBlank()) fail("You must enter a credit nbr for this line.");
    // Compares the accounts typed on the line itself. The empty test is needed because two blank
    // sides would otherwise count as equal.
    if (!DebitAcntNbr().empty() && DebitAcntNbr() == CreditAcntNbr())
        fail("Your debit and credit account numbers may not be the same.");
    // The resolver sets this flag and the next when a side taken from the summary code equals the
    // line's own other side. The comparison above cannot see that, since one of its texts is
    // blank.
    if (info.CreditFromSummaryIsOwnDebit)
        fail("Your debit account number matches the credit account number on your summary code.");
    if (info.DebitFromSummaryIsOwnCredit)
        fail("Your credit account number matches the debit account number on your summary code.");
    TCrTransactionCodeUtils::CheckDebitAgainstBankFunds(CrSummaryId(), "", messages, info.Credit.Fund, info.Debit.Fund);
    return valid;
}

// Looks only at accounts typed on the line, not at those the summary code would supply. Blank
// sides are skipped, and messages are added to whatever the list already holds.
void TCRTransactionCodeDetail::CheckOwnAccountsExist(qor::StringList& messages) const
{
    const std::pair<const char*, std::string> sides[] = {{"debit", DebitAcntNbr()}, {"credit", CreditAcntNbr()}};
    for (const auto& [side, account] : sides)
        if (!account.empty() && !TKYAccountUtils::AccountExists(account))
            messages.add(std::string("The ") + side + " account " + account +
                         " does not exist in the chart of accounts.");
}

// --- The transaction code --------------------------------------------------------------

TCRTransactionCode::~TCRTransactionCode()
{
    // The line list may outlive the code in the heap: its new lines no longer reach it.
    if (alive_) *alive_ = nullptr;
}

const TPropertyTable& TCRTransactionCode::PublishedProperties() const
{
    static const TPropertyTable table = [] {
        using C = TCRTransactionCode;
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_TRANSACTION_CODES);
        t.Add(CrBoolProp<C>("ActiveYnBool", &C::ActiveYnBool, &C::SetActiveYnBool));
        t.Add(CrStringProp<C>("CrCalcTypeDesc", &C::CrCalcTypeDesc, &C::SetCrCalcTypeDesc));
        t.Add(CrBoolProp<C>("CalcTypeFlat", &C::CalcTypeFlat, &C::SetCalcTypeFlat));
        t.Add(CrBoolProp<C>("CalcTypePercent", &C::CalcTypePercent, &C::SetCalcTypePercent));
        t.Add(CrBoolProp<C>("CalcTypeNone", &C::CalcTypeNone, &C::SetCalcTypeNone));
        t.Add(CrBoolProp<C>("CalcTypeWindow", &C::CalcTypeWindow, &C::SetCalcTypeWindow));
        t.Add(CrStringProp<C>("DepartmentName", &C::DepartmentName));
        // Publishes the line list as an object property, so it has no text getter or setter like
        // the ones above.
        TPropInfo details;
        details.Name = "CRTransactionCodeDetails";
        details.Kind = TTypeKind::tkClass;
        details.TypeName = "TCrTransactionCodeDetails";
        details.GetObject = [](const IQorPublished& o) -> IQorPublished* {
            // The const is cast away because the first access may load the lines and store them in
            // the code.
            return &const_cast<C&>(static_cast<const C&>(o)).CRTransactionCodeDetails();
        };
        t.Add(std::move(details));
        return t;
    }();
    return table;
}

void TCRTransactionCode::SetColText(int column, std::string_view value)
{
    TCustomCrTransactionCode::SetColText(column, value);
    static const int code = tranCodeColumn("TRANS_CODE");
    static const int upper = tranCodeColumn("TRANS_CODE_UPPER");
    // Keeps the upper-case copy in step whenever the code is written, for example "ab1" beside
    // "AB1". LookUpCodeInDepartment searches only that copy, so without this line a changed code
    // would be found under its old name.
    if (column == code) TCustomCrTransactionCode::SetColText(upper, qor::UpperAscii(std::string(value)));
}

void TCRTransactionCode::SetColInt(int column, int64_t value)
{
    static const int department = tranCodeColumn("CR_DEPT_ID");
    // The old department has to be read before the base call overwrites it. For other columns the
    // 0 is a mere filler that the test below never uses.
    const int64_t old = column == department ? CrDeptId() : 0;
    TCustomCrTransactionCode::SetColInt(column, value);
    // Another department may not offer the lines' summary codes.
    if (column == department && !IsModelReadOnly() && Publisher && old != value && old != 0)
        refresh({"CRTransactionCodeDetails_SummaryCode"});
}

// An empty list is still useful: the metadata is marked and the subscribers are refreshed even
// when no property is named. Does nothing while no rules object is attached.
void TCRTransactionCode::refresh(std::initializer_list<const char*> changed)
{
    if (!Publisher) return;
    for (const char* name : changed) Publisher->MarkPropertyChanged(name);
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

bool TCRTransactionCode::ActiveYnBool() const
{
    // Tolerates padding and case, so "y " counts as active; anything else, blank included, is
    // inactive.
    return qor::UpperAscii(qor::Trimmed(ActiveYn())) == "Y";
}

std::string TCRTransactionCode::CrCalcTypeDesc() const
{
    TCustomCrCalcType* row = tranCodeStorage().CrCalcTypesWorking().FindByKey(CrCalcTypeId());
    if (!row) row = tranCodeStorage().FindCrCalcType(CrCalcTypeId());
    return row ? row->CrCalcTypeDesc() : std::string();
}

// The description must match exactly, case included. Loaded rows are tried before the database,
// and an unknown description leaves the calculation type unchanged.
void TCRTransactionCode::SetCrCalcTypeDesc(std::string_view description)
{
    TCrCalcTypes& loaded = tranCodeStorage().CrCalcTypesWorking();
    TCustomCrCalcType* row = nullptr;
    for (int i = 0; i < loaded.Count() && !row; ++i)
        if (loaded.ModelAt(i)->CrCalcTypeDesc() == description) row = loaded.ModelAt(i);
    if (!row)
        row = static_cast<TCustomCrCalcType*>(kydao::FindRow(tranCodeStorage().EnumerateCrCalcTypesFirstPage(
            1, "Cr_Calc_Type_Desc = " + kydao::textLiteral(description), "Cr_Calc_Type_Id")));
    if (row) SetCrCalcTypeId(row->CrCalcTypeId());
}

void TCRTransactionCode::SetCalcTypeFlat(bool value)
{
    // Switching a type off is ignored, here and in the percent and none setters: the type changes
    // only when another one is switched on. CalcTypeWindow alone reacts to false.
    if (!value) return;
    SetCrCalcTypeDesc(kCrCalcFlat);
    refresh({});
}

void TCRTransactionCode::SetCalcTypePercent(bool value)
{
    if (!value) return;
    SetCrCalcTypeDesc(kCrCalcPercent);
    refresh({});
}

void TCRTransactionCode::SetCalcTypeNone(bool value)
{
    if (!value) return;
    SetCrCalcTypeDesc(kCrCalcNone);
    refresh({});
}

void TCRTransactionCode::SetCalcTypeWindow(bool value)
{
    if (value) SetCrCalcTypeDesc(kCrCalcWindow);
    // While the summary is entered in the receipt the other three types are locked; clearing the
    // box unlocks them.
    for (const char* name : {"CalcTypeFlat", "CalcTypePercent", "CalcTypeNone"}) SetPropertyEditable(name, !value);
    // Clearing the box falls back to type none, whatever type was in force before it was set.
    if (!value) SetCrCalcTypeDesc(kCrCalcNone);
    refresh({"CalcTypeFlat", "CalcTypePercent", "CalcTypeNone"});
}

std::string TCRTransactionCode::DepartmentName() const
{
    TCustomCrDepartment* row = tranCodeStorage().CrDepartmentsWorking().FindByKey(CrDeptId());
    if (!row) row = tranCodeStorage().FindCrDepartment(CrDeptId());
    return row ? row->DeptName() : std::string();
}

// Loads on first use and returns the same list afterwards. The filter takes the code's key at that
// moment, so a new code needs its key before the lines are first asked for.
TCrTransactionCodeDetails& TCRTransactionCode::CRTransactionCodeDetails()
{
    if (!details_) {
        // The page size of INT32_MAX makes the first page the whole list; sorting by the line key
        // gives a stable order.
        details_ = tranCodeStorage().FetchCrTransactionCodeDetailsFirstPage(
            INT32_MAX, "CR_TRANSACTION_CODE_ID = " + kydao::integerLiteral(CrTransactionCodeId()),
            "CR_TRANSACTION_CODE_DETAIL_ID");
        alive_ = std::make_shared<TCRTransactionCode*>(this);
        // The handler holds the shared cell and not the code itself, so it can outlive the code
        // and then find null. The key is read when a line is added, not when the list was loaded.
        details_->OnNewItem = [alive = alive_](TCustomModels&, TCustomModel* item) {
            if (*alive)
                if (auto* detail = dynamic_cast<TCustomCrTransactionCodeDetail*>(item))
                    detail->SetCrTransactionCodeId((*alive)->CrTransactionCodeId());
        };
        details_->SetSyncCache(true);
    }
    return *details_;
}

void TCRTransactionCode::SetWindowMode(int mode)
{
    // Taken before the early returns, so the starting total is known even when nothing gets
    // locked; CheckAll compares against it through TotalAtEditStart.
    totalAtStart_ = DetailTotal();
    if (mode != 1) return;
    const TCROption* options = CurrentCrOption();
    // Fields are locked only when the ledger is posted through deposits or not at all, and an
    // undeposited receipt uses the code. For posting through receipts, ConfirmSave shows a notice
    // instead.
    if (!(options->PosttoGLViaDeposits() || options->PosttoGLNone()) || !UsedByOpenReceipt()) return;
    for (const char* name :
         {"Crdeptid", "BankAccountCode", "CalcTypeFlat", "CalcTypePercent", "CalcTypeNone", "CalcTypeWindow"})
        SetPropertyEditable(name, false);
    refresh({});
    ShowMsgDialog(
        "This transaction code is used in a receipt that is not deposited and so the Department, G/L "
        "Summary and Calculation Type may not be modified.",
        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// Summed as money and not as floating point, so the exact comparisons in CheckAll hold. The cast
// is there because the lines may have to be loaded first.
qor::Money TCRTransactionCode::DetailTotal() const
{
    qor::Money total;
    TCrTransactionCodeDetails& details = const_cast<TCRTransactionCode*>(this)->CRTransactionCodeDetails();
    for (int i = 0; i < details.Count(); ++i) total += details.ModelAt(i)->AmtPct();
    return total;
}

// Asks the database for one receipt, not deposited or pending, with a line on this code. One row
// is enough for the answer, and a null first field means there is none.
bool TCRTransactionCode::UsedByOpenReceipt() const
{
    const std::string statuses =
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)) + "," +
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esPending));
    return !KysReadFirstField(
                "Select first 1 cr_receipts.CR_RECEIPT_ID from cr_receipts join cr_receipt_details on "
                "cr_receipts.cr_receipt_id = cr_receipt_details.cr_receipt_id where "
                "CR_RECEIPT_STATUS_CODE_ID in (" +
                statuses + ")" + " and cr_transaction_code_id = " + kydao::integerLiteral(CrTransactionCodeId()))
                .IsNull;
}

bool TCRTransactionCode::DropBlankDetails()
{
    TCrTransactionCodeDetails& details = CRTransactionCodeDetails();
    bool dropped = false;
    for (int i = details.Count() - 1; i >= 0; --i) {
        const auto* line = dynamic_cast<const TCRTransactionCodeDetail*>(details.ModelAt(i));
        if (!line || !line->IsBlankLine()) continue;
        details.DeleteModel(i);
        dropped = true;
    }
    return dropped;
}

// Tests the calculation type alone and does not count rows, so it belongs where a row is about to
// join an existing one. CheckAll makes the real count before saving.
void TCRTransactionCode::RefuseSecondRowForNone() const
{
    if (CalcTypeNone()) throw qor::Exception(kTranCodeNoneRowText);
}

bool TCRTransactionCode::UsesDepartmentSummaryCodes()
{
    TCrTransactionCodeDetails& details = CRTransactionCodeDetails();
    for (int i = 0; i < details.Count(); ++i) {
        const TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(details.ModelAt(i)->CrSummaryId());
        // A department key of 0 means the summary code is tied to no department. Lines whose
        // summary code cannot be found are passed over.
        if (summary && summary->DepartmentKey() != 0) return true;
    }
    return false;
}

// --- Rules --------------------------------------------------------------------------------

TCRTransactionCodeBusinessRules::TCRTransactionCodeBusinessRules(TCRTransactionCode& code)
    : TKYSBusinessRules(&code), code_(&code)
{
    // From here on the code's setters notify this object's subscribers; until then the code's
    // refresh does nothing.
    code.Publisher = &ChangePublisher();
}

TCRTransactionCodeBusinessRules::~TCRTransactionCodeBusinessRules()
{
    // Detaches only if the row still exists and still points to this publisher, since another
    // rules object may have attached its own over the same row.
    if (code_ && ModelAlive() && code_->Publisher == &ChangePublisher()) code_->Publisher = nullptr;
}

std::unique_ptr<TCRTransactionCodeBusinessRules> TCRTransactionCodeBusinessRules::CreateOverRow(
    TCRTransactionCode& code)
{
    return std::unique_ptr<TCRTransactionCodeBusinessRules>(new TCRTransactionCodeBusinessRules(code));
}

std::unique_ptr<TCRTransactionCodeBusinessRules> TCRTransactionCodeBusinessRules::CreateWithNewRow()
{
    // The row is added to the storage's working list, which owns it; the rules object only points
    // to it. InitNewItem then gives it a key and the starting values.
    auto* code = dynamic_cast<TCRTransactionCode*>(tranCodeStorage().CrTransactionCodesWorking().AddModel());
    if (!code) throw qor::Exception("The transaction code class is not registered with the storage.");
    code->DataLoaded();
    return CreateOverRow(*code);
}

// The same code may exist in several departments, so both parts must match. Loaded rows are
// searched first, which also finds codes not yet saved; case does not matter.
TCRTransactionCode* TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(int32_t departmentKey,
                                                                            std::string_view code)
{
    const std::string upper = qor::UpperAscii(std::string(code));
    TCrTransactionCodes& loaded = tranCodeStorage().CrTransactionCodesWorking();
    for (int i = 0; i < loaded.Count(); ++i) {
        TCustomCrTransactionCode* row = loaded.ModelAt(i);
        if (row->TransCodeUpper() == upper && row->CrDeptId() == departmentKey)
            return dynamic_cast<TCRTransactionCode*>(row);
    }
    return dynamic_cast<TCRTransactionCode*>(kydao::FindRow(tranCodeStorage().EnumerateCrTransactionCodesFirstPage(
        1,
        "Trans_Code_Upper = " + kydao::textLiteral(upper) + " and Cr_Dept_ID = " + kydao::integerLiteral(departmentKey),
        "Trans_Code_Upper")));
}

TCRTransactionCode* TCRTransactionCodeBusinessRules::FindByKey(int32_t id)
{
    TCustomCrTransactionCode* row = tranCodeStorage().CrTransactionCodesWorking().FindByKey(id);
    if (!row) row = tranCodeStorage().FindCrTransactionCode(id);
    return dynamic_cast<TCRTransactionCode*>(row);
}

void TCRTransactionCodeBusinessRules::SetWindowMode(int mode)
{
    // Kept for CheckAll, which tests the flat total only in mode 1. The code itself hears of no
    // other mode.
    mode_ = mode;
    if (mode == 1 && code_) code_->SetWindowMode(1);
}

// False only when the due-to/due-from question is answered with anything but Yes. The notice about
// undeposited receipts informs and does not hold up the save.
bool TCRTransactionCodeBusinessRules::ConfirmSave()
{
    const std::string question = TCrTransactionCodeUtils::DueToDueFromQuestion(code_->CRTransactionCodeDetails());
    if (!question.empty() &&
        ShowMsgDialog(question, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    if (CurrentCrOption()->PosttoGLViaReceipts() && code_->UsedByOpenReceipt())
        ShowMsgDialog(
            "This change will not be reflected in the receipts that are not yet deposited - the receipts "
            "should be voided and re-entered for the changes to take place.",
            TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return true;
}

void TCRTransactionCodeBusinessRules::InitNewItem()
{
    TKYSBusinessRules::InitNewItem();
    // The key comes first because the line list is filtered by it and new lines copy it.
    code_->SetCrTransactionCodeId(tranCodeStorage().NextGeneratorValue("cr_transaction_codes_ids", 1));
    code_->SetCrDeptId(CrDefaultDepartmentKey());
    code_->SetActiveYnBool(true);
    code_->SetCalcTypeNone(true);
    TQORUIPublisher& publisher = ChangePublisher();
    // Marked by hand so that the window shows the defaults just set.
    for (const char* name : {"Crdeptid", "ActiveYnBool", "CalcTypeNone"}) publisher.MarkPropertyChanged(name);
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

// Checks the whole code and reports all errors in one exception. It also alters the row: blank
// lines are deleted, and the total and cycle code are stored.
void TCRTransactionCodeBusinessRules::CheckAll()
{
    qor::StringList& errors = ErrorList();
    errors.clear();
    const bool raise = RaiseErrors;
    // With raising off, a failed Require is collected in the list instead of ending the checks at
    // the first error. The earlier setting is put back before the combined exception is thrown.
    RaiseErrors = false;
    TCRTransactionCode& code = *code_;
    // Must precede the total and the row counts: with type none, one filled line and one blank
    // line would otherwise count as two and be refused.
    code.DropBlankDetails();
    code.SetTotalAmtPct(code.DetailTotal());
    Require(code.CrDeptId() != 0, "Department may not be left blank.  Please enter a department.");
    Require(!code.TransCode().empty(), "Transaction Code may not be left blank.  Please enter a transaction code.");
    Require(!code.TransDescr().empty(), "Description may not be left blank.  Please enter a description.");
    Require(code.CrCalcTypeId() != 0, "Calculation Type may not be left blank.  Please enter a calculation type.");
    TCrTransactionCodeDetails& details = code.CRTransactionCodeDetails();
    if (code.CalcTypeNone()) Require(details.Count() < 2, kTranCodeNoneRowText);
    // Summed in money: 33.3333 + 33.3333 + 33.3334 is exactly 100.
    if (code.CalcTypePercent())
        Require(code.DetailTotal() == qor::Money::fromUnits(100),
                "The total amounts of the GL Summary must equal 100 when the calculation type is percent.");
    if (!code.CalcTypeWindow())
        Require(details.Count() > 0,
                "You must enter at least one row in the general ledger summary grid, or check the 'enter g/l "
                "summary in receipt' checkbox.");
    TCrDetailDistInfo info;
    TCrTransactionCodeUtils::FindSingleCycleCode(details, info);
    // Stored only when one cycle code was found; otherwise the row keeps its earlier value and the
    // next check reports the error.
    if (!info.CycleCode.empty()) code.SetCycleCodeDn(info.CycleCode);
    Require(!info.CycleCode.empty(), "All General Ledger Summary lines must use the same cycle code.");
    // Applies to an edit where the department is locked and the type is flat. Lines of 10 and 15
    // may become 12 and 13, still 25, but 12 and 15 make 27 and are refused.
    if (mode_ == 1 && code.IsPropertyLocked("CrDeptID") && code.CalcTypeFlat())
        Require(code.DetailTotal() == code.TotalAtEditStart(),
                "The total amount of this transaction code may not change when editing.");
    RaiseErrors = raise;
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}

void TCRTransactionCodeBusinessRules::SaveData()
{
    // The base class saves before the updates are applied. Afterwards the row pointer is null, so
    // CheckAll, ConfirmSave and the other methods that use it must not be called again.
    TKYSBusinessRules::SaveData();
    tranCodeStorage().ApplyUpdates();
    // The apply frees every loaded model, this code included; the window reads it again.
    code_ = nullptr;
}

void TCRTransactionCodeBusinessRules::DeleteData()
{
    // The check for use comes before the question, so the user is not asked to confirm a deletion
    // that is refused anyway.
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctTransactionCodes, code_->CrTransactionCodeId());
    if (PoseQuestion("WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?",
                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // The key is copied and the publisher detached while the row still exists; the deletion then
    // works by key and needs no pointer to it.
    const int32_t key = code_->CrTransactionCodeId();
    code_->Publisher = nullptr;
    code_ = nullptr;
    tranCodeStorage().CrTransactionCodesWorking().DeleteByKey(key);
}
