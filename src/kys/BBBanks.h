#pragma once
// The business classes of the bank book: banks, their bank accounts (each
// with its ledger cash account, its funds and its check numbers) and the
// funds of a bank account, as the storage creates them in place of the
// generated rows once RegisterBankClasses ran; and the check digit of a
// direct-deposit destination number.
//
// Placeholders stand in the columns for blank values: "<Unknown>" for the
// bank account number and the direct-deposit name and number, "000000000"
// for the routing number and "0" for the check digit. The properties read
// them back as blank.
//
// Every value that reaches SQL is written by the literal writers. Bank
// account codes are looked up without the bank key (LookUpCode): a
// database that repeats a code under two banks mixes their funds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KYDao_Models.h"
#include "KYSUtils.h"
#include "QorExposePkInterface.h"
#include "StringList.h"

namespace KYDao {
class TStorage;
}

enum class TLedgerFlavor { lfLocalUnit, lfSchool, lfPrivateSector };

// A fund code with its description, as the fund lists of a bank account hold them.
struct TBBFundEntry {
    std::string Code;
    std::shared_ptr<const TQorPKInfo> Description;
};
using TBBFundList = std::vector<TBBFundEntry>;
bool FundListHas(const TBBFundList& list, std::string_view code);

// The first PR_OPTIONS / AP_OPTIONS row (loaded whole when none is loaded); null when none.
TCustomPrOption* PayrollOptionRow();
TCustomApOption* PayablesOptionRow();
// No negative number and only digits among the non-blank characters (an empty text passes).
bool IsDigitsOnly(std::string_view text);

class TBBBank : public TCustomBbBank, public IQorExposePK {
public:
    static const ModelClass Class;
    TBBBank();
    ~TBBBank() override;

    int32_t PrimaryKeyValue() const override { return static_cast<int32_t>(BankId()); }
    // The columns and the blank-reading texts of the placeholders, so that a
    // window binds its fields to RoutingNumber, DirectDepName, DirectDepNbr
    // and DirectDepCheckDigit.
    const TPropertyTable& PublishedProperties() const override;
    int64_t BankID() const { return BankId(); }
    void SetBankID(int64_t value) { SetBankId(value); }

    std::string RoutingNumber() const;
    void SetRoutingNumber(std::string_view value);
    std::string DirectDepName() const;
    void SetDirectDepName(std::string_view value);
    std::string DirectDepNbr() const;
    // Stores the number and, when it changed, its check digit.
    void SetDirectDepNbr(std::string_view value);
    std::string DirectDepCheckDigit() const;
    void SetDirectDepCheckDigit(std::string_view value);

    // The bank's accounts, read on first use; new items get the bank's key.
    TBbBankAccounts& bbBankAccounts();
    void SetBankIdOfChild(TCustomModel* item);
    // Frees the loaded account list from the storage's heap and forgets it.
    void ReleaseBankAccounts();
    TLedgerFlavor Ledgerflavor() const;

    // Told which properties a setter changed besides its own (the rules
    // announce them to the screens).
    std::function<void(const std::vector<std::string>& properties)> OnPropertiesChanged;

    static TBBBank* FindByKey(int64_t bankId);
    static TBBBank* FindByName(std::string_view name);

private:
    TBbBankAccounts* accounts_ = nullptr;
    std::shared_ptr<TBBBank*> alive_;
};

class TBBBankAccount : public TCustomBbBankAccount {
public:
    static const ModelClass Class;

    void DataLoaded() override;
    const std::string& LoadedBankAccountCode() const { return loadedCode_; }

    std::string Account() const;
    void SetAccount(std::string_view value);
    int64_t BankID() const { return BankId(); }
    std::string BankAccountNumber() const;
    void SetBankAccountNumber(std::string_view value);
    TBBBank* Bank() const;
    bool IsAgencyFund() const { return AgencyFund() == "y"; }
    void SetIsAgencyFund(bool value) { SetAgencyFund(value ? "y" : "n"); }
    std::string AgencyFundYesNo() const { return IsAgencyFund() ? "Yes" : "No"; }
    bool ActiveYnBool() const { return ActiveYn() == "y"; }
    void SetActiveYnBool(bool value) { SetActiveYn(value ? "y" : "n"); }
    std::string ActiveYesNo() const { return ActiveYn() == "n" ? "No" : "Yes"; }
    bool ReconcileDoneYnBool() const { return ReconcileDoneYn() == "y"; }
    void SetReconcileDoneYnBool(bool value) { SetReconcileDoneYn(value ? "y" : "n"); }
    std::string LastReconcileDateStr() const;
    static bool ApUsesCommonCash();
    bool EnableAgencyFund() const { return ApUsesCommonCash(); }
    bool DisplayBankAccountFund() const;
    bool EnableCashAccountFunds() const;
    // Payables vouchers written on this bank account code.
    int32_t ApVoucherCount() const;

