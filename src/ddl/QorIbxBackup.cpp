/*
 * Backs a database up into a compressed archive and rebuilds one from such an archive, with
 * helpers to count the attached users and check the administrator's password. Backup runs the
 * server's service to write a plain backup file, then compresses that file from the folder as this
 * workstation reaches it. Restore goes the other way: expand, rebuild under a trial name, open the
 * trial, rename it. Each file therefore has two paths, the server's and the workstation's, which
 * must lead to the same place. Intermediate files are deleted on success and when a service step
 * fails.
 */
#include "QorIbxBackup.h"

#include <filesystem>

#include "FbAttachment.h"
#include "FbServices.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorExceptionReport.h"
#include "QorFileUtils.h"
#include "QorText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIbxAdministrator = "sysdba";

std::string ibxWithoutQuotes(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != '"') out += c;
    return out;
}

std::string ibxDatabaseString(const std::string& server, const std::string& path)
{
    return qor::Trimmed(server).empty() ? path : qor::Trimmed(server) + ":" + path;
}

// The error_code overload does not throw for a file that is missing or locked, so a cleanup inside
// a catch block leaves the original exception to be rethrown.
void ibxRemoveQuietly(const std::string& path)
{
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
}

}  // namespace

int AttachedUserCount(fb::Attachment& attachment)
{
    fb::Transaction t(attachment);
    fb::Statement q(t);
    // The system flag leaves out the engine's own background attachments.
    q.prepare("select count(*) from mon$attachments where mon$system_flag = 0");
    q.open();
    const int count = q.eof() ? 0 : static_cast<int>(q.field(0).asInt64());
    q.close();
    t.commit();
    return count;
}

std::string AttachedUsersMessage(int attachments)
{
    // The count includes the caller, so 1 gives no message, 2 gives "1 user is still" and 4 gives
    // "3 users are still".
    if (attachments < 2) return {};
    const std::string who =
        attachments == 2 ? std::string("1 user is still ") : std::to_string(attachments - 1) + " users are still ";
    return "Currently " + who +
           " in the data.  All other users must be out of the database before you may backup your data.";
}

bool AdministratorPasswordAccepted(const std::string& server, const std::string& password,
                                   const std::string& embeddedSetting)
{
    if (qor::Trimmed(server).empty()) return !password.empty() && password == embeddedSetting;
    try {
        fb::ServiceParams params;
        params.host = qor::Trimmed(server);
        params.user = kIbxAdministrator;
        params.password = password;
        fb::ServiceManager service(params);
        service.serverVersion();
        return true;
    } catch (const std::exception& e) {
        // Any failure answers false, an unreachable server included; the log entry holds the
        // actual cause.
        WriteExceptionLog(e, "Administrator password refused by " + server);
        return false;
    }
}

TQorBackupRestore TQorIbxBackup::ServiceFor(const std::string& database, const std::string& backupFile) const
{
    TQorBackupRestore service;
    service.Protocol = Protocol;
    service.ServerName = DatabaseServer;
    service.DatabasePath = database;
    service.UserName = kIbxAdministrator;
    service.Password = AdministratorPassword;
    service.BackupFile = backupFile;
    return service;
}

bool TQorIbxBackup::BackupToArchive(const std::string& archiveName)
{
    const std::string archive = ArchiveFileNameOf(ibxWithoutQuotes(archiveName));
    {
        // Creating the archive first makes an unwritable destination fail before the server does
        // any work; "wb" also empties an existing file of that name.
        std::FILE* f = std::fopen(archive.c_str(), "wb");
        if (!f) throw EQorArchiveError("Unable to create the backup file " + archive + ".");
        std::fclose(f);
    }
    // For example, /data/shop.fdb is backed up to /data/shop.gdk, which a remote server's client
    // reads as DataFolder + "shop.gdk"; DataFolder must end with a separator.
    const std::string serverFile = fs::path(DatabasePath).replace_extension(".gdk").string();
    const std::string localFile =
        qor::Trimmed(DatabaseServer).empty() ? serverFile : DataFolder + fs::path(serverFile).filename().string();
    bool complete = false;
    try {
        ServiceFor(DatabasePath, serverFile).RunBackup();
        complete = WriteArchiveVolumes(localFile, archive, Hooks);
    } catch (...) {
        ibxRemoveQuietly(localFile);
        ibxRemoveQuietly(archive);
        throw;
    }
    ibxRemoveQuietly(localFile);
    return complete;
}

std::string TQorIbxBackup::RestoreFromArchive(const std::string& archiveName)
{
    const std::string archive = ibxWithoutQuotes(archiveName);
    // The size test keeps size() - 4 from wrapping around; the match is case-sensitive, so
    // "shop.BCK" is refused.
    if (archive.size() < 4 || archive.compare(archive.size() - 4, 4, ".bck") != 0)
        throw EQorArchiveError(IbxInvalidBackupNameMessage);
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) throw EQorArchiveError(IbxBackupNotFoundMessage);

    const std::string restored = ExpandArchive(archive, DataFolder, Hooks);
    const std::string base = fs::path(restored).stem().string();
    // Here DatabasePath is a folder prefix ending in a separator. The base name comes from the
    // expanded file, not the archive: shop.gdk gives shop.fdb and the trial shop.restoring.fdb.
    const std::string target = DatabasePath + base + ".fdb";
    const std::string trial = DatabasePath + base + ".restoring.fdb";
    const std::string localTarget = DataFolder + base + ".fdb";
    const std::string localTrial = DataFolder + base + ".restoring.fdb";
    try {
        ServiceFor(trial, DatabasePath + fs::path(restored).filename().string()).RunRestore();
        // Only a copy that opens may take the live database's place.
        {
            fb::ConnectParams p;
            p.database = ibxDatabaseString(DatabaseServer, trial);
            p.user = kIbxAdministrator;
            p.password = AdministratorPassword;
            fb::Attachment proof;
            proof.connect(p);
            // The trial is released before the rename, since a file still held open may not be
            // movable.
            proof.disconnect();
        }
        // Both names are in one folder, so this is a plain rename that replaces an existing
        // target; until here the live file is untouched.
        fs::rename(localTrial, localTarget);
    } catch (...) {
        ibxRemoveQuietly(localTrial);
        ibxRemoveQuietly(restored);
        throw;
    }
    ibxRemoveQuietly(restored);
    return target;
}
