/*
 * Adds computed texts and amounts to the rows of the cash-receipts list views and carries out the
 * deletes started from those rows. A row class publishes its view's columns plus its own values
 * through a property table built once per class, and RegisterCrListRowClasses makes the storage
 * use these classes. A delete goes from the list row's key to the table behind the view: a usage
 * check where there is one, the question, a read by key into the working collection and the
 * removal there. The removal is written only when the storage's updates are applied.
 */
#include "CRListRows.h"

#include <functional>

#include "BBBanks.h"
#include "CRDepositBusinessRules.h"
#include "CRListReceipts.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CrCodeUsage.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_Procedures.h"
#include "KYDao_cr_codes.h"
#include "KYDao_cr_deposits.h"
#include "KYDao_cr_trancodes.h"
#include "KYDao_gl_chart.h"
#include "QorConversions.h"
#include "QorDateTime.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorPropInfo.h"
#include "QorText.h"

const ModelClass TCRListDepartment::Class{"TCRListDepartment", &MakeModel<TCRListDepartment>};
const ModelClass TCRListPaymentType::Class{"TCRListPaymentType", &MakeModel<TCRListPaymentType>};
const ModelClass TCRListReportingCat::Class{"TCRListReportingCat", &MakeModel<TCRListReportingCat>};
const ModelClass TCRListSummaryCode::Class{"TCRListSummaryCode", &MakeModel<TCRListSummaryCode>};
const ModelClass TCRListQuickCode::Class{"TCRListQuickCode", &MakeModel<TCRListQuickCode>};
const ModelClass TCRListReasonCode::Class{"TCRListReasonCode", &MakeModel<TCRListReasonCode>};
const ModelClass TCrListCustomerCategory::Class{"TCrListCustomerCategory", &MakeModel<TCrListCustomerCategory>};
const ModelClass TCRListTransactionCode::Class{"TCRListTransactionCode", &MakeModel<TCRListTransactionCode>};
const ModelClass TCRListCustomer::Class{"TCRListCustomer", &MakeModel<TCRListCustomer>};
const ModelClass TCRListDeposit::Class{"TCRListDeposit", &MakeModel<TCRListDeposit>};
const ModelClass TCrListDepositGlentry::Class{"TCrListDepositGlentry", &MakeModel<TCrListDepositGlentry>};
const ModelClass TBbListBank::Class{"TBbListBank", &MakeModel<TBbListBank>};
const ModelClass TBBDirectDepTrxCode::Class{"TBBDirectDepTrxCode", &MakeModel<TBBDirectDepTrxCode>};

namespace {

// A read-only text property computed by the row.
template <class Row>
TPropInfo crListTextProp(const char* name, std::function<std::string(const Row&)> text)
{
    // The getter is captured by value because the property outlives this call. The text passes on
    // as raw bytes, without a conversion of its encoding.
    TPropInfo p = MakeProp<Row>(name, TTypeKind::tkString, "String",
                                [text](const Row& row) { return QVariant(QByteArray::fromStdString(text(row))); });
    return p;
}

// The generated columns of the row's view followed by the computed ones.
TPropertyTable crListExtended(const TPropertyTable& columns, std::initializer_list<TPropInfo> extra)
{
    // Works on a copy, since the table passed in belongs to the base class and must not gain these
    // entries.
    TPropertyTable table = columns;
    for (const TPropInfo& p : extra) table.Add(p);
    return table;
}

}  // namespace

std::string CrActiveText(const std::string& activeYn)
{
    return activeYn == "y" ? "Active" : "Inactive";
}

// Takes off one trailing dash only, so "62701-1234" stays whole. The text is tested for empty
// first because back() needs a character.
std::string CrZipCodeText(const std::string& zip)
{
    std::string text = qor::Trimmed(zip);
    if (!text.empty() && text.back() == '-') text.pop_back();
    return text;
}

// "Springfield", "IL" and "62701-" give "Springfield, IL 62701"; without the state the tail loses
// its leading blank and the result is "Springfield, 62701". With all three empty only the comma is
// left, and that becomes an empty text.
std::string CrCityStateZip(const std::string& city, const std::string& state, const std::string& zip)
{
    std::string tail = state + " " + CrZipCodeText(zip);
    tail.erase(0, tail.find_first_not_of(' ') == std::string::npos ? tail.size() : tail.find_first_not_of(' '));
    std::string result = qor::Trimmed(qor::Trimmed(city) + ", " + tail);
    return result == "," ? std::string() : result;
}

