/*
 * Builds a data-entry grid from real editor widgets: each row is a panel, and each column with a
 * caption puts one cell on it. AppendRow reads Columns, so these must be filled in first. The
 * cells' key, focus and mouse events pass through eventFilter, which turns them into Cell calls
 * that move the focus and raise the callbacks. The current cell, current row and highlighted row
 * are the state these calls share. FitHeaderSections and LayOutRowCells keep header and cells on
 * the same column widths, and SetEntryMode decides what can be edited.
 */
#include "QORGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "QorColors.h"
#include "QorLockWindow.h"
#include "QorScreenLook.h"

namespace {

constexpr int kEditGridCellTop = 5;
constexpr int kEditGridCellHeight = 20;
constexpr int kEditGridCellGap = 3;
constexpr int kEditGridLeft = 5;

// The answer may belong to the object's parent, so a caller that wants events of the cell's own
// widget must still compare with Widget(). Null is accepted and gives null.
TQOREditGridCell* editGridCellOf(QObject* object)
{
    // The combo cell's own line edit reports for the combo.
    if (auto* cell = dynamic_cast<TQOREditGridCell*>(object)) return cell;
    return object ? dynamic_cast<TQOREditGridCell*>(object->parent()) : nullptr;
}

void editGridSetBase(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    // Base colours the text edits; Button is set as well for cells that paint from that role, such
    // as the "..." button.
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

void editGridSetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    // Disabled is included so that a disabled combo shows the chosen colour instead of the
    // palette's grey.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
    }
    widget->setPalette(palette);
}

bool editGridIsEnterOrTab(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

// --- Cells --------------------------------------------------------------

TQOREditGridAmountEdit::TQOREditGridAmountEdit(QWidget* parent) : TQORCurrencyEdit(parent)
{
    SetShowButton(false);
}

// SetEntryMode asks each cell for this window to disable it while it is hidden.
QWidget* TQOREditGridAmountEdit::DropDownWindow()
{
    return Popup();
}

TQOREditGridButton::TQOREditGridButton(QWidget* parent) : TQorButton(parent)
{
    setObjectName("BudgetAmendmentEditGridCommentsButton");
    setText("...");
}

TQOREditGridComboBox::TQOREditGridComboBox(QWidget* parent) : TQORComboBox(parent)
{
    SetStyle(TComboBoxStyle::csDropDown);
    SetAutoDropDown(true);
    SetAutoDropDownWidth(true);
    // Replaces the combo's present completer with one that completes inside the edit, ignores case
    // and draws on the combo's own model, so added items are offered at once.
    setCompleter(nullptr);
    if (lineEdit()) {
        auto* completer = new QCompleter(this);
        completer->setModel(model());
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(completer);
    }
    // While the list is open the view gets the keys, so Backspace can be caught only there.
    view()->installEventFilter(this);
    // Both signals are needed: typing can change the text without changing the index, and a new
    // index may leave the text alone.
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this] { UpdateFontColour(); });
    QObject::connect(this, &QComboBox::editTextChanged, this, [this] { UpdateFontColour(); });
}

void TQOREditGridComboBox::UpdateFontColour()
{
    // Silver marks a text that is not a chosen item, black a chosen one. The line edit has a
    // palette of its own and is coloured separately.
    editGridSetTextColour(this, ColorFromName(currentIndex() < 0 ? "clSilver" : "clBlack"));
    if (lineEdit()) editGridSetTextColour(lineEdit(), ColorFromName(currentIndex() < 0 ? "clSilver" : "clBlack"));
}

bool TQOREditGridComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Backspace in the open list empties the text and closes the list.
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        hidePopup();
        setCurrentIndex(-1);
        setEditText(QString());
        UpdateFontColour();
        // Swallowed, so the view does not act on the key after the list has closed.
        return true;
    }
    return TQORComboBox::eventFilter(watched, event);
}

QWidget* TQOREditGridComboBox::DropDownWindow()
{
    // If the view still sits inside the form, its window is the form itself. Null is returned
    // then; otherwise SetEntryMode could disable, and showPopup enable, the whole form.
    QWidget* list = view()->window();
    return list != window() ? list : nullptr;
}

void TQOREditGridComboBox::showPopup()
{
    UpdateFontColour();
    // The grid keeps the hidden list disabled (see SetEntryMode).
    if (QWidget* list = DropDownWindow()) list->setEnabled(true);
    TQORComboBox::showPopup();
}

