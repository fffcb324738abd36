#pragma once
// The row-based entry grid: a header strip of column captions above a
// vertically scrolling list of rows, each row a frame holding one real edit
// control per column (amount, button, combo box, date or text). The user
// types across a row with Enter or Tab; leaving the last cell of the last
// row appends a row when the row is valid. Three modes: 0 freezes every row
// but the last, 1 edits, 2 views. Columns are described in code before the
// first row is added.
#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORCurrencyEdit.h"
#include "QorButton.h"

class TQOREditGrid;

enum TQORColumnKind { eckAmount = 0, eckButton = 1, eckComboBox = 2, eckDate = 3, eckText = 4 };

// One column description; a column with an empty caption gets no cell.
struct TQORColumn {
    QString Caption;
    int Width = 0;        // the width in use, updated when the header is fitted
    int DesignWidth = 0;  // where proportional fitting starts from
    QStringList Items;    // entries of a combo box column
    TQORColumnKind Kind = eckText;
    QString Hint;
    int MaxLength = 0;
    QString DefaultText;  // a new cell's text, and the text that counts as blank
    bool FillsWidth = false;
};

// What every cell control knows: its row and its grid.
class TQOREditGridCell {
public:
    virtual ~TQOREditGridCell() = default;
    int RowIndex = -1;
    int ColumnIndex = -1;  // the cell's tab order
    TQOREditGrid* Grid = nullptr;
    virtual QWidget* Widget() = 0;
    virtual TQORColumnKind Kind() const = 0;
    // The cell's drop-down window (calendar, calculator, list), or null.
    virtual QWidget* DropDownWindow() { return nullptr; }
};

class TQOREditGridAmountEdit : public TQORCurrencyEdit, public TQOREditGridCell {
public:
    explicit TQOREditGridAmountEdit(QWidget* parent);
    QWidget* Widget() override { return this; }
    TQORColumnKind Kind() const override { return eckAmount; }
    QWidget* DropDownWindow() override;
};

class TQOREditGridButton : public TQorButton, public TQOREditGridCell {
public:
    explicit TQOREditGridButton(QWidget* parent);
    QWidget* Widget() override { return this; }
    TQORColumnKind Kind() const override { return eckButton; }
};

class TQOREditGridComboBox : public TQORComboBox, public TQOREditGridCell {
public:
    explicit TQOREditGridComboBox(QWidget* parent);
    QWidget* Widget() override { return this; }
    TQORColumnKind Kind() const override { return eckComboBox; }
    QWidget* DropDownWindow() override;
    // clSilver while nothing is chosen, clBlack otherwise.
    void UpdateFontColour();
    void showPopup() override;

protected:
    void ListClosed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TQOREditGridDateEdit : public TQORCalendarEdit, public TQOREditGridCell {
public:
    explicit TQOREditGridDateEdit(QWidget* parent);
    QWidget* Widget() override { return this; }
    TQORColumnKind Kind() const override { return eckDate; }
    QWidget* DropDownWindow() override;
};

class TQOREditGridTextEdit : public QLineEdit, public TQOREditGridCell {
public:
    explicit TQOREditGridTextEdit(QWidget* parent);
    QWidget* Widget() override { return this; }
    TQORColumnKind Kind() const override { return eckText; }
};

// The row's visible frame.
class TQOREditGridRowPanel : public QFrame {
public:
    explicit TQOREditGridRowPanel(QWidget* parent) : QFrame(parent) {}
};

// One row: its panel and its cells in column order.
struct TQOREditGridRow {
    TQOREditGridRowPanel* Panel = nullptr;
    std::vector<TQOREditGridCell*> Cells;
    TQOREditGridCell* FirstCell = nullptr;
    int Index = 0;
    QColor RowColor;
    int CellCount() const { return static_cast<int>(Cells.size()); }
};

// The caption strip, painted section by section.
class TQOREditGridHeaderControl : public QWidget {
public:
    explicit TQOREditGridHeaderControl(TQOREditGrid* grid);
    // Widths of the sections (the columns in use).
    std::vector<int> SectionWidths;
    // The section painted as current (-1: none).
    int CurrentSection = -1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TQOREditGrid* grid_;
};

// The scrolling list of row panels.
class TQOREditGridScrollBox : public QScrollArea {
public:
    explicit TQOREditGridScrollBox(TQOREditGrid* grid);
    QWidget* Rows() const { return rows_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TQOREditGrid* grid_;
    QWidget* rows_;
};

using TQOROnColumn = std::function<void(QWidget* sender, int columnNbr)>;
using TQOROnValidRow = std::function<void(QWidget* sender, bool& canLeaveRow)>;

class TQOREditGrid : public QFrame {
public:
    static constexpr int kColumnSlots = 21;
    static constexpr int kRowHeight = 30;

