/*
 * Runs the dialog that filters, counts and prints the entries of the event log. CurrentChoice
 * turns the controls into a TEventEntriesChoice, which the data module uses for the live count and
 * for the rows of the report; the report builder reads those rows through two pipelines wired in
 * the constructor. A printout needs a fixed order: append a title record, restart the transaction,
 * load entries and template, send them to the device, commit. The process and the title are kept
 * in the form, so they must be set before the count is refreshed or the dialog opens.
 */
#include "QOREventEntriesReportFrm.h"

#include <QCheckBox>
#include <filesystem>

#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorReportBuilderDM.h"
#include "QorReportTemplates.h"
#include "QorText.h"
#include "TestQorCurrencyEditv3.h"
#include "ui_QOREventEntriesReportFrm.h"

namespace qor::reports {

namespace {

// The limit itself still goes straight to the preview: 10000 entries ask nothing, 10001 bring up
// the question in PrintButtonClick.
constexpr int64_t kEventEntriesPreviewLimit = 10000;

// Folder and name are joined as they stand, with no separator added here.
std::string eventEntriesTemplatePath(const std::string& templateName)
{
    return ResolveTemplatePath(ReportsRootFolder() + templateName);
}

}  // namespace

// The pipelines take the data module's row sets, so the data module has to exist before they are
// added. No count is run here: the field shows 0 until a caller has set the process and calls
// RefreshCount.
TQOREventEntriesReportForm::TQOREventEntriesReportForm(QWidget* parent, fb::Attachment* database)
    : TQorSecondaryForm(parent),
      ui_(std::make_unique<Ui::QOREventEntriesReportForm>()),
      dataModule_(std::make_unique<TQOREventEntriesReportDataModule>(database)),
      ppReport_(std::make_unique<TQorReportBuilderDataModule>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->CloseButton, mrOk);
    ui_->edtErrors->SetDecimalPlaces(0);
    ui_->edtErrors->SetShowDollarSign(false);
    ui_->edtErrors->SetShowButton(false);
    ui_->edtErrors->SetIntegerValue(0);

    TQorReportPipeline& entries = ppReport_->Pipelines().add("DBPipelineSYEntry", "SYEntry", dataModule_->EntryRows());
    // A choice without matching entries must not make the report drop out.
    entries.setSkipWhenNoRecords(false);
    TQorReportPipeline& transfer = ppReport_->Pipelines().add("ppDBTransfer", "Transfer", dataModule_->TitleRows());
    // The title rows grow with each AppendTitleRecord, so the pipeline is narrowed to one record;
    // otherwise a second printout from the same dialog would also carry the titles of earlier
    // ones.
    transfer.setRange(PipelineRangeBegin::CurrentRecord, PipelineRangeEnd::CurrentRecord);

    // The signal is clicked and not toggled, so a setChecked from code, as in CheckOnClick and
    // PreviewProcessEntries, neither starts a count nor calls the handler again.
    for (QCheckBox* box : {ui_->ErrorsCheckBox, ui_->InfoCheckBox, ui_->WarningsCheckBox, ui_->CritWarningsCheckBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { CheckOnClick(box); });
    // A typed date counts when the edit is left; an emptied one at once.
    for (TQORCalendarEdit* edit : {ui_->edtBeginDate, ui_->edtEndDate}) {
        edit->OnExit = [this] { RefreshCount(); };
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.trimmed().isEmpty()) RefreshCount();
        });
    }
    connect(ui_->cbCategory, &QLineEdit::textChanged, this, [this] { RefreshCount(); });
    connect(ui_->PrintButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
    connect(ui_->EditButton, &QPushButton::clicked, this, [this] { EditButtonClick(); });

    // The template is looked for once, when the form is built; a file added later enables the
    // button in the next dialog.
    ui_->PrintButton->setEnabled(std::filesystem::exists(eventEntriesTemplatePath(kEventEntriesTemplate)));
}

// Defined here because the unique_ptr members need the complete types, which the header merely
// declares.
TQOREventEntriesReportForm::~TQOREventEntriesReportForm() = default;