void TQOREditGridComboBox::ListClosed()
{
    TQORComboBox::ListClosed();
    // A typed text that equals an item becomes a real choice. MatchFixedString ignores case, so
    // "north" picks "North". This comes before CellCloseUp, so the close-up callback already sees
    // the new index.
    if (currentIndex() < 0 && !currentText().trimmed().isEmpty()) {
        const int item = findText(currentText(), Qt::MatchFixedString);
        if (item >= 0) setCurrentIndex(item);
    }
    UpdateFontColour();
    // Null while the combo is being built and again once the grid's destructor has run.
    if (Grid) Grid->CellCloseUp(this);
}

TQOREditGridDateEdit::TQOREditGridDateEdit(QWidget* parent) : TQORCalendarEdit(parent) {}

QWidget* TQOREditGridDateEdit::DropDownWindow()
{
    return Popup();
}

TQOREditGridTextEdit::TQOREditGridTextEdit(QWidget* parent) : QLineEdit(parent)
{
    // Holds unless the column gives a MaxLength above 0, which createCell sets afterwards.
    setMaxLength(50);
}

// --- Header -------------------------------------------------------------

TQOREditGridHeaderControl::TQOREditGridHeaderControl(TQOREditGrid* grid) : QWidget(grid), grid_(grid)
{
    setObjectName("EditGridHeaderControl");
    setEnabled(false);
    setFixedHeight(20);
}

// Section i takes its caption from Columns[i], so SectionWidths must run in step with the column
// slots, as FitHeaderSections fills it.
void TQOREditGridHeaderControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool xp = IsXPClassLook();
    const QColor shadow = ColorFromName("clBtnShadow");
    const TQOREditGridCell* current = grid_->CurrentCell();
    const QString currentCaption =
        current && current->ColumnIndex >= 0 ? grid_->Columns[current->ColumnIndex].Caption : QString();
    painter.fillRect(rect(), grid_->HeaderColor());
    int left = 0;
    for (size_t i = 0; i < SectionWidths.size(); ++i) {
        QRect section(left, 0, SectionWidths[i], height());
        left += SectionWidths[i];
        const QString caption = grid_->Columns[i].Caption;
        // The current section is marked in mode 1 alone and is recognised by its caption, not by
        // its index.
        const bool isCurrent = grid_->EntryMode() == 1 && current && caption == currentCaption;
        QRect area = section;
        if (xp) {
            painter.fillRect(QRect(section.left(), section.bottom() - 1, section.width(), 2), shadow);
            painter.fillRect(QRect(section.right() - 1, section.top(), 2, section.height()), shadow);
            area.adjust(2, 1, -2, -2);
        } else {
            area.adjust(1, 0, -3, -2);
        }
        painter.fillRect(area, isCurrent ? ColorFromName(xp ? "clSilver" : "clGray") : grid_->HeaderColor());
        QFont font = this->font();
        font.setBold(isCurrent);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // A font sized in pixels reports a point size of -1; the indent is then 8.
        const int indent = font.pointSize() > 0 ? font.pointSize() : 8;
        painter.drawText(
            QRect(section.left() + indent, section.top() + 2, section.width() - indent, section.height() - 2),
            Qt::AlignLeft | Qt::AlignTop, caption);
    }
}

// --- Scroll box ---------------------------------------------------------

TQOREditGridScrollBox::TQOREditGridScrollBox(TQOREditGrid* grid) : QScrollArea(grid), grid_(grid), rows_(new QWidget)
{
    setObjectName("EditGridScrollBox");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(TQOREditGrid::kRowHeight);
    verticalScrollBar()->setTracking(true);
    rows_->setAutoFillBackground(true);
    setWidget(rows_);
    // The rows widget is not stretched by the scroll area; sizeRowContainer gives it its size.
    setWidgetResizable(false);
}

void TQOREditGridScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    grid_->ScrollBoxResized();
}

// --- Grid ---------------------------------------------------------------

TQOREditGrid::TQOREditGrid(QWidget* parent)
    : QFrame(parent),
      RowColorOne(IsLowColorDisplay() ? ColorFromName("clBtnFace") : ColorFromBGR(0xD7DEE7)),
      RowColorTwo(ColorFromName("clMoneyGreen"))
{
    setObjectName("EditGrid");
    resize(300, 200);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    header_ = new TQOREditGridHeaderControl(this);
    scrollBox_ = new TQOREditGridScrollBox(this);
    QObject::connect(scrollBox_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        scrollPosition_ = value;
        // Fires once the offset has passed a full page: with 6 rows shown, from 6 * kRowHeight on,
        // and again for each further change beyond it.
        if (value >= ShownRowCount() * kRowHeight && OnVertScroll) OnVertScroll();
    });
    // The colour setters use the header and the scroll box, so both must exist by now.
    SetBackgroundColor(ColorFromName("clBtnFace"));
    SetHeaderColor(ColorFromName("clBtnFace"));
}

