/*
 * Edits the cash receipts options row and checks it before it is saved. The row offers yes/no and
 * code properties derived from its columns, and reports changes through the publisher of the rules
 * object that is editing it. That object remembers the posting option and the transmittal flag as
 * they were when it was created; CheckOptions and StoreOptions compare against them to see what
 * the user changed. Storing ends the object's hold on the row, so checks come first. The lookups
 * between the two parts find the current receipts and payables options.
 */
#include "CROptionBusinessRules.h"

#include "CRPublishedProps.h"
#include "CrApOptionsReadOnce.h"

#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KYSUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

constexpr const char* kCrOptionsUnit = "CROptionBusinessRules";

// Gives callers a storage they need not test: when none is open this throws instead of returning
// null.
KYDao::TStorage& crOptionStorage()
{
    KYDao::TStorage* storage = KysOpenStorage();
    if (!storage) throw qor::EAssertionFailed(std::string("Assertion failure (") + kCrOptionsUnit + ")");
    return *storage;
}

std::string crYesNo(bool value)
{
    return value ? "y" : "n";
}

// An account code as the derived properties read it: "n/a" is empty.
std::string crCode(const std::string& column)
{
    return NAToEmpty(column);
}

}  // namespace

// --- The options row --------------------------------------------------------

const ModelClass TCROption::Class{"TCROption", &MakeModel<TCROption>};

const TPropertyTable& TCROption::PublishedProperties() const
{
    // Built once, on the first call, and shared by all rows. The names are the same strings that
    // ReportChanged and SetPropertyEditable are given, so renaming a property here means changing
    // those calls too.
    static const TPropertyTable table = [] {
        using C = TCROption;
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_OPTIONS);
        t.Add(CrStringProp<C>("DueToActivityCodeStr", &C::DueToActivityCodeStr, &C::SetDueToActivityCodeStr));
        t.Add(CrStringProp<C>("DueToAccountCodeStr", &C::DueToAccountCodeStr, &C::SetDueToAccountCodeStr));
        t.Add(CrStringProp<C>("DueToSubAcctCodeStr", &C::DueToSubAcctCodeStr, &C::SetDueToSubAcctCodeStr));
        t.Add(CrStringProp<C>("DueFromActivityCodeStr", &C::DueFromActivityCodeStr, &C::SetDueFromActivityCodeStr));
        t.Add(CrStringProp<C>("DueFromAccountCodeStr", &C::DueFromAccountCodeStr, &C::SetDueFromAccountCodeStr));
        t.Add(CrStringProp<C>("DueFromSubAcctCodeStr", &C::DueFromSubAcctCodeStr, &C::SetDueFromSubAcctCodeStr));
        t.Add(CrStringProp<C>("CrClearingActivityCodeStr", &C::CrClearingActivityCodeStr,
                              &C::SetCrClearingActivityCodeStr));
        t.Add(
            CrStringProp<C>("CrClearingAccountCodeStr", &C::CrClearingAccountCodeStr, &C::SetCrClearingAccountCodeStr));
        // The blank variant of the clearing sub-account is the one added here, so bound controls
        // show an empty text where CrClearingSubAcctCodeStr would give "000".
        t.Add(CrStringProp<C>("CrClearingSubAcctCodeStrBlank", &C::CrClearingSubAcctCodeStrBlank,
                              &C::SetCrClearingSubAcctCodeStrBlank));
        t.Add(CrBoolProp<C>("SharedCheckingAccntsYesBool", &C::SharedCheckingAccntsYesBool,
                            &C::SetSharedCheckingAccntsYesBool));
        t.Add(CrBoolProp<C>("SharedCheckingAccntsNoBool", &C::SharedCheckingAccntsNoBool,
                            &C::SetSharedCheckingAccntsNoBool));
        t.Add(CrBoolProp<C>("PosttoGLViaReceipts", &C::PosttoGLViaReceipts, &C::SetPosttoGLViaReceipts));
        t.Add(CrBoolProp<C>("PosttoGLViaDeposits", &C::PosttoGLViaDeposits, &C::SetPosttoGLViaDeposits));
        t.Add(CrBoolProp<C>("PosttoGLNone", &C::PosttoGLNone, &C::SetPosttoGLNone));
        t.Add(CrBoolProp<C>("UseTransmittalYesBool", &C::UseTransmittalYesBool, &C::SetUseTransmittalYesBool));
        t.Add(CrBoolProp<C>("UseTransmittalNoBool", &C::UseTransmittalNoBool, &C::SetUseTransmittalNoBool));
        return t;
    }();
    return table;
}

