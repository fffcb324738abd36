/*
 * Turns the item texts into radio buttons, where button i stands for item i and, if there is one,
 * value i. Changes of the items or columns go through RebuildButtons, which replaces the buttons
 * and ends in ArrangeButtons; a resize or a new layout direction only arranges them again.
 * itemIndex_ is the chosen item, and the buttons' checked states are brought into line with it.
 * Code that changes those states sets suppressClicks_ meanwhile, so that only a user's click
 * reaches changed_ and OnClick.
 */
#include "QorRadioGroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "QorLockWindow.h"

TCustomQorRadioGroup::TCustomQorRadioGroup(QWidget* parent)
    : TQorPanel(parent), captionLabel_(new QLabel(this)), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    captionLabel_->move(8, 3);
}

QString TCustomQorRadioGroup::Caption() const
{
    return captionLabel_->text();
}

void TCustomQorRadioGroup::SetCaption(const QString& caption)
{
    captionLabel_->setText(caption);
    captionLabel_->adjustSize();
    // The caption's width counts in minimumSizeHint, so the layout has to ask for it again.
    updateGeometry();
    ArrangeButtons();
    update();
}

QFont TCustomQorRadioGroup::CaptionFont() const
{
    return captionLabel_->font();
}

void TCustomQorRadioGroup::SetCaptionFont(const QFont& font)
{
    captionLabel_->setFont(font);
    captionLabel_->adjustSize();
}

void TCustomQorRadioGroup::SetColumns(int columns)
{
    // Out-of-range counts are pulled in, 0 to 1 and 40 to 16, before the comparison, so an
    // unchanged result does not rebuild the buttons.
    columns = std::clamp(columns, 1, 16);
    if (columns == columns_) return;
    columns_ = columns;
    RebuildButtons();
    update();
}

void TCustomQorRadioGroup::checkOnly(int index)
{
    // An exclusive group keeps one button checked; unchecking them all needs
    // the rule lifted for the moment.
    group_->setExclusive(false);
    // An index of -1 matches no button and so unchecks them all.
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) buttons_[i]->setChecked(i == index);
    group_->setExclusive(true);
}

void TCustomQorRadioGroup::SetItemIndex(int index)
{
    // Without buttons there is nothing to check the index against, so it is kept as given. An
    // index of 2 set before three items arrive selects the third once SetItems builds them.
    if (buttons_.empty()) {
        itemIndex_ = index;
        return;
    }
    suppressClicks_ = true;
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        itemIndex_ = index;
        checkOnly(index);
    } else {
        itemIndex_ = -1;
        checkOnly(-1);
    }
    suppressClicks_ = false;
    update();
    // The enabled state stays the same; the call renews each button's read-only flag and arranges
    // the buttons.
    SetEnabled(enabled_);
}

void TCustomQorRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    if (rebuilding_) return;
    // An index of 4 becomes 2 when three items remain. An empty list gives -1, and items added
    // later then start with none chosen.
    if (itemIndex_ >= items_.size()) itemIndex_ = static_cast<int>(items_.size()) - 1;
    RebuildButtons();
}

QString TCustomQorRadioGroup::SelectedValue() const
{
    // The values are set independently of the items, so the list may be shorter than the index
    // requires.
    if (itemIndex_ < 0 || itemIndex_ >= values_.size()) return {};
    return values_[itemIndex_];
}

void TCustomQorRadioGroup::SetSelectedValue(const QString& value)
{
    if (value.trimmed().isEmpty()) return;
    // The match is exact and case-sensitive, and the first of equal values wins.
    SetItemIndex(static_cast<int>(values_.indexOf(value)));
}

// The widget itself is not disabled; only the buttons turn read-only.
void TCustomQorRadioGroup::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    for (TTestQorRadioButtonv3* button : buttons_) button->SetReadOnly(!enabled);
    ArrangeButtons();
}

