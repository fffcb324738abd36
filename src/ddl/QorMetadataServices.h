#pragma once
// The program's view of the metadata database of the selected server: one
// service per concern (OS options, folders, archives, aliases, option
// files), each holding its server and suite, reloading when the server
// changes and opening the metadata storage only around each use.
//
// Server names: "localhost" (shown as "<local>") is this machine. Its
// metadata database is the embedded file "velnor_metadata.fdb" in the
// program's data folder, and its alias databases are opened embedded by
// their paths; any other server is reached as "<server>:<path>".
//
// Secrets are settings, never part of the program: the metadata account's
// password (environment VELNOR_METADATA_PASSWORD, else the machine option
// file [QorVelnorMetadataServices] MetadataPassword) and the server's
// factory-installed administrator password (VELNOR_FACTORY_SYSDBA_PASSWORD,
// else [QorVelnorMetadataServices] FactorySysdbaPassword), and the word an
// administrator types at the login instead of the server's administrator
// password (VELNOR_PLACEHOLDER_SYSDBA_PASSWORD, else
// [QorVelnorMetadataServices] PlaceholderSysdbaPassword).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorDateTime.h"
#include "StringList.h"
#include "VMDDao.h"

class TQorMetadataINIFile;
class TQorINIOptionsService;

// --- Settings and names ----------------------------------------------------
std::string MetadataPassword();
std::string FactorySysdbaPassword();
std::string PlaceholderSysdbaPassword();
// The passwords a new database's server accounts get: the operator account
// (VELNOR_OPERATOR_PASSWORD, else [QorVelnorMetadataServices]
// OperatorPassword) and the suite's first user VELNOR (VELNOR_SUITE_PASSWORD,
// else [QorVelnorMetadataServices] SuitePassword).
std::string OperatorAccountPassword();
std::string SuiteAccountPassword();
constexpr const char* MetadataUserName = "velnor_metadata";
constexpr const char* MetadataDatabaseFile = "velnor_metadata.fdb";
// The connection string of a server's metadata database.
std::string MetadataDatabaseString(const std::string& serverName);
// The connection string of a database path on a server.
std::string ServerDatabaseString(const std::string& serverName, const std::string& path);
bool IsLocalServerName(const std::string& serverName);

// --- Base ------------------------------------------------------------------
class TQorMetadataService {
public:
    TQorMetadataService() = default;
    virtual ~TQorMetadataService();
    TQorMetadataService(const TQorMetadataService&) = delete;
    TQorMetadataService& operator=(const TQorMetadataService&) = delete;

    // Connect the storage to this server's metadata database unless it
    // already is; calls nest, and only the outermost release of the one
    // that connected it closes it.
    virtual void AcquireStorage();
    virtual void ReleaseStorage();
    // Reloads the service's rows from ServerName.
    virtual void ServerChanged() = 0;

    const std::string& SuiteCode() const { return suiteCode_; }
    const std::string& ServerName() const { return serverName_; }
    bool OpenedStorage() const { return openedStorage_; }
    VMDDao::TStorage& Storage() { return MetadataStorage(); }

    std::string DisplayServerName() const;
    void ChangeServer(const std::string& name);
    void ChangeSuite(const std::string& code);
    void ReloadFromServer() { ServerChanged(); }
    bool IsClientOnly() const;
    std::string LastServerOrCurrent() const;
    int ReadServerList(qor::StringList& target) const;
    void StoreServerList(const qor::StringList& list, int index) const;
    int SelectedAliasIndex(const qor::StringList& list) const;
    void StoreSelectedAlias(const std::string& aliasName) const;
    void StoreAliasChoice(const qor::StringList& list, int index) const;

protected:
    // Logs a database error of a reload with the server's name; a lost
    // server (SQL code -902) is not raised further.
    void HandleReloadError(const std::exception& e, bool raiseUnreachable = false) const;
    int Depth() const { return depth_; }

private:
    std::string suiteCode_;
    std::string serverName_;
    bool openedStorage_ = false;
    int depth_ = 0;
};

