#pragma once
// Exception tracking: every C++ exception thrown in the process records the
// call stack at the point it was raised, so that an exception report written
// where the exception is finally caught can show where it came from. The
// latest records of each thread are kept (a few dozen), looked up by the
// exception object.
#include <exception>
#include <functional>
#include <string>

namespace qor {

// The stack recorded when this exception object was thrown, one frame a
// line ("<module> <function>", each ended by CR LF), starting at the frame
// that raised it; empty when no record of it is kept (thrown on another
// thread, too long ago, or tracking is off).
std::string ExceptionStackText(const std::exception& e);

// Tracking is on from the start; off, throws record nothing.
void SetExceptionTracking(bool on);
bool ExceptionTracking();

// The names of the program's open windows for an exception report, joined
// by ","; empty until the widgets library installs its hook (an empty
// function removes it).
using OpenFormNamesHook = std::function<std::string()>;
void SetOpenFormNamesHook(OpenFormNamesHook hook);
std::string OpenFormNamesOfHook();

}  // namespace qor
