#pragma once
// Where the money of a receipt line goes: the debit and credit ledger
// accounts of one distribution, taken from the transaction-code line and,
// for a side it leaves blank, from its summary code. When the ledger is
// posted per receipt, the side that touches the bank goes to the clearing
// account at receipt time and the account it replaced is remembered as the
// per-receipt deposit account; resolving such a distribution again keeps
// both. Also the fund, bank-account and cycle tests the code rules share.
#include <cstdint>
#include <string>
#include <string_view>

#include "KYDao_Models.h"
#include "StringList.h"

class TCRTransactionCodeDetail;
class TCRSummaryCode;
class TCrReceiptDetailDistEntry;
class TBBBankAccount;

// Four ledger-account parts.
struct TCrAccountParts {
    std::string Fund, Activity, Account, SubAccount;
    // The four joined and trimmed are empty (the null sentinel counts as blank).
    bool IsBlank() const;
    // The ledger-account text.
    std::string Text() const;
    void SetText(std::string_view text);
    void Fill(std::string_view fund, std::string_view activity, std::string_view account, std::string_view subaccount);
};

// The account of four consecutive text columns of a row (fund, activity,
// account, subaccount, from the named fund column on): its text is blank
// when fund, activity and account are (the subaccount alone does not count).
std::string CrColumnsAccountText(const kydao::TTableModel& row, const char* fundColumn);
// Splits a ledger-account text into the four columns.
void CrSetColumnsAccountText(kydao::TTableModel& row, const char* fundColumn, std::string_view text);
// The four columns joined and trimmed are empty.
bool CrColumnsAccountBlank(const kydao::TTableModel& row, const char* fundColumn);

class TCrDetailDistInfo {
public:
    static TCrDetailDistInfo CreateCleared() { return TCrDetailDistInfo(); }
    TCrDetailDistInfo() { Clear(); }

    // Debit and credit empty, flags off, no cycle code, the per-receipt
    // deposit sets at the null sentinel (stored as SQL null); the
    // return-receipt set is left alone.
    void Clear();

    TCrAccountParts Debit, Credit;
    bool CreditFromSummaryIsOwnDebit = false;
    bool DebitFromSummaryIsOwnCredit = false;
    std::string CycleCode;
    TCrAccountParts PerReceiptDepositDebit, PerReceiptDepositCredit;
    TCrAccountParts ReturnReceiptDebit, ReturnReceiptCredit;

    std::string DebitAccntNbr() const { return Debit.Text(); }
    std::string CreditAccntNbr() const { return Credit.Text(); }
    bool DebitIsBlank() const { return Debit.IsBlank(); }
    bool CreditIsBlank() const { return Credit.IsBlank(); }
    std::string PerReceiptDepositDebitAccntNbr() const { return PerReceiptDepositDebit.Text(); }
    void SetPerReceiptDepositDebitAccntNbr(std::string_view text) { PerReceiptDepositDebit.SetText(text); }
    std::string PerReceiptDepositCreditAccntNbr() const { return PerReceiptDepositCredit.Text(); }
    void SetPerReceiptDepositCreditAccntNbr(std::string_view text) { PerReceiptDepositCredit.SetText(text); }
};

class TCrTransactionCodeUtils {
public:
    TCrTransactionCodeUtils() = delete;

    static void ResolveDetailAccounts(const TCRTransactionCodeDetail& detail, TCrDetailDistInfo& info);
    static void ResolveDistributionAccounts(const TCrReceiptDetailDistEntry& entry, TCrDetailDistInfo& info);
    // Adds messages; may ask to set up the bank account's funds (and store
    // them). The credit fund is not used.
    static void CheckDebitAgainstBankFunds(int32_t summaryId, std::string_view summaryCode, qor::StringList& messages,
                                           std::string_view creditFund, std::string_view debitFund);
    static void CheckSharedCheckingFunds(int32_t summaryId, std::string_view summaryCode, qor::StringList& messages,
                                         std::string_view creditFund, std::string_view debitFund);
    // The question text, or empty.
    static std::string DueToDueFromQuestion(TCrTransactionCodeDetails& details);
    static void FindSingleCycleCode(TCrTransactionCodeDetails& details, TCrDetailDistInfo& info);
    // Every transaction-code line of the summary code has its own credit fund equal to `fund`.
    static bool TransactionCreditFundsMatch(int32_t summaryId, std::string_view fund);

    // The funds set-up question for a bank account without funds; on Yes the
    // funds dialog, and on OK the chosen fund rows are written in a
    // transaction of their own. True when funds were stored.
    static bool AskToSetUpBankFunds(const TBBBankAccount& account);
    // The fund is one of the bank account's funds (exact membership).
    static bool BankAccountHasFund(const TBBBankAccount& account, std::string_view fund);
};

// The chart subaccount (ledger account) as a business class.
class TGlChtSubaccount : public TCustomGlChtSubaccount {
public:
    static const ModelClass Class;
    const TPropertyTable& PublishedProperties() const override;
    std::string AccountNbr() const;
    // Loaded rows first (exact codes), else read by key.
    static TCustomGlChtSubaccount* FindAccount(std::string_view fund, std::string_view activity,
                                               std::string_view account, std::string_view subaccount);
};