// The table is built at the first call and then shared by all rows of the class, so the getters
// take the row as an argument and must not capture one. The other row classes here follow the same
// pattern.
const TPropertyTable& TCRListDepartment::PublishedProperties() const
{
    static const TPropertyTable table = crListExtended(
        TCustomCrListDepartment::PublishedProperties(),
        {crListTextProp<TCRListDepartment>("ActiveYnStr", [](const TCRListDepartment& r) { return r.ActiveYnStr(); })});
    return table;
}

const TPropertyTable& TCRListPaymentType::PublishedProperties() const
{
    static const TPropertyTable table =
        crListExtended(TCustomCrListPaymentType::PublishedProperties(),
                       {crListTextProp<TCRListPaymentType>(
                           "ActiveYnStr", [](const TCRListPaymentType& r) { return r.ActiveYnStr(); })});
    return table;
}

TCustomCrListPaymentType* TCRListPaymentType::FindByKey(int32_t paymentTypeId)
{
    // The condition on the key limits the result, so the page size is simply the largest 32-bit
    // value. The id is a number and goes into the condition without quoting.
    TCustomModels* rows = KYDao::SuiteStorage().FetchCrListPaymentTypesFirstPage(
        2147483647, "cr_payment_type_id = " + std::to_string(paymentTypeId), "");
    // No collection, no row and a row of another class all give null. The result points into the
    // fetched collection and is good only as long as that row is.
    return rows && rows->Count() > 0 ? dynamic_cast<TCustomCrListPaymentType*>(rows->ModelAt(0)) : nullptr;
}

const TPropertyTable& TCRListReportingCat::PublishedProperties() const
{
    static const TPropertyTable table =
        crListExtended(TCustomCrListReportingCat::PublishedProperties(),
                       {crListTextProp<TCRListReportingCat>(
                           "ActiveYnStr", [](const TCRListReportingCat& r) { return r.ActiveYnStr(); })});
    return table;
}

const TPropertyTable& TCRListSummaryCode::PublishedProperties() const
{
    static const TPropertyTable table =
        crListExtended(TCustomCrListSummaryCode::PublishedProperties(),
                       {crListTextProp<TCRListSummaryCode>(
                           "ActiveYnStr", [](const TCRListSummaryCode& r) { return r.ActiveYnStr(); })});
    return table;
}

const TPropertyTable& TCRListQuickCode::PublishedProperties() const
{
    static const TPropertyTable table = crListExtended(
        TCustomCrListQuickCode::PublishedProperties(),
        {crListTextProp<TCRListQuickCode>("ActiveYnStr", [](const TCRListQuickCode& r) { return r.ActiveYnStr(); })});
    return table;
}

std::string TCRListReasonCode::ReasonCodeTypeStr() const
{
    if (ReasonCodeType() == "bc") return "Bank Credit";
    if (ReasonCodeType() == "bd") return "Bank Debit";
    return {};
}

const TPropertyTable& TCRListReasonCode::PublishedProperties() const
{
    static const TPropertyTable table = crListExtended(
        TCustomCrListReasonCode::PublishedProperties(),
        {crListTextProp<TCRListReasonCode>("ActiveYnStr", [](const TCRListReasonCode& r) { return r.ActiveYnStr(); }),
         crListTextProp<TCRListReasonCode>("ReasonCodeTypeStr",
                                           [](const TCRListReasonCode& r) { return r.ReasonCodeTypeStr(); })});
    return table;
}

// Published as "ActiveStr", where departments and payment types use "ActiveYnStr". The names are
// plain text, so the compiler does not notice a column bound to the wrong one.
const TPropertyTable& TCrListCustomerCategory::PublishedProperties() const
{
    static const TPropertyTable table =
        crListExtended(TCustomCrListCustomerCategory::PublishedProperties(),
                       {crListTextProp<TCrListCustomerCategory>(
                           "ActiveStr", [](const TCrListCustomerCategory& r) { return r.ActiveStr(); })});
    return table;
}

std::string TCRListTransactionCode::CalcDesc() const
{
    return CrCalcTypeDesc() == "Window" ? std::string() : CrCalcTypeDesc();
}

const TPropertyTable& TCRListTransactionCode::PublishedProperties() const
{
    static const TPropertyTable table =
        crListExtended(TCustomCrListTransactionCode::PublishedProperties(),
                       {crListTextProp<TCRListTransactionCode>(
                            "ActiveStr", [](const TCRListTransactionCode& r) { return r.ActiveStr(); }),
                        crListTextProp<TCRListTransactionCode>(
                            "CalcDesc", [](const TCRListTransactionCode& r) { return r.CalcDesc(); })});
    return table;
}

