/*
 * Lets the user pick an import file, choose between review and transfer, and open the report of
 * the last run. A file chosen by browsing goes into the edit field and into the user's options
 * under IniSection, from where SetDefaultFile restores it later. The owner therefore sets
 * IniSection before calling SetDefaultFile, and also supplies LastReportProcess. The radio buttons
 * only rewrite the instructions; the owner reads the choice through ReviewChosen when it starts a
 * run.
 */
#include "CRImportDataFrme.h"

#include <QFileDialog>
#include <filesystem>

#include "CRImportDOSUBUnit.h"
#include "QOREventEntriesReportFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "VelnorIniFiles.h"
#include "ui_CRImportDataFrme.h"

TCRImportDataFrame::TCRImportDataFrame(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::CRImportDataFrame>()),
      report_(std::make_unique<qor::reports::TQOREventEntriesReportForm>())
{
    ui_->setupUi(this);
    ui_->edtFileName->clear();
    connect(ui_->btnBrowse, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnBrowseClick(); }); });
    connect(ui_->btnViewLastReport, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnViewLastReportClick(); }); });
    for (QRadioButton* button : {ui_->rbReview, ui_->rbTransfer})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles both buttons, one off and one on; reacting only to the
            // one switched on writes the instructions once.
            if (on) rbReviewTransferClick();
        });
    // setupUi ran before the toggles were connected, so the text for the initial choice has to be
    // written here.
    rbReviewTransferClick();
}

// Defined here because the unique_ptr members need the complete types of the generated form and
// the report form to delete them.
TCRImportDataFrame::~TCRImportDataFrame() = default;

void TCRImportDataFrame::rbReviewTransferClick()
{
    QPlainTextEdit* memo = ui_->memInstructions;
    memo->clear();
    if (ReviewChosen()) {
        memo->appendPlainText(QStringLiteral(
            "1. Run this selection prior to running a transfer to verify the information contained in the import "
            "file."));
        memo->appendPlainText(
            QStringLiteral("2. Review the \"Transfer Review Report\" for accuracy and completedness."));
        memo->appendPlainText(QStringLiteral("3. You may run this selection multiple times, as needed."));
        memo->appendPlainText(QStringLiteral(
            "4. If the Transfer Review Report indicates that there are errors, do not proceed without correcting these "
            "errors."));
    } else {
        memo->appendPlainText(
            QStringLiteral("1. It is recommended you process a Review Import prior to processing a Transfer."));
        memo->appendPlainText(
            QStringLiteral("2. Do not proceed with the Import unless you have reviewed the Transfer Review Report."));
        memo->appendPlainText(QStringLiteral("3. You may only run this selection ONCE per import file."));
    }
}

void TCRImportDataFrame::SetDefaultFile(const std::string& defaultFile)
{
    namespace fs = std::filesystem;
    // The trailing slash matters: "/home/u/ub/data/" gives "/home/u/ub/data", whereas without it
    // the result would be "/home/u/ub".
    BrowseFolder = fs::path(defaultFile).parent_path().string();
    std::string text = defaultFile;
    // Despite the key's name, btnBrowseClick stores a whole file path under it. Without user
    // options the default stays in force.
    if (TVelnorIniFile* ini = UserOptions()) text = ini->ReadString(IniSection, "LastFolder", defaultFile);
    std::error_code error;
    // A trailing slash marks a folder even if it doesn't exist; a path without one counts as a
    // folder only if the disk says so. Either way the default file name is added after exactly one
    // added or existing slash.
    if (!text.empty() && (text.back() == '/' || fs::is_directory(text, error))) {
        if (text.back() != '/') text += '/';
        text += kCrImportDOSUBDefaultFile;
    }
    SetFileName(TCRImportDOSUB::FindFileNoCase(text));
}

void TCRImportDataFrame::btnBrowseClick()
{
    QFileDialog dialog(this, QStringLiteral("Open"), qor::ansiToQString(BrowseFolder));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("ASC File (*.asc)"), QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
    dialog.setDefaultSuffix(QStringLiteral("asc"));
    // Cancelling leaves both the edit field and the remembered path as they were.
    if (DialogPresenter().ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string file = qor::qStringToAnsi(dialog.selectedFiles().front());
    SetFileName(file);
    if (TVelnorIniFile* ini = UserOptions()) ini->WriteString(IniSection, "LastFolder", file);
}

// Passes the process on without a test; the import wizard keeps this button disabled while
// LastReportProcess is empty.
void TCRImportDataFrame::btnViewLastReportClick()
{
    report_->ShowProcessEntries(LastReportProcess, kCrImportReportTitle);
}

std::string TCRImportDataFrame::FileName() const
{
    return qor::qStringToAnsi(ui_->edtFileName->text());
}
void TCRImportDataFrame::SetFileName(const std::string& fileName)
{
    ui_->edtFileName->setText(qor::ansiToQString(fileName));
}
// Whatever is not a checked rbReview counts as a transfer, for the instructions as well as for the
// wizard's SetReviewMode call.
bool TCRImportDataFrame::ReviewChosen() const
{
    return ui_->rbReview->isChecked();
}

QLabel* TCRImportDataFrame::lblSelectFile() const
{
    return ui_->lblSelectFile;
}
QLineEdit* TCRImportDataFrame::edtFileName() const
{
    return ui_->edtFileName;
}
QPushButton* TCRImportDataFrame::btnBrowse() const
{
    return ui_->btnBrowse;
}
QGroupBox* TCRImportDataFrame::rbReviewTransfer() const
{
    return ui_->rbReviewTransfer;
}
QRadioButton* TCRImportDataFrame::rbReview() const
{
    return ui_->rbReview;
}
QRadioButton* TCRImportDataFrame::rbTransfer() const
{
    return ui_->rbTransfer;
}
QPlainTextEdit* TCRImportDataFrame::memInstructions() const
{
    return ui_->memInstructions;
}
QPushButton* TCRImportDataFrame::btnViewLastReport() const
{
    return ui_->btnViewLastReport;
}
