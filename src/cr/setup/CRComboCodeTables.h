#pragma once
// The combos of departments, department transmittal types, payment types
// and payment codes (payment method categories).
//
// A department combo holds every active department while the table has
// fewer than 100 rows (counted once per table change); from 100 on it reads,
// for each typed text, at most 100 departments whose upper-case name begins
// with the first three typed letters, after an "<Add New>" row.
#include <memory>
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;

// Every active department (key above 0) by upper-case name: names and keys.
void FillDepartmentLists(std::vector<std::string>* items, std::vector<std::string>* keys);

// The type-ahead list of departments (active or not) for a typed text.
class TCrComboListDepartments : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    std::string TextOfKey(int key) override;
    // The condition for a typed text: the first three letters, or all.
    static std::string Condition(const std::string& typed);
};

class TCrComboConfigureDepartments : public TKysComboConfigure {
public:
    // freeText: the combo also takes a text that is no department (report
    // filters), and selects nothing by itself.
    explicit TCrComboConfigureDepartments(bool freeText);
    void RecountRecords() override;
    void SetUpCombo(TIncCombo& combo);
    // Names and keys of a list-box filter.
    void SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys);
    bool FreeText() const { return freeText_; }

private:
    bool freeText_;
    TQorAddNewDecorator typeAhead_;
};

// For data entry, code windows and preferences; and with free text, for
// report filters and the transaction-code quick search.
TCrComboConfigureDepartments& CrDepartmentsConfigure();
TCrComboConfigureDepartments& CrDepartmentsFreeTextConfigure();

class TCrComboDepartmentTransmittalTypes : public TKysComboConfigure {
public:
    TCrComboDepartmentTransmittalTypes() : TKysComboConfigure("cr_department_trnsmttl_types") {}
    void SetUpCombo(TIncCombo& combo);
};
TCrComboDepartmentTransmittalTypes& CrDepartmentTransmittalTypesConfigure();

// "code;description", the code and ";" at most 26 characters, the row at
// most 76.
std::string CrComboCodeRow(const std::string& code, const std::string& description);

inline constexpr const char* kCrAllCashDrawers = "All cash drawers";
inline constexpr const char* kCrAllCreditCards = "All credit cards";
inline constexpr const char* kCrAllLockBoxes = "All lock boxes";

// The active payment types (key above 0) by upper-case code: rows, keys,
// codes and descriptions (each list only when given); with categories, the
// three category rows follow with the keys -1, -2, -3.
void FillPaymentTypeLists(std::vector<std::string>* rows, std::vector<std::string>* keys, bool withCategories,
                          std::vector<std::string>* descriptions = nullptr, std::vector<std::string>* codes = nullptr);

class TCrComboConfigurePaymentTypes : public TKysComboConfigure {
public:
    explicit TCrComboConfigurePaymentTypes(bool withCategories)
        : TKysComboConfigure("cr_payment_types"), withCategories_(withCategories)
    {
    }
    void SetUpCombo(TIncCombo& combo);
    // Codes and keys of a list-box filter (never the category rows).
    void SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys);
    bool WithCategories() const { return withCategories_; }
    // The table is not counted: every set-up lists all active types.
    void RecountRecords() override {}

private:
    bool withCategories_;
};
TCrComboConfigurePaymentTypes& CrPaymentTypesConfigure();
TCrComboConfigurePaymentTypes& CrPaymentTypesWithCategoriesConfigure();

class TCrComboConfigurePaymentCodes : public TKysComboConfigure {
public:
    TCrComboConfigurePaymentCodes() : TKysComboConfigure("cr_payment_codes") {}
    void SetUpCombo(TIncCombo& combo);
};
TCrComboConfigurePaymentCodes& CrPaymentCodesConfigure();
