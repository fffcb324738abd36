#pragma once
// The editor radio group: a framed group of radio buttons whose items each
// carry a value; the chosen item's value is the group's EditValue.
#include <QGroupBox>
#include <QVariant>
#include <vector>

class QButtonGroup;
class QRadioButton;

class TcxRadioGroup : public QGroupBox {
public:
    explicit TcxRadioGroup(QWidget* parent = nullptr);

    // Adds an item (caption and value) at the end.
    void AddItem(const QString& caption, const QVariant& value);
    int ItemCount() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_[index]; }
    QVariant ItemValue(int index) const { return values_[index]; }

    // -1: none chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The chosen item's value (invalid without one); setting an unknown
    // value chooses nothing.
    QVariant EditValue() const;
    void SetEditValue(const QVariant& value);

    // Text colour of the disabled look (the edit-mode switch keeps it
    // readable).
    void SetDisabledTextColor(const QColor& color);

private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    std::vector<QVariant> values_;
};
