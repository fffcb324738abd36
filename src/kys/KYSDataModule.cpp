#include "KYSDataModule.h"

#include <QMetaObject>
#include <algorithm>

#include "FbEvents.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_StorageLookups.h"
#include "KYSAccountLabels.h"
#include "KysGLTrxTransactionCameFromUnit.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorIniFile.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

TKYSDataModule* currentKysDataModule = nullptr;

// A voucher key as the ledger's nine-character reference: right-aligned in
// nine characters, cut to nine.
std::string kysVoucherReference(int64_t voucherId)
{
    std::string text = std::to_string(voucherId).substr(0, 9);
    return std::string(9 - text.size(), ' ') + text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Observers and the alerter

void TKYSObserver::Notify()
{
    if (OnChange) OnChange(*this);
}

void TKYSTableAlerter::AddObserver(TKYSAlertListItem* observer)
{
    if (!observer || std::find(items_.begin(), items_.end(), observer) != items_.end()) return;
    items_.push_back(observer);
}

void TKYSTableAlerter::RemoveObserver(TKYSAlertListItem* observer)
{
    items_.erase(std::remove(items_.begin(), items_.end(), observer), items_.end());
}

void TKYSTableAlerter::DispatchEvent(std::string_view eventName)
{
    const std::string table = qor::LowerAscii(qor::Trimmed(eventName));
    // A handler may add or remove observers (a configurator that stops
    // observing); the walk goes over the list as it was and skips the ones
    // that left meanwhile.
    const std::vector<TKYSAlertListItem*> listed = items_;
    for (TKYSAlertListItem* item : listed) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) continue;
        auto* observer = dynamic_cast<TKYSObserver*>(item);
        if (observer && observer->Enabled && observer->TableName == table) observer->Notify();
    }
}

// ---------------------------------------------------------------------------
// The data module

TKYSDataModule* KYSDataModule()
{
    return currentKysDataModule;
}

TKYSDataModule::TKYSDataModule(QObject* owner) : QObject(owner)
{
    currentKysDataModule = this;
}

TKYSDataModule::~TKYSDataModule()
{
    try {
        CloseStorage();
    } catch (const std::exception& e) {
        // A destructor cannot raise; the failing close goes to the trace.
        TraceExceptionText(e);
    }
    if (currentKysDataModule == this) currentKysDataModule = nullptr;
}

void TKYSDataModule::AssignConnection(const qor::StringList& parameters)
{
    const std::string user = qor::Trimmed(parameters.value("USERNAME"));
    const std::string password = qor::Trimmed(parameters.value("PASSWORD"));
    const std::string database = qor::Trimmed(parameters.value("DATABASENAME"));
    AliasName = qor::Trimmed(parameters.value("ALIASNAME"));

    storage_ = &KYDao::SuiteStorage();
    storage_->OnBeforeApplyUpdates = [this](TCustomModelStorage&) { BeforeApply(); };
    storage_->OnAfterApplyUpdates = [this](TCustomModelStorage&) { AfterApply(); };
    storage_->Close();
    fb::ConnectParams params;
    params.database = database;
    params.user = user;
    params.password = password;
    storage_->SetConnectParams(params);
    LoadEventList();
}

void TKYSDataModule::LoadEventList()
{
    TVelnorIniFile* ini = AppOptions();
    const std::string useText = ini ? ini->ReadString("KYSDataModule", "UseEvents", "1") : "1";
    int use = 0;
    if (!qor::iniTextToInt(useText, use)) use = 0;
    UseEvents = use != 0;

    eventNames_.clear();
    qor::StringList items;
    SplitList(ini ? ini->ReadString("KYSDataModule", "EventList", "") : std::string(), "&", items);
    for (int i = 0; i < items.count(); ++i) {
        // A blank before "&" would make a name no trigger posts.
        std::string name = qor::Trimmed(items[i]);
        std::replace(name.begin(), name.end(), '-', '_');
        // An empty item ("a&&b") names no table; the server would refuse it.
        if (!name.empty()) eventNames_.push_back(name);
    }
}

bool TKYSDataModule::EventsRegistered() const
{
    return events_ && events_->isRegistered();
}

