#pragma once
// Form helpers: showing a form modally (under the hourglass of
// QorCursors.h), the four-digit year of the short date format, focus
// handling, and focusing the control that belongs to an error message.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "QorCursors.h"
#include "StringList.h"

class QDialog;
class QTreeView;
class QWidget;

// Under the hourglass creates the form (without owner), shows it modally
// through the dialog presenter and frees it; true when it closed with OK.
bool RunModalForm(const std::function<std::unique_ptr<QDialog>()>& createForm);
template <class Form>
bool RunModalForm()
{
    return RunModalForm([] { return std::unique_ptr<QDialog>(new Form()); });
}

// Widens the "yy" of the program's short date format to "yyyy" when it has
// no "yyyy" (M/d/yy becomes M/d/yyyy).
void FourDigitYearFormat();

// Start-up of the forms unit: an empty cursor stack and four-digit years.
// Finalization drops the stack.
void InitializeForms();
void FinalizeForms();

// A control that takes the focus (a widget whose focus policy accepts it)
// gets the focus when it can and has not got it. For anything else (no
// control, a widget that never takes the focus) the focused control's exit
// handling runs, as if the focus left it: it receives a focus-out event, on
// which controls run their exit validation.
void FocusOrLeave(QWidget* control);

// True when a line of the message list names one of the bound properties
// (compared without case; a leading "?" and everything from "@@" on are
// dropped from a warning's name).
bool IsMappableError(qor::StringList& boundNames, std::string_view messageList);

// `map` holds property names with their controls as objects (QObject*).
// Focuses the first control of the map, in map order, whose name is the
// name of a line of the message list and that takes the focus on the active
// window; true when one was focused.
bool FocusErrorControl(qor::StringList& map, std::string_view messageList);

// With painting held, widens or narrows the last column so that the columns
// fill the view's width, less 21 pixels when the rows need a vertical
// scroll bar and 4 otherwise.
void FitLastListColumn(QTreeView* view);

// The widgets side of the screen cursor (the application's override
// cursor), installed by InstallWidgetHooks.
void InstallScreenCursorHook();
