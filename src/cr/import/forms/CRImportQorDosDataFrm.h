#pragma once
// The wizard that converts the data of the earlier DOS product: the DOS
// folder and options, the export, the reading of the exported files, the
// DOS banks mapped to existing banks and bank accounts, the conversion and
// its statistics with the exception report. Everything runs on the GUI
// thread; progress keeps the window painted.
#include <functional>
#include <memory>
#include <string>

#include "CRImportQorDosDataExecUnit.h"
#include "QorNoGraphicWizardFrm.h"

namespace Ui {
class CRImportQorDosDataPages;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TCRImportStatsFrame;
class TIncCombo;
class TQORCalendarEdit;
class TQORBusinessRules;
class TQORCXGDataSource;
class TQorGridView;
class TCRImportDosBankRows;

inline constexpr const char* kDosHasDeposits =
    "You already have deposits entered.  You may not import your dos data into a database that has deposits.  "
    "Please create a new database.";
inline constexpr const char* kDosHasReceipts =
    "You already have receipts entered.  If you continue, all records will be erased.  Do you wish to continue?";
inline constexpr const char* kDosNoDataExe =
    "The DATA and EXE directories were not found. Please select a new directory.";
inline constexpr const char* kDosNoData = "The DATA directory was not found. Please select a new directory.";
inline constexpr const char* kDosNoExe = "The EXE directory was not found. Please select a new directory.";
inline constexpr const char* kDosCannotExport = "DOS Data cannot be exported. File not found:";
inline constexpr const char* kDosFilesNotFound = "The following files not found:";
inline constexpr const char* kDosRejectedRows =
    "You have rejected rows.  Do you wish to view the error report before closing this form?";
inline constexpr const char* kDosCancelImport = "Do you wish to cancel the import?";

// The process-wide store of the rows read from the DOS files; it keeps the
// last reading after the wizard closed.
TDosCRStorage& DosCRStorage();

class TCRImportQorDosDataForm : public TQorNoGraphicWizardForm {
    Q_OBJECT

public:
    explicit TCRImportQorDosDataForm(QWidget* parent = nullptr);
    ~TCRImportQorDosDataForm() override;

    TCRImportQorDosDataExec& Exec() const { return *exec_; }
    Ui::CRImportQorDosDataPages& Controls() const { return *pages_; }
    QPushButton* NextButton() const;
    QPushButton* BackButton() const;
    QPushButton* FinishButton() const;
    QPushButton* CancelButton() const;

    bool FolderReady = false;
    bool CancelRequested = false;
    bool ReportViewed = false;
    // The folder picker; the file dialog unless a test sets it. An empty
    // answer is Cancel.
    std::function<std::string(const std::string& start)> ChooseFolder;

    void FormShow();
    void CheckDataFolder(const std::string& folder);
    bool MissingAscFiles();
    void SetDefaultChoices();
    void FillBankGrid();
    void SaveBankGrid();
    void FillBankAccountGrid();
    void SaveBankAccountGrid();
    void FillBankAccountColumn();
    void StartConversion();
    void ShowConversionProgress(TCRImportQorDosData& step);
    void ShowReadProgress(TDosCRStorage& storage);
    void LoadStatistics();

    void btnBrowseClick();
    void btnExportDOSCRClick();
    void btnExceptionReportClick();
    void btnFinishClick();
    void btnCancelClick();

protected:
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;
    bool CanChangePage(QWidget* fromPage, QWidget* toPage) override;
    void DoAfterPageChange(QWidget* fromPage, QWidget* toPage) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* page(const char* name) const;
    bool on(const char* pageName) const;
    struct TDosGridColumn {
        const char* Name;
        const char* Caption;
        bool Pick;
        int Width;
    };
    void setUpGrid(TQorGridView& grid, TQORCXGDataSource*& source, std::unique_ptr<TQORBusinessRules>& rules,
                   TCRImportDosBankRows& rows, std::initializer_list<TDosGridColumn> columns);
    // The data folder under the chosen folder (any letter case).
    std::string dataFolder() const;
    void enterExport();
    void enterProcessDOS();
    void enterBankAcctGrid();
    void enterProcess();
    void closeLater(int result);

    std::unique_ptr<Ui::CRImportQorDosDataPages> pages_;
    std::unique_ptr<TCRImportQorDosDataExec> exec_;
    std::unique_ptr<TCRImportDosBankRows> bankRows_, accountRows_;
    std::unique_ptr<TQORBusinessRules> bankRules_, accountRules_;
    TQORCXGDataSource* bankSource_ = nullptr;
    TQORCXGDataSource* accountSource_ = nullptr;
    int64_t defaultBankId_ = 0;
    std::string defaultBankAccount_;
    std::string defaultBankName_;
    bool converting_ = false;
    bool shown_ = false;
    QPushButton* btnNext_ = nullptr;
    QPushButton* btnBack_ = nullptr;
    QPushButton* btnFinish_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

void RegisterCRImportQorDosDataForm();
