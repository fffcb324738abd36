/*
 * Drives the detail panel of the receipt editor: header fields, lines, paid amounts, ledger
 * preview and deposit information. Handlers reach the receipt through BoundReceipt, which is null
 * when none is bound. Typed check details are kept beside the receipt in amountRcvdOptions_ until
 * UpdateRecord passes them to the business rules; showing or starting a record clears them. Adding
 * or editing lines requires a department, tested in the grid handlers and in eventFilter.
 * LoadCombos fills the code lists and registers the frame once as a reload listener, which the
 * destructor undoes.
 */
#include "CRMRWDetailFrme.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "BBComboBBBankAccounts.h"
#include "CRComboCodeTables.h"
#include "CRComboQuickCode.h"
#include "CRComboTranCodes.h"
#include "CRMRWAmountRcvdFrm.h"
#include "CRMRWPayerFrme.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRUserOption.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysComboAccounts.h"
#include "QORCalendarEdit.h"
#include "QORCurrencyEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorLockWindow.h"
#include "QorText.h"
#include "QorUIFrame.h"
#include "ui_CRMRWDetailFrme.h"

namespace {

constexpr int kMrwAppendButton = 7;
constexpr int kMrwMemoLimit = 1024;

// One runner is shared by all frames. It is created on first use, so it can be set before any
// frame exists.
TCRMRWDetailFrame::TransactionWindowRunner& mrwTransactionWindow()
{
    static TCRMRWDetailFrame::TransactionWindowRunner runner;
    return runner;
}
// Empty until set; btnCheckDetailsClick then opens the dialog itself through RunCheckDetails.
TCRMRWDetailFrame::CheckDetailsRunner& mrwCheckDetails()
{
    static TCRMRWDetailFrame::CheckDetailsRunner runner;
    return runner;
}
// Empty until set; cbQuickCodeCloseUp then lets the receipt load the quick code's lines itself.
TCRMRWDetailFrame::QuickCodeFill& mrwQuickCodeFill()
{
    static TCRMRWDetailFrame::QuickCodeFill fill;
    return fill;
}

// The preview's zero debits and credits show as empty cells.
class TCrMrwRemoveZeroDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The value is formatted first and the text parsed back, so the test goes by what would be
    // shown: "0.00" becomes an empty cell, "12.50" stays. The model's value is not touched.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        if (text.trimmed().isEmpty() || TextToCurr(qor::qStringToAnsi(text)).isZero()) return {};
        return text;
    }
};

// The picture laid over the header of a voided receipt.
QPixmap mrwVoidPicture()
{
    QPixmap picture(220, 90);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(200, 0, 0));
    pen.setWidth(6);
    painter.setPen(pen);
    // The 6 pixel pen reaches 3 pixels beyond the rectangle on each side: from 1 to 219 across and
    // 1 to 89 down, so the frame is not cut off by the 220 by 90 picture.
    painter.drawRoundedRect(QRectF(4, 4, 212, 82), 10, 10);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(56);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 220, 90), Qt::AlignCenter, QStringLiteral("VOID"));
    return picture;
}

// Accepts null and answers false, so a caller can pass a control straight in before it moves the
// focus there.
bool mrwCanFocus(const QWidget* control)
{
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

}  // namespace

// Only ever widens the column: built at 100, it becomes 130 if the largest amount needs 130 and
// stays 100 if it needs 90. The amount column must already exist, and the measure follows the font
// the table has at the time of the call.
void CrFitLineAmountColumn(TQorGridView& grid)
{
    QTableView& table = *grid.TableView();
    const QString largest = qor::ansiToQString(CurrToDisplay(kCrLargestLineAmount));
    // The cell's text margins and a little air on both sides.
    const int needed = table.fontMetrics().horizontalAdvance(largest) +
                       2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    TQorGridColumn* amount = grid.Column(mrwColAmount);
    amount->Width = std::max(amount->Width, needed);
    grid.ApplyColumns();
}

void TCRMRWDetailFrame::SetTransactionWindowRunner(TransactionWindowRunner runner)
{
    mrwTransactionWindow() = std::move(runner);
}
// An empty runner brings back the frame's own dialog.
void TCRMRWDetailFrame::SetCheckDetailsRunner(CheckDetailsRunner runner)
{
    mrwCheckDetails() = std::move(runner);
}
void TCRMRWDetailFrame::SetQuickCodeFill(QuickCodeFill fill)
{
    mrwQuickCodeFill() = std::move(fill);
}

