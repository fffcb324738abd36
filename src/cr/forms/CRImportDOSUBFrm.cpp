/*
 * Runs an import wizard through the pages tbsMain, tbsDefaults, tbsImport and tbsStats. Next does
 * the real work: as soon as it lands on tbsImport, the combo choices are copied into importer_,
 * the file is imported and the wizard steps on to the statistics. The importer reports progress
 * through a callback into this form, and its results are read back for the statistics, the report
 * and Finish. A run that throws sets refused_, which holds the wizard on tbsImport until the user
 * goes back.
 */
#include "CRImportDOSUBFrm.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "CRComboCodeTables.h"
#include "CRComboReceiptStatus.h"
#include "CRImportDOSUBUnit.h"
#include "CRImportDataFrme.h"
#include "CRImportQorDosDataUnit.h"
#include "CRRefreshCashReceipts.h"
#include "CRUserOption.h"
#include "CrTypes.h"
#include "IncCombo.h"
#include "KYSLoggers.h"
#include "KysComboCycleCode.h"
#include "QOREventEntriesReportDM.h"
#include "QOREventEntriesReportFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorControls.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorFormRegistry.h"
#include "QorLockWindow.h"
#include "QorWizardPages.h"
#include "ui_CRImportDOSUBFrm.h"

TCRImportDOSUBForm::TCRImportDOSUBForm(QWidget* parent)
    : TQorNoGraphicWizardForm(parent),
      pages_(std::make_unique<Ui::CRImportDOSUBPages>()),
      logger_(std::make_unique<TStorageLogger>())
{
    setObjectName(QStringLiteral("TCRImportDOSUBForm"));
    setWindowTitle(QString::fromLatin1(kCrImportDOSUBCaption));
    SetDesignCaption(QString::fromLatin1(kCrImportDOSUBCaption));
    CaptionMode = 0;
    // The generated panels need one parent for setupUi, so they are built on a hidden holder. Each
    // is then handed to its wizard page: the first to the tab the base already has, the others to
    // tabs added here.
    auto* holder = new QWidget(this);
    holder->hide();
    pages_->setupUi(holder);
    QTabWidget* tabs = Pages();
    tabs->setTabText(0, QString::fromLatin1(kCrImportDOSUBCaption));
    PlaceInWizardPage(pages_->pnlMain, tabs->widget(0));
    PlaceInWizardPage(pages_->pnlDefaults, AddPage(QStringLiteral("tbsDefaults"), QStringLiteral("Defaults")));
    PlaceInWizardPage(pages_->pnlImport, AddPage(QStringLiteral("tbsImport"), QStringLiteral("Import")));
    PlaceInWizardPage(pages_->pnlStats, AddPage(QStringLiteral("tbsStats"), QStringLiteral("Stats")));
    tabs->setCurrentIndex(0);

    SetUpDefaults();
    // The importer takes the logger by reference. logger_ is declared before importer_, so it is
    // created earlier and destroyed later.
    importer_ = std::make_unique<TCRImportDOSUB>(*logger_);
    importer_->OnImportStep = [this](TCRImportDOSUB& importer, int pass, int lines, int line) {
        ShowImportProgress(importer, pass, lines, line);
    };
    // This handler captures nothing of the form, so unlike OnImportStep it needs no clearing in
    // the destructor.
    importer_->OnRefreshReceipts = [](const std::vector<int32_t>& keys) {
        ScreenLock().ReleaseScreenLock();
        TCrRefreshCashReceipts refresh;
        refresh.RefreshListedReceipts(keys);
    };
    importer_->SetReviewMode(false);
    TCRImportDataFrame* frame = pages_->frameImport;
    // Must be set before SetDefaultFile, which looks up the remembered path under this section.
    frame->IniSection = "TCRImportDOSUBForm";
    frame->SetDefaultFile(DefaultDataFolder());
    qor::CallGuarded([frame] {
        qor::reports::TQOREventEntriesReportDataModule module;
        // Until a run replaces it, View Last Report shows the last process found for this category
        // and source.
        frame->LastReportProcess = module.LastEntryProcess(kCrImportDOSUBCategory, kCrImportDOSUBSource);
    });

    // The frame's buttons run through the wizard, which refreshes its buttons after them.
    frame->btnBrowse()->disconnect(frame);
    // The frame's constructor has connected both buttons to its own handlers; without these
    // disconnects one click would run a handler twice.
    frame->btnViewLastReport()->disconnect(frame);
    connect(frame->btnBrowse(), &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { frameImportbtnBrowseClick(); }); });
    connect(frame->btnViewLastReport(), &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { frameImportbtnViewLastReportClick(); }); });
    connect(pages_->ShowMeButton, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { ShowMeButtonClick(); }); });
    // Finish asks its question and finishes the transfer before the window closes.
    button("btnFinish")->disconnect();
    // done() stands after the guarded call, so an early return from btnFinishClick, such as the
    // one after a review, still closes the window.
    connect(button("btnFinish"), &QPushButton::clicked, this, [this] {
        qor::CallGuarded([this] { btnFinishClick(); });
        done(QDialog::Accepted);
    });
    // Connections from actNext to this form are dropped first, because actNextExecute below calls
    // the base step itself and a second handler could advance the wizard twice.
    disconnect(actNext, nullptr, this, nullptr);
    connect(actNext, &QAction::triggered, this, [this] { qor::CallGuarded([this] { actNextExecute(); }); });
    resize(600, 440);
    UpdateUI();
}

