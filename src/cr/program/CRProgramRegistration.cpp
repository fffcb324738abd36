/*
 * Connects the cash-receipts windows, reports, storage classes and combo configurators to the
 * framework by handing over class names, named entry points and callbacks.
 * RegisterCashReceiptsProgram first makes the registrations that are repeated on a later call,
 * then, on its first run, gives TCRMainForm hooks that act when a database opens or closes. One
 * hook passes the open storage to the three model-class functions; others seed report lists, clear
 * the transaction-code caches and start or stop the observers held by TCrComboObservers.
 * UnregisterCashReceiptsProgram takes back some form classes, the preference panels and the report
 * units, and leaves the hooks in place.
 */
#include "CRProgramRegistration.h"
#include "CRRptReceiptsExec.h"

#include "BBBankAccountEntries.h"
#include "BBBanks.h"
#include "CRBankReconciliationBusinessRules.h"
#include "BBBanksToolFrm.h"
#include "CRMainFrm.h"
#include "CRMTWFrm.h"
#include "CRPreferencesFrm.h"
#include "CRComboCustomer.h"
#include "CRComboReportingCats.h"
#include "CRComboSummaryCodes.h"
#include "CRComboTranCodes.h"
#include "CRComboQuickCode.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRMTWToolQuickCodeFrm.h"
#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRCustomerToolFrms.h"
#include "CRMCWFrm.h"
#include "CRCMWFrm.h"
#include "CRMRWListViewFrm.h"
#include "CRMRWFrm.h"
#include "CRPDWFrm.h"
#include "CRRptDepositCommon.h"
#include "CRDepartmentBusinessRules.h"
#include "CRReportingCatBusinessRules.h"
#include "CRComboReasonCodes.h"
#include "CRReasonCodeBusinessRules.h"
#include "CrRCTFrm.h"
#include "CrCTTFrm.h"
#include "CRCatFrm.h"
#include "CrBRTFrm.h"
#include "CRRefreshCashReceipts.h"
#include "CRRefreshGLPreviewToolFrm.h"
#include "CRImportDOSUBFrm.h"
#include "CRMRWUserOptions.h"
#include "CRProcessDepositsStrategies.h"
#include "CRReceiptBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "QorPrefsReportEmailFrm.h"
#include "CRComboCodeTables.h"
#include "CRListRows.h"
#include "CRMRWToolCodeTableFrms.h"
#include "CRMTWToolSummaryCodeFrm.h"
#include "CRImportQorDosDataFrm.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReportDispatch.h"
#include "CRCodeReportRunners.h"
#include "QorApplicationExceptions.h"
#include "CRFilterDialogs.h"
#include "QorFrameworkReports.h"
#include "QorReportPreferencesPanelUnit.h"
#include "QorSysPrefReportCopyFrm.h"
#include "CrComboObservers.h"
#include "KYDao.h"
#include "KYSDaoPersonalCodes.h"
#include "KYSDaoSystemTables.h"
#include "KYSDataModule.h"
#include "KYSPrefsPanelFrms.h"
#include "KYSReportUnits.h"
#include "KYSSyRptMsgReportsBusinessRules.h"
#include "KYSUpdateStartingEntriesProgressFrm.h"
#include "QOROverviewFrm.h"
#include "QorFormRegistry.h"
#include "SYRptColumnCollectionBusinessRules.h"
#include "CRRptTranCodeExec.h"
#include "CRRptCashManagementExec.h"
#include "CRRptTransmittalExec.h"
#include "CRRptBankRecExec.h"
#include "CRVelnorMetadataSyncAppUserOptions.h"