TCRMRWDetailFrame::TCRMRWDetailFrame(QWidget* parent)
    : TKYSUIFrame(parent),
      ui_(std::make_unique<Ui::CRMRWDetailFrame>()),
      amountRcvdOptions_(std::make_unique<TAmountRcvdOptions>())
{
    ui_->setupUi(this);
    // The grids come first: the menus attach to the line table, and LoadCombos below fills its
    // transaction code column.
    buildGrids();
    buildMenus();
    ui_->imgVoid->setPixmap(mrwVoidPicture());
    // The picture lies over the header controls; clicks must pass through it to reach them.
    ui_->imgVoid->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui_->imgVoid->hide();
    connect(ui_->btnCheckDetails, &QToolButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnCheckDetailsClick(); }); });
    connect(ui_->btnVoidReason2, &QToolButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnVoidReason2Click(); }); });
    // The box keeps its row when its list is filled again (a line, an
    // amount, a reload): only a close on the clerk's choice loads the lines.
    // Any other close (Escape, a click elsewhere) changes nothing, and shows
    // again the quick code the clerk had before moving in the list.
    ui_->cbQuickCode->OnCloseUp = [this](TIncCombo& combo) {
        if (combo.CloseUpChoseRow()) {
            qor::CallGuarded([this] { cbQuickCodeCloseUp(); });
        } else if (combo.Engine().Edited()) {
            qor::CallGuarded([&combo] { combo.Engine().RevertText(); });
        }
    };
    connect(ui_->memMemo, &QPlainTextEdit::textChanged, this, [memo = ui_->memMemo] {
        const QString text = memo->toPlainText();
        // setPlainText fires textChanged again. The second pass finds exactly 1024 characters and
        // returns here, which ends the recursion. A pasted text of 1500 characters keeps its first
        // 1024.
        if (text.size() <= kMrwMemoLimit) return;
        memo->setPlainText(text.left(kMrwMemoLimit));
        // Replacing the text puts the cursor at the start, so it is moved to the end for the clerk
        // to go on from there.
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        memo->setTextCursor(end);
    });
    // Leaving a tab binds its controls; the tab control keeps the focus.
    connect(ui_->pgcDetails, &TQorPageControl::Changing, this, [this](QWidget* oldPage) {
        rememberedTab_ = oldPage;
        ui_->pgcDetails->setFocus();
    });
    // The preview page has no layout for its button; eventFilter places it again on each resize of
    // the page.
    ui_->tbsGLPreview->installEventFilter(this);
    ui_->pgcDetails->setCurrentIndex(0);
    rememberedTab_ = ui_->pgcDetails->currentWidget();
    // Stays hidden until RefreshControlMetadata finds a deposited receipt.
    ui_->pgcDetails->setTabVisible(ui_->pgcDetails->indexOf(ui_->tbsDepositInfo), false);
    // The code lists come from the database, so without an active storage the frame is built with
    // its combos unfilled.
    if (KYDao::SuiteStorage().Active()) LoadCombos();
    SetControlStates(false);
}

TCRMRWDetailFrame::~TCRMRWDetailFrame()
{
    // The code tables keep a pointer to this frame. The list must match the registrations in
    // LoadCombos, or a reload would call a destroyed frame.
    if (listening_) {
        CrDepartmentsConfigure().RemoveReloadListener(this);
        CrQuickCodesConfigure().RemoveReloadListener(this);
        CrTranCodesConfigure().RemoveReloadListener(this);
        KysLedgerAccountConfigure().RemoveReloadListener(this);
        BBBankAccountsConfigure().RemoveReloadListener(this);
        CrPaymentTypesConfigure().RemoveReloadListener(this);
    }
    // The handlers capture this frame, and the grid, a child widget, is deleted after the frame's
    // members.
    ui_->cxgCRReceiptDetails->OnBeforePost = nullptr;
    ui_->cxgCRReceiptDetails->OnNavigatorButtonClick = nullptr;
}

