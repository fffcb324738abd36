/*
 * Records the receipt of a transmittal deposit: a row of counted cash, check and card totals is
 * edited under a rules object, checked, and applied together with the deposit's reconciled mark.
 * Totals written through SetColMoney refresh a cached balance against the attached deposit, and
 * the screens hear of it through the publisher that the rules object lends to the row. CheckAll
 * sends field errors to the screens and aborts. SaveData passes its changes as a callback to
 * CrApplyTransmittalReceipt, which buffers them, begins the updates, locks and re-reads the
 * deposit, and only then applies. A row without a deposit is applied alone.
 */
#include "CrDepositRecTransmittalBusinessRules.h"

#include <functional>

#include "CRReceiptVoid.h"
#include "FbError.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "QorIbxModels.h"
#include "QorBusinessRules.h"
#include "QorConversions.h"
#include "QorDateTime.h"
#include "QorExceptions.h"
#include "QorPropInfo.h"
#include "QorWindows.h"

const ModelClass TCrDepositRecTransmittal::Class{"TCrDepositRecTransmittal", &MakeModel<TCrDepositRecTransmittal>};

namespace {

// SetColMoney compares its column argument with these numbers, so they must follow the column
// order of the base row; otherwise a changed total would leave the balance stale.
constexpr int kCrRecTotalCash = 3;
constexpr int kCrRecTotalChecks = 4;
constexpr int kCrRecTotalCreditCard = 9;

// Only a getter is filled in. The const is cast away because TransmittalAmt may load the deposit
// on first use, and the unchecked downcast means the property belongs in this class's table alone.
TPropInfo crRecTextProp(const char* name, std::function<std::string(TCrDepositRecTransmittal&)> text)
{
    TPropInfo p;
    p.Name = name;
    p.Kind = TTypeKind::tkString;
    p.TypeName = "String";
    p.Get = [text](const IQorPublished& o) {
        auto& row = const_cast<TCrDepositRecTransmittal&>(static_cast<const TCrDepositRecTransmittal&>(o));
        return QVariant(QByteArray::fromStdString(text(row)));
    };
    return p;
}

}  // namespace

// While no deposit is attached, each call with a positive key looks it up again; a key of 0 or
// less never reaches the lookup. The balance is recomputed at once because it was zero until now.
TCRDeposit* TCrDepositRecTransmittal::Transmittal()
{
    if (!transmittal_ && CrDepositId() > 0) {
        transmittal_ = TCRDeposit::FindDeposit(CrDepositId());
        recomputeBalance();
    }
    return transmittal_;
}

void TCrDepositRecTransmittal::SetTransmittal(TCRDeposit* deposit)
{
    transmittal_ = deposit;
    recomputeBalance();
}

void TCrDepositRecTransmittal::SetColMoney(int column, qor::Money value)
{
    // The base stores the value first, since recomputeBalance reads the totals back through their
    // getters.
    TCustomCrDepositRecTransmittal::SetColMoney(column, value);
    if (column == kCrRecTotalCash || column == kCrRecTotalChecks || column == kCrRecTotalCreditCard) recomputeBalance();
}