void TCROption::ReportChanged(std::initializer_list<const char*> properties)
{
    // A row that no rules object is editing has no publisher, and its changes go unreported. With
    // one, every name is marked before the single refresh, so subscribers see the changes
    // together.
    if (!Publisher) return;
    for (const char* name : properties) Publisher->MarkPropertyChanged(name);
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

void TCROption::SetPosttoGLViaReceipts(bool value)
{
    // False leaves the posting option as it is but still empties and locks the clearing fields.
    // The new option then comes from whichever of the other two setters receives true.
    if (value) TCustomCrOption::SetGlPostOption("r");
    SetClearingFieldsEnabled(value);
}

void TCROption::SetPosttoGLViaDeposits(bool value)
{
    // Only true writes, so clearing one choice of the group cannot overwrite the option that
    // another choice has just set.
    if (value) SetGlPostOption("d");
}

void TCROption::SetPosttoGLNone(bool value)
{
    if (value) SetGlPostOption("n");
}

void TCROption::SetGlPostOption(std::string_view value)
{
    TCustomCrOption::SetGlPostOption(value);
    // Moving to "d" or "n" drops the clearing codes at once. Writing "r" here changes the column
    // alone; unlocking the fields is left to SetPosttoGLViaReceipts.
    if (value == "d" || value == "n") SetClearingFieldsEnabled(false);
}

std::string TCROption::CrClearingActivityCodeStr() const
{
    return crCode(CrClearingActivityCode());
}
void TCROption::SetCrClearingActivityCodeStr(std::string_view value)
{
    // An empty text goes through EmptyToNA on its way to the column, the reverse of the crCode
    // call in the getter. The other code setters follow the same pairing.
    SetCrClearingActivityCode(EmptyToNA(value));
}
std::string TCROption::CrClearingAccountCodeStr() const
{
    return crCode(CrClearingAccountCode());
}
void TCROption::SetCrClearingAccountCodeStr(std::string_view value)
{
    SetCrClearingAccountCode(EmptyToNA(value));
}
std::string TCROption::CrClearingSubAcctCodeStr() const
{
    const std::string code = crCode(CrClearingSubAcctCode());
    // An unset sub-account reads as "000" here, so this getter never returns an empty text.
    return code.empty() ? "000" : code;
}
void TCROption::SetCrClearingSubAcctCodeStr(std::string_view value)
{
    SetCrClearingSubAcctCode(EmptyToNA(value));
}
std::string TCROption::CrClearingSubAcctCodeStrBlank() const
{
    // Unless posting is per receipt, this hides whatever the column holds, without changing it.
    return PosttoGLViaReceipts() ? crCode(CrClearingSubAcctCode()) : std::string();
}
void TCROption::SetCrClearingSubAcctCodeStrBlank(std::string_view value)
{
    SetCrClearingSubAcctCode(EmptyToNA(value));
}
std::string TCROption::DueToActivityCodeStr() const
{
    return crCode(DueToActivityCode());
}
void TCROption::SetDueToActivityCodeStr(std::string_view value)
{
    SetDueToActivityCode(EmptyToNA(value));
}
std::string TCROption::DueToAccountCodeStr() const
{
    return crCode(DueToAccountCode());
}
void TCROption::SetDueToAccountCodeStr(std::string_view value)
{
    SetDueToAccountCode(EmptyToNA(value));
}
std::string TCROption::DueToSubAcctCodeStr() const
{
    return crCode(DueToSubAcctCode());
}
void TCROption::SetDueToSubAcctCodeStr(std::string_view value)
{
    SetDueToSubAcctCode(EmptyToNA(value));
}
std::string TCROption::DueFromActivityCodeStr() const
{
    return crCode(DueFromActivityCode());
}
void TCROption::SetDueFromActivityCodeStr(std::string_view value)
{
    SetDueFromActivityCode(EmptyToNA(value));
}
std::string TCROption::DueFromAccountCodeStr() const
{
    return crCode(DueFromAccountCode());
}
void TCROption::SetDueFromAccountCodeStr(std::string_view value)
{
    SetDueFromAccountCode(EmptyToNA(value));
}
std::string TCROption::DueFromSubAcctCodeStr() const
{
    return crCode(DueFromSubAcctCode());
}
void TCROption::SetDueFromSubAcctCodeStr(std::string_view value)
{
    SetDueFromSubAcctCode(EmptyToNA(value));
}

bool TCROption::SharedCheckingAcctsBool() const
{
    // When a payables options row exists its flag wins and this row's own column is not consulted.
    if (const TCustomApOption* payables = CurrentApOption())
        return YNToBool(qor::UpperAscii(payables->SharedByMultipleFunds()));
    return YNToBool(SharedCheckingAcctsYn());
}

void TCROption::SetSharedCheckingAcctsBool(bool value)
{
    // Writes this row's column only. While a payables row exists, SharedCheckingAcctsBool goes on
    // returning the payables value whatever is stored here.
    SetSharedCheckingAcctsYn(crYesNo(value));
}

void TCROption::SetSharedCheckingAccntsYesBool(bool value)
{
    // The yes and no properties form a pair over one flag: each acts on true and ignores false, so
    // the order in which a control updates the two does not matter. The transmittal pair further
    // down works alike.
    if (value) SetSharedCheckingAcctsBool(true);
}

void TCROption::SetSharedCheckingAccntsNoBool(bool value)
{
    if (value) SetSharedCheckingAcctsBool(false);
}

TCrDefaultDateOptionEnum TCROption::DefaultDateOptionEnum() const
{
    return TCrConvertEnum::DefaultDateOptionFromCode(DefaultDateOption());
}

void TCROption::SetDefaultDateOptionEnum(TCrDefaultDateOptionEnum value)
{
    SetDefaultDateOption(TCrConvertEnum::DefaultDateOptionCode(value));
}

bool TCROption::UseTransmittalBool() const
{
    // crYesNo writes lower-case letters, so the stored flag is upper-cased before it is converted.
    return YNToBool(qor::UpperAscii(UseTransmittalsYn()));
}

void TCROption::SetUseTransmittalBool(bool value)
{
    SetUseTransmittalsYn(crYesNo(value));
}

void TCROption::SetUseTransmittalYesBool(bool value)
{
    if (value) SetUseTransmittalBool(true);
}

void TCROption::SetUseTransmittalNoBool(bool value)
{
    if (value) SetUseTransmittalBool(false);
}

// With a payables row, its flag is copied as stored and both shared-checking choices are locked.
// With null, the flag stays as it is and the choices are unlocked. The result is true when the
// user may change the setting here.
bool TCROption::SyncSharedCheckingFromPayables(const TCustomApOption* option)
{
    const bool mayChange = option == nullptr;
    if (option) {
        SetSharedCheckingAcctsYn(option->SharedByMultipleFunds());
        if (Publisher) {
            Publisher->MarkPropertyChanged("SharedCheckingAcctsYn");
            Publisher->MarkPropertyChanged("SharedCheckingAccntsYesBool");
            Publisher->MarkPropertyChanged("SharedCheckingAccntsNoBool");
            Publisher->MarkAllMetadataChanged();
        }
    }
    // Without a publisher a given payables flag has still been copied, but editability is left
    // untouched.
    if (Publisher) {
        SetPropertyEditable("SharedCheckingAccntsYesBool", mayChange);
        SetPropertyEditable("SharedCheckingAccntsNoBool", mayChange);
        Publisher->RefreshSubscribers();
    }
    return mayChange;
}

void TCROption::SetClearingFieldsEnabled(bool enabled)
{
    // Disabling loses the three codes; enabling again does not bring them back. The values and the
    // editable flags are both settled before ReportChanged, so its refresh shows them in their
    // final state.
    if (!enabled) {
        SetCrClearingActivityCodeStr("");
        SetCrClearingAccountCodeStr("");
        SetCrClearingSubAcctCodeStrBlank("");
    }
    for (const char* name : {"CrClearingActivityCodeStr", "CrClearingAccountCodeStr", "CrClearingSubAcctCodeStrBlank"})
        SetPropertyEditable(name, enabled);
    ReportChanged({"CrClearingActivityCodeStr", "CrClearingAccountCodeStr", "CrClearingSubAcctCodeStrBlank"});
}

void TCROption::RefreshPostingMetadata()
{
    // Brings the locks in line with the posting option without emptying any code or notifying
    // anyone. The caller does the refresh, as RefreshMetadata shows.
    for (const char* name : {"CrClearingActivityCodeStr", "CrClearingAccountCodeStr", "CrClearingSubAcctCodeStrBlank"})
        SetPropertyEditable(name, PosttoGLViaReceipts());
}

// --- Accessors ----------------------------------------------------------------

void RegisterCrOptionClass(KYDao::TStorage& storage)
{
    // The lookups below cast fetched rows to TCROption, so this registration has to come before
    // any options row is created.
    storage.SetCrOptionsClass(TCROption::Class);
}

TCROption* CrOptionRow()
{
    // Fetches on each call and throws when the table has no row, so callers get a row or an
    // exception, never null.
    TCrOptions* rows = crOptionStorage().FetchCrOptionsByKey();
    if (rows->Count() == 0) throw qor::EAssertionFailed(std::string("Assertion failure (") + kCrOptionsUnit + ")");
    return ModelCast<TCROption>(rows->ModelAt(0));
}

TCROption* CurrentCrOption()
{
    // A single working row is preferred, so edits not yet saved are visible to the caller. With
    // none, or more than one, the row is fetched instead.
    TCrOptions& working = crOptionStorage().CrOptionsWorking();
    if (working.Count() == 1) return ModelCast<TCROption>(working.ModelAt(0));
    return CrOptionRow();
}

namespace {

// Open read-once scopes, and whether one of them found no payables options.
// The program reads options on the GUI thread only.
int crApOptionsScopes = 0;
// Means something only while a scope is open; NoneFound checks both.
bool crApOptionsNone = false;

}  // namespace

TCrApOptionsReadOnce::TCrApOptionsReadOnce()
{
    ++crApOptionsScopes;
}

TCrApOptionsReadOnce::~TCrApOptionsReadOnce()
{
    // Scopes may nest. Only the end of the outermost one forgets the empty result, after which a
    // payables row created meanwhile can be found again.
    if (--crApOptionsScopes == 0) crApOptionsNone = false;
}

bool TCrApOptionsReadOnce::NoneFound()
{
    return crApOptionsScopes > 0 && crApOptionsNone;
}

TCustomApOption* CurrentApOption()
{
    KYDao::TStorage* storage = KysOpenStorage();
    if (!storage) return nullptr;
    TApOptions& working = storage->ApOptionsWorking();
    if (working.Count() == 0) {
        // Inside a scope, one load that finds nothing is enough: later calls return null here
        // without asking the database. Outside a scope each call loads again while the working
        // collection is empty. A row once found stays in that collection and needs no flag.
        if (TCrApOptionsReadOnce::NoneFound()) return nullptr;
        storage->LoadAllApOptions();
        if (working.Count() == 0 && crApOptionsScopes > 0) crApOptionsNone = true;
    }
    return working.Count() > 0 ? working.ModelAt(0) : nullptr;
}

// --- Rules ----------------------------------------------------------------------

TCROptionBusinessRules::TCROptionBusinessRules(TCROption& row)
    : TKYSBusinessRules(&row),
      row_(&row),
      createdPostOption_(row.GlPostOption()),
      createdUseTransmittal_(row.UseTransmittalBool())
{
    // From here on the row's setters notify through this object's publisher.
    row_->Publisher = &ChangePublisher();
}

TCROptionBusinessRules::~TCROptionBusinessRules()
{
    // The row is touched only if StoreOptions has not let go of it, the model still exists, and no
    // later rules object has put its own publisher there.
    if (row_ && ModelAlive() && row_->Publisher == &ChangePublisher()) row_->Publisher = nullptr;
}

std::unique_ptr<TCROptionBusinessRules> TCROptionBusinessRules::CreateOverRow(TCROption& row)
{
    return std::unique_ptr<TCROptionBusinessRules>(new TCROptionBusinessRules(row));
}

std::unique_ptr<TCROptionBusinessRules> TCROptionBusinessRules::CreateWithNewRow()
{
    TCROption* row = ModelCast<TCROption>(crOptionStorage().CrOptionsWorking().AddModel());
    row->DataLoaded();
    // A row as a new database has it, so that it passes its column checks.
    row->TCustomCrOption::SetGlPostOption("d");
    row->SetDefaultDateOption("t");
    // Runs each code setter with an empty text, so all nine code columns hold what EmptyToNA makes
    // of it instead of staying unset.
    for (auto setter :
         {&TCROption::SetDueToActivityCodeStr, &TCROption::SetDueToAccountCodeStr, &TCROption::SetDueToSubAcctCodeStr,
          &TCROption::SetDueFromActivityCodeStr, &TCROption::SetDueFromAccountCodeStr,
          &TCROption::SetDueFromSubAcctCodeStr, &TCROption::SetCrClearingActivityCodeStr,
          &TCROption::SetCrClearingAccountCodeStr, &TCROption::SetCrClearingSubAcctCodeStr})
        (row->*setter)("");
    // The constructor records the posting option as its starting value, so the defaults have to be
    // in place first. Otherwise CheckOptions would take the initial "d" for a change by the user.
    return CreateOverRow(*row);
}

std::unique_ptr<TCROptionBusinessRules> TCROptionBusinessRules::CreateForPreferences()
{
    KYDao::TStorage& storage = crOptionStorage();
    TCrOptions* rows = storage.FetchCrOptionsByKey();
    std::unique_ptr<TCROptionBusinessRules> rules =
        rows->Count() == 0 ? CreateWithNewRow() : CreateOverRow(*ModelCast<TCROption>(rows->ModelAt(0)));
    // Sets the locks to match the row just read or created, before the caller sees the rules.
    rules->RefreshMetadata();
    return rules;
}

bool TCROptionBusinessRules::CheckOptions()
{
    // Messages from an earlier check are dropped first. The result is true only for an empty list,
    // so entries starting with "?" make it false just as those starting with "=" do.
    ErrorList().clear();
    if (createdUseTransmittal_ && !row_->UseTransmittalBool())
        ErrorList().add(
            "?UseTransmittalNoBool=Changing the 'Departments use interdepartmental transmittals' option to 'no' will "
            "reset departments setup to send/receive transmittals to not using transmittals");
    // The comparison is with the value at creation, so switching the option and then back again
    // raises no message.
    if (row_->GlPostOption() != createdPostOption_) {
        if (row_->PosttoGLViaReceipts()) {
            const std::string where =
                "CR_RECEIPT_STATUS_CODE_ID in (" +
                std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)) + "," +
                std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esPending)) + ") ";
            KYDao::TStorage& storage = crOptionStorage();
            TKysModelHeapScope heap(storage);
            // One receipt is enough to refuse the change, so the page size is 1 and the rest are
            // not read.
            if (storage.FetchCrReceiptsFirstPage(1, where, "")->Count() > 0)
                ErrorList().add(
                    "=Posting option may not be changed to 'Per Receipt', because there are open or pending "
                    "receipts.  Please process the open receipts before changing this setting.");
        }
        ErrorList().add(
            "?=If receipts have been entered, changing the post to gl option may result in incorrect G/L "
            "transactions.  Please call the Velnor helpdesk for assistance.  Do you wish to continue?");
    }
    // The sub-account is not required: a blank one passes, and CrClearingSubAcctCodeStr reads it
    // as "000".
    if (row_->PosttoGLViaReceipts()) {
        const TCROption* current = CurrentCrOption();
        if (qor::TrimmedView(current->CrClearingActivityCodeStr()).empty() ||
            qor::TrimmedView(current->CrClearingAccountCodeStr()).empty())
            ErrorList().add(
                "=C/R Clearing department and account are required when posting option is set to 'Per Receipt'.");
    }
    return ErrorList().empty();
}

