#pragma once
// The tip of the day: its rules (which tip comes next, how a tip's text is
// shown, whether tips show at start-up), kept apart from the dialog so
// that they can be used without a window.
//
// The tips are the application option file's [Tips] values "1", "2", ...
// (numbered from 1 without gaps); the user option file's [Tips] keeps
// ShowTips and the number of the last tip shown, LastTip.
#include <string>

class TCustomIniFile;

// User option file [Tips] ShowTips; true when unset or when there is no
// user option file.
bool TipsAtStartup();

// Advances `tipNumber` to the next tip and answers its text: after the
// last tip comes tip 1; without any tip the text is "TODO: Unable to find
// [Tips] section in " and the application option file's full path. A kind
// marker "text:", "file:" or "http:" at the start is dropped with the
// blanks after it.
std::string NextTipText(int& tipNumber, const TCustomIniFile* appOptions);