TQOREditGrid::~TQOREditGrid()
{
    // The cells go with their panels; stop handing their events over first.
    currentCell_ = nullptr;
    for (auto& row : rows_)
        for (TQOREditGridCell* cell : row->Cells) cell->Grid = nullptr;
}

void TQOREditGrid::SetBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    QPalette palette = scrollBox_->Rows()->palette();
    palette.setColor(QPalette::Window, color);
    // Rows widget and viewport share the palette, so the space below the last row has the same
    // background.
    scrollBox_->Rows()->setPalette(palette);
    scrollBox_->viewport()->setPalette(palette);
}

void TQOREditGrid::SetHeaderColor(const QColor& color)
{
    headerColor_ = color;
    header_->update();
}

void TQOREditGrid::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect area = contentsRect();
    header_->setGeometry(area.left(), area.top(), area.width(), header_->height());
    scrollBox_->setGeometry(area.left(), area.top() + header_->height(), area.width(),
                            std::max(0, area.height() - header_->height()));
    // With AutoSizeColumns, fitting ends in ClearComboSelections, so a resize can also move the
    // focus to the first row.
    if (!rows_.empty()) FitHeaderSections();
}

void TQOREditGrid::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    header_->update();
}

int TQOREditGrid::availableWidth() const
{
    const QScrollBar* bar = scrollBox_->verticalScrollBar();
    // The policy is tested as well as visibility because a bar is not visible before the grid is
    // shown; the first layout then already leaves room for it.
    return width() - (bar->isVisible() || scrollBox_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                          ? bar->sizeHint().width()
                          : 0);
}

void TQOREditGrid::sizeRowContainer()
{
    // Must follow each change in the number of rows, or the new panel lies outside the container
    // and cannot be scrolled to.
    scrollBox_->Rows()->resize(scrollBox_->viewport()->width(), RowCount() * kRowHeight);
}

void TQOREditGrid::ScrollBoxResized()
{
    // The container comes first, since the panels take their width from it.
    sizeRowContainer();
    for (auto& row : rows_) {
        row->Panel->resize(scrollBox_->Rows()->width(), kRowHeight);
        if (AutoSizeColumns) LayOutRowCells(*row);
    }
}

// Default texts are set before textChanged is connected, so building a row raises no
// OnColumnChange. A MaxLength of 0 keeps the editor's own limit. The caller sets Grid and the
// cell's indexes.
TQOREditGridCell* TQOREditGrid::createCell(const TQORColumn& column, QWidget* panel)
{
    TQOREditGridCell* cell = nullptr;
    switch (column.Kind) {
        case eckAmount: {
            auto* amount = new TQOREditGridAmountEdit(panel);
            if (column.MaxLength > 0) amount->setMaxLength(column.MaxLength);
            amount->setText(column.DefaultText);
            QObject::connect(amount, &QLineEdit::textChanged, this, [this, amount] { CellChange(amount); });
            cell = amount;
            break;
        }
        case eckButton: {
            auto* button = new TQOREditGridButton(panel);
            button->setText(column.DefaultText);  // the column gives the caption ("...")
            QObject::connect(button, &QPushButton::clicked, this, [this, button] { ButtonPressed(button); });
            cell = button;
            break;
        }
        case eckComboBox: {
            auto* combo = new TQOREditGridComboBox(panel);
            combo->addItems(column.Items);
            // Adding items to an empty combo selects the first one; -1 takes that choice back.
            combo->setCurrentIndex(-1);
            if (combo->lineEdit()) {
                if (column.MaxLength > 0) combo->lineEdit()->setMaxLength(column.MaxLength);
                combo->lineEdit()->setText(column.DefaultText);
                // Mouse presses on the text land on the inner line edit, not on the combo, so it
                // needs the filter too.
                combo->lineEdit()->installEventFilter(this);
            }
            combo->UpdateFontColour();
            cell = combo;
            break;
        }
        case eckDate: {
            auto* date = new TQOREditGridDateEdit(panel);
            date->setText(column.DefaultText);
            QObject::connect(date, &QLineEdit::textChanged, this, [this, date] { CellChange(date); });
            cell = date;
            break;
        }
        case eckText: {
            auto* text = new TQOREditGridTextEdit(panel);
            if (column.MaxLength > 0) text->setMaxLength(column.MaxLength);
            text->setText(column.DefaultText);
            QObject::connect(text, &QLineEdit::textChanged, this, [this, text] { CellChange(text); });
            cell = text;
            break;
        }
    }
    QWidget* widget = cell->Widget();
    widget->setToolTip(column.Hint);
    widget->installEventFilter(this);
    return cell;
}

