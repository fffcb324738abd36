/*
 * Gives a summary-code row its computed properties, and holds the rules that create, check, save
 * and delete one. A rules object points at a row it does not own and puts its publisher on that
 * row for as long as it works on it. CheckAll gathers its messages through CheckSummaryCode.
 * SaveData and DeleteData both let go of the row, so nothing may use the code through the rules
 * afterwards. The accounts watch keeps its own copies of the account texts for that reason, and
 * decides at closing whether open receipts are refreshed.
 */
#include "CRSummaryCodes.h"

#include "CROptionBusinessRules.h"
#include "CRPublishedProps.h"
#include "CRTransactionCodeUtils.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CrCodeUsage.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Domains.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "KYSFiscalYear.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCRSummaryCode::Class{"TCRSummaryCode", &MakeModel<TCRSummaryCode>};

namespace {

// Stored in place of an empty bank code. The comparison in BankAccountCodeStr is exact, so the
// lower-case spelling matters.
constexpr const char* kSumCodeNotApplicable = "n/a";

int sumCodeColumn(const char* name)
{
    return kydao::info::table_CR_SUMMARY_CODES.columnIndex(name);
}

}  // namespace

// Must run before the storage creates rows of these tables: the lookups cast to the classes named
// here, and a row made as another class would come back as null.
void RegisterCrCodeClasses(KYDao::TStorage& storage)
{
    storage.SetCrSummaryCodesClass(TCRSummaryCode::Class);
    storage.SetCrTransactionCodesClass(TCRTransactionCode::Class);
    storage.SetCrTransactionCodeDetailsClass(TCRTransactionCodeDetail::Class);
    storage.SetGlChtSubaccountsClass(TGlChtSubaccount::Class);
}

// --- The summary code ----------------------------------------------------------

const TPropertyTable& TCRSummaryCode::PublishedProperties() const
{
    // Built once, on the first call, and shared by all summary codes. The table's own columns come
    // first, then the computed properties; the two blank tests are given no setter.
    static const TPropertyTable table = [] {
        using C = TCRSummaryCode;
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_SUMMARY_CODES);
        t.Add(CrBoolProp<C>("ActiveYnBool", &C::ActiveYnBool, &C::SetActiveYnBool));
        t.Add(CrStringProp<C>("DebitAcntNbr", &C::DebitAcntNbr, &C::SetDebitAcntNbr));
        t.Add(CrStringProp<C>("CreditAcntNbr", &C::CreditAcntNbr, &C::SetCreditAcntNbr));
        t.Add(CrBoolProp<C>("DebitIsBlank", &C::DebitIsBlank));
        t.Add(CrBoolProp<C>("CreditIsBlank", &C::CreditIsBlank));
        t.Add(CrStringProp<C>("BankAccountCodeStr", &C::BankAccountCodeStr, &C::SetBankAccountCodeStr));
        return t;
    }();
    return table;
}

void TCRSummaryCode::SetColText(int column, std::string_view value)
{
    // The copy is written through the base method, so this override is not entered again. Writing
    // "ab1" to SUMMARY_CODE stores "AB1" in SUMMARY_CODE_UPPER, which keeps FindByCode able to
    // find the row.
    TCustomCrSummaryCode::SetColText(column, value);
    static const int code = sumCodeColumn("SUMMARY_CODE");
    static const int upper = sumCodeColumn("SUMMARY_CODE_UPPER");
    if (column == code) TCustomCrSummaryCode::SetColText(upper, qor::UpperAscii(std::string(value)));
}

bool TCRSummaryCode::ActiveYnBool() const
{
    // Case and surrounding blanks do not matter: "y" and "Y " both read as true, and any other
    // text reads as false.
    return qor::UpperAscii(qor::Trimmed(ActiveYn())) == "Y";
}

std::string TCRSummaryCode::DebitAcntNbr() const
{
    // Only the fund column is named; the helper takes the three columns after it as activity,
    // account and subaccount. The other account properties below work the same way.
    return CrColumnsAccountText(*this, "DEBIT_FUND_CODE");
}

void TCRSummaryCode::SetDebitAcntNbr(std::string_view text)
{
    CrSetColumnsAccountText(*this, "DEBIT_FUND_CODE", text);
}

