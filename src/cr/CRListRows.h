#pragma once
// The row classes of the cash-receipts list views and the rules over a list
// row. A row class adds read-only display texts and small decisions to the
// generated row of its view and hands its key to the framework; the rules
// carry the delete that a list window starts from a row but that acts on the
// table behind the view.
//
// RegisterCrListRowClasses puts these classes in the storage's list slots
// (before the storage opens).
#include <cstdint>
#include <memory>
#include <string>

#include "CrTypes.h"
#include "KYDao_bb_banks.h"
#include "KYDao_cr_views.h"
#include "KYSBusinessRules.h"
#include "Money.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

// "Active" exactly for "y".
std::string CrActiveText(const std::string& activeYn);

class TCRListDepartment : public TCustomCrListDepartment, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDeptId(); }
    std::string ActiveYnStr() const { return CrActiveText(ActiveYn()); }
    const TPropertyTable& PublishedProperties() const override;
};

class TCRListPaymentType : public TCustomCrListPaymentType, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrPaymentTypeId(); }
    std::string ActiveYnStr() const { return CrActiveText(ActiveYn()); }
    const TPropertyTable& PublishedProperties() const override;
    // The list row of the payment type read from the view (its payment code
    // and default receipt status with it); null when none.
    static TCustomCrListPaymentType* FindByKey(int32_t paymentTypeId);
};

class TCRListReportingCat : public TCustomCrListReportingCat, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReportingCatId(); }
    std::string ActiveYnStr() const { return CrActiveText(ActiveYn()); }
    const TPropertyTable& PublishedProperties() const override;
};

class TCRListSummaryCode : public TCustomCrListSummaryCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrSummaryId(); }
    std::string ActiveYnStr() const { return CrActiveText(ActiveYn()); }
    const TPropertyTable& PublishedProperties() const override;
};

class TCRListQuickCode : public TCustomCrListQuickCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrQuickCodeId(); }
    std::string ActiveYnStr() const { return CrActiveText(ActiveYn()); }
    const TPropertyTable& PublishedProperties() const override;
};

class TCRListReasonCode : public TCustomCrListReasonCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReasonCodeId(); }
    std::string ActiveYnStr() const { return CrActiveText(ActiveYn()); }
    // "Bank Credit" for "bc", "Bank Debit" for "bd", else empty.
    std::string ReasonCodeTypeStr() const;
    const TPropertyTable& PublishedProperties() const override;
};

class TCrListCustomerCategory : public TCustomCrListCustomerCategory, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrCustomerCategoryId(); }
    std::string ActiveStr() const { return CrActiveText(Activeyn()); }
    const TPropertyTable& PublishedProperties() const override;
};

class TCRListTransactionCode : public TCustomCrListTransactionCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrTransactionCodeId(); }
    std::string ActiveStr() const { return CrActiveText(ActiveYn()); }
    // The calculation type's description, empty for "Window".
    std::string CalcDesc() const;
    const TPropertyTable& PublishedProperties() const override;
};

// City, state and zip as one line: "City, ST  Zip" with the parts present.
std::string CrCityStateZip(const std::string& city, const std::string& state, const std::string& zip);
// A zip code as shown and printed: trimmed, and without the dash that the
// zip edit's mask leaves behind a code entered without its +4 ("62701-").
std::string CrZipCodeText(const std::string& zip);

class TCRListCustomer : public TCustomCrListCustomer, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrCustomerId(); }
    std::string CitySTZipStr() const { return CrCityStateZip(City(), State(), Zipcode()); }
    std::string CitySTZipUpperStr() const { return CrCityStateZip(CityUpper(), StateUpper(), ZipcodeUpper()); }
    std::string ActiveStr() const { return CrActiveText(Activeyn()); }
    const TPropertyTable& PublishedProperties() const override;
};

class TCRListDeposit : public TCustomCrListDeposit, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositId(); }
    std::string CrDepositIDStr() const { return std::to_string(CrDepositId()); }
    // Short date text; empty for the null date.
    std::string CrDepositdateStr() const;
    TCrDepositStatus StatusEnum() const;
    std::string StatusStr() const;
    // "Yes" exactly for "y".
    std::string ReconciledYnStr() const { return ReconciledYn() == "y" ? "Yes" : "No"; }
    // The stored amount, negated for bank debits, transfer withdrawals and voids.
    qor::Money CrDepositAmountNbr() const;
    std::string CrDepositAmountStr() const;

    bool CanVoidDeposit() const;
    bool CanVoidTransmittal() const;
    bool CanReconcileTransmittal() const { return CanVoidTransmittal(); }
    std::string VoidButtonCaption() const { return CanVoidTransmittal() ? "Vo&id Transmittal" : "Vo&id Deposit"; }
    bool CanShowDetail() const { return true; }
    const TPropertyTable& PublishedProperties() const override;
};

