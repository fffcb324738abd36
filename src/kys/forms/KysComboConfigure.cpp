/*
 * Gives a configurator its table observer, which starts disabled and passes each change it hears
 * to TableChanged. Each listing or unlisting goes to the alerter of the data module open at that
 * moment; with none open, only the Enabled flag changes.
 */
#include "KysComboConfigure.h"

TKysComboConfigure::TKysComboConfigure(std::string tableEventName) : observer_(std::make_unique<TKysComboObserver>())
{
    observer_->TableName = std::move(tableEventName);
    observer_->Enabled = false;
    observer_->OnChange = [this](TKYSObserver&) { TableChanged(*observer_); };
}

TKysComboConfigure::~TKysComboConfigure()
{
    if (TKYSDataModule* dm = KYSDataModule(); dm && dm->Alerter()) dm->Alerter()->RemoveObserver(observer_.get());
}

void TKysComboConfigure::StartObserving()
{
    observer_->Enabled = true;
    if (TKYSDataModule* dm = KYSDataModule(); dm && dm->Alerter()) dm->Alerter()->AddObserver(observer_.get());
}

void TKysComboConfigure::StopObserving()
{
    if (TKYSDataModule* dm = KYSDataModule(); dm && dm->Alerter()) dm->Alerter()->RemoveObserver(observer_.get());
    observer_->Enabled = false;
}