// The flag forCount picks the source of the dates: the text as it stands in the edits for the
// count, the edits' own date value for the report. The remaining choices are read the same way for
// both.
TEventEntriesChoice TQOREventEntriesReportForm::CurrentChoice(const std::string& process, bool forCount) const
{
    TEventEntriesChoice choice;
    choice.process = process;
    choice.errors = ui_->ErrorsCheckBox->isChecked();
    choice.warnings = ui_->WarningsCheckBox->isChecked();
    choice.information = ui_->InfoCheckBox->isChecked();
    choice.critical = ui_->CritWarningsCheckBox->isChecked();
    if (forCount) {
        // An empty or unreadable text counts as no bound.
        choice.beginDate = TextToDate(ui_->edtBeginDate->text().toStdString());
        choice.endDate = TextToDate(ui_->edtEndDate->text().toStdString());
    } else {
        choice.beginDate = ui_->edtBeginDate->DateValue();
        choice.endDate = ui_->edtEndDate->DateValue();
    }
    // The test is isHidden and not isVisible: before the window is shown its controls are not
    // visible yet, and the first count runs at that point.
    if (!ui_->pnlCategory->isHidden()) choice.category = ui_->cbCategory->text().toStdString();
    return choice;
}

// Virtual, and RefreshCount goes through it, so a derived form can supply its own number.
int64_t TQOREventEntriesReportForm::CountMatchingEntries(const std::string& process)
{
    THourglassScope hourglass;
    return dataModule_->CountEntries(CurrentChoice(process, true));
}

// The field is more than a display: PrintButtonClick reads the number back from it to decide about
// the preview.
void TQOREventEntriesReportForm::RefreshCount()
{
    ui_->edtErrors->SetFloatValue(static_cast<long double>(CountMatchingEntries(process_)));
}

// The box has already changed its state when this runs. If Errors alone was checked and is
// clicked, no other box is on and Errors is now off, so it is switched on again and the count
// stays as it was.
void TQOREventEntriesReportForm::CheckOnClick(QCheckBox* clicked)
{
    // At least one type stays chosen.
    bool other = false;
    for (QCheckBox* box : {ui_->ErrorsCheckBox, ui_->InfoCheckBox, ui_->WarningsCheckBox, ui_->CritWarningsCheckBox})
        if (box != clicked && box->isChecked()) other = true;
    if (!other && !clicked->isChecked()) clicked->setChecked(true);
    RefreshCount();
}

// From here on CurrentChoice leaves the category out.
void TQOREventEntriesReportForm::HideCategoryFilter()
{
    // The layout gives the panel's room back: the controls below move up and
    // the form shrinks by the panel's height.
    ui_->pnlCategory->hide();
    // The layout is recomputed at once, so that adjustSize works with the size without the panel
    // instead of the old one.
    layout()->activate();
    adjustSize();
}

void TQOREventEntriesReportForm::AppendTitleRecord(const std::string& title)
{
    dataModule_->AppendTitleRecord(title);
}

// Needs at least one title record, because the title pipeline is set to the last row: with three
// titles that is row 2. The pipeline is found by the name the constructor gave it.
void TQOREventEntriesReportForm::LoadEntriesReport(const std::string& templateName)
{
    dataModule_->OpenEntries(CurrentChoice(process_, false));
    TQorReportPipeline* transfer = ppReport_->Pipelines().find("ppDBTransfer");
    transfer->setCurrent(dataModule_->TitleRows()->rowCount() - 1);
    ppReport_->SetTemplateFile(eventEntriesTemplatePath(templateName));
    ppReport_->LoadTemplate();
    ppReport_->SetTextSearch(true);
    ppReport_->SetAutoSearch(false);
}

// The transaction is ended on both ways out, and an exception still reaches the caller.
void TQOREventEntriesReportForm::previewReport()
{
    dataModule_->RestartTransaction();
    try {
        LoadEntriesReport(kEventEntriesTemplate);
        ppReport_->PrintToDevice("Screen");
    } catch (...) {
        dataModule_->CommitIfActive();
        throw;
    }
    dataModule_->CommitIfActive();
}