// The row must already be in rows_, because RowIndex is taken from RowCount() - 1. Columns without
// a caption get no cell, so a cell's place in Cells can differ from its ColumnIndex.
void TQOREditGrid::buildRowCells(TQOREditGridRow& row)
{
    for (int c = 0; c < kColumnSlots; ++c) {
        const TQORColumn& column = Columns[c];
        if (column.Caption.isEmpty()) continue;
        TQOREditGridCell* cell = createCell(column, row.Panel);
        cell->RowIndex = RowCount() - 1;
        cell->ColumnIndex = c;
        cell->Grid = this;
        cell->Widget()->setGeometry(0, kEditGridCellTop, column.Width, kEditGridCellHeight);
        row.Cells.push_back(cell);
        if (!row.FirstCell) row.FirstCell = cell;
    }
    LayOutRowCells(row);
    for (TQOREditGridCell* cell : row.Cells) cell->Widget()->show();
}

void TQOREditGrid::LayOutRowCells(const TQOREditGridRow& row)
{
    const int available = availableWidth();
    int x = kEditGridLeft;
    for (TQOREditGridCell* cell : row.Cells) {
        const TQORColumn& column = Columns[cell->ColumnIndex];
        // A fitted column width includes the gap, an unfitted one does not. Width 100 fitted gives
        // a cell of 97 at x = 5, and the next one starts at 105.
        int w = AutoSizeColumns ? column.Width - kEditGridCellGap : column.Width;
        // With 300 available, a cell of 97 at x = 205 would end at 305 with its gap, so it is cut
        // to 300 - 5 - 205 = 90. Cells that start past the edge get width 0.
        if (x + w + kEditGridCellGap > available) w = std::max(0, available - 5 - x);
        cell->Widget()->setGeometry(x, kEditGridCellTop, w, kEditGridCellHeight);
        x += w + kEditGridCellGap;
    }
}

// Order matters here: the row joins rows_ before its cells are built, the container grows before
// the panel is placed, and OnNewRow is called when the row is complete and current.
void TQOREditGrid::AppendRow()
{
    TQorScreenLockScope lock(LockWhileLoading);
    auto row = std::make_unique<TQOREditGridRow>();
    row->Index = RowCount();
    row->Panel = new TQOREditGridRowPanel(scrollBox_->Rows());
    row->Panel->setObjectName(QString("EntryGridPanel%1").arg(RowCount() + 1));
    row->Panel->setAutoFillBackground(true);
    row->Panel->setFocusPolicy(Qt::ClickFocus);
    rows_.push_back(std::move(row));
    // rows_ holds pointers, so this reference stays good if the vector grows again during the
    // callbacks.
    TQOREditGridRow& added = *rows_.back();
    sizeRowContainer();
    added.Panel->setGeometry(0, added.Index * kRowHeight, scrollBox_->Rows()->width(), kRowHeight);
    buildRowCells(added);
    added.Panel->show();
    SetCurrentRow(added.Index);
    added.Panel->setFocus();
    if (added.FirstCell) focusCell(added.FirstCell);
    // Called directly, once for each cell of the row, so the first cell becomes current even if
    // the window is hidden and no FocusIn arrives.
    for (size_t i = 0; i < added.Cells.size(); ++i)
        if (rows_[currentRow_]->FirstCell) CellEnter(rows_[currentRow_]->FirstCell);
    if (OnNewRow) OnNewRow();
    if (!rows_.empty()) FitHeaderSections();
    // FitHeaderSections may have put the focus, and with it the current row, on the first row;
    // this brings the highlight back to the new one.
    SetCurrentRow(added.Index);
}

void TQOREditGrid::focusCell(TQOREditGridCell* cell)
{
    QWidget* widget = cell ? cell->Widget() : nullptr;
    // Null is accepted, so callers can pass on a search result unchecked. A cell that cannot take
    // the focus causes no scrolling either.
    if (!widget || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus) return;
    widget->setFocus(Qt::OtherFocusReason);
    // Scrolls to the row's panel rather than the cell, so the whole height of the row comes into
    // view.
    scrollBox_->ensureWidgetVisible(rows_[cell->RowIndex]->Panel, 0, 0);
}

