#pragma once
// The program's help: one HTML file named after the program (the program's
// path with ".html"), shown in the desktop's web browser through OpenUrl.
// The calls keep the command numbers of the help control that the callers
// were written for. Main thread only.
#include <cstdint>
#include <string>
#include <variant>

class QWidget;

// Commands of a help call.
constexpr unsigned HH_DISPLAY_TOPIC = 0x0000;
constexpr unsigned HH_DISPLAY_TOC = 0x0001;
constexpr unsigned HH_HELP_CONTEXT = 0x000F;
constexpr unsigned HH_CLOSE_ALL = 0x0012;

// What a help call carries: nothing, a context number or a topic.
using THtmlHelpData = std::variant<std::monostate, long long, std::string>;

// The program's help file: its path with the extension ".html".
std::string ProgramHelpFileName();

// A help call. `file` is the help file, optionally followed by "::" and a
// topic, and by ">" and a window name (which a browser has no use for).
//   HH_DISPLAY_TOC    the file (its contents)
//   HH_DISPLAY_TOPIC  the file at the topic (the data's, else the "::" one)
//   HH_HELP_CONTEXT   the file at the anchor "#n" of the context number n
//   HH_CLOSE_ALL      closes the help view: the browser is the user's own,
//                     so nothing is closed
// Answers non-zero when the help was shown, 0 otherwise: for HH_CLOSE_ALL,
// an unknown command, a missing file or a browser that did not start (no
// message, as a help call never shows one). HH_CLOSE_ALL before any other
// call prepares nothing.
std::uintptr_t HtmlHelp(QWidget* window, const std::string& file, unsigned command, const THtmlHelpData& data = {});

// Whether a help call has prepared the help view (any call but an
// HH_CLOSE_ALL that came first).
bool HtmlHelpLoaded();
// Forgets that (the end of the run; tests).
void UnloadHtmlHelp();
