/*
 * Formats messages, appends them to a log file and sends trace lines to a viewer over a local
 * datagram socket. A log message gets date and time in front and is written under a file lock;
 * when the file cannot be opened, locked or written, the entry goes to the trace, which has no
 * further fallback and drops what it cannot send. File name, clock, socket path and socket live in
 * one state object behind one mutex. That mutex is not recursive, so code holding it must not call
 * the functions that take it.
 */
#include "QorDebug.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>

#include "QorDateFormat.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorStrUtils.h"

namespace {

// Bytes of one log entry that reach the file.
constexpr size_t kMaxEntryBytes = 5120;
// A datagram larger than the socket buffer would be refused whole; longer
// trace texts are cut to this many bytes.
constexpr size_t kMaxTraceBytes = 60000;

// The mutex guards the other members. An unset optional means that the default has not been worked
// out yet, while an empty string is a settled value and is not looked up again. The socket is
// opened at the first delivery and kept for later ones.
struct DebugState {
    std::mutex mutex;
    std::optional<std::string> logFileName;
    std::function<qor::DateTime()> clock;
    std::optional<std::string> socketPath;
    int socket = -1;
};

DebugState& state()
{
    // Built at first use, so it also works for calls made while other globals are still being
    // initialised.
    static DebugState s;
    return s;
}

// Whether the open file is still the one the log file's name names.
bool isCurrentLogFile(int fd, const std::string& fileName)
{
    struct stat opened {};
    struct stat named {};
    // Device and inode together identify a file. If the name is gone, stat fails and the answer is
    // false, as it is for a name that now belongs to a new file.
    return ::fstat(fd, &opened) == 0 && ::stat(fileName.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

int32_t millisecondsOfDay(qor::DateTime t)
{
    return t.toQTime().msecsSinceStartOfDay();
}

// Set when the program starts, then at every trace line delivered.
std::atomic<int32_t> gLastTraceTime{millisecondsOfDay(qor::DateTime::now())};

std::string errnoText(int code)
{
    return std::strerror(code);
}

std::string demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter. A name it cannot
    // decode is returned as it came.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// Turns one argument into text for one specifier. ok is set to false on a mismatch and otherwise
// left alone, so the caller starts it at true. A precision of -1 means that none was given.
std::string formatOne(char type, bool leftAlign, int width, int precision, const qor::FormatArg& arg, bool& ok)
{
    std::string out;
    const auto& v = arg.value();
    switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            unsigned long long magnitude = 0;
            bool negative = false;
            // The kind of the argument decides about the sign, not the letter: d and u do the same
            // work here.
            if (const auto* i = std::get_if<long long>(&v)) {
                negative = *i < 0;
                // Negating in unsigned arithmetic also works for the lowest long long, whose
                // positive value does not fit the signed type.
                magnitude = negative ? 0ull - static_cast<unsigned long long>(*i) : static_cast<unsigned long long>(*i);
            } else if (const auto* u = std::get_if<unsigned long long>(&v)) {
                magnitude = *u;
            } else {
                ok = false;
                return {};
            }
            if (type == 'x') {
                static const char digits[] = "0123456789ABCDEF";
                do {
                    out.insert(out.begin(), digits[magnitude % 16]);
                    magnitude /= 16;
                } while (magnitude);
                negative = false;
            } else {
                out = std::to_string(magnitude);
            }
            // Zeros go in before the sign, which is not counted: -42 as d with precision 4 gives
            // -0042.
            if (precision > 0 && static_cast<int>(out.size()) < precision)
                out.insert(0, static_cast<size_t>(precision) - out.size(), '0');
            if (negative) out.insert(out.begin(), '-');
            break;
        }
        case 's':
            if (const auto* s = std::get_if<std::string>(&v)) {
                out = *s;
                // For text the precision is an upper limit in bytes: "abcdef" with 3 gives "abc".
                if (precision >= 0 && out.size() > static_cast<size_t>(precision))
                    out.resize(static_cast<size_t>(precision));
            } else {
                ok = false;
                return {};
            }
            break;
        case 'f': {
            double d = 0;
            if (const auto* f = std::get_if<double>(&v))
                d = *f;
            else if (const auto* i = std::get_if<long long>(&v))
                d = static_cast<double>(*i);
            else {
                ok = false;
                return {};
            }
            // The largest double has 309 digits before the point; with a sign, the point and at
            // most 18 decimals it still fits.
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, "%.*f", precision < 0 ? 2 : std::min(precision, 18), d);
            out = buffer;
            const char sep = qor::formatSettings().decimalSeparator;
            for (char& c : out)
                if (c == '.') c = sep;
            break;
        }
        default:
            ok = false;
            return {};
    }
    // Width is a minimum and does not cut a longer text.
    if (width > 0 && static_cast<int>(out.size()) < width) {
        const size_t pad = static_cast<size_t>(width) - out.size();
        if (leftAlign)
            out.append(pad, ' ');
        else
            out.insert(0, pad, ' ');
    }
    return out;
}

