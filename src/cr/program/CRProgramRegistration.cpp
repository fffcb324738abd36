#include "CRProgramRegistration.h"

#include "BBBanks.h"
#include "CRMainFrm.h"
#include "CROptionBusinessRules.h"
#include "CrComboObservers.h"
#include "KYDao.h"
#include "KYSDaoPersonalCodes.h"
#include "KYSDaoSystemTables.h"
#include "KYSDataModule.h"
#include "KYSReportUnits.h"
#include "KYSSyRptMsgReportsBusinessRules.h"
#include "KYSUpdateStartingEntriesProgressFrm.h"
#include "QOROverviewFrm.h"
#include "QorFormRegistry.h"
#include "SYRptColumnCollectionBusinessRules.h"

void RegisterKysModelClasses(KYDao::TStorage& storage)
{
    storage.SetKyEthnicBackgroundsClass(TKYSEthnicBackground::Class);
    storage.SetKyListEthnicBackgroundsClass(TKYSListEthnicBackground::Class);
    storage.SetKyMaritalStatusCodesClass(TKYSMaritalStatusCode::Class);
    storage.SetKyListMaritalStatusCodesClass(TKYSListMaritalStatusCode::Class);
    storage.SetKyRelationTypesClass(TKYSRelationType::Class);
    storage.SetKyListRelationTypesClass(TKYSListRelationType::Class);
    storage.SetSyRptFormulaNamesClass(TSYRptFormulaName::Class);
    storage.SetSyListRptFormulaNamesClass(TSyListRptFormulaName::Class);
    storage.SetSyRptColumnCollectionsClass(TSYRptColumnCollection::Class);
    storage.SetSyRptColumnsClass(TSYRptColumn::Class);
    storage.SetSyListRptColumnCollectionsClass(TSyListRptColumnCollection::Class);
    storage.SetSyRptFormulaDetailsClass(TSYRptFormulaDetail::Class);
    storage.SetSyUdfTablesClass(TSYUdfTable::Class);
    storage.SetSyUdfFieldsClass(TSyUdfField::Class);
    storage.SetSyUdfValsClass(TSYUdfVal::Class);
    storage.SetSyListUdfFieldsClass(TSyListUdfField::Class);
    storage.SetSyListTotalNamesClass(TSYListTotalName::Class);
    storage.SetSyTotalNamesClass(TSYTotalName::Class);
    storage.SetSyRptMsgReportsClass(TSyRptMsgReport::Class);
    storage.SetSyRptMsgDetailsClass(TSyRptMsgDetail::Class);
}

void RegisterCrModelClasses(KYDao::TStorage& storage)
{
    RegisterCrOptionClass(storage);
}

void RegisterBbModelClasses(KYDao::TStorage& storage)
{
    RegisterBankClasses(storage);
}

void RegisterCashReceiptsProgram()
{
    static bool hooksAdded = false;
    RegisterSuiteReportUnits();
    InstallStartingEntriesProgressWindow();
    RegisterFormClass(QorFormClassOf<TQOROverviewForm>());
    RegisterFormClass(QorFormClassOf<TQorWebsiteLinksPanelForm>());
    if (hooksAdded) return;
    hooksAdded = true;
    TCRMainForm::AddStorageClassRegistration([] {
        if (!KYSDataModule() || !KYSDataModule()->Storage()) return;
        KYDao::TStorage& storage = *KYSDataModule()->Storage();
        RegisterKysModelClasses(storage);
        RegisterCrModelClasses(storage);
        RegisterBbModelClasses(storage);
    });
    TCRMainForm::AddComboObserverRegistration([](bool add) {
        if (add)
            TCrComboObservers::RegisterAll();
        else
            TCrComboObservers::UnregisterAll();
    });
}

void UnregisterCashReceiptsProgram()
{
    UnregisterFormClass("TQorWebsiteLinksPanelForm");
    UnregisterFormClass("TQOROverviewForm");
    UnregisterSuiteReportUnits();
}
