#pragma once
// Form helpers: the stack of screen cursors behind the hourglass, showing a
// form modally, the four-digit year of the short date format, focus
// handling, and focusing the control that belongs to an error message.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "StringList.h"

class QDialog;
class QWidget;

// Screen cursor identifiers (16-bit, as stored on the cursor stack).
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The screen cursor of the whole program: shown over every window of it
// (the application's override cursor); crDefault lets each control show
// its own.
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

// Pushes the current screen cursor on the cursor stack and sets `cursor`.
void SaveAndSetCursor(TCursor cursor);
// SaveAndSetCursor(crHourGlass).
void ShowHourglass();
// Sets the cursor on top of the stack and removes it; the default cursor
// when the stack is empty.
void RestoreCursor();
// Entries on the cursor stack.
int CursorStackDepth();

// ShowHourglass for a scope, RestoreCursor at its end (also on an error).
class THourglassScope {
public:
    THourglassScope() { ShowHourglass(); }
    ~THourglassScope() { RestoreCursor(); }
    THourglassScope(const THourglassScope&) = delete;
    THourglassScope& operator=(const THourglassScope&) = delete;
};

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
