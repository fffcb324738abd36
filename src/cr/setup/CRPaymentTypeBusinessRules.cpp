/*
 * Keeps payment types and their payment codes as storage rows with typed accessors, and supplies
 * the rules that create, check, save and delete a payment type. Lookups by key or by code try the
 * storage's working rows first and query the database only on a miss. The rules object lends its
 * change publisher to the row it edits and takes it back when it is destroyed. The row classes
 * have to be registered with the storage before it opens, because the casts from the storage's
 * generic rows rely on them.
 */
#include "CRPaymentTypeBusinessRules.h"

#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CrCodeUsage.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_cr_receipts.h"
#include "QorBusinessRules.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorPropInfo.h"
#include "QorText.h"

const ModelClass TCrPaymentCode::Class{"TCrPaymentCode", &MakeModel<TCrPaymentCode>};
const ModelClass TCRPaymentType::Class{"TCRPaymentType", &MakeModel<TCRPaymentType>};

namespace {

// The largest int32_t, passed as the page size so that the first page already holds every matching
// row.
constexpr int32_t kCrPayAllRows = 2147483647;
constexpr int kCrPayCodeColumn = 1;
constexpr int kCrPayCodeUpperColumn = 4;

// The range test keeps any key outside 1 to 3 away from the converter. A type with no payment code
// yet (id 0) therefore reads the same as one set to the cash drawer, so code that must tell them
// apart has to look at the id, as CheckAll does.
TCrPaymentCodesEnum crPaymentCodeOf(int32_t id)
{
    // An unknown id reads as the cash drawer.
    if (id < 1 || id > 3) return TCrPaymentCodesEnum::pcCashDrawer;
    return TCrConvertEnum::PaymentCodeFromKey(id);
}

// The enum travels through QVariant as its ordinal, in both directions.
TPropInfo crPayEnumProp()
{
    TPropInfo p = MakeProp<TCRPaymentType>(
        "PaymentCodeEnum", TTypeKind::tkEnumeration, "TCrPaymentCodesEnum",
        [](const TCRPaymentType& t) { return QVariant(static_cast<int>(t.PaymentCodeEnum())); },
        [](TCRPaymentType& t, const QVariant& v) {
            t.SetPaymentCodeEnum(static_cast<TCrPaymentCodesEnum>(v.toInt()));
        });
    // The names are matched to the ordinals by position, so their order has to follow the enum's
    // declaration.
    p.ValueNames = {"pcCashDrawer", "pcCredit", "pcLockBox"};
    return p;
}

}  // namespace

// --- Payment codes ------------------------------------------------------------------

TCrPaymentCodesEnum TCrPaymentCode::PaymentCodeEnum() const
{
    return crPaymentCodeOf(CrPaymentCodeId());
}

void TCrPaymentCode::SetPaymentCodeEnum(TCrPaymentCodesEnum value)
{
    SetCrPaymentCodeId(TCrConvertEnum::PaymentCodeKey(value));
}

// Trying the working rows first returns the object already in memory, with any unsaved edits,
// instead of a second copy from the database.
TCustomCrPaymentCode* TCrPaymentCode::FindByKey(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (TCustomCrPaymentCode* loaded = storage.CrPaymentCodesWorking().FindByKey(id)) return loaded;
    return storage.FindCrPaymentCode(id);
}

// --- Payment types ------------------------------------------------------------------

bool TCRPaymentType::ActiveynBool() const
{
    // Trims and ignores letter case, so " yes " and "Y" both count as active; an empty column or
    // any other text counts as inactive. The setter writes only "y" or "n".
    const std::string upper = qor::UpperAscii(qor::Trimmed(ActiveYn()));
    return upper == "Y" || upper == "YES";
}

void TCRPaymentType::SetActiveynBool(bool value)
{
    SetActiveYn(value ? "y" : "n");
}

TCrPaymentCodesEnum TCRPaymentType::PaymentCodeEnum() const
{
    return crPaymentCodeOf(CrPaymentCodeId());
}

void TCRPaymentType::SetPaymentCodeEnum(TCrPaymentCodesEnum value)
{
    SetCrPaymentCodeId(TCrConvertEnum::PaymentCodeKey(value));
}

// The base write comes first because the upper-case copy is made from the code read back from the
// row, not from the argument. Writing "cash" to column 1 thus also puts "CASH" in column 4, which
// LookUpByCode compares against.
void TCRPaymentType::SetColText(int column, std::string_view value)
{
    TCustomCrPaymentType::SetColText(column, value);
    if (column == kCrPayCodeColumn)
        TCustomCrPaymentType::SetColText(kCrPayCodeUpperColumn, CrUpperName(PaymentTypeCode()));
}

// Extends the inherited table by two computed properties. It is built on the first call and then
// shared by all payment types, so nothing in it may depend on one particular row.
const TPropertyTable& TCRPaymentType::PublishedProperties() const
{
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrPaymentType::PublishedProperties();
        TPropInfo active = MakeProp<TCRPaymentType>(
            "ActiveynBool", TTypeKind::tkEnumeration, "Boolean",
            [](const TCRPaymentType& p) { return QVariant(p.ActiveynBool()); },
            [](TCRPaymentType& p, const QVariant& v) { p.SetActiveynBool(v.toBool()); });
        active.ValueNames = {"False", "True"};
        t.Add(active);
        t.Add(crPayEnumProp());
        return t;
    }();
    return table;
}

TCRPaymentType* TCRPaymentType::FindByKey(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (TCustomModel* loaded = storage.CrPaymentTypesWorking().FindByKey(id)) return ModelCast<TCRPaymentType>(loaded);
    return ModelCast<TCRPaymentType>(storage.FindCrPaymentType(id));
}

