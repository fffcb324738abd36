/*
 * Leads the user through an import of DOS data as a wizard: choose the folder, export, read the
 * files, match banks and accounts, convert, and see the statistics. Entering a page starts its
 * work, and the reading and converting pages move on by themselves when done. The choices made in
 * the two bank grids go into the maps of the conversion object, which uses them together with the
 * dates and default account of the first page. Reading and converting run in the window's own
 * thread and let events through at each progress call, so buttons can be clicked in the middle of
 * them.
 */
#include "CRImportQorDosDataFrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <set>

#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "BBComboBBBanks.h"
#include "CRImportStatsFrme.h"
#include "CRRefreshCashReceipts.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSLoggers.h"
#include "KysGridComboColumn.h"
#include "QORCalendarEdit.h"
#include "QOREventEntriesReportFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"
#include "QorWizardPages.h"
#include "ui_CRImportQorDosDataFrm.h"

namespace fs = std::filesystem;

// One row of the bank grids: the DOS bank and the chosen bank and account.
class TCRImportDosBankRow : public TCustomModel {
public:
    static const ModelClass Class;
    std::string DosBankCode, DosBankName, VelnorBankName, VelnorBankAcct;

    const TPropertyTable& PublishedProperties() const override
    {
        // Built once and shared by the rows. Values travel as bytes in a QByteArray, so the text
        // is not decoded on its way to the grid and back.
        static const TPropertyTable table = [] {
            TPropertyTable t;
            auto text = [&t](const char* name, std::string TCRImportDosBankRow::*field) {
                t.Add(MakeProp<TCRImportDosBankRow>(
                    name, TTypeKind::tkLString, "string",
                    [field](const TCRImportDosBankRow& m) { return QVariant(QByteArray::fromStdString(m.*field)); },
                    [field](TCRImportDosBankRow& m, const QVariant& v) { m.*field = v.toByteArray().toStdString(); }));
            };
            // These names tie fields to grid columns: setUpGrid hands the same names, in lower
            // case, to the data source.
            text("DosBankCode", &TCRImportDosBankRow::DosBankCode);
            text("DosBankName", &TCRImportDosBankRow::DosBankName);
            text("VelnorBankName", &TCRImportDosBankRow::VelnorBankName);
            text("VelnorBankAcct", &TCRImportDosBankRow::VelnorBankAcct);
            return t;
        }();
        return table;
    }
};
const ModelClass TCRImportDosBankRow::Class{"TCRImportDosBankRow", &MakeModel<TCRImportDosBankRow>};

// The rows of one grid, published as "Rows" for the grid's rules.
class TCRImportDosBankRows : public TCustomModel {
public:
    TCustomModels Rows{TCRImportDosBankRow::Class};

    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            TPropInfo rows;
            rows.Name = "Rows";
            rows.Kind = TTypeKind::tkClass;
            rows.TypeName = "TCustomModels";
            rows.GetObject = [](const IQorPublished& o) -> IQorPublished* {
                // The getter receives a const object, but the grid has to change the rows behind
                // it, so the const is taken off here.
                return &const_cast<TCRImportDosBankRows&>(static_cast<const TCRImportDosBankRows&>(o)).Rows;
            };
            return TPropertyTable{rows};
        }();
        return table;
    }
    int Count() const { return Rows.Count(); }
    // The cast holds because Rows is created with the class TCRImportDosBankRow. The index must
    // lie between 0 and Count() - 1.
    TCRImportDosBankRow& Row(int index) const { return *static_cast<TCRImportDosBankRow*>(Rows.ModelAt(index)); }
    TCRImportDosBankRow& Add() { return *static_cast<TCRImportDosBankRow*>(Rows.AddModel()); }
};

namespace {

// The sub-folder of that name in any letter case; empty when there is none.
std::string dosFormSubFolder(const std::string& folder, std::string_view name)
{
    // A folder that is missing or cannot be opened gives no entries, and so the empty answer.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_directory(ec)) continue;
        const std::string n = entry.path().filename().string();
        if (qor::UpperAscii(n) == qor::UpperAscii(std::string(name))) return n;
    }
    return {};
}

bool dosFormNameLess(const std::string& a, const std::string& b)
{
    return qor::UpperAscii(a) < qor::UpperAscii(b);
}

