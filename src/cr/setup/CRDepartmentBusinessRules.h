#pragma once
// Departments: the offices that take receipts. The department row class
// (receipt numbering, active flag, journal consolidation, transmittal role),
// its rules, and the transmittal utilities that keep the roles of all
// departments consistent when transmittals are in use.
//
// DEP_NAME_UPPER follows DEPT_NAME at every write of the name, upper-cased
// as the lookups upper-case what they look for.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CRCodeTableLists.h"
#include "CrTypes.h"
#include "KYDao_cr_codes.h"
#include "KYSBusinessRules.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}
class TQORUIPublisher;
class TCustomCrOption;

// The options row of cash receipts as the code tables read it: whether the
// ledger is posted per receipt ("r") and whether departments send
// transmittals. Both false without an options row.
bool CrPostsPerReceipt();
bool CrUsesTransmittals();

// The name upper-cased as the code-table lookups compare names and codes.
std::string CrUpperName(std::string_view name);

// The departments whose receipt prefix is `prefix` in any letter case, by
// name (a collection of the storage's current heap).
TCrDepartments* CrDepartmentsWithPrefix(std::string_view prefix);

class TCRDepartment : public TCustomCrDepartment, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrDeptId(); }
    // The publisher of the rules editing this department (not owned).
    TQORUIPublisher* Publisher = nullptr;

    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value);
    // False while the ledger is posted per receipt (a write then stores "n").
    bool ConsjrnlenriesynBool() const;
    void SetConsjrnlenriesynBool(bool value);
    // CR_TRANSMITTAL_TYPE_ID as the enumeration; an id other than 0..2
    // raises the conversion's error.
    TCrTransmittalTypeEnum TransmittalRole() const;
    void SetTransmittalRole(TCrTransmittalTypeEnum value);

    // A model made editable locks what the options forbid: the journal
    // consolidation while posting per receipt, the transmittal type while
    // transmittals are off.
    void MarkReadOnly(bool value) override;
    void DataLoaded() override {}
    void SetColText(int column, std::string_view value) override;
    const TPropertyTable& PublishedProperties() const override;
    // Applies the option locks and refreshes the bound controls.
    void ApplyOptionLocks();

    // Among the loaded departments, else read by key; null when none.
    static TCRDepartment* FindByKey(int32_t id);
    // By name in any letter case: the loaded departments first, then the
    // database; null for a blank name or none.
    static TCRDepartment* LookUpByName(std::string_view name);
};

// Registers TCRDepartment for department rows (before the storage opens).
void RegisterCrDepartmentClass(KYDao::TStorage& storage);

inline constexpr const char* kCrDeptNameBlank =
    "Department Name may not be left blank.  Please enter a department name.";
inline constexpr const char* kCrDeptPrefixBlank =
    "Receipt Prefix may not be left blank.  Please enter a receipt prefix.";
inline constexpr const char* kCrDeptNextNumber = "Next Receipt Number must be greater than zero and cannot be blank.";

class TCRDepartmentBusinessRules : public TKYSBusinessRules {
public:
    // Over an existing department.
    explicit TCRDepartmentBusinessRules(TCRDepartment& department);
    // A new department added to the storage's working collection.
    static std::unique_ptr<TCRDepartmentBusinessRules> CreateForNew();
    ~TCRDepartmentBusinessRules() override;

    TCRDepartment& Department() const { return *department_; }

    // Key from "cr_departments_ids", next receipt number 1, active,
    // consolidating unless posting per receipt, no caption, no transmittals.
    void InitNewItem() override;
    // Every message at once (name, prefix, next number, a prefix typed or
    // changed that another department uses), then the one-receiver question
    // when transmittals are in use; one EQorSimpleOrDetailException with the
    // messages.
    void CheckAll() override;
    // Base save, then one apply of the storage.
    void SaveData() override;
    // Asks first; Yes removes the department from the working collection.
    void DeleteData() override;

private:
    void takeDepartment(TCRDepartment& department);
    void refreshProperties(std::initializer_list<const char*> names);

    TCRDepartment* department_ = nullptr;
};

// Check results of the transmittal utilities.
inline constexpr int kCrCheckErrors = 1;
inline constexpr int kCrCheckQuestion = 3;
inline constexpr int kCrCheckOk = 4;

class TCrTransmittalUtils {
public:
    // The department named by the user's default department; null when the
    // storage is closed or none has that name.
    static TCRDepartment* CurrentUserDepartment();
    static bool UserDepartmentReceives();
    static bool UserDepartmentSends();
    // kCrCheckQuestion with the question when another active department
    // receives too; else kCrCheckOk.
    static int ConfirmOneReceivingDepartment(const TCustomCrDepartment& department, std::string& question);
    // Every other receiving department (active or not) gets no role.
    static void MakeReceivingDepartment(const TCustomCrDepartment& department);
    // kCrCheckErrors with the problems of the active departments' roles, or
    // kCrCheckOk.
    static int VerifyDepartmentRoles(std::string& text);
};

// The departments member's bound list-view service: the edit rules of the
// chosen department.
class TCRListDepartmentFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListDepartmentFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
