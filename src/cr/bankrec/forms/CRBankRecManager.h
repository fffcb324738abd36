#pragma once
// The controller of one bank reconciliation, owned and driven by the
// reconciliation wizard: it keeps the current reconciliation in the suite
// storage's working collections, offers the deposits, checks and
// withdrawals that may clear, fills and reads the wizard's grids, saves,
// finishes and deletes, and holds the reconciliation's cross-user lock.
//
// Candidate lines are read with one query per kind, whatever their number,
// and the grids are read back through the lines' key index, so a statement
// with a hundred thousand open checks stays linear.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Money.h"
#include "QorDateTime.h"
#include "QorDialogs.h"
#include "QorFeatureLock.h"

class TCRBankReconciliation;
class TCrBankReconciliations;

// A grid of the wizard as the manager fills and reads it: rows of cells.
// A check box cell holds "y" or "n"; dates, amounts and keys keep their type.
class TCrBankRecGrid {
public:
    using Cell = std::variant<std::string, qor::DateTime, qor::Money, int64_t>;
    using Row = std::vector<Cell>;

    void Clear() { rows_.clear(); }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    void AppendRow(Row row) { rows_.push_back(std::move(row)); }
    void Reserve(int rows) { rows_.reserve(static_cast<size_t>(rows)); }
    const Row& RowAt(int row) const { return rows_.at(static_cast<size_t>(row)); }
    const Cell& Value(int row, int column) const { return RowAt(row).at(static_cast<size_t>(column)); }
    void SetValue(int row, int column, Cell value);
    // A cell as text: texts as they are, dates in the short date format,
    // amounts as currency text, keys as digits; empty beyond the row.
    std::string Text(int row, int column) const;

private:
    std::vector<Row> rows_;
};

class TCRBankRecManager {
public:
    // (message, dialog type, buttons) -> dialog result
    using TAskUserEvent = std::function<int(const std::string&, TMsgDlgType, TMsgDlgButtons)>;
    // (sender, bank account code, statement date, holder, result in and out)
    using TLockPromptEvent = std::function<void(TQorFeatureLock& sender, const std::string& bankAccountCode,
                                                qor::DateTime statementDate, const std::string& holder, int& result)>;

    // Columns of the grids.
    enum DepositColumn { dcSelected, dcDate, dcDescription, dcAmount };
    enum WithdrawalColumn { wcSelected, wcDate, wcCheckNumber, wcPayTo, wcAmount, wcKey };
    enum AccountColumn { acAccountNbr, acAmount };

    static constexpr const char* BankRecExistsText =
        "A bank reconciliation already exists for this bank account and statement date.";
    static constexpr const char* VoidedChecksText =
        "The following checks were voided since the bank reconciliation was started, and have been removed from the "
        "list of checks: ";

    // The lock on the given storage's database (another workstation's
    // connection); the suite storage's when none is given.
    explicit TCRBankRecManager(TQorIbxModelsStorage* lockStorage = nullptr);
    virtual ~TCRBankRecManager();
    TCRBankRecManager(const TCRBankRecManager&) = delete;
    TCRBankRecManager& operator=(const TCRBankRecManager&) = delete;

    virtual int AskUser(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons);

    TAskUserEvent OnAskUser;
    TLockPromptEvent OnLockPrompt;

    TCRBankReconciliation* Reconciliation() const { return reconciliation_; }
    bool Changed() const { return changed_; }
    bool Restored() const { return restored_; }
    bool PrintAfterFinish() const { return printAfterFinish_; }
    void SetPrintAfterFinish(bool value) { printAfterFinish_ = value; }
    TQorFeatureLock& Lock() { return *lock_; }

    // Reconciliation life.
    void StartNew(const std::string& bankAccountCode);
    void ReopenReconciliation(int32_t key);
    void SaveReconciliation();
    void AbandonReconciliation();
    void FinishReconciliation();
    void DeleteReconciliation(int32_t key);
    TCrBankReconciliations* SavedReconciliations();
    bool HasSavedReconciliations();
    std::string BankRecExistsMessage(const std::string& bankAccountCode, const std::string& statementDate);
    void MarkChanged() { changed_ = true; }
    bool OfferOldCheckClearing();

    // Candidates.
    void LoadCandidates();
    void LoadCandidateDeposits();
    void LoadCandidateWithdrawals();
    void DropVoidedCheckLines();

    // Grids.
    void FillDepositGrid(bool selectAll, bool unselectAll, TCrBankRecGrid& grid);
    void ReadDepositGrid(const TCrBankRecGrid& grid);
    void FillWithdrawalGrid(bool selectAll, bool unselectAll, TCrBankRecGrid& grid);
    void ReadWithdrawalGrid(const TCrBankRecGrid& grid);
    void FillAccountGrid(TCrBankRecGrid& grid);
    void ReadAccountGrid(const TCrBankRecGrid& grid);

    // Lock.
    void LockBankRec(const std::string& bankAccountCode, qor::DateTime statementDate);
    void RenewBankRecLock();
    void UnlockReconciliation(bool validate);
    bool HoldsReconciliationLock();

protected:
    void ForwardLockPrompt(TQorFeatureLock& sender, const qor::StringList& details, const std::string& holder,
                           int& result);

private:
    // The grid's check box: "y" when it reads y in any case, else "n".
    static const char* GridCheck(const TCrBankRecGrid& grid, int row, int column);
    std::string ReconciliationKeyText() const;

    bool changed_ = false;
    TCRBankReconciliation* reconciliation_ = nullptr;
    bool printAfterFinish_ = false;
    bool restored_ = false;
    std::unique_ptr<TQorFeatureLock> lock_;
};