void showNotice(const std::string& caption, const std::string& text)
{
    TMsgDlgRequest request;
    request.Caption = caption;
    request.Text = DoubleAmpersands(text);
    request.Type = TMsgDlgType::mtInformation;
    request.Buttons = {TMsgDlgBtn::mbOK};
    DialogPresenter().ShowMessage(request);
}

// Empty when there is no runtime folder; DeliverTraceText then sends nothing.
std::string defaultSocketPath()
{
    std::string folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + "TQorTraceForm";
}

}  // namespace

namespace qor {

// Copies plain text and replaces a specifier of the form %[-][width][.precision]letter with the
// next argument in order. "%-8.3s" with "abcdef" gives "abc" and five blanks. Too few arguments or
// one of the wrong kind throw EConvertError; surplus arguments are ignored.
std::string formatText(std::string_view format, std::initializer_list<FormatArg> args)
{
    const auto invalid = [&]() {
        return EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    };
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            continue;
        }
        bool leftAlign = false;
        if (i < format.size() && format[i] == '-') {
            leftAlign = true;
            ++i;
        }
        // The limit in the loop ends the digits long before the int could overflow. A sixth
        // significant digit is left over, is taken for the type letter and makes the format
        // invalid.
        int width = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 10000)
            width = width * 10 + (format[i++] - '0');
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            // A point without digits means precision 0, which differs from none: with s it gives
            // an empty text.
            precision = 0;
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9' && precision < 10000)
                precision = precision * 10 + (format[i++] - '0');
        }
        // Also catches a single % at the end of the format.
        if (i >= format.size() || next == args.end()) throw invalid();
        char type = format[i];
        if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
        bool ok = true;
        out += formatOne(type, leftAlign, width, precision, *next++, ok);
        if (!ok) throw invalid();
    }
    return out;
}

void setDebugClock(std::function<DateTime()> clock)
{
    std::lock_guard lock(state().mutex);
    state().clock = std::move(clock);
}

DateTime debugNow()
{
    // The clock is copied under the lock and called outside it, so a clock that itself uses this
    // state does not block on the mutex.
    std::function<DateTime()> clock;
    {
        std::lock_guard lock(state().mutex);
        clock = state().clock;
    }
    return clock ? clock() : DateTime::now();
}

std::string traceSocketPath()
{
    std::lock_guard lock(state().mutex);
    // The default is worked out once and kept, even when it turns out empty.
    if (!state().socketPath) state().socketPath = defaultSocketPath();
    return *state().socketPath;
}

void setTraceSocketPath(std::string path)
{
    // An open socket needs no reset, because the address is passed with each sendto. An empty path
    // switches delivery off.
    std::lock_guard lock(state().mutex);
    state().socketPath = std::move(path);
}

int32_t lastTraceTime()
{
    return gLastTraceTime.load();
}