void TQOREditGrid::applyRowColour(TQOREditGridRow& row, bool current)
{
    // Counted from 0: the first row gets RowColorTwo, the second RowColorOne.
    const bool odd = row.Index % 2 == 1;
    row.RowColor = odd ? RowColorOne : RowColorTwo;
    QPalette palette = row.Panel->palette();
    palette.setColor(QPalette::Window, current ? ColorFromName("clHighlight") : row.RowColor);
    row.Panel->setPalette(palette);
    row.Panel->setFrameStyle(current ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    row.Panel->setLineWidth(current ? 2 : 0);
    if (!odd && IsLowColorDisplay()) return;  // even rows' cells keep their colour
    const QColor cellColour = odd ? ColorFromName("clWhite") : ColorFromBGR(0xF9F6F4);
    for (TQOREditGridCell* cell : row.Cells) editGridSetBase(cell->Widget(), cellColour);
}

// Takes the highlight off the old row before giving it to the new one. A negative index removes
// the highlight but leaves currentRow_, so the row checks still know the row after the focus has
// left the grid.
void TQOREditGrid::SetCurrentRow(int index)
{
    if (highlightedRow_ >= 0 && highlightedRow_ < RowCount()) applyRowColour(*rows_[highlightedRow_], false);
    highlightedRow_ = -1;
    if (index < 0) return;
    currentRow_ = index;
    if (index < RowCount()) {
        applyRowColour(*rows_[index], true);
        highlightedRow_ = index;
    }
}

int TQOREditGrid::CurrentColumnNumber() const
{
    // 0 stands for both the first column and no current cell.
    return currentCell_ ? currentCell_->ColumnIndex : 0;
}

int TQOREditGrid::ShownRowCount() const
{
    // Whole rows only: a row that is partly visible at the bottom does not count.
    return scrollBox_->height() / kRowHeight;
}

QString TQOREditGrid::CellText(const TQOREditGridCell& cell)
{
    // Widget() is not const, hence the cast; the widget is only read. Amount, date and text cells
    // all answer as QLineEdit.
    QWidget* widget = const_cast<TQOREditGridCell&>(cell).Widget();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return {};
}

// The first cell speaks for the row: it must hold something other than blanks and the column's
// default text. OnIsRowValid is called even when there is no current row, then with false.
bool TQOREditGrid::CanLeaveCurrentRow()
{
    bool canLeave = false;
    if (currentRow_ >= 0 && currentRow_ < RowCount() && rows_[currentRow_]->FirstCell) {
        const TQOREditGridCell& first = *rows_[currentRow_]->FirstCell;
        const QString text = CellText(first).trimmed();
        canLeave = !text.isEmpty() && text != Columns[first.ColumnIndex].DefaultText;
    }
    if (OnIsRowValid) OnIsRowValid(this, canLeave);
    return canLeave;
}

bool TQOREditGrid::CurrentRowIsBlank() const
{
    if (currentRow_ < 0 || currentRow_ >= RowCount()) return true;
    for (TQOREditGridCell* cell : rows_[currentRow_]->Cells) {
        if (auto* amount = dynamic_cast<TQOREditGridAmountEdit*>(cell)) {
            // Amounts are judged by value, not by text, so "0.00" counts as blank whatever the
            // default text is.
            if (amount->CurrencyValue() != qor::Money()) return false;
            continue;
        }
        const QString text = CellText(*cell).trimmed();
        if (!text.isEmpty() && text != Columns[cell->ColumnIndex].DefaultText) return false;
    }
    return true;
}

// Searches by ColumnIndex because columns without a caption leave gaps; asking for such a column
// gives null.
TQOREditGridCell* TQOREditGrid::cellAt(const TQOREditGridRow& row, int columnIndex) const
{
    for (TQOREditGridCell* cell : row.Cells)
        if (cell->ColumnIndex == columnIndex) return cell;
    return nullptr;
}

bool TQOREditGrid::OnLastCell() const
{
    return currentCell_ && currentCell_->ColumnIndex + 1 == columnCount_;
}

// Stays in the row: after the last column, or where the next slot has no cell, it comes back to
// the row's first cell. Moving to another row is left to CellKeyDown.
TQOREditGridCell* TQOREditGrid::NextCellControl() const
{
    if (!currentCell_ || currentRow_ < 0 || currentRow_ >= RowCount()) return nullptr;
    const TQOREditGridRow& row = *rows_[currentRow_];
    if (OnLastCell()) return row.FirstCell;
    TQOREditGridCell* next = cellAt(row, currentCell_->ColumnIndex + 1);
    return next ? next : row.FirstCell;
}

// Crosses rows, unlike NextCellControl: with 4 columns, going back from row 2, column 0 leads to
// row 1, column 3. In the first row it stays on the first cell. The result may be null, which
// focusCell accepts.
TQOREditGridCell* TQOREditGrid::PriorCellControl() const
{
    if (!currentCell_ || currentRow_ < 0 || currentRow_ >= RowCount()) return nullptr;
    const TQOREditGridRow& row = *rows_[currentRow_];
    if (currentCell_->ColumnIndex > 0) return cellAt(row, currentCell_->ColumnIndex - 1);
    if (currentRow_ == 0) return row.FirstCell;
    return cellAt(*rows_[currentRow_ - 1], columnCount_ - 1);
}

// Runs for every key pressed in a cell, not just Enter and Tab, so OnIsRowValid is asked on each
// keystroke. The answer is taken at the start, before any move changes the current row.
void TQOREditGrid::CellKeyDown(TQOREditGridCell* cell, Qt::KeyboardModifiers shift, int key)
{
    const bool canLeave = CanLeaveCurrentRow();
    CurrentRowIsBlank();
    currentCell_ = cell;
    // Enter on the number pad carries this modifier, which would upset the exact comparisons with
    // ShiftModifier below.
    shift &= ~Qt::KeypadModifier;
    // Qt usually reports Shift+Tab as Key_Backtab; the second form is accepted too.
    const bool shiftTab = key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift == Qt::ShiftModifier);
    if (shiftTab) {
        focusCell(PriorCellControl());
        return;
    }
    const bool enterOrTab = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
    if (!enterOrTab || shift == Qt::ShiftModifier) return;  // Shift+Enter does nothing
    // Within a row, a next cell that is disabled or takes no focus sends the focus back to the
    // row's first cell.
    if (!OnLastCell()) {
        TQOREditGridCell* next = NextCellControl();
        QWidget* w = next ? next->Widget() : nullptr;
        if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            focusCell(next);
        else if (currentRow_ >= 0 && currentRow_ < RowCount())
            focusCell(rows_[currentRow_]->FirstCell);
        return;
    }
    // From the last cell of row 2 in a grid of 3 rows: if the row may be left, AppendRow adds row
    // 3 and target becomes 3; if not, target stays 2 and the focus returns to the start of the
    // same row. Any earlier row moves on by one without asking canLeave.
    int target = currentRow_;
    if (currentRow_ == RowCount() - 1) {
        if (canLeave) {
            AppendRow();
            target = RowCount() - 1;
        }
    } else {
        target = currentRow_ + 1;
    }
    // AppendRow has already moved currentRow_, while target is a local value, so focus events
    // raised by this first call cannot change where the second one goes.
    if (currentRow_ >= 0 && currentRow_ < RowCount()) focusCell(rows_[currentRow_]->FirstCell);
    if (target >= 0 && target < RowCount()) focusCell(rows_[target]->FirstCell);
}

