#pragma once
// Quick codes: a named preset of receipt lines of one department (a list of
// its transaction codes), the business class the storage makes for
// cr_quick_codes rows, its lines, and the rules the "Quick Codes" tool
// window edits one with.
//
// QUICK_CODE_DESCR_UPPER (which orders the lists and serves the type-ahead)
// follows the description whenever it is written. The lines are read on
// first use; a new line takes the quick code's key. Changing the department
// of a quick code that had one drops its lines: lines added since they were
// read are taken out of the storage as well, so they are never written.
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
class TQORUIPublisher;

class TCRQuickCodeDetail : public TCustomCrQuickCodeDetail, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrQuickCodeDetailId(); }
    const TPropertyTable& PublishedProperties() const override;

    // Read from the line's transaction code (loaded rows first, else read by
    // key): its code, description, total and active flag; empty, 0 and true
    // when there is no such code.
    std::string TranCodeStr() const;
    std::string TranCodeDescStr() const;
    qor::Money Amount() const;
    bool TranCodeActive() const;
    // A typed code: the code of the quick code's department with that
    // upper-case code, loaded or stored, else the first stored code with it
    // in any department; 0 when none has it.
    void SetTranCodeStr(std::string_view text);
};

class TCRQuickCode : public TCustomCrQuickCode, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRQuickCode();
    ~TCRQuickCode() override;

    int32_t PrimaryKeyValue() const override { return CrQuickCodeId(); }
    int32_t KeyValue() const { return CrQuickCodeId(); }
    const TPropertyTable& PublishedProperties() const override;
    // The description also writes its upper-case copy; a department change
    // drops the lines (see above).
    void SetColText(int column, std::string_view value) override;
    void SetColInt(int column, int64_t value) override;

    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value);

    // The lines, read on first use (every line of the quick code, by key).
    TCrQuickCodeDetails& QuickCodeDetails();
    bool HasDetails() const { return details_ != nullptr; }
    // Forgets the lines (freed with their heap entry); the next read loads them again.
    void DropDetails();
    // The loaded lines without a transaction code go (the grid leaves one
    // when the user enters it and leaves again): they are never saved.
    void DropBlankDetails();

    // Loaded row, else read by key; null when none.
    static TCRQuickCode* FindQuickCode(int32_t key);

    // The publisher of the rules that edit this quick code (not owned).
    TQORUIPublisher* Publisher = nullptr;

private:
    TCrQuickCodeDetails* details_ = nullptr;
    std::shared_ptr<TCRQuickCode*> alive_;
};

// Makes the storage create the quick-code classes for their rows.
void RegisterCrQuickCodeClasses(KYDao::TStorage& storage);

inline constexpr const char* kCrQuickCodeDeptBlank = "Department may not be left blank.  Please enter a department.";
inline constexpr const char* kCrQuickCodeDescrBlank = "Description may not be left blank.  Please enter a description.";
inline constexpr const char* kCrQuickCodeCycles = "All transaction codes must be in the same cycle.";

class TCRQuickCodeBusinessRules : public TCrCodeTableRules {
public:
    explicit TCRQuickCodeBusinessRules(TCRQuickCode& row);
    ~TCRQuickCodeBusinessRules() override;
    static std::unique_ptr<TCRQuickCodeBusinessRules> CreateOverRow(TCRQuickCode& row);
    // Rules over a new quick code added to the storage's working collection.
    static std::unique_ptr<TCRQuickCodeBusinessRules> CreateWithNewRow();

    TCRQuickCode& QuickCode() const { return static_cast<TCRQuickCode&>(*Row()); }

    // The real key from the generator at once, active, the user's default department.
    void InitNewItem() override;
    // Department and description given; with several fiscal years, every
    // line's code in one cycle. One exception with every message.
    void CheckAll() override;
    // Asks first; on Yes the quick code goes at the next apply.
    void DeleteData() override;
    // Base save, one apply; the quick code leaves the rules (the window reads it again).
    void SaveData() override;
};

// The editable rules of the row chosen in the list, read from the table.
class TCRListQuickCodeFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListQuickCodeFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};