// Runs the storage use of a service between acquire and release, also on error.
class TMetadataStorageUse {
public:
    explicit TMetadataStorageUse(TQorMetadataService& service) : service_(service) { service_.AcquireStorage(); }
    ~TMetadataStorageUse() { service_.ReleaseStorage(); }
    TMetadataStorageUse(const TMetadataStorageUse&) = delete;
    TMetadataStorageUse& operator=(const TMetadataStorageUse&) = delete;

private:
    TQorMetadataService& service_;
};

// --- OS options ------------------------------------------------------------
class TQorOsOptionsService : public TQorMetadataService {
public:
    void ServerChanged() override;
    std::string PathSeparator;
    std::string FolderSeparator;
    bool EolUsesCr = false;
    bool EolUsesLf = false;
    std::string CommonDocsFolder;
    std::string CommonAppdataFolder;
    std::string FirebirdHomeFolder;
    std::string AdministratorPassword;
    std::string AdministratorUser() const { return "sysdba"; }
    std::string EndWithFolderSeparator(const std::string& path) const;
};

// A service that keeps a private OS-options service while it holds the storage.
class TQorOsAwareService : public TQorMetadataService {
public:
    void AcquireStorage() override;
    void ReleaseStorage() override;
    TQorOsOptionsService* OsOptions() const { return osOptions_.get(); }
    // The OS options of this suite and server (loaded when the server differs).
    TQorOsOptionsService& PointedOsOptions();

protected:
    virtual bool LoadsOsOptionsOnAcquire() const { return false; }

private:
    std::unique_ptr<TQorOsOptionsService> osOptions_;
};

// --- Folders ---------------------------------------------------------------
struct TQorDbFolder {
    std::string Suite;
    std::string DefaultAliasFolder;
    std::string DefaultArchivesFolder;
    std::string UpdatesFolder;
    std::string ReportsFolder;
};

class TQorDbFolders {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TQorDbFolder& FolderAt(int index) { return items_.at(index); }
    TQorDbFolder* FolderOfSuite(const std::string& suite);
    TQorDbFolder& Add(TQorDbFolder folder)
    {
        items_.push_back(std::move(folder));
        return items_.back();
    }
    void Clear() { items_.clear(); }

private:
    std::vector<TQorDbFolder> items_;
};

class TQorDbFolderService : public TQorOsAwareService {
public:
    void ServerChanged() override { RefreshFolders(); }
    void RefreshFolders();
    void SaveFolders();
    TQorDbFolder* SuiteFolders() { return Folders.FolderOfSuite(SuiteCode()); }
    std::string UpdatesFolderPath();
    std::string ReportsFolderPath();
    static bool IsUsableUpdatesFolder(const std::string& path);
    TQorDbFolders Folders;

protected:
    bool LoadsOsOptionsOnAcquire() const override { return true; }
};

// --- Aliases ---------------------------------------------------------------
struct TQorDbAlias {
    std::string Suite;
    std::string Name;
    std::string Path;
};

class TQorDbAliases {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TQorDbAlias& AliasAt(int index) const { return items_.at(index); }
    const TQorDbAlias* FindAlias(const std::string& name, bool exact) const;
    void Add(TQorDbAlias alias) { items_.push_back(std::move(alias)); }
    void Clear() { items_.clear(); }

private:
    std::vector<TQorDbAlias> items_;
};

class TQorDbAliasService : public TQorOsAwareService {
public:
    void ServerChanged() override { ReloadAliasList(); }
    void ReloadAliasList();
    bool HasAlias(const std::string& name, bool exact) const;
    std::string PathOfAlias(const std::string& name) const;
    void ListAliasNames(qor::StringList& target) const;
    std::string ServerQualifiedAlias(const std::string& name) const;
    std::string ServerQualifiedPath(const std::string& name) const;
    void AddAlias(const std::string& name, const std::string& path, bool apply) { WriteAlias(name, path, apply); }
    void WriteAlias(const std::string& name, const std::string& path, bool apply);
    void RemoveAlias(const std::string& name, bool apply);
    // Raises when the suite has no folders on this server.
    void RegisterAliasInFolder(const std::string& name, const std::string& fileBaseName);

