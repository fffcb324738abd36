/*
 * Walks a control tree recursively and gives each control its enabled or read-only state.
 * ApplyEnabledState first decides whether the control itself is touched, then tries read-only
 * mode, falls back to enabling or disabling, and finally descends into the children unless the
 * control is a composite. The exclusion and alternative colour lists hold guarded pointers, so a
 * listed control may be destroyed at any time.
 */
#include "QorEnabler.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>

#include "QorGridView.h"
#include "QorKeyValueComboBox.h"

namespace {

bool enablerIsPanel(const QWidget* w)
{
    // Compares the exact class, since a cast would also accept descendants: a QLabel is a QFrame
    // but must not count as a panel.
    const QMetaObject* meta = w->metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

bool enablerContains(const std::vector<QPointer<QWidget>>& list, const QWidget* w)
{
    // The entry of a destroyed control reads as null and so matches no living one.
    return std::any_of(list.begin(), list.end(), [w](const QPointer<QWidget>& p) { return p == w; });
}

// Sets the read-only state of a control that has one; false for the others.
bool enablerSetReadOnly(QWidget* w, bool readOnly)
{
    // A combo box that is not a QorKeyValueComboBox matches no branch; the false result makes
    // ApplyEnabledState disable it instead.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setReadOnly(readOnly);
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        text->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->setReadOnly(readOnly);
    else if (auto* combo = dynamic_cast<QorKeyValueComboBox*>(w))
        combo->SetReadOnly(readOnly);
    else
        return false;
    return true;
}

// Controls whose children are their own parts, not controls of the screen.
// A grid view keeps its navigator's buttons to the rows it holds.
bool enablerIsComposite(const QWidget* w)
{
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const TQorGridView*>(w);
}

}  // namespace

void TEnabler::ExcludeComponent(QWidget* component)
{
    if (component && !enablerContains(skipped_, component)) skipped_.emplace_back(component);
}

void TEnabler::ReincludeComponent(QWidget* component)
{
    // Also drops the entries of controls destroyed in the meantime.
    std::erase_if(skipped_, [component](const QPointer<QWidget>& p) { return p == component || p.isNull(); });
}

void TEnabler::UseAlternativeColor(QWidget* component)
{
    if (component && !enablerContains(alternative_, component)) alternative_.emplace_back(component);
}

bool TEnabler::skipped(const QWidget* w) const
{
    return w->isWindow() || qobject_cast<const QDialog*>(w) || enablerIsPanel(w) || qobject_cast<const QGroupBox*>(w) ||
           enablerContains(skipped_, w);
}

bool TEnabler::colourExempt(const QWidget* w) const
{
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QRadioButton*>(w);
}

bool TEnabler::usesAlternative(const QWidget* w) const
{
    return enablerContains(alternative_, w);
}

void TEnabler::ApplyEnabledState(QWidget* component, bool enabled)
{
    if (!component) return;
    if (!skipped(component)) {
        // Sets the read-only state as a side effect; the result only tells whether the control has
        // one.
        if (enablerSetReadOnly(component, !enabled)) {
            if (!colourExempt(component)) {
                QPalette palette = component->palette();
                const QPalette standard = component->style() ? component->style()->standardPalette() : QPalette();
                QColor colour = enabled ? standard.color(QPalette::Base) : standard.color(QPalette::Button);
                // The alternative colour needs all three conditions. With AlternativeColor left at
                // its default, which is invalid, a listed memo turns to the button colour like the
                // others.
                if (!enabled && usesAlternative(component) && AlternativeColor.isValid()) colour = AlternativeColor;
                palette.setColor(QPalette::Base, colour);
                component->setPalette(palette);
            }
            // Undoes an earlier disabling, so the text of a read-only control can still be
            // selected and scrolled.
            component->setEnabled(true);
        } else {
            component->setEnabled(enabled);
        }
    }
    // Stops before a control's inner parts; a spin box, for example, contains a line edit that
    // would otherwise be recoloured on its own.
    if (enablerIsComposite(component)) return;
    // children() gives direct children only, and the recursion reaches the deeper ones. Child
    // windows, such as a dialog owned by the form, keep their state.
    for (QObject* child : component->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) ApplyEnabledState(w, enabled);
}

TEnabler& Enabler()
{
    static TEnabler enabler;
    return enabler;
}