// Deletes the old buttons at once, so pointers taken from Buttons() earlier are no longer valid
// afterwards. The chosen index survives the rebuild.
void TCustomQorRadioGroup::RebuildButtons()
{
    TQorScreenLockScope lock;
    rebuilding_ = true;
    captionLabel_->move(captionLabel_->x(), 3);
    const int remembered = itemIndex_;
    for (TTestQorRadioButtonv3* button : buttons_) {
        group_->removeButton(button);
        delete button;
    }
    buttons_.clear();
    // The colour is read here only, so a brush changed later reaches the buttons at the next
    // rebuild.
    const QColor colour = Shape_Brush().color();
    for (int i = 0; i < items_.size(); ++i) {
        auto* button = new TTestQorRadioButtonv3(this);
        button->setObjectName(QString("%1Button%2").arg(objectName()).arg(i));
        button->setText(items_[i]);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Window, colour);
        button->setPalette(palette);
        button->setAutoFillBackground(true);
        button->SetReadOnlyBackgroundColor(colour);
        button->SetReadOnly(!enabled_);
        group_->addButton(button, i);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, i] { buttonClicked(i); });
        buttons_.push_back(button);
        button->show();
    }
    suppressClicks_ = true;
    checkOnly(remembered);
    suppressClicks_ = false;
    itemIndex_ = remembered;
    rebuilding_ = false;
    updateGeometry();
    ArrangeButtons();
}

// Fills column by column. Five items in two columns need (5 + 1) / 2 = 3 rows, so items 0 to 2
// stand in the first column and 3 and 4 in the second. With a height of 100 and a text height of
// 15, each row gets 80 / 3 = 26, and half of the remaining 2 pixels moves the first row down to 1
// + 15 + 3 = 19. The early return also keeps rows from being 0 in the divisions.
void TCustomQorRadioGroup::ArrangeButtons()
{
    if (buttons_.empty()) return;
    const int count = static_cast<int>(buttons_.size());
    const int h = fontMetrics().height();
    const int rows = (count + Columns() - 1) / Columns();
    const int columnWidth = (width() - 10) / Columns();
    const int rowHeight = (height() - h - 5) / rows;
    const int top = ((height() - h - 5) % rows) / 2 + h + 3 + verticalOffset_;
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < count; ++i) {
        TTestQorRadioButtonv3* button = buttons_[i];
        int x = (i / rows) * columnWidth + 8;
        // Mirrors the column within the panel: at width 210 a column is 100 wide, and x = 8
        // becomes 210 - 8 - 100 = 102.
        if (mirrored) x = contentsRect().width() - x - columnWidth;
        const int y = (i % rows) * rowHeight + top;
        button->setLayoutDirection(layoutDirection());
        button->setGeometry(x, y, columnWidth, button->sizeHint().height());
        button->show();
    }
    if (itemIndex_ >= 0 && itemIndex_ < count && !buttons_[itemIndex_]->isChecked()) {
        suppressClicks_ = true;
        checkOnly(itemIndex_);
        suppressClicks_ = false;
    }
}

QSize TCustomQorRadioGroup::minimumSizeHint() const
{
    const int h = fontMetrics().height();
    int buttonWidth = 0;
    int buttonHeight = h;
    for (const TTestQorRadioButtonv3* button : buttons_) {
        const QSize hint = button->sizeHint();
        buttonWidth = std::max(buttonWidth, hint.width());
        buttonHeight = std::max(buttonHeight, hint.height());
    }
    const int count = static_cast<int>(buttons_.size());
    const int rows = (count + Columns() - 1) / Columns();
    // The arrangement's margins: 8 before the first column, 10 in all; the
    // caption's line and 5 above the rows, and a little below the last.
    const int width = std::max(captionLabel_->sizeHint().width() + 16, Columns() * buttonWidth + 10);
    // Three rows of 20 under a text height of 15 ask for 15 + 5 + 60 + 6 = 86.
    return QSize(width, h + 5 + rows * buttonHeight + 6);
}

QSize TCustomQorRadioGroup::sizeHint() const
{
    return minimumSizeHint();
}

void TCustomQorRadioGroup::buttonClicked(int index)
{
    if (suppressClicks_) return;
    // Index and flag are set before OnClick, so the handler already reads the new choice.
    itemIndex_ = index;
    changed_ = true;
    if (OnClick) OnClick();
}

void TCustomQorRadioGroup::resizeEvent(QResizeEvent* event)
{
    TQorPanel::resizeEvent(event);
    ArrangeButtons();
}

void TCustomQorRadioGroup::changeEvent(QEvent* event)
{
    TQorPanel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) ArrangeButtons();
}
