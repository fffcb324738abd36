#pragma once
// The key/value combo of filter windows and the report preferences (sort
// order, filter, task selection); the binder fills it with AddItemWithKey.
// It drops its list down and widens it by itself, selects the item that an
// assigned text names, keeps an unmatched text when its list closes, and
// runs OnBeforeExit once per visit before OnExit.
#include <functional>
#include <string>

#include "QorFocusVisit.h"
#include "QorKeyValueComboBox.h"

class TQORTestCustomComboBox : public QorKeyValueComboBox, public TQorBeforeExitVisit {
public:
    explicit TQORTestCustomComboBox(QWidget* parent = nullptr);

    void AddItemWithKey(const QString& text, std::string key);
    // Text, items and keys.
    void ClearItemsAndKeys();
    // The key of the selected item; qor::EListError when none is selected.
    const std::string& SelectedKeyValue() const;
    // The text, selecting the item it names (none when it names none, the
    // text staying).
    void SetText(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TTestQORComboBox : public TQORTestCustomComboBox {
public:
    using TQORTestCustomComboBox::TQORTestCustomComboBox;
};
