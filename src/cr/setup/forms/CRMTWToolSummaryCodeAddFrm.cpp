/*
 * Lets the user enter a new summary code and stores it with a directly written insert statement.
 * LoadOptions fills the fields and locks those the caller has already settled. OK reaches accept,
 * which calls SaveNewCode: it runs CheckValues, then the business rules on an unsaved object, and
 * then inserts in its own transaction. The dialog closes only when all of that succeeds, and
 * Options then holds the stored values and the new key.
 */
#include "CRMTWToolSummaryCodeAddFrm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "BBBanks.h"
#include "CRMTWToolSummaryCodeFrame.h"
#include "CRSummaryCodes.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KYSFiscalYear.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRMTWToolSummaryCodeAddFrm.h"

namespace {

std::string sumAddText(const QLineEdit& edit)
{
    return qor::qStringToAnsi(edit.text());
}

// A text that names no department is no department, as a blank one.
int32_t sumAddDepartmentKey(TIncCombo& combo)
{
    // The key comes as text, so "12" gives 12, and an empty key gives 0 without reaching stoi,
    // which would throw on it.
    const std::string key = combo.ChosenKey();
    return key.empty() ? 0 : std::stoi(key);
}

std::string sumAddDepartmentName(int32_t key)
{
    const TCustomCrDepartment* row = KYDao::SuiteStorage().FindCrDepartment(key);
    // A key that the storage does not know gives an empty name.
    return row ? row->DeptName() : std::string();
}

}  // namespace

TCRMTWToolSummaryCodeAddForm::TCRMTWToolSummaryCodeAddForm(QWidget* parent)
    : TKYSSecondaryForm(parent), ui_(std::make_unique<Ui::CRMTWToolSummaryCodeAddForm>())
{
    ui_->setupUi(this);
    frameSummaryCode = ui_->frameSummaryCode;
    btnOK = ui_->btnOK;
    btnCancel = ui_->btnCancel;
    // Calls the override and not the base accept, so a refused save leaves the dialog open.
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The combos have to be filled before LoadOptions, which selects the department by its key.
    frameSummaryCode->LoadCombos();
}

TCRMTWToolSummaryCodeAddForm::~TCRMTWToolSummaryCodeAddForm() = default;

void TCRMTWToolSummaryCodeAddForm::LoadOptions(const TCRSummaryCodeOptions& options)
{
    // The whole set is kept because SaveNewCode starts from it and overwrites just the values
    // shown in the dialog.
    Options = options;
    TCRMTWToolSummaryCodeFrame& f = *frameSummaryCode;
    f.edtSummarycode->setText(qor::ansiToQString(options.SummaryCode));
    f.edtSummarydescr->setText(qor::ansiToQString(options.Description));
    f.cbDebitAcntNbr->AssignText(options.DebitAccount);
    f.cbCreditAcntNbr->AssignText(options.CreditAccount);
    f.cbBankAccountCodeStr->AssignText(options.BankAccountCode);
    // A bank code given by the caller is fixed; a blank one is left for the user to choose.
    f.cbBankAccountCodeStr->setReadOnly(!qor::TrimmedView(options.BankAccountCode).empty());
    // The combo's engine has a read-only flag of its own, which is kept equal to that of the edit
    // field.
    f.cbBankAccountCodeStr->Engine().ReadOnly = f.cbBankAccountCodeStr->isReadOnly();
    f.ckbActiveYnBool->setChecked(true);
    f.ckbActiveYnBool->setEnabled(false);
    departmentKey_ = options.DepartmentKey;
    // Key 0 means the caller asked for no particular department, so the combo stays open.
    if (departmentKey_ != 0) {
        f.cbCrDeptId->SelectByKey(std::to_string(departmentKey_));
        // If selecting by key left the combo blank, the name is looked up in the storage so that
        // the user still sees the department.
        if (qor::TrimmedView(f.cbCrDeptId->Text()).empty())
            f.cbCrDeptId->AssignText(sumAddDepartmentName(departmentKey_));
        f.cbCrDeptId->setReadOnly(true);
        f.cbCrDeptId->Engine().ReadOnly = true;
    }
}

void TCRMTWToolSummaryCodeAddForm::showEvent(QShowEvent* event)
{
    TKYSSecondaryForm::showEvent(event);
    frameSummaryCode->edtSummarydescr->setFocus();
}