void TQOREditGrid::CellClick(TQOREditGridCell* cell)
{
    // In mode 0 a click does nothing here; a button left enabled there still reports through
    // ButtonPressed.
    if (entryMode_ != 1 && entryMode_ != 2) return;
    SetCurrentRow(cell->RowIndex);
    // The number comes from currentCell_, not from `cell`, so it is right only once CellEnter has
    // run for the clicked cell. The change and close-up callbacks work the same way.
    if (OnColumnClick) OnColumnClick(cell->Widget(), CurrentColumnNumber());
}

void TQOREditGrid::ButtonPressed(TQOREditGridCell* cell)
{
    if (OnColumnClick) OnColumnClick(cell->Widget(), CurrentColumnNumber());
}

void TQOREditGrid::CellEnter(TQOREditGridCell* cell)
{
    currentCell_ = cell;
    // The current row follows the focused cell, so code that focuses a cell need not set the row
    // itself.
    SetCurrentRow(cell->RowIndex);
    const int sections = static_cast<int>(header_->SectionWidths.size());
    // A column beyond the counted ones marks the last section.
    header_->CurrentSection = cell->ColumnIndex >= columnCount_ ? sections - 1 : cell->ColumnIndex;
    header_->update();
    if (OnColumnEnter) OnColumnEnter(cell->Widget(), CurrentColumnNumber());
}

