/*
 * Works on paths as plain text, on files mostly through POSIX calls, and on version numbers. The
 * name functions cut at two positions, the last separator and the last dot after it, so folder,
 * base name and extension join back to the original name. Version queries first check whether the
 * given file is the running program: if so they answer from the build's constants and one value
 * list shared by the process, otherwise with zeros or an empty text. Failures come back as false,
 * an empty string or an exception, depending on the function.
 */
#include "QorFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "QorBuildInfo.h"
#include "QorExceptions.h"
#include "QorLzFileStream.h"
#include "QorStrUtils.h"
#include "StringList.h"

namespace fs = std::filesystem;

namespace {

// Position just after the folder part of a name (0 when there is none).
size_t nameStart(const std::string& fileName)
{
    const size_t slash = fileName.rfind(PathDelimiter);
    return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's dot in the name part, npos when none.
size_t extensionStart(const std::string& fileName)
{
    // A dot in front of the name belongs to a folder: in "/a.b/file" it is at 2 and the name
    // starts at 5, so there is no extension. In ".profile" the dot is at 0 and the whole name is
    // the extension.
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot < nameStart(fileName) ? std::string::npos : dot;
}

std::string extensionPart(const std::string& fileName)
{
    const size_t dot = extensionStart(fileName);
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

bool fileExists(const std::string& name)
{
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The parts of a version text between ".", by the list splitting rule.
std::vector<std::string> versionParts(const std::string& text)
{
    qor::StringList parts;
    SplitList(text, ".", parts);
    return parts.lines();
}

// A decimal 32-bit integer with an optional sign, or -1 when the part is
// anything else.
long long versionPartValue(const std::string& part)
{
    size_t i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
    if (i == part.size()) return -1;
    long long value = 0;
    for (; i < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9') return -1;
        value = value * 10 + (part[i] - '0');
        // Tested after each digit, so value cannot overflow. The limit is one above the largest
        // positive number to let "-2147483648" through; the check after the sign rejects the
        // positive one.
        if (value > 2147483648LL) return -1;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return -1;
    return value;
}

std::string programPath()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

bool isProgramFile(const std::string& fileName)
{
    if (fileName.empty()) return false;
    const std::string exe = programPath();
    if (exe.empty()) return false;
    std::error_code ec;
    // Compares the files' identity, not their spelling, so a relative path or a link to the
    // executable matches too. A missing file gives false.
    return fs::equivalent(fs::path(fileName), fs::path(exe), ec) && !ec;
}

struct FileVersion {
    bool present = false;
    std::array<unsigned, 4> numbers{0, 0, 0, 0};
};

// The four 16-bit numbers of the build's version text.
FileVersion buildVersion()
{
    FileVersion v;
    v.present = true;
    const auto parts = versionParts(QOR_VERSION_STRING);
    for (size_t i = 0; i < parts.size() && i < 4; ++i) {
        const long long n = versionPartValue(parts[i]);
        // A part that is no number becomes 0 and a larger one keeps its low 16 bits: 70000 gives
        // 4464. Parts missing from a short version stay 0.
        v.numbers[i] = n < 0 ? 0u : static_cast<unsigned>(n & 0xFFFF);
    }
    return v;
}

FileVersion versionOf(const std::string& fileName)
{
    return isProgramFile(fileName) ? buildVersion() : FileVersion{};
}

qor::StringList& programVersionValues()
{
    // Built on first use; SetProgramVersionValue then changes this same list, so values should be
    // set before other threads read it.
    static qor::StringList values = [] {
        qor::StringList l;
        l.setValue("FileVersion", QOR_VERSION_STRING);
        l.setValue("ProductVersion", QOR_VERSION_STRING);
        l.setValue("ProductName", QOR_PRODUCT_NAME);
        l.setValue("LegalCopyright", QOR_LEGAL_COPYRIGHT);
        l.setValue("CompanyName", QOR_COMPANY_NAME);
        l.setValue("CompanyAddress", QOR_COMPANY_ADDRESS);
        l.setValue("CompanyCityStateZip", QOR_COMPANY_CITY_STATE_ZIP);
        l.setValue("CompanyPhone", QOR_COMPANY_PHONE);
        l.setValue("CompanyFax", QOR_COMPANY_FAX);
        l.setValue("CompanyMailto", QOR_COMPANY_MAILTO);
        l.setValue("CompanyWebsite", QOR_COMPANY_WEBSITE);
        return l;
    }();
    return values;
}

}  // namespace

std::string FileFolder(const std::string& fileName)
{
    return fileName.substr(0, nameStart(fileName));
}

std::string FileBaseName(const std::string& fileName)
{
    const size_t start = nameStart(fileName);
    const size_t dot = extensionStart(fileName);
    // substr takes a length, hence the subtraction: "/tmp/a.txt" has start 5 and dot 6, giving
    // "a".
    return fileName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

std::string NameWithoutExtension(const std::string& fileName)
{
    return FileBaseName(fileName);
}

void EnsureTrailingBackslash(std::string& path)
{
    if (path.empty() || path.back() != PathDelimiter) path += PathDelimiter;
}

void EnsureTrailingSlash(std::string& path)
{
    if (path.empty() || path.back() != '/') path += '/';
}

void DropLeadingSlash(std::string& path)
{
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
}

bool FolderExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolderPath(const std::string& path)
{
    if (path.empty()) throw qor::EInOutError("Unable to create directory");
    std::error_code ec;
    fs::create_directories(fs::path(path), ec);
    // The answer comes from looking again, not from ec, so a folder that was already there counts
    // as success.
    return FolderExists(path);
}

void RequireFileExists(const std::string& fileName)
{
    if (!fileExists(fileName)) throw qor::Exception("Unable to find \"" + fileName + "\"");
}

bool DeleteEvenReadOnly(const std::string& fileName)
{
    struct stat st {};
    // lstat looks at a symbolic link itself, so the link is deleted and its target left alone.
    // Folders are refused.
    if (fileName.empty() || ::lstat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // The owner's write permission stands for the read-only attribute.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        // chmod would act on a link's target, which is why links skip this step. The other
        // permission bits are kept: 0444 becomes 0644.
        if (::chmod(fileName.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return false;
    }
    if (::unlink(fileName.c_str()) != 0) return false;
    return ::lstat(fileName.c_str(), &st) != 0;
}

std::string WindowsFolder()
{
    return "/etc/";
}

std::string SystemFolder()
{
    return "/usr/lib/";
}

std::string TempFolder()
{
    // As the system reports it, whether or not it exists (QDir::tempPath()
    // would answer the root folder for a missing one).
    QString folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty()) folder = QStringLiteral("/tmp");
    // A relative TMPDIR is resolved against the current folder. cleanPath drops a trailing
    // separator except on the root, so one is added back afterwards.
    std::string path = QDir::cleanPath(QDir::current().absoluteFilePath(folder)).toStdString();
    EnsureTrailingBackslash(path);
    return path;
}

std::string NewTempFileName()
{
    const std::string folder = TempFolder();
    if (folder.empty()) throw qor::Exception("Unable to get temporary path.\r" + LastSystemErrorMessage());
    std::string name = folder + "___XXXXXX.tmp";
    // Fills in the X's inside name and creates the file in one step, so no other process can take
    // the name in between. The 4 is the length of ".tmp".
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because building the message may change errno.
        const int code = errno;
        throw qor::Exception("Unable to get temporary file name in " + folder + ".\r" + SystemErrorMessage(code));
    }
    ::close(fd);
    return name;
}

std::string RevisionedFileName(const std::string& fileName)
{
    return FileFolder(fileName) + FileBaseName(fileName) + "-" + RevisionText(ProgramFileName(), '_') +
           extensionPart(fileName);
}

std::string TimeTaggedFileName(const std::string& fileName, qor::DateTime time)
{
    if (time.days() == 0.0) time = qor::DateTime::now();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    time.decodeDate(year, month, day);
    time.decodeTime(hour, minute, second, msec);
    char tag[64];
    // The precision pads with zeros: 5 March 2024, 07:08:09 gives "-20240305-070809".
    std::snprintf(tag, sizeof tag, "-%4d%2.2d%2.2d-%2.2d%2.2d%2.2d", year, month, day, hour, minute, second);
    return FileFolder(fileName) + FileBaseName(fileName) + tag + extensionPart(fileName);
}

std::string LastCompleteLine(std::istream& file)
{
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0) return std::string();
    const std::streamoff take = std::min<std::streamoff>(size, 2046);
    std::string tail(static_cast<size_t>(take), '\0');
    file.seekg(size - take, std::ios::beg);
    file.read(tail.data(), take);
    // Keeps only the bytes really read; the clear after it lets the caller go on using the stream
    // after a short read.
    tail.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    file.clear();

    auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    // For "a\nb\n\nc" end moves from 6 to 5 past the unfinished "c", then to 3 past the breaks;
    // start stops at 2 and the result is "b".
    size_t end = tail.size();
    while (end > 0 && !isBreak(tail[end - 1])) --end;  // the unfinished last line
    while (end > 0 && isBreak(tail[end - 1])) --end;   // line breaks and empty lines
    size_t start = end;
    while (start > 0 && !isBreak(tail[start - 1])) --start;
    return tail.substr(start, end - start);
}

std::string LastCompleteLine(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::string();
    return LastCompleteLine(static_cast<std::istream&>(in));
}

void CopyLzExpanded(const std::string& source, const std::string& destination, bool failIfLocked)
{
    // Opened before the destination is touched, so an exception here leaves an existing copy as it
    // was.
    TQorLzFileStream in(source);
    if (fileExists(destination) && ::unlink(destination.c_str()) != 0 && failIfLocked)
        throw qor::EInOutError("Could not delete existing " + destination);

    // Also reached when the old file could not be deleted and failIfLocked is off; O_TRUNC then
    // empties it in place.
    const int fd = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int code = errno;
        throw qor::EFileError("Cannot create file \"" + destination + "\". " + SystemErrorMessage(code));
    }
    // A copy that fails half-way is removed, so that no truncated file is
    // left under the destination's name.
    try {
        in.Seek(0, TQorLzFileStream::SeekOrigin::Beginning);
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const int n = in.Read(buffer.data(), static_cast<int>(buffer.size()));
            if (n <= 0) break;
            int written = 0;
            while (written < n) {
                // write may take fewer bytes than asked, so the rest is offered again. An
                // interrupted call is repeated, and a result of 0 counts as an error so that the
                // loop cannot spin.
                const ssize_t w = ::write(fd, buffer.data() + written, static_cast<size_t>(n - written));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) throw qor::EStreamError("Stream write error");
                written += static_cast<int>(w);
            }
        }
        if (::close(fd) != 0) {
            ::unlink(destination.c_str());
            throw qor::EStreamError("Stream write error");
        }
    } catch (...) {
        ::close(fd);
        ::unlink(destination.c_str());
        throw;
    }
}

std::string BuildNumberOf(const std::string& fileName, char separator, int count)
{
    // Keeps the index within the four numbers. For a file other than the running program these are
    // 0, so a count of 3 with '.' gives "0.0.0".
    count = std::clamp(count, 1, 4);
    const FileVersion v = versionOf(fileName);
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += separator;
        out += std::to_string(v.numbers[static_cast<size_t>(i)]);
    }
    return out;
}