void TQOREventEntriesReportForm::PrintButtonClick()
{
    // The number comes from the field and is not counted anew. Yes prints directly with the stored
    // process and title; No falls through to the preview.
    if (ui_->edtErrors->CurrencyValue() > qor::Money::fromUnits(kEventEntriesPreviewLimit) &&
        ShowMsgDialog("The number of errors is very large, do you wish to skip the preview form?",
                      TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
        PrintProcessEntries(process_, title_);
        return;
    }
    previewReport();
}

// The entry types and dates stay as the controls show them, unlike in PreviewProcessEntries, which
// resets them. PrintButtonClick passes the form's own members, so the assignment may be to itself,
// which is harmless.
void TQOREventEntriesReportForm::PrintProcessEntries(const std::string& process, const std::string& title)
{
    process_ = process;
    AppendTitleRecord(title);
    dataModule_->RestartTransaction();
    try {
        LoadEntriesReport(kEventEntriesTemplate);
        ppReport_->SetPrintDialogShown(false);
        ppReport_->PrintToDevice("Printer");
    } catch (...) {
        dataModule_->CommitIfActive();
        throw;
    }
    dataModule_->CommitIfActive();
}

// Switches on the four entry types and clears both dates, so that neither narrows the entries of
// the process.
void TQOREventEntriesReportForm::PreviewProcessEntries(const std::string& process, const std::string& title)
{
    for (QCheckBox* box : {ui_->ErrorsCheckBox, ui_->InfoCheckBox, ui_->WarningsCheckBox, ui_->CritWarningsCheckBox})
        box->setChecked(true);
    ui_->edtBeginDate->clear();
    ui_->edtEndDate->clear();
    process_ = process;
    AppendTitleRecord(title);
    previewReport();
}

void TQOREventEntriesReportForm::EditButtonClick()
{
    LoadEntriesReport(kEventEntriesTemplate);
    ppReport_->OpenDesigner();
}

// The process must be stored before the count, which reads it, and the title record must exist
// before the dialog opens, since its Print and Edit buttons use the last one.
void TQOREventEntriesReportForm::ShowProcessEntries(const std::string& process, const std::string& title)
{
    process_ = process;
    title_ = title;
    RefreshCount();
    HideCategoryFilter();
    AppendTitleRecord(title);
    DialogPresenter().ExecModal(*this);
}

namespace {

void showEventEntriesDialog(const std::string& process, bool withCategories)
{
    TQOREventEntriesReportForm dialog;
    dialog.SetProcess(process);
    // The title also serves a print without preview from this dialog.
    dialog.SetReportTitle(kSystemEventEntriesTitle);
    if (withCategories) {
        qor::StringList names;
        dialog.DataModule().LoadCategoryNames(names);
        for (int i = 0; i < names.count(); ++i) dialog.cbCategory()->Items().Add(names[i]);
    }
    dialog.RefreshCount();
    if (!withCategories) dialog.HideCategoryFilter();
    dialog.AppendTitleRecord(kSystemEventEntriesTitle);
    DialogPresenter().ExecModal(dialog);
}

}  // namespace

void ShowEventEntries(const std::string& process)
{
    showEventEntriesDialog(process, false);
}

void ShowEventEntriesWithCategories(const std::string& process)
{
    showEventEntriesDialog(process, true);
}

// The accessors from here on hand out controls that belong to the form; the pointers end with it.
QFrame* TQOREventEntriesReportForm::pnlEventsToPrint() const
{
    return ui_->pnlEventsToPrint;
}
QFrame* TQOREventEntriesReportForm::pnlRanges() const
{
    return ui_->pnlRanges;
}
QFrame* TQOREventEntriesReportForm::pnlCategory() const
{
    return ui_->pnlCategory;
}
QCheckBox* TQOREventEntriesReportForm::ErrorsCheckBox() const
{
    return ui_->ErrorsCheckBox;
}
QCheckBox* TQOREventEntriesReportForm::InfoCheckBox() const
{
    return ui_->InfoCheckBox;
}
QCheckBox* TQOREventEntriesReportForm::WarningsCheckBox() const
{
    return ui_->WarningsCheckBox;
}
QCheckBox* TQOREventEntriesReportForm::CritWarningsCheckBox() const
{
    return ui_->CritWarningsCheckBox;
}
TQORCalendarEdit* TQOREventEntriesReportForm::edtBeginDate() const
{
    return ui_->edtBeginDate;
}
TQORCalendarEdit* TQOREventEntriesReportForm::edtEndDate() const
{
    return ui_->edtEndDate;
}
TIncCombo* TQOREventEntriesReportForm::cbCategory() const
{
    return ui_->cbCategory;
}
TQORTestCustomCurrencyEditv3* TQOREventEntriesReportForm::edtErrors() const
{
    return ui_->edtErrors;
}
QPushButton* TQOREventEntriesReportForm::PrintButton() const
{
    return ui_->PrintButton;
}
QPushButton* TQOREventEntriesReportForm::CloseButton() const
{
    return ui_->CloseButton;
}
QPushButton* TQOREventEntriesReportForm::EditButton() const
{
    return ui_->EditButton;
}

}  // namespace qor::reports