void TQOREditGrid::CellExit(TQOREditGridCell* cell)
{
    // The focus has already moved on: leaving the rows drops the highlight.
    const QWidget* next = QApplication::focusWidget();
    if (!next || !scrollBox_->isAncestorOf(next)) SetCurrentRow(-1);
    // Qt sends FocusOut before the next FocusIn, so currentCell_ is still the cell being left and
    // the column number fits the widget.
    if (OnColumnExit) OnColumnExit(cell->Widget(), CurrentColumnNumber());
}

void TQOREditGrid::CellChange(TQOREditGridCell* cell)
{
    // textChanged also fires for texts set by code, so filling a cell raises OnColumnChange just
    // as typing does.
    if (OnColumnChange) OnColumnChange(cell->Widget(), CurrentColumnNumber());
}

void TQOREditGrid::CellCloseUp(TQOREditGridCell* cell)
{
    if (OnColumnCloseUp) OnColumnCloseUp(cell->Widget(), CurrentColumnNumber());
}

// Spreads the grid's width over the columns and then lays out every row. It works from DesignWidth
// and writes Width, so repeated fits do not add up rounding errors.
void TQOREditGrid::FitHeaderSections()
{
    if (!AutoSizeColumns || !scrollBox_) {
        // Without fitting each section spans its cell and the gap after it,
        // the first one also the left margin, so captions stand over cells.
        header_->SectionWidths.clear();
        for (int c = 0; c < columnCount_ && c < kColumnSlots; ++c)
            header_->SectionWidths.push_back(Columns[c].Width + kEditGridCellGap + (c == 0 ? kEditGridLeft : 0));
        header_->update();
        return;
    }
    header_->setEnabled(true);
    int total = 10;
    // Two columns of design width 100 and 50 give 10 + 103 + 53 = 166.
    for (int c = 0; c < columnCount_ && c < kColumnSlots; ++c) total += Columns[c].DesignWidth + kEditGridCellGap;
    if (total != width()) {
        header_->SectionWidths.assign(static_cast<size_t>(std::clamp(columnCount_, 0, kColumnSlots)), 0);
        int sum = 0;
        int lastFilling = -1;
        for (int c = 0; c < static_cast<int>(header_->SectionWidths.size()); ++c) {
            TQORColumn& column = Columns[c];
            // Continuing that case at width 300 with the first column filling: 300 * 103 / 166 =
            // 186, and the second keeps 50. The product is taken in long long so that it cannot
            // overflow.
            const int w = column.FillsWidth
                              ? static_cast<int>(static_cast<long long>(width()) * (column.DesignWidth + 3) / total)
                              : column.DesignWidth;
            header_->SectionWidths[c] = w;
            column.Width = w;
            sum += w;
            if (column.FillsWidth) lastFilling = c;
        }
        // The rest goes to the last filling column, or to the last column if none fills. Here sum
        // is 236, so 311 - 246 = 65 is added, 186 becomes 251, and the sections together cover
        // width() + 1.
        if (!header_->SectionWidths.empty() && sum + 10 < width() + 11) {
            const int c = lastFilling >= 0 ? lastFilling : static_cast<int>(header_->SectionWidths.size()) - 1;
            header_->SectionWidths[c] += width() + 11 - (sum + 10);
            // LayOutRowCells reads Width from the column, so the correction must be stored there
            // too, or the cells drift away from their captions.
            Columns[c].Width = header_->SectionWidths[c];
        }
        for (auto& row : rows_) LayOutRowCells(*row);
    }
    header_->setEnabled(false);
    header_->update();
    // Besides clearing selections this puts the focus on the first row, which AppendRow allows
    // for.
    ClearComboSelections();
}

namespace {

// Step 10 for one combo box cell: the edit's selection starts at 0. Qt keeps
// no stale highlight to clear by focusing the box, so resetting the edit is
// enough.
void editGridClearComboSelection(TQOREditGridComboBox& combo)
{
    // A combo that is not editable has no line edit.
    QLineEdit* edit = combo.lineEdit();
    if (!edit) return;
    if (edit->hasSelectedText()) edit->deselect();
    // Cursor position 0 also brings the start of a long text back into view.
    if (edit->cursorPosition() != 0) edit->setCursorPosition(0);
}

}  // namespace

// Kind() is checked first, which makes the static_cast valid.
void TQOREditGrid::ClearComboSelections()
{
    for (auto& row : rows_)
        for (TQOREditGridCell* cell : row->Cells)
            if (cell->Kind() == eckComboBox) editGridClearComboSelection(*static_cast<TQOREditGridComboBox*>(cell));
    // If the cell accepts the focus, the FocusIn leads to CellEnter and the first row becomes
    // current.
    if (!rows_.empty()) focusCell(rows_.front()->FirstCell);
}