// A ledger entry of a deposit: the account as text (with its description
// when the account exists) and the amount split into debit and credit.
class TCrListDepositGlentry : public TCustomCrListDepositGlentry, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositGlTrxId(); }
    std::string AccountStr() const;
    std::string AccountWithDescStr() const;
    qor::Money DrAmount() const;
    qor::Money CrAmount() const;
    const TPropertyTable& PublishedProperties() const override;
};

class TBbListBank : public TCustomBbListBank, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return static_cast<int32_t>(BankId()); }
};

class TBBDirectDepTrxCode : public TCustomBbDirectDepTrxCode, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return DirectDepTrxCodeId(); }
};

void RegisterCrListRowClasses(KYDao::TStorage& storage);

// The question every list delete asks.
inline constexpr const char* kCrDeleteRecordsQuestion =
    "WARNING, Deleting Records CANNOT be undone.  Are you sure you want to continue?";

// Rules over one list row: nothing to check, a save applies the storage,
// and the delete is the member's (below). Rules for a new row own a one-row
// list of the view's row class, made outside the storage.
class TCRListRowBusinessRules : public TKYSBusinessRules {
public:
    ~TCRListRowBusinessRules() override;

    TCustomModel* Row() const { return DataObject(); }
    void CheckAll() override {}
    void SaveData() override;
    void DeleteData() override { DeleteRow(); }
    // Nothing here (a row without a table to delete from).
    virtual void DeleteRow() {}

protected:
    // `row` may be null: empty rules.
    TCRListRowBusinessRules(TCustomModel* row, std::unique_ptr<TCustomModels> owned);
    // The delete question; true for Yes.
    bool ConfirmDelete();

private:
    std::unique_ptr<TCustomModels> owned_;
};

// The members with the same shape: rules over a row of the page, over a
// new row of the view's class, or empty; each member adds its delete.
template <class Self, class Rows>
class TCRListRulesOf : public TCRListRowBusinessRules {
public:
    static std::unique_ptr<Self> CreateOverRow(TCustomModel* row) { return std::unique_ptr<Self>(new Self(row, {})); }
    static std::unique_ptr<Self> CreateWithNewRow(const ModelClass& rowClass)
    {
        auto rows = std::make_unique<Rows>(rowClass);
        TCustomModel* row = rows->AddModel();
        return std::unique_ptr<Self>(new Self(row, std::move(rows)));
    }
    static std::unique_ptr<Self> CreateEmpty() { return std::unique_ptr<Self>(new Self(nullptr, {})); }

protected:
    TCRListRulesOf(TCustomModel* row, std::unique_ptr<TCustomModels> owned)
        : TCRListRowBusinessRules(row, std::move(owned))
    {
    }
};

// The table deletes: the table row read by key into the working collection,
// then removed; a declined question does nothing (departments, reason codes)
// or aborts silently (the others).
class TCRListDepartmentBusinessRules : public TCRListRulesOf<TCRListDepartmentBusinessRules, TCrListDepartments> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

class TCRListPaymentTypeBusinessRules : public TCRListRulesOf<TCRListPaymentTypeBusinessRules, TCrListPaymentTypes> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

class TCRListReportingCatBusinessRules : public TCRListRulesOf<TCRListReportingCatBusinessRules, TCrListReportingCats> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

class TCRListSummaryCodeBusinessRules : public TCRListRulesOf<TCRListSummaryCodeBusinessRules, TCrListSummaryCodes> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

class TCRListQuickCodeBusinessRules : public TCRListRulesOf<TCRListQuickCodeBusinessRules, TCrListQuickCodes> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

class TCRListTransactionCodeBusinessRules
    : public TCRListRulesOf<TCRListTransactionCodeBusinessRules, TCrListTransactionCodes> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

class TCRListReasonCodeBusinessRules : public TCRListRulesOf<TCRListReasonCodeBusinessRules, TCrListReasonCodes> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

// Customers and categories read the row by key before removing it too, so
// that a delete never silently does nothing.
class TCrListCustomerCategoryBusinessRules
    : public TCRListRulesOf<TCrListCustomerCategoryBusinessRules, TCrListCustomerCategories> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

// A customer with receipts (CR_CUSTOMER_ANY_RECEIPTS answers "y") is refused
// before the question.
class TCRListCustomerBusinessRules : public TCRListRulesOf<TCRListCustomerBusinessRules, TCrListCustomers> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

// Always refused: "You may not delete a deposit."
class TCRListDepositBusinessRules : public TCRListRulesOf<TCRListDepositBusinessRules, TCrListDeposits> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void DeleteRow() override;
};

// The bank list: its save does not apply the storage (the bank window does).
class TBbListBankBusinessRules : public TCRListRulesOf<TBbListBankBusinessRules, TBbListBanks> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    void SaveData() override { TKYSBusinessRules::SaveData(); }
    void DeleteRow() override;
};