void TCRMTWToolSummaryCodeAddForm::CheckValues() const
{
    TCRMTWToolSummaryCodeFrame& f = *frameSummaryCode;
    // Messages are gathered and thrown together at the end, so the user sees every problem at
    // once.
    qor::StringList errors;
    if (qor::TrimmedView(sumAddText(*f.edtSummarycode)).empty())
        errors.add("Summary code may not be left blank.  Please enter a summary code.");
    if (qor::TrimmedView(sumAddText(*f.edtSummarydescr)).empty())
        errors.add("Description may not be left blank.  Please enter a description.");
    if (qor::TrimmedView(f.cbBankAccountCodeStr->Text()).empty())
        errors.add("Bank Code may not be left blank.  Please enter a bank code.");
    const int32_t chosen = sumAddDepartmentKey(*f.cbCrDeptId);
    // With department 5 given, a choice of 7 is refused, while 5 or no choice passes. Without a
    // given department any choice passes.
    if (departmentKey_ != 0 && chosen != 0 && chosen != departmentKey_)
        errors.add(
            FormatWinMessage("Department Code must either be blank or %1.", {sumAddDepartmentName(departmentKey_)}));
    // SaveNewCode's statement is built outside the table layer: the texts it
    // writes are refused by their columns, as the table layer refuses a text
    // the database cannot store.
    const kydao::TableInfo& table = kydao::info::table_CR_SUMMARY_CODES;
    const auto refuseUnstorable = [&](const std::string& column, std::string_view text) {
        if (std::string refusal = kydao::UnstorableTextMessage(table, column, text); !refusal.empty())
            errors.add(refusal);
    };
    refuseUnstorable("SUMMARY_CODE", sumAddText(*f.edtSummarycode));
    refuseUnstorable("SUMMARY_DESCR", sumAddText(*f.edtSummarydescr));
    refuseUnstorable("BANK_ACCOUNT_CODE", f.cbBankAccountCodeStr->Text());
    // Each account is split into four parts, and each part is checked against its own column:
    // "DEBIT_" and "FUND_CODE" give DEBIT_FUND_CODE. The column names must stay in the order in
    // which SplitAccountText fills the parts.
    for (const auto& [side, account] :
         {std::pair{"DEBIT_", f.cbDebitAcntNbr->Text()}, std::pair{"CREDIT_", f.cbCreditAcntNbr->Text()}}) {
        std::string parts[4];
        TKYAccountUtils::SplitAccountText(account, parts[0], parts[1], parts[2], parts[3]);
        const char* const columns[] = {"FUND_CODE", "ACTIVITY_CODE", "ACCOUNT_CODE", "SUBACCOUNT_CODE"};
        for (int i = 0; i < 4; ++i) refuseUnstorable(side + std::string(columns[i]), parts[i]);
    }
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}