// Mode 1 makes all rows editable. Mode 0 locks the cells of every row but the last and can spare
// the buttons. Any other mode disables whole rows.
void TQOREditGrid::SetEntryMode(int mode)
{
    TQorScreenLockScope lock;
    // Set before the focus moves below, since CellClick and the header's painting both read it.
    entryMode_ = mode;
    const int last = RowCount() - 1;
    const QColor comboColour = ColorFromName(mode == 1 ? "clWindowText" : "clInactiveCaption");
    // One pass, a row at a time: a grid of hundreds of rows no longer fits
    // the processor's caches, and a second walk over every row (to clear
    // the combo boxes' selections) would fetch each of its widgets again.
    for (int r = 0; r < RowCount(); ++r) {
        TQOREditGridRow& row = *rows_[r];
        // In mode 0 the last row is left exactly as it was.
        if (mode == 0 && r == last) continue;
        // A hidden drop-down (a calendar alone is some fifty widgets) is
        // disabled on its own account, so that enabling and disabling the
        // row passes over it; it is enabled again as it drops down.
        for (TQOREditGridCell* cell : row.Cells)
            if (QWidget* dropDown = cell->DropDownWindow(); dropDown && !dropDown->isVisible())
                dropDown->setEnabled(false);
        // The panel stays enabled in mode 0 because a disabled parent would also disable the
        // buttons that EnableButtons keeps alive.
        row.Panel->setEnabled(mode == 0 || mode == 1);
        for (TQOREditGridCell* cell : row.Cells) {
            QWidget* widget = cell->Widget();
            const TQORColumnKind kind = cell->Kind();
            if (mode == 0) {
                if (EnableButtons && kind == eckButton) continue;
                // Disabling alone would keep the old focus policy; NoFocus is the mark by which
                // mode 1 later knows what to restore.
                widget->setFocusPolicy(Qt::NoFocus);
                widget->setEnabled(false);
                continue;
            }
            widget->setEnabled(mode == 1);
            // Tab stops lost in mode 0 come back for editing.
            if (mode == 1 && widget->focusPolicy() == Qt::NoFocus) widget->setFocusPolicy(Qt::StrongFocus);
            if (kind == eckComboBox) {
                auto* combo = static_cast<TQOREditGridComboBox*>(cell);
                // Reached in modes other than 0 only, so mode 0 leaves the combos' text colour
                // alone.
                editGridSetTextColour(combo, comboColour);
                if (mode == 1 || mode == 2) editGridClearComboSelection(*combo);
            }
        }
    }
    if ((mode == 1 || mode == 2) && !rows_.empty()) focusCell(rows_.front()->FirstCell);
    header_->update();
}

bool TQOREditGrid::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress: {
            TQOREditGridCell* cell = editGridCellOf(watched);
            // Keys and focus count only for the cell's own widget; those of the combo's inner line
            // edit are passed over, or one key would be handled twice.
            if (!cell || watched != cell->Widget()) break;
            auto* key = static_cast<QKeyEvent*>(event);
            CellKeyDown(cell, key->modifiers(), key->key());
            // Consumed even where CellKeyDown did nothing, as for Shift+Enter, so Qt's own tab
            // order and default button do not act. Other keys go on to the editor.
            if (editGridIsEnterOrTab(key->key())) return true;
            break;
        }
        case QEvent::FocusIn: {
            TQOREditGridCell* cell = editGridCellOf(watched);
            if (!cell || watched != cell->Widget()) break;
            CellEnter(cell);
            // A button reports a column click as soon as it gets the focus, after CellEnter has
            // made it current. Its mouse presses are left out below, since pressing it also goes
            // through ButtonPressed.
            if (dynamic_cast<TQOREditGridButton*>(cell)) CellClick(cell);
            break;
        }
        case QEvent::FocusOut: {
            TQOREditGridCell* cell = editGridCellOf(watched);
            if (cell && watched == cell->Widget()) CellExit(cell);
            break;
        }
        case QEvent::MouseButtonPress: {
            TQOREditGridCell* cell = editGridCellOf(watched);
            // No comparison with Widget() here: a press on the combo's inner line edit must count
            // as a click on the combo.
            if (cell && !dynamic_cast<TQOREditGridButton*>(cell)) CellClick(cell);
            break;
        }
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}
