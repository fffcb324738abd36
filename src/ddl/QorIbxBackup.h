#pragma once
// The workstation's own backup of the open database into a compressed
// ".bck" archive (QorArchiveVolumes.h), and the restore of a database from
// one: the server writes or reads a backup file through its services; this
// side compresses it into the archive or expands the archive back.
//
// A restore never puts the live database at risk: it is rebuilt into a
// trial file beside the target, which must open before it takes the
// target's name. The administrator's password is asked of the person
// restoring and checked; the stored one is not used on their behalf.
#include <string>

#include "QorArchiveVolumes.h"
#include "QorServerUtils.h"

namespace fb {
class Attachment;
}

constexpr const char* IbxBackupDoneMessage = "The backup of the requested data is done.";
constexpr const char* IbxRestoreDoneMessage = "The restore for the selected data is done.";
constexpr const char* IbxInvalidBackupNameMessage = "Please enter a valid backup file name";
constexpr const char* IbxBackupNotFoundMessage = "Unable to find the backup file entered.";
constexpr const char* IbxPasswordRefusedMessage = "The administrator password is not correct.";

// Attachments of users to the database of the connection (the caller's own
// included), from MON$ATTACHMENTS.
int AttachedUserCount(fb::Attachment& attachment);
// "Currently %1 in the data.  All other users ..." for the count; empty
// while the caller is alone.
std::string AttachedUsersMessage(int attachments);

// Whether the administrator's password is right: a server is asked by
// attaching to its service manager with it; the embedded engine checks no
// password, so it is compared with the setting given.
bool AdministratorPasswordAccepted(const std::string& server, const std::string& password,
                                   const std::string& embeddedSetting);

class TQorIbxBackup {
public:
    TProtocol Protocol = Local;
    std::string DatabaseServer;  // empty: the embedded engine
    std::string DatabasePath;    // as the server sees it
    // The data folder as this workstation reaches it (backup files of a
    // server database are read and written there).
    std::string DataFolder;
    // Backups use the factory administrator password setting; a restore
    // the password its user entered.
    std::string AdministratorPassword;
    TQorArchiveHooks Hooks;

    // Backs the database up into the archive; false when a medium change
    // was cancelled (nothing of the archive is left then). The server's
    // backup file is deleted in every case.
    bool BackupToArchive(const std::string& archiveName);
    // Restores the database "<DatabasePath><base name of the backup>.fdb"
    // from the archive and answers its path. Errors leave the live
    // database as it was.
    std::string RestoreFromArchive(const std::string& archiveName);

private:
    // The server's service for the database and backup file, as the administrator.
    TQorBackupRestore ServiceFor(const std::string& database, const std::string& backupFile) const;
};
