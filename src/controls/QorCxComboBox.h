#pragma once
// The editor combo box that the screen-colour, screen-contents and binding
// code reads (TcxComboBox): a plain combo box whose items may carry a boxed
// integer, with a "Tag" property and a handler run before its list opens.
#include <QComboBox>
#include <functional>
#include <optional>

#include "IncComboItems.h"  // TInteger

class TcxComboBox : public QComboBox {
public:
    explicit TcxComboBox(QWidget* parent = nullptr);

    void AddItem(const QString& text, std::optional<TInteger> object = std::nullopt);
    // The boxed integer of the selected item; none when nothing is selected
    // or the item carries none.
    std::optional<TInteger> ItemObject() const;

    // Kept in the "Tag" property, where name-based code finds it.
    int Tag() const;
    void SetTag(int tag);

    std::function<void(TcxComboBox&)> OnInitPopup;
    void showPopup() override;
};
