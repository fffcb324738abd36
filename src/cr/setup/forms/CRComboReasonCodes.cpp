/*
 * Sets up the reason-code combos for one adjustment type or for both, and adds new codes from
 * them. The public setup methods turn the type into a tag and a type code and pass them to setUp,
 * which stores the tag on the widget, loads the matching active codes and attaches or detaches the
 * add and validate strategies. When a code is added, CreateRecord finds the widget again from its
 * engine and reads the tag back, so that the dialog starts with the type the combo was set up for.
 */
#include "CRComboReasonCodes.h"

#include <QApplication>
#include <cstdint>

#include "CRReasonCodeAddFrm.h"
#include "CRReasonCodeBusinessRules.h"
#include "CrCodeTableSupport.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysComboAccounts.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "QorDialogs.h"

namespace {

constexpr const char* kReasonComboTag = "Tag";

// The widget of an engine (strategies are handed the engine only).
TIncCombo* reasonComboOfEngine(TIncComboEngine& engine)
{
    // Looks through the application's widgets and compares engine addresses, so the cost grows
    // with the number of open widgets. Returns null when no combo owns the engine, and callers
    // have to allow for that.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* combo = dynamic_cast<TIncCombo*>(widget))
            if (&combo->Engine() == &engine) return combo;
    return nullptr;
}

}  // namespace

std::string TCrComboValidateReasonCodes::ErrorText()
{
    return "The Reason Code you entered is not valid.\r\rPlease enter or select a reason code from the drop down "
           "list.";
}

bool TCrComboValidateReasonCodes::IsValueCached(TIncComboEngine& combo, const std::string& text)
{
    if (TQorComboValidate::IsValueCached(combo, text)) return true;
    TCrReasonCodes& loaded = KYDao::SuiteStorage().CrReasonCodesWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->ReasonCodeName() == text) return true;
    return false;
}

bool TCrComboAddReasonCodes::CreateRecord(TIncComboEngine& engine, const std::string& text, int& newId)
{
    std::string name = text;
    std::string question = "Add new reason code \"" + text + "\" ?";
    // The "<Add New>" row brings no name of its own, so the dialog opens with an empty one.
    if (text == "<Add New>") {
        name.clear();
        question = "Add new reason code";
    }
    if (ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    TIncCombo* combo = reasonComboOfEngine(engine);
    int32_t key = 0;
    // Without a widget the tag is 0, the same value a combo for both types carries. A cancelled
    // dialog leaves the combo as it was.
    if (!RunNewReasonCode(name, key, combo ? CrReasonComboTag(*combo) : 0)) return false;
    // The key is stored twice, as the row's key text and as an object holding the integer.
    engine.AddItemWithKeyAndObject(name, std::to_string(key), TInteger{key});
    engine.AssignText(name);
    engine.SelectByKey(std::to_string(key));
    // The selection was made by code, not by closing the list, so the close-up handler is called
    // by hand; it runs last so that it sees the new code selected.
    if (combo && combo->OnCloseUp) combo->OnCloseUp(*combo);
    newId = key;
    return true;
}

bool TCrComboAddReasonCodes::ExistsInDatabase(TIncComboEngine& combo, const std::string& text)
{
    if (TQorComboAdd::ExistsInDatabase(combo, text)) return true;
    // One row is enough to prove existence. Both sides are in upper case, so "Petty" is found when
    // "PETTY" is typed, which the exact comparison in IsValueCached would miss.
    auto reader = KYDao::SuiteStorage().EnumerateCrReasonCodesFirstPage(
        1, "Reason_Code_Name_Upper = " + kydao::textLiteral(CrUpper(text)), "");
    return reader->NextRow();
}

void FillReasonCodeLists(const std::string& typeCode, std::vector<std::string>& names, std::vector<std::string>& keys)
{
    names.clear();
    keys.clear();
    std::string where = std::string("cr_reason_code_id > 0 ") + " and active_Yn = " + kydao::textLiteral("y");
    // An empty type code leaves the condition out, which is how SetUpComboAllTypes gets both
    // kinds.
    if (!typeCode.empty()) where += " and Reason_Code_Type = " + kydao::textLiteral(typeCode);
    auto reader = KYDao::SuiteStorage().EnumerateCrReasonCodesFirstPage(INT32_MAX, where, "reason_code_name_upper");
    while (reader->NextRow()) {
        names.push_back(reader->Current()->ReasonCodeName());
        keys.push_back(std::to_string(reader->Current()->CrReasonCodeId()));
    }
}

TCrComboConfigureReasonCodes::TCrComboConfigureReasonCodes(bool addNew)
    : TKysComboConfigure("cr_reason_codes"),
      addNew_(addNew),
      validate_(std::make_unique<TCrComboValidateReasonCodes>()),
      add_(std::make_unique<TCrComboAddReasonCodes>())
{
}

TCrComboConfigureReasonCodes::~TCrComboConfigureReasonCodes() = default;

void TCrComboConfigureReasonCodes::SetUpComboForType(TIncCombo& combo, TCrAdjustmentType type)
{
    // A type other than atBankCredit gets tag 2.
    setUp(combo, type == TCrAdjustmentType::atBankCredit ? 1 : 2, TCrConvertEnum::AdjustmentCode(type));
}

void TCrComboConfigureReasonCodes::SetUpComboAllTypes(TIncCombo& combo)
{
    setUp(combo, 0, "");
}

void TCrComboConfigureReasonCodes::setUp(TIncCombo& combo, int tag, const std::string& typeCode)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    // Kept as a dynamic property on the widget because the configurator is shared by many combos
    // and cannot remember a type for each. It is rewritten at each setup, so a combo can change
    // type.
    combo.setProperty(kReasonComboTag, tag);
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.ColWidths = "30";
    e.DropDownOptions.Width = 300;
    std::vector<std::string> names, keys;
    FillReasonCodeLists(typeCode, names, keys);
    // The names are read before the replacement starts, so a failed query leaves the old rows in
    // place.
    e.ReplaceItems([&] {
        if (addNew_) e.AddItemWithKey("<Add New>", "-1");
        for (size_t i = 0; i < names.size(); ++i) e.AddItemWithKey(names[i], keys[i]);
    });
    e.SetListSorted(true);
    e.Style = addNew_ ? TComboStyle::csIncSearchEdit : TComboStyle::csIncSearch;
    e.CanBeBlank = true;
    if (addNew_) {
        // Needed before the add strategy is attached, as it works with this validator; both are
        // owned by the configurator.
        add_->Validator = validate_.get();
        e.AttachComboAdd(add_.get());
        e.AttachComboValidate(validate_.get());
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    } else {
        // Clears what the adding configurator may have attached to the same combo earlier.
        e.AttachComboAdd(nullptr);
        e.AttachComboValidate(nullptr);
        e.AutoSelect = false;
    }
}

int CrReasonComboTag(const TIncCombo& combo)
{
    // A combo that was never set up has no such property; the invalid QVariant then converts to 0.
    return combo.property(kReasonComboTag).toInt();
}

TCrComboConfigureReasonCodes& CrReasonCodesConfigure()
{
    // Static, so the strategies that combos point to last as long as the program.
    static TCrComboConfigureReasonCodes object(true);
    return object;
}

TCrComboConfigureReasonCodes& CrReasonCodesNoAddConfigure()
{
    static TCrComboConfigureReasonCodes object(false);
    return object;
}
