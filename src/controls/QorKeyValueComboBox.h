#pragma once
// The common ground of the two key/value combo boxes (QORComboBox.h,
// TestQORComboBox.h): a combo box whose items carry database keys in
// KeyValues, parallel by position (so the items are never sorted), with
//  - a read-only mode that swallows keys, mouse and wheel, takes no focus
//    and, with SimpleWhenReadOnly, shows the box in the simple style (an
//    editable box whose list never opens);
//  - a drop-down width (or horizontal extent) from the widest item, measured
//    once on the first drop-down that needs it;
//  - Enter or Tab in the open list confirming the item moved to in the list,
//    or else the item the text names; Tab then moves on to the next control;
//  - a tooltip with the selected item's whole text only while the box is
//    too narrow for it (the long hint, after "|", stays the status tip);
//  - OnSelectionChanged after the list closes and after Up, Down, Page Up or
//    Page Down with the list closed.
#include <QComboBox>
#include <functional>
#include <string>

#include "StringList.h"

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class QorKeyValueComboBox : public QComboBox {
public:
    const qor::StringList& KeyValues() const { return keyValues_; }
    qor::StringList& KeyValues() { return keyValues_; }
    void SetKeyValues(const qor::StringList& keys) { keyValues_ = keys; }
    // ItemIndex := the position of the key in KeyValues (-1 when absent).
    void SelectByKey(std::string_view key);

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool SimpleWhenReadOnly() const { return simpleWhenReadOnly_; }
    void SetSimpleWhenReadOnly(bool simple);

    bool AutoDropDown() const { return autoDropDown_; }
    void SetAutoDropDown(bool on) { autoDropDown_ = on; }
    bool AutoDropDownWidth() const { return autoDropDownWidth_; }
    void SetAutoDropDownWidth(bool on);
    bool AutoHorizontalScroll() const { return autoHorizontalScroll_; }
    void SetAutoHorizontalScroll(bool on);
    // The larger of the list's width and the control's width; writing closes
    // an open list.
    int DropDownWidth() const;
    void SetDropDownWidth(int width);
    int HorizontalExtent() const { return horizontalExtent_; }
    void SetHorizontalExtent(int extent);

    // The hint: short part "|" long part.
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    // The tooltip rule: the selected text and "|" and the long hint when the
    // selected text is cut off, else "|" and the long hint.
    QString TooltipHint() const;

    std::function<void()> OnSelectionChanged;
    std::function<void()> OnDropDown;

    void showPopup() override;
    void hidePopup() override;

protected:
    explicit QorKeyValueComboBox(QWidget* parent);

    // The list closed: the confirmed text selects its item (the second class
    // keeps an unmatched text), then OnSelectionChanged.
    virtual void ListClosed();
    void SelectionChanged();
    bool ListConfirmed() const { return listConfirmed_; }
    // Set by a class that puts an unmatched confirmed text back.
    bool keepsUnmatchedText = false;
    // The text when Enter or Tab confirmed the open list.
    const QString& ConfirmedText() const { return confirmedText_; }
    // The item whose text equals `text`, ignoring case; -1 when none.
    int ItemOfText(const QString& text) const;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyStyle(TComboBoxStyle style);
    int widestItem();

    qor::StringList keyValues_;
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    TComboBoxStyle styleToRestore_ = TComboBoxStyle::csDropDown;
    bool readOnly_ = false;
    bool simpleWhenReadOnly_ = false;
    Qt::FocusPolicy focusPolicyToRestore_ = Qt::StrongFocus;
    bool autoDropDown_ = false;
    bool autoDropDownWidth_ = false;
    bool autoHorizontalScroll_ = false;
    int dropDownWidth_ = 0;
    int horizontalExtent_ = 0;
    int widestItem_ = 0;
    int narrowMargin_ = 0;
    bool listConfirmed_ = false;
    bool navigatedInList_ = false;
    QString confirmedText_;
    QString hint_;
};
