#pragma once
// Small services around the database server: database locations (server,
// path and protocol in one text), the reserved database users, finding the
// local server and its programs, and backup and restore through the
// server's service manager.
#include <functional>
#include <string>
#include <vector>

#include "FbServices.h"
#include "QorConversions.h"
#include "StringList.h"

// Network protocols of a database location, in their historic order.
enum TProtocol { TCP, SPX, NamedPipe, Local };

// --- Locations ----------------------------------------------------------
// The protocol's name ("tcp", "spx", "net", "loc") joined with server and path.
std::string JoinDatabaseUrl(TProtocol protocol, const std::string& server, const std::string& path);
// By the first three letters of the lower-cased protocol name: "net" gives
// "\\server\path", "spx" "server@path", "tcp" "server:path", "loc" the path
// alone; any other name the empty text. Server and path are trimmed.
std::string JoinDatabaseUrlText(const std::string& protocolName, const std::string& server, const std::string& path);
// Protocol name ("net", "spx", "tcp", "loc"), server and path of a location.
void SplitDatabaseUrlText(const std::string& location, std::string& protocolName, std::string& server,
                          std::string& path);
// The same with the protocol: "net" named pipe, "spx" SPX, "tcp" TCP, else local.
void SplitDatabaseUrl(const std::string& location, std::string& server, std::string& path, TProtocol& protocol);
// Server of the service from the location: the server of a remote location,
// none (the embedded engine) for a local one.
void PointServiceAtDatabase(const std::string& location, fb::ServiceParams& service);

// --- Reserved users -----------------------------------------------------
// sysdba, velnor_metadata, velnor_operator and public (trimmed, any case).
bool IsReservedDbUser(const std::string& name);
// "'sysdba','velnor_metadata','public','velnor_operator'"
std::string ReservedDbUserList();

// --- The local server and its programs ----------------------------------
// There is no InterBase on this platform: always empty.
std::string InterbaseGuardianFile();
// The Firebird guardian "fbguard" found on the PATH, in the system program
// folders or in the Firebird package's folders; empty when there is none.
std::string FirebirdGuardianFile();
bool FirebirdGuardianPresent();
// The folder of the server's tools ("gbak" and its kin), with a trailing
// "/"; empty when they are not installed.
std::string FirebirdBinFolder();
// The install folder of the server's instance, with a trailing "/"; only
// "DefaultInstance" is known here. Empty when the server is not installed.
std::string FirebirdInstanceFolder(const std::string& instance);
// The instance's folder is known and it holds the server's program.
bool FirebirdInstancePresent(const std::string& instance);
// A server answers on 127.0.0.1:3050.
bool LocalServerRunning();
// Starting the system's database server is the administrator's work (it is
// a system service here): nothing happens.
void StartLocalServer();

// Where the server's programs are looked for; tests point it elsewhere.
// Empty puts the defaults back ($PATH, then the package folders).
void SetServerProgramFolders(std::vector<std::string> folders);

// --- Backup and restore -------------------------------------------------
class TQorBackupRestoreException : public EQorDetailedException {
public:
    using EQorDetailedException::EQorDetailedException;
};

// Backs up or restores one database through the server's service manager
// (the embedded engine for a local location), so that neither a command
// line nor a shell ever sees the password.
class TQorBackupRestore {
public:
    using TNotifyEvent = std::function<void(TQorBackupRestore& sender)>;

    TQorBackupRestore() = default;

    // The error lines of the last run.
    qor::StringList Errors;
    TProtocol Protocol = TCP;
    std::string ServerName;
    std::string DatabasePath;
    std::string UserName;
    std::string Password;
    std::string BackupFile;
    TNotifyEvent OnBackupFinished;  // after a backup without error lines
    TNotifyEvent OnRestoreDone;     // after a restore without error lines

    // Writes BackupFile from the database.
    void RunBackup();
    // Restores BackupFile into DatabasePath, replacing a database file
    // already there (the archive service restores over a live database only
    // after a trial restore beside it succeeded).
    void RunRestore();
    bool CanRestore() const { return true; }

    static constexpr const char* BackupFailedMessage =
        "Unable to backup the database.  Please make sure that you have rights to the backup directory.";
    static constexpr const char* RestoreFailedMessage =
        "Unable to restore the database.  Please make sure that you have rights to the data directory.";

private:
    fb::ServiceParams Service() const;
    void NoteError(const std::exception& e);
    void Finish(const char* failedMessage, const TNotifyEvent& done);
};
