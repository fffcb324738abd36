#pragma once
// Reporting categories: the business class the storage makes for
// cr_reporting_cats rows, its rules, the lookups by key and by code, and the
// options of the quick add dialog.
//
// REPORTING_CAT_CODE_UPPER follows the code whenever the code is written.
// The row with key 0, when present, is in no list.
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

class TCRReportingCat : public TCustomCrReportingCat, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrReportingCatId(); }
    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value);
    void SetColText(int column, std::string_view value) override;
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;
};

// Makes the storage create TCRReportingCat for cr_reporting_cats rows.
void RegisterCrReportingCatClass(KYDao::TStorage& storage);

// What the quick add dialog asks for and answers.
struct TCRReportingCatOptions {
    int32_t Key = -1;
    std::string Code;
    std::string Description;
    bool Active = true;
};

class TCRReportingCatBusinessRules : public TCrCodeTableRules {
public:
    explicit TCRReportingCatBusinessRules(TCRReportingCat& row);
    static std::unique_ptr<TCRReportingCatBusinessRules> CreateOverRow(TCRReportingCat& row);
    // Rules over a new category added to the storage's working collection.
    static std::unique_ptr<TCRReportingCatBusinessRules> CreateWithNewRow();

    TCRReportingCat& Category() const { return static_cast<TCRReportingCat&>(*Row()); }

    // The real key from the generator at once, active.
    void InitNewItem() override;
    // Code and description must not be empty; one exception with both.
    void CheckAll() override;
    // Asks first; on Yes the category goes at the next apply.
    void DeleteData() override;

    // Loaded row, else read by key; null when none.
    static TCRReportingCat* FindByKey(int32_t id);
    // The first loaded row whose upper-case code equals the upper-cased code,
    // else the first row read with that upper-case code; null when none.
    static TCRReportingCat* LookUpByCode(std::string_view code);
};

// Inserts the category of the options in a transaction of its own, committed
// only when the insert succeeded (else rolled back and the error raised);
// the options take the new key. The row bypasses the storage's collections;
// a text the database cannot store is refused as the table layer refuses it,
// before anything is written.
void InsertReportingCategory(TCRReportingCatOptions& options);

// Code and description of the options must not be blank (trimmed) and must
// be texts the database can store; one EQorSimpleOrDetailException with
// every message.
void CheckReportingCatEntries(const TCRReportingCatOptions& options);

inline constexpr const char* kCrRepCatCodeBlank = "Code may not be left blank.  Please enter a code.";
inline constexpr const char* kCrRepCatDescrBlank = "Description may not be left blank.  Please enter a description.";

// The editable rules of the row chosen in the list, read from the table.
class TCRListReportingCatFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListReportingCatFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
