#include "QorControlText.h"

#include <QAbstractButton>
#include <QComboBox>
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