bool TCRMTWToolSummaryCodeAddForm::SaveNewCode()
{
    TCRMTWToolSummaryCodeFrame& f = *frameSummaryCode;
    // Only the collected refusals are turned into a message here; another kind of exception passes
    // on to the caller.
    try {
        CheckValues();
    } catch (const EQorSimpleOrDetailException& e) {
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    // Work goes on in a copy, so Options stays unchanged if a later step refuses or fails.
    TCRSummaryCodeOptions values = Options;
    values.SummaryCode = sumAddText(*f.edtSummarycode);
    values.Description = sumAddText(*f.edtSummarydescr);
    values.DebitAccount = f.cbDebitAcntNbr->Text();
    values.CreditAccount = f.cbCreditAcntNbr->Text();
    values.BankAccountCode = f.cbBankAccountCodeStr->Text();
    values.Active = f.ckbActiveYnBool->isChecked();
    values.DepartmentKey = sumAddDepartmentKey(*f.cbCrDeptId);

    // The summary-code rules on a code that is not in the storage: this
    // path must not store what the summary-code window would refuse.
    auto loose = TCRSummaryCode::Class.Create();
    auto& check = static_cast<TCRSummaryCode&>(*loose);
    // Defaults come first, because the setters below must be able to replace them.
    check.SetDefaults();
    check.SetCrSummaryId(0);
    check.SetSummaryCode(values.SummaryCode);
    check.SetSummaryDescr(values.Description);
    check.SetBankAccountCodeStr(values.BankAccountCode);
    check.SetDebitAcntNbr(values.DebitAccount);
    check.SetCreditAcntNbr(values.CreditAccount);
    check.SetActiveYnBool(values.Active);
    qor::StringList messages;
    if (!TCRSummaryCodeBusinessRules::CheckSummaryCode(check, messages)) return false;
    // Messages refuse the code even when the check itself returned true.
    if (messages.count() > 0) {
        ShowMsgDialog(EQorSimpleOrDetailException::CreateFromList("", messages).what(), TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
        return false;
    }

    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        // Generator values are not undone by a rollback, so a failed insert leaves a gap in the
        // keys.
        const int32_t key = storage.NextGeneratorValue("cr_summary_codes_ids", 1);
        int64_t bankKey = 0;
        std::string cycle;
        // A bank code that matches no account does not stop the save: the bank key stays 0 and the
        // cycle stays empty.
        if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(values.BankAccountCode)) {
            // The cycle code follows from the fund of the bank account, not from the debit or
            // credit account.
            cycle = KysTestFiscalYear().CycleCodeFor(account->FundCode());
            bankKey = account->BankId();
        }
        // The first letter is d for debit or c for credit; the second stands for fund, activity,
        // account or subaccount.
        std::string df, da, dc, ds, cf, ca, cc, cs;
        TKYAccountUtils::SplitAccountText(values.DebitAccount, df, da, dc, ds);
        TKYAccountUtils::SplitAccountText(values.CreditAccount, cf, ca, cc, cs);
        using kydao::textLiteral;
        // The values must follow the column list exactly, and there the credit parts come before
        // the debit parts. Department 0 and an empty cycle are written as null, while a missing
        // bank is written as 0. ACTIVE_YN is the fixed "y", which agrees with the box that
        // LoadOptions checks and disables. SUMMARY_CODE_UPPER is derived from the code, so "ab1"
        // is stored there as "AB1".
        const std::string sql =
            "insert into CR_SUMMARY_CODES (CR_SUMMARY_ID,BANK_ID,BANK_ACCOUNT_CODE,CR_DEPT_ID,SUMMARY_CODE,"
            "SUMMARY_DESCR,CREDIT_FUND_CODE,CREDIT_ACTIVITY_CODE,CREDIT_ACCOUNT_CODE,CREDIT_SUBACCOUNT_CODE,"
            "DEBIT_FUND_CODE,DEBIT_ACTIVITY_CODE,DEBIT_ACCOUNT_CODE,DEBIT_SUBACCOUNT_CODE,ACTIVE_YN,SUMMARY_CODE_UPPER,"
            "CYCLE_CODE_DN) values (" +
            kydao::integerLiteral(key) + "," + kydao::integerLiteral(bankKey) + "," +
            textLiteral(values.BankAccountCode) + "," +
            (values.DepartmentKey != 0 ? kydao::integerLiteral(values.DepartmentKey) : std::string("null")) + "," +
            textLiteral(values.SummaryCode) + "," + textLiteral(values.Description) + "," + textLiteral(cf) + "," +
            textLiteral(ca) + "," + textLiteral(cc) + "," + textLiteral(cs) + "," + textLiteral(df) + "," +
            textLiteral(da) + "," + textLiteral(dc) + "," + textLiteral(ds) + "," + textLiteral("y") + "," +
            textLiteral(qor::UpperAscii(values.SummaryCode)) + "," + (cycle.empty() ? "null" : textLiteral(cycle)) +
            ")";
        std::unique_ptr<TQorIbxQuery> insert = storage.CreateQuery(transaction.get());
        insert->prepare(sql);
        insert->execute();
        insert->close();
        transaction->commit();
        // Set after the commit, so a key is reported only for a row that is really stored.
        values.NewKey = key;
    } catch (const std::exception& e) {
        // The error may come when the transaction is no longer open, so that is asked before
        // rolling back.
        if (transaction->inTransaction()) transaction->rollback();
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    // The caller reads the result from here once the dialog has closed.
    Options = values;
    return true;
}

void TCRMTWToolSummaryCodeAddForm::accept()
{
    // The base accept closes the dialog with OK, so it must not run after a refused save.
    if (SaveNewCode()) TKYSSecondaryForm::accept();
}
