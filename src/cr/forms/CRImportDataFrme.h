#pragma once
// The first page of the data imports: the file to import (remembered in the
// user's option file under the owner's section), review or transfer with
// the instructions for each, and the entries report of the last run.
#include <QWidget>
#include <memory>
#include <string>

namespace Ui {
class CRImportDataFrame;
}
namespace qor::reports {
class TQOREventEntriesReportForm;
}
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

inline constexpr const char* kCrImportReportTitle = "Transfer Review Report";

class TCRImportDataFrame : public QWidget {
    Q_OBJECT

public:
    explicit TCRImportDataFrame(QWidget* parent = nullptr);
    ~TCRImportDataFrame() override;

    // The process of the report "View Last Report" shows; empty: none.
    std::string LastReportProcess;
    // The folder the browse dialog starts in.
    std::string BrowseFolder;
    // The owner's section of the user's option file.
    std::string IniSection;

    void btnBrowseClick();
    void btnViewLastReportClick();
    void rbReviewTransferClick();
    // The remembered file, else the default; a remembered folder gets the
    // default file name.
    void SetDefaultFile(const std::string& defaultFile);

    std::string FileName() const;
    void SetFileName(const std::string& fileName);
    bool ReviewChosen() const;
    qor::reports::TQOREventEntriesReportForm& ReportForm() const { return *report_; }

    QLabel* lblSelectFile() const;
    QLineEdit* edtFileName() const;
    QPushButton* btnBrowse() const;
    QGroupBox* rbReviewTransfer() const;
    QRadioButton* rbReview() const;
    QRadioButton* rbTransfer() const;
    QPlainTextEdit* memInstructions() const;
    QPushButton* btnViewLastReport() const;

private:
    std::unique_ptr<Ui::CRImportDataFrame> ui_;
    std::unique_ptr<qor::reports::TQOREventEntriesReportForm> report_;
};