std::set<std::string> dosFormUsedBankCodes(const TDosCRStorage& dos)
{
    // Codes are stored trimmed and in upper case; whoever looks one up has to bring it into the
    // same form first, or " ab" would not match "AB".
    std::set<std::string> used;
    for (const TDosCRSummaryCode& s : dos.SummaryCodes)
        if (!qor::TrimmedView(s.BankCode).empty()) used.insert(qor::UpperAscii(qor::Trimmed(s.BankCode)));
    return used;
}

}  // namespace

TDosCRStorage& DosCRStorage()
{
    // One storage for the whole program run. It outlives the form, so what was read stays in it,
    // and callbacks that point to a form must be taken out again.
    static TDosCRStorage storage;
    return storage;
}

TCRImportQorDosDataForm::TCRImportQorDosDataForm(QWidget* parent)
    : TQorNoGraphicWizardForm(parent),
      pages_(std::make_unique<Ui::CRImportQorDosDataPages>()),
      exec_(std::make_unique<TCRImportQorDosDataExec>(DosCRStorage(), StorageEventLogger())),
      bankRows_(std::make_unique<TCRImportDosBankRows>()),
      accountRows_(std::make_unique<TCRImportDosBankRows>())
{
    setObjectName(QStringLiteral("TCRImportQorDosDataForm"));
    btnNext_ = findChild<QPushButton*>(QStringLiteral("btnNext"));
    btnBack_ = findChild<QPushButton*>(QStringLiteral("btnBack"));
    btnFinish_ = findChild<QPushButton*>(QStringLiteral("btnFinish"));
    btnCancel_ = findChild<QPushButton*>(QStringLiteral("btnCancel"));
    setWindowTitle(QStringLiteral("Import QOR DOS Data"));
    SetDesignCaption(QStringLiteral("Import QOR DOS Data"));
    CaptionMode = 2;
    // The designed panels are first set up on a hidden widget, then each is placed in its wizard
    // page.
    auto* holder = new QWidget(this);
    holder->hide();
    pages_->setupUi(holder);
    QTabWidget* tabs = Pages();
    tabs->setTabText(0, QStringLiteral("DOS Folder"));
    PlaceInWizardPage(pages_->pnlMain, tabs->widget(0));
    // The object names given here are the ones page() and on() search for, so a renamed page must
    // be renamed there too. The order of these calls is the order of the wizard's steps.
    PlaceInWizardPage(pages_->pnlExport, AddPage(QStringLiteral("tbsExport"), QStringLiteral("Export")));
    PlaceInWizardPage(pages_->pnlProcessDOS, AddPage(QStringLiteral("tbsProcessDOS"), QStringLiteral("Loading")));
    PlaceInWizardPage(pages_->pnlBankGrid, AddPage(QStringLiteral("tbsBankGrid"), QStringLiteral("Banks")));
    PlaceInWizardPage(pages_->pnlBankAcctGrid,
                      AddPage(QStringLiteral("tbsBankAcctGrid"), QStringLiteral("Bank Accounts")));
    PlaceInWizardPage(pages_->pnlProcess, AddPage(QStringLiteral("tbsProcess"), QStringLiteral("Converting")));
    PlaceInWizardPage(pages_->pnlStats, AddPage(QStringLiteral("tbsStats"), QStringLiteral("Statistics")));
    tabs->setCurrentIndex(0);

    setUpGrid(*pages_->grdBanks, bankSource_, bankRules_, *bankRows_,
              {{"DosBankName", "Dos Bank Name", false, 260}, {"VelnorBankName", "Velnor Bank Name", true, 260}});
    setUpGrid(*pages_->grdBankAccts, accountSource_, accountRules_, *accountRows_,
              {{"DosBankCode", "Dos Bank Code", false, 90},
               {"DosBankName", "Dos Bank Name", false, 150},
               {"VelnorBankName", "Velnor Bank Name", false, 150},
               {"VelnorBankAcct", "Velnor Bank Acct", true, 150}});
    // The accounts offered depend on the bank of the focused row, so the list is filled anew
    // whenever the focus moves.
    connect(pages_->grdBankAccts, &TQorGridView::FocusedCellChanged, this,
            [this](int, int) { qor::CallGuarded([this] { FillBankAccountColumn(); }); });

    exec_->OnProgress = [this](TCRImportQorDosData& step) { ShowConversionProgress(step); };
    // Runs after the receipts are converted and refreshes the imported ones without asking the
    // user first.
    exec_->OnReceiptsConverted = [] {
        TCrRefreshCashReceipts refresh;
        refresh.AskFirst = false;
        refresh.RefreshImportedReceipts();
    };

    connect(pages_->btnBrowse, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnBrowseClick(); }); });
    connect(pages_->btnExportDOSCR, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnExportDOSCRClick(); }); });
    connect(pages_->btnExceptionReport, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnExceptionReportClick(); }); });
    // Finish and Cancel ask first, then close.
    disconnect(btnFinish_, &QPushButton::clicked, nullptr, nullptr);
    // Null for receiver and slot drops every handler connected so far, so this must come before
    // the form's own connections below.
    disconnect(btnCancel_, &QPushButton::clicked, nullptr, nullptr);
    connect(btnFinish_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnFinishClick(); }); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnCancelClick(); }); });
    connect(pages_->chkDisplayBanksNotInUse, &QCheckBox::toggled, this, [this] { UpdateUI(); });

    // The default dates come from the server's date, so they are set only when the storage is
    // active.
    if (KYDao::SuiteStorage().Active()) SetDefaultChoices();
    resize(620, 440);
    UpdateUI();
}

