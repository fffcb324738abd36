#pragma once
// The suite's base of combo configurators: the framework's configurator
// with a table-change observer of its own. Registered with the suite data
// module's alerter, the observer hears the database event named after the
// configurator's table; the configurator then forgets its record count and
// tells its reload listeners, which refill their combos.
//
// Configurators are process-wide objects reached through accessors and made
// on first use; a configurator outlives every data module it was registered
// with only in the alerter-less state (the alerter never owns observers).
#include <memory>
#include <string>

#include "KYSDataModule.h"
#include "QorComboList.h"

// The observer as the alerter calls it and as a reload listener reads it.
class TKysComboObserver : public TKYSObserver, public IQorTableObserver {
public:
    std::string EventName() const override { return TableName; }
};

class TKysComboConfigure : public TQorComboConfigure {
public:
    // `tableEventName`: lower-case name of the table whose changes concern
    // the configurator; empty for a configurator no table event reaches.
    explicit TKysComboConfigure(std::string tableEventName = {});
    ~TKysComboConfigure() override;
    TKysComboConfigure(const TKysComboConfigure&) = delete;
    TKysComboConfigure& operator=(const TKysComboConfigure&) = delete;

    TKysComboObserver& Observer() { return *observer_; }
    const std::string& TableEventName() const { return observer_->TableName; }

    // Enables the observer and lists it with the open data module's alerter
    // (once); without a data module only enables it.
    void StartObserving();
    // Unlists it (when a data module is open) and disables it.
    void StopObserving();

private:
    std::unique_ptr<TKysComboObserver> observer_;
};
