/*
 * A combo box that keeps each item's integer as item data, with an invalid QVariant for none, so
 * that 0 remains a real value.
 */
#include "QorCxComboBox.h"

#include "QorApplicationExceptions.h"

TcxComboBox::TcxComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    SetTag(0);
}

void TcxComboBox::AddItem(const QString& text, std::optional<TInteger> object)
{
    addItem(text, object ? QVariant(object->Value) : QVariant());
}

std::optional<TInteger> TcxComboBox::ItemObject() const
{
    const QVariant data = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
    if (!data.isValid()) return std::nullopt;
    return TInteger{data.toInt()};
}

int TcxComboBox::Tag() const
{
    return property("Tag").toInt();
}

void TcxComboBox::SetTag(int tag)
{
    setProperty("Tag", tag);
}

void TcxComboBox::showPopup()
{
    // A false from CallGuarded keeps the list closed; without a handler it opens at once.
    if (OnInitPopup && !qor::CallGuarded([this] { OnInitPopup(*this); })) return;
    QComboBox::showPopup();
}