std::string TCRSummaryCode::CreditAcntNbr() const
{
    return CrColumnsAccountText(*this, "CREDIT_FUND_CODE");
}

void TCRSummaryCode::SetCreditAcntNbr(std::string_view text)
{
    CrSetColumnsAccountText(*this, "CREDIT_FUND_CODE", text);
}

bool TCRSummaryCode::DebitIsBlank() const
{
    return CrColumnsAccountBlank(*this, "DEBIT_FUND_CODE");
}

bool TCRSummaryCode::CreditIsBlank() const
{
    return CrColumnsAccountBlank(*this, "CREDIT_FUND_CODE");
}

std::string TCRSummaryCode::BankAccountCodeStr() const
{
    const std::string& code = BankAccountCode();
    if (code == kSumCodeNotApplicable || IsNullString(code)) return {};
    return code;
}

void TCRSummaryCode::SetBankAccountCodeStr(std::string_view code)
{
    // An empty code stores "n/a" and leaves the bank key as it was. BbBankAccount therefore tests
    // the code as well as the key.
    SetBankAccountCode(code.empty() ? std::string_view(kSumCodeNotApplicable) : code);
    if (code.empty()) return;
    if (TBBBankAccount* account = TBBBankAccount::LookUpCode(code)) SetBankId(account->BankId());
}

TBBBankAccount* TCRSummaryCode::BbBankAccount() const
{
    // An account is identified by bank key and code together. Testing BankAccountCodeStr rather
    // than the raw column makes "n/a" count as no account, even when a bank key is still stored.
    if (IsNullInteger(BankId()) || BankAccountCodeStr().empty()) return nullptr;
    return TBBBankAccount::FindByKey(BankId(), BankAccountCode());
}

int32_t TCRSummaryCode::DepartmentKey() const
{
    // SaveData does the reverse and stores a department of 0 as null.
    return IsNullInteger(CrDeptId()) ? 0 : CrDeptId();
}

// --- Rules ----------------------------------------------------------------------

TCRSummaryCodeBusinessRules::TCRSummaryCodeBusinessRules(TCRSummaryCode& code) : TKYSBusinessRules(&code), code_(&code)
{
    code.Publisher = &ChangePublisher();
}

TCRSummaryCodeBusinessRules::~TCRSummaryCodeBusinessRules()
{
    // The row may be gone already: code_ is null after a save or a confirmed delete, and
    // ModelAlive covers a row freed elsewhere. Comparing the publisher leaves the row alone when
    // later rules over the same row have put their own there.
    if (code_ && ModelAlive() && code_->Publisher == &ChangePublisher()) code_->Publisher = nullptr;
}

std::unique_ptr<TCRSummaryCodeBusinessRules> TCRSummaryCodeBusinessRules::CreateOverRow(TCRSummaryCode& code)
{
    return std::unique_ptr<TCRSummaryCodeBusinessRules>(new TCRSummaryCodeBusinessRules(code));
}

std::unique_ptr<TCRSummaryCodeBusinessRules> TCRSummaryCodeBusinessRules::CreateWithNewRow()
{
    // AddModel creates whatever class the storage has registered, so the cast gives null when
    // RegisterCrCodeClasses has not run.
    auto* code = dynamic_cast<TCRSummaryCode*>(KYDao::SuiteStorage().CrSummaryCodesWorking().AddModel());
    if (!code) throw qor::Exception("The summary code class is not registered with the storage.");
    code->DataLoaded();
    return CreateOverRow(*code);
}

TCRSummaryCode* TCRSummaryCodeBusinessRules::FindByCode(std::string_view code)
{
    // Loaded rows are searched first, so a code added but not yet applied is found too. Only then
    // is the table asked, for at most one row. The code is upper-cased but not trimmed.
    const std::string upper = qor::UpperAscii(std::string(code));
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrSummaryCodes& loaded = storage.CrSummaryCodesWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->SummaryCodeUpper() == upper) return dynamic_cast<TCRSummaryCode*>(loaded.ModelAt(i));
    return dynamic_cast<TCRSummaryCode*>(kydao::FindRow(storage.EnumerateCrSummaryCodesFirstPage(
        1, "Summary_Code_Upper = " + kydao::textLiteral(upper), "Summary_Code_Upper")));
}