TCRImportQorDosDataForm::~TCRImportQorDosDataForm()
{
    // The storage lives on after the form; a callback left in it would call into a destroyed
    // object.
    DosCRStorage().OnReadProgress = nullptr;
    // The grids are child widgets and are destroyed after the form's members. They are cut loose
    // here so that they do not reach for rows and rules that are already gone.
    pages_->grdBanks->SetDataSource(nullptr);
    pages_->grdBankAccts->SetDataSource(nullptr);
}

void TCRImportQorDosDataForm::setUpGrid(TQorGridView& grid, TQORCXGDataSource*& source,
                                        std::unique_ptr<TQORBusinessRules>& rules, TCRImportDosBankRows& rows,
                                        std::initializer_list<TDosGridColumn> columns)
{
    // The form owns the source as its Qt parent; the caller's pointer only refers to it. The rules
    // belong to the caller's unique_ptr.
    source = new TQORCXGDataSource(this);
    int handle = 0;
    for (const TDosGridColumn& c : columns) {
        // Only the chosen bank and account are picked; the rest is shown.
        TQorGridColumn* column = grid.AddColumn(grid.objectName() + "_" + c.Name, QString::fromLatin1(c.Caption),
                                                c.Pick ? TQorGridEditorKind::Combo : TQorGridEditorKind::Text, c.Width);
        // Bindings count from 1 in the order of the property names added below, so the first
        // column is bound to the first name. Both must be added in the same pass to stay in step.
        column->Binding = ++handle;
        column->ReadOnly = !c.Pick;
        column->PostPopupValueOnTab = c.Pick;
        source->ColumnProperties().add(qor::LowerAscii(c.Name));
    }
    grid.ApplyColumns();
    rules = std::make_unique<TQORBusinessRules>(&rows);
    source->SetBusinessRules(rules.get());
    // Must be the name under which TCRImportDosBankRows publishes its list.
    source->SetCollectionPropertyName("Rows");
    source->SetCollection(&rows.Rows);
    grid.SetDataSource(source);
    // Rows are neither added nor deleted here: insert, append and delete go.
    for (int button : {6, 7, 8})
        if (QAbstractButton* b = grid.NavigatorButton(button)) b->hide();
}

QPushButton* TCRImportQorDosDataForm::NextButton() const
{
    return btnNext_;
}
QPushButton* TCRImportQorDosDataForm::BackButton() const
{
    return btnBack_;
}
QPushButton* TCRImportQorDosDataForm::FinishButton() const
{
    return btnFinish_;
}
QPushButton* TCRImportQorDosDataForm::CancelButton() const
{
    return btnCancel_;
}

QWidget* TCRImportQorDosDataForm::page(const char* name) const
{
    // Answers null when no page has that name.
    return Pages()->findChild<QWidget*>(QString::fromLatin1(name));
}

bool TCRImportQorDosDataForm::on(const char* pageName) const
{
    return ActivePage() && ActivePage()->objectName() == QLatin1String(pageName);
}

void TCRImportQorDosDataForm::closeLater(int result)
{
    // Closing is put off until the running handler has returned, since this is called from within
    // showing the form and changing its pages. With the form as context, the call is dropped if
    // the form is destroyed first.
    QTimer::singleShot(0, this, [this, result] { done(result); });
}