void TKYSDataModule::OpenStorage()
{
    if (!storage_) throw qor::Exception("The suite data module has no database assigned");
    storage_->Open();
    // The account-part captions every report and window of the session uses.
    OpenKYSAccountLabels(*storage_);
    alerter_ = std::make_unique<TKYSTableAlerter>();
    // Hooked now as well as at every apply, so that the first unit of work
    // after the open has the voucher cascade too.
    BeforeApply();
    if (UseEvents && !eventNames_.empty()) {
        events_ = std::make_unique<fb::EventListener>(storage_->Database(), eventNames_);
        // On the client's thread: only a queued call to the GUI thread. A
        // call still queued when the module goes is dropped with it.
        events_->setOnPending([this] {
            QMetaObject::invokeMethod(
                this, [this] { DrainEvents(); }, Qt::QueuedConnection);
        });
        events_->registerEvents();
    }
}

void TKYSDataModule::CloseStorage()
{
    if (events_) {
        // After this no report arrives; what came before is delivered while
        // the alerter still exists.
        events_->unregisterEvents();
        DrainEvents();
        events_.reset();
    }
    alerter_.reset();
    CloseKYSAccountLabels();
    if (!storage_) return;
    if (storage_->CollectionsOpen()) storage_->ApVoucherTransactionsWorking().OnChangeItem = nullptr;
    storage_->OnBeforeApplyUpdates = nullptr;
    storage_->OnAfterApplyUpdates = nullptr;
    if (storage_->Active()) storage_->Close();
}

void TKYSDataModule::DrainEvents()
{
    if (!events_ || !alerter_) return;
    for (const fb::EventCount& e : events_->takePending()) KYSEventsEventAlert(e.name);
}

void TKYSDataModule::KYSEventsEventAlert(const std::string& eventName)
{
    if (alerter_) alerter_->DispatchEvent(eventName);
}

// ---------------------------------------------------------------------------
// Cascades of the apply

void TKYSDataModule::BeforeApply()
{
    if (!storage_ || !storage_->CollectionsOpen()) return;
    storage_->ApVoucherTransactionsWorking().OnChangeItem = [this](TCustomModels& collection, TCustomModel* item) {
        CascadeVoucherToLedger(collection, item);
    };
    // Every ledger transaction this apply adds or changes carries the
    // program's code. Rows that were only read keep theirs: the reader
    // fills rows through the same notifications, so the stamp is given here
    // rather than from the collection's events.
    TGlTrxTransactions& working = storage_->GlTrxTransactionsWorking();
    TGlTrxTransactions& original = storage_->GlTrxTransactionsOriginal();
    for (int i = 0; i < working.Count(); ++i) {
        TCustomModel* row = working.ModelAt(i);
        TCustomModel* twin = original.FindPairedModel(*row);
        if (!twin || !row->IsSameAs(*twin)) StampCameFrom(working, row);
    }
}

void TKYSDataModule::StampCameFrom(TCustomModels&, TCustomModel* item)
{
    auto* transaction = dynamic_cast<TCustomGlTrxTransaction*>(item);
    if (!transaction || CameFromStamped) return;
    CameFromStamped = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{CameFromStamped};
    transaction->SetHascomefrom(TKysGLTrxTransactionCameFromUnit::RunningProgramCode());
}

void TKYSDataModule::CascadeVoucherToLedger(TCustomModels&, TCustomModel* item)
{
    if (!storage_) return;
    TApOptions& loaded = storage_->ApOptionsWorking();
    TCustomApOption* options = loaded.Count() > 0 ? loaded.ModelAt(0) : storage_->FindApOption();
    if (!options || options->AccountingBasis() != "A") return;
    auto* voucherTransaction = dynamic_cast<TCustomApVoucherTransaction*>(item);
    if (!voucherTransaction) return;
    // Only rows already loaded are searched.
    TCustomGlTrxTransaction* ledger = storage_->GlTrxTransactionsWorking().FindByKey(
        voucherTransaction->TransactionCycleCode(), voucherTransaction->TransactionCycleMdate(),
        voucherTransaction->TransactionCycleNbr());
    if (!ledger) return;
    ledger->SetSourceCode("AP");
    ledger->SetReference(kysVoucherReference(voucherTransaction->VoucherId()));
}