void TCrDepositRecTransmittal::recomputeBalance()
{
    // Resetting first makes a detached deposit leave zero rather than the old figure. With a
    // deposit of 500.00 and 120.00 cash, 300.00 checks and 30.00 card, the balance is 50.00;
    // counting more than the deposit makes it negative.
    balance_ = qor::Money();
    if (!transmittal_) return;
    balance_ = transmittal_->CrDepositAmount() - TotalCash() - TotalChecks() - TotalCreditCard();
    if (!Publisher) return;
    Publisher->MarkPropertyChanged("CashAndChecks");
    Publisher->MarkPropertyChanged("Balance");
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

std::string TCrDepositRecTransmittal::TransmittalAmt()
{
    TCRDeposit* deposit = Transmittal();
    return deposit ? CurrToDisplay(deposit->CrDepositAmount()) : std::string();
}

// Shows the cached figure without loading the deposit, so it stays at zero until Transmittal or
// SetTransmittal has attached one.
std::string TCrDepositRecTransmittal::Balance() const
{
    return CurrToDisplay(balance_);
}

// The card total is included too: 120.00 cash, 300.00 checks and 30.00 card show as 450.00.
std::string TCrDepositRecTransmittal::CashAndChecks() const
{
    return CurrToDisplay(TotalCash() + TotalChecks() + TotalCreditCard());
}

std::string TCrDepositRecTransmittal::TotalCashStr() const
{
    return CurrToDisplay(TotalCash());
}

std::string TCrDepositRecTransmittal::TotalChecksStr() const
{
    return CurrToDisplay(TotalChecks());
}

std::string TCrDepositRecTransmittal::TotalCreditCardStr() const
{
    return CurrToDisplay(TotalCreditCard());
}

std::string TCrDepositRecTransmittal::ReceivedDateStr() const
{
    return DateToDisplay(qor::DateTime(ReceivedDate()));
}

void TCrDepositRecTransmittal::InitRow()
{
    SetTotalCash(qor::Money());
    SetTotalChecks(qor::Money());
    SetTotalCreditCard(qor::Money());
    SetReceivedDate(qor::DateTime::today().days());
    SetStamp(qor::DateTime::now().days());
    SetReceivedBy(WindowsUserName());
    SetModifiedby(WindowsUserName());
}

bool TCrDepositRecTransmittal::Validate(qor::StringList& messages) const
{
    // Comparing counts keeps messages already in the list from being taken for failures of this
    // row. Zero totals pass, and nothing here compares the totals with the deposit, so an open
    // balance does not stop a save.
    const int before = messages.count();
    if (TotalCash() < qor::Money()) messages.add("TotalCash=Total cash cannot be less than zero");
    if (TotalChecks() < qor::Money()) messages.add("TotalChecks=Total checks cannot be less than zero");
    if (TotalCreditCard() < qor::Money()) messages.add("TotalCreditCard=Total credit card cannot be less than zero");
    if (ReceivedDate() <= 0) messages.add("ReceivedDate=Please enter a date received");
    if (ReceivedBy().empty()) messages.add("ReceivedBy=Please enter your name in the received by field");
    return messages.count() > before;
}

const TPropertyTable& TCrDepositRecTransmittal::PublishedProperties() const
{
    using R = TCrDepositRecTransmittal;
    // Built once and shared by all rows, which is why the getters take the row as an argument
    // instead of capturing this.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrDepositRecTransmittal::PublishedProperties();
        t.Add(crRecTextProp("TransmittalAmt", [](R& r) { return r.TransmittalAmt(); }));
        t.Add(crRecTextProp("Balance", [](R& r) { return r.Balance(); }));
        t.Add(crRecTextProp("CashAndChecks", [](R& r) { return r.CashAndChecks(); }));
        t.Add(crRecTextProp("ReceivedDateStr", [](R& r) { return r.ReceivedDateStr(); }));
        t.Add(crRecTextProp("TotalCashStr", [](R& r) { return r.TotalCashStr(); }));
        t.Add(crRecTextProp("TotalChecksStr", [](R& r) { return r.TotalChecksStr(); }));
        t.Add(crRecTextProp("TotalCreditCardStr", [](R& r) { return r.TotalCreditCardStr(); }));
        return t;
    }();
    return table;
}

void RegisterCrDepositRecTransmittalClass(KYDao::TStorage& storage)
{
    storage.SetCrDepositRecTransmittalsClass(TCrDepositRecTransmittal::Class);
}

// --- Rules --------------------------------------------------------------------------

TCrDepositRecTransmittalBusinessRules::TCrDepositRecTransmittalBusinessRules(TCrDepositRecTransmittal* row)
    : TKYSBusinessRules(row), row_(row)
{
    if (row_) row_->Publisher = &ChangePublisher();
}

TCrDepositRecTransmittalBusinessRules::~TCrDepositRecTransmittalBusinessRules()
{
    // ModelAlive must be asked before the row is touched, as the row can be gone before its rules.
    // The pointer is cleared only if it is still ours, so that other rules that took over the row
    // keep their notifications.
    if (row_ && ModelAlive() && row_->Publisher == &ChangePublisher()) row_->Publisher = nullptr;
}

std::unique_ptr<TCrDepositRecTransmittalBusinessRules> TCrDepositRecTransmittalBusinessRules::CreateWithNewRow()
{
    // Its save would be refused while a receipt is being entered: refused
    // before the row is made.
    KYDao::SuiteStorage().RefuseClaimedWork();
    auto* row = ModelCast<TCrDepositRecTransmittal>(KYDao::SuiteStorage().CrDepositRecTransmittalsWorking().AddModel());
    row->DataLoaded();
    auto rules = std::make_unique<TCrDepositRecTransmittalBusinessRules>(row);
    rules->InitNewItem();
    return rules;
}