TCRSummaryCode* TCRSummaryCodeBusinessRules::FindByKey(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCustomCrSummaryCode* row = storage.CrSummaryCodesWorking().FindByKey(id);
    if (!row) row = storage.FindCrSummaryCode(id);
    return dynamic_cast<TCRSummaryCode*>(row);
}

void TCRSummaryCodeBusinessRules::InitNewItem()
{
    TKYSBusinessRules::InitNewItem();
    // The key is drawn now rather than at the save, so the new code can be referred to by its key
    // while it is still being edited.
    code_->SetCrSummaryId(KYDao::SuiteStorage().NextGeneratorValue("cr_summary_codes_ids", 1));
    code_->SetCrDeptId(CrDefaultDepartmentKey());
    code_->SetActiveYnBool(true);
    TQORUIPublisher& publisher = ChangePublisher();
    // The marks are set before RefreshSubscribers, so that one refresh covers the new values and
    // the metadata together.
    publisher.MarkPropertyChanged("ActiveYnBool");
    publisher.MarkPropertyChanged("CrDeptID");
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

bool TCRSummaryCodeBusinessRules::CheckSummaryCode(TCRSummaryCode& code, qor::StringList& messages)
{
    // Messages are collected and the checks go on, so the user sees all problems at once. The
    // single early return is the answer other than Yes further down.
    if (code.SummaryCode().empty()) messages.add("Summary code may not be left blank.  Please enter a summary code.");
    if (code.SummaryDescr().empty()) messages.add("Description may not be left blank.  Please enter a description.");
    if (code.BankAccountCodeStr().empty()) messages.add("Bank Code may not be left blank.  Please enter a bank code.");
    // Both comparisons need two filled sides. Debit fund 10 against credit fund 20 adds the first
    // message; two identical accounts add the second.
    if (!code.DebitIsBlank() && !code.CreditIsBlank()) {
        if (code.DebitFundCode() != code.CreditFundCode())
            messages.add("The Debit and Credit Account numbers must be from the same fund.");
        if (code.DebitAcntNbr() == code.CreditAcntNbr())
            messages.add("The Debit and Credit Account numbers may not be the same account.");
    }
    TKysTestFiscalYear& years = KysTestFiscalYear();
    std::string bankCycle;
    if (TBBBankAccount* account = code.BbBankAccount()) {
        bankCycle = years.CycleCodeFor(account->FundCode());
        // The check also writes to the row: the cycle of the bank's fund is stored, or null when
        // the fund has none. FindSingleCycleCode later reads this column.
        code.SetCycleCodeDn(bankCycle.empty() ? NullString : bankCycle);
        const std::string setUpFunds =
            FormatWinMessage("You must setup bank account fund(s) for %1 before you may save this record.",
                             {account->BankAccountCode()});
        if (code.DebitIsBlank()) {
            if (!TCrTransactionCodeUtils::AskToSetUpBankFunds(*account)) messages.add(setUpFunds);
        } else if (CurrentCrOption()->SharedCheckingAcctsBool()) {
            // With shared checking a bank account can hold several funds, so the debit fund has to
            // be in its list. Without a list the user is asked to set one up, and a message is
            // added if that does not succeed.
            if (account->HasCashAccountFunds()) {
                if (!TCrTransactionCodeUtils::BankAccountHasFund(*account, code.DebitFundCode()))
                    messages.add(FormatWinMessage("The Debit Account # must match the bank account fund of %1.",
                                                  {account->CashAccountFundsText()}));
            } else if (!TCrTransactionCodeUtils::AskToSetUpBankFunds(*account)) {
                messages.add(setUpFunds);
            }
            if (!TCrTransactionCodeUtils::TransactionCreditFundsMatch(code.CrSummaryId(), code.DebitFundCode()) &&
                ShowMsgDialog("This Summary Code is used with a Transaction Codes whose Credit Nbr fund does not match "
                              "the Debit Account # fund of this Summary Code.\r\n"
                              "If you save this Summary Code, please edit the related Transaction Codes or the "
                              "receipt will not save.\r\n"
                              "Do you wish to continue?",
                              TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
                return false;
        } else if (code.DebitFundCode() != account->FundCode()) {
            // Without shared checking the account has one fund and the debit must equal it: debit
            // fund 20 on an account of fund 10 adds this message.
            messages.add(
                FormatWinMessage("The Debit Account # must match the bank account fund of %1.", {account->FundCode()}));
        }
    }
    // bankCycle is empty when there is no bank account or its fund has no cycle, and then there is
    // nothing to compare with. One message is added even when both sides differ.
    if ((!code.DebitIsBlank() || !code.CreditIsBlank()) && years.HasSeveralFiscalYears() && !bankCycle.empty()) {
        // A blank side has no fund and so no cycle to compare.
        const bool debitDiffers = !code.DebitIsBlank() && years.CycleCodeFor(code.DebitFundCode()) != bankCycle;
        const bool creditDiffers = !code.CreditIsBlank() && years.CycleCodeFor(code.CreditFundCode()) != bankCycle;
        if (debitDiffers || creditDiffers)
            messages.add("The fiscal year for the bank does not match the fiscal year for the selected account.");
    }
    return true;
}

void TCRSummaryCodeBusinessRules::CheckAll()
{
    qor::StringList& errors = ErrorList();
    errors.clear();
    // The abort comes before the list is looked at, so messages gathered up to the question are
    // not reported.
    if (!CheckSummaryCode(*code_, errors)) throw qor::EAbort("");
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}

void TCRSummaryCodeBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    if (code_->DepartmentKey() == 0) code_->SetCrDeptId(NullInteger);
    // Writes every pending change of the storage, not just this code. If it throws, code_ is still
    // set and the rules keep their row.
    KYDao::SuiteStorage().ApplyUpdates();
    // The apply frees every loaded model, this code included; the window reads it again.
    code_ = nullptr;
}

void TCRSummaryCodeBusinessRules::DeleteData()
{
    // No result is tested here, so a code in use can stop the delete only by an exception. It
    // comes before the question, so the user is not asked about a delete that cannot happen.
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctSummaryCodes, code_->CrSummaryId());
    if (PoseQuestion("WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?",
                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // The key is copied while the row can still be reached. The publisher and the pointer are
    // dropped before DeleteByKey, after which the row must not be touched.
    const int32_t key = code_->CrSummaryId();
    code_->Publisher = nullptr;
    code_ = nullptr;
    KYDao::SuiteStorage().CrSummaryCodesWorking().DeleteByKey(key);
}

TCRListSummaryCodeFromListViewService::TCRListSummaryCodeFromListViewService(TQORSearch* search,
                                                                             KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctSummaryCodes),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRSummaryCodeBusinessRules::CreateOverRow(*ModelCast<TCRSummaryCode>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRSummaryCodeBusinessRules::CreateWithNewRow();
           }},
          storage)
{
}

// --- The window's watch of the accounts ------------------------------------------------

void TCRSummaryCodeAccountsWatch::EditStarted(const TCRSummaryCode& code)
{
    debit_ = code.DebitAcntNbr();
    credit_ = code.CreditAcntNbr();
}

void TCRSummaryCodeAccountsWatch::BeforeApply(const TCRSummaryCode& code)
{
    // Has to run before the apply, which frees the row. The flag is not reset here, so one changed
    // save is enough even if a later edit puts the old accounts back.
    if (code.DebitAcntNbr() != debit_ || code.CreditAcntNbr() != credit_) changed_ = true;
}

bool TCRSummaryCodeAccountsWatch::WindowClosing(bool userMayRefreshReceipts)
{
    if (!changed_ || !userMayRefreshReceipts || CurrentCrOption()->PosttoGLViaReceipts()) return false;
    // The hook may still be empty, and calling an empty std::function throws.
    if (CrRefreshOpenReceiptsHook()) CrRefreshOpenReceiptsHook()();
    return true;
}

std::function<void()>& CrRefreshOpenReceiptsHook()
{
    // Callers get a reference to this one object, so assigning to the result installs the hook for
    // the whole program.
    static std::function<void()> hook;
    return hook;
}
