/*
 * Shows one quick code with its grid of transaction lines and lets the department control what the
 * grid accepts. A change of department refills the code column with that department's codes, and
 * so do SetEditing and a reload of the transaction codes. Adding a line passes through the
 * navigator handler and starting to edit a cell passes through the event filter; both use
 * DepartmentGuard for the message. The owner has to set Mode before calling SetEditing, which
 * reads it.
 */
#include "CRMTWToolQuickCodeFrme.h"

#include <QKeyEvent>
#include <QTableView>

#include "CRComboCodeTables.h"
#include "CRComboTranCodes.h"
#include "CRQuickCodeBusinessRules.h"
#include "IncCombo.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorText.h"
#include "ui_CRMTWToolQuickCodeFrme.h"

namespace {

// Index of the transaction-code column; it holds only while that column is the first one added in
// the constructor.
constexpr int kQuickFrameCodeColumn = 0;
constexpr int kQuickNavAppend = 7;

}  // namespace

TCRMTWToolQuickCodeFrame::TCRMTWToolQuickCodeFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMTWToolQuickCodeFrame>())
{
    ui_->setupUi(this);
    cbCrdeptid = ui_->cbCrdeptid;
    edtQuickcodedescr = ui_->edtQuickcodedescr;
    ckbActiveYnBool = ui_->ckbActiveYnBool;
    cxgQuickCodeDetails = ui_->cxgQuickCodeDetails;
    TQorGridView& grid = *cxgQuickCodeDetails;
    grid.AddColumn("cxgQuickCodeDetails_TranCodeStr", "Transaction Code", TQorGridEditorKind::Combo, 110);
    grid.AddColumn("cxgQuickCodeDetails_TranCodeDescStr", "Description", TQorGridEditorKind::Text, 190);
    grid.AddColumn("cxgQuickCodeDetails_Amount", "Amount", TQorGridEditorKind::Money, 85);
    grid.ApplyColumns();
    grid.SetNavigatorHints();
    GridUtils.AttachTableView(&grid);
    GridUtils.OnTestRow = [this](int row, bool& blank) { blank = RowIsBlank(row); };
    GridUtils.FocusTarget = cbCrdeptid;
    grid.OnBeforePost = [this](TQorGridView& view) { ValidateGridRowBeforePost(view); };
    // Setting handled to true keeps the grid from appending a line. The guard is asked first, so
    // without a department its message appears and CanAddRow is not called.
    grid.OnNavigatorButtonClick = [this](TQorGridView&, int button, bool& handled) {
        if (button != kQuickNavAppend) return;
        if (!DepartmentGuard() || !GridUtils.CanAddRow()) handled = true;
    };
    connect(&grid, &TQorGridView::Entering, this, [this] { qor::CallGuarded([this] { gridEntering(); }); });
    connect(&grid, &TQorGridView::EditorKeyDown, this,
            [this](int key, int column) { qor::CallGuarded([&] { GridUtils.HandleGridKey(key, column); }); });
    // Both objects are watched because Qt sends key presses to the view but mouse double clicks to
    // its viewport.
    grid.TableView()->installEventFilter(this);
    grid.TableView()->viewport()->installEventFilter(this);

    CrDepartmentsConfigure().SetUpCombo(*cbCrdeptid);
    cbCrdeptid->OnChange = [this](TIncCombo&) { departmentChanged(); };
    // Key 0 stands for no department, as DepartmentKey returns it when nothing is chosen.
    CrTranCodesConfigure().SetUpGridColumn(grid, kQuickFrameCodeColumn, 0);
    // Registered with a plain pointer, so the destructor has to take the frame off both lists;
    // otherwise a later reload would call a destroyed frame.
    CrDepartmentsConfigure().AddReloadListener(this);
    CrTranCodesConfigure().AddReloadListener(this);
}

TCRMTWToolQuickCodeFrame::~TCRMTWToolQuickCodeFrame()
{
    CrDepartmentsConfigure().RemoveReloadListener(this);
    CrTranCodesConfigure().RemoveReloadListener(this);
}

void TCRMTWToolQuickCodeFrame::SetEditing(bool editing)
{
    GridUtils.ApplyEditMode(editing);
    // Editable only when editing is true and Mode is not 1. Adding (true, 2) gives false for
    // read-only; editing a saved code (true, 1) gives true.
    cbCrdeptid->SetComboReadOnly(!editing || Mode == 1);
    // Refills the code column, since the frame may now show a quick code of another department.
    departmentChanged();
}

int32_t TCRMTWToolQuickCodeFrame::DepartmentKey() const
{
    const int index = cbCrdeptid->ItemIndex();
    // An index outside the key list counts as no department, so a combo without a chosen item
    // gives 0.
    if (index < 0 || index >= static_cast<int>(cbCrdeptid->Keys().size())) return 0;
    return std::atoi(cbCrdeptid->Keys()[static_cast<size_t>(index)].c_str());
}

bool TCRMTWToolQuickCodeFrame::DepartmentGuard()
{
    if (!qor::TrimmedView(cbCrdeptid->Text()).empty()) return true;
    ShowMsgDialog(kCrQuickCodeNeedsDepartment, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return false;
}

bool TCRMTWToolQuickCodeFrame::RowIsBlank(int row) const
{
    TQORCXGDataSource* source = cxgQuickCodeDetails->DataSource();
    // A missing source or collection and a row outside 0 to Count() - 1 all count as blank, so
    // callers need not check the range first.
    if (!source || !source->Collection() || row < 0 || row >= source->Collection()->Count()) return true;
    const auto* line = dynamic_cast<const TCRQuickCodeDetail*>(source->Collection()->ModelAt(row));
    // Either gap is enough: a line with a code and an amount of 0 is still blank.
    return !line || line->TranCodeStr().empty() || line->Amount().isZero();
}

void TCRMTWToolQuickCodeFrame::departmentChanged()
{
    CrTranCodesConfigure().SetUpGridColumn(*cxgQuickCodeDetails, kQuickFrameCodeColumn, DepartmentKey());
}

void TCRMTWToolQuickCodeFrame::gridEntering()
{
    // Entering without a department shows no message; that waits until the user tries to add a
    // line or edit a cell.
    if (!qor::TrimmedView(cbCrdeptid->Text()).empty()) GridUtils.AppendRowIfEmpty(true);
}

void TCRMTWToolQuickCodeFrame::ComboSourceChanged(const IQorTableObserver& observer)
{
    const std::string name = observer.EventName();
    if (name == "cr_departments") {
        CrDepartmentsConfigure().SetUpCombo(*cbCrdeptid);
    } else if (name == "cr_transaction_codes") {
        // The configurator dropped its cache: the column reads it again.
        CrTranCodesConfigure().SetUpGridColumn(*cxgQuickCodeDetails, kQuickFrameCodeColumn, DepartmentKey());
    }
}

bool TCRMTWToolQuickCodeFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Starting to edit a cell (a double click, F2 or a typed character) needs a department.
    bool starts = false;
    if (event->type() == QEvent::MouseButtonDblClick) {
        starts = true;
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The print test leaves out keys whose text is a control character, such as Enter, Tab and
        // Escape, so these still work without a department.
        starts = key->key() == Qt::Key_F2 || (!key->text().isEmpty() && key->text().at(0).isPrint());
    }
    if (starts && GridUtils.IsEditMode() && qor::TrimmedView(cbCrdeptid->Text()).empty()) {
        qor::CallGuarded([this] { DepartmentGuard(); });
        // Returning true swallows the event, so the cell editor does not open after the message.
        return true;
    }
    return TKYSUIFrame::eventFilter(watched, event);
}
