#pragma once
// Transaction codes: one kind of receipt line of one department, with its
// calculation type and the ledger summary lines that split the line's amount
// (a flat amount per unit, a percent, or amounts typed in the receipt); and
// the rules through which the transaction-code window edits one.
//
// The code's upper-case copy (TRANS_CODE_UPPER, which every lookup reads) is
// written with the code. Percent lines must total exactly 100, summed in
// money (ten-thousandths), never in floating point.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "KYDao_Models.h"
#include "KYSBusinessRules.h"
#include "QorExposePkInterface.h"

class TQORUIPublisher;
class TCRTransactionCode;

// The four calculation types, recognised by their description.
inline constexpr const char* kCrCalcFlat = "Flat";
inline constexpr const char* kCrCalcPercent = "Percent";
inline constexpr const char* kCrCalcNone = "None";
inline constexpr const char* kCrCalcWindow = "Window";

class TCRTransactionCodeDetail : public TCustomCrTransactionCodeDetail, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrTransactionCodeDetailId(); }
    const TPropertyTable& PublishedProperties() const override;

    // Reads "n/a" as blank; writing an unknown code changes nothing, a known
    // one that differs from the line's own also takes its description (the
    // grid writes the same code again on Save: a typed description stays).
    std::string SummaryCode() const;
    void SetSummaryCode(std::string_view code);
    std::string ReportingCat() const;
    void SetReportingCat(std::string_view code);
    std::string DebitAcntNbr() const;
    void SetDebitAcntNbr(std::string_view text);
    std::string CreditAcntNbr() const;
    void SetCreditAcntNbr(std::string_view text);
    std::string DebitAcntNbrWithDesc() const;
    void SetDebitAcntNbrWithDesc(std::string_view text);
    std::string CreditAcntNbrWithDesc() const;
    void SetCreditAcntNbrWithDesc(std::string_view text);
    bool CalcTypeIsWindow() const;

    // Nothing entered: no summary code, reporting category, description,
    // amount or account of its own. Such a line is never saved.
    bool IsBlankLine() const;

    TCRTransactionCode* OwnerTransactionCode() const;
    // Clears the list; false when a check of the line itself failed (the
    // fund and bank tests only add messages). Callers treat any message as
    // a failure.
    bool Validate(qor::StringList& messages);
    // Adds "The debit account ... does not exist in the chart of accounts."
    // (and the same for the credit) for an account of the line's own that the
    // chart does not hold; the accounts a summary code gives are its own.
    void CheckOwnAccountsExist(qor::StringList& messages) const;
};

class TCRTransactionCode : public TCustomCrTransactionCode, public IQorExposePK {
public:
    static const ModelClass Class;
    ~TCRTransactionCode() override;

    int32_t PrimaryKeyValue() const override { return CrTransactionCodeId(); }
    const TPropertyTable& PublishedProperties() const override;
    // The code also writes its upper-case copy; a department change tells
    // the screens that the lines' summary codes may change.
    void SetColText(int column, std::string_view value) override;
    void SetColInt(int column, int64_t value) override;

    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value) { SetActiveYn(value ? "y" : "n"); }
    std::string CrCalcTypeDesc() const;
    // An unknown description changes nothing.
    void SetCrCalcTypeDesc(std::string_view description);
    bool CalcTypeFlat() const { return CrCalcTypeDesc() == kCrCalcFlat; }
    bool CalcTypePercent() const { return CrCalcTypeDesc() == kCrCalcPercent; }
    bool CalcTypeNone() const { return CrCalcTypeDesc() == kCrCalcNone; }
    bool CalcTypeWindow() const { return CrCalcTypeDesc() == kCrCalcWindow; }
    // True selects the type; false does nothing (Window: back to None and
    // the other types editable again).
    void SetCalcTypeFlat(bool value);
    void SetCalcTypePercent(bool value);
    void SetCalcTypeNone(bool value);
    void SetCalcTypeWindow(bool value);
    std::string DepartmentName() const;

    // The lines, read on first use; new lines take the code's key.
    TCrTransactionCodeDetails& CRTransactionCodeDetails();
    bool HasDetails() const { return details_ != nullptr; }

    // Remembers the total and, editing a code an open receipt uses while
    // posting per deposit or not at all, locks department and type.
    void SetWindowMode(int mode);
    qor::Money DetailTotal() const;
    qor::Money TotalAtEditStart() const { return totalAtStart_; }
    bool UsedByOpenReceipt() const;
    // The lines with nothing entered are dropped (the grid leaves one when
    // the user enters it and leaves again); true when one was.
    bool DropBlankDetails();
    // Raises for a None code (the grid asks before adding a second line).
    void RefuseSecondRowForNone() const;
    bool UsesDepartmentSummaryCodes();

    // The publisher of the rules that edit this code (not owned).
    TQORUIPublisher* Publisher = nullptr;

private:
    void refresh(std::initializer_list<const char*> changed);
    TCrTransactionCodeDetails* details_ = nullptr;
    std::shared_ptr<TCRTransactionCode*> alive_;
    qor::Money totalAtStart_;
};

class TCRTransactionCodeBusinessRules : public TKYSBusinessRules {
public:
    static std::unique_ptr<TCRTransactionCodeBusinessRules> CreateOverRow(TCRTransactionCode& code);
    static std::unique_ptr<TCRTransactionCodeBusinessRules> CreateWithNewRow();
    ~TCRTransactionCodeBusinessRules() override;

    // Case-insensitive on the code, within one department; loaded rows first.
    static TCRTransactionCode* LookUpCodeInDepartment(int32_t departmentKey, std::string_view code);
    static TCRTransactionCode* FindByKey(int32_t id);

    TCRTransactionCode& TransactionCode() const { return *code_; }
    bool HasTransactionCode() const { return code_ != nullptr; }
    // 0 view, 1 edit, 2 new.
    void SetWindowMode(int mode);
    int WindowMode() const { return mode_; }
    // The questions before a save; false: do not save.
    bool ConfirmSave();

    void InitNewItem() override;
    void CheckAll() override;
    // One apply; the code is gone from the rules afterwards (the apply frees the loaded models).
    void SaveData() override;
    void DeleteData() override;

private:
    explicit TCRTransactionCodeBusinessRules(TCRTransactionCode& code);
    TCRTransactionCode* code_;
    int mode_ = 0;
};
