/*
 * Keeps reason code rows consistent while they are edited. A row derives its upper-case name and
 * the state of its ledger fields from what is written to it, and reports changes through the
 * publisher of the rules object over it. New rows go into the storage's working collection with a
 * generated key, and CheckAll gathers the failed checks into one exception. Lookups try that
 * collection before the table, so codes not yet written are found too. The row class must be
 * registered with the storage before rows are made, because the casts here depend on it.
 */
#include "CRReasonCodeBusinessRules.h"

#include <QByteArray>

#include "CrCodeTableSupport.h"
#include "CrCodeUsage.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Domains.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "KYSAccountLabels.h"
#include "QorBusinessRules.h"
#include "QorConversions.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCRReasonCode::Class{"TCRReasonCode", &MakeModel<TCRReasonCode>};

namespace {
constexpr int kReasonNameColumn = 1;
constexpr int kReasonNameUpperColumn = 7;
constexpr const char* kReasonLedgerFields[] = {"ActivityCode", "AccountCode", "SubAccountStrBlank"};

TCRReasonCode* reasonNewRow()
{
    auto* row = dynamic_cast<TCRReasonCode*>(KYDao::SuiteStorage().CrReasonCodesWorking().AddModel());
    if (!row) throw qor::Exception("The reason code class is not registered with the storage.");
    return row;
}
}  // namespace

void TCRReasonCode::SetColText(int column, std::string_view value)
{
    TCustomCrReasonCode::SetColText(column, value);
    // The copy is made from the value read back, so it follows what the base class kept. Writing
    // "Nsf" to column 1 puts "NSF" in column 7.
    if (column == kReasonNameColumn)
        TCustomCrReasonCode::SetColText(kReasonNameUpperColumn, CrUpper(ColText(kReasonNameColumn)));
}

void TCRReasonCode::DataLoaded()
{
    TCustomCrReasonCode::DataLoaded();
    MarkDataInitialized();
}

void TCRReasonCode::MarkDataInitialized()
{
    // The flag must be set first, because SyncLedgerFieldState returns at once while it is false.
    dataInitialized_ = true;
    SyncLedgerFieldState();
}

