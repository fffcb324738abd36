/*
 * Keeps each item's button and value at the same position in two vectors and uses that position as
 * the button's id in the group. The checked id is therefore an index into both, which is how
 * EditValue and SetEditValue translate between choice and value.
 */
#include "QorCxRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TcxRadioGroup::TcxRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
}

void TcxRadioGroup::AddItem(const QString& caption, const QVariant& value)
{
    auto* button = new QRadioButton(caption, this);
    // The id is the size before the push, so it must be taken before buttons_ grows.
    group_->addButton(button, static_cast<int>(buttons_.size()));
    layout()->addWidget(button);
    buttons_.push_back(button);
    values_.push_back(value);
}

int TcxRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void TcxRadioGroup::SetItemIndex(int index)
{
    // An exclusive group does not let its checked button be unchecked, so index -1 could not clear
    // the choice without this.
    group_->setExclusive(false);
    for (int i = 0; i < ItemCount(); ++i) buttons_[i]->setChecked(i == index);
    group_->setExclusive(true);
}

QVariant TcxRadioGroup::EditValue() const
{
    const int index = ItemIndex();
    return index >= 0 ? values_[index] : QVariant();
}

void TcxRadioGroup::SetEditValue(const QVariant& value)
{
    int found = -1;
    // With equal values the first item wins.
    for (int i = 0; i < ItemCount() && found < 0; ++i)
        if (values_[i] == value) found = i;
    SetItemIndex(found);
}

void TcxRadioGroup::SetDisabledTextColor(const QColor& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color);
    palette.setColor(QPalette::Disabled, QPalette::Text, color);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, color);
    setPalette(palette);
}