    explicit TQOREditGrid(QWidget* parent = nullptr);
    ~TQOREditGrid() override;

    std::array<TQORColumn, kColumnSlots> Columns;
    int ColumnCount() const { return columnCount_; }
    void SetColumnCount(int count) { columnCount_ = count; }

    bool AutoSizeColumns = false;
    bool EnableButtons = false;
    bool LockWhileLoading = true;
    QColor BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const QColor& color);
    QColor HeaderColor() const { return headerColor_; }
    void SetHeaderColor(const QColor& color);
    QColor RowColorOne;
    QColor RowColorTwo;

    TQOREditGridHeaderControl* HeaderControl() const { return header_; }
    TQOREditGridScrollBox* ScrollBox() const { return scrollBox_; }

    void AppendRow();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TQOREditGridRow& Row(int index) const { return *rows_[index]; }

    int EntryMode() const { return entryMode_; }
    void SetEntryMode(int mode);

    int CurrentRow() const { return currentRow_; }
    // -1 only removes the highlight and keeps the index.
    void SetCurrentRow(int index);
    TQOREditGridCell* CurrentCell() const { return currentCell_; }
    int CurrentColumnNumber() const;
    int ShownRowCount() const;

    // The row rules (OnIsRowValid fires in CanLeaveCurrentRow).
    bool CanLeaveCurrentRow();
    bool CurrentRowIsBlank() const;
    bool OnLastCell() const;
    TQOREditGridCell* NextCellControl() const;
    TQOREditGridCell* PriorCellControl() const;

    void FitHeaderSections();
    void ClearComboSelections();
    void LayOutRowCells(const TQOREditGridRow& row);

    // The text of a cell as the row rules read it.
    static QString CellText(const TQOREditGridCell& cell);

    std::function<void()> OnNewRow;
    std::function<void()> OnVertScroll;
    TQOROnColumn OnColumnEnter;
    TQOROnColumn OnColumnExit;
    TQOROnColumn OnColumnChange;
    TQOROnColumn OnColumnClick;
    TQOROnColumn OnColumnCloseUp;
    TQOROnValidRow OnIsRowValid;

    // What the cells hand over (the cells' event filter calls them).
    void CellKeyDown(TQOREditGridCell* cell, Qt::KeyboardModifiers shift, int key);
    void CellClick(TQOREditGridCell* cell);
    void CellEnter(TQOREditGridCell* cell);
    void CellExit(TQOREditGridCell* cell);
    void CellChange(TQOREditGridCell* cell);
    void CellCloseUp(TQOREditGridCell* cell);
    void ButtonPressed(TQOREditGridCell* cell);

    void ScrollBoxResized();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void buildRowCells(TQOREditGridRow& row);
    TQOREditGridCell* createCell(const TQORColumn& column, QWidget* panel);
    void applyRowColour(TQOREditGridRow& row, bool current);
    void sizeRowContainer();
    void focusCell(TQOREditGridCell* cell);
    TQOREditGridCell* cellAt(const TQOREditGridRow& row, int columnIndex) const;
    int availableWidth() const;

    TQOREditGridHeaderControl* header_;
    TQOREditGridScrollBox* scrollBox_;
    std::vector<std::unique_ptr<TQOREditGridRow>> rows_;
    int columnCount_ = 0;
    int currentRow_ = -1;
    int highlightedRow_ = -1;
    TQOREditGridCell* currentCell_ = nullptr;
    int entryMode_ = 0;
    int scrollPosition_ = 0;
    QColor backgroundColor_;
    QColor headerColor_;
};

class TQORGrid : public TQOREditGrid {
public:
    using TQOREditGrid::TQOREditGrid;
};
