/*
 * Combo box whose rows can be selected by key and whose list is confirmed by keyboard, with a
 * read-only state that ignores input yet still shows tooltips. Opening runs OnDropDown, then sizes
 * the list. Enter or Tab in the list is caught by the event filter, which records the confirmed
 * text, sets the row and closes the popup; ListClosed() then settles the text and reports through
 * OnSelectionChanged. applyStyle() is the one place where the look and the editable state change,
 * so read-only switching saves style_ before calling it.
 */
#include "QorKeyValueComboBox.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorStrUtils.h"

namespace {

// Lists the events that a read-only box swallows. ToolTip, focus and paint events are not among
// them, so the box still draws itself and explains its text.
bool keyValueComboInputEvent(const QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

QorKeyValueComboBox::QorKeyValueComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    narrowMargin_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 1;
    applyStyle(TComboBoxStyle::csDropDown);
    // Gives the restore style a valid value before any read-only switch has saved one.
    styleToRestore_ = style_;
    view()->installEventFilter(this);
}

void QorKeyValueComboBox::SelectByKey(std::string_view key)
{
    // Row numbers must match positions in keyValues_, since the index found there is used directly
    // as the row.
    setCurrentIndex(keyValues_.indexOf(key));
}

void QorKeyValueComboBox::applyStyle(TComboBoxStyle style)
{
    style_ = style;
    // Taken before setEditable(), which creates or deletes the line edit and with it any typed
    // text that belongs to no row.
    const QString text = currentText();
    setEditable(style != TComboBoxStyle::csDropDownList);
    // The simple style is an edit: no drop-down arrow.
    setStyleSheet(style == TComboBoxStyle::csSimple
                      ? QStringLiteral("QComboBox { border: 1px solid palette(mid); border-radius: 2px; "
                                       "background: palette(base); padding: 1px 2px; } "
                                       "QComboBox::drop-down { width: 0px; border: none; } "
                                       "QComboBox::down-arrow { image: none; width: 0px; }")
                      : QString());
    // A style change can bring a new line edit, so the filter and the read-only flag have to be
    // applied again each time. Typed text is put back only when no row is selected; otherwise the
    // row supplies the text.
    if (lineEdit()) {
        lineEdit()->installEventFilter(this);
        lineEdit()->setReadOnly(readOnly_);
        if (lineEdit()->text() != text && currentIndex() < 0) lineEdit()->setText(text);
    }
}

void QorKeyValueComboBox::SetStyle(TComboBoxStyle style)
{
    applyStyle(style);
}

void QorKeyValueComboBox::SetReadOnly(bool readOnly)
{
    // A repeated call must stop here: a second SetReadOnly(true) would save NoFocus as the policy
    // to restore, and the simple style as the style to restore.
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    if (lineEdit()) lineEdit()->setReadOnly(readOnly);
    if (readOnly) {
        focusPolicyToRestore_ = focusPolicy();
        setFocusPolicy(Qt::NoFocus);
        // The base method is called directly, so ListClosed() does not run and no selection is
        // reported for this forced close.
        if (view()->isVisible()) QComboBox::hidePopup();
        if (simpleWhenReadOnly_) {
            styleToRestore_ = style_;
            applyStyle(TComboBoxStyle::csSimple);
        }
    } else {
        setFocusPolicy(focusPolicyToRestore_);
        if (simpleWhenReadOnly_) applyStyle(styleToRestore_);
    }
}

void QorKeyValueComboBox::SetSimpleWhenReadOnly(bool simple)
{
    if (simple == simpleWhenReadOnly_) return;
    simpleWhenReadOnly_ = simple;
    // While the box is editable only the flag changes; SetReadOnly() applies it later. When
    // already read-only, the look switches at once.
    if (!readOnly_) return;
    if (simple) {
        styleToRestore_ = style_;
        applyStyle(TComboBoxStyle::csSimple);
    } else {
        applyStyle(styleToRestore_);
    }
}

void QorKeyValueComboBox::SetAutoDropDownWidth(bool on)
{
    autoDropDownWidth_ = on;
    // Widening the list and scrolling it sideways exclude each other, so turning one on turns the
    // other off. Both may be off.
    if (on) autoHorizontalScroll_ = false;
}

void QorKeyValueComboBox::SetAutoHorizontalScroll(bool on)
{
    autoHorizontalScroll_ = on;
    if (on) autoDropDownWidth_ = false;
}

int QorKeyValueComboBox::DropDownWidth() const
{
    // The list is never reported narrower than the box: a set width of 80 on a box 120 wide gives
    // 120.
    return std::max(dropDownWidth_, width());
}

void QorKeyValueComboBox::SetDropDownWidth(int width)
{
    if (view()->isVisible()) QComboBox::hidePopup();
    dropDownWidth_ = width;
    view()->setMinimumWidth(width);
}

void QorKeyValueComboBox::SetHorizontalExtent(int extent)
{
    if (view()->isVisible()) QComboBox::hidePopup();
    horizontalExtent_ = extent;
    view()->setHorizontalScrollBarPolicy(extent > view()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void QorKeyValueComboBox::SetHint(const QString& hint)
{
    hint_ = hint;
    qor::StringList parts;
    SplitList(qor::qStringToAnsi(hint), "|", parts);
    // Only a hint that splits into exactly two parts yields a status tip, the second part; any
    // other hint clears it.
    setStatusTip(parts.count() == 2 ? qor::ansiToQString(parts[1]) : QString());
}

// Returns the row text, a bar and the long hint. The row text is left out when it fits: with a
// width of 100 and a margin of 18, a text 90 wide exceeds 82 and is included.
QString QorKeyValueComboBox::TooltipHint() const
{
    qor::StringList parts;
    SplitList(qor::qStringToAnsi(hint_), "|", parts);
    const QString longHint = parts.count() == 2 ? qor::ansiToQString(parts[1]) : QString();
    const QString selected = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    if (QFontMetrics(font()).horizontalAdvance(selected) > width() - narrowMargin_)
        return selected + QLatin1Char('|') + longHint;
    return QLatin1Char('|') + longHint;
}

int QorKeyValueComboBox::widestItem()
{
    // Zero means not measured yet, so an empty list is measured again on the next call.
    if (widestItem_ == 0) {
        const QFontMetrics metrics(font());
        for (int i = 0; i < count(); ++i) widestItem_ = std::max(widestItem_, metrics.horizontalAdvance(itemText(i)));
    }
    return widestItem_;
}

void QorKeyValueComboBox::showPopup()
{
    if (style_ == TComboBoxStyle::csSimple || readOnly_) return;
    // Runs before the measuring below, so rows the handler adds to a list not yet measured count
    // towards its width. A false result leaves the list closed.
    if (OnDropDown && !qor::CallGuarded(OnDropDown)) return;
    if (autoDropDownWidth_ || autoHorizontalScroll_) {
        const int widest = widestItem();
        if (autoDropDownWidth_) {
            const int scrollBar =
                count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
            // For example, a widest text of 120 with a scroll bar of 17 gives 145, and 128 when
            // all rows fit without scrolling.
            SetDropDownWidth(widest + 8 + scrollBar);
        } else {
            SetHorizontalExtent(widest + 8);
        }
    }
    navigatedInList_ = false;
    QComboBox::showPopup();
}

void QorKeyValueComboBox::hidePopup()
{
    // Read before the base call, which hides the view; a call on a closed list must not report a
    // selection.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen) ListClosed();
}

int QorKeyValueComboBox::ItemOfText(const QString& text) const
{
    // Matches the whole text regardless of case, so "oak" finds "Oak"; -1 when no row matches.
    return findText(text, Qt::MatchFixedString);
}

void QorKeyValueComboBox::ListClosed()
{
    if (listConfirmed_ && autoDropDown_) {
        const int item = ItemOfText(currentText());
        setCurrentIndex(item);
        // Selecting row -1 has emptied the edit, so the text saved at confirmation is written
        // back.
        if (item < 0 && keepsUnmatchedText && isEditable()) setEditText(confirmedText_);
    }
    SelectionChanged();
    // Cleared on every close, so that a later list closed without Enter or Tab is not treated as
    // confirmed.
    listConfirmed_ = false;
}

void QorKeyValueComboBox::SelectionChanged()
{
    if (OnSelectionChanged) qor::CallGuarded(OnSelectionChanged);
}

bool QorKeyValueComboBox::event(QEvent* event)
{
    if (readOnly_ && keyValueComboInputEvent(event)) return true;
    if (event->type() == QEvent::ToolTip) {
        const QString tip = TooltipHint();
        const QString shortPart = tip.left(tip.indexOf(QLatin1Char('|')));
        if (shortPart.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shortPart, this);
        return true;
    }
    return QComboBox::event(event);
}

bool QorKeyValueComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit receives its own key and mouse events, which event() of the box does not see,
    // so they are blocked here too.
    if (readOnly_ && watched == lineEdit() && keyValueComboInputEvent(event)) return true;
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == view() && keyEvent) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (event->type() == QEvent::KeyPress && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                                                  key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End))
            navigatedInList_ = true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            // The list confirms on the shortcut check that comes before the
            // key press; the press after it finds the list closed.
            event->accept();
            if (!view()->isVisible()) return true;
            listConfirmed_ = true;
            // The item the user moved to in the list, else the one the text names.
            const bool highlighted = navigatedInList_ || !isEditable();
            const int item = highlighted ? view()->currentIndex().row() : ItemOfText(currentText());
            // Must be saved before setCurrentIndex(), which replaces the text in the edit.
            confirmedText_ = highlighted && item >= 0 ? itemText(item) : currentText();
            setCurrentIndex(item);
            hidePopup();
            // The Tab is consumed here, so the focus has to be moved explicitly.
            if (key == Qt::Key_Tab) focusNextChild();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void QorKeyValueComboBox::keyReleaseEvent(QKeyEvent* event)
{
    QComboBox::keyReleaseEvent(event);
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // With the list closed these keys change the row directly, so the change is reported
            // on release; with it open, ListClosed() reports.
            if (!view()->isVisible()) SelectionChanged();
            break;
        default:
            break;
    }
}