const TPropertyTable& TCRListCustomer::PublishedProperties() const
{
    static const TPropertyTable table = crListExtended(
        TCustomCrListCustomer::PublishedProperties(),
        {crListTextProp<TCRListCustomer>("CitySTZipStr", [](const TCRListCustomer& r) { return r.CitySTZipStr(); }),
         crListTextProp<TCRListCustomer>("CitySTZipUpperStr",
                                         [](const TCRListCustomer& r) { return r.CitySTZipUpperStr(); }),
         crListTextProp<TCRListCustomer>("ActiveStr", [](const TCRListCustomer& r) { return r.ActiveStr(); })});
    return table;
}

std::string TCRListDeposit::CrDepositdateStr() const
{
    return DateToDisplay(qor::DateTime(CrDepositDate()));
}

TCrDepositStatus TCRListDeposit::StatusEnum() const
{
    return TCrConvertEnum::DepositStatusFromCode(Status());
}

std::string TCRListDeposit::StatusStr() const
{
    return TCrConvertEnum::DepositStatusCaption(Status());
}

qor::Money TCRListDeposit::CrDepositAmountNbr() const
{
    return CrSignedDepositAmount(StatusEnum(), CrDepositAmount());
}

std::string TCRListDeposit::CrDepositAmountStr() const
{
    return CurrToDisplay(CrDepositAmountNbr());
}

// Only these three kinds qualify, and the reconciled flag plays no part, unlike in
// CanVoidTransmittal.
bool TCRListDeposit::CanVoidDeposit() const
{
    const TCrDepositStatus status = StatusEnum();
    return status == TCrDepositStatus::dsDeposit || status == TCrDepositStatus::dsCreditCard ||
           status == TCrDepositStatus::dsLockBox;
}

// Needs a flag of exactly "n"; "N" or an empty flag refuses. CanReconcileTransmittal and the void
// button's caption rest on this answer, so a change here reaches both.
bool TCRListDeposit::CanVoidTransmittal() const
{
    return StatusEnum() == TCrDepositStatus::dsTransmittal && ReconciledYn() == "n";
}

const TPropertyTable& TCRListDeposit::PublishedProperties() const
{
    using R = TCRListDeposit;
    // CrDepositAmountNbr goes out as a double here; for exact sums use the method of that name,
    // which gives Money.
    static const TPropertyTable table =
        crListExtended(TCustomCrListDeposit::PublishedProperties(),
                       {crListTextProp<R>("CrDepositIDStr", [](const R& r) { return r.CrDepositIDStr(); }),
                        crListTextProp<R>("CrDepositdateStr", [](const R& r) { return r.CrDepositdateStr(); }),
                        crListTextProp<R>("CrDepositAmountStr", [](const R& r) { return r.CrDepositAmountStr(); }),
                        crListTextProp<R>("StatusStr", [](const R& r) { return r.StatusStr(); }),
                        crListTextProp<R>("ReconciledYnStr", [](const R& r) { return r.ReconciledYnStr(); }),
                        MakeProp<R>("CrDepositAmountNbr", TTypeKind::tkFloat, "Currency",
                                    [](const R& r) { return QVariant(r.CrDepositAmountNbr().toDouble()); })});
    return table;
}

std::string TCrListDepositGlentry::AccountStr() const
{
    return TKYAccountUtils::AccountText(FundCode(), ActivityCode(), AccountCode(), SubaccountCode());
}

// Asks for the account at each call and puts two blanks before its description; an account that is
// not found leaves the bare account text.
std::string TCrListDepositGlentry::AccountWithDescStr() const
{
    std::string text = AccountStr();
    const TCustomGlChtSubaccount* account =
        KYDao::SuiteStorage().FindGlChtSubaccount(FundCode(), ActivityCode(), AccountCode(), SubaccountCode());
    if (account) text += "  " + account->Description();
    return text;
}

// Debit and credit split the signed amount so that debit minus credit gives it back: 40.00 is
// debit 40.00 and credit 0, -25.00 is debit 0 and credit 25.00. A zero amount gives 0 on both
// sides.
qor::Money TCrListDepositGlentry::DrAmount() const
{
    return Amount() >= qor::Money() ? Amount() : qor::Money();
}

qor::Money TCrListDepositGlentry::CrAmount() const
{
    return Amount() < qor::Money() ? -Amount() : qor::Money();
}