void TCROptionBusinessRules::StoreOptions()
{
    KYDao::TStorage& storage = crOptionStorage();
    // A row that does not post per receipt has no clearing account.
    if (row_->PosttoGLViaDeposits() || row_->PosttoGLNone()) row_->SetClearingFieldsEnabled(false);
    if (createdUseTransmittal_ && !row_->UseTransmittalBool()) {
        TKysModelHeapScope heap(storage);
        // The page size is the largest 32-bit integer and the condition is empty, so inactive
        // departments are included as well.
        TCrDepartments* departments = storage.FetchCrDepartmentsFirstPage(2147483647, "", "");
        const int32_t none = TCrConvertEnum::TransmittalTypeKey(TCrTransmittalTypeEnum::ttNone);
        for (int i = 0; i < departments->Count(); ++i) departments->ModelAt(i)->SetCrTransmittalTypeId(none);
    }
    // If the apply throws, row_ is still set. After a successful one it is null, so the methods
    // that use the row must not be called again; further editing needs a new rules object.
    storage.ApplyUpdates();
    // The committed apply freed the storage's models, this row among them.
    row_ = nullptr;
}

void TCROptionBusinessRules::DeleteRow()
{
    // Refuses every call, so the options row cannot be removed through its rules.
    throw qor::Exception("cannot delete croptions record.");
}

void TCROptionBusinessRules::RefreshMetadata()
{
    // The locks are set before the publisher refreshes, so that subscribers read the new editable
    // state.
    row_->RefreshPostingMetadata();
    ChangePublisher().MarkAllMetadataChanged();
    ChangePublisher().RefreshSubscribers();
}