void TCrDepositRecTransmittalBusinessRules::SetTransmittal(TCRDeposit* deposit)
{
    if (row_) row_->SetTransmittal(deposit);
}

void TCrDepositRecTransmittalBusinessRules::InitNewItem()
{
    TKYSBusinessRules::InitNewItem();
    if (!row_) return;
    row_->InitRow();
    if (!HasPublisher()) return;
    TQORUIPublisher& publisher = ChangePublisher();
    for (const char* name :
         {"ReceivedDate", "TotalCash", "TotalChecks", "TotalCreditCard", "CheckNumbers", "ReceivedBy"})
        publisher.MarkPropertyChanged(name);
    publisher.MarkAllMetadataChanged();
}

void TCrDepositRecTransmittalBusinessRules::CheckAll()
{
    // Clearing first drops the errors of an earlier attempt. Validate returns true on failure, and
    // the abort then follows whether or not a publisher exists to show the messages.
    qor::StringList& messages = ErrorList();
    messages.clear();
    if (!row_ || !row_->Validate(messages)) return;
    if (HasPublisher()) {
        bool handled = false;
        std::string rest;
        ChangePublisher().RouteError(messages.text(), handled, rest);
    }
    throw qor::EAbort("");
}

void CrRefuseReconciledTransmittal(int32_t depositId)
{
    std::unique_ptr<TQorIbxQuery> query = KYDao::SuiteStorage().CreateQuery();
    bool open = false;
    try {
        // The row lock lasts until the transaction ends, so nobody else can reconcile the deposit
        // between this check and the apply.
        query->prepare("select RECONCILED_YN from CR_DEPOSITS where CR_DEPOSIT_ID = " +
                       kydao::integerLiteral(depositId) + " with lock");
        query->open();
        // A deposit that is no longer there yields no row, leaves open false and is refused as
        // already reconciled.
        open = !query->eof() && query->field(0u).asTrimmedString() != "y";
        query->close();
    } catch (const fb::Error& e) {
        if (!e.isLockConflict()) throw;
        // Held, not yet reconciled: the other user may still give up.
        throw qor::Exception(kCrTransmittalHeldByAnotherUser);
    }
    if (!open) throw qor::Exception(kCrTransmittalAlreadyReconciled);
}

void CrApplyTransmittalReceipt(int32_t depositId, const std::function<void()>& bufferChanges)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    // The mark has to exist before bufferChanges runs, because Restore goes back to the state it
    // recorded.
    TCrPendingRowsMark mark;
    try {
        bufferChanges();
        // A transmittal another workstation holds (receiving it now) refuses
        // the save at once rather than freeze the dialog.
        const TCrNoWaitScope noWait;
        // The updates begin before the check so that the lock is taken in the transaction that
        // also writes. The no-wait scope covers both steps, as either can meet a row held
        // elsewhere.
        storage.BeginUpdates();
        CrRefuseReconciledTransmittal(depositId);
        try {
            storage.ApplyUpdates();
        } catch (const std::exception& e) {
            if (CrIsHeldRow(e)) throw qor::Exception(kCrTransmittalHeldByAnotherUser);
            throw;
        }
    } catch (...) {
        // If bufferChanges itself failed, no updates have begun and only the pending rows need
        // restoring. Otherwise the rollback also releases the lock on the deposit.
        if (storage.UpdatesBegun()) {
            if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
            storage.AbandonProcedures(false);
        }
        mark.Restore();
        throw;
    }
}

void TCrDepositRecTransmittalBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCRDeposit* deposit = Transmittal();
    if (!deposit) {
        row_->SetCrDepositRecTransmittalId(storage.NextProvisionalCrDepositRecTransmittalsKey());
        storage.ApplyUpdates();
        return;
    }
    // The changes are made inside the callback, after the marks are set, so a refused save also
    // takes back the reconciled flag. Capturing by reference works because the callback runs
    // before the call returns.
    CrApplyTransmittalReceipt(deposit->CrDepositId(), [&] {
        deposit->StoreReconciledYnBool(true);
        row_->SetCrDepositId(deposit->CrDepositId());
        row_->SetCrDepositRecTransmittalId(storage.NextProvisionalCrDepositRecTransmittalsKey());
    });
}

void TCrDepositRecTransmittalBusinessRules::DeleteData()
{
    if (row_) KYDao::SuiteStorage().CrDepositRecTransmittalsWorking().DeleteByKey(*row_);
}
