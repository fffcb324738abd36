/*
 * Shows the stored SQL trace settings and writes them back on commit. FormShow loads the stored
 * values, the click handlers change only the controls, and CommitPanel replaces the stored section
 * as a whole. The handlers end in UpdateUI, and the update action derives what is enabled from the
 * buttons and from whether a data module exists. Setting and check box are paired by position
 * alone, so the two sequences have to stay in step.
 */
#include "QorIbxTracePreferencesPanelFrm.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorIbxDM.h"
#include "VelnorIniFiles.h"
#include "ui_QorIbxTracePreferencesPanelFrm.h"

namespace {

constexpr const char* kTracePanelSection = "InterbaseTrace";

// The settings of the category check boxes, in the order of
// CategoryCheckBoxes().
struct TracePanelSetting {
    bool (*read)();
    void (*write)(bool);
};
// Row i goes with box i, and the loops count the boxes, not the rows. A box added without a row at
// the same place would make them read past the end of this table.
const TracePanelSetting kTracePanelSettings[] = {
    {ReadTracePrepareQuery, WriteTracePrepareQuery},
    {ReadTraceExecuteQuery, WriteTraceExecuteQuery},
    {ReadTraceServerErrors, WriteTraceServerErrors},
    {ReadTraceAllSQL, WriteTraceAllSQL},
    {ReadTraceConnectDisconnect, WriteTraceConnectDisconnect},
    {ReadTraceTransactions, WriteTraceTransactions},
    {ReadTraceMiscellaneous, WriteTraceMiscellaneous},
    {ReadTraceBlobIO, WriteTraceBlobIO},
    {ReadTraceFetches, WriteTraceFetches},
    {ReadTraceServices, WriteTraceServices},
};

}  // namespace

TQorIbxTracePreferencesPanelForm::TQorIbxTracePreferencesPanelForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), ui_(std::make_unique<Ui::TQorIbxTracePreferencesPanelForm>())
{
    ui_->setupUi(this);
    setObjectName("QorIbxTracePreferencesPanelForm");
    // clicked comes from the user and not from setChecked, so code that checks a button has to
    // call its handler itself.
    connect(ui_->ckbEnableSQLTrace, &QCheckBox::clicked, this, [this] { ckbEnableSQLTraceClick(); });
    connect(ui_->rbOutputtoFile, &QRadioButton::clicked, this, [this] { rbOutputtoFileClick(); });
    connect(ui_->rbOutputtoTrace, &QRadioButton::clicked, this, [this] { rbOutputtoTraceClick(); });
    connect(ui_->btnPathFileName, &QToolButton::clicked, this, [this] { BrowsePathFileName(); });
}

TQorIbxTracePreferencesPanelForm::~TQorIbxTracePreferencesPanelForm() = default;

QCheckBox* TQorIbxTracePreferencesPanelForm::ckbEnableSQLTrace() const
{
    return ui_->ckbEnableSQLTrace;
}
std::vector<QCheckBox*> TQorIbxTracePreferencesPanelForm::CategoryCheckBoxes() const
{
    return {ui_->cbPrepared,    ui_->cbExecuted, ui_->cbServerErrors, ui_->cbAllSQL,  ui_->cbConnect,
            ui_->cbTransaction, ui_->cbMisc,     ui_->cbBlob,         ui_->cbFetches, ui_->ckbServices};
}
QRadioButton* TQorIbxTracePreferencesPanelForm::rbOutputtoTrace() const
{
    return ui_->rbOutputtoTrace;
}
QRadioButton* TQorIbxTracePreferencesPanelForm::rbOutputtoFile() const
{
    return ui_->rbOutputtoFile;
}
QLineEdit* TQorIbxTracePreferencesPanelForm::edtPathFileName() const
{
    return ui_->edtPathFileName;
}
QLabel* TQorIbxTracePreferencesPanelForm::lblPathFileName() const
{
    return ui_->lblPathFileName;
}

// A data module stands for an open database here. The UI update makes the same test and switches
// the controls off if one appears while the panel is shown.
bool TQorIbxTracePreferencesPanelForm::PanelPermits()
{
    return QorIbxDataModule() == nullptr;
}

