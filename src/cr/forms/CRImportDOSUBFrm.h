#pragma once
// The wizard of the utility-billing receipts import: the file and review or
// transfer, the defaults of the new receipts, the run with its progress,
// and the statistics with the run's entries report.
#include <memory>
#include <string>

#include "QorNoGraphicWizardFrm.h"

namespace Ui {
class CRImportDOSUBPages;
}
namespace qor::reports {
class TQOREventEntriesReportDataModule;
}
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TCRImportDataFrame;
class TCRImportDOSUB;
class TIncCombo;
class TStorageLogger;

inline constexpr const char* kCrImportDOSUBCaption = "Import QOR DOS UB Receipts";
inline constexpr const char* kCrImportNoRecords = "There were no records to import.";
inline constexpr const char* kCrImportEmptyFile = "The file %1 holds no lines. Nothing was imported.";
inline constexpr const char* kCrImportImporting = "Importing DOS UB Receipts....";
inline constexpr const char* kCrImportRefused = "The import was refused.  Nothing was imported.";
inline constexpr const char* kCrImportRejectedQuestion =
    "You have %1 rejected rows.  Do you wish to view the error report before closing this form?";

class TCRImportDOSUBForm : public TQorNoGraphicWizardForm {
    Q_OBJECT

public:
    explicit TCRImportDOSUBForm(QWidget* parent = nullptr);
    ~TCRImportDOSUBForm() override;

    void FormActivate();
    void ShowMeButtonClick();
    void btnFinishClick();
    void actNextExecute();
    void frameImportbtnBrowseClick();
    void frameImportbtnViewLastReportClick();
    void tbsImportEnter();
    void SetUpDefaults();
    void ShowImportProgress(TCRImportDOSUB& importer, int pass, int lines, int line);

    bool ReportViewed = false;
    // The folder the remembered file defaults to: the user's home + "/ub/data/".
    static std::string DefaultDataFolder();

    TCRImportDOSUB& Importer() const { return *importer_; }
    TCRImportDataFrame* frameImport() const;
    QWidget* Page(const char* name) const;
    TIncCombo* cbDepartment() const;
    TIncCombo* cbStatus() const;
    TIncCombo* cbCycleCode() const;
    TIncCombo* cbPaymentMethod() const;
    QProgressBar* pbPass() const;
    QLabel* lblPass() const;
    QProgressBar* pbMinor() const;
    QLabel* lblMinor() const;
    QLabel* lblImporting() const;
    QPushButton* ShowMeButton() const;
    QPlainTextEdit* memStats() const;
    QPushButton* NextButton() const;
    QPushButton* BackButton() const;
    QPushButton* FinishButton() const;
    QPushButton* CancelButton() const;

protected:
    // The before-switch hook: the defaults must all be chosen.
    bool CanChangePage(QWidget* fromPage, QWidget* toPage) override;
    void FormUpdateUIActionExecute() override;
    void DoAfterPageChange(QWidget* fromPage, QWidget* toPage) override;
    bool event(QEvent* event) override;

private:
    void CheckPageLeave(QWidget* fromPage, QWidget* toPage);
    std::string pageName() const;
    QPushButton* button(const char* name) const;
    void runFrameButton(void (TCRImportDataFrame::*handler)());
    void showRefused(bool refused);

    std::unique_ptr<Ui::CRImportDOSUBPages> pages_;
    std::unique_ptr<TStorageLogger> logger_;
    std::unique_ptr<TCRImportDOSUB> importer_;
    bool refused_ = false;  // the last run on the import page failed
};

void RegisterCrImportDOSUBForm();
