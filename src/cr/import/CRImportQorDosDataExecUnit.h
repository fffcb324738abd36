#pragma once
// The driver of the DOS conversion: the export, the code maps and the steps.
// ConvertAll erases the cash-receipts data in one transaction and then runs
// the steps in their fixed order, asking whether to go on after the two
// steps whose failures matter most. Everything runs on the caller's thread;
// a run that stops leaves the steps done so far (the next run erases again).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CRImportQorDosDataReceipts.h"
#include "CRImportQorDosDataTranCodes.h"
#include "CRImportQorDosDataUnit.h"
#include "QorFyl2Asc.h"

inline constexpr const char* kDosImportCategory = "Import QOR CR";
inline constexpr const char* kDosContinueQuestion = "There were %1 errors converting %2.  Do you wish to continue?";
inline constexpr const char* kDosDefaultDataFolderTail = "/cr/data/";

// One row of the statistics: the step's name and whether rows failed.
struct TDosStatisticsRow {
    std::string TableName;
    bool AnyErrors = false;
};

class TCRImportQorDosDataExec {
public:
    TCRImportQorDosDataExec(TDosCRStorage& dos, IQorLogger& logger);
    ~TCRImportQorDosDataExec();
    TCRImportQorDosDataExec(const TCRImportQorDosDataExec&) = delete;
    TCRImportQorDosDataExec& operator=(const TCRImportQorDosDataExec&) = delete;

    TQorFyl2Asc Export;
    // The folder the export program is installed under ("imports/qor-cr/"
    // below it); the running program's folder unless set.
    std::string ProgramDir;

    bool ImportQuickCodes = true;
    bool ImportBanks = true;
    bool ImportPreferences = true;
    bool ImportDepartments = true;
    bool ImportTranCodes = true;
    bool ImportSummaryCodes = true;
    bool ImportStandardNames = true;
    bool ImportReceipts = false;

    // The code maps and the user's bank choices (filled by the window).
    TDosConversionMaps Maps;
    std::function<void(TCRImportQorDosData&)> OnProgress;
    // Handed to the receipts step: refreshes the imported receipts' ledger preview.
    std::function<void()> OnReceiptsConverted;
    double ReceiptDateFrom = 0;
    double ReceiptDateTo = 0;
    int64_t DefaultBankId = 0;
    std::string DefaultBankAccountCode;

    // The remembered DOS data folder (user options), by default the user's
    // home folder + "/cr/data/".
    std::string DosDataFolder() const;
    void StoreDosDataFolder(const std::string& folder);
    bool DosExportReady();
    // Runs the export; false, after telling the user, when it left no log.
    bool RunDosExport();

    void ConvertAll();
    // Every cash-receipts table in one transaction, dependent rows first;
    // the department and reporting category with key 0 stay. A refused
    // delete rolls everything back and raises with the table's name.
    void EraseCashReceiptsData();
    bool HasDeposits();
    bool HasOwnReceipts();
    void ClearImportLog();
    // The rows of the steps that ran; true when one of them had failures.
    bool FillStatistics(std::vector<TDosStatisticsRow>& rows) const;

    // The steps of the last run (made by ConvertAll; null before).
    TCRImportQorDosDataDepartmentsExec* Departments() const { return departments_.get(); }
    TCRImportQorDosDataStandardNamesExec* StandardNames() const { return names_.get(); }
    TCRImportQorDosDataBanksExec* Banks() const { return banks_.get(); }
    TCRImportQorDosDatasmryCodesExec* SummaryCodes() const { return summaries_.get(); }
    TCRImportQorDosDataTranCodesExec* TranCodes() const { return tranCodes_.get(); }
    TCRImportQorDosDataQuickCodesExec* QuickCodes() const { return quickCodes_.get(); }
    TCRImportQorDosDataReceiptsExec* Receipts() const { return receipts_.get(); }
    TCRImportQorDosDataPreferencesExec* Preferences() const { return preferences_.get(); }

    // The tables the erase empties, in its order (a key column keeps row 0).
    struct EraseTable {
        const char* Table;
        const char* KeyColumn;
    };
    static const std::vector<EraseTable>& EraseOrder();

private:
    // False when the user answers No.
    bool askToContinue(const TCRImportQorDosData& step, std::string_view what);
    void runStep(TCRImportQorDosData& step, int number);
    int64_t count(const std::string& sql);

    TDosCRStorage& dos_;
    IQorLogger& logger_;
    std::unique_ptr<TCRImportQorDosDataDepartmentsExec> departments_;
    std::unique_ptr<TCRImportQorDosDataStandardNamesExec> names_;
    std::unique_ptr<TCRImportQorDosDataBanksExec> banks_;
    std::unique_ptr<TCRImportQorDosDatasmryCodesExec> summaries_;
    std::unique_ptr<TCRImportQorDosDataTranCodesExec> tranCodes_;
    std::unique_ptr<TCRImportQorDosDataQuickCodesExec> quickCodes_;
    std::unique_ptr<TCRImportQorDosDataReceiptsExec> receipts_;
    std::unique_ptr<TCRImportQorDosDataPreferencesExec> preferences_;
};