// findChild returns null for a name without a match, so the name must be exactly the one on the
// base form.
QPushButton* TCRImportDOSUBForm::button(const char* name) const
{
    // The wizard base's buttons, by the names its form gives them.
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

TCRImportDOSUBForm::~TCRImportDOSUBForm()
{
    // The step handler captures this form, and importer_ is destroyed only after this body, so the
    // link is cut while the form is still whole.
    if (importer_) importer_->OnImportStep = nullptr;
}

std::string TCRImportDOSUBForm::DefaultDataFolder()
{
    return qor::qStringToAnsi(QDir::homePath()) + "/ub/data/";
}

// Each list is filled before a key is selected in it. Payment method and department start from the
// user's options and the status from "not deposited"; the cycle code gets no preset here, and
// CheckPageLeave insists on one.
void TCRImportDOSUBForm::SetUpDefaults()
{
    CrPaymentTypesConfigure().SetUpCombo(*pages_->cbPaymentMethod);
    KysCycleCodeConfigure().SetUpCombo(*pages_->cbCycleCode);
    CrDepartmentsConfigure().SetUpCombo(*pages_->cbDepartment);
    CrReceiptStatusPlainConfigure().SetUpCombo(*pages_->cbStatus);
    SelectIncComboKey(*pages_->cbPaymentMethod, std::to_string(TCRUserOption::DefaultPaymentTypeKey()));
    SelectIncComboKey(*pages_->cbDepartment, std::to_string(TCRUserOption::DefaultDepartmentKey()));
    SelectIncComboKey(*pages_->cbStatus,
                      std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)));
}

void TCRImportDOSUBForm::FormActivate()
{
    if (QWidget* main = parentWidget()) main->update();
}

bool TCRImportDOSUBForm::event(QEvent* event)
{
    const bool handled = TQorNoGraphicWizardForm::event(event);
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return handled;
}

// Gives an empty string when no page is active, so the comparisons with page names simply don't
// match.
std::string TCRImportDOSUBForm::pageName() const
{
    QWidget* page = ActivePage();
    return page ? qor::qStringToAnsi(page->objectName()) : std::string();
}