    void SetNextCheckNumber(int32_t number) { SetNextCheckNbr(number); }
    void SetNextECheckNumber(int32_t number) { SetNextEcheckNumber(number); }
    int32_t TakeNextCheckNumber();
    int32_t TakeNextECheckNumber();

    // The lowest fund with a ledger account of this account's activity,
    // account and subaccount; else the lowest fund of the chart.
    std::string LowestFundForCashAccount() const;
    static bool PayrollAllowsAgencyFund(std::string_view code);
    static std::string PayrollFundOfAccount(std::string_view code);

    void FillOwnFund(TBBFundList& list) const;
    void FillFundList(TBBFundList& list, bool includeOwnFund) const;
    bool HasCashAccountFunds() const;
    std::string CashAccountFundsText() const;
    // Brings the fund rows of the account to the list of fund codes (in the
    // storage's working collection; written by the next apply).
    void StoreFundList(const std::vector<std::string>& codes);

    bool CheckCanBeInactive(qor::StringList& messages) const;
    // The messages list is cleared first; always true.
    bool CheckRules(qor::StringList& messages) const;

    static TBBBankAccount* FindByKey(int64_t bankId, std::string_view code);
    static TBBBankAccount* LookUpCode(std::string_view code);

    // The ledger cash accounts of the other bank accounts: one row per
    // agency account, one row per fund of any other account.
    struct CashAccountRow {
        std::string FundCode, ActivityCode, AccountCode, SubAccountCode, BankAccountCode;
    };
    using CashAccountTable = std::vector<CashAccountRow>;
    static void LoadOtherCashAccounts(std::string_view code, CashAccountTable& table);
    static void FindSharedCashAccounts(std::string_view fund, std::string_view activity, std::string_view account,
                                       std::string_view subaccount, bool isAgency, std::string& question,
                                       const CashAccountTable& table, const std::vector<std::string>& fundList);

    void WarnFundChange(std::string_view fund, bool isAgency, std::string& question,
                        const std::vector<std::string>& fundList) const;
    void WarnActivityChange(std::string_view activity, std::string& question) const;
    void WarnAccountChange(std::string_view account, std::string& question) const;
    void WarnSubaccountChange(std::string_view subaccount, std::string& question) const;

private:
    std::string loadedCode_;
};

class TBbBankAccountFund : public TCustomBbBankAccountFund, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return BankAccountFundId(); }
    std::string FundDesc() const;
    static TBbBankAccountFund* FindByKeyAndFund(int64_t bankId, std::string_view code, std::string_view fund);
};

// The ABA check digit of an eight-digit bank identification number.
class TKysDdCheckDigit {
public:
    std::string ComputeCheckDigit(std::string_view number) const;
    // The leading digits of the text without "$", ",", blanks and line
    // breaks; qor::EConvertError when there are none.
    static int DigitValue(std::string_view text);

private:
    const int weights_[8] = {3, 7, 1, 3, 7, 1, 3, 7};
};

// The description of the fund (loaded row, else read by key); blank when none.
std::string FundDescription(std::string_view fund);

// Makes the storage create the bank book's business classes.
void RegisterBankClasses(KYDao::TStorage& storage);

// A bank account that stored rows name (receipts, deposits, summary codes,
// bank reconciliations, bank account entries, vouchers and their templates,
// the payroll settings) is not deleted: raises "This bank account is used by
// ... and may not be deleted.  Make it inactive instead." (qor::Exception).
void BbRefuseDeleteOfUsedBankAccount(int64_t bankId, std::string_view code);
// The same for a bank, whose accounts go with it.
void BbRefuseDeleteOfUsedBank(int64_t bankId);