void TCRMRWDetailFrame::buildGrids()
{
    TQorGridView* grid = ui_->cxgCRReceiptDetails;
    // Other methods find these columns through the mrwCol constants, so the order of the calls and
    // the constants must agree.
    grid->AddColumn("cxgCRReceiptDetails_TransactionCode", "Trans Code", TQorGridEditorKind::Combo, 120);
    grid->AddColumn("cxgCRReceiptDetails_Quantity", "Qty", TQorGridEditorKind::Number, 60);
    // Narrow enough that the lines fit the editor beside the task list of a
    // screen 1024 pixels wide, the amount shown whole (CrFitLineAmountColumn).
    grid->AddColumn("cxgCRReceiptDetails_Description", "Description", TQorGridEditorKind::Text, 220);
    grid->AddColumn("cxgCRReceiptDetails_Amount", "Amount", TQorGridEditorKind::Money, 100);
    grid->AddColumn("cxgCRReceiptDetails_Memo", "Memo", TQorGridEditorKind::ButtonEdit, 150);
    grid->Column(mrwColTransCode)->PostPopupValueOnTab = true;
    grid->ApplyColumns();
    CrFitLineAmountColumn(*grid);
    gridUtils_.AttachTableView(grid);
    gridUtils_.SetNavigatorHints();
    // The grid helper uses the same blank test as RemoveEmptyLines, so both agree on what an empty
    // line is.
    gridUtils_.OnTestRow = [this](int row, bool& blank) { blank = LineRowIsBlank(row); };
    grid->OnBeforePost = [this](TQorGridView& view) { ValidateGridRowBeforePost(view); };
    grid->OnNavigatorButtonClick = [this](TQorGridView&, int button, bool& handled) {
        NavigatorButtonClick(button, handled);
    };
    connect(grid, &TQorGridView::Entering, this, [this] { qor::CallGuarded([this] { cxgCRReceiptDetailsEnter(); }); });
    connect(grid, &TQorGridView::EditorKeyDown, this, [this](int key, int column) {
        // Noted even when the lines can't be edited, because HandleDetailCellFocus passes on the
        // direction in which the clerk is moving.
        backtab_ = key == Qt::Key_Backtab;
        if (editing_) gridUtils_.HandleGridKey(key, column);
    });
    connect(grid, &TQorGridView::FocusedCellChanged, this, [this](int row, int column) {
        const int previous = lastColumn_;
        // Stored before the handler runs: if the handler moves the focus within the grid, the
        // nested call must see this column as the previous one.
        lastColumn_ = column;
        qor::CallGuarded([&] { cxgCRReceiptDetailsFocusedItemChanged(previous, row, column); });
    });
    connect(grid, &TQorGridView::CellButtonClicked, this, [this](int, int column) {
        if (column != mrwColMemo) return;
        qor::CallGuarded([this] { gridUtils_.EditMemoCell(QApplication::focusWidget()); });
    });
    // Key presses arrive at the table itself, while double clicks and newly created cell editors
    // show up at its viewport, so eventFilter needs both.
    grid->TableView()->installEventFilter(this);
    grid->TableView()->viewport()->installEventFilter(this);

    TQorGridView* preview = ui_->cxgGLPreview;
    preview->AddColumn("cxgGLPreview_AccountStr", "Account", TQorGridEditorKind::Text, 280);
    preview->AddColumn("cxgGLPreview_DrAmount", "Debit", TQorGridEditorKind::Money, 100);
    preview->AddColumn("cxgGLPreview_CrAmount", "Credit", TQorGridEditorKind::Money, 100);
    preview->AddColumn("cxgGLPreview_Memo", "Memo", TQorGridEditorKind::Text, 220);
    preview->ApplyColumns();
    // Columns 1 and 2 are Debit and Credit. The table does not take ownership of a delegate, so
    // the grid is made the parent and deletes it.
    for (int c : {1, 2}) preview->TableView()->setItemDelegateForColumn(c, new TCrMrwRemoveZeroDelegate(preview));
    preview->Navigator()->hide();

    TQorGridView* deposits = ui_->cxgCRDepositInfoForReceipts;
    deposits->AddColumn("cxgCRDepositInfoForReceipts_DepositDate", "Deposit Date", TQorGridEditorKind::Date, 100);
    deposits->AddColumn("cxgCRDepositInfoForReceipts_DepositBank", "Deposit_Bank", TQorGridEditorKind::Text, 180);
    deposits->AddColumn("cxgCRDepositInfoForReceipts_DepositBankAccount", "Deposit Bank Account",
                        TQorGridEditorKind::Text, 160);
    deposits->AddColumn("cxgCRDepositInfoForReceipts_Reconciled", "Reconciled", TQorGridEditorKind::Text, 90);
    deposits->ApplyColumns();
    deposits->Navigator()->hide();
    for (TQorGridView* view : {preview, deposits}) editMode_.SwitchGridView(*view, false, false, false);
}

// Builds two menus: one for the table's cells and one for the text box of an open cell editor.
// Both reset the description through the same handler.
void TCRMRWDetailFrame::buildMenus()
{
    pmRevertDescr_ = new QMenu(this);
    pmRevertDescr_->setObjectName("pmRevertDescr");
    QAction* reset = pmRevertDescr_->addAction("Reset Description");
    reset->setObjectName("miResetDescription");
    connect(reset, &QAction::triggered, this, [this] { qor::CallGuarded([this] { miResetDescriptionClick(); }); });
    ui_->cxgCRReceiptDetails->TableView()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->cxgCRReceiptDetails->TableView(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) {
                // The table reports the position in viewport coordinates, so it is mapped from the
                // viewport; mapping from the table would be off by the header.
                pmRevertDescr_->popup(ui_->cxgCRReceiptDetails->TableView()->viewport()->mapToGlobal(at));
            });

    pmGridFields_ = new QMenu(this);
    pmGridFields_->setObjectName("pmGridFields");
    QAction* reset2 = pmGridFields_->addAction("Rest Description");
    reset2->setObjectName("miResetDescription2");
    connect(reset2, &QAction::triggered, this, [this] { qor::CallGuarded([this] { miResetDescriptionClick(); }); });
    pmGridFields_->addSeparator();
    const auto editing = [this](const char* caption, std::function<void(QLineEdit&)> command) {
        QAction* action = pmGridFields_->addAction(caption);
        // The text box is looked up when the command is chosen, not when the menu is built,
        // because cell editors come and go. If no line edit has the focus, nothing happens.
        connect(action, &QAction::triggered, this, [command = std::move(command)] {
            if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) command(*edit);
        });
    };
    editing("Undo", [](QLineEdit& e) { e.undo(); });
    pmGridFields_->addSeparator();
    editing("Cut", [](QLineEdit& e) { e.cut(); });
    editing("Copy", [](QLineEdit& e) { e.copy(); });
    editing("Paste", [](QLineEdit& e) { e.paste(); });
    editing("Delete", [](QLineEdit& e) { e.del(); });
    pmGridFields_->addSeparator();
    editing("Select All", [](QLineEdit& e) { e.selectAll(); });
}

