#pragma once
// The receipt editor of the receipts window: header (number, department,
// receipt and transaction dates, quick code, payer), payment (method, cash,
// check numbers and amount, totals) and four tabs: the receipt's lines, the
// notes, the ledger preview and the deposit information. Controls are bound
// by name to the receipt; only the active tab's controls are in the
// binder's map.
//
// The line grid refuses typing until a department is entered, leaves for
// the check numbers when the clerk tabs out of a blank code, skips the cells
// a code computes itself and opens the Transaction Window on the amount of
// a code whose distributions are typed per receipt.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CRReceiptDetailFocus.h"
#include "KYSUIFrme.h"
#include "Money.h"
#include "QorComboList.h"
#include "QorDevExGridUtils.h"
#include "QorSetControlEditMode.h"

namespace Ui {
class CRMRWDetailFrame;
}
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TAmountRcvdOptions;
class TCRMRWPayerFrame;
class TCRReceipt;
class TCrReceiptDetailEntry;
class TIncCombo;
class TQORCalendarEdit;
class TQORCurrencyEdit;
class TQorGridView;
class TQorPageControl;

inline constexpr const char* kCrRcptNeedDepartment =
    "You must enter a department before you may enter the transaction codes for this receipt.";
inline constexpr const char* kCrRcptEndorseWarning =
    "Check Endorsements are disabled because there is no endorsement printer selected in user preferences.";
inline constexpr const char* kCrRcptEndorseWarningId = "ENDORSE_PRINT_WARNING";

// Columns of the line grid, in order.
enum TCrMrwLineColumn { mrwColTransCode = 0, mrwColQuantity, mrwColDescription, mrwColAmount, mrwColMemo };

// The Amount column of a lines grid made wide enough for the largest amount
// a line takes, shown whole.
void CrFitLineAmountColumn(TQorGridView& grid);

class TCRMRWDetailFrame : public TKYSUIFrame, public IQorComboReloadListener {
    Q_OBJECT

public:
    // The Transaction Window over one line, modal: true on OK, with the
    // typed distributions saved into the line and their total in `total`.
    using TransactionWindowRunner = TCrReceiptDetailFocus::TransactionWindowRunner;
    // The check details, modal: in, the amount due; on OK (true) the sum of
    // the checks and their numbers joined by ",".
    using CheckDetailsRunner =
        std::function<bool(TCRReceipt* receipt, qor::Money amountDue, qor::Money& checkTotal, std::string& numbers)>;
    // The quick code's lines replace the receipt's (key 0: none); without
    // one the receipt loads the quick code itself.
    using QuickCodeFill = std::function<void(TCRReceipt& receipt, int32_t quickCodeKey)>;

    // Unset, the real Transaction Window and check details run; tests may
    // answer them with their own.
    static void SetTransactionWindowRunner(TransactionWindowRunner runner);
    static void SetCheckDetailsRunner(CheckDetailsRunner runner);
    static void SetQuickCodeFill(QuickCodeFill fill);

    explicit TCRMRWDetailFrame(QWidget* parent = nullptr);
    ~TCRMRWDetailFrame() override;

    // Department and payment-method combos, the quick codes and the grid's
    // code column (once a database is open).
    void LoadCombos();
    void ComboSourceChanged(const IQorTableObserver& observer) override;
    void RefreshControlMetadata(QObject* sender) override;
    void RefreshControls(QObject* sender, const qor::StringList* names) override;

    // Called by the window.
    void SetControlStates(bool editing);
    void DisplayRecord();
    // The window pushes the detail into the rules: the typed checks become
    // the receipt's check rows.
    void UpdateRecord();
    void NewRecord();
    void FirstTab();
    void FocusTransactionCodes();
    void AfterApply();
    // Every line without a code and without an amount goes before a save.
    void RemoveEmptyLines();
    bool DepartmentEntered() const;
    // The control that takes the focus after the grid (the window's Save).
    void SetAfterGridControl(QWidget* control);

