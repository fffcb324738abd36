#pragma once
// The stack of screen cursors behind the hourglass. The stack lives here so
// that the data layers can show the hourglass without a widget; the widgets
// library installs the hook that puts the cursor on the screen.
#include <cstdint>
#include <functional>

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

// Empties the cursor stack (start-up and end of the forms unit).
void ClearCursorStack();

// How a screen cursor reaches the screen (nothing until the widgets library
// installs its hook; an empty function removes it).
using ScreenCursorHook = std::function<void(TCursor cursor)>;
void SetScreenCursorHook(ScreenCursorHook hook);