// The editor may be a line edit itself or contain one, as a combo may. The custom menu policy
// doubles as a mark that the box is already connected, so a second call for the same box does not
// open the menu twice.
void TCRMRWDetailFrame::gridEditorCreated(QWidget* editor)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) edit = editor->findChild<QLineEdit*>();
    if (!edit || edit->contextMenuPolicy() == Qt::CustomContextMenu) return;
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, edit](const QPoint& at) { pmGridFields_->popup(edit->mapToGlobal(at)); });
}

void TCRMRWDetailFrame::LoadCombos()
{
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbCrdeptid);
    CrPaymentTypesConfigure().SetUpCombo(*ui_->cbCrPaymentTypeId);
    const TCRReceipt* receipt = BoundReceipt();
    // Department 0 stands for no bound receipt.
    const int32_t dept = receipt ? receipt->CrDeptId() : 0;
    setUpQuickCodes(dept);
    CrTranCodesConfigure().SetUpGridColumn(*ui_->cxgCRReceiptDetails, mrwColTransCode, dept);
    // The lists may be loaded again at any time, but the frame is registered as a listener once;
    // the destructor removes one registration per table.
    if (listening_) return;
    listening_ = true;
    CrDepartmentsConfigure().AddReloadListener(this);
    CrQuickCodesConfigure().AddReloadListener(this);
    CrTranCodesConfigure().AddReloadListener(this);
    KysLedgerAccountConfigure().AddReloadListener(this);
    BBBankAccountsConfigure().AddReloadListener(this);
    CrPaymentTypesConfigure().AddReloadListener(this);
}

// Fills again just the list whose table changed. Quick codes depend on the department, so they are
// read for the bound receipt's one; a table not named here is passed over.
void TCRMRWDetailFrame::ComboSourceChanged(const IQorTableObserver& observer)
{
    const std::string table = observer.EventName();
    if (table == "cr_departments") {
        CrDepartmentsConfigure().SetUpCombo(*ui_->cbCrdeptid);
    } else if (table == "cr_quick_codes") {
        const TCRReceipt* receipt = BoundReceipt();
        setUpQuickCodes(receipt ? receipt->CrDeptId() : 0);
    } else if (table == "cr_transaction_codes") {
        CrTranCodesConfigure().ReloadGridColumn(*ui_->cxgCRReceiptDetails, mrwColTransCode);
    } else if (table == "gl_cht_subaccounts") {
        KysLedgerAccountConfigure().RefreshCache(TKysAccountTypes::All());
    } else if (table == "cr_payment_types") {
        CrPaymentTypesConfigure().SetUpCombo(*ui_->cbCrPaymentTypeId);
    }
}

// The first call has no department to compare with and keeps the text. Going from department 3 to
// 3 keeps it as well; from 3 to 5 clears it.
void TCRMRWDetailFrame::setUpQuickCodes(int32_t department)
{
    CrQuickCodesConfigure().SetUpCombo(*ui_->cbQuickCode, department);
    // A quick code of the department before (kept with its row, or as a
    // text no row has) is no quick code of this receipt.
    if (quickCodeDepartment_ && *quickCodeDepartment_ != department) ui_->cbQuickCode->AssignText("");
    quickCodeDepartment_ = department;
}

// Null both when no rules are bound and when the bound object is no receipt, so callers need a
// single test.
TCRReceipt* TCRMRWDetailFrame::BoundReceipt() const
{
    TQORCustomBindableBusinessRules* rules = BoundRules();
    return rules ? dynamic_cast<TCRReceipt*>(rules->DataObject()) : nullptr;
}

