/*
 * Supplies what forms share: the modal run, the start-up settings, the screen cursor and the
 * moving of focus. The focus calls rest on one pair of tests, whether a widget accepts focus at
 * all and whether it can take it now. The cursor function keeps its state between calls and does
 * its work only once InstallScreenCursorHook has registered it. The error calls split a message
 * list into lines and match their names against a list of properties.
 */
#include "QorForms.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "QorDialogs.h"
#include "QorFormatSettings.h"

namespace {

Qt::CursorShape cursorShape(TCursor cursor)
{
    switch (cursor) {
        case crNone:
            return Qt::BlankCursor;
        case crCross:
            return Qt::CrossCursor;
        case crIBeam:
            return Qt::IBeamCursor;
        case crSizeNESW:
            return Qt::SizeBDiagCursor;
        case crSizeNS:
            return Qt::SizeVerCursor;
        case crSizeNWSE:
            return Qt::SizeFDiagCursor;
        case crSizeWE:
            return Qt::SizeHorCursor;
        case crUpArrow:
            return Qt::UpArrowCursor;
        case crHourGlass:
        case crSQLWait:
            return Qt::WaitCursor;
        case crDrag:
        case crMultiDrag:
            return Qt::DragMoveCursor;
        case crNoDrop:
        case crNo:
            return Qt::ForbiddenCursor;
        case crHSplit:
            return Qt::SplitHCursor;
        case crVSplit:
            return Qt::SplitVCursor;
        case crAppStart:
            return Qt::BusyCursor;
        case crHelp:
            return Qt::WhatsThisCursor;
        case crHandPoint:
            return Qt::PointingHandCursor;
        case crSizeAll:
            return Qt::SizeAllCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// A widget that can hold the keyboard focus at all.
bool takesFocus(const QWidget* widget)
{
    return widget && widget->focusPolicy() != Qt::NoFocus;
}

bool canFocusNow(const QWidget* widget)
{
    // Visible and enabled also depend on the parents, so a control on a hidden page or in a
    // disabled group fails here.
    return takesFocus(widget) && widget->isVisible() && widget->isEnabled();
}

// Name of a message line, as IsMappableError compares it.
std::string mappableName(std::string name)
{
    // Only a name with a leading "?" is cut: "?Width@@1" becomes "Width", while "Width@@1" stays
    // whole.
    if (!name.empty() && name[0] == '?') {
        name.erase(0, 1);
        const size_t at = name.find("@@");
        if (at != std::string::npos) name.erase(at);
    }
    return name;
}

}  // namespace

bool RunModalForm(const std::function<std::unique_ptr<QDialog>()>& createForm)
{
    // Declared before the form, so it is destroyed after it: the hourglass scope also covers the
    // freeing of the form.
    THourglassScope hourglass;
    std::unique_ptr<QDialog> form = createForm();
    return DialogPresenter().ExecModal(*form) == mrOk;
}

void FourDigitYearFormat()
{
    qor::FormatSettings settings = qor::formatSettings();
    std::string& format = settings.shortDateFormat;
    // Tested first because "yy" is also found inside "yyyy", and a second call would otherwise
    // widen the year again.
    if (format.find("yyyy") != std::string::npos) return;
    const size_t at = format.find("yy");
    if (at == std::string::npos) return;
    // In "M/d/yy" the "yy" is at 4, so the insertion at 6 gives "M/d/yyyy".
    format.insert(at + 2, "yy");
    qor::setFormatSettings(settings);
}

void InitializeForms()
{
    ClearCursorStack();
    FourDigitYearFormat();
}

void FinalizeForms()
{
    ClearCursorStack();
}

namespace {

// The widgets side of the screen cursor: the application's override cursor.
struct TFormsOverrideCursor {
    bool overriding = false;  // an override cursor of ours is in force
};

void applyScreenCursor(TCursor cursor)
{
    static TFormsOverrideCursor state;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor == crDefault) {
        if (state.overriding) QGuiApplication::restoreOverrideCursor();
        state.overriding = false;
        return;
    }
    // Qt stacks override cursors, so ours is changed in place and never pushed twice. Hourglass,
    // then hand, then crDefault is one set, one change and one restore, which leaves cursors
    // pushed by others on the stack.
    if (state.overriding)
        QGuiApplication::changeOverrideCursor(QCursor(cursorShape(cursor)));
    else
        QGuiApplication::setOverrideCursor(QCursor(cursorShape(cursor)));
    state.overriding = true;
}

}  // namespace

void InstallScreenCursorHook()
{
    SetScreenCursorHook(applyScreenCursor);
}

void FocusOrLeave(QWidget* control)
{
    // A control that accepts focus but is hidden or disabled just now ends here too, without a
    // focus-out for the active control.
    if (takesFocus(control)) {
        if (canFocusNow(control) && !control->hasFocus()) control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* active = QApplication::focusWidget();
    if (active && active->hasFocus()) {
        // The event is handled before sendEvent returns, so it may live on the stack. Sending it
        // does not itself move the focus.
        QFocusEvent leave(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(active, &leave);
    }
}

bool IsMappableError(qor::StringList& boundNames, std::string_view messageList)
{
    // The list compares without case already.
    qor::StringList lines;
    lines.setText(messageList);
    for (int i = 0; i < lines.count(); ++i)
        if (boundNames.indexOf(mappableName(lines.nameAt(i))) >= 0) return true;
    return false;
}

bool FocusErrorControl(qor::StringList& map, std::string_view messageList)
{
    qor::StringList lines;
    lines.setText(messageList);
    for (int i = 0; i < map.count(); ++i) {
        bool named = false;
        for (int j = 0; j < lines.count() && !named; ++j) named = qor::sameText(lines.nameAt(j), map[i]);
        if (!named) continue;
        // The static_cast checks nothing, so the map's objects must be living QObjects or null.
        // Null, or an object that is no widget, gives a null control and is skipped by the next
        // test.
        auto* control = qobject_cast<QWidget*>(static_cast<QObject*>(map.objectAt(i)));
        if (!canFocusNow(control)) continue;
        QWidget* form = control->window();
        // A control that is itself a window, or whose window is not active, is passed over, and
        // the search goes on with the next map entry.
        if (form == control || !form->isActiveWindow()) continue;
        control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void FitLastListColumn(QTreeView* view)
{
    if (!view || !view->header() || view->header()->count() == 0) return;
    view->setUpdatesEnabled(false);
    const int last = view->header()->count() - 1;
    int used = 0;
    for (int i = 0; i < last; ++i) used += view->columnWidth(i);
    // Whether the rows overflow the view, asked of the rows themselves: the
    // scroll bar's range follows only at the next layout.
    const int rows = view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    // The first row's height stands for all rows, and at least 1 is used in case the view gives no
    // usable hint.
    const int rowHeight = rows > 0 ? std::max(view->sizeHintForRow(0), 1) : 0;
    const bool scrolls = static_cast<long long>(rows) * rowHeight > view->viewport()->height();
    // The width is set here, not stretched by the header.
    view->header()->setStretchLastSection(false);
    // With a view 300 wide and 200 used by the other columns, the last one gets 79 when the rows
    // scroll and 96 when they do not; it becomes 0, not negative, when the others already fill the
    // view.
    view->setColumnWidth(last, std::max(0, view->width() - used - (scrolls ? 21 : 4)));
    view->setUpdatesEnabled(true);
}