std::string RevisionText(const std::string& fileName, char separator)
{
    return BuildNumberOf(fileName, separator, 3);
}

std::string VersionInfoValue(const std::string& fileName, const std::string& valueName)
{
    if (!isProgramFile(fileName)) return std::string();
    return programVersionValues().value(valueName);
}

std::string VersionFileDescription(const std::string& fileName)
{
    // The build supplies no "FileDescription", so the placeholder appears unless the program has
    // registered one.
    const std::string description = VersionInfoValue(fileName, "FileDescription");
    return description.empty() ? std::string("<No description available>") : description;
}

bool IsValidVersionText(const std::string& text)
{
    if (text.empty()) return false;
    for (const auto& part : versionParts(text))
        if (versionPartValue(part) == -1) return false;
    return true;
}

int CompareVersionTexts(const std::string& first, const std::string& second)
{
    const auto a = versionParts(first);
    const auto b = versionParts(second);
    const size_t common = std::min(a.size(), b.size());
    // Parts compare as numbers, so "1.10" beats "1.9" and gives 0. When the shared parts are equal
    // the longer text wins: "1.2" against "1.2.0" gives 2. A part that is no number counts as -1,
    // below 0.
    for (size_t i = 0; i < common; ++i) {
        const long long x = versionPartValue(a[i]);
        const long long y = versionPartValue(b[i]);
        if (x > y) return 0;
        if (x < y) return 2;
    }
    if (b.size() > a.size()) return 2;
    if (a.size() > b.size()) return 0;
    return 1;
}

std::string ProgramFileName()
{
    return programPath();
}

void SetProgramVersionValue(const std::string& valueName, const std::string& value)
{
    programVersionValues().setValue(valueName, value);
}

std::string CopyrightLine()
{
    return VersionInfoValue(ProgramFileName(), "LegalCopyright");
}

std::string SystemErrorMessage(int code)
{
    if (code == 0) return std::string();
    char buffer[256];
    // The GNU form returns the text, which may or may not be in the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    if (!text || !*text) return std::string();
    std::string message(text);
    // The cap covers the text alone; the code follows it whole, as in "No such file or
    // directory[2]".
    if (message.size() > 256) message.resize(256);
    return message + "[" + std::to_string(code) + "]";
}

std::string LastSystemErrorMessage()
{
    // Must run right after the failing call, since later library calls may overwrite errno.
    return SystemErrorMessage(errno);
}