    // The check payments typed in the check details: while they hold an
    // amount the check amount is theirs and read-only.
    qor::Money CheckPaymentsTotal() const;
    const std::string& CheckPaymentNumbers() const;
    void ClearCheckPayments();
    // The checks typed in the check details (the window's save compares
    // their sum with the check amount, and an edit loads them back).
    TAmountRcvdOptions& AmountRcvdOptions() { return *amountRcvdOptions_; }

    // Handlers.
    void btnCheckDetailsClick();
    // The quick code chosen in its box: its lines replace the receipt's. The
    // box's list runs it only when it closes on a row the clerk chose.
    void cbQuickCodeCloseUp();
    void miResetDescriptionClick();
    void btnVoidReason2Click();
    void cxgCRReceiptDetailsEnter();
    // The focused cell moved from `previousColumn` to (row, column).
    void cxgCRReceiptDetailsFocusedItemChanged(int previousColumn, int row, int column);
    // The navigator's button before it acts (7 append).
    void NavigatorButtonClick(int button, bool& handled);
    // The focus rules of the line grid at (row, column).
    void HandleDetailCellFocus(int row, int column);
    bool LineRowIsBlank(int row) const;

    TCRReceipt* BoundReceipt() const;
    TQorDevExGridUtils& GridUtils() { return gridUtils_; }

    QLineEdit* edtUIReceiptNbr() const;
    TIncCombo* cbCrdeptid() const;
    TQORCalendarEdit* edtPaymentDate() const;
    TQORCalendarEdit* edtTransactiondate() const;
    TIncCombo* cbQuickCode() const;
    TCRMRWPayerFrame* framePayer() const;
    TIncCombo* cbCrPaymentTypeId() const;
    TQORCurrencyEdit* edtCashAmountPaid() const;
    QLineEdit* edtCheckNumbers() const;
    QToolButton* btnCheckDetails() const;
    TQORCurrencyEdit* edtCheckAmountPaid() const;
    QLabel* lblAmountDue() const;
    QLabel* lblTotalAmountPaid() const;
    QLabel* lblChangeDue() const;
    QLabel* imgVoid() const;
    TQorPageControl* pgcDetails() const;
    QWidget* tbsTransactions() const;
    QWidget* tbsNotes() const;
    QWidget* tbsGLPreview() const;
    QWidget* tbsDepositInfo() const;
    TQorGridView* cxgCRReceiptDetails() const;
    QPlainTextEdit* memMemo() const;
    QLineEdit* edtVoidReason() const;
    QToolButton* btnVoidReason2() const;
    QLineEdit* edtDocumentNbr() const;
    TQorGridView* cxgGLPreview() const;
    QPushButton* btnRefreshGlPreview() const;
    TQorGridView* cxgCRDepositInfoForReceipts() const;
    QMenu* pmGridFields() const { return pmGridFields_; }
    QMenu* pmRevertDescr() const { return pmRevertDescr_; }
    QWidget* RememberedTab() const { return rememberedTab_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrids();
    void buildMenus();
    void placeRefreshButton();
    void showAmounts();
    void gridEditorCreated(QWidget* editor);
    // Typing into the grid without a department: refused with its message.
    bool refuseWithoutDepartment();
    // The quick codes of the receipt's department in their box; a box set up
    // for another department is emptied.
    void setUpQuickCodes(int32_t department);

    std::unique_ptr<Ui::CRMRWDetailFrame> ui_;
    TQorDevExGridUtils gridUtils_;
    TQorSetControlEditMode editMode_;
    QPointer<QWidget> rememberedTab_;
    QPointer<QWidget> afterGrid_;
    QMenu* pmRevertDescr_ = nullptr;
    QMenu* pmGridFields_ = nullptr;
    std::unique_ptr<TAmountRcvdOptions> amountRcvdOptions_;
    int lastColumn_ = -1;
    std::optional<int32_t> quickCodeDepartment_;
    bool listening_ = false;
    bool editing_ = false;
    bool backtab_ = false;
};