// The working rows are compared in memory, so a type added or renamed but not yet saved is found
// as well. Only when none matches does the database get asked for the same upper-cased text.
TCRPaymentType* TCRPaymentType::LookUpByCode(std::string_view code)
{
    const std::string upper = CrUpperName(code);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrPaymentTypes& loaded = storage.CrPaymentTypesWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->PaymentTypeCodeUpper() == upper) return ModelCast<TCRPaymentType>(loaded.ModelAt(i));
    TCrPaymentTypes* rows = storage.FetchCrPaymentTypesFirstPage(
        kCrPayAllRows, "PAYMENT_TYPE_CODE_UPPER = " + kydao::textLiteral(upper), "CR_PAYMENT_TYPE_ID");
    return rows->Count() > 0 ? ModelCast<TCRPaymentType>(rows->ModelAt(0)) : nullptr;
}

// Goes from the payment type to its payment code to that code's default status, and answers -1 as
// soon as a link is missing. The first test spares the lookups for the key -1, which stands for no
// payment type.
int32_t TCRPaymentType::DefaultStatusOf(int32_t id)
{
    if (id == -1) return -1;
    const TCRPaymentType* type = FindByKey(id);
    if (!type) return -1;
    const TCustomCrPaymentCode* code = TCrPaymentCode::FindByKey(type->CrPaymentCodeId());
    return code ? code->DefaultStatusCodeId() : -1;
}

void RegisterCrPaymentTypeClasses(KYDao::TStorage& storage)
{
    storage.SetCrPaymentTypesClass(TCRPaymentType::Class);
    storage.SetCrPaymentCodesClass(TCrPaymentCode::Class);
}

// --- Rules --------------------------------------------------------------------------

TCRPaymentTypeBusinessRules::TCRPaymentTypeBusinessRules(TCRPaymentType& paymentType)
    : TKYSBusinessRules(&paymentType), paymentType_(&paymentType)
{
    // From here on the row can report its changes to this object's subscribers; the destructor
    // undoes the link.
    paymentType.Publisher = &ChangePublisher();
}

TCRPaymentTypeBusinessRules::~TCRPaymentTypeBusinessRules()
{
    // ModelAlive has to be tested first, since the storage may already have freed the row and
    // reading its Publisher would then touch dead memory. The second test leaves the pointer alone
    // when newer rules over the same row have put their own publisher there.
    if (ModelAlive() && paymentType_->Publisher == &ChangePublisher()) paymentType_->Publisher = nullptr;
}

// The row joins the working collection at once, before it has a key; InitNewItem supplies the key
// and the active flag.
std::unique_ptr<TCRPaymentTypeBusinessRules> TCRPaymentTypeBusinessRules::CreateForNew()
{
    auto& type = *ModelCast<TCRPaymentType>(KYDao::SuiteStorage().CrPaymentTypesWorking().AddModel());
    type.DataLoaded();
    return std::make_unique<TCRPaymentTypeBusinessRules>(type);
}

void TCRPaymentTypeBusinessRules::InitNewItem()
{
    TKYSBusinessRules::InitNewItem();
    // The key comes from the database generator before the row is saved.
    PaymentType().SetCrPaymentTypeId(KYDao::SuiteStorage().NextGeneratorValue("cr_payment_types_ids", 1));
    PaymentType().SetActiveynBool(true);
    TQORUIPublisher& publisher = ChangePublisher();
    publisher.MarkPropertyChanged("ActiveYnBool");
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

// Gathers all failures before throwing, so the user sees up to three messages in one exception.
// The list is cleared first, or messages of an earlier check would be raised again.
void TCRPaymentTypeBusinessRules::CheckAll()
{
    qor::StringList& messages = ErrorList();
    messages.clear();
    const TCRPaymentType& t = PaymentType();
    if (t.PaymentTypeCode().empty()) messages.add(kCrCodeBlank);
    if (t.PaymentTypeDescr().empty()) messages.add(kCrDescriptionBlank);
    // Tests the raw id, because PaymentCodeEnum would report a missing code as the cash drawer.
    if (t.CrPaymentCodeId() == 0) messages.add(kCrPaymentCodeBlank);
    if (!messages.empty()) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

// The base class saves first, then the storage applies its pending updates. An apply may free the
// loaded models, so the payment type should not be used afterwards without looking it up again.
void TCRPaymentTypeBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    KYDao::SuiteStorage().ApplyUpdates();
}

void TCRPaymentTypeBusinessRules::DeleteData()
{
    // Comes before the question, so the user is not asked to confirm a deletion that will be
    // refused. No result is tested: a refusal has to leave this method by an exception.
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctPaymentTypes, PaymentType().CrPaymentTypeId());
    // Any answer other than Yes, including closing the dialog, keeps the record.
    if (PoseQuestion(kCrDeleteRecordsQuestion, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return;
    KYDao::SuiteStorage().CrPaymentTypesWorking().DeleteByKey(PaymentType().CrPaymentTypeId());
}

// Hands the list service two factories: one wraps the chosen row in edit rules, the other makes
// rules over a new row.
TCRListPaymentTypeFromListViewService::TCRListPaymentTypeFromListViewService(TQORSearch* search,
                                                                             KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctPaymentTypes),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return std::make_unique<TCRPaymentTypeBusinessRules>(*ModelCast<TCRPaymentType>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return TCRPaymentTypeBusinessRules::CreateForNew(); }},
          storage)
{
}
