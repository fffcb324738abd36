/*
 * Composes and splits database locations, recognises reserved user names, looks up the Firebird
 * programs on disk, probes the local server port, and runs backups and restores through the
 * service manager. All program lookups go through one search routine, whose folder list a
 * process-wide override can replace. Splitting a location yields a protocol name first, which is
 * then mapped to the enum and decides whether a service gets a host. A backup or restore clears
 * its error list, runs the service, notes a failure and then ends in one shared step that either
 * throws or calls the completion handler.
 */
#include "QorServerUtils.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "FbError.h"
#include "QorFileUtils.h"
#include "QorText.h"

namespace {

// Protocol names in the order of TProtocol.
const char* const ProtocolNames[] = {"tcp", "spx", "net", "loc"};

// Returned by reference, so the setter writes the same static list that the search reads. An empty
// list means no override.
std::vector<std::string>& programFolderOverride()
{
    static std::vector<std::string> folders;
    return folders;
}

// Folders searched for the server's programs: the PATH, the system program
// folders and the places the Firebird packages install to.
std::vector<std::string> programFolders()
{
    if (!programFolderOverride().empty()) return programFolderOverride();
    std::vector<std::string> folders;
    if (const char* path = std::getenv("PATH")) {
        std::string list = path;
        size_t start = 0;
        // The bound is inclusive so that the last entry, which has no colon after it, goes through
        // the same steps. "/a::/b" gives "/a" (0 to 2), skips the empty entry at 3, gives "/b" (4
        // to 6) and stops at start 7.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    // Added after the PATH entries, so a program found on the PATH wins over one in these folders.
    for (const char* f : {"/usr/sbin", "/usr/bin", "/opt/firebird/bin", "/usr/lib/firebird/3.0/bin",
                          "/usr/lib/x86_64-linux-gnu/firebird/3.0/bin"})
        folders.push_back(f);
    return folders;
}

bool isProgram(const std::filesystem::path& file)
{
    // The error code overload makes a missing file a plain false instead of an exception. The
    // regular file test is needed because directories usually carry the execute bit too.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// Full name of the first program of that name in the searched folders.
std::string findProgram(const std::string& name)
{
    for (std::string folder : programFolders()) {
        if (folder.empty()) continue;
        if (folder.back() != '/') folder += '/';
        if (isProgram(folder + name)) return folder + name;
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Locations

std::string JoinDatabaseUrl(TProtocol protocol, const std::string& server, const std::string& path)
{
    // The bound must match the size of ProtocolNames. A value cast from outside the enum gets an
    // empty name and so an empty location.
    const int index = static_cast<int>(protocol);
    const std::string name = index >= 0 && index < 4 ? ProtocolNames[index] : "";
    return JoinDatabaseUrlText(name, server, path);
}

std::string JoinDatabaseUrlText(const std::string& protocolName, const std::string& server, const std::string& path)
{
    const std::string s = qor::Trimmed(server);
    const std::string p = qor::Trimmed(path);
    const std::string kind = qor::LowerAscii(protocolName).substr(0, 3);
    if (kind == "net") return "\\\\" + s + "\\" + p;
    if (kind == "spx") return s + "@" + p;
    if (kind == "tcp") return s + ":" + p;
    if (kind == "loc") return p;
    return {};
}

void SplitDatabaseUrlText(const std::string& location, std::string& protocolName, std::string& server,
                          std::string& path)
{
    // Copied before the outputs are cleared, so a caller may pass the same string as location and
    // as an output.
    std::string text = qor::Trimmed(location);
    protocolName.clear();
    server.clear();
    path.clear();
    // Tested first because the path after the server may itself hold a colon: "\\srv\c:\x.fdb"
    // gives server "srv" and path "c:\x.fdb".
    if (text.rfind("\\\\", 0) == 0) {
        text.erase(0, 2);
        protocolName = "net";
        const size_t slash = text.find('\\');
        if (slash == std::string::npos) {
            server = text;
        } else {
            server = text.substr(0, slash);
            path = text.substr(slash + 1);
        }
        return;
    }
    // Must come before the colon test: "srv@c:\x.fdb" would otherwise be cut at the drive's colon,
    // with "srv@c" as the server.
    if (const size_t at = text.find('@'); at != std::string::npos) {
        protocolName = "spx";
        server = text.substr(0, at);
        path = text.substr(at + 1);
        return;
    }
    const size_t colon = text.find(':');
    // No colon, or a drive letter: a path on this machine.
    if (colon == std::string::npos || colon <= 1) {
        protocolName = "loc";
        path = text;
        return;
    }
    protocolName = "tcp";
    server = text.substr(0, colon);
    path = text.substr(colon + 1);
}

void SplitDatabaseUrl(const std::string& location, std::string& server, std::string& path, TProtocol& protocol)
{
    std::string name;
    SplitDatabaseUrlText(location, name, server, path);
    if (name == "net")
        protocol = NamedPipe;
    else if (name == "spx")
        protocol = SPX;
    else if (name == "tcp")
        protocol = TCP;
    else
        protocol = Local;
}

void PointServiceAtDatabase(const std::string& location, fb::ServiceParams& service)
{
    std::string server, path;
    TProtocol protocol;
    SplitDatabaseUrl(location, server, path, protocol);
    // Only the host is set; user and password already in the parameters stay as they are.
    service.host = protocol == Local ? std::string() : server;
}

// ---------------------------------------------------------------------------
// Reserved users

bool IsReservedDbUser(const std::string& name)
{
    const std::string n = qor::LowerAscii(qor::Trimmed(name));
    return n == "sysdba" || n == "velnor_metadata" || n == "velnor_operator" || n == "public";
}

std::string ReservedDbUserList()
{
    // Must hold the same names as IsReservedDbUser. They are in lower case, so a comparison
    // against this list needs a lower-cased name.
    return "'sysdba','velnor_metadata','public','velnor_operator'";
}

// ---------------------------------------------------------------------------
// The local server

void SetServerProgramFolders(std::vector<std::string> folders)
{
    programFolderOverride() = std::move(folders);
}

std::string InterbaseGuardianFile()
{
    return {};
}

std::string FirebirdGuardianFile()
{
    return findProgram("fbguard");
}

bool FirebirdGuardianPresent()
{
    const std::string file = FirebirdGuardianFile();
    return !file.empty() && isProgram(file);
}

std::string FirebirdBinFolder()
{
    return FileFolder(findProgram("gbak"));
}

std::string FirebirdInstanceFolder(const std::string& instance)
{
    if (instance != "DefaultInstance") return {};
    // The guardian lives in <instance>/bin or, as the distributions install
    // it, in a system folder: the instance is then the guardian's folder.
    std::string folder = FileFolder(FirebirdGuardianFile());
    // "/opt/firebird/bin/" has 18 characters; erasing from 14 leaves "/opt/firebird/" with its
    // trailing slash. Folders below "/usr/" are kept whole, and the length test keeps a bare
    // "/bin/" from shrinking to "/".
    if (folder.size() > 5 && folder.compare(folder.size() - 5, 5, "/bin/") == 0 && folder.rfind("/usr/", 0) != 0)
        folder.erase(folder.size() - 4);
    return folder;
}

bool FirebirdInstancePresent(const std::string& instance)
{
    const std::string folder = FirebirdInstanceFolder(instance);
    if (folder.empty()) return false;
    // Each name is tried with and without "bin/", since the folder may be the install root or the
    // very folder that holds the programs.
    for (const char* name :
         {"firebird", "bin/firebird", "fbserver", "bin/fbserver", "fb_inet_server", "bin/fb_inet_server"})
        if (isProgram(folder + name)) return true;
    return false;
}

bool LocalServerRunning()
{
    // Non-blocking, so that the wait for an answer is bounded by the poll below and not by the
    // system's connect timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(3050);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // Waits at most 500 ms; a timeout counts as not running.
        if (::poll(&p, 1, 500) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            // A refused connection also wakes the poll, so only a pending socket error of 0 proves
            // that the connect succeeded.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

void StartLocalServer() {}

// ---------------------------------------------------------------------------
// Backup and restore

fb::ServiceParams TQorBackupRestore::Service() const
{
    fb::ServiceParams params;
    // A server name left over from a remote setting is ignored when the protocol is Local.
    params.host = Protocol == Local ? std::string() : qor::Trimmed(ServerName);
    params.user = UserName;
    params.password = Password;
    return params;
}

void TQorBackupRestore::RunBackup()
{
    // Finish judges the run by this list alone, so lines from an earlier run must go first.
    Errors.clear();
    try {
        // Built inside the try block, so an fb::Error raised while attaching is reported like one
        // from the backup itself. Other exception types pass straight to the caller, without
        // Finish.
        fb::ServiceManager service(Service());
        service.backup(qor::Trimmed(DatabasePath), BackupFile);
    } catch (const fb::Error& e) {
        NoteError(e);
    }
    Finish(BackupFailedMessage, OnBackupFinished);
}

void TQorBackupRestore::RunRestore()
{
    Errors.clear();
    try {
        fb::ServiceManager service(Service());
        fb::RestoreOptions options;
        options.replace = true;
        service.restore(BackupFile, qor::Trimmed(DatabasePath), options);
    } catch (const fb::Error& e) {
        NoteError(e);
    }
    Finish(RestoreFailedMessage, OnRestoreDone);
}

void TQorBackupRestore::NoteError(const std::exception& e)
{
    Errors.setText(e.what());
    // A failure must never read as success, even without a message.
    if (Errors.empty()) Errors.add("The server's service failed without a message.");
}

void TQorBackupRestore::Finish(const char* failedMessage, const TNotifyEvent& done)
{
    // Throws before the handler is reached, so the handler runs only after a clean run. The lines
    // are joined with line breaks between them: "a" and "b" become "a\r\nb".
    if (!Errors.empty()) {
        std::string detail;
        for (const auto& item : Errors) detail += (detail.empty() ? "" : "\r\n") + item.line;
        throw TQorBackupRestoreException(failedMessage, detail);
    }
    // The handler is optional, and calling an empty std::function would throw.
    if (done) done(*this);
}
