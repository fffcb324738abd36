#pragma once
// Diagnostics of the whole program: the log file (dated entries and
// exception reports, the operator's lasting record) and the trace, short
// lines for a separate trace viewer. Nothing here raises to its caller: the
// log writer reports its own failures to the trace.
//
// The trace viewer listens on a Unix datagram socket (traceSocketPath(),
// "$XDG_RUNTIME_DIR/TQorTraceForm" by default). Each trace line is one
// datagram: the caller's level as a 32-bit little-endian number, then the
// line's bytes and a terminating NUL. Lines are sent without waiting; when
// nobody listens, or the viewer's queue is full, they are dropped.
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "QorDateTime.h"

namespace qor {

// One argument of a "%s"/"%d" format.
class FormatArg {
public:
    FormatArg(int v) : value_(static_cast<long long>(v)) {}
    FormatArg(long v) : value_(static_cast<long long>(v)) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(unsigned v) : value_(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    const std::variant<long long, unsigned long long, double, std::string>& value() const { return value_; }

private:
    std::variant<long long, unsigned long long, double, std::string> value_;
};

// The standard format routine: "%s", "%d", "%u", "%x", "%f" (with optional
// "-", width and ".precision") and "%%". A directive without a matching
// argument raises EConvertError "Format '<format>' invalid or incompatible
// with argument".
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);

// The clock of log entries and trace lines (the system clock unless set;
// an empty function puts the system clock back).
void setDebugClock(std::function<DateTime()> clock);
DateTime debugNow();

// Where trace lines are sent; setting it is for a viewer or a test.
std::string traceSocketPath();
void setTraceSocketPath(std::string path);
// Milliseconds since midnight of the last trace line delivered.
int32_t lastTraceTime();

// The class name of an exception as its type is spelled, without
// namespaces ("EConvertError").
std::string exceptionClassName(const std::exception& e);

}  // namespace qor

// The full path of the log file. Until the program names it, the
// executable's path with ".log".
std::string LogFileName();
void SetLogFileName(std::string fileName);

// "<date>,<time>,<message>": date in the short date format and time in the
// long time format of the program's format settings.
std::string LogEntryText(std::string_view message);
// LogEntryText of "<class name> - <message>".
std::string ExceptionEntryText(const std::exception& e);

// Appends CR LF, the entry (its first 5120 bytes) and CR LF to the log file.
void SaveLogMessage(std::string_view entry) noexcept;
// Deletes the log file once no entry is being written to it; true when
// it is gone (also when there was none).
bool DeleteLogFile();
void WriteLog(std::string_view message) noexcept;
void WriteLogFmt(std::string_view format, std::initializer_list<qor::FormatArg> args) noexcept;

// The current call stack, one frame a line, each ended by CR LF, starting
// with the caller; at most maxLines lines when maxLines > 0.
std::string CurrentStackText(int maxLines);

// Trace lines "[<ms since midnight>, delta(<ms since the last line>)]" CR LF
// text, sent to the trace viewer when one listens.
void SendTrace(std::string_view text, uint32_t level = 0) noexcept;
void SendTraceFmt(std::string_view format, std::initializer_list<qor::FormatArg> args, uint32_t level = 0) noexcept;
void TraceExceptionText(const std::exception& e, uint32_t level = 0) noexcept;
void DeliverTraceText(std::string_view text, uint32_t level) noexcept;

// Information boxes for features that are not there, shown through the
// dialog presenter.
void ShowNotImplemented(std::string_view name);
void ShowNotAvailable(std::string_view name);
