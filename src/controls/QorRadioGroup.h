#pragma once
// A framed group of read-only-capable radio buttons built from item texts,
// placed in columns (mirrored right to left), with an optional value text
// per item. Disabling the group shows its buttons read-only instead of
// greyed out, so a form in view mode still reads as data.
#include <QStringList>
#include <functional>
#include <vector>

#include "QorPanel.h"
#include "TestQorRadioButtonv3.h"

class QButtonGroup;
class QLabel;

class TCustomQorRadioGroup : public TQorPanel {
public:
    explicit TCustomQorRadioGroup(QWidget* parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& caption);
    QFont CaptionFont() const;
    void SetCaptionFont(const QFont& font);
    QLabel* CaptionLabel() const { return captionLabel_; }

    // 1 to 16.
    int Columns() const { return columns_ < 1 ? 1 : columns_; }
    void SetColumns(int columns);

    // -1: no item chosen.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    const QStringList& Items() const { return items_; }
    // An ItemIndex beyond the last new item moves to the last one.
    void SetItems(const QStringList& items);
    const QStringList& Values() const { return values_; }
    void SetValues(const QStringList& values) { values_ = values; }
    // The value at ItemIndex (empty without one); a blank value is ignored
    // on writing, an unknown one chooses nothing.
    QString SelectedValue() const;
    void SetSelectedValue(const QString& value);

    // The group's own enabled state: a disabled group keeps its buttons
    // readable and read-only.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const std::vector<TTestQorRadioButtonv3*>& Buttons() const { return buttons_; }
    // Set when a click chose an item.
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    std::function<void()> OnClick;

    // Rebuilds the buttons from the items (done on every change of the items
    // and the columns).
    void RebuildButtons();
    // Places the buttons in their columns.
    void ArrangeButtons();

    // Room for the caption and the buttons in their columns, so that a
    // layout shows the whole group.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void checkOnly(int index);
    void buttonClicked(int index);

    QLabel* captionLabel_;
    QButtonGroup* group_;
    std::vector<TTestQorRadioButtonv3*> buttons_;
    QStringList items_;
    QStringList values_;
    int columns_ = 1;
    int itemIndex_ = 0;
    int verticalOffset_ = 0;
    bool enabled_ = true;
    bool rebuilding_ = false;
    bool suppressClicks_ = false;
    bool changed_ = false;
};

class TQorRadioGroup : public TCustomQorRadioGroup {
public:
    using TCustomQorRadioGroup::TCustomQorRadioGroup;
};
