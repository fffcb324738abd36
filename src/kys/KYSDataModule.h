#pragma once
// The suite data module: joins the suite storage to the database the user
// opened, delivers the server's table-change events to the observers of the
// combo configurators, and hooks two cascades into every apply of the
// storage (ledger transactions are stamped with the program that wrote
// them; under accrual accounting a payables voucher transaction passes its
// voucher to the ledger transaction it posted).
//
// One module exists while a database is open, reached through
// KYSDataModule(), which is null otherwise. Lifecycle:
//   created -> AssignConnection (storage pointed at the database, events
//   listed) -> OpenStorage (storage open, alerter made, events registered
//   when enabled) -> CloseStorage (events unregistered, alerter gone,
//   storage closed) -> destroyed.
//
// Threads: the database client reports events on a thread of its own. The
// report only prompts a queued call on this module's (the GUI) thread,
// which takes the counts and dispatches them; the alerter, the observers
// and the models are touched on the GUI thread only.
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "StringList.h"

class TCustomModel;
class TCustomModels;
namespace KYDao {
class TStorage;
}
namespace fb {
class EventListener;
}

// Anything the alerter may list; only observers are called.
class TKYSAlertListItem {
public:
    virtual ~TKYSAlertListItem() = default;
};

// Hears the change events of one table. Owned by its combo configurator.
class TKYSObserver : public TKYSAlertListItem {
public:
    using ChangeEvent = std::function<void(TKYSObserver& sender)>;

    std::string TableName;  // lower case
    bool Enabled = false;
    ChangeEvent OnChange;

    // Fires OnChange when it is assigned.
    virtual void Notify();
};

// The observers of table-change events; it never owns them.
class TKYSTableAlerter {
public:
    // Adds the item unless it is listed already.
    void AddObserver(TKYSAlertListItem* observer);
    // Removes the item when listed, without freeing it.
    void RemoveObserver(TKYSAlertListItem* observer);
    int Count() const { return static_cast<int>(items_.size()); }
    // The name trimmed and lower-cased; every enabled observer of exactly
    // that table is notified, in list order. An observer removed by an
    // earlier one's handler is not called any more.
    void DispatchEvent(std::string_view eventName);

private:
    std::vector<TKYSAlertListItem*> items_;
};

class TKYSDataModule : public QObject {
public:
    explicit TKYSDataModule(QObject* owner = nullptr);
    ~TKYSDataModule() override;
    TKYSDataModule(const TKYSDataModule&) = delete;
    TKYSDataModule& operator=(const TKYSDataModule&) = delete;

    // The connection parameters of the open (name=value lines): the trimmed
    // values of "USERNAME", "PASSWORD", "DATABASENAME" and "ALIASNAME".
    // Points the suite storage at the database (closing it first), hooks
    // the apply events and lists the events of the application INI file.
    void AssignConnection(const qor::StringList& parameters);
    // [KYSDataModule] "UseEvents" (an integer, 0 when not a number; default
    // 1) and "EventList" (names joined by "&", "-" standing for "_").
    void LoadEventList();
    void OpenStorage();
    void CloseStorage();

    // The storage's before- and after-apply events.
    void BeforeApply();
    void AfterApply() {}

    // The collection events of the two cascades.
    void StampCameFrom(TCustomModels& collection, TCustomModel* item);
    void CascadeVoucherToLedger(TCustomModels& collection, TCustomModel* item);

    // One event alert of the database (on the GUI thread).
    void KYSEventsEventAlert(const std::string& eventName);

    KYDao::TStorage* Storage() const { return storage_; }
    TKYSTableAlerter* Alerter() const { return alerter_.get(); }
    const std::vector<std::string>& EventNames() const { return eventNames_; }
    // The listener of the database's events; null unless events are registered.
    fb::EventListener* KYSEvents() const { return events_.get(); }
    bool EventsRegistered() const;

    bool UseEvents = true;
    // True only while the stamp writes (keeps its own change notification
    // from re-entering it).
    bool CameFromStamped = false;
    std::string AliasName;

private:
    void DrainEvents();

    KYDao::TStorage* storage_ = nullptr;
    std::unique_ptr<TKYSTableAlerter> alerter_;
    std::unique_ptr<fb::EventListener> events_;
    std::vector<std::string> eventNames_;
};

// The process's suite data module; null while no database is open.
TKYSDataModule* KYSDataModule();