void TCRReasonCode::announce(std::initializer_list<const char*> properties)
{
    if (!Publisher) return;
    for (const char* name : properties) Publisher->MarkPropertyChanged(name);
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

// A write that changes nothing announces nothing: the window pushes every
// control before a save, and a refresh in between would put the model's
// values back into the controls not pushed yet.
void TCRReasonCode::SetReasonCodeTypeBankCreditBool(bool value)
{
    // False is ignored because the two types work like radio buttons: the one switched on
    // overwrites the other. On a "bd" row, a pushed credit value of false leaves "bd" alone.
    if (!value || ReasonCodeType() == "bc") return;
    SetReasonCodeType("bc");
    announce({"ReasonCodeType"});
}

void TCRReasonCode::SetReasonCodeTypeBankDebitBool(bool value)
{
    if (!value || ReasonCodeType() == "bd") return;
    SetReasonCodeType("bd");
    announce({"ReasonCodeType"});
}

bool TCRReasonCode::UseGLynBool() const
{
    return CrYesNoBool(UseGlYn());
}

void TCRReasonCode::SetUseGLynBool(bool value)
{
    // Compared before the write, as the old flag is gone afterwards. Only a real change to false
    // empties the ledger fields; pushing the same value again just sets their editable state.
    const bool changed = UseGlYn() != CrYesNoFlag(value);
    SetUseGlYn(CrYesNoFlag(value));
    if (changed)
        setLedgerFieldsEnabled(value);
    else
        SyncLedgerFieldState();
}

bool TCRReasonCode::ActiveynBool() const
{
    return CrYesNoBool(ActiveYn());
}

void TCRReasonCode::SetActiveynBool(bool value)
{
    SetActiveYn(CrYesNoFlag(value));
}

std::string TCRReasonCode::SubaccountCodeText() const
{
    // A new code's subaccount is null until one is given.
    const std::string& code = SubaccountCode();
    // Longer codes are cut, so "01234" gives "012"; empty and null text both give "000".
    return code.empty() || IsNullString(code) ? std::string("000") : code.substr(0, 3);
}

std::string TCRReasonCode::SubAccountStrBlank() const
{
    const std::string code = SubaccountCodeText();
    return qor::Trimmed(code) == "000" ? std::string() : code;
}

void TCRReasonCode::SetSubAccountStrBlank(std::string_view value)
{
    // Input of nothing but spaces counts as blank too; other input is passed on untrimmed.
    SetSubaccountCode(qor::TrimmedView(value).empty() ? std::string_view("000") : value);
}

void TCRReasonCode::SyncLedgerFieldState()
{
    // Skipped until the row holds its data, as the flag read here may not be filled in yet, and
    // for a read-only model, whose fields must not be opened for editing.
    if (!dataInitialized_ || IsModelReadOnly()) return;
    for (const char* name : kReasonLedgerFields) SetPropertyEditable(name, UseGLBool());
}

void TCRReasonCode::setLedgerFieldsEnabled(bool enabled)
{
    if (!dataInitialized_ || IsModelReadOnly()) return;
    for (const char* name : kReasonLedgerFields) SetPropertyEditable(name, enabled);
    if (enabled) {
        announce({"AccountNbrStr"});
        return;
    }
    // Switching the ledger off discards the codes, so switching it on again starts from empty
    // fields. The empty subaccount still reads as "000" through SubaccountCodeText and as blank
    // through SubAccountStrBlank.
    SetActivityCode("");
    SetAccountCode("");
    SetSubaccountCode("");
    announce({"ActivityCode", "AccountCode", "SubAccountStrBlank"});
}

const TPropertyTable& TCRReasonCode::PublishedProperties() const
{
    using C = TCRReasonCode;
    // Built on the first call and shared by all instances, which works because the accessors
    // receive the object as an argument and capture nothing. UseGLBool gets no setter, as it only
    // mirrors UseGLynBool.
    static const TPropertyTable table = CrExtendProperties(
        *this,
        {CrBoolProp<C>(
             "ReasonCodeTypeBankCreditBool", [](const C& c) { return c.ReasonCodeTypeBankCreditBool(); },
             [](C& c, bool v) { c.SetReasonCodeTypeBankCreditBool(v); }),
         CrBoolProp<C>(
             "ReasonCodeTypeBankDebitBool", [](const C& c) { return c.ReasonCodeTypeBankDebitBool(); },
             [](C& c, bool v) { c.SetReasonCodeTypeBankDebitBool(v); }),
         CrBoolProp<C>(
             "UseGLynBool", [](const C& c) { return c.UseGLynBool(); }, [](C& c, bool v) { c.SetUseGLynBool(v); }),
         CrBoolProp<C>("UseGLBool", [](const C& c) { return c.UseGLBool(); }),
         CrBoolProp<C>(
             "ActiveynBool", [](const C& c) { return c.ActiveynBool(); }, [](C& c, bool v) { c.SetActiveynBool(v); }),
         MakeProp<C>(
             "SubAccountStrBlank", TTypeKind::tkLString, "AnsiString",
             [](const C& c) { return QVariant(QByteArray::fromStdString(c.SubAccountStrBlank())); },
             [](C& c, const QVariant& v) { c.SetSubAccountStrBlank(v.toByteArray().toStdString()); })});
    return table;
}

void RegisterCrReasonCodeClass(KYDao::TStorage& storage)
{
    storage.SetCrReasonCodesClass(TCRReasonCode::Class);
}

TCRReasonCode* CrReasonCodeByName(std::string_view name)
{
    const std::string upper = CrUpper(name);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrReasonCodes& loaded = storage.CrReasonCodesWorking();
    // Codes not yet applied exist only here, and a loaded row may hold a newer name than the
    // table.
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->ReasonCodeNameUpper() == upper) return dynamic_cast<TCRReasonCode*>(loaded.ModelAt(i));
    return dynamic_cast<TCRReasonCode*>(kydao::FindRow(storage.EnumerateCrReasonCodesFirstPage(
        INT32_MAX, "REASON_CODE_NAME_UPPER = " + kydao::textLiteral(upper), "")));
}