// Sets class slots on the storage it is given and keeps nothing itself, so another storage object
// needs its own call. The storage hook in RegisterCashReceiptsProgram makes that call.
void RegisterKysModelClasses(KYDao::TStorage& storage)
{
    // Several tables take a pair of slots, one for the row class and one for the class of its list
    // rows: TKYSEthnicBackground goes here and TKYSListEthnicBackground into the List slot below.
    // Keep the two apart when adding a table.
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

// Passes the same storage to one registration function per group of tables. A new cash-receipts
// business class needs its function called from here, or the storage hook won't register it.
void RegisterCrModelClasses(KYDao::TStorage& storage)
{
    RegisterCrDepartmentClass(storage);
    RegisterCrPaymentTypeClasses(storage);
    RegisterCrReportingCatClass(storage);
    RegisterCrReasonCodeClass(storage);
    RegisterCrCodeClasses(storage);
    RegisterCrOptionClass(storage);
    RegisterCrCustomerClass(storage);
    RegisterCrCustomerCategoryClass(storage);
    RegisterCrQuickCodeClasses(storage);
    RegisterCrDepositRecTransmittalClass(storage);
    RegisterCrListRowClasses(storage);
    RegisterCrReceiptClasses(storage);
    RegisterCrBankRecClasses(storage);
}

// Called last of the three by the storage hook, on the same storage as the suite and cash-receipts
// classes.
void RegisterBbModelClasses(KYDao::TStorage& storage)
{
    RegisterBankClasses(storage);
    RegisterBankAccountEntryClass(storage);
}

namespace {

// The work done after a database opens, made afresh by the maker at the end of
// RegisterCashReceiptsProgram. It seeds the application's report lists and then runs the user's
// options sync, which relies on those lists being there to copy.
class TCROptionsSyncStep : public IQorOptionsSync {
public:
    void Synchronize() override
    {
        // Four separate guarded calls, not one around the group: inside a single guard, an
        // exception from the first list would skip the other three. The receipt lists stay ahead
        // of the code listings, for the reason given at the open hooks below.
        qor::CallGuarded([] { SeedReceiptReportLists(); });
        qor::CallGuarded([] { SeedCodeReportTaskList(); });
        qor::CallGuarded([] { SeedBankRecReportList(); });
        qor::CallGuarded([] { SeedTransmittalReportList(); });
        // Runs last and outside a guard, so an exception from it leaves Synchronize and reaches
        // the caller.
        sync_.Run();
    }

private:
    // Belongs to the step, so the maker's next step starts with a new one and carries nothing
    // over.
    TCRVelnorMetadataSyncAppUserOptions sync_;
};

}  // namespace

// Runs in two parts. The part down to the hooksAdded test is carried out on each call; the part
// after it, once per process. A new registration that must come back after
// UnregisterCashReceiptsProgram belongs in the first part, and a callback that must not be added
// twice belongs in the second.
void RegisterCashReceiptsProgram()
{
    // Static, so it outlasts the call, and UnregisterCashReceiptsProgram doesn't reset it.
    static bool hooksAdded = false;
    RegisterSuiteReportUnits();
    InstallStartingEntriesProgressWindow();
    RegisterFormClass(QorFormClassOf<TQOROverviewForm>());
    RegisterFormClass(QorFormClassOf<TQorWebsiteLinksPanelForm>());
    RegisterCrCodeTableToolForms();
    RegisterCrCategoryToolForms();
    RegisterCrPayerWindowForms();
    RegisterCrSummaryCodeToolForms();
    RegisterCrTranCodeWindows();
    RegisterCrReceiptListForms();
    RegisterCrReceiptsWindowForms();
    RegisterCrProcessDepositsForms();
    RegisterCrCashManagementForms();
    // An entry point ties a name to a function of the stated signature, so the caller needs the
    // name and the signature but not the header of the unit that does the work. Changing either
    // here means changing the callers too.
    RegisterEntryPoint<void(int)>("ShowTransmittalReceipt", std::function<void(int)>(ShowTransmittalReceipt));
    // The receipts window reaches the endorsement and the exception report
    // by name.
    RegisterEntryPoint<void(int)>("PrintCheckEndorsement", std::function<void(int)>(PrintCheckEndorsement));
    RegisterEntryPoint<bool(const std::string&)>(
        "ShowReceiptExceptionReport", std::function<bool(const std::string&)>(ShowReceiptExceptionReport));
    // The process-deposits dialog prints the slips and the transmittal by name.
    using TCrDepositSlipEntry =
        void(int, const std::string&, const std::string&, const std::string&, const std::string&);
    RegisterEntryPoint<TCrDepositSlipEntry>("PrintDepositSlip", std::function<TCrDepositSlipEntry>(PrintDepositSlip));
    RegisterEntryPoint<void(int)>("ShowTransmittalReport", std::function<void(int)>(ShowTransmittalReport));
    RegisterBBBanksToolForms();
    RegisterCrQuickCodeToolForms();
    RegisterCrReasonCodeToolForms();
    RegisterCrCashTransferTool();
    RegisterCrCashAdjustmentsTool();
    // The cash-management window opens the bank reconciliation wizard by
    // class name; the wizard reaches its report by name.
    RegisterCrBankRecTool();
    // The name is a shared constant, not a literal, so this registration and code using the
    // constant can't drift apart in spelling.
    RegisterEntryPoint<void(int, const std::string&)>(
        kCrBrtReportEntry, std::function<void(int, const std::string&)>(ShowBankRecReport));
    RegisterCrRefreshToolForms();
    RegisterCrRefreshOpenReceipts();
    RegisterCRImportQorDosDataForm();
    RegisterCrImportDOSUBForm();
    UseRememberedReceiptDates();
    // Voids and returned items post their reversals through the ledger consolidations.
    TCrConsolidationFactory::RegisterLedgerConsolidations();
    RegisterReportEmailPreferencesForm();
    RegisterCrPreferencesForms();
    RegisterKysPreferencePanels();
    qor::reports::RegisterFrameworkReportEntryPoints();
    RegisterCRReportEntryPoints();
    RegisterCRFilterDialogs();
    RegisterCRReceiptReportRunners();
    RegisterCodeReportRunners();
    RegisterCRDepositReportRunners();
    RegisterCRCodeListReportRunners();
    RegisterCRCashManagementReportRunner();
    RegisterCRTransmittalReportRunner();
    RegisterCRBankRecReportRunner();
    // The main window sets the report panels' permits from the user's
    // rights at each refresh: preferences, e-mail (SMTP) settings, copy.
    RegisterEntryPoint<void(bool, bool, bool)>(
        kReportPanelPermitsEntry, std::function<void(bool, bool, bool)>([](bool preferences, bool email, bool copy) {
            // The flags are matched by position: (true, false, true) permits the preferences and
            // copy panels and withholds the e-mail one. All three are bool, so a swapped order
            // would still compile.
            TQorReportPreferencesPanelForm::SetPanelPermitted(preferences);
            TQorPrefsReportEmailForm::SetPanelPermitFlag(email);
            TQorSysPrefReportCopyForm::SetPanelPermitted(copy);
        }));
    // A later call ends here. Registering, unregistering and registering again thus brings the
    // form classes back without adding the callbacks below a second time.
    if (hooksAdded) return;
    hooksAdded = true;
    // A database opened: the receipt reports' task lists get the standard
    // templates once, unless the office already keeps lists of its own.
    // It runs before the code listings join the reports tab, which would
    // otherwise count as a list of the office's own.
    TCRMainForm::AddComboObserverRegistration([](bool add) {
        // The flag is true when a database opens and false when it closes; seeding has nothing to
        // do on a close.
        if (add) qor::CallGuarded([] { SeedReceiptReportLists(); });
    });
    // The code-table listings join the application's reports tab once.
    TCRMainForm::AddComboObserverRegistration([](bool add) {
        if (add) qor::CallGuarded([] { SeedCodeReportTaskList(); });
    });
    TCRMainForm::AddStorageClassRegistration([] {
        // The storage is looked up when the hook runs, not captured now, so the classes go to
        // whichever storage the data module holds then. Without a module or a storage, nothing is
        // registered.
        if (!KYSDataModule() || !KYSDataModule()->Storage()) return;
        KYDao::TStorage& storage = *KYSDataModule()->Storage();
        RegisterKysModelClasses(storage);
        RegisterCrModelClasses(storage);
        RegisterBbModelClasses(storage);
    });
    TCRMainForm::SetTaskCaptionHook([](const std::string& caption) {
        // Asked again whenever the hook is called, so the answer can follow the current user's
        // department. When the department doesn't send, the caption comes back unchanged.
        return TCrTransmittalUtils::UserDepartmentSends() ? std::string("Process Transmittals") : caption;
    });
    // Slot numbers count from 1. The thirteen calls here fill slots 3 to 14 and 16; slots 1, 2 and
    // 15 are filled in the observer table itself. The number decides the position, so the order of
    // these calls doesn't matter. The lambdas put off making or fetching a configurator until the
    // table is read.
    TCrComboObservers::SetSlot(5, [] { return &CrDepartmentsConfigure(); });
    TCrComboObservers::SetSlot(6, [] { return &CrDepartmentsFreeTextConfigure(); });
    // Slots 3 and 4 use the same function and differ in the second argument, so both have to be
    // kept.
    TCrComboObservers::SetSlot(3, [] { return &CrCustomersConfigure(false, false); });
    TCrComboObservers::SetSlot(4, [] { return &CrCustomersConfigure(false, true); });
    TCrComboObservers::SetSlot(7, [] { return &CrPaymentTypesConfigure(); });
    TCrComboObservers::SetSlot(9, [] { return &CrReportingCatsConfigure(); });
    TCrComboObservers::SetSlot(10, [] { return &CrReportingCatsNoAddConfigure(); });
    TCrComboObservers::SetSlot(11, [] { return &CrSummaryCodesGridConfigure(); });
    TCrComboObservers::SetSlot(12, [] { return &CrSummaryCodesConfigure(); });
    TCrComboObservers::SetSlot(8, [] { return &CrQuickCodesConfigure(); });
    TCrComboObservers::SetSlot(13, [] { return &CrTranCodesConfigure(); });
    TCrComboObservers::SetSlot(14, [] { return &CrTranCodesSearchConfigure(); });
    TCrComboObservers::SetSlot(16, [] { return &CrReasonCodesConfigure(); });
    // A database opened: both transaction-code caches are read again.
    TCRMainForm::AddComboObserverRegistration([](bool add) {
        // On a close the caches are left alone; they are cleared at the next open.
        if (!add) return;
        CrTranCodesConfigure().ClearCodeCache();
        CrTranCodesSearchConfigure().ClearCodeCache();
    });
    // Opening and closing must stay paired: what RegisterAll starts observing at the open,
    // UnregisterAll stops at the close. Both read the slots at that moment, so the slots have to
    // be filled before the first database opens.
    TCRMainForm::AddComboObserverRegistration([](bool add) {
        if (add)
            TCrComboObservers::RegisterAll();
        else
            TCrComboObservers::UnregisterAll();
    });
    // After every open the user gets the application's report lists where
    // the user has none, and the old local options move into the metadata
    // database. The application's lists are seeded first (the receipt
    // reports before the code listings, then the bank reconciliation and
    // transmittal reports), so a user's first copy is whole.
    TCRMainForm::SetOptionsSyncMaker([] { return std::make_unique<TCROptionsSyncStep>(); });
}

// The counterpart for the end of the program. The report units were registered first and are taken
// out last. Entry points, storage hooks and combo slots are not touched here.
void UnregisterCashReceiptsProgram()
{
    UnregisterFormClass("TQorWebsiteLinksPanelForm");
    UnregisterCrPreferencesForms();
    UnregisterKysPreferencePanels();
    UnregisterFormClass("TQOROverviewForm");
    UnregisterSuiteReportUnits();
}