void TCRMRWDetailFrame::RefreshControlMetadata(QObject* sender)
{
    TKYSUIFrame::RefreshControlMetadata(sender);
    // Hidden before the receipt is looked at, so the picture of a voided receipt does not stay
    // when the next one is not voided or none is bound.
    ui_->imgVoid->hide();
    if (TCRReceipt* receipt = BoundReceipt()) {
        if (KYDao::SuiteStorage().Active()) {
            // Both lists depend on the department, which may differ from that of the receipt shown
            // before.
            setUpQuickCodes(receipt->CrDeptId());
            CrTranCodesConfigure().SetUpGridColumn(*ui_->cxgCRReceiptDetails, mrwColTransCode, receipt->CrDeptId());
        }
        ui_->framePayer->RefreshControlMetadata(sender);
        const TCrReceiptStatusEnum status = receipt->CurrentStatus();
        if (status == TCrReceiptStatusEnum::esVoided) {
            ui_->imgVoid->show();
            ui_->imgVoid->raise();
        }
        ui_->edtVoidReason->setReadOnly(true);
        ui_->pgcDetails->setTabVisible(ui_->pgcDetails->indexOf(ui_->tbsDepositInfo),
                                       status == TCrReceiptStatusEnum::esDeposited);
        // Once checks have been entered in the check details, the check amount is their total, say
        // 75.00. Typing another figure would part the two, so the box is locked until the details
        // are cleared.
        const bool checksTyped = !CheckPaymentsTotal().isZero();
        ui_->edtCheckAmountPaid->setReadOnly(checksTyped || receipt->IsModelReadOnly());
    }
    // A read-only date is skipped by Tab and by clicks. This stands outside the receipt test, so
    // it also holds when nothing is bound.
    ui_->edtTransactiondate->setFocusPolicy(ui_->edtTransactiondate->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
}

// The name in the list is the sign that the check details no longer apply. A null list clears
// nothing. The amounts come last, after the base class has filled the controls.
void TCRMRWDetailFrame::RefreshControls(QObject* sender, const qor::StringList* names)
{
    TKYSUIFrame::RefreshControls(sender, names);
    if (names && names->indexOf("famountrcvdoptions") >= 0) ClearCheckPayments();
    showAmounts();
}

// Without a receipt the amounts shown before are left standing.
void TCRMRWDetailFrame::showAmounts()
{
    const TCRReceipt* receipt = BoundReceipt();
    if (!receipt) return;
    // Totals read as money; the typed amounts keep two decimals.
    ui_->lblAmountDue->setText(qor::ansiToQString(CurrToDisplay(receipt->AmountDue())));
    ui_->lblTotalAmountPaid->setText(qor::ansiToQString(CurrToDisplay(receipt->TotalAmountPaid())));
    ui_->lblChangeDue->setText(qor::ansiToQString(CurrToDisplay(receipt->ChangeDue())));
    const auto typed = [](TQORCurrencyEdit* edit, qor::Money amount) {
        // A box with the focus is left alone, or a refresh would overwrite what the clerk is
        // typing. The others show two decimals without grouping: 1234.5 becomes "1234.50".
        if (!edit->hasFocus()) edit->setText(QString::number(amount.toDouble(), 'f', 2));
    };
    typed(ui_->edtCashAmountPaid, receipt->CashAmountPaid());
    typed(ui_->edtCheckAmountPaid, receipt->CheckAmountPaid());
}

// editing_ also decides whether grid keys are handled and whether eventFilter asks for a
// department. The preview and the void reason stay read-only in both states.
void TCRMRWDetailFrame::SetControlStates(bool editing)
{
    editing_ = editing;
    ui_->cbQuickCode->SetComboReadOnly(!editing);
    editMode_.SwitchGridView(*ui_->cxgGLPreview, false, false, false);
    gridUtils_.ApplyEditMode(editing);
    ui_->btnRefreshGlPreview->setEnabled(editing);
    ui_->edtVoidReason->setReadOnly(true);
}

void TCRMRWDetailFrame::ClearCheckPayments()
{
    amountRcvdOptions_->Clear();
}

// Read from Total and not summed from the payments: a runner set through SetCheckDetailsRunner
// returns a total and numbers but no payments.
qor::Money TCRMRWDetailFrame::CheckPaymentsTotal() const
{
    return amountRcvdOptions_->Total;
}

const std::string& TCRMRWDetailFrame::CheckPaymentNumbers() const
{
    return amountRcvdOptions_->CheckNumbers;
}

// Checks typed for the record shown before must not be stored with this one by a later
// UpdateRecord.
void TCRMRWDetailFrame::DisplayRecord()
{
    ClearCheckPayments();
}

// Passes on the typed checks, which may be none. They are not cleared here, and without receipt
// business rules the call does nothing.
void TCRMRWDetailFrame::UpdateRecord()
{
    auto* rules = dynamic_cast<TCRReceiptBusinessRules*>(BoundRules());
    if (rules) rules->StoreCheckPayments(amountRcvdOptions_->Payments);
}

void TCRMRWDetailFrame::NewRecord()
{
    ClearCheckPayments();
    FirstTab();
    // The focus goes to the first thing still missing: the department, then the payment date, and
    // with both filled in, the payer's name.
    if (!DepartmentEntered())
        ui_->cbCrdeptid->setFocus();
    else if (!ui_->edtPaymentDate->text().trimmed().isEmpty() && ui_->edtPaymentDate->DateValue() != qor::DateTime())
        ui_->framePayer->cbCustomerName()->setFocus();
    else
        ui_->edtPaymentDate->setFocus();
    if (TCRUserOption::ReadEndorseChecks() && qor::TrimmedView(TCRUserOption::ReadEndorsementPrinter()).empty()) {
        // The lock is released before the message, which waits for the clerk's answer.
        ScreenLock().ReleaseScreenLock();
        ShowSkippableMessage(kCrRcptEndorseWarning, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0, 1,
                             kCrRcptEndorseWarningId);
    }
}

void TCRMRWDetailFrame::FirstTab()
{
    ui_->pgcDetails->setCurrentIndex(0);
}

// Without a department the tab is still shown, but no line is added and the focus stays off the
// grid. Otherwise the row is added first, so the grid has a line when it gets the focus.
void TCRMRWDetailFrame::FocusTransactionCodes()
{
    if (ui_->pgcDetails->currentWidget() != ui_->tbsTransactions)
        ui_->pgcDetails->setCurrentWidget(ui_->tbsTransactions);
    if (!DepartmentEntered()) return;
    gridUtils_.AppendRowIfEmpty(true);
    ui_->cxgCRReceiptDetails->TableView()->setFocus();
}

void TCRMRWDetailFrame::AfterApply()
{
    ui_->cbQuickCode->AssignText("");
}

void TCRMRWDetailFrame::RemoveEmptyLines()
{
    // Prefers the collection the grid shows and falls back to the receipt's own lines.
    // LineRowIsBlank chooses the same way, so an index means the same line in both.
    TQORCXGDataSource* source = ui_->cxgCRReceiptDetails->DataSource();
    TCRReceipt* receipt = BoundReceipt();
    TCustomModels* lines = source && source->Collection() ? source->Collection()
                           : receipt                      ? &receipt->CRReceiptDetails()
                                                          : nullptr;
    if (!lines) return;
    // From the last line up, so consecutive empty lines all go.
    for (int i = lines->Count() - 1; i >= 0; --i) {
        if (!LineRowIsBlank(i)) continue;
        // Lines the grid is showing are deleted through its data source, so that it takes part in
        // the change; otherwise the collection is changed directly.
        if (source && source->Collection() == lines)
            source->DeleteRecord(i);
        else
            lines->DeleteModel(i);
    }
}

// Only the code and the amount count: a line with a quantity of 3 but neither of them is blank,
// one with 5.00 and no code is not. A row out of range, or no lines at all, also counts as blank.
bool TCRMRWDetailFrame::LineRowIsBlank(int row) const
{
    const TQORCXGDataSource* source = ui_->cxgCRReceiptDetails->DataSource();
    const TCustomModels* lines = source ? source->Collection() : nullptr;
    if (!lines) {
        const TCRReceipt* receipt = BoundReceipt();
        // The accessor is not const; the cast serves reading alone.
        if (receipt) lines = &const_cast<TCRReceipt*>(receipt)->CRReceiptDetails();
    }
    if (!lines || row < 0 || row >= lines->Count()) return true;
    const auto* line = dynamic_cast<const TCrReceiptDetailEntry*>(lines->ModelAt(row));
    if (!line) return true;
    return qor::TrimmedView(line->TransactionCode()).empty() && line->Amount().isZero();
}

// Goes by the text in the box, not by the receipt's department, so an entry counts before it has
// been bound.
bool TCRMRWDetailFrame::DepartmentEntered() const
{
    return !ui_->cbCrdeptid->text().trimmed().isEmpty();
}

// The frame and the grid helper each move the focus out of the grid, so both must be given the
// same target.
void TCRMRWDetailFrame::SetAfterGridControl(QWidget* control)
{
    afterGrid_ = control;
    gridUtils_.FocusTarget = control;
}

void TCRMRWDetailFrame::btnCheckDetailsClick()
{
    TCRReceipt* receipt = BoundReceipt();
    // The amount due is the sum of the receipt's lines, and zero without a receipt.
    const qor::Money due = receipt ? receipt->CRReceiptDetails().TotalAmount() : qor::Money();
    TAmountRcvdOptions& options = *amountRcvdOptions_;
    bool accepted = false;
    if (mrwCheckDetails()) {
        // The total starts at the amount due, so a runner that leaves it alone accepts the whole
        // amount. The options change only if the runner accepts.
        qor::Money total = due;
        std::string numbers;
        accepted = mrwCheckDetails()(receipt, due, total, numbers);
        if (accepted) {
            options.Total = total;
            options.CheckNumbers = numbers;
            options.Receipt = receipt;
        }
    } else {
        // Cancel leaves the options as they were: a total left at the
        // amount due would lock the check amount without any check typed.
        const qor::Money before = options.Total;
        TCRReceipt* beforeReceipt = options.Receipt;
        options.Total = due;
        options.Receipt = receipt;
        accepted = RunCheckDetails(options);
        if (!accepted) {
            options.Total = before;
            options.Receipt = beforeReceipt;
        }
    }
    if (accepted) {
        // Setting the text does not by itself carry the value to the receipt, so each box is bound
        // right after it is filled.
        ui_->edtCheckAmountPaid->setText(qor::ansiToQString(CurrToDisplay(options.Total)));
        BindPropAndValidate(ui_->edtCheckAmountPaid);
        ui_->edtCheckNumbers->setText(qor::ansiToQString(options.CheckNumbers));
        BindPropAndValidate(ui_->edtCheckNumbers);
    }
    BindPropAndValidate(ui_->edtCheckNumbers);
    // The check details decide whether the check amount may be typed, so the read-only states are
    // worked out again after the dialog.
    if (receipt) RefreshControlMetadata(this);
}

// Loads the lines of the chosen quick code and puts the focus where the clerk goes on typing.
void TCRMRWDetailFrame::cbQuickCodeCloseUp()
{
    TCRReceipt* receipt = BoundReceipt();
    if (!receipt) return;
    // A text of no quick code keeps the lines: the fill of no quick code
    // would clear the lines just typed or loaded.
    if (!ui_->cbQuickCode->HasSelectedKey()) return;
    const std::string key = ui_->cbQuickCode->SelectedKey();
    int32_t quickCode = 0;
    // An empty key means quick code 0. A key that is not a number throws, which the CallGuarded
    // around this call deals with.
    if (!key.empty()) quickCode = static_cast<int32_t>(std::stol(key));
    if (mrwQuickCodeFill())
        mrwQuickCodeFill()(*receipt, quickCode);
    else
        receipt->LoadQuickCode(quickCode);
    TQorGridView* grid = ui_->cxgCRReceiptDetails;
    grid->TableView()->setFocus();
    TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
    // The receipt may have no lines after the fill, and then there is no cell to focus.
    if (lines.Count() == 0) return;
    grid->SetFocusedCell(0, mrwColTransCode);
    if (quickCode == 0) return;
    const TCrReceiptDetailEntry* first = lines.ItemAt(0);
    // With quick code 0 the focus stays on the transaction code. Otherwise the code is already
    // filled in, so it moves on to the quantity if the line allows that, else to the amount.
    grid->SetFocusedCell(
        0, first && first->ColumnAllowsFocus("cxgCRReceiptDetails_Quantity") ? mrwColQuantity : mrwColAmount);
}

void TCRMRWDetailFrame::miResetDescriptionClick()
{
    TCRReceipt* receipt = BoundReceipt();
    if (!receipt || receipt->IsModelReadOnly()) return;
    // The menu can be opened with no line focused, so the row is checked against the lines before
    // use.
    const int row = ui_->cxgCRReceiptDetails->FocusedRow();
    TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
    if (row < 0 || row >= lines.Count()) return;
    lines.ItemAt(row)->ResetDescription();
}

void TCRMRWDetailFrame::btnVoidReason2Click()
{
    const TCRReceipt* receipt = BoundReceipt();
    // The receipt's own text is preferred; the box serves when no receipt is bound.
    const std::string reason = receipt ? receipt->VoidReason() : qor::qStringToAnsi(ui_->edtVoidReason->text());
    ShowMsgDialog(reason.empty() ? std::string("No void reason was given.") : reason, TMsgDlgType::mtInformation,
                  {TMsgDlgBtn::mbOK});
}

void TCRMRWDetailFrame::cxgCRReceiptDetailsEnter()
{
    if (DepartmentEntered()) gridUtils_.AppendRowIfEmpty(true);
}

// Returns true when the action is refused, which tells the caller to stop. The append button, the
// double click and typing in the grid share it, so the clerk sees the same message each time.
bool TCRMRWDetailFrame::refuseWithoutDepartment()
{
    if (DepartmentEntered()) return false;
    ShowMsgDialog(kCrRcptNeedDepartment, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return true;
}

void TCRMRWDetailFrame::NavigatorButtonClick(int button, bool& handled)
{
    if (button != kMrwAppendButton) return;
    // Set before the department test, so that the grid does not add a row after the refusal. With
    // a department, the grid goes on by itself if CanAddRow agrees. Other buttons leave the flag
    // as it was.
    handled = true;
    if (refuseWithoutDepartment()) return;
    handled = !gridUtils_.CanAddRow();
}

void TCRMRWDetailFrame::cxgCRReceiptDetailsFocusedItemChanged(int previousColumn, int row, int column)
{
    TQorGridView* grid = ui_->cxgCRReceiptDetails;
    // Leaving the code column with the code still empty means the clerk has no more lines to
    // enter, so the focus leaves the grid: to the check numbers if they can be typed in, else to
    // the control after the grid.
    if (previousColumn == mrwColTransCode && column != mrwColTransCode && row >= 0) {
        const TQORCXGDataSource* source = grid->DataSource();
        // Values are read by handle, so the column is translated first. Without a data source the
        // value is invalid, reads as empty text and counts as no code.
        const QVariant code = source ? source->Value(row, source->ItemHandle(mrwColTransCode)) : QVariant();
        if (code.toString().trimmed().isEmpty()) {
            if (mrwCanFocus(ui_->edtCheckNumbers) && !ui_->edtCheckNumbers->isReadOnly())
                ui_->edtCheckNumbers->setFocus();
            else if (afterGrid_)
                afterGrid_->setFocus();
        }
    }
    HandleDetailCellFocus(row, column);
}

void TCRMRWDetailFrame::HandleDetailCellFocus(int row, int column)
{
    TCRReceipt* receipt = BoundReceipt();
    // A negative row or column means that no cell has the focus.
    if (!receipt || row < 0 || column < 0) return;
    TCrReceiptDetailFocus::HandleDetailCellFocus(receipt, *ui_->cxgCRReceiptDetails, std::string(), row,
                                                 mrwTransactionWindow(), backtab_);
}

// On a page of 600 by 300 with a button of 100 by 25, the button goes to 496, 274 and the grid
// gets 592 by 266 from 4, 4. That leaves 4 pixels between them. The button must be moved first,
// since the grid's height is taken from its position.
void TCRMRWDetailFrame::placeRefreshButton()
{
    QWidget* page = ui_->tbsGLPreview;
    QPushButton* refresh = ui_->btnRefreshGlPreview;
    refresh->adjustSize();
    const int margin = 4;
    refresh->move(page->width() - refresh->width() - margin, page->height() - refresh->height() - 1);
    ui_->cxgGLPreview->setGeometry(margin, margin, page->width() - 2 * margin, refresh->y() - 2 * margin);
}

// Returning true swallows the event, which happens only when a line edit is refused for want of a
// department. Everything else goes on to the base class.
bool TCRMRWDetailFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->tbsGLPreview && event->type() == QEvent::Resize) {
        placeRefreshButton();
    } else if (watched == ui_->cxgCRReceiptDetails->TableView()->viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* editor = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                gridEditorCreated(editor);
        } else if (event->type() == QEvent::MouseButtonDblClick && editing_) {
            bool refused = false;
            // If the message itself throws, refused stays false and the event takes its normal
            // course.
            qor::CallGuarded([&] { refused = refuseWithoutDepartment(); });
            if (refused) return true;
        }
    } else if (watched == ui_->cxgCRReceiptDetails->TableView() && event->type() == QEvent::KeyPress && editing_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // F2 or a printable character would open a cell editor. Arrows, Tab and Enter carry no
        // printable text, so the clerk can still move through the lines without a department.
        const bool typing = key->key() == Qt::Key_F2 || (!key->text().isEmpty() && key->text().at(0).isPrint());
        if (typing) {
            bool refused = false;
            qor::CallGuarded([&] { refused = refuseWithoutDepartment(); });
            if (refused) return true;
        }
    }
    return TKYSUIFrame::eventFilter(watched, event);
}