bool CrReasonCodeNameTaken(std::string_view name, int32_t key)
{
    const std::string upper = CrUpper(name);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    auto stored = [&storage](const std::string& where) {
        return storage.EnumerateCrReasonCodesFirstPage(1, where, "")->NextRow();
    };
    const std::string sameName = "REASON_CODE_NAME_UPPER = " + kydao::textLiteral(upper);
    // For key 7 stored as "NSF", typing "nsf" finds row 7 itself and answers false at once, even
    // if row 9 is also "NSF". Renaming it to "FEE" misses that exit and is tested against the
    // loaded rows, then the stored ones.
    const std::string itself = "CR_REASON_CODE_ID = " + kydao::integerLiteral(key);
    // A stored code keeps a name it had, whatever twins imported data gave it.
    if (stored(sameName + " and " + itself)) return false;
    TCrReasonCodes& loaded = storage.CrReasonCodesWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->CrReasonCodeId() != key && loaded.ModelAt(i)->ReasonCodeNameUpper() == upper)
            return true;
    return stored(sameName + " and not " + itself);
}

TCRReasonCode* CrReasonCodeByKey(int32_t key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (TCustomCrReasonCode* row = storage.CrReasonCodesWorking().FindByKey(key))
        return dynamic_cast<TCRReasonCode*>(row);
    return dynamic_cast<TCRReasonCode*>(kydao::FindRow(storage.EnumerateCrReasonCodesByKey(key)));
}

qor::StringList CrReasonCodeProblems(std::string_view name, bool useGL, std::string_view activity,
                                     std::string_view account, bool bankCredit, bool bankDebit)
{
    qor::StringList problems;
    if (name.empty()) problems.add(kCrReasonNameBlank);
    if (useGL) {
        std::string deptText = kCrReasonDeptBlank;
        std::string accountText = kCrReasonAccountBlank;
        // Configured captions replace the default wording: "Fund" gives "Fund may not be left
        // blank.  Please enter a fund." An empty caption keeps the default text.
        if (const TKYSAccountLabels* labels = KYSAccountLabels()) {
            const char* pattern = "%1 may not be left blank.  Please enter a %2.";
            if (!labels->LongDepartmentCaption.empty())
                deptText = FormatWinMessage(
                    pattern, {labels->LongDepartmentCaption, qor::LowerAscii(labels->LongDepartmentCaption)});
            if (!labels->LongAccountCaption.empty())
                accountText = FormatWinMessage(
                    pattern, {labels->LongAccountCaption, qor::LowerAscii(labels->LongAccountCaption)});
        }
        if (qor::TrimmedView(activity).empty()) problems.add(deptText);
        if (qor::TrimmedView(account).empty()) problems.add(accountText);
    }
    if (!bankCredit && !bankDebit) problems.add(kCrReasonNoType);
    return problems;
}

TCRReasonCodeBusinessRules::TCRReasonCodeBusinessRules(TCRReasonCode& row) : TCrCodeTableRules(&row)
{
    // The row keeps a bare pointer to this object's publisher, which the destructor has to take
    // back.
    row.Publisher = &ChangePublisher();
    // The rules edit a row that holds its data (read, or new and defaulted).
    row.MarkDataInitialized();
}

TCRReasonCodeBusinessRules::~TCRReasonCodeBusinessRules()
{
    // The row may be forgotten or gone by now, or other rules may have put their own publisher in
    // it; clearing that one would silence them.
    if (HasRow() && ModelAlive() && Code().Publisher == &ChangePublisher()) Code().Publisher = nullptr;
}

