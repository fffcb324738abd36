#pragma once
// TIncCombo: the incremental-search combo of the data-entry windows (code and
// name lookups). A QLineEdit with a drop-down button drawn at its right edge
// and a multi-column list window that opens below (or above) it.
//
// The rules live in TIncComboEngine (IncComboEngine.h); this class feeds it
// the keys, mouse, clipboard and focus of the real widget and shows its text,
// selection and list. Leaving the control runs the engine's exit protocol
// through the focus-exit filter (QorFocusExit.h), so a new-item handler, an
// add strategy or a validation strategy can keep the focus.
//
// The list window (TIncDropDownList) is a Qt::Popup that never takes the
// keyboard: keys typed while it is open are handed to the combo.
#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "IncComboEngine.h"
#include "IncListGeometry.h"
#include "QorEditCommands.h"
#include "QorFocusExit.h"

class TQorComboList;
class TQorComboAdd;
class TQorComboValidate;
class TIncDropDownList;
class QScrollBar;

enum class TDropDownButtonStyle { bsCalendar, bsComboAuto, bsComboNew, bsComboOld, bsCustom, bsEllipsis, bsMemo };
enum class TButtonDisplay { bdNever, bdAlways, bdFocused };

class TIncCombo : public QLineEdit, public IQorFocusExitControl, public IQorEditCommands {
public:
    explicit TIncCombo(QWidget* parent = nullptr);
    ~TIncCombo() override;

    TIncComboEngine& Engine() { return engine_; }
    const TIncComboEngine& Engine() const { return engine_; }

    // --- What the windows use -------------------------------------------------
    std::string Text() const { return engine_.Text(); }
    void AssignText(const std::string& text) { engine_.AssignText(text); }
    std::string Value() const { return engine_.Value(); }
    void SetValue(const std::string& value) { engine_.SetValue(value); }
    int ItemIndex() const { return engine_.ItemIndex(); }
    TIncComboItems& Items() { return engine_.Items(); }
    TIncComboItems& Values() { return engine_.Values(); }
    std::vector<std::string>& Keys() { return engine_.Keys(); }
    void SelectItem(int index) { engine_.SelectItem(index); }
    void SelectByKey(const std::string& key) { engine_.SelectByKey(key); }
    std::string SelectedKey() const { return engine_.SelectedKey(); }
    bool HasSelectedKey() const { return engine_.HasSelectedKey(); }
    std::string ChosenKey() const { return engine_.ChosenKey(); }
    void AddItemWithKey(const std::string& row, const std::string& key) { engine_.AddItemWithKey(row, key); }
    void AddItemWithKeyAndObject(const std::string& row, const std::string& key, std::optional<TInteger> object)
    {
        engine_.AddItemWithKeyAndObject(row, key, object);
    }
    void ClearItemsAndKeys() { engine_.ClearItemsAndKeys(); }
    int IndexOfText(const std::string& text) const { return engine_.IndexOfText(text); }
    int IndexOfTextAndId(const std::string& text, int id) const { return engine_.IndexOfTextAndId(text, id); }
    void SetListSorted(bool sorted) { engine_.SetListSorted(sorted); }
    void AttachComboList(TQorComboList* list) { engine_.AttachComboList(list); }
    void AttachComboAdd(TQorComboAdd* add) { engine_.AttachComboAdd(add); }
    void AttachComboValidate(TQorComboValidate* validate) { engine_.AttachComboValidate(validate); }
    std::string KeyOrText() const { return engine_.KeyOrText(); }
    void ShowKeyOrText(const std::string& keyOrText) { engine_.ShowKeyOrText(keyOrText); }

    // --- Settings ---------------------------------------------------------
    TButtonDisplay ButtonDisplay() const { return buttonDisplay_; }
    void SetButtonDisplay(TButtonDisplay display);
    TShowComboButton ShowComboButton() const { return engine_.ShowComboButton; }
    void SetShowComboButton(TShowComboButton show);
    TDropDownButtonStyle ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(TDropDownButtonStyle style);
    // A glyph of one's own: switches the style to bsCustom.
    void SetButtonBitmap(const QPixmap& bitmap);
    const QPixmap& ButtonBitmap() const { return buttonBitmap_; }
    void SetComboReadOnly(bool readOnly);
    bool ComboReadOnly() const { return engine_.ReadOnly; }
    TDropDownAlignHorizontally AlignHorizontally = TDropDownAlignHorizontally::daLeft;
    TDropDownAlignVertically AlignVertically = TDropDownAlignVertically::daBottom;
    QColor ListColor;   // invalid: the palette's base colour
    QColor TitleColor;  // invalid: the palette's button colour
    std::optional<QFont> TitleFont;

