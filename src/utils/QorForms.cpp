/*
 * Manages the program's wait cursor, runs modal dialogs and moves the keyboard focus to controls
 * named in error messages. Cursor calls share one state: a stack of earlier cursors, the current
 * one, and a flag telling whether a Qt override is in force. Saving and restoring must come in
 * pairs, since a restore takes the most recent entry. Qt allows widgets, cursors and focus only on
 * the GUI thread, so these functions belong there.
 */
#include "QorForms.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QWidget>
#include <vector>

#include "QorDialogs.h"
#include "QorFormatSettings.h"

namespace {

struct CursorState {
    std::vector<TCursor> stack;
    TCursor screen = crDefault;
    bool overriding = false;  // an override cursor of ours is in force
};

CursorState& cursors()
{
    static CursorState state;
    return state;
}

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
    return takesFocus(widget) && widget->isVisible() && widget->isEnabled();
}

// Name of a message line, as IsMappableError compares it.
std::string mappableName(std::string name)
{
    // A name such as "?Total@@3HA" is cut to "Total"; one without the leading "?" passes
    // unchanged.
    if (!name.empty() && name[0] == '?') {
        name.erase(0, 1);
        const size_t at = name.find("@@");
        if (at != std::string::npos) name.erase(at);
    }
    return name;
}

}  // namespace

TCursor ScreenCursor()
{
    return cursors().screen;
}

void SetScreenCursor(TCursor cursor)
{
    CursorState& state = cursors();
    state.screen = cursor;
    // Without a GUI application there is no cursor to change, but the value is already recorded,
    // so ScreenCursor and the stack still work.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (cursor == crDefault) {
        if (state.overriding) QGuiApplication::restoreOverrideCursor();
        state.overriding = false;
        return;
    }
    // Qt stacks override cursors. Changing the existing one keeps a single entry of ours, so one
    // restoreOverrideCursor is enough to remove it.
    if (state.overriding)
        QGuiApplication::changeOverrideCursor(QCursor(cursorShape(cursor)));
    else
        QGuiApplication::setOverrideCursor(QCursor(cursorShape(cursor)));
    state.overriding = true;
}

void SaveAndSetCursor(TCursor cursor)
{
    // The old cursor must be pushed before the new one is set. From crDefault, ShowHourglass
    // pushes crDefault and shows the wait cursor; RestoreCursor pops crDefault, which removes the
    // override.
    cursors().stack.push_back(ScreenCursor());
    SetScreenCursor(cursor);
}

void ShowHourglass()
{
    SaveAndSetCursor(crHourGlass);
}

void RestoreCursor()
{
    std::vector<TCursor>& stack = cursors().stack;
    // A restore without a matching save falls back to the default cursor.
    if (stack.empty()) {
        SetScreenCursor(crDefault);
        return;
    }
    const TCursor top = stack.back();
    stack.pop_back();
    SetScreenCursor(top);
}

int CursorStackDepth()
{
    return static_cast<int>(cursors().stack.size());
}

bool RunModalForm(const std::function<std::unique_ptr<QDialog>()>& createForm)
{
    // Declared before the form, so it outlives the form's creation, its modal run and its
    // destruction.
    THourglassScope hourglass;
    std::unique_ptr<QDialog> form = createForm();
    return DialogPresenter().ExecModal(*form) == mrOk;
}

void FourDigitYearFormat()
{
    qor::FormatSettings settings = qor::formatSettings();
    std::string& format = settings.shortDateFormat;
    if (format.find("yyyy") != std::string::npos) return;
    const size_t at = format.find("yy");
    if (at == std::string::npos) return;
    // In "M/d/yy" the "yy" is at 4, so the insertion at 6 gives "M/d/yyyy".
    format.insert(at + 2, "yy");
    qor::setFormatSettings(settings);
}

void InitializeForms()
{
    // Only the saved entries are dropped; the cursor now shown stays.
    cursors().stack.clear();
    FourDigitYearFormat();
}

void FinalizeForms()
{
    cursors().stack.clear();
    cursors().stack.shrink_to_fit();
}

void FocusOrLeave(QWidget* control)
{
    if (takesFocus(control)) {
        // A control that takes focus but is hidden or disabled is left alone, and the focus stays
        // where it is.
        if (canFocusNow(control) && !control->hasFocus()) control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* active = QApplication::focusWidget();
    if (active && active->hasFocus()) {
        // The active widget is told that it lost the focus although it keeps it, so its leave
        // handling runs. sendEvent delivers before returning, so the event can live on the stack.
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
    // The map's order decides, not the order of the messages: the first named entry whose control
    // can take the focus wins.
    for (int i = 0; i < map.count(); ++i) {
        bool named = false;
        for (int j = 0; j < lines.count() && !named; ++j) named = qor::sameText(lines.nameAt(j), map[i]);
        if (!named) continue;
        auto* control = qobject_cast<QWidget*>(static_cast<QObject*>(map.objectAt(i)));
        // An entry without a widget casts to null, which is rejected here too.
        if (!canFocusNow(control)) continue;
        QWidget* form = control->window();
        // A control that is itself a window is passed over, and so is one whose window is not
        // active.
        if (form == control || !form->isActiveWindow()) continue;
        control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}