    // The databases themselves. Without forced writes a database is made
    // far faster, but a crash may lose what it wrote: whoever makes one so
    // turns them on (SetAliasForcedWrites) before anyone works in it.
    void CreateAliasDatabase(const std::string& name, bool forcedWrites = true);
    void CreateDatabaseFile(const std::string& path, const std::string& user, const std::string& password,
                            bool forcedWrites = true);
    void SetAliasForcedWrites(const std::string& name, bool on);
    // A database the program has just made and must not leave behind: the
    // file is dropped through the server it lies on, then the alias goes.
    // A drop that fails leaves both and raises.
    void DiscardAliasDatabase(const std::string& name);
    void DropAliasDatabase(const std::string& name);
    void DropDatabaseFile(const std::string& path, const std::string& user, const std::string& password);
    bool DatabaseReachable(const std::string& path);
    void ShutDownAliasDatabase(const std::string& name);
    void BringAliasDatabaseOnline(const std::string& name);

    TQorDbAliases Aliases;
};

// --- Archives --------------------------------------------------------------
struct TQorDbArchive {
    std::string Suite;
    std::string AliasName;
    qor::DateTime Stamp;
    std::string Path;
    std::string Comment;
};

class TQorDbArchives {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TQorDbArchive& ArchiveAt(int index) const { return items_.at(index); }
    const TQorDbArchive* FindByAliasAndStamp(const std::string& aliasName, qor::DateTime stamp) const;
    void Add(TQorDbArchive archive) { items_.push_back(std::move(archive)); }
    void Clear() { items_.clear(); }

private:
    std::vector<TQorDbArchive> items_;
};

class TQorBackupRestore;

class TQorDbArchiveService : public TQorOsAwareService {
public:
    void ServerChanged() override { ReloadArchives(); }
    void ReloadArchives();
    void ListArchiveStamps(const std::string& aliasName, qor::StringList& target) const;
    // Raises when the name is blank and the suite has no folders on this server.
    std::string BackupFileFor(const std::string& aliasName, const std::string& fileName);
    void RecordArchive(const std::string& aliasName, const std::string& path, const std::string& comment,
                       qor::DateTime stamp);
    void MakeBackup(const std::string& aliasName, const std::string& comment, const std::string& backupFileName);
    bool RestorePossible(const std::string&) const { return true; }
    // Restores the archive into a trial database beside the alias's
    // database; only a trial copy that can be opened replaces the live
    // file. Whatever happens, the live database is brought online again.
    void RestoreArchive(const std::string& aliasName, qor::DateTime stamp);

    TQorDbArchives Archives;
    std::function<void(TQorBackupRestore& sender)> OnBackupFinished;
    // The administrator's password as the person restoring entered it; when
    // set, the restore's service calls use it instead of the stored one.
    std::string RestorePassword;
};

// --- Option files ------------------------------------------------------------
using TQorMetadataINIFileClass = std::function<std::unique_ptr<TQorMetadataINIFile>(TQorINIOptionsService&)>;

class TQorINIOptionsService : public TQorMetadataService {
public:
    explicit TQorINIOptionsService(TQorMetadataINIFileClass fileClass);
    ~TQorINIOptionsService() override;
    // Frees the file: the next use loads it from the new server.
    void ServerChanged() override;
    // Made (and loaded) on first use, on the server of DbAliasService.
    TQorMetadataINIFile& OptionFile();
    void AssignUser(const std::string& userName);
    std::string AppCode;

private:
    TQorMetadataINIFileClass fileClass_;
    std::unique_ptr<TQorMetadataINIFile> file_;
};

// --- Global services -----------------------------------------------------------
TQorOsOptionsService& OsOptionsService();
TQorDbFolderService& DbFolderService();
TQorDbArchiveService& DbArchiveService();
TQorDbAliasService& DbAliasService();
TQorINIOptionsService& AppOptionsService();
TQorINIOptionsService& SuiteOptionsService();
TQorINIOptionsService& UserOptionsService();
TQorINIOptionsService& SuiteUserOptionsService();

std::string SelectedServerSetting();
// Points every service at the suite and server (falling back to "<local>"
// once); never raises.
void AssignServiceDefaults(const std::string& suiteCode, const std::string& server, const std::string& appCode);
void AlignServiceServers();
