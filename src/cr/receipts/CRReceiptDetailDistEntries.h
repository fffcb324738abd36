#pragma once
// The ledger distributions of one receipt line in memory: the amount and
// the debit and credit accounts of each part, the per-receipt deposit
// accounts remembered when the line was diverted to the clearing account,
// and the accounts of a returned receipt. Used by the receipt, its ledger
// preview, its detail writer and the deposits; never stored by itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "Money.h"
#include "QorCustomModels.h"
#include "StringList.h"

class TBBBankAccount;
class TCRSummaryCode;

class TCrReceiptDetailDistEntry : public TCustomModel {
public:
    static const ModelClass Class;

    // Positive amounts are debits, negative ones credits.
    qor::Money Amount;
    qor::Money AmtPct;
    std::string CreditAccount, CreditActivity, CreditFund, CreditSubAccount;
    int32_t CrreceiptdetailDistid = 0;
    int32_t Crreceiptdetailid = 0;
    int32_t CrReportingCatid = 0;
    int32_t CrSummaryID = 0;
    std::string DebitAccount, DebitActivity, DebitFund, DebitSubAccount;
    qor::Money Quantity;
    std::string Memo;
    std::string PerReceiptDepositDebitFund, PerReceiptDepositDebitSubAccount, PerReceiptDepositDebitActivity,
        PerReceiptDepositDebitAccount;
    std::string PerReceiptDepositCreditFund, PerReceiptDepositCreditSubAccount, PerReceiptDepositCreditActivity,
        PerReceiptDepositCreditAccount;
    std::string ReturnReceiptDebitFund, ReturnReceiptDebitActivity, ReturnReceiptDebitAccount,
        ReturnReceiptDebitSubAccount;
    std::string ReturnReceiptCreditFund, ReturnReceiptCreditActivity, ReturnReceiptCreditAccount,
        ReturnReceiptCreditSubAccount;

    std::string DebitAccntNbr() const;
    void SetDebitAccntNbr(std::string_view text);
    std::string CreditAccntNbr() const;
    void SetCreditAccntNbr(std::string_view text);
    std::string PerReceiptDepositDebitAccntNbr() const;
    void SetPerReceiptDepositDebitAccntNbr(std::string_view text);
    std::string PerReceiptDepositCreditAccntNbr() const;
    void SetPerReceiptDepositCreditAccntNbr(std::string_view text);
    qor::Money DrAmount() const { return Amount > qor::Money() ? Amount : qor::Money(); }
    qor::Money CrAmount() const { return Amount < qor::Money() ? -Amount : qor::Money(); }
    std::string Summarycode() const;
    // An unknown code gives 0.
    void SetSummarycode(std::string_view code);
    std::string ReportingCat() const;
    void SetReportingCat(std::string_view code);
    // The debit account with its description, or "   Account not found".
    std::string AccountStr() const;

    TBBBankAccount* SummaryBankAccount() const;
    TCRSummaryCode* SummaryCodeRow() const;

    void Assign(TCustomModel& source) override;
    bool IsSameAs(const TCustomModel& other) const override;
    // Another entry with the same values (no collection).
    std::unique_ptr<TCrReceiptDetailDistEntry> Clone() const;
    // The column checks' messages, then the entry's own; answers the column checks.
    bool Validate(qor::StringList& messages);
    const TPropertyTable& PublishedProperties() const override;
};

// Same count, and every model of one equals (IsSameAs) some model of the
// other, in any position.
bool CrSameModelsInAnyOrder(const TCustomModels& left, const TCustomModels& right);

class TCrReceiptDetailDistEntries : public TCustomModels {
public:
    enum MergeOption { moOverwriteSameSummary = 0, moAppend = 1, moAppendAll = 2 };

    explicit TCrReceiptDetailDistEntries(void* owner = nullptr) : TCustomModels(TCrReceiptDetailDistEntry::Class, owner)
    {
    }

    TCrReceiptDetailDistEntry* ItemAt(int index) const;
    TCrReceiptDetailDistEntry* AddEntry();
    void Assign(TCustomModels& source) override;
    // Same count, and every entry equals some entry of the other in any position.
    bool Equals(const TCrReceiptDetailDistEntries& other) const;
    TCrReceiptDetailDistEntry* FindBySummary(const TCrReceiptDetailDistEntry& entry) const;
    // 0 overwrites the entry of the same summary code and appends the rest;
    // 1 and 2 append a copy of every entry; any other option is a
    // programming error (qor::EAssertionFailed "Unknown merge option").
    void MergeFrom(const TCrReceiptDetailDistEntries& source, int option);
    void RemoveZeroAmounts();
    // Drops zero amounts, then validates each entry; true without messages.
    bool Validate(qor::StringList& messages);
};
