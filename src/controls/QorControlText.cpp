/*
 * Reads and writes the text of common Qt controls as ANSI strings and finds the caption a label
 * gives a control. Reading and writing try the supported widget classes in turn. ControlCaption
 * prefers a label whose buddy is the control and otherwise looks for a neighbouring label in the
 * layout that directly holds it.
 */
#include "QorControlText.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "QorAnsi.h"

std::string ControlText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return qor::qStringToAnsi(edit->text());
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return qor::qStringToAnsi(combo->currentText());
    if (const auto* label = qobject_cast<const QLabel*>(control)) return qor::qStringToAnsi(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return qor::qStringToAnsi(button->text());
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return qor::qStringToAnsi(memo->toPlainText());
    return {};
}

// False means that the class is not supported or the control is null. In a combo that is not
// editable, a text with no matching item makes findText return -1, which clears the selection, and
// the result is still true.
bool SetControlText(QWidget* control, std::string_view text)
{
    const QString value = qor::ansiToQString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A plain combo shows only its items: the text selects one.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(value);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(value);
    } else {
        return false;
    }
    return true;
}

namespace {

// The layout, under `layout`, whose own item `control` is.
QLayout* controlTextLayoutOf(QLayout* layout, const QWidget* control)
{
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == control) return layout;
        // A widget item has no layout, so the recursion gets null and ends there. The innermost
        // layout is wanted because indexOf finds only a layout's own items.
        if (QLayout* inner = controlTextLayoutOf(item->layout(), control)) return inner;
    }
    return nullptr;
}

const QLabel* controlTextLabelBefore(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    QLayout* layout = parent ? controlTextLayoutOf(parent->layout(), control) : nullptr;
    if (!layout) return nullptr;
    const int index = layout->indexOf(const_cast<QWidget*>(control));
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        return qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(control)));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Empty cells and spacers are skipped, and the nearest widget to the left decides even if
        // it is no label. With a label in column 0, column 1 empty and the control in column 2, c
        // = 1 is skipped and c = 0 gives the label.
        for (int c = column - 1; c >= 0; --c) {
            const QLayoutItem* item = grid->itemAtPosition(row, c);
            if (!item || !item->widget()) continue;
            return qobject_cast<const QLabel*>(item->widget());
        }
        return nullptr;
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box || index <= 0 ||
        (box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft))
        return nullptr;
    return qobject_cast<const QLabel*>(box->itemAt(index - 1)->widget());
}

}  // namespace

std::string ControlCaption(const QWidget* control)
{
    if (!control) return {};
    const QLabel* label = nullptr;
    // The buddy label may sit anywhere in the window; if several name the control, the last one
    // found is used.
    for (const QLabel* candidate : control->window()->findChildren<QLabel*>())
        if (candidate->buddy() == control) label = candidate;
    if (!label) label = controlTextLabelBefore(control);
    if (!label) return {};
    QString caption;
    const QString text = label->text();
    // After an "&" the index moves on and the next character is copied as it is: "R&&D &code"
    // gives "R&D code". A lone "&" at the end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "&&" shows one "&"; a single "&" marks the mnemonic.
        if (text.at(i) == u'&' && ++i == text.size()) break;
        caption += text.at(i);
    }
    // Trimmed first so that blanks after the colon do not hide it: "Name : " becomes "Name :",
    // then "Name ", and the last trim gives "Name".
    caption = caption.trimmed();
    if (caption.endsWith(u':')) caption.chop(1);
    return qor::qStringToAnsi(caption.trimmed());
}