std::string TCRImportQorDosDataForm::dataFolder() const
{
    const std::string folder = qor::qStringToAnsi(pages_->edtFolder->text());
    // The folder's real spelling is used: "/dos" holding "data" gives "/dos/data/". Without such a
    // folder the name "DATA" is assumed, so the caller always gets a path ending in "/", to which
    // file names can be added directly.
    std::string data = dosFormSubFolder(folder, "DATA");
    if (data.empty()) data = "DATA";
    return (fs::path(folder) / data).string() + "/";
}

void TCRImportQorDosDataForm::SetDefaultChoices()
{
    int year = 0, month = 0, day = 0;
    KYDao::SuiteStorage().ServerDate().decodeDate(year, month, day);
    // Covers last year and this one: on a server date in 2024 the range runs from 1 January 2023
    // to 31 December 2024.
    pages_->edtBeginDate->SetDateValue(qor::DateTime::fromDate(year - 1, 1, 1));
    pages_->edtEndDate->SetDateValue(qor::DateTime::fromDate(year, 12, 31));
    BBBankAccountsConfigure().SetUpCombo(*pages_->cbBankAccount, false);
    pages_->cbBankAccount->clear();
}

void TCRImportQorDosDataForm::showEvent(QShowEvent* event)
{
    TQorNoGraphicWizardForm::showEvent(event);
    // Qt sends a show event each time the window is shown again; the questions of FormShow belong
    // to the first time.
    if (shown_) return;
    shown_ = true;
    qor::CallGuarded([this] { FormShow(); });
}