std::unique_ptr<TCRReasonCodeBusinessRules> TCRReasonCodeBusinessRules::CreateOverRow(TCRReasonCode& row)
{
    return std::make_unique<TCRReasonCodeBusinessRules>(row);
}

std::unique_ptr<TCRReasonCodeBusinessRules> TCRReasonCodeBusinessRules::CreateWithNewRow()
{
    return CreateOverRow(*reasonNewRow());
}

void TCRReasonCodeBusinessRules::InitNewItem()
{
    TCrCodeTableRules::InitNewItem();
    Code().SetCrReasonCodeId(KYDao::SuiteStorage().NextGeneratorValue("cr_reason_code_ids", 1));
    Code().SetUseGLynBool(true);
    Code().SetActiveynBool(true);
    Code().SetReasonCodeTypeBankCreditBool(true);
    Announce({"UseGLYnBool", "ActiveYnBool", "ReasonCodeTypeBankCreditBool"});
}

void TCRReasonCodeBusinessRules::CheckAll()
{
    const TCRReasonCode& code = Code();
    qor::StringList& errors = ErrorList();
    errors = CrReasonCodeProblems(code.ReasonCodeName(), code.UseGLBool(), code.ActivityCode(), code.AccountCode(),
                                  code.ReasonCodeTypeBankCreditBool(), code.ReasonCodeTypeBankDebitBool());
    // Refused as the New Reason Code dialog refuses it: a name and its case
    // twin could not be told apart where a code is looked up by its name.
    if (!code.ReasonCodeName().empty() && CrReasonCodeNameTaken(code.ReasonCodeName(), code.CrReasonCodeId()))
        errors.add(FormatWinMessage(kCrReasonExists, {code.ReasonCodeName()}));
    if (errors.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", errors);
}

void TCRReasonCodeBusinessRules::DeleteData()
{
    // A code in use is refused before the user is asked anything.
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctReasonCodes, Code().CrReasonCodeId());
    if (!ConfirmDelete()) return;
    // The key is read while the row is still attached, since Code() goes through Row(). ForgetRow
    // then lets go of the row before the collection deletes it.
    const int32_t key = Code().CrReasonCodeId();
    ForgetRow();
    KYDao::SuiteStorage().CrReasonCodesWorking().DeleteByKey(key);
}

int32_t TCRReasonCodeBusinessRules::AddReasonCode(std::string_view name, std::string_view activity, bool bankDebit,
                                                  bool bankCredit, bool useGL, std::string_view subaccount,
                                                  std::string_view account)
{
    // Checked before a row is made, so a refusal leaves no half-filled row in the working
    // collection. Only the name is checked here; the other entries are taken as given.
    if (CrReasonCodeByName(name)) throw qor::Exception(FormatWinMessage(kCrReasonExists, {std::string(name)}));
    TCRReasonCode* row = reasonNewRow();
    const int32_t key = KYDao::SuiteStorage().NextGeneratorValue("cr_reason_code_ids", 1);
    row->SetCrReasonCodeId(key);
    row->SetReasonCodeName(name);
    row->SetActivityCode(activity);
    row->SetAccountCode(account);
    row->SetSubAccountStrBlank(subaccount);
    // The order matters when both flags are true: the credit setter runs last and the type ends as
    // "bc". With both false neither setter writes, and the type stays as the new row had it.
    row->SetReasonCodeTypeBankDebitBool(bankDebit);
    row->SetReasonCodeTypeBankCreditBool(bankCredit);
    row->SetUseGLynBool(useGL);
    row->SetActiveynBool(true);
    return key;
}

TCRListReasonCodeFromListViewService::TCRListReasonCodeFromListViewService(TQORSearch* search, KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctReasonCodes),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRReasonCodeBusinessRules::CreateOverRow(*ModelCast<TCRReasonCode>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return TCRReasonCodeBusinessRules::CreateWithNewRow(); }},
          storage)
{
}
