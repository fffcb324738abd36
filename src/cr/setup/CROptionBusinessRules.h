#pragma once
// The one settings row of cash receipts (cr_options) as a business class,
// the accessors through which the program reads it, and the rules through
// which the preferences edit and save it.
//
// The derived properties read without side effects: reading a posting
// property never changes the row. Choosing per deposit or no posting (by a
// posting property or by writing the posting option) clears the clearing
// account to "n/a", and so does saving a row that posts per deposit or not
// at all. Whether the clearing properties are editable follows the posting
// option at every metadata refresh of the rules.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "CrTypes.h"
#include "KYDao_Models.h"
#include "KYSBusinessRules.h"
#include "StringList.h"

namespace KYDao {
class TStorage;
}

class TCROption : public TCustomCrOption {
public:
    static const ModelClass Class;

    // The change publisher of the rules that edit this row (not owned); none
    // outside the preferences.
    TQORUIPublisher* Publisher = nullptr;

    // The columns and the properties the preferences' accounts panel binds.
    const TPropertyTable& PublishedProperties() const override;

    bool PosttoGLViaReceipts() const { return GlPostOption() == "r"; }
    bool PosttoGLViaDeposits() const { return GlPostOption() == "d"; }
    bool PosttoGLNone() const { return GlPostOption() == "n"; }
    // True stores "r"; either value then switches the clearing fields on or
    // off (false clears them without changing the option).
    void SetPosttoGLViaReceipts(bool value);
    // True stores "d" ("n") and clears the clearing fields; false does nothing.
    void SetPosttoGLViaDeposits(bool value);
    void SetPosttoGLNone(bool value);
    // The column; "d" and "n" also clear the clearing fields.
    void SetGlPostOption(std::string_view value);

    // Account codes: "n/a" reads as empty, empty is stored as "n/a".
    std::string CrClearingActivityCodeStr() const;
    void SetCrClearingActivityCodeStr(std::string_view value);
    std::string CrClearingAccountCodeStr() const;
    void SetCrClearingAccountCodeStr(std::string_view value);
    // Empty reads as "000".
    std::string CrClearingSubAcctCodeStr() const;
    void SetCrClearingSubAcctCodeStr(std::string_view value);
    // Empty unless posting per receipt.
    std::string CrClearingSubAcctCodeStrBlank() const;
    void SetCrClearingSubAcctCodeStrBlank(std::string_view value);
    std::string DueToActivityCodeStr() const;
    void SetDueToActivityCodeStr(std::string_view value);
    std::string DueToAccountCodeStr() const;
    void SetDueToAccountCodeStr(std::string_view value);
    std::string DueToSubAcctCodeStr() const;
    void SetDueToSubAcctCodeStr(std::string_view value);
    std::string DueFromActivityCodeStr() const;
    void SetDueFromActivityCodeStr(std::string_view value);
    std::string DueFromAccountCodeStr() const;
    void SetDueFromAccountCodeStr(std::string_view value);
    std::string DueFromSubAcctCodeStr() const;
    void SetDueFromSubAcctCodeStr(std::string_view value);

    // The payables setting wins when a payables options row exists.
    bool SharedCheckingAcctsBool() const;
    void SetSharedCheckingAcctsBool(bool value);
    bool SharedCheckingAccntsYesBool() const { return SharedCheckingAcctsBool(); }
    bool SharedCheckingAccntsNoBool() const { return !SharedCheckingAcctsBool(); }
    void SetSharedCheckingAccntsYesBool(bool value);
    void SetSharedCheckingAccntsNoBool(bool value);

    TCrDefaultDateOptionEnum DefaultDateOptionEnum() const;
    void SetDefaultDateOptionEnum(TCrDefaultDateOptionEnum value);

    bool UseTransmittalBool() const;
    void SetUseTransmittalBool(bool value);
    bool UseTransmittalYesBool() const { return UseTransmittalBool(); }
    bool UseTransmittalNoBool() const { return !UseTransmittalBool(); }
    void SetUseTransmittalYesBool(bool value);
    void SetUseTransmittalNoBool(bool value);

    // With a payables options row, takes its shared-checking flag and answers
    // false (the user may not change it); without one answers true. The two
    // radio properties become editable or read-only accordingly.
    bool SyncSharedCheckingFromPayables(const TCustomApOption* option);
    // Not enabled: the clearing account becomes "n/a". Then the three
    // clearing properties are made editable or read-only.
    void SetClearingFieldsEnabled(bool enabled);
    // The clearing properties editable exactly when posting per receipt.
    void RefreshPostingMetadata();

private:
    void ReportChanged(std::initializer_list<const char*> properties);
};

// Makes the storage create TCROption for cr_options rows (before it opens).
void RegisterCrOptionClass(KYDao::TStorage& storage);

// The options row read afresh (a new collection in the storage's current
// heap); an empty table fails an assertion of this unit.
TCROption* CrOptionRow();
// The storage's working row when it holds exactly one, else CrOptionRow().
TCROption* CurrentCrOption();
// The payables options row, loaded when the working collection is empty; null when there is none.
TCustomApOption* CurrentApOption();

class TCROptionBusinessRules : public TKYSBusinessRules {
public:
    // Edits the given row.
    static std::unique_ptr<TCROptionBusinessRules> CreateOverRow(TCROption& row);
    // Edits a new row added to the storage (set up as a new database's row).
    static std::unique_ptr<TCROptionBusinessRules> CreateWithNewRow();
    // The preferences' constructor: the stored row, or a new one when there is none.
    static std::unique_ptr<TCROptionBusinessRules> CreateForPreferences();
    ~TCROptionBusinessRules() override;

    TCROption& DataObject() { return *row_; }
    TQORUIPublisher& Publisher() { return ChangePublisher(); }
    // Name=text lines of the last check (the error list): "?" names are
    // warnings.
    const qor::StringList& Messages() { return ErrorList(); }

    // Collects every message; true when there is none.
    bool CheckOptions();
    // One apply: the row and the department changes commit together or not
    // at all; after a failure the row keeps the user's edits. After a
    // committed apply the row is gone (the storage freed its models): the
    // rules hold no row any more.
    void StoreOptions();
    [[noreturn]] void DeleteRow();
    // Metadata follows the posting option, then the subscribers refresh.
    void RefreshMetadata();

    // The framework's validate, save and delete: the binding manager routes
    // the messages of CheckOptions (warnings asked) instead of raising them.
    void CheckAll() override { CheckOptions(); }
    void SaveData() override { StoreOptions(); }
    void DeleteData() override { DeleteRow(); }

private:
    explicit TCROptionBusinessRules(TCROption& row);

    TCROption* row_;
    std::string createdPostOption_;
    bool createdUseTransmittal_ = false;
};
