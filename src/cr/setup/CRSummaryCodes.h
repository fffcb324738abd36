#pragma once
// Summary codes: the bank account a receipt line's money goes to, with the
// default debit (cash) and credit (revenue) accounts that transaction-code
// lines inherit where they leave a side blank; and the rules through which
// the summary-code window edits one.
//
// The code's upper-case copy (SUMMARY_CODE_UPPER, which every lookup reads)
// is written with the code. Bank-account funds are tested by membership in
// the account's fund list, never as a substring of its funds text ("10" is
// no fund of "100,200").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "BBBanks.h"
#include "CRCodeTableLists.h"
#include "KYDao_Models.h"
#include "KYSBusinessRules.h"
#include "QorExposePkInterface.h"

class TQORUIPublisher;

class TCRSummaryCode : public TCustomCrSummaryCode, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrSummaryId(); }
    const TPropertyTable& PublishedProperties() const override;
    // The code also writes its upper-case copy.
    void SetColText(int column, std::string_view value) override;

    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value) { SetActiveYn(value ? "y" : "n"); }
    // Blank when fund, activity and account of the side are blank.
    std::string DebitAcntNbr() const;
    void SetDebitAcntNbr(std::string_view text);
    std::string CreditAcntNbr() const;
    void SetCreditAcntNbr(std::string_view text);
    bool DebitIsBlank() const;
    bool CreditIsBlank() const;
    // "n/a" reads as blank; writing also takes the bank key of the account.
    std::string BankAccountCodeStr() const;
    void SetBankAccountCodeStr(std::string_view code);
    TBBBankAccount* BbBankAccount() const;
    // The department key, 0 for none (the null key reads as 0).
    int32_t DepartmentKey() const;

    // The publisher of the rules that edit this code (not owned); null outside them.
    TQORUIPublisher* Publisher = nullptr;
};

class TCRSummaryCodeBusinessRules : public TKYSBusinessRules {
public:
    static std::unique_ptr<TCRSummaryCodeBusinessRules> CreateOverRow(TCRSummaryCode& code);
    static std::unique_ptr<TCRSummaryCodeBusinessRules> CreateWithNewRow();
    ~TCRSummaryCodeBusinessRules() override;

    // By the upper-cased code, loaded rows first; any department.
    static TCRSummaryCode* FindByCode(std::string_view code);
    static TCRSummaryCode* FindByKey(int32_t id);

    TCRSummaryCode& SummaryCode() const { return *code_; }
    bool HasSummaryCode() const { return code_ != nullptr; }

    void InitNewItem() override;
    // Every check in order; a question answered No ends them with qor::EAbort.
    void CheckAll() override;
    // One apply; the code is gone from the rules afterwards (the apply frees the loaded models).
    void SaveData() override;
    // Asks first; on Yes the code goes at the next apply.
    void DeleteData() override;

    // The checks of a summary code, also run by the new-summary-code dialog
    // on a code that is not in the storage: the messages are added to the
    // list; false after a question answered No.
    static bool CheckSummaryCode(TCRSummaryCode& code, qor::StringList& messages);

private:
    explicit TCRSummaryCodeBusinessRules(TCRSummaryCode& code);
    TCRSummaryCode* code_;
};

// The editable rules of the summary code chosen in the list, read from the table.
class TCRListSummaryCodeFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListSummaryCodeFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};

// What the summary-code window keeps between its edits: the accounts when
// an edit starts, and whether a save changed them. Closing then offers to
// refresh the open receipts (the refresh hook) when the user holds
// "cr_refresh_receipts" and the ledger is not posted per receipt.
class TCRSummaryCodeAccountsWatch {
public:
    void EditStarted(const TCRSummaryCode& code);
    // Before the apply of a save.
    void BeforeApply(const TCRSummaryCode& code);
    bool AccountsChanged() const { return changed_; }
    // True when the hook ran.
    bool WindowClosing(bool userMayRefreshReceipts);

private:
    std::string debit_, credit_;
    bool changed_ = false;
};

// Recomputes the stored ledger rows of the open receipts after code changes
// (asking first); the receipts stage fills it, nothing runs until then.
std::function<void()>& CrRefreshOpenReceiptsHook();

// Makes the storage create the business classes of the code tables
// (summary codes, transaction codes and their lines, chart subaccounts).
void RegisterCrCodeClasses(KYDao::TStorage& storage);
