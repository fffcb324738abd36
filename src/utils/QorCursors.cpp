/*
 * Keeps the program's screen cursor, a stack of earlier ones and a display hook in one shared
 * state. Saving pushes the old cursor before the new one is set and restoring goes back one step,
 * so the calls must pair up.
 */
#include "QorCursors.h"

#include <vector>

namespace {

struct CursorState {
    std::vector<TCursor> stack;
    TCursor screen = crDefault;
    ScreenCursorHook hook;
};

CursorState& cursors()
{
    static CursorState state;
    return state;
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
    if (state.hook) state.hook(cursor);
}

void SaveAndSetCursor(TCursor cursor)
{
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

void ClearCursorStack()
{
    // The cursor now on the screen stays as it is.
    cursors().stack.clear();
    cursors().stack.shrink_to_fit();
}

void SetScreenCursorHook(ScreenCursorHook hook)
{
    // A new hook is first called at the next SetScreenCursor, not here.
    cursors().hook = std::move(hook);
}
