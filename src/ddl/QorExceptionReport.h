#pragma once
// The exception report: one entry of the log file describing an exception
// with its context (operating system, build, open windows, the connected
// user and rights, and the stack recorded where it was raised).
#include <exception>
#include <string>
#include <string_view>

// The report's text, each line ended by CR LF:
//   ExceptionEntryText of the exception
//   the caller's text (may be empty)
//   "Operating System: " name
//   "Build Number: " the program's four-part version
//   "Open Forms: " the names of the open windows, joined by ","
//   "User Information: " user " = " rights, when a database and its
//     security module are open (the line is left out otherwise)
//   an empty line
//   the stack recorded when the exception was raised, one frame a line
std::string ExceptionReportText(const std::exception& e, std::string_view text);

// Writes the report to the log file as one entry. Never raises.
void WriteExceptionLog(const std::exception& e, std::string_view text) noexcept;

// The names of the program's open windows in the screen's order, joined by ",".
std::string OpenFormNames();