// This and the accessors below hand out controls that belong to the frame's widget tree; the
// pointers must not be deleted or used after the frame is gone.
QLineEdit* TCRMRWDetailFrame::edtUIReceiptNbr() const
{
    return ui_->edtUIReceiptNbr;
}
TIncCombo* TCRMRWDetailFrame::cbCrdeptid() const
{
    return ui_->cbCrdeptid;
}
TQORCalendarEdit* TCRMRWDetailFrame::edtPaymentDate() const
{
    return ui_->edtPaymentDate;
}
TQORCalendarEdit* TCRMRWDetailFrame::edtTransactiondate() const
{
    return ui_->edtTransactiondate;
}
TIncCombo* TCRMRWDetailFrame::cbQuickCode() const
{
    return ui_->cbQuickCode;
}
TCRMRWPayerFrame* TCRMRWDetailFrame::framePayer() const
{
    return ui_->framePayer;
}
TIncCombo* TCRMRWDetailFrame::cbCrPaymentTypeId() const
{
    return ui_->cbCrPaymentTypeId;
}
TQORCurrencyEdit* TCRMRWDetailFrame::edtCashAmountPaid() const
{
    return ui_->edtCashAmountPaid;
}
QLineEdit* TCRMRWDetailFrame::edtCheckNumbers() const
{
    return ui_->edtCheckNumbers;
}
QToolButton* TCRMRWDetailFrame::btnCheckDetails() const
{
    return ui_->btnCheckDetails;
}
// Read-only while the check details hold a total, as well as on a read-only receipt.
TQORCurrencyEdit* TCRMRWDetailFrame::edtCheckAmountPaid() const
{
    return ui_->edtCheckAmountPaid;
}
QLabel* TCRMRWDetailFrame::lblAmountDue() const
{
    return ui_->lblAmountDue;
}
QLabel* TCRMRWDetailFrame::lblTotalAmountPaid() const
{
    return ui_->lblTotalAmountPaid;
}
QLabel* TCRMRWDetailFrame::lblChangeDue() const
{
    return ui_->lblChangeDue;
}
QLabel* TCRMRWDetailFrame::imgVoid() const
{
    return ui_->imgVoid;
}
TQorPageControl* TCRMRWDetailFrame::pgcDetails() const
{
    return ui_->pgcDetails;
}
QWidget* TCRMRWDetailFrame::tbsTransactions() const
{
    return ui_->tbsTransactions;
}
QWidget* TCRMRWDetailFrame::tbsNotes() const
{
    return ui_->tbsNotes;
}
QWidget* TCRMRWDetailFrame::tbsGLPreview() const
{
    return ui_->tbsGLPreview;
}
// The page exists from the start; it is its tab that is shown or hidden with the receipt's status.
QWidget* TCRMRWDetailFrame::tbsDepositInfo() const
{
    return ui_->tbsDepositInfo;
}
TQorGridView* TCRMRWDetailFrame::cxgCRReceiptDetails() const
{
    return ui_->cxgCRReceiptDetails;
}
QPlainTextEdit* TCRMRWDetailFrame::memMemo() const
{
    return ui_->memMemo;
}
QLineEdit* TCRMRWDetailFrame::edtVoidReason() const
{
    return ui_->edtVoidReason;
}
QToolButton* TCRMRWDetailFrame::btnVoidReason2() const
{
    return ui_->btnVoidReason2;
}
QLineEdit* TCRMRWDetailFrame::edtDocumentNbr() const
{
    return ui_->edtDocumentNbr;
}
TQorGridView* TCRMRWDetailFrame::cxgGLPreview() const
{
    return ui_->cxgGLPreview;
}
// Enabled while the frame is being edited; SetControlStates switches it.
QPushButton* TCRMRWDetailFrame::btnRefreshGlPreview() const
{
    return ui_->btnRefreshGlPreview;
}
TQorGridView* TCRMRWDetailFrame::cxgCRDepositInfoForReceipts() const
{
    return ui_->cxgCRDepositInfoForReceipts;
}