std::string exceptionClassName(const std::exception& e)
{
    // typeid on a reference to a polymorphic class gives the object's real type, not
    // std::exception.
    std::string name = demangle(typeid(e).name());
    const auto angle = name.find('<');
    // Searching back from the first '<' keeps colons inside template arguments out of it:
    // "a::B<c::D>" gives "B<c::D>", and "qor::EInOutError" gives "EInOutError".
    const auto colons = name.rfind("::", angle);
    if (colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace qor

std::string LogFileName()
{
    std::lock_guard lock(state().mutex);
    if (!state().logFileName) {
        std::error_code ec;
        // The link leads to the running program, so /opt/a/tool logs to /opt/a/tool.log. If it
        // cannot be read the name stays empty, opening the file fails and entries go to the trace.
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        state().logFileName = ec ? std::string() : exe.replace_extension(".log").string();
    }
    return *state().logFileName;
}

void SetLogFileName(std::string fileName)
{
    std::lock_guard lock(state().mutex);
    state().logFileName = std::move(fileName);
}

std::string LogEntryText(std::string_view message)
{
    const qor::FormatSettings& fs = qor::formatSettings();
    // Date and time are read from the clock one after the other.
    const std::string date = qor::formatDateTime(fs.shortDateFormat, qor::debugNow());
    const std::string time = qor::formatDateTime(fs.longTimeFormat, qor::debugNow());
    return date + "," + time + "," + std::string(message);
}

std::string ExceptionEntryText(const std::exception& e)
{
    return LogEntryText(qor::exceptionClassName(e) + " - " + e.what());
}

void SaveLogMessage(std::string_view entry) noexcept
{
    std::string fileName;
    int fd = -1;
    try {
        fileName = LogFileName();
        // One writer at a time: a second program on the same file fails to
        // get the lock and sends its entry to the trace instead.
        // A file deleted (emptied by the log viewer) between opening and
        // locking is opened again, so that the entry lands in the new one.
        for (int attempt = 0; attempt < 3; ++attempt) {
            fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            // Does not wait: a busy lock sets fd to -1 and the next test leaves the loop. Only a
            // file replaced in the meantime leads to another attempt.
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                fd = -1;
            }
            if (fd < 0 || isCurrentLogFile(fd, fileName)) break;
            ::close(fd);
            fd = -1;
        }
        if (fd < 0) {
            // The trace functions do not write to the log, so this fallback cannot lead back here.
            SendTraceFmt("SaveLogMessage - unable to open log file \"%s\"\r\n    %s", {fileName, entry}, 0);
            return;
        }
        std::string bytes = "\r\n";
        // The limit applies to the entry alone; the line breaks around it come on top.
        bytes.append(entry.substr(0, kMaxEntryBytes));
        bytes += "\r\n";
        // The lock is already held, so the end of the file does not move between seek and write as
        // long as other writers take the same lock.
        if (::lseek(fd, 0, SEEK_END) < 0) throw qor::EInOutError(errnoText(errno));
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than asked, so the loop goes on from done. An interrupted
            // call is repeated, and a result of 0 counts as an I/O error, as it could otherwise
            // loop for ever.
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw qor::EInOutError(errnoText(n < 0 ? errno : EIO));
            done += static_cast<size_t>(n);
        }
        const int closed = ::close(fd);
        // Cleared before the check, because the handler below must not close the same number
        // again: by then it may belong to a file opened by another thread. Closing also gives up
        // the lock.
        fd = -1;
        if (closed != 0) throw qor::EInOutError(errnoText(errno));
    } catch (const std::exception& e) {
        if (fd >= 0) ::close(fd);
        // Building the arguments copies strings and can itself throw, which would end the program
        // if it left a noexcept function.
        try {
            SendTraceFmt(
                "SaveLogMessage - Exception in SaveLogMessage.  Unable to open log file \"%s\"\r\n    %s\r\n    "
                "exception: %s",
                {fileName, entry, e.what()}, 0);
        } catch (...) {
        }
    } catch (...) {
        if (fd >= 0) ::close(fd);
    }
}

bool DeleteLogFile()
{
    const std::string fileName = LogFileName();
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CLOEXEC);
    // A missing file counts as deleted; other failures to open it do not.
    if (fd < 0) return errno == ENOENT;
    // Waits for an entry being written to be finished.
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Works together with isCurrentLogFile: a writer that opened the file before this and locks it
    // afterwards finds that the name no longer leads to it and opens a new one.
    const bool deleted = ::unlink(fileName.c_str()) == 0 || errno == ENOENT;
    ::close(fd);
    return deleted;
}