void TQorIbxTracePreferencesPanelForm::ClearOutputButtons()
{
    // Exclusive radio buttons cannot all be off; they may while they are not.
    for (QRadioButton* button : {ui_->rbOutputtoTrace, ui_->rbOutputtoFile}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void TQorIbxTracePreferencesPanelForm::FormShow()
{
    UpdateUI();
    ui_->ckbEnableSQLTrace->setChecked(ReadTraceEnableInterbaseTrace());
    const std::vector<QCheckBox*> boxes = CategoryCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(kTracePanelSettings[i].read());
    // Both outputs start off, so with the trace disabled neither is chosen and the path stays
    // empty.
    ClearOutputButtons();
    ui_->edtPathFileName->clear();
    if (ui_->ckbEnableSQLTrace->isChecked()) {
        // With no stored choice both answer yes, and the trace window wins.
        if (TraceGoesToFile()) {
            ui_->rbOutputtoFile->setChecked(true);
            rbOutputtoFileClick();
        }
        // Runs after the file test, so when both hold, this handler clears the path that the file
        // handler has just filled in.
        if (TraceGoesToWindow()) {
            ui_->rbOutputtoTrace->setChecked(true);
            rbOutputtoTraceClick();
        }
    }
    UpdateUI();
}

// Ticking the trace box selects output to a file and all categories; clearing it unticks them and
// drops output and path. Nothing is stored until CommitPanel. Single ticks do not come back when
// the box is switched off and on again.
void TQorIbxTracePreferencesPanelForm::ckbEnableSQLTraceClick()
{
    const bool on = ui_->ckbEnableSQLTrace->isChecked();
    if (on) {
        ui_->rbOutputtoFile->setChecked(true);
        rbOutputtoFileClick();
    } else {
        ClearOutputButtons();
        ui_->edtPathFileName->clear();
    }
    for (QCheckBox* box : CategoryCheckBoxes()) box->setChecked(on);
    UpdateUI();
}

// Puts the stored file name in the field, so a name typed but not committed is replaced.
void TQorIbxTracePreferencesPanelForm::rbOutputtoFileClick()
{
    ui_->edtPathFileName->setText(qor::ansiToQString(ReadTraceOutputFile()));
    ui_->edtPathFileName->setEnabled(true);
    ui_->lblPathFileName->setEnabled(true);
    UpdateUI();
}

void TQorIbxTracePreferencesPanelForm::rbOutputtoTraceClick()
{
    ui_->edtPathFileName->clear();
    ui_->edtPathFileName->setEnabled(false);
    ui_->lblPathFileName->setEnabled(false);
    UpdateUI();
}

void TQorIbxTracePreferencesPanelForm::FormUpdateUIActionExecute()
{
    const bool databaseOpen = QorIbxDataModule() != nullptr;
    const bool on = ui_->ckbEnableSQLTrace->isChecked() && !databaseOpen;
    // Depends on the database alone, not on the tick, so that a cleared box can be ticked again.
    ui_->ckbEnableSQLTrace->setEnabled(!databaseOpen);
    ui_->grpTraceCategories->setEnabled(on);
    for (QCheckBox* box : CategoryCheckBoxes()) box->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->rbOutputtoTrace, ui_->rbOutputtoFile, ui_->lblPathFileName,
                                                      ui_->edtPathFileName, ui_->btnPathFileName})
        w->setEnabled(on);
    // The exception has to follow the general rule above: with the trace on and the window chosen,
    // both radio buttons stay usable while the path controls are switched off again. In the other
    // order the general rule would enable them.
    if (ui_->rbOutputtoTrace->isChecked()) {
        ui_->edtPathFileName->clear();
        ui_->edtPathFileName->setEnabled(false);
        ui_->lblPathFileName->setEnabled(false);
        ui_->btnPathFileName->setEnabled(false);
    }
}

void TQorIbxTracePreferencesPanelForm::BrowsePathFileName()
{
    QFileDialog dialog(this, QStringLiteral("Path/File Name"), ui_->edtPathFileName->text());
    dialog.setObjectName("TraceFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the trace starts a new file anyway
    if (DialogPresenter().ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui_->edtPathFileName->setText(dialog.selectedFiles().constFirst());
}

void TQorIbxTracePreferencesPanelForm::CommitPanel()
{
    // Erased before the writes, since they go to the same section. With the trace off nothing is
    // written afterwards, and no old category or path is left behind.
    if (TVelnorIniFile* user = UserOptions()) user->EraseSection(kTracePanelSection);
    if (!ui_->ckbEnableSQLTrace->isChecked()) return;
    WriteTraceEnableInterbaseTrace(true);
    const std::vector<QCheckBox*> boxes = CategoryCheckBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) kTracePanelSettings[i].write(boxes[i]->isChecked());
    // The path is stored only for output to a file. With neither button checked no destination is
    // stored, and the next FormShow falls back to the window.
    if (ui_->rbOutputtoTrace->isChecked()) {
        SendTraceToWindow();
    } else if (ui_->rbOutputtoFile->isChecked()) {
        SendTraceToFile();
        WriteTraceOutputFile(qor::qStringToAnsi(ui_->edtPathFileName->text()));
    }
}
