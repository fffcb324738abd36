#pragma once
// The rules through which the banks window edits a bank: a new bank takes
// its real key at once, the bank's own checks and the messages of the bank
// account being saved are reported together, a delete asks first, and a
// save writes every buffered change of the storage in one apply.
#include <memory>
#include <string>
#include <string_view>

#include "BBBanks.h"
#include "QorBusinessRules.h"

class QTreeWidget;

class TBBBankBusinessRules : public TQORBusinessRules {
public:
    // Rules over a loaded bank.
    explicit TBBBankBusinessRules(TBBBank& bank);
    // Rules over a new bank added to the storage's working banks.
    static std::unique_ptr<TBBBankBusinessRules> CreateWithNewRow();
    ~TBBBankBusinessRules() override;

    // Null once the bank was deleted.
    TBBBank& Bank() const { return *bank_; }
    bool HasBank() const { return bank_ != nullptr; }
    // The messages of the bank account being saved, reported with the bank's own.
    qor::StringList BankAccountMessages;

    void InitNewItem() override;
    // Raises one EQorSimpleOrDetailException with every message.
    void CheckAll() override;
    void SaveData() override;
    // A bank whose accounts stored rows name is refused; else asks first, and
    // on Yes the bank goes at the next apply (and the rules have no bank any more).
    void DeleteData() override;

    // Raises the refusal of an account that stored rows name; the window asks
    // this before its delete question.
    void CheckBankAccountMayBeDeleted(const TCustomBbBankAccount& account) const;
    void DeleteBankAccount(TCustomBbBankAccount& account);
    // Asks whether to go on when another bank has the name; No clears canSave.
    void ConfirmNewBankName(std::string_view name, bool& canSave);
    // One row per account: code, number, agency fund, fund, active.
    void ShowBankAccounts(QTreeWidget& listView);

private:
    void announce(const std::vector<std::string>& properties);
    TBBBank* bank_;
};
