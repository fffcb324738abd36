#pragma once
// What the controls ask about the display: its colour depth and whether the
// current look counts as the "XP-class look" of the colour rules. Both come
// through a provider so that tests can choose the other branch (depth 8, no
// such look). The operating-system helper keeps its own answer for its own
// callers.
#include <functional>

// Bits per pixel of the primary screen (QScreen::depth) unless a provider
// is set; an empty function puts the default back.
int ControlsColorDepth();
void SetColorDepthProvider(std::function<int()> provider);

// True on this desktop (the current look) unless a provider is set.
bool IsXPClassLook();
void SetXPClassLookProvider(std::function<bool()> provider);

// True at 8 bits per pixel or fewer (a screen of unknown depth counts as
// full colour).
bool IsLowColorDisplay();
