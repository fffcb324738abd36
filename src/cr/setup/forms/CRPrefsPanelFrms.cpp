/*
 * Provides three preference panels, each a form that holds one frame filling it. The general and
 * workstation frames load their controls from TCRUserOption when the panel is built and write them
 * back when the dialog commits the panel. The accounts frame has no load or store of its own: it
 * is bound to the organisation's option rules, and the binding manager moves its values. The
 * workstation frame also writes its drawer choices for the length of a drawer test and then puts
 * the earlier options back.
 */
#include "CRPrefsPanelFrms.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "CRAuthenticationDefs.h"
#include "CRComboCodeTables.h"
#include "CRComboDefaultDate.h"
#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRTranCodeComboLink.h"
#include "CRUserOption.h"
#include "CrCashDrawer.h"
#include "IncCombo.h"
#include "KYSAccountLabels.h"
#include "KysComboAccounts.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorComboPrinters.h"
#include "QorSetControlColors.h"
#include "QorSetControlEditMode.h"
#include "QorText.h"
#include "ui_CRPrefsPanelGeneralFrame.h"
#include "ui_CRPrefsPanelUserConfigFrame.h"
#include "ui_CrPrefsPanelAccountsFrame.h"

namespace {

// The two drawer captions double as keys: the type box is filled with them, and its text is
// compared with them to tell which drawer is chosen. List and comparisons must keep using the same
// constants.
constexpr const char* kCrPrefsDrawerReceipt = "Receipt Printer";
constexpr const char* kCrPrefsDrawerUsb = "USB";
constexpr const char* kCrPrefsOposDriver = "OPOS Driver";
constexpr const char* kCrPrefsSharedChecking = "Checking account(s) are shared by more than one fund";
constexpr const char* kCrPrefsControlledByAp = " (controlled by AP)";

// The panel's frame fills the panel.
template <class Frame>
Frame* crPrefsHoldFrame(QWidget& panel)
{
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel becomes the frame's Qt parent and deletes it, so the plain frame pointer kept by
    // each form needs no delete and lives as long as the panel's children do.
    auto* frame = new Frame(&panel);
    layout->addWidget(frame);
    return frame;
}

// Only captions are added, with no parallel values as in the receipt-print list, so a choice from
// such a list is known by its text alone.
void crPrefsFillList(TIncCombo& combo, const std::vector<std::string>& items)
{
    TIncComboEngine& e = combo.Engine();
    e.ReplaceItems([&] {
        for (const std::string& item : items) e.Items().Add(item);
    });
}

// The counterpart of the ansiToQString calls that fill the edits: options hold ANSI strings while
// the controls hold Qt strings.
std::string crPrefsText(const QLineEdit* edit)
{
    return qor::qStringToAnsi(edit->text());
}

}  // namespace

// --- General -------------------------------------------------------------------

TCRPrefsPanelGeneralFrame::TCRPrefsPanelGeneralFrame(QWidget* parent)
    : TQORFrame(parent),
      ui_(std::make_unique<Ui::CRPrefsPanelGeneralFrame>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    ui_->setupUi(this);
    ui_->edtNbrreceiptstoprint->setValidator(new QIntValidator(0, 99, ui_->edtNbrreceiptstoprint));
    ui_->edtNbrreceiptstoprint->setAlignment(Qt::AlignRight);
    connect(ui_->edtNbrreceiptstoprint, &QLineEdit::editingFinished, this,
            [this] { edtNbrreceiptstoprintBeforeExit(); });
    // The clicked signal comes from the user's action and not from setChecked, so loading the
    // options does not run this handler. The first enabling is therefore done by RefreshControls
    // when the panel is shown.
    connect(ui_->ckbEndorseReceivedChecksYnBool, &QCheckBox::clicked, this, [this] { EnableEndorsementControls(); });
    connect(ui_->ckbShowAdvancedGLEntries, &QCheckBox::clicked, this, [this] { EnableEndorsementControls(); });
}

TCRPrefsPanelGeneralFrame::~TCRPrefsPanelGeneralFrame() = default;