    // --- Events ------------------------------------------------------------
    std::function<void(TIncCombo&, TDropDownState)> OnDropDown;
    // While OnCloseUp runs: whether the list closes on the clerk's choice (a
    // row clicked, Return or Enter, or Tab and Shift+Tab after the text was
    // typed or moved to a row in the list). Escape, the button, a click
    // elsewhere and a list closed by the program choose nothing, and rows
    // only moved to in the list are let go before OnCloseUp runs. The
    // add-new row of a combo without an add strategy is no choice.
    std::function<void(TIncCombo&)> OnCloseUp;
    bool CloseUpChoseRow() const { return closeChoosing_; }
    std::function<void(TIncCombo&)> OnChange;
    std::function<void(TIncCombo&)> OnEnter;
    std::function<void(TIncCombo&)> OnExit;
    // Asked on exit about a text that is in no row (see the engine).
    void SetOnNewItem(std::function<void(TIncCombo&)> handler);

    // --- Drop-down ---------------------------------------------------------
    void OpenDropDown(TDropDownState state);
    void CloseDropDown();
    bool ListVisible() const;
    TIncDropDownList* ListWindow() const { return list_; }
    bool IsButtonShown() const;
    QRect ButtonRect() const;
    bool ButtonPressed() const { return buttonPressed_; }

    // --- Timers, fired directly by tests -----------------------------------------
    QTimer& FillTimer() { return fillTimer_; }
    void FireFillTimer();

    // An exit handler keeps the focus here.
    void KeepFocus() { engine_.KeepFocus(); }

    void QorFocusEnter(Qt::FocusReason reason) override;
    void QorFocusExit() override;
    bool QorExitChoseAnotherRow() const override { return exitChoseAnotherRow_; }

    // The Edit menu's commands go through the search, as the keys do.
    void EditCut() override;
    void EditCopy() override;
    void EditPaste() override;
    void EditClear() override;
    void EditSelectAll() override;
    void EditUndo() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TIncDropDownList;
    // A text typed or pasted that holds a character the database cannot
    // store (one Windows-1252 lacks) never reaches the box: the clerk is
    // told which characters, naming the field as the table layer names it
    // when it refuses a row. True when refused.
    bool refuseUnstorable(const std::string& text);
    void pushDisplay();
    void pullSelection();
    void fitTextMargins();
    void placeList();
    void listHidden();
    // The tail of every close: the engine's close (the add strategy).
    void listClosed();
    // Another window comes up over the box's, or takes the activation, while
    // the list is open: the list is hidden without closing (no close-up, no
    // moves let go), and shows again as it was when the clerk is back in the
    // box's window; leaving the box, or the program's close, closes it then.
    void putListAway();
    void showListAgain();
    bool listMakesWay() const;
    // Closes the list as the clerk's choice (see CloseUpChoseRow).
    void closeWithChoice();
    void letGoOfListMoves();
    // Runs a look-up still waiting for its timer, before the text is judged.
    void readWaitingLookUp();
    // A text the edit took without the engine (QLineEdit's own slots).
    void textChangedBehind(const QString& text);
    int buttonWidth() const;

    TIncComboEngine engine_;
    QTimer fillTimer_;
    QPointer<TIncDropDownList> list_;
    TButtonDisplay buttonDisplay_ = TButtonDisplay::bdAlways;
    TDropDownButtonStyle buttonStyle_ = TDropDownButtonStyle::bsComboAuto;
    QPixmap buttonBitmap_;
    bool buttonPressed_ = false;
    bool tracking_ = false;
    bool closing_ = false;
    bool closeChoosing_ = false;
    bool pushing_ = false;
    bool exitChoseAnotherRow_ = false;
    bool listAway_ = false;  // see putListAway
};

// The list window: rows of cells, an optional title row, a vertical scroll
// bar when not every row fits.
class TIncDropDownList : public QWidget {
public:
    explicit TIncDropDownList(TIncCombo& combo);

    // Column widths, height and width from the combo's rows and options.
    void Relayout();
    // Current row (the selection or the best row) and the top row.
    int CurrentRow() const { return combo_.Engine().ListRow(); }
    int TopRow() const { return top_; }
    void SetTopRow(int top);
    void ScrollToCurrent();
    const TIncListLayout& Layout() const { return layout_; }
    // Data row at a point of the list (-1 for the title row or outside).
    int RowAt(const QPoint& point) const;
    QRect RowRect(int row) const;
    // The auto-scroll timer while the mouse is held outside the list.
    QTimer& ScrollTimer() { return scrollTimer_; }
    void FireScrollTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int dataTop() const;
    // A press beside every window of the program: in another program's.
    bool pressOutsideTheProgram(const QMouseEvent& event) const;
    TIncCombo& combo_;
    TIncListLayout layout_;
    QScrollBar* scrollBar_;
    QTimer scrollTimer_;
    int top_ = 0;
    bool selecting_ = false;
    bool rowPicked_ = false;  // the press or the drag is on a row
    int mouseDistance_ = 0;   // rows above (<0) or below (>0) the list
};