void WriteLog(std::string_view message) noexcept
{
    // A failure to log must not disturb the caller, so errors from building the entry text end
    // here.
    try {
        SaveLogMessage(LogEntryText(message));
    } catch (...) {
    }
}

void WriteLogFmt(std::string_view format, std::initializer_list<qor::FormatArg> args) noexcept
{
    try {
        WriteLog(qor::formatText(format, args));
    } catch (const std::exception& e) {
        // A broken format still leaves a trace of what was meant.
        WriteLog(std::string(format) + " (" + e.what() + ")");
    }
}

std::string CurrentStackText(int maxLines)
{
    // At most 128 frames are collected, and callers further out are missing from the text. A
    // maxLines of 0 or less sets no further limit.
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    std::string text;
    int lines = 0;
    // Frame 0 is this routine: the stack starts with its caller.
    for (int i = 1; i < count && (maxLines <= 0 || lines < maxLines); ++i) {
        Dl_info info{};
        // A frame without a known symbol still takes a line, so the position in the text matches
        // the depth of the call.
        std::string name = "??";
        if (::dladdr(frames[i], &info) && info.dli_sname) name = demangle(info.dli_sname);
        text += name + "\r\n";
        ++lines;
    }
    return text;
}

void SendTrace(std::string_view text, uint32_t level) noexcept
{
    DeliverTraceText(text, level);
}

void SendTraceFmt(std::string_view format, std::initializer_list<qor::FormatArg> args, uint32_t level) noexcept
{
    try {
        SendTrace(qor::formatText(format, args), level);
    } catch (const std::exception& e) {
        SendTrace(std::string(format) + " (" + e.what() + ")", level);
    }
}

void TraceExceptionText(const std::exception& e, uint32_t level) noexcept
{
    try {
        SendTrace(ExceptionEntryText(e), level);
    } catch (...) {
    }
}

void DeliverTraceText(std::string_view text, uint32_t level) noexcept
{
    try {
        const std::string path = qor::traceSocketPath();
        sockaddr_un address{};
        // A path that leaves no room for the closing zero is refused and not cut, since a cut path
        // would name a different socket.
        if (path.empty() || path.size() >= sizeof(address.sun_path)) return;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());

        // debugNow and traceSocketPath lock the state mutex themselves, so both are called before
        // the lock below is taken.
        const int32_t now = millisecondsOfDay(qor::debugNow());
        const int32_t delta = now - gLastTraceTime.load();
        std::string datagram(4, '\0');
        // The level goes first as four bytes, lowest byte first, whatever the byte order of the
        // machine: 258 becomes 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) datagram[static_cast<size_t>(i)] = static_cast<char>((level >> (8 * i)) & 0xFF);
        // If the last line was delivered at 1000 and it is now 1500, the text starts with "[1500,
        // delta(500)]".
        datagram += "[" + std::to_string(now) + ", delta(" + std::to_string(delta) + ")]\r\n";
        datagram.append(text.substr(0, kMaxTraceBytes));
        datagram += '\0';

        // Covers both opening and sending, so that two threads do not each open a socket.
        std::lock_guard lock(state().mutex);
        int& fd = state().socket;
        // Non-blocking, so a viewer that has stopped reading cannot hold up the program.
        if (fd < 0) fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        const ssize_t sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        // No viewer (no socket, nobody bound) or a full queue: the line is
        // dropped and the next delta still counts from the last line delivered.
        if (sent == static_cast<ssize_t>(datagram.size())) gLastTraceTime.store(now);
    } catch (...) {
    }
}

void ShowNotImplemented(std::string_view name)
{
    showNotice("Not Implemented", std::string(name) + " is not implemented.");
}

// Shares its caption with ShowNotImplemented, so the text alone tells the two notices apart.
void ShowNotAvailable(std::string_view name)
{
    showNotice("Not Implemented",
               std::string(name) + " is not functional at this time.  Contact Velnor for implementation schedule.");
}
