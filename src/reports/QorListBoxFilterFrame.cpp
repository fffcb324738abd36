/*
 * Keeps a list of captions with a parallel list of keys, and turns the user's selection into
 * separated text and separated text back into a selection. Row i of the list widget belongs to
 * entry i of itemKeys_, so items are to be added and cleared through the frame's own methods.
 * Clicks on the two choices and changes made by code meet in rbSelAllClick, which tells the
 * listener, enables or disables the list and drops the selection. The direction of the two choices
 * follows the frame's width.
 */
#include "QorListBoxFilterFrame.h"

#include <QListWidget>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>

#include "QorAnsi.h"
#include "QorControls.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_QorListBoxFilterFrame.h"

namespace {

// With quoting on, keys are compared without single quotes, so 'A1' and A1 both become A1.
// CheckKeys strips both sides, so a key with an inner quote such as O'Neil still matches, as
// ONeil.
std::string listBoxFrameUnquoted(const std::string& text, bool quoted)
{
    return quoted ? ReplaceEvery(text, "'", "") : text;
}

}  // namespace

TQorListBoxFilterFrame::TQorListBoxFilterFrame(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::QorListBoxFilterFrame>())
{
    ui_->setupUi(this);
    // The filler takes no room of its own when the choices stand one above
    // the other.
    ui_->spcChoice->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    Separator = ",";
    QuoteValues = true;
    // clicked comes from the user and not from setChecked, so code that switches a button must
    // call rbSelAllClick itself, as ResetToAll and CheckKeys do.
    connect(ui_->rbAll, &QRadioButton::clicked, this, [this] { rbSelAllClick(); });
    connect(ui_->rbSelected, &QRadioButton::clicked, this, [this] { rbSelAllClick(); });
    connect(ui_->lbItems, &QListWidget::itemClicked, this, [this] { lbItemsClick(); });
}

TQorListBoxFilterFrame::~TQorListBoxFilterFrame() = default;

QRadioButton* TQorListBoxFilterFrame::rbAll() const
{
    return ui_->rbAll;
}
QRadioButton* TQorListBoxFilterFrame::rbSelected() const
{
    return ui_->rbSelected;
}
QListWidget* TQorListBoxFilterFrame::lbItems() const
{
    return ui_->lbItems;
}

// The width at which resizeEvent changes direction. With margins of 4, a spacing of 6 and buttons
// 60 and 90 wide it is 4 + 60 + 6 + 90 + 4 = 164.
int TQorListBoxFilterFrame::choicesSideBySide() const
{
    const QMargins margins = ui_->layChoice->contentsMargins();
    return margins.left() + ui_->rbAll->sizeHint().width() + ui_->layChoice->spacing() +
           ui_->rbSelected->sizeHint().width() + margins.right();
}

// Counts the wider button alone, 4 + 90 + 4 = 98 with the same numbers, whatever the current
// direction. If the side-by-side width counted here, a parent layout would not make the frame
// narrow enough for the choices to be stacked.
QSize TQorListBoxFilterFrame::minimumSizeHint() const
{
    const QMargins margins = ui_->layChoice->contentsMargins();
    const int stacked = margins.left() + std::max(ui_->rbAll->sizeHint().width(), ui_->rbSelected->sizeHint().width()) +
                        margins.right();
    return {std::max(stacked, ui_->lbItems->minimumSizeHint().width()), QWidget::minimumSizeHint().height()};
}

QSize TQorListBoxFilterFrame::sizeHint() const
{
    const QSize hint = QWidget::sizeHint();
    return {std::max(hint.width(), choicesSideBySide()), hint.height()};
}

void TQorListBoxFilterFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const auto direction =
        event->size().width() >= choicesSideBySide() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (ui_->layChoice->direction() != direction) ui_->layChoice->setDirection(direction);
}

void TQorListBoxFilterFrame::rbSelAllClick()
{
    if (OnSelectionChange) OnSelectionChange(this);
    ui_->lbItems->setEnabled(ui_->rbSelected->isChecked());
    // CheckKeys sets selectingKeys_ around its call; without it the selection it has just made
    // would be dropped here.
    if (!selectingKeys_) ClearListBoxSelection(*ui_->lbItems);
}

void TQorListBoxFilterFrame::lbItemsClick()
{
    if (OnSelectionChange) OnSelectionChange(this);
}

void TQorListBoxFilterFrame::ResetToAll()
{
    ui_->rbAll->setChecked(true);
    rbSelAllClick();
}

void TQorListBoxFilterFrame::Clear()
{
    ui_->lbItems->clear();
    itemKeys_.clear();
    checkedKeys_.clear();
}

void TQorListBoxFilterFrame::AddCaptionWithKey(const std::string& caption, const std::string& key)
{
    ui_->lbItems->addItem(qor::ansiToQString(caption));
    itemKeys_.add(key);
}

qor::StringList TQorListBoxFilterFrame::ItemTexts() const
{
    qor::StringList texts;
    for (int i = 0; i < ui_->lbItems->count(); ++i) texts.add(qor::qStringToAnsi(ui_->lbItems->item(i)->text()));
    return texts;
}

void TQorListBoxFilterFrame::CheckedItemTexts(std::string& text) const
{
    int count = 0;
    text = ListBoxItemsText(*ui_->lbItems, Separator, QuoteValues ? "'" : "", false, nullptr, count);
}

void TQorListBoxFilterFrame::CheckedKeys(std::string& text) const
{
    int count = 0;
    // Keys are matched to rows by position, which is why itemKeys_ must stay in step with the
    // list.
    text = ListBoxItemsText(*ui_->lbItems, Separator, QuoteValues ? "'" : "", false, &itemKeys_, count);
}

void TQorListBoxFilterFrame::CheckKeys(const std::string& keys)
{
    if (qor::Trimmed(keys).empty()) {
        ResetToAll();
        return;
    }
    // With the separator "," the text 'A1','B2' is split into two quoted keys and stripped to A1
    // and B2, and the items with those keys are selected.
    qor::StringList wanted;
    SplitList(keys, Separator, wanted);
    for (int i = 0; i < wanted.count(); ++i) wanted.set(i, listBoxFrameUnquoted(wanted[i], QuoteValues));
    // Both counts bound the loop because lbItems() hands out the widget, whose rows can change
    // without itemKeys_.
    for (int i = 0; i < ui_->lbItems->count() && i < itemKeys_.count(); ++i) {
        const std::string key = listBoxFrameUnquoted(itemKeys_[i], QuoteValues);
        // The search goes through the whole list, so items sharing a key are selected together; a
        // wanted key without an item is passed over silently.
        for (int k = 0; k < wanted.count(); ++k)
            if (wanted[k] == key) ui_->lbItems->item(i)->setSelected(true);
    }
    selectingKeys_ = true;
    ui_->rbSelected->setChecked(true);
    rbSelAllClick();
    selectingKeys_ = false;
}

// The reference is to the frame's own list, so a caller that needs the keys beyond the next call
// or Clear must copy them. Two selected items with the same key give one entry.
const qor::StringList& TQorListBoxFilterFrame::CheckedKeysList()
{
    checkedKeys_.clear();
    for (int i = 0; i < ui_->lbItems->count() && i < itemKeys_.count(); ++i)
        if (ui_->lbItems->item(i)->isSelected() && checkedKeys_.indexOf(itemKeys_[i]) < 0)
            checkedKeys_.add(itemKeys_[i]);
    return checkedKeys_;
}