const TPropertyTable& TCrListDepositGlentry::PublishedProperties() const
{
    using R = TCrListDepositGlentry;
    static const TPropertyTable table =
        crListExtended(TCustomCrListDepositGlentry::PublishedProperties(),
                       {crListTextProp<R>("AccountStr", [](const R& r) { return r.AccountStr(); }),
                        crListTextProp<R>("AccountWithDescStr", [](const R& r) { return r.AccountWithDescStr(); }),
                        MakeProp<R>("DrAmount", TTypeKind::tkFloat, "Currency",
                                    [](const R& r) { return QVariant(r.DrAmount().toDouble()); }),
                        MakeProp<R>("CrAmount", TTypeKind::tkFloat, "Currency",
                                    [](const R& r) { return QVariant(r.CrAmount().toDouble()); })});
    return table;
}

// The deletes below depend on this registration: crListRowKey finds a key only in rows that carry
// IQorExposePK, which these classes add to the generated ones. Receipt rows are registered by a
// function of their own.
void RegisterCrListRowClasses(KYDao::TStorage& storage)
{
    storage.SetCrListDepositGlentriesClass(TCrListDepositGlentry::Class);
    storage.SetBbListBanksClass(TBbListBank::Class);
    storage.SetCrListDepartmentsClass(TCRListDepartment::Class);
    storage.SetCrListPaymentTypesClass(TCRListPaymentType::Class);
    storage.SetCrListReportingCatsClass(TCRListReportingCat::Class);
    storage.SetCrListSummaryCodesClass(TCRListSummaryCode::Class);
    storage.SetCrListQuickCodesClass(TCRListQuickCode::Class);
    storage.SetCrListReasonCodesClass(TCRListReasonCode::Class);
    storage.SetCrListCustomerCategoriesClass(TCrListCustomerCategory::Class);
    storage.SetCrListTransactionCodesClass(TCRListTransactionCode::Class);
    storage.SetCrListCustomersClass(TCRListCustomer::Class);
    storage.SetCrListDepositsClass(TCRListDeposit::Class);
    RegisterCrListReceiptClasses(storage);
}

// --- Rules over a list row ----------------------------------------------------------

TCRListRowBusinessRules::TCRListRowBusinessRules(TCustomModel* row, std::unique_ptr<TCustomModels> owned)
    : TKYSBusinessRules(row), owned_(std::move(owned))
{
}

// Frees the one-row list of rules made for a new row; for rules over a page row owned_ is empty
// and the row is left alone. owned_ goes before the base part, so the base destructor must not
// touch a new row.
TCRListRowBusinessRules::~TCRListRowBusinessRules() = default;

// The base's save runs first, then the suite storage is applied as a whole, not just for this row,
// which also covers the removals DeleteRow left in the working collections.
void TCRListRowBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    KYDao::SuiteStorage().ApplyUpdates();
}

bool TCRListRowBusinessRules::ConfirmDelete()
{
    return PoseQuestion(kCrDeleteRecordsQuestion, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

namespace {

// A cross-cast: the key interface is a second base beside the model, so dynamic_cast is needed to
// get from one to the other. A null row fails the cast too and throws, which is why the callers
// test Row() first.
int32_t crListRowKey(const TCustomModel* row)
{
    const auto* exposed = dynamic_cast<const IQorExposePK*>(row);
    if (!exposed) throw qor::EAssertionFailed("A list row does not expose its key");
    return exposed->PrimaryKeyValue();
}

// Reads the table row with the key into the working collection and removes
// it there; the window's apply writes the delete.
template <class Rows>
void crDeleteTableRow(Rows* (KYDao::TStorage::*fetch)(int32_t), Rows& (KYDao::TStorage::*working)(), int32_t key)
{
    // Rows is deduced from both member pointers, so a fetch paired with a working collection of a
    // different type does not compile. The fetch result is not used; what counts is that the row
    // is then in the working collection, where DeleteByKey looks for it.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    (storage.*fetch)(key);
    (storage.*working)().DeleteByKey(key);
}

}  // namespace

// Empty rules do nothing. The usage check comes before the question, so that nobody confirms a
// delete that is then refused; the other code tables keep this order. A declined question returns
// normally, and the caller cannot tell it from a finished delete.
void TCRListDepartmentBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctDepartments, crListRowKey(Row()));
    if (!ConfirmDelete()) return;
    crDeleteTableRow(&KYDao::TStorage::FetchCrDepartmentsByKey, &KYDao::TStorage::CrDepartmentsWorking,
                     crListRowKey(Row()));
}

void TCRListPaymentTypeBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctPaymentTypes, crListRowKey(Row()));
    // Payment types also return quietly on No; no exception reaches the caller.
    if (!ConfirmDelete()) return;
    crDeleteTableRow(&KYDao::TStorage::FetchCrPaymentTypesByKey, &KYDao::TStorage::CrPaymentTypesWorking,
                     crListRowKey(Row()));
}

void TCRListReportingCatBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctReportingCats, crListRowKey(Row()));
    // EAbort leaves through DeleteData as well, so the caller's steps after the delete are
    // skipped, which a plain return would not do.
    if (!ConfirmDelete()) throw qor::EAbort("");
    crDeleteTableRow(&KYDao::TStorage::FetchCrReportingCatsByKey, &KYDao::TStorage::CrReportingCatsWorking,
                     crListRowKey(Row()));
}

void TCRListSummaryCodeBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctSummaryCodes, crListRowKey(Row()));
    if (!ConfirmDelete()) throw qor::EAbort("");
    crDeleteTableRow(&KYDao::TStorage::FetchCrSummaryCodesByKey, &KYDao::TStorage::CrSummaryCodesWorking,
                     crListRowKey(Row()));
}

void TCRListQuickCodeBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctQuickCodes, crListRowKey(Row()));
    if (!ConfirmDelete()) throw qor::EAbort("");
    crDeleteTableRow(&KYDao::TStorage::FetchCrQuickCodesByKey, &KYDao::TStorage::CrQuickCodesWorking,
                     crListRowKey(Row()));
}

void TCRListTransactionCodeBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctTransactionCodes, crListRowKey(Row()));
    // On No the caller is stopped by the exception, as with reporting categories, summary codes
    // and quick codes.
    if (!ConfirmDelete()) throw qor::EAbort("");
    crDeleteTableRow(&KYDao::TStorage::FetchCrTransactionCodesByKey, &KYDao::TStorage::CrTransactionCodesWorking,
                     crListRowKey(Row()));
}

void TCRListReasonCodeBusinessRules::DeleteRow()
{
    if (!Row()) return;
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctReasonCodes, crListRowKey(Row()));
    // A No ends quietly here, and a save that follows finds no removal from this call.
    if (!ConfirmDelete()) return;
    crDeleteTableRow(&KYDao::TStorage::FetchCrReasonCodesByKey, &KYDao::TStorage::CrReasonCodesWorking,
                     crListRowKey(Row()));
}

// Asks no usage check. The row is tested before the question, so empty rules do not bother the
// user.
void TCrListCustomerCategoryBusinessRules::DeleteRow()
{
    if (!Row() || !ConfirmDelete()) return;
    crDeleteTableRow(&KYDao::TStorage::FetchCrCustomerCategoriesByKey, &KYDao::TStorage::CrCustomerCategoriesWorking,
                     crListRowKey(Row()));
}

void TCRListCustomerBusinessRules::DeleteRow()
{
    if (!Row()) return;
    const auto& row = *static_cast<const TCustomCrListCustomer*>(Row());
    // The procedure is asked by the upper-case name and address and not by the key, so a customer
    // counts as used when receipts carry those same values.
    const TCrCustomerAnyReceiptsResult* answer = KYDao::SuiteStorage().SelectCrCustomerAnyReceipts(
        row.CustomerNameUpper(), row.Address1Upper(), row.Address2Upper(), row.CityUpper(), row.StateUpper(),
        row.ZipcodeUpper());
    if (answer && answer->AnyReceipts == "y")
        throw qor::Exception("This customer has receipts and may not be deleted.");
    if (!ConfirmDelete()) return;
    crDeleteTableRow(&KYDao::TStorage::FetchCrCustomersByKey, &KYDao::TStorage::CrCustomersWorking,
                     crListRowKey(Row()));
}

// Throws even for empty rules, before looking at a row. A deposit is voided instead;
// CanVoidDeposit and CanVoidTransmittal tell when.
void TCRListDepositBusinessRules::DeleteRow()
{
    throw qor::Exception("You may not delete a deposit.");
}

// Does by hand what crDeleteTableRow does, because a bank key has 64 bits: that helper and
// crListRowKey work with int32_t and would cut a large key short. The order is the same: usage
// check, question, read by key, removal.
void TBbListBankBusinessRules::DeleteRow()
{
    if (!Row()) return;
    const int64_t key = static_cast<const TCustomBbListBank*>(Row())->BankId();
    BbRefuseDeleteOfUsedBank(key);
    if (!ConfirmDelete()) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.FetchBbBanksByKey(key);
    storage.BbBanksWorking().DeleteByKey(key);
}