// Checks only the step from tbsDefaults to tbsImport, so going back with blank combos is allowed.
// The messages are collected first and thrown together, so a user with two blank combos sees both
// at once.
void TCRImportDOSUBForm::CheckPageLeave(QWidget* fromPage, QWidget* toPage)
{
    if (!fromPage || !toPage || fromPage->objectName() != QLatin1String("tbsDefaults") ||
        toPage->objectName() != QLatin1String("tbsImport"))
        return;
    qor::StringList messages;
    auto blank = [](const TIncCombo* combo) { return KeyValueForComboBox(*combo).empty(); };
    if (blank(pages_->cbDepartment)) messages.add("You must enter a default department.");
    if (blank(pages_->cbStatus)) messages.add("You must enter a default status.");
    if (blank(pages_->cbPaymentMethod)) messages.add("You must enter a default payment method.");
    if (blank(pages_->cbCycleCode)) messages.add("You must enter a cycle code.");
    if (!messages.empty()) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

// Never returns false: a refused change leaves as the exception from CheckPageLeave, which carries
// the messages.
bool TCRImportDOSUBForm::CanChangePage(QWidget* fromPage, QWidget* toPage)
{
    CheckPageLeave(fromPage, toPage);
    return true;
}

// Takes the base step first and then acts on the page it reached. From tbsMain that is
// tbsDefaults, and only the buttons are refreshed. From tbsDefaults it is tbsImport, so the import
// runs within the same click and a second base step leads on to tbsStats.
void TCRImportDOSUBForm::actNextExecute()
{
    TQorNoGraphicWizardForm::actNextExecute();
    if (pageName() == "tbsImport") {
        // A key text of "12" becomes 12; text that std::stol can't convert throws and becomes 0.
        // The cycle code is passed on as text and doesn't go through here.
        auto key = [](const TIncCombo* combo) {
            try {
                return static_cast<int32_t>(std::stol(KeyValueForComboBox(*combo)));
            } catch (const std::exception&) {
                return 0;
            }
        };
        TCRImportDOSUB& importer = *importer_;
        importer.DepartmentKey = key(pages_->cbDepartment);
        importer.StatusKey = key(pages_->cbStatus);
        importer.PaymentTypeKey = key(pages_->cbPaymentMethod);
        importer.CycleCode = KeyValueForComboBox(*pages_->cbCycleCode);
        // Replaces the false set in the constructor, so the radio button's state at this moment
        // decides between review and transfer.
        importer.SetReviewMode(pages_->frameImport->ReviewChosen());
        const std::string file = TCRImportDOSUB::FindFileNoCase(pages_->frameImport->FileName());
        // With an error_code the file check returns false instead of throwing, so a path that
        // can't be examined gets the same message as a missing file. No import runs then, but the
        // wizard still moves on to the statistics.
        std::error_code error;
        if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
            ShowMsgDialog(kCrImportNoRecords, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        } else {
            try {
                importer.ImportFile(file);
            } catch (...) {
                // Nothing of the run was stored: the page says so and offers
                // Back and Cancel; the error itself is shown as it passes on.
                showRefused(true);
                // Leaving by the exception skips the second base step, so the wizard stays on
                // tbsImport, where refused_ keeps Next disabled.
                throw;
            }
            if (importer.LineCount() == 0)
                ShowMsgDialog(DosFormatText(kCrImportEmptyFile, {file}), TMsgDlgType::mtInformation,
                              {TMsgDlgBtn::mbOK});
        }
        pages_->frameImport->LastReportProcess = importer.LoggerProcessId();
        TQorNoGraphicWizardForm::actNextExecute();
    }
    UpdateUI();
}

void TCRImportDOSUBForm::ShowImportProgress(TCRImportDOSUB&, int pass, int lines, int line)
{
    pages_->pbPass->setValue(pass);
    pages_->lblPass->setText(pass == 1 ? QStringLiteral("Validating Data") : QStringLiteral("Importing Data"));
    pages_->pbMinor->setMaximum(lines);
    pages_->pbMinor->setValue(line);
    pages_->lblMinor->setText(QString::number(line) + QStringLiteral(" of ") + QString::number(lines));
    // Lets the bars and labels repaint while actNextExecute is still waiting for ImportFile to
    // return.
    QApplication::processEvents();
}

void TCRImportDOSUBForm::FormUpdateUIActionExecute()
{
    TQorNoGraphicWizardForm::FormUpdateUIActionExecute();
    if (!pages_) return;
    const std::string page = pageName();
    // tbsDefaults has no branch here and keeps the states set by the base. Back is enabled on
    // tbsImport but not on tbsMain, and Next is off only after a refused run.
    if (page == "tbsMain" || page == "tbsImport") {
        actBack->setEnabled(page == "tbsImport");
        actNext->setEnabled(page == "tbsMain" || !refused_);
        button("btnCancel")->setEnabled(true);
        button("btnFinish")->setEnabled(false);
        pages_->frameImport->btnViewLastReport()->setEnabled(!pages_->frameImport->LastReportProcess.empty());
    } else if (page == "tbsStats") {
        // The text is rebuilt from the importer at each refresh, so no other code has to keep it
        // up to date.
        qor::StringList lines;
        importer_->WriteStatistics(lines);
        QStringList text;
        for (int i = 0; i < lines.count(); ++i) text << qor::ansiToQString(lines[i]);
        pages_->memStats->setPlainText(text.join(QLatin1Char('\n')));
        actBack->setEnabled(false);
        actNext->setEnabled(false);
        button("btnFinish")->setEnabled(true);
        button("btnCancel")->setEnabled(true);
    }
}

void TCRImportDOSUBForm::DoAfterPageChange(QWidget*, QWidget* toPage)
{
    // Back from a refused run: the next run starts afresh.
    if (refused_ && toPage && toPage->objectName() != QLatin1String("tbsImport")) showRefused(false);
    // The comparison with ActivePage() limits this to a switch that really ended on the import
    // page.
    if (toPage && toPage == ActivePage() && toPage->objectName() == QLatin1String("tbsImport")) tbsImportEnter();
}

void TCRImportDOSUBForm::showRefused(bool refused)
{
    // Set before UpdateUI, because FormUpdateUIActionExecute reads it to decide whether Next is
    // enabled.
    refused_ = refused;
    pages_->lblImporting->setText(QString::fromLatin1(refused ? kCrImportRefused : kCrImportImporting));
    pages_->pbMinor->setVisible(!refused);
    if (refused) {
        pages_->lblPass->clear();
        pages_->lblMinor->clear();
    }
    UpdateUI();
}

void TCRImportDOSUBForm::tbsImportEnter()
{
    UpdateUI();
}

void TCRImportDOSUBForm::ShowMeButtonClick()
{
    // Keeps btnFinishClick from asking about the rejected rows once the report has been requested
    // here.
    ReportViewed = true;
    pages_->frameImport->ReportForm().ShowProcessEntries(importer_->LoggerProcessId(), kCrImportReportTitle);
}

void TCRImportDOSUBForm::btnFinishClick()
{
    TCRImportDOSUB& importer = *importer_;
    if (importer.RowsRejected() > 0 && !ReportViewed) {
        const std::string question =
            DosFormatText(kCrImportRejectedQuestion, {std::to_string(importer.RowsRejected())});
        if (ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
            pages_->frameImport->ReportForm().PrintProcessEntries(importer.LoggerProcessId(), kCrImportReportTitle);
        return;
    }
    // Only a committed transfer is done with its file; after a refused one the
    // file stays for a corrected run.
    if (importer.ReviewMode() || !importer.TransferCommitted()) return;
    importer.RefreshSavedReceipts();
    // Uses the same lookup as actNextExecute, so a name typed in another case leads to the file
    // that was imported.
    const std::string file = TCRImportDOSUB::FindFileNoCase(pages_->frameImport->FileName());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return;
    // The new name stays in the same folder: "receipts.asc" becomes "receipts.done", and a name
    // without an extension gains one.
    const std::string done = std::filesystem::path(file).replace_extension(".done").string();
    CopyLzExpanded(file, done, true);
    // Comes after the copy, so an exception from the copy leaves the original in place. A failed
    // removal doesn't throw; the file then stays beside its copy.
    std::filesystem::remove(file, error);
}

// Takes the handler as a member pointer so that both frame buttons share one scope guard, whose
// destructor refreshes the buttons once the handler is through.
void TCRImportDOSUBForm::runFrameButton(void (TCRImportDataFrame::*handler)())
{
    // The buttons follow the frame's state also when the handler fails.
    struct After {
        TCRImportDOSUBForm& form;
        ~After() { form.UpdateUI(); }
    } after{*this};
    (pages_->frameImport->*handler)();
}

void TCRImportDOSUBForm::frameImportbtnBrowseClick()
{
    runFrameButton(&TCRImportDataFrame::btnBrowseClick);
}

void TCRImportDOSUBForm::frameImportbtnViewLastReportClick()
{
    runFrameButton(&TCRImportDataFrame::btnViewLastReportClick);
}

TCRImportDataFrame* TCRImportDOSUBForm::frameImport() const
{
    return pages_->frameImport;
}
// Searches all levels below the tab widget and returns null when nothing has that name.
QWidget* TCRImportDOSUBForm::Page(const char* name) const
{
    return Pages()->findChild<QWidget*>(QString::fromLatin1(name));
}
TIncCombo* TCRImportDOSUBForm::cbDepartment() const
{
    return pages_->cbDepartment;
}
TIncCombo* TCRImportDOSUBForm::cbStatus() const
{
    return pages_->cbStatus;
}
TIncCombo* TCRImportDOSUBForm::cbCycleCode() const
{
    return pages_->cbCycleCode;
}
TIncCombo* TCRImportDOSUBForm::cbPaymentMethod() const
{
    return pages_->cbPaymentMethod;
}
QProgressBar* TCRImportDOSUBForm::pbPass() const
{
    return pages_->pbPass;
}
QLabel* TCRImportDOSUBForm::lblPass() const
{
    return pages_->lblPass;
}
QProgressBar* TCRImportDOSUBForm::pbMinor() const
{
    return pages_->pbMinor;
}
QLabel* TCRImportDOSUBForm::lblMinor() const
{
    return pages_->lblMinor;
}
QLabel* TCRImportDOSUBForm::lblImporting() const
{
    return pages_->lblImporting;
}
QPushButton* TCRImportDOSUBForm::ShowMeButton() const
{
    return pages_->ShowMeButton;
}
QPlainTextEdit* TCRImportDOSUBForm::memStats() const
{
    return pages_->memStats;
}
// The four wizard buttons belong to the base form and not to pages_, so they are looked up by name
// at each call.
QPushButton* TCRImportDOSUBForm::NextButton() const
{
    return button("btnNext");
}
QPushButton* TCRImportDOSUBForm::BackButton() const
{
    return button("btnBack");
}
QPushButton* TCRImportDOSUBForm::FinishButton() const
{
    return button("btnFinish");
}
QPushButton* TCRImportDOSUBForm::CancelButton() const
{
    return button("btnCancel");
}

void RegisterCrImportDOSUBForm()
{
    RegisterFormClass(QorFormClassOf<TCRImportDOSUBForm>());
}