void TCRImportQorDosDataForm::FormShow()
{
    // Existing deposits end the import with no choice, while receipts leave the decision to the
    // user. Both ways out use closeLater, because the form is still being shown.
    if (exec_->HasDeposits()) {
        ShowMsgDialog(kDosHasDeposits, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        closeLater(QDialog::Rejected);
    } else if (exec_->HasOwnReceipts() && ShowMsgDialog(kDosHasReceipts, TMsgDlgType::mtConfirmation,
                                                        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) {
        closeLater(QDialog::Rejected);
    }
}

void TCRImportQorDosDataForm::FormStartupActionExecute()
{
    TQorNoGraphicWizardForm::FormStartupActionExecute();
    // The remembered folder is the DATA folder; the text shows its parent.
    std::string folder = exec_->DosDataFolder();
    // Cuts the five characters of "DATA/": "/dos/DATA/" becomes "/dos/". A text of five characters
    // or fewer leaves the field blank.
    folder = folder.size() > 5 ? folder.substr(0, folder.size() - 5) : std::string();
    pages_->edtFolder->setText(qor::ansiToQString(folder));
    CheckDataFolder(folder);
    // Looked up first so that running this action again does not list the entry twice.
    if (pages_->lstTables->findItems(QStringLiteral("Receipts"), Qt::MatchExactly).isEmpty())
        pages_->lstTables->addItem(QStringLiteral("Receipts"));
}

void TCRImportQorDosDataForm::CheckDataFolder(const std::string& folder)
{
    const bool data = !dosFormSubFolder(folder, "DATA").empty();
    const bool exe = !dosFormSubFolder(folder, "EXE").empty();
    FolderReady = data && exe;
    // The case with both folders missing is tested first, so one message covers it; null means
    // that both are there.
    const char* message = !data && !exe ? kDosNoDataExe : !data ? kDosNoData : !exe ? kDosNoExe : nullptr;
    if (message) ShowMsgDialog(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void TCRImportQorDosDataForm::btnBrowseClick()
{
    const std::string start = qor::qStringToAnsi(pages_->edtFolder->text());
    std::string chosen;
    // A ChooseFolder function, when set, takes the place of the dialog.
    if (ChooseFolder)
        chosen = ChooseFolder(start);
    else
        chosen = qor::qStringToAnsi(QFileDialog::getExistingDirectory(this, QStringLiteral("Select the DOS folder"),
                                                                      qor::ansiToQString(start)));
    // An empty answer means the dialog was cancelled, and the folder shown before stays.
    if (!chosen.empty()) {
        CheckDataFolder(chosen);
        // The field must be set before dataFolder() is called, which reads it. The folder is
        // stored even if the check failed; FolderReady then keeps Next disabled on this page.
        pages_->edtFolder->setText(qor::ansiToQString(chosen));
        exec_->StoreDosDataFolder(dataFolder());
    }
    UpdateUI();
}

void TCRImportQorDosDataForm::FormUpdateUIActionExecute()
{
    // The base class goes first, so that the settings below have the last word.
    TQorNoGraphicWizardForm::FormUpdateUIActionExecute();
    if (on("tbsMain")) {
        actNext->setEnabled(FolderReady);
        btnNext_->setEnabled(FolderReady);
    }
    // Back leads from the export page to the folder, and from the accounts
    // to the banks; nothing goes back past the reading or the conversion.
    const bool back = on("tbsExport") || on("tbsBankAcctGrid");
    actBack->setEnabled(back);
    btnBack_->setEnabled(back);
    // These two pages do their work on entry and move on by themselves, so Next has no use there.
    if (on("tbsProcessDOS") || on("tbsProcess")) {
        actNext->setEnabled(false);
        btnNext_->setEnabled(false);
    }
    // The conversion lets events through while it shows progress, so Cancel could be clicked in
    // the middle of it if it were left enabled.
    btnCancel_->setEnabled(!on("tbsStats") && !converting_);
}

bool TCRImportQorDosDataForm::CanChangePage(QWidget* fromPage, QWidget* toPage)
{
    // Prepares the export page before it appears. A failed check hides the export button and lists
    // the files not found, but the change of page is still allowed, since .ASC files from an
    // earlier export can be read without a new one.
    if (fromPage == page("tbsMain") && toPage == page("tbsExport")) {
        TQorFyl2Asc& exporter = exec_->Export;
        exporter.DataDir = dataFolder();
        const bool ready = exporter.CanExport();
        pages_->btnExportDOSCR->setEnabled(ready);
        pages_->btnExportDOSCR->setVisible(ready);
        pages_->pnlExportError->setVisible(!ready);
        if (!ready) {
            std::string text = kDosCannotExport;
            if (!exporter.DictionaryFound()) text += "\n" + exporter.DictionaryFile();
            if (!exporter.PassthruFound()) text += "\n" + exporter.PassthruFile();
            if (!exporter.SentinelFound()) text += "\n" + exporter.SentinelFile();
            pages_->lblExportError->setText(qor::ansiToQString(text));
        }
    }
    return true;
}

void TCRImportQorDosDataForm::DoAfterPageChange(QWidget* fromPage, QWidget* toPage)
{
    // Only these forward moves start work. Another pair, such as the way back from the accounts to
    // the banks, passes without effect.
    if (fromPage == page("tbsMain") && toPage == page("tbsExport"))
        enterExport();
    else if (fromPage == page("tbsExport") && toPage == page("tbsProcessDOS"))
        enterProcessDOS();
    else if (fromPage == page("tbsBankGrid") && toPage == page("tbsBankAcctGrid"))
        enterBankAcctGrid();
    else if (fromPage == page("tbsBankAcctGrid") && toPage == page("tbsProcess"))
        enterProcess();
}

void TCRImportQorDosDataForm::enterExport()
{
    // Cleared first, so that an emptied or unknown account code does not leave the default of an
    // earlier visit to the page.
    defaultBankId_ = 0;
    defaultBankAccount_.clear();
    defaultBankName_.clear();
    const std::string code = qor::Trimmed(pages_->cbBankAccount->Text());
    if (code.empty()) return;
    if (TBBBankAccount* account = TBBBankAccount::LookUpCode(code)) {
        defaultBankAccount_ = account->BankAccountCode();
        defaultBankId_ = account->BankId();
        if (TBBBank* bank = TBBBank::FindByKey(defaultBankId_)) defaultBankName_ = bank->Name();
    }
}

void TCRImportQorDosDataForm::btnExportDOSCRClick()
{
    exec_->RunDosExport();
}

bool TCRImportQorDosDataForm::MissingAscFiles()
{
    const std::string data = dataFolder();
    std::string list;
    // Collects all the missing files before showing one message. The names are looked up in any
    // letter case, as the export may write them in small letters.
    for (const char* name : {"BANKS.ASC", "SUMMARY.ASC", "TRANCODE.ASC", "QUIKCODE.ASC", "DEPTCODE.ASC", "NAMES.ASC",
                             "RECEIPTS.ASC", "TRANSACT.ASC"})
        if (DosFindFileNoCase(data, name).empty()) list += "\n" + data + name;
    if (list.empty()) return false;
    ShowMsgDialog(std::string(kDosFilesNotFound) + list, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return true;
}

void TCRImportQorDosDataForm::enterProcessDOS()
{
    // Without all the files nothing is read, and the user is put back on the export page.
    if (MissingAscFiles()) {
        Pages()->setCurrentWidget(page("tbsExport"));
        UpdateUI();
        return;
    }
    TDosCRStorage& dos = DosCRStorage();
    // Takes the callback out on each way out of this method, the early returns and exceptions
    // included.
    struct ReadScope {
        TDosCRStorage& dos;
        ~ReadScope() { dos.OnReadProgress = nullptr; }
    } scope{dos};
    dos.OnReadProgress = [this](TDosCRStorage& s) { ShowReadProgress(s); };
    dos.SetPath(dataFolder());
    dos.ReadReceiptFiles = true;
    // The storage is shared and may still hold the cancel mark of an earlier import.
    dos.CancelImport = false;
    actNext->setEnabled(false);
    btnNext_->setEnabled(false);
    try {
        dos.ReadAllFiles();
    } catch (const qor::EAbort&) {
        return;  // Cancel: the window is closing
    } catch (const ECriticalError& e) {
        ShowMsgDialog(e.Described(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        // The page change is still running, so the form is closed after it has returned.
        closeLater(QDialog::Rejected);
        return;
    }
    // A click on Cancel during the last progress call comes too late for the storage to notice;
    // the reading then ends normally with the mark set.
    if (CancelRequested) return;
    FillBankGrid();
    Pages()->setCurrentWidget(page("tbsBankGrid"));
    UpdateUI();
    // The form's own update rules switch Next on only for the folder page, so it is switched on
    // here after the page has changed.
    actNext->setEnabled(true);
    btnNext_->setEnabled(true);
}

void TCRImportQorDosDataForm::FillBankGrid()
{
    const TDosCRStorage& dos = DosCRStorage();
    const std::set<std::string> used = dosFormUsedBankCodes(dos);
    const bool all = pages_->chkDisplayBanksNotInUse->isChecked();
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const TDosCRBank& bank : dos.Banks) {
        if (qor::TrimmedView(bank.NameCode).empty()) continue;
        // Unless the box is checked, only banks that some summary code refers to are shown.
        if (!all && !used.count(qor::UpperAscii(qor::Trimmed(bank.BankCode)))) continue;
        const std::string name = TCRImportQorDosDataBanksExec::ShownBankName(bank);
        // One row for each shown name, whatever its letter case: "First Bank" and "FIRST BANK"
        // share a row, which keeps the spelling met first.
        if (seen.insert(qor::UpperAscii(name)).second) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), dosFormNameLess);
    bankRows_->Rows.ClearModels();
    for (const std::string& name : names) bankRows_->Add().DosBankName = name;
    bankSource_->SetCollection(&bankRows_->Rows);
    // Column indexes count from 0, so 1 is the Velnor bank name, the one column of this grid that
    // can be picked.
    if (KYDao::SuiteStorage().Active()) BBBanksConfigure().SetUpGridColumn(*pages_->grdBanks, 1, false);
    TKysGridComboColumn::Of(*pages_->grdBanks, 1)->SetSorted(true);
}

void TCRImportQorDosDataForm::SaveBankGrid()
{
    for (int i = 0; i < bankRows_->Count(); ++i) {
        const TCRImportDosBankRow& row = bankRows_->Row(i);
        // The key is the name as shown in the grid, the same text by which FillBankAccountGrid
        // looks the choice up.
        if (!row.DosBankName.empty() && !qor::TrimmedView(row.VelnorBankName).empty())
            exec_->Maps.BankNameChoices.AddValue(row.DosBankName, row.VelnorBankName);
    }
}

void TCRImportQorDosDataForm::enterBankAcctGrid()
{
    actNext->setEnabled(false);
    actBack->setEnabled(false);
    // Posting puts a value still in the editor into its row, so that saving includes the last
    // pick. Saving must come before the account grid is filled, because that grid reads the saved
    // choices.
    pages_->grdBanks->Post();
    SaveBankGrid();
    FillBankAccountGrid();
    UpdateUI();
    actNext->setEnabled(true);
    btnNext_->setEnabled(true);
}

void TCRImportQorDosDataForm::FillBankAccountGrid()
{
    const TDosCRStorage& dos = DosCRStorage();
    const std::set<std::string> used = dosFormUsedBankCodes(dos);
    const bool all = pages_->chkDisplayBanksNotInUse->isChecked();
    // Sorted as pointers into the storage, which must not be read anew while they are in use.
    std::vector<const TDosCRBank*> banks;
    for (const TDosCRBank& bank : dos.Banks)
        if (all || used.count(qor::UpperAscii(qor::Trimmed(bank.BankCode)))) banks.push_back(&bank);
    // The bank grid chose by the name it showed, so this grid shows the same name.
    std::stable_sort(banks.begin(), banks.end(), [](const TDosCRBank* a, const TDosCRBank* b) {
        // The stable sort leaves banks that show the same name in the order in which the storage
        // holds them.
        return dosFormNameLess(TCRImportQorDosDataBanksExec::ShownBankName(*a),
                               TCRImportQorDosDataBanksExec::ShownBankName(*b));
    });
    accountRows_->Rows.ClearModels();
    for (const TDosCRBank* bank : banks) {
        // Here each bank has its own row, so two codes under one name can get different accounts.
        // Banks without a name code, left out of the bank grid, are listed too.
        TCRImportDosBankRow& row = accountRows_->Add();
        row.DosBankCode = bank->BankCode;
        row.DosBankName = TCRImportQorDosDataBanksExec::ShownBankName(*bank);
        // The bank picked for this name comes first, then the bank of the default account from the
        // first page. If there is neither, the name stays blank and no accounts are offered.
        row.VelnorBankName = exec_->Maps.BankNameChoices.ValueOfOrBlank(row.DosBankName);
        if (row.VelnorBankName.empty()) row.VelnorBankName = defaultBankName_;
    }
    accountSource_->SetCollection(&accountRows_->Rows);
    TKysGridComboColumn::Of(*pages_->grdBankAccts, 3)->SetSorted(true);
    // Fills the list for the row focused now, without waiting for the focus to move.
    FillBankAccountColumn();
}

void TCRImportQorDosDataForm::FillBankAccountColumn()
{
    const int row = pages_->grdBankAccts->FocusedRow();
    // The grid may have no focused row, or one beyond the rows just filled in.
    if (row < 0 || row >= accountRows_->Count()) return;
    const std::string& name = accountRows_->Row(row).VelnorBankName;
    TBBBank* bank = qor::TrimmedView(name).empty() ? nullptr : TBBBank::FindByName(name);
    if (!bank) {
        // With no known bank the list is emptied, so that the accounts of the row focused before
        // cannot be picked for this one.
        TKysGridComboColumn::Of(*pages_->grdBankAccts, 3)->ClearItems();
        return;
    }
    SendTraceFmt("Row: '%d', BankCode: '%s', BankId: '%d'", {row, name, bank->BankId()});
    BBBankAccountsConfigure().SetUpGridColumnForBank(*pages_->grdBankAccts, 3, bank->BankId());
}

void TCRImportQorDosDataForm::SaveBankAccountGrid()
{
    for (int i = 0; i < accountRows_->Count(); ++i) {
        // Choices are kept by DOS bank code, not by name as in the bank grid, because each code
        // has a row of its own.
        const TCRImportDosBankRow& row = accountRows_->Row(i);
        if (!qor::TrimmedView(row.VelnorBankAcct).empty())
            exec_->Maps.BankAccountChoices.AddValue(row.DosBankCode, row.VelnorBankAcct);
    }
}

void TCRImportQorDosDataForm::enterProcess()
{
    // The files were read: they are converted whether or not the export ran here.
    pages_->grdBankAccts->Post();
    // Set before the work starts, since events handled during it may update the buttons, and this
    // mark is what keeps Cancel disabled.
    converting_ = true;
    actNext->setEnabled(false);
    btnNext_->setEnabled(false);
    btnCancel_->setEnabled(false);
    try {
        // The chosen accounts must be in the maps before the conversion begins.
        SaveBankAccountGrid();
        StartConversion();
    } catch (...) {
        // After a failure Cancel has to work again, so the mark is taken back before the error is
        // passed on.
        converting_ = false;
        UpdateUI();
        throw;
    }
    converting_ = false;
    LoadStatistics();
    Pages()->setCurrentWidget(page("tbsStats"));
    UpdateUI();
}

void TCRImportQorDosDataForm::StartConversion()
{
    TCRImportQorDosDataExec& e = *exec_;
    // The wizard offers no selection: each run converts all eight kinds of data.
    e.ImportQuickCodes = e.ImportBanks = e.ImportPreferences = e.ImportDepartments = e.ImportTranCodes =
        e.ImportSummaryCodes = e.ImportStandardNames = e.ImportReceipts = true;
    e.DefaultBankAccountCode = defaultBankAccount_;
    // A bank is passed on only together with an account; without one the id is 0.
    e.DefaultBankId = defaultBankAccount_.empty() ? 0 : defaultBankId_;
    e.ReceiptDateFrom = pages_->edtBeginDate->DateValue().days();
    e.ReceiptDateTo = pages_->edtEndDate->DateValue().days();
    e.ConvertAll();
}

void TCRImportQorDosDataForm::ShowConversionProgress(TCRImportQorDosData& step)
{
    pages_->pbMajor->setMaximum(8);
    pages_->pbMajor->setValue(step.StepNumber);
    pages_->lblMajor->setText(qor::ansiToQString(step.StepName));
    // A maximum of 0 would turn the bar into Qt's moving busy display, so an empty step counts as
    // 1 and shows 0 of 1. Values above the maximum are cut to it, because the bar ignores them: 12
    // rows of 10 shows as 10.
    pages_->pbMinor->setMaximum(std::max(step.RowsTotal, 1));
    pages_->pbMinor->setValue(std::min(step.RowsProcessed, pages_->pbMinor->maximum()));
    pages_->lblMinor->setText(QStringLiteral("Record %1 of %2").arg(step.RowsProcessed).arg(step.RowsTotal));
    // The conversion holds the window's thread, so the labels and bars are painted now, and
    // waiting events are handled by hand.
    repaint();
    QCoreApplication::processEvents();
}

void TCRImportQorDosDataForm::ShowReadProgress(TDosCRStorage& storage)
{
    // Hands a cancel over to the reader. The click itself is handled by processEvents at the end
    // of this method, so the storage learns of it at the next progress call.
    storage.CancelImport = CancelRequested;
    pages_->pbReadMajor->setMaximum(9);
    pages_->pbReadMajor->setValue(storage.StageNumber);
    pages_->lblReadMajor->setText(qor::ansiToQString(storage.StageName));
    pages_->pbReadMinor->setMaximum(std::max(storage.RecordsInFile, 1));
    pages_->pbReadMinor->setValue(std::min(storage.RecordsRead, pages_->pbReadMinor->maximum()));
    // The count is cut to the file's total, so the text does not show more records than there are.
    pages_->lblReadMinor->setText(QStringLiteral("Record %1 of %2")
                                      .arg(std::min(storage.RecordsRead, storage.RecordsInFile))
                                      .arg(storage.RecordsInFile));
    repaint();
    QCoreApplication::processEvents();
}

void TCRImportQorDosDataForm::LoadStatistics()
{
    std::vector<TDosStatisticsRow> rows;
    exec_->FillStatistics(rows);
    pages_->StatsFrame->Load(rows);
}

void TCRImportQorDosDataForm::btnExceptionReportClick()
{
    // Remembered so that Finish does not offer the report a second time.
    ReportViewed = true;
    qor::reports::ShowEventEntries(StorageEventLogger().ProcessId());
}

void TCRImportQorDosDataForm::btnFinishClick()
{
    // The question comes up only when there are errors and the report has not been opened. Both
    // answers go on to close the form; Yes shows the report first.
    if (pages_->StatsFrame->HasErrors && !ReportViewed &&
        ShowMsgDialog(kDosRejectedRows, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        btnExceptionReportClick();
    done(QDialog::Accepted);
}

void TCRImportQorDosDataForm::btnCancelClick()
{
    if (ShowMsgDialog(kDosCancelImport, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // This click may be handled while the files are still being read further down the call stack.
    // Closing the form does not stop that reading; the mark does, at the next progress call or on
    // the return to enterProcessDOS.
    CancelRequested = true;
    done(QDialog::Rejected);
}

void RegisterCRImportQorDosDataForm()
{
    RegisterFormClass(QorFormClassOf<TCRImportQorDosDataForm>());
}