// The accessors from here on hand out the frame's own widgets; callers must not delete them or
// keep them beyond the life of the frame.
QLineEdit* TCRPrefsPanelGeneralFrame::edtNbrreceiptstoprint() const
{
    return ui_->edtNbrreceiptstoprint;
}
TIncCombo* TCRPrefsPanelGeneralFrame::cbPrintreceiptoption() const
{
    return ui_->cbPrintreceiptoption;
}
QLineEdit* TCRPrefsPanelGeneralFrame::edtEndorseAddnlText() const
{
    return ui_->edtEndorseAddnlText;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorseReceivedChecksYnBool() const
{
    return ui_->ckbEndorseReceivedChecksYnBool;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorsePrintOrganization() const
{
    return ui_->ckbEndorsePrintOrganization;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorsePrintDepositorName() const
{
    return ui_->ckbEndorsePrintDepositorName;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorsePrintBankName() const
{
    return ui_->ckbEndorsePrintBankName;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorsePrintBankAccount() const
{
    return ui_->ckbEndorsePrintBankAccount;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorsePrintDateTime() const
{
    return ui_->ckbEndorsePrintDateTime;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbEndorsePrintReceiptNbr() const
{
    return ui_->ckbEndorsePrintReceiptNbr;
}
QCheckBox* TCRPrefsPanelGeneralFrame::ckbShowAdvancedGLEntries() const
{
    return ui_->ckbShowAdvancedGLEntries;
}

void TCRPrefsPanelGeneralFrame::ShowUserOptions()
{
    TIncComboEngine& print = ui_->cbPrintreceiptoption->Engine();
    print.UseValues = true;
    print.ReplaceItems([&] {
        // The order matters: the switch below picks rows by index, 0 for Always, 1 for Ask and 2
        // for Never. Caption and value are added in step, so that both lists use the same index
        // for one choice.
        static const std::pair<const char*, const char*> printChoices[] = {
            {"Always", "always"}, {"Ask", "ask"}, {"Never", "never"}};
        for (const auto& [caption, value] : printChoices) {
            print.Items().Add(caption);
            print.Values().Add(value);
        }
    });
    print.SetListSorted(false);

    ui_->edtNbrreceiptstoprint->setText(QString::number(TCRUserOption::ReadReceiptCopies()));
    switch (TCRUserOption::ReadPrintReceiptOption()) {
        case TCrPrintReceiptOption::proAlways:
            ui_->cbPrintreceiptoption->SelectItem(0);
            break;
        case TCrPrintReceiptOption::proNever:
            ui_->cbPrintreceiptoption->SelectItem(2);
            break;
        // Ask, and an option value that is neither of the two above, shows as row 1.
        // StoreUserOptions falls back the same way, so a text other than Always or Never is stored
        // as proAsk.
        default:
            ui_->cbPrintreceiptoption->SelectItem(1);
    }
    ui_->ckbEndorseReceivedChecksYnBool->setChecked(TCRUserOption::ReadEndorseChecks());
    ui_->edtEndorseAddnlText->setText(qor::ansiToQString(TCRUserOption::ReadEndorsementText()));
    ui_->ckbEndorsePrintBankName->setChecked(TCRUserOption::ReadEndorsePrintBankName());
    ui_->ckbEndorsePrintBankAccount->setChecked(TCRUserOption::ReadEndorsePrintBankAccount());
    ui_->ckbEndorsePrintDateTime->setChecked(TCRUserOption::ReadEndorsePrintDateTime());
    ui_->ckbEndorsePrintDepositorName->setChecked(TCRUserOption::ReadEndorsePrintDeptDepositName());
    ui_->ckbEndorsePrintOrganization->setChecked(TCRUserOption::ReadEndorsePrintOrganization());
    ui_->ckbEndorsePrintReceiptNbr->setChecked(TCRUserOption::ReadEndorsePrintReceiptNbr());
    ui_->ckbShowAdvancedGLEntries->setChecked(TCRUserOption::ReadShowAdvancedGL());
}

void TCRPrefsPanelGeneralFrame::StoreUserOptions()
{
    TCRUserOption::WriteReceiptCopies(ui_->edtNbrreceiptstoprint->text().trimmed().toInt());
    // The choice is read back by its caption and not by its lower-case value, so a renamed caption
    // in ShowUserOptions has to be renamed here too; otherwise that choice would be stored as
    // proAsk.
    const std::string print = ui_->cbPrintreceiptoption->Text();
    TCRUserOption::WritePrintReceiptOption(print == "Always"  ? TCrPrintReceiptOption::proAlways
                                           : print == "Never" ? TCrPrintReceiptOption::proNever
                                                              : TCrPrintReceiptOption::proAsk);
    TCRUserOption::WriteEndorseChecks(ui_->ckbEndorseReceivedChecksYnBool->isChecked());
    TCRUserOption::WriteEndorsementText(crPrefsText(ui_->edtEndorseAddnlText));
    TCRUserOption::WriteEndorsePrintBankName(ui_->ckbEndorsePrintBankName->isChecked());
    TCRUserOption::WriteEndorsePrintBankAccount(ui_->ckbEndorsePrintBankAccount->isChecked());
    TCRUserOption::WriteEndorsePrintDateTime(ui_->ckbEndorsePrintDateTime->isChecked());
    TCRUserOption::WriteEndorsePrintDeptDepositName(ui_->ckbEndorsePrintDepositorName->isChecked());
    TCRUserOption::WriteEndorsePrintOrganization(ui_->ckbEndorsePrintOrganization->isChecked());
    TCRUserOption::WriteEndorsePrintReceiptNbr(ui_->ckbEndorsePrintReceiptNbr->isChecked());
    TCRUserOption::WriteShowAdvancedGL(ui_->ckbShowAdvancedGLEntries->isChecked());
}

void TCRPrefsPanelGeneralFrame::RefreshControls()
{
    EnableEndorsementControls();
}

// Ties the seven endorsement details to the main endorsement check box. It runs when the panel is
// shown and again after clicks, and it looks only at the current state of the controls, so
// repeating it does no harm.
void TCRPrefsPanelGeneralFrame::EnableEndorsementControls()
{
    const bool endorse = ui_->ckbEndorseReceivedChecksYnBool->isChecked();
    QWidget* const controls[] = {ui_->edtEndorseAddnlText,          ui_->ckbEndorsePrintOrganization,
                                 ui_->ckbEndorsePrintDepositorName, ui_->ckbEndorsePrintBankName,
                                 ui_->ckbEndorsePrintBankAccount,   ui_->ckbEndorsePrintDateTime,
                                 ui_->ckbEndorsePrintReceiptNbr};
    for (QWidget* control : controls) {
        // With endorsement off the details are blanked as well as locked. Ticking the box again
        // unlocks them but does not bring the old entries back, and StoreUserOptions writes
        // whatever they show at that time.
        if (!endorse) editMode_->BlankControls(control);
        editMode_->SwitchControls(control, endorse);
    }
}

// The validator accepts 0 to 99, so a typed 0 gets as far as this handler, which turns it into 1.
// A typed 3 is left as it is.
void TCRPrefsPanelGeneralFrame::edtNbrreceiptstoprintBeforeExit()
{
    if (ui_->edtNbrreceiptstoprint->text().trimmed().toInt() == 0) ui_->edtNbrreceiptstoprint->setText("1");
}

// The frame is made in the initialiser list, after the base has built the widget that becomes its
// parent. The options are read once, here; showing the panel again does not reload them, so
// unsaved edits survive a visit to another category.
TCrPrefsPanelGeneralForm::TCrPrefsPanelGeneralForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), frame_(crPrefsHoldFrame<TCRPrefsPanelGeneralFrame>(*this))
{
    setObjectName("CrPrefsPanelGeneralForm");
    frame_->ShowUserOptions();
    PanelScreenColors().ApplyStandardColors(this);
}

// Either right is enough, because these options belong to the user and not to the organisation.
// The accounts panel, which edits the shared options row, asks for the setup right alone.
bool TCrPrefsPanelGeneralForm::PanelPermits()
{
    return UserCanSetup() || UserCanAddReceipts();
}

void TCrPrefsPanelGeneralForm::FormShow()
{
    frame_->RefreshControls();
}

// The cash-receipts dialog reaches this through ApplyOtherPanels, after the options row has been
// saved. A refused check or failed save therefore leaves the user options unwritten, and a panel
// that was never created is not committed at all.
void TCrPrefsPanelGeneralForm::CommitPanel()
{
    TQorCategoryDetailPanelForm::CommitPanel();
    frame_->StoreUserOptions();
}

// --- User configuration -------------------------------------------------------------

TCRPrefsPanelUserConfigFrame::TCRPrefsPanelUserConfigFrame(QWidget* parent)
    : TQORFrame(parent),
      ui_(std::make_unique<Ui::CRPrefsPanelUserConfigFrame>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    ui_->setupUi(this);
    // The line edit owns the action that this addAction overload creates, so the pointer is needed
    // only for naming and connecting it.
    QAction* browse =
        ui_->edtDLLPathFileName->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName("actDLLPathFileNameButton");
    connect(browse, &QAction::triggered, this, [this] { edtDLLPathFileNameButtonClick(); });
    ui_->cbCashDrawerType->OnChange = [this](TIncCombo&) { cbCashDrawerTypeChange(); };
    // A failing test is rethrown by btnTestClick once it has restored the options. The guard takes
    // that exception here, since one must not escape from a Qt slot into the event loop.
    connect(ui_->btnTest, &QPushButton::clicked, this, [this] { qor::CallGuarded([&] { btnTestClick(); }); });
}

TCRPrefsPanelUserConfigFrame::~TCRPrefsPanelUserConfigFrame() = default;

TIncCombo* TCRPrefsPanelUserConfigFrame::cbReceiptPrinter() const
{
    return ui_->cbReceiptPrinter;
}
TIncCombo* TCRPrefsPanelUserConfigFrame::cbEndorsementPrinter() const
{
    return ui_->cbEndorsementPrinter;
}
TIncCombo* TCRPrefsPanelUserConfigFrame::cbCashDrawerType() const
{
    return ui_->cbCashDrawerType;
}
TIncCombo* TCRPrefsPanelUserConfigFrame::cbDriverType() const
{
    return ui_->cbDriverType;
}
QLabel* TCRPrefsPanelUserConfigFrame::lblDriverType() const
{
    return ui_->lblDriverType;
}
QLineEdit* TCRPrefsPanelUserConfigFrame::edtDLLPathFileName() const
{
    return ui_->edtDLLPathFileName;
}
QPushButton* TCRPrefsPanelUserConfigFrame::btnTest() const
{
    return ui_->btnTest;
}
TIncCombo* TCRPrefsPanelUserConfigFrame::cbDepartment() const
{
    return ui_->cbDepartment;
}
TIncCombo* TCRPrefsPanelUserConfigFrame::cbPaymentType() const
{
    return ui_->cbPaymentType;
}

// Lists are set up before stored choices are put into them. The drawer part depends on its order
// most: the type is selected first, then the dependent controls are arranged for it, and last the
// path and the driver are filled in.
void TCRPrefsPanelUserConfigFrame::ShowUserOptions()
{
    crPrefsFillList(*ui_->cbCashDrawerType, {kCrPrefsDrawerReceipt, kCrPrefsDrawerUsb});
    ui_->cbCashDrawerType->Engine().CanBeBlank = true;
    QorPrintersConfigure().SetUpCombo(*ui_->cbReceiptPrinter, true);
    QorPrintersConfigure().SetUpCombo(*ui_->cbEndorsementPrinter, true);
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbDepartment);
    CrPaymentTypesConfigure().SetUpCombo(*ui_->cbPaymentType);

    ui_->cbDepartment->AssignText(TCRUserOption::ReadDefaultDepartment());
    ui_->cbPaymentType->AssignText(TCRUserOption::ReadDefaultPaymentType());
    switch (TCRUserOption::ReadCashDrawerType()) {
        case TCrCashDrawerType::cdtReceipt:
            ui_->cbCashDrawerType->SelectItem(0);
            break;
        case TCrCashDrawerType::cdtUsb:
            ui_->cbCashDrawerType->SelectItem(1);
            break;
        // No selected row stands for no drawer; the box then has no caption to match, and
        // writeDrawerChoices stores cdtNone.
        default:
            ui_->cbCashDrawerType->SelectItem(-1);
    }
    ui_->cbReceiptPrinter->AssignText(TCRUserOption::ReadReceiptPrinter());
    ui_->cbEndorsementPrinter->AssignText(TCRUserOption::ReadEndorsementPrinter());
    // This needs the drawer type selected and the receipt printers listed, because it branches on
    // the one and copies the other. It must also come before the path and driver are set: it
    // refills the driver list, and with no drawer type it clears both.
    EnableDrawerControls();
    ui_->edtDLLPathFileName->setText(qor::ansiToQString(TCRUserOption::ReadCashDrawerDLL()));
    const std::string type = ui_->cbCashDrawerType->Text();
    // One box serves two options. For a receipt-printer drawer it shows the CashDrawerDriver
    // option, for a USB drawer the CashDrawerPrinter option. writeDrawerChoices uses the same
    // pairing, so the two methods have to change together.
    if (type == kCrPrefsDrawerReceipt)
        ui_->cbDriverType->AssignText(TCRUserOption::ReadCashDrawerDriver());
    else if (type == kCrPrefsDrawerUsb)
        ui_->cbDriverType->AssignText(TCRUserOption::ReadCashDrawerPrinter());
}

// Arranges the drawer controls for one of three states. Receipt Printer gives a choice of printers
// with path and test off; USB gives a fixed driver with path and test on; with neither, the driver
// is blanked and the path cleared. It runs on loading and after each change of the type box.
void TCRPrefsPanelUserConfigFrame::EnableDrawerControls()
{
    const std::string type = ui_->cbCashDrawerType->Text();
    const bool receipt = type == kCrPrefsDrawerReceipt;
    const bool usb = type == kCrPrefsDrawerUsb;
    ui_->lblDriverType->setText(receipt ? "Printer:" : "Driver Type:");
    TIncCombo* driver = ui_->cbDriverType;
    editMode_->SwitchControls(driver, receipt || usb);
    driver->setFocusPolicy(receipt || usb ? Qt::StrongFocus : Qt::NoFocus);
    ui_->edtDLLPathFileName->setEnabled(usb);
    editMode_->SwitchControls(ui_->btnTest, usb);
    ui_->btnTest->setEnabled(usb);
    ui_->btnTest->setFocusPolicy(usb ? Qt::StrongFocus : Qt::NoFocus);
    if (usb) {
        crPrefsFillList(*driver, {kCrPrefsOposDriver});
        driver->SelectItem(0);
        // The driver box was unlocked above for both drawer types. Here it has a single entry,
        // already selected, so it is locked again.
        editMode_->SwitchControls(driver, false);
    } else if (receipt) {
        // The entries are copied from the receipt-printer box as they stand now. No row is
        // selected here: on loading, ShowUserOptions assigns the stored printer afterwards.
        crPrefsFillList(*driver, ui_->cbReceiptPrinter->Items().Texts());
    } else {
        editMode_->BlankControls(driver);
        driver->SelectItem(-1);
        // The path is cleared only when there is no drawer. Changing from USB to Receipt Printer
        // disables the edit but keeps its text, which writeDrawerChoices then still stores.
        ui_->edtDLLPathFileName->clear();
    }
}

void TCRPrefsPanelUserConfigFrame::cbCashDrawerTypeChange()
{
    EnableDrawerControls();
}

// Writes the drawer controls to the user options, both for a real save and for a test. Of the
// driver and printer options it writes only the one that goes with the chosen type and leaves the
// other untouched, so a caller that wants no leftover must blank them first, as StoreUserOptions
// does.
void TCRPrefsPanelUserConfigFrame::writeDrawerChoices()
{
    const std::string type = ui_->cbCashDrawerType->Text();
    if (type == kCrPrefsDrawerReceipt) {
        TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtReceipt);
        TCRUserOption::WriteCashDrawerDriver(ui_->cbDriverType->Text());
    } else if (type == kCrPrefsDrawerUsb) {
        TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtUsb);
        TCRUserOption::WriteCashDrawerPrinter(ui_->cbDriverType->Text());
    } else {
        TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtNone);
    }
    if (qor::Trimmed(type).empty()) TCRUserOption::WriteCashDrawerType(TCrCashDrawerType::cdtNone);
    TCRUserOption::WriteCashDrawerDLL(crPrefsText(ui_->edtDLLPathFileName));
}

// The department the box holds: its row's; a box holding no row (a
// type-ahead box reads its rows only when typed in) holds the department its
// text names. None for the "<Add New>" row and for a text of no department.
const TCRDepartment* TCRPrefsPanelUserConfigFrame::heldDepartment() const
{
    const TIncCombo& box = *ui_->cbDepartment;
    if (box.ItemIndex() < 0) return TCRDepartment::LookUpByName(box.Text());
    // A key of 0 or below stands for no department, so a row with key 12 is looked up by that key
    // while a row with key 0 gives null.
    const int32_t id = CrComboKey(box);
    return id > 0 ? TCRDepartment::FindByKey(id) : nullptr;
}

void TCRPrefsPanelUserConfigFrame::StoreUserOptions()
{
    const TCRDepartment* department = heldDepartment();
    // The name is stored and not the key, matching ShowUserOptions, which puts the stored text
    // straight into the box. Without a department the default becomes empty, so a mistyped name is
    // not kept.
    TCRUserOption::WriteDefaultDepartment(department ? department->DeptName() : std::string());
    TCRUserOption::WriteDefaultPaymentType(ui_->cbPaymentType->Text());
    // Both are blanked because writeDrawerChoices fills at most one. After a change from USB to
    // Receipt Printer, for example, the printer option would otherwise still hold OPOS Driver.
    TCRUserOption::WriteCashDrawerDriver("");
    TCRUserOption::WriteCashDrawerPrinter("");
    writeDrawerChoices();
    TCRUserOption::WriteReceiptPrinter(ui_->cbReceiptPrinter->Text());
    TCRUserOption::WriteEndorsementPrinter(ui_->cbEndorsementPrinter->Text());
}

void TCRPrefsPanelUserConfigFrame::edtDLLPathFileNameButtonClick()
{
    // The captions of the filter stay those of the drawer makers' libraries;
    // the pattern also takes this platform's shared libraries.
    const QString file = QFileDialog::getOpenFileName(this, QString(), ui_->edtDLLPathFileName->text(),
                                                      "DLL File (*.dll *.so);;All Files (*)");
    // A cancelled file dialog returns an empty name, and the path already entered is then kept.
    if (!file.isEmpty()) ui_->edtDLLPathFileName->setText(file);
}

// Lets the user try the drawer with choices that are not yet saved. CreateDrawer takes no
// arguments, so the choices are put into the user options for the call, and the earlier values are
// written back whether the drawer opens or fails.
void TCRPrefsPanelUserConfigFrame::btnTestClick()
{
    const std::string driver = TCRUserOption::ReadCashDrawerDriver();
    const std::string printer = TCRUserOption::ReadCashDrawerPrinter();
    const TCrCashDrawerType type = TCRUserOption::ReadCashDrawerType();
    const std::string dll = TCRUserOption::ReadCashDrawerDLL();
    // writeDrawerChoices does not write the open signal or the port; they are kept and put back
    // along with the four options it can change.
    const std::string openSignal = TCRUserOption::ReadCashDrawerOpenSignal();
    const std::string port = TCRUserOption::ReadCashDrawerPort();
    const auto restore = [&] {
        TCRUserOption::WriteCashDrawerDriver(driver);
        TCRUserOption::WriteCashDrawerPrinter(printer);
        TCRUserOption::WriteCashDrawerType(type);
        TCRUserOption::WriteCashDrawerDLL(dll);
        TCRUserOption::WriteCashDrawerOpenSignal(openSignal);
        TCRUserOption::WriteCashDrawerPort(port);
    };
    try {
        writeDrawerChoices();
        // No drawer from the factory means nothing is opened and no error is raised. The drawer
        // lives only for this statement, so it is destroyed before the options are restored.
        if (std::unique_ptr<ICrCashDrawer> drawer = TCrCashDrawerFactory::CreateDrawer()) drawer->Open();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

TCRPrefsPanelUserConfigForm::TCRPrefsPanelUserConfigForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), frame_(crPrefsHoldFrame<TCRPrefsPanelUserConfigFrame>(*this))
{
    setObjectName("CRPrefsPanelUserConfigForm");
    PanelScreenColors().ApplyStandardColors(this);
    frame_->ShowUserOptions();
}

bool TCRPrefsPanelUserConfigForm::PanelPermits()
{
    // A clerk sets his own workstation: a receipt cannot be added before its
    // default payment method is set here.
    return UserCanSetup() || UserCanAddReceipts();
}

void TCRPrefsPanelUserConfigForm::CommitPanel()
{
    TQorCategoryDetailPanelForm::CommitPanel();
    frame_->StoreUserOptions();
}

// --- Accounts ----------------------------------------------------------------------

TCrPrefsPanelAccountsFrame::TCrPrefsPanelAccountsFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CrPrefsPanelAccountsFrame>())
{
    ui_->setupUi(this);
    ApplyAccountLabels();
}

TCrPrefsPanelAccountsFrame::~TCrPrefsPanelAccountsFrame() = default;

// The accessors of the accounts frame give access to the controls only. Their values travel
// through the binding manager, which pulls them into the option rules and refreshes them from
// there.
TIncCombo* TCrPrefsPanelAccountsFrame::cbDuetoactivitycodeStr() const
{
    return ui_->cbDuetoactivitycodeStr;
}
TIncCombo* TCrPrefsPanelAccountsFrame::cbDuetoaccountcodeStr() const
{
    return ui_->cbDuetoaccountcodeStr;
}
QLineEdit* TCrPrefsPanelAccountsFrame::edtDuetosubacctcodeStr() const
{
    return ui_->edtDuetosubacctcodeStr;
}
TIncCombo* TCrPrefsPanelAccountsFrame::cbDuefromactivitycodeStr() const
{
    return ui_->cbDuefromactivitycodeStr;
}
TIncCombo* TCrPrefsPanelAccountsFrame::cbDuefromaccountcodeStr() const
{
    return ui_->cbDuefromaccountcodeStr;
}
QLineEdit* TCrPrefsPanelAccountsFrame::edtDuefromsubacctcodeStr() const
{
    return ui_->edtDuefromsubacctcodeStr;
}
TIncCombo* TCrPrefsPanelAccountsFrame::cbCrClearingActivityCodeStr() const
{
    return ui_->cbCrClearingActivityCodeStr;
}
TIncCombo* TCrPrefsPanelAccountsFrame::cbCrClearingAccountCodeStr() const
{
    return ui_->cbCrClearingAccountCodeStr;
}
QLineEdit* TCrPrefsPanelAccountsFrame::edtCrClearingSubAcctCodeStrBlank() const
{
    return ui_->edtCrClearingSubAcctCodeStrBlank;
}
QLabel* TCrPrefsPanelAccountsFrame::lblSharedChecking() const
{
    return ui_->lblSharedChecking;
}
QRadioButton* TCrPrefsPanelAccountsFrame::ckbSharedCheckingAccntsYesBool() const
{
    return ui_->ckbSharedCheckingAccntsYesBool;
}
QRadioButton* TCrPrefsPanelAccountsFrame::ckbSharedCheckingAccntsNoBool() const
{
    return ui_->ckbSharedCheckingAccntsNoBool;
}
QRadioButton* TCrPrefsPanelAccountsFrame::rbPosttoGLViaReceipts() const
{
    return ui_->rbPosttoGLViaReceipts;
}
QRadioButton* TCrPrefsPanelAccountsFrame::rbPosttoGLViaDeposits() const
{
    return ui_->rbPosttoGLViaDeposits;
}
QRadioButton* TCrPrefsPanelAccountsFrame::rbPosttoGLNone() const
{
    return ui_->rbPosttoGLNone;
}
TIncCombo* TCrPrefsPanelAccountsFrame::cbDefaultDateOption() const
{
    return ui_->cbDefaultDateOption;
}
QRadioButton* TCrPrefsPanelAccountsFrame::rbUseTransmittalYesBool() const
{
    return ui_->rbUseTransmittalYesBool;
}
QRadioButton* TCrPrefsPanelAccountsFrame::rbUseTransmittalNoBool() const
{
    return ui_->rbUseTransmittalNoBool;
}
QLabel* TCrPrefsPanelAccountsFrame::lblActivityHeading() const
{
    return ui_->lblActivityHeading;
}
QLabel* TCrPrefsPanelAccountsFrame::lblAccountHeading() const
{
    return ui_->lblAccountHeading;
}
QLabel* TCrPrefsPanelAccountsFrame::lblSubHeading() const
{
    return ui_->lblSubHeading;
}

// Replaces the three column headings with the configured account terms. Without labels, or where a
// single caption is empty, the heading from the form design stays: if only LongAccountCaption is
// filled, only the account heading changes.
void TCrPrefsPanelAccountsFrame::ApplyAccountLabels()
{
    const TKYSAccountLabels* labels = KYSAccountLabels();
    if (!labels) return;
    if (!labels->LongDepartmentCaption.empty())
        ui_->lblActivityHeading->setText(qor::ansiToQString(labels->LongDepartmentCaption));
    if (!labels->LongAccountCaption.empty())
        ui_->lblAccountHeading->setText(qor::ansiToQString(labels->LongAccountCaption));
    if (!labels->ShortSubAccountCaption.empty())
        ui_->lblSubHeading->setText(qor::ansiToQString(labels->ShortSubAccountCaption));
}

void TCrPrefsPanelAccountsFrame::SetUpCombos()
{
    // One set serves all three account boxes: a due-to account is a liability and a due-from
    // account an asset, so both types are needed.
    const TKysAccountTypes current{TKysAccountType::atCurrentAssets, TKysAccountType::atCurrentLiabilities};
    for (TIncCombo* combo :
         {ui_->cbDuetoactivitycodeStr, ui_->cbDuefromactivitycodeStr, ui_->cbCrClearingActivityCodeStr})
        KysActivityCodeConfigure().SetUpCombo(*combo, false);
    for (TIncCombo* combo : {ui_->cbDuetoaccountcodeStr, ui_->cbDuefromaccountcodeStr, ui_->cbCrClearingAccountCodeStr})
        KysAccountCodeConfigure().SetUpCombo(*combo, current, false);
    CrDefaultDateConfigure().SetUpCombo(*ui_->cbDefaultDateOption);
}

// Decides whether the shared-checking choice can be edited here. When the sync call returns false,
// the caption gains the suffix "(controlled by AP)" and both radio buttons are disabled. Without
// bound option rules the plain caption is shown and the buttons stay enabled.
void TCrPrefsPanelAccountsFrame::ShowSharedCheckingState()
{
    // Starting from the constant each time keeps the suffix from being added twice when the panel
    // is shown again.
    std::string caption = kCrPrefsSharedChecking;
    bool editable = true;
    if (auto* rules = dynamic_cast<TCROptionBusinessRules*>(BoundRules()))
        if (!rules->DataObject().SyncSharedCheckingFromPayables(CurrentApOption())) {
            caption += kCrPrefsControlledByAp;
            editable = false;
        }
    ui_->lblSharedChecking->setText(qor::ansiToQString(caption));
    for (QRadioButton* button : {ui_->ckbSharedCheckingAccntsYesBool, ui_->ckbSharedCheckingAccntsNoBool})
        button->setEnabled(editable);
}

// Limits binding to the option rules, the type that ShowSharedCheckingState casts to when it asks
// for the data object.
bool TCrPrefsPanelAccountsFrame::AcceptsRules(TQORCustomBusinessRules* rules)
{
    return dynamic_cast<TCROptionBusinessRules*>(rules) != nullptr;
}

TCrPrefsPanelAccountsForm::TCrPrefsPanelAccountsForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), frame_(crPrefsHoldFrame<TCrPrefsPanelAccountsFrame>(*this))
{
    setObjectName("CrPrefsPanelAccountsForm");
    // The lists are set up at construction, so they are in place before the binder can attach this
    // panel and refresh its values.
    frame_->SetUpCombos();
    PanelScreenColors().ApplyStandardColors(this);
}

bool TCrPrefsPanelAccountsForm::PanelPermits()
{
    return UserCanSetup();
}

void TCrPrefsPanelAccountsForm::FormShow()
{
    // The dialog calls FormShow after BindPanel, when the rules are normally bound. With the suite
    // storage closed the binder has no rules to attach; the metadata step is then skipped, and the
    // shared-checking state copes without them.
    if (frame_->BoundRules()) frame_->RefreshControlMetadata(this);
    frame_->ShowSharedCheckingState();
}
