#pragma once
// Customers (shown to users as payers): the business class the storage
// makes for cr_customers rows, with its mailing lines, the lookups by key and
// by name, and the rules through which the payer window edits one.
//
// Every "_UPPER" column follows its source column whenever that is written,
// so the searches and sorts over the upper-case columns see what was typed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CRCodeTableLists.h"
#include "CrCodeTableRules.h"
#include "KYDao_Models.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCRCustomer : public TCustomCrCustomer, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrCustomerId(); }
    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value);
    std::string CitySTZipStr() const;
    // The first line of a mailing address is the name.
    std::string MailingAddressLine2() const { return Address1(); }
    std::string MailingAddressLine3() const;
    std::string MailingAddressLine4() const;

    void SetColText(int column, std::string_view value) override;
    const TPropertyTable& PublishedProperties() const override;

    // Loaded row, else read by key; null when none.
    static TCRCustomer* FindCustomer(int32_t key);
    // The first loaded row with that upper-case name (the name upper-cased,
    // not trimmed), else the first row read with it; null for a blank name
    // or when none.
    static TCRCustomer* FindCustomerByName(std::string_view name);
};

// Makes the storage create TCRCustomer for cr_customers rows.
void RegisterCrCustomerClass(KYDao::TStorage& storage);

class TCRCustomerBusinessRules : public TCrCodeTableRules {
public:
    explicit TCRCustomerBusinessRules(TCRCustomer& row);
    static std::unique_ptr<TCRCustomerBusinessRules> CreateOverRow(TCRCustomer& row);
    // Rules over a new customer added to the storage's working collection.
    static std::unique_ptr<TCRCustomerBusinessRules> CreateWithNewRow();

    TCRCustomer& Customer() const { return static_cast<TCRCustomer&>(*Row()); }

    // The real key from the generator at once, no category, active.
    void InitNewItem() override;
    void CheckAll() override;
    // Asks first; on Yes the customer goes at the next apply.
    void DeleteData() override;
};

inline constexpr const char* kCrCustomerNameBlank = "Name may not be left blank.  Please enter a name.";

// The editable rules of the row chosen in the list, read from the table.
class TCRListCustomerFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListCustomerFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
