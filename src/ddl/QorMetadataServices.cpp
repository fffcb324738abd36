/*
 * Provides the services around the metadata database: server and suite choice, OS options,
 * folders, database aliases, archives and option files, all working on one shared storage. A
 * service opens that storage through AcquireStorage, which counts nested uses so that the
 * outermost release closes it again. A changed server is announced through ServerChanged, while a
 * changed suite is only stored, so callers set the suite first. Work on alias databases takes the
 * administrator login from the OS options, which exist only while the storage is acquired. The
 * global instances are made together on first use, and option files follow the alias service's
 * server.
 */
#include "QorMetadataServices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "FbAttachment.h"
#include "FbError.h"
#include "FbServices.h"
#include "QorConversions.h"
#include "QorExceptionReport.h"
#include "QorFileUtils.h"
#include "QorIbxDM.h"
#include "QorMetadataINIFiles.h"
#include "QorServerUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

constexpr const char* kSection = "QorVelnorMetadataServices";
constexpr const char* kLocal = "<local>";
constexpr const char* kLocalhost = "localhost";

// A setting from the environment, else from the machine option file.
std::string secretSetting(const char* variable, const char* key)
{
    // A variable that is set but empty still wins: it yields an empty setting and the option file
    // is not asked.
    if (const char* v = std::getenv(variable)) return v;
    if (TVelnorIniFile* mac = MachineOptions()) return mac->ReadString(kSection, key, "");
    return {};
}

std::string userOption(const std::string& key, const std::string& defaultValue)
{
    // Without a user option file the default is returned, and writeUserOption does nothing, so
    // callers need no check of their own.
    if (TVelnorIniFile* usr = UserOptions()) return usr->ReadString(kSection, key, defaultValue);
    return defaultValue;
}

void writeUserOption(const std::string& key, const std::string& value)
{
    if (TVelnorIniFile* usr = UserOptions()) usr->WriteString(kSection, key, value);
}

bool existsHere(const std::string& path)
{
    // Passing an error code makes an unreadable path count as absent instead of throwing. The test
    // looks at this machine's disks, even when the path belongs to a remote server.
    std::error_code ec;
    return !qor::Trimmed(path).empty() && std::filesystem::is_regular_file(path, ec);
}

fb::ServiceParams serviceOn(const std::string& serverName, const std::string& user, const std::string& password)
{
    fb::ServiceParams p;
    // An empty host stands for the local server, so "localhost" and "<local>" are both turned into
    // an empty string.
    p.host = IsLocalServerName(serverName) ? std::string() : serverName;
    p.user = user;
    p.password = password;
    return p;
}

void configureBackupRestore(TQorBackupRestore& br, const std::string& serverName, const std::string& database,
                            const TQorOsOptionsService& os, const std::string& backupFile)
{
    br.Protocol = IsLocalServerName(serverName) ? Local : TCP;
    br.ServerName = serverName;
    br.DatabasePath = database;
    br.UserName = os.AdministratorUser();
    br.Password = os.AdministratorPassword;
    br.BackupFile = backupFile;
}

}  // namespace

// --- Settings and names ----------------------------------------------------

std::string MetadataPassword()
{
    return secretSetting("VELNOR_METADATA_PASSWORD", "MetadataPassword");
}

std::string FactorySysdbaPassword()
{
    return secretSetting("VELNOR_FACTORY_SYSDBA_PASSWORD", "FactorySysdbaPassword");
}

std::string PlaceholderSysdbaPassword()
{
    return secretSetting("VELNOR_PLACEHOLDER_SYSDBA_PASSWORD", "PlaceholderSysdbaPassword");
}

std::string OperatorAccountPassword()
{
    return secretSetting("VELNOR_OPERATOR_PASSWORD", "OperatorPassword");
}

std::string SuiteAccountPassword()
{
    return secretSetting("VELNOR_SUITE_PASSWORD", "SuitePassword");
}

bool IsLocalServerName(const std::string& serverName)
{
    return serverName.empty() || serverName == kLocalhost || serverName == kLocal;
}

std::string ServerDatabaseString(const std::string& serverName, const std::string& path)
{
    // For example "srv" and "/db/demo.fdb" give "srv:/db/demo.fdb", while "<local>" gives
    // "/db/demo.fdb" alone.
    return IsLocalServerName(serverName) ? path : serverName + ":" + path;
}

std::string MetadataDatabaseString(const std::string& serverName)
{
    // Only the local form carries the data folder; for a remote server the bare file constant
    // follows the server name. The local parts are joined without adding a separator.
    if (IsLocalServerName(serverName)) return DataFolderSetting() + MetadataDatabaseFile;
    return serverName + ":" + MetadataDatabaseFile;
}

// --- Base ------------------------------------------------------------------

TQorMetadataService::~TQorMetadataService() = default;

// Opens the shared storage on this service's server, at the outermost call only. Nested calls just
// raise the depth, so a ChangeServer made in between does not move the open connection. Each
// successful call needs one ReleaseStorage.
void TQorMetadataService::AcquireStorage()
{
    if (depth_++ > 0) return;
    try {
        VMDDao::TStorage& storage = MetadataStorage();
        const std::string target = MetadataDatabaseString(serverName_);
        // The storage is shared by the services and may still be open on another server's
        // database; it has to be closed before it can be pointed at this one.
        if (storage.Active() && storage.Connection().ConnectParams().database != target) storage.Close();
        // Remembers who opened the storage. When another service already has it open on the same
        // database, this one uses it and leaves it open on release.
        openedStorage_ = !storage.Active();
        if (openedStorage_) {
            fb::ConnectParams p;
            p.database = target;
            p.user = MetadataUserName;
            p.password = MetadataPassword();
            storage.Connection().SetConnectParams(p);
            storage.Open();
        }
    } catch (...) {
        // A failed acquire leaves the depth at 0, so the caller owes no release and the next
        // attempt starts afresh.
        depth_ = 0;
        openedStorage_ = false;
        throw;
    }
}

void TQorMetadataService::ReleaseStorage()
{
    // A release without an acquire is ignored. With two nested uses the depth goes 2, 1, 0, and
    // only the last step gets past this line.
    if (depth_ == 0 || --depth_ > 0) return;
    if (openedStorage_) {
        openedStorage_ = false;
        MetadataStorage().Close();
    }
}

std::string TQorMetadataService::DisplayServerName() const
{
    // Gives the name shown to users: "localhost" and an empty name both become "<local>".
    // ChangeServer turns it back, so the result can be passed to another service's ChangeServer.
    return (serverName_ == kLocalhost || serverName_.empty()) ? kLocal : serverName_;
}

void TQorMetadataService::ChangeServer(const std::string& name)
{
    const std::string n = name == kLocal ? kLocalhost : name;
    // An unchanged name ends here without ServerChanged, so pointing a service at its present
    // server again costs no reload.
    if (n == serverName_) return;
    serverName_ = n.empty() ? kLocalhost : n;
    // Called after the name is stored, because the overrides read it to find their database.
    ServerChanged();
}

// Keeps the first three characters in lower case, so "Velnor" becomes "vel". Nothing is reloaded
// here: lists filtered by suite stay as they are until the server changes or they are reloaded.
void TQorMetadataService::ChangeSuite(const std::string& code)
{
    const std::string c = qor::LowerAscii(code.substr(0, 3));
    if (c != suiteCode_) suiteCode_ = c;
}

// True when the local server is chosen but no default Firebird instance is present. The reload
// methods then stop after clearing, without trying to connect.
bool TQorMetadataService::IsClientOnly() const
{
    return DisplayServerName() == kLocal && !FirebirdInstancePresent("DefaultInstance");
}

std::string TQorMetadataService::LastServerOrCurrent() const
{
    return userOption("SelectedServer", DisplayServerName());
}

// Fills the target with the stored servers and the current one, sorted and without duplicates, and
// returns the index of the server to preselect. The result is -1 when the server last selected is
// no longer among them.
int TQorMetadataService::ReadServerList(qor::StringList& target) const
{
    qor::StringList stored;
    if (TVelnorIniFile* usr = UserOptions()) usr->ReadValueList(kSection, "ServerList", stored);
    std::vector<std::string> names;
    auto addName = [&](const std::string& n) {
        // Names differing only in case are one server and the first spelling stays: "beta",
        // "Alpha", "BETA" leave "beta" and "Alpha".
        for (const auto& existing : names)
            if (qor::sameText(existing, n)) return;
        names.push_back(n);
    };
    for (const auto& item : stored) addName(item.line);
    addName(DisplayServerName());
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return qor::compareText(a, b) < 0; });
    target.clear();
    for (const auto& n : names) target.add(n);
    std::string wanted = LastServerOrCurrent();
    // StoreServerList saves an empty name when nothing was selected; the current server is
    // preselected then.
    if (qor::Trimmed(wanted).empty()) wanted = DisplayServerName();
    // Searched only after sorting, since the order of the stored list says nothing about positions
    // in the target.
    for (int i = 0; i < target.count(); ++i)
        if (qor::sameText(target[i], wanted)) return i;
    return -1;
}

void TQorMetadataService::StoreServerList(const qor::StringList& list, int index) const
{
    if (TVelnorIniFile* usr = UserOptions()) usr->WriteValueList(kSection, "ServerList", list);
    writeUserOption("SelectedServer", index >= 0 && index < list.count() ? list[index] : std::string());
}

// The choice is kept per server under a key such as "srv.SelectedAlias". An alias no longer listed
// falls back to the first entry; an empty list gives -1.
int TQorMetadataService::SelectedAliasIndex(const qor::StringList& list) const
{
    if (list.empty()) return -1;
    const int i = list.indexOf(userOption(ServerName() + ".SelectedAlias", ""));
    return i < 0 ? 0 : i;
}

void TQorMetadataService::StoreSelectedAlias(const std::string& aliasName) const
{
    writeUserOption(ServerName() + ".SelectedAlias", aliasName);
}

void TQorMetadataService::StoreAliasChoice(const qor::StringList& list, int index) const
{
    // An index outside the list stores an empty name, so an earlier choice is not kept by
    // accident.
    StoreSelectedAlias(index >= 0 && index < list.count() ? list[index] : std::string());
}

// Decides what a failed reload does, and may be called only from inside a catch block, because the
// last line rethrows the exception being handled. Database errors are logged; -902 then ends
// quietly, so the caller goes on with what it has, and other codes are raised again. Other
// exceptions pass on unchanged.
void TQorMetadataService::HandleReloadError(const std::exception& e, bool) const
{
    if (const auto* db = dynamic_cast<const fb::Error*>(&e)) {
        WriteExceptionLog(e, "ServerName = " + serverName_);
        if (db->sqlCode() == -902) return;
        throw fb::Error(*db);
    }
    throw;
}

// --- OS options ------------------------------------------------------------

std::string TQorOsOptionsService::EndWithFolderSeparator(const std::string& path) const
{
    // An empty path becomes the separator alone. With separator "/", "/db" becomes "/db/" and
    // "/db/" stays; while no separator is known, the path is returned unchanged.
    if (path.empty()) return FolderSeparator;
    if (!FolderSeparator.empty() && path.back() != FolderSeparator[0]) return path + FolderSeparator;
    return path;
}

void TQorOsOptionsService::ServerChanged()
{
    // Everything is cleared before the read, so a server that cannot be reached or has no row
    // never shows the former server's folders or password.
    PathSeparator.clear();
    FolderSeparator.clear();
    EolUsesCr = EolUsesLf = false;
    CommonDocsFolder.clear();
    CommonAppdataFolder.clear();
    FirebirdHomeFolder.clear();
    AdministratorPassword.clear();
    if (IsClientOnly()) return;
    try {
        TMetadataStorageUse use(*this);
        TCustomOsOption* os = Storage().FindOsOption();
        if (!os) return;
        PathSeparator = os->PathSeparator();
        // Has to be set before the folders below, since EndWithFolderSeparator uses it to complete
        // them.
        FolderSeparator = os->FolderSeparator();
        EolUsesCr = os->EolUsesCr() == "y";
        EolUsesLf = os->EolUsesLf() == "y";
        CommonDocsFolder = EndWithFolderSeparator(os->CommonDocsFolder());
        CommonAppdataFolder = EndWithFolderSeparator(os->CommonAppdataFolder());
        FirebirdHomeFolder = EndWithFolderSeparator(os->FirebirdHomeFolder());
        AdministratorPassword = os->FirebirdSysdbaPassword();
    } catch (const std::exception& e) {
        HandleReloadError(e);
    }
}

// --- Services with OS options ----------------------------------------------

void TQorOsAwareService::AcquireStorage()
{
    // The base opens the storage first, so the OS options service made below finds it active on
    // the same database and neither opens nor closes it.
    TQorMetadataService::AcquireStorage();
    if (Depth() > 1) return;
    osOptions_ = std::make_unique<TQorOsOptionsService>();
    if (!LoadsOsOptionsOnAcquire()) return;
    try {
        osOptions_->ChangeServer(DisplayServerName());
    } catch (...) {
        // The base acquire has already succeeded, so it must be undone here: a caller whose
        // acquire threw will not release.
        ReleaseStorage();
        throw;
    }
}

void TQorOsAwareService::ReleaseStorage()
{
    // The OS options are dropped at the outermost release, while the storage is still open. A
    // reference from PointedOsOptions must not be kept beyond that point.
    if (Depth() == 1) osOptions_.reset();
    TQorMetadataService::ReleaseStorage();
}

// Returns the OS options matched to this service's suite and server, and raises unless the storage
// is acquired. Repeated calls are cheap, as ChangeServer does nothing for an unchanged name.
TQorOsOptionsService& TQorOsAwareService::PointedOsOptions()
{
    if (!osOptions_) throw qor::Exception("The metadata storage is not acquired");
    osOptions_->ChangeSuite(SuiteCode());
    osOptions_->ChangeServer(DisplayServerName());
    return *osOptions_;
}

// --- Folders ---------------------------------------------------------------

TQorDbFolder* TQorDbFolders::FolderOfSuite(const std::string& suite)
{
    // The pointer refers to an element of the list and is good only until the list is cleared or
    // refilled.
    for (auto& f : items_)
        if (f.Suite == suite) return &f;
    return nullptr;
}

void TQorDbFolderService::RefreshFolders()
{
    // Clearing first means that a client-only machine or an unreachable server ends with an empty
    // list instead of another server's folders.
    Folders.Clear();
    if (IsClientOnly()) return;
    try {
        TMetadataStorageUse use(*this);
        TDbFolders& rows = Storage().LoadAllDbFolders();
        for (int i = 0; i < rows.Count(); ++i) {
            TCustomDbFolder* r = rows.ModelAt(i);
            // The values go in by position: suite, alias, archives, updates, reports. Each folder
            // gets its closing separator here, so users can append a file name directly.
            Folders.Add({r->FolderSuite(), OsOptions()->EndWithFolderSeparator(r->DefaultAliasFolder()),
                         OsOptions()->EndWithFolderSeparator(r->DefaultArchivesFolder()),
                         OsOptions()->EndWithFolderSeparator(r->UpdatesFolder()),
                         OsOptions()->EndWithFolderSeparator(r->ReportsFolder())});
        }
    } catch (const std::exception& e) {
        HandleReloadError(e);
    }
}

void TQorDbFolderService::SaveFolders()
{
    try {
        TMetadataStorageUse use(*this);
        TDbFolders& rows = Storage().LoadAllDbFolders();
        const TQorOsOptionsService& os = *OsOptions();
        for (int i = 0; i < Folders.Count(); ++i) {
            const TQorDbFolder& f = Folders.FolderAt(i);
            // Rows are matched by suite and added when absent. Nothing is deleted, so a suite
            // missing from Folders keeps its row.
            TCustomDbFolder* r = rows.FindByKey(f.Suite);
            if (!r) r = rows.AddModel();
            r->SetFolderSuite(f.Suite);
            r->SetDefaultAliasFolder(os.EndWithFolderSeparator(f.DefaultAliasFolder));
            r->SetDefaultArchivesFolder(os.EndWithFolderSeparator(f.DefaultArchivesFolder));
            r->SetUpdatesFolder(os.EndWithFolderSeparator(f.UpdatesFolder));
            r->SetReportsFolder(os.EndWithFolderSeparator(f.ReportsFolder));
        }
        Storage().ApplyUpdates();
    } catch (const std::exception& e) {
        HandleReloadError(e);
    }
}

std::string TQorDbFolderService::UpdatesFolderPath()
{
    TQorDbFolder* f = SuiteFolders();
    return f ? f->UpdatesFolder : std::string();
}

std::string TQorDbFolderService::ReportsFolderPath()
{
    TQorDbFolder* f = SuiteFolders();
    return f ? f->ReportsFolder : std::string();
}

bool TQorDbFolderService::IsUsableUpdatesFolder(const std::string& path)
{
    const bool unc = path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0;
    const bool absolute = !path.empty() && path[0] == '/';
    return FolderExists(path) && (unc || absolute);
}

namespace {
// The suite's folders on the service's server, read through a service of
// their own; raises when the suite has none there.
TQorDbFolder suiteFoldersOn(const TQorMetadataService& service)
{
    TQorDbFolderService folders;
    folders.ChangeSuite(service.SuiteCode());
    folders.ChangeServer(service.DisplayServerName());
    TQorDbFolder* f = folders.SuiteFolders();
    if (!f)
        throw qor::Exception("No folders are set up for the suite \"" + service.SuiteCode() + "\" on the server " +
                             service.DisplayServerName() + ".");
    // Returned as a copy, because the service that owns the list ends with this function.
    return *f;
}
}  // namespace

// --- Aliases ---------------------------------------------------------------

const TQorDbAlias* TQorDbAliases::FindAlias(const std::string& name, bool exact) const
{
    for (const auto& a : items_)
        if (exact ? a.Name == name : qor::LowerAscii(a.Name) == qor::LowerAscii(name)) return &a;
    return nullptr;
}

// Loads the aliases of the current suite only, so the suite has to be set before. Unlike
// HandleReloadError, a lost connection is logged and also raised, so callers learn that the list
// is empty because of a failure.
void TQorDbAliasService::ReloadAliasList()
{
    Aliases.Clear();
    if (IsClientOnly()) return;
    try {
        TMetadataStorageUse use(*this);
        qor::StringList filter;
        // An optional comma-separated filter, read at each reload. With "test, demo" the alias
        // "MyTest" passes, because case is ignored and one entry found anywhere in the name is
        // enough. Unset or blank lets all names through.
        const char* env = std::getenv("Alias-Filter");
        if (env && !qor::Trimmed(env).empty()) {
            SplitList(env, ",", filter);
            TrimAllStrings(filter);
        }
        TDbAliases& rows = Storage().LoadAllDbAliases();
        for (int i = 0; i < rows.Count(); ++i) {
            TCustomDbAliase* r = rows.ModelAt(i);
            if (r->AliasSuite() != SuiteCode()) continue;
            bool passes = filter.empty();
            for (int f = 0; f < filter.count() && !passes; ++f)
                passes = qor::LowerAscii(r->AliasName()).find(qor::LowerAscii(filter[f])) != std::string::npos;
            if (passes) Aliases.Add({r->AliasSuite(), r->AliasName(), r->AliasPath()});
        }
    } catch (const fb::Error& e) {
        if (e.sqlCode() == -902) WriteExceptionLog(e, "ServerName = " + ServerName());
        throw fb::Error(e);
    } catch (const std::exception& e) {
        throw qor::Exception(e.what());
    }
}

bool TQorDbAliasService::HasAlias(const std::string& name, bool exact) const
{
    return Aliases.FindAlias(qor::Trimmed(name), exact) != nullptr;
}

// Matches the trimmed name with its case, whatever spelling HasAlias may have accepted. An unknown
// alias gives an empty path, which callers have to tell apart from a real one.
std::string TQorDbAliasService::PathOfAlias(const std::string& name) const
{
    const TQorDbAlias* a = Aliases.FindAlias(qor::Trimmed(name), true);
    return a ? a->Path : std::string();
}

void TQorDbAliasService::ListAliasNames(qor::StringList& target) const
{
    target.clear();
    for (int i = 0; i < Aliases.Count(); ++i) target.add(Aliases.AliasAt(i).Name);
}

std::string TQorDbAliasService::ServerQualifiedAlias(const std::string& name) const
{
    // The server is put in front even when it is local, unlike in ServerDatabaseString:
    // "localhost" and "demo" give "localhost:demo".
    return ServerName() + ":" + name;
}

std::string TQorDbAliasService::ServerQualifiedPath(const std::string& name) const
{
    const std::string path = PathOfAlias(name);
    return path.empty() ? std::string() : ServerName() + ":" + path;
}

// Updates the alias's row or adds one. Without apply the change waits in the storage's rows for a
// later ApplyUpdates. The Aliases list is not touched, so it shows the change only after
// ReloadAliasList.
void TQorDbAliasService::WriteAlias(const std::string& name, const std::string& path, bool apply)
{
    TMetadataStorageUse use(*this);
    TCustomDbAliase* row = Storage().FindDbAliase(SuiteCode(), name);
    if (!row) row = Storage().DbAliases().AddModel();
    row->SetAliasSuite(SuiteCode());
    row->SetAliasName(name);
    row->SetAliasPath(path);
    if (apply) Storage().ApplyUpdates();
}

void TQorDbAliasService::RemoveAlias(const std::string& name, bool apply)
{
    TMetadataStorageUse use(*this);
    // An alias without a row is no error, so removal can be repeated.
    if (TCustomDbAliase* row = Storage().FindDbAliase(SuiteCode(), name)) Storage().DbAliases().DeleteByModelKey(*row);
    if (apply) Storage().ApplyUpdates();
}

void TQorDbAliasService::RegisterAliasInFolder(const std::string& name, const std::string& fileBaseName)
{
    const TQorDbFolder folders = suiteFoldersOn(*this);
    // A blank base name means the alias name. The folder already ends with its separator, so
    // "/db/" and "demo" give "/db/demo.fdb".
    const std::string base = qor::Trimmed(fileBaseName).empty() ? name : fileBaseName;
    AddAlias(name, folders.DefaultAliasFolder + base + ".fdb", true);
}

void TQorDbAliasService::CreateAliasDatabase(const std::string& name, bool forcedWrites)
{
    RegisterAliasInFolder(name, "");
    // PathOfAlias below reads the list in memory, which does not hold the alias just registered
    // until it is reloaded.
    ReloadAliasList();
    TMetadataStorageUse use(*this);
    TQorOsOptionsService& os = PointedOsOptions();
    try {
        CreateDatabaseFile(PathOfAlias(name), os.AdministratorUser(), os.AdministratorPassword, forcedWrites);
    } catch (...) {
        // No alias may name a database that was never made.
        RemoveAlias(name, true);
        ReloadAliasList();
        throw;
    }
}

void TQorDbAliasService::CreateDatabaseFile(const std::string& path, const std::string& user,
                                            const std::string& password, bool forcedWrites)
{
    fb::Attachment database;
    fb::ConnectParams p;
    p.database = ServerDatabaseString(ServerName(), path);
    p.user = user;
    p.password = password;
    p.dialect = 3;
    database.createDatabase(p, 4096, "ISO8859_1", forcedWrites);
    // Creating the database leaves the attachment connected; it is closed at once because only the
    // file is wanted.
    database.disconnect();
}

void TQorDbAliasService::SetAliasForcedWrites(const std::string& name, bool on)
{
    TMetadataStorageUse use(*this);
    TQorOsOptionsService& os = PointedOsOptions();
    fb::ServiceManager service(serviceOn(ServerName(), os.AdministratorUser(), os.AdministratorPassword));
    // The service manager takes the bare path, without a server prefix, because the host is part
    // of its connection settings.
    service.setForcedWrites(PathOfAlias(name), on);
}

// Drops the database before its alias, so a failed drop raises and leaves the alias pointing at
// the file. An alias not in the list is ignored.
void TQorDbAliasService::DiscardAliasDatabase(const std::string& name)
{
    if (!HasAlias(name, true)) return;
    TMetadataStorageUse use(*this);
    TQorOsOptionsService& os = PointedOsOptions();
    DropDatabaseFile(PathOfAlias(name), os.AdministratorUser(), os.AdministratorPassword);
    RemoveAlias(name, true);
    ReloadAliasList();
}

void TQorDbAliasService::DropAliasDatabase(const std::string& name)
{
    if (!HasAlias(name, true)) return;
    TMetadataStorageUse use(*this);
    TQorOsOptionsService& os = PointedOsOptions();
    const std::string path = PathOfAlias(name);
    // The database is dropped only when its file is visible from this machine; the alias goes in
    // either case. The list in memory is left as it is, so callers that go on using it have to
    // reload.
    if (existsHere(path)) DropDatabaseFile(path, os.AdministratorUser(), os.AdministratorPassword);
    RemoveAlias(name, true);
}

void TQorDbAliasService::DropDatabaseFile(const std::string& path, const std::string& user, const std::string& password)
{
    fb::Attachment database;
    auto attempt = [&](const std::string& u, const std::string& pw) {
        fb::ConnectParams p;
        p.database = ServerDatabaseString(ServerName(), path);
        p.user = u;
        p.password = pw;
        try {
            database.connect(p);
            database.dropDatabase();
        } catch (...) {
            // Both attempts share one attachment, so a failed one has to be disconnected before
            // the next can connect.
            database.disconnect();
            throw;
        }
    };
    try {
        attempt(user, password);
    } catch (const std::exception&) {
        // The password in OS_OPTIONS may be out of date: the server's
        // factory-installed administrator password is tried once.
        attempt("sysdba", FactorySysdbaPassword());
    }
}

// Tests a path by connecting with the metadata login and closing again at once. Failures are
// logged and answered with false, which lets RestoreArchive use it as the proof that a restored
// copy opens.
bool TQorDbAliasService::DatabaseReachable(const std::string& path)
{
    fb::Attachment database;
    fb::ConnectParams p;
    p.database = ServerDatabaseString(ServerName(), path);
    p.user = MetadataUserName;
    p.password = MetadataPassword();
    try {
        database.connect(p);
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "ServerName = " + ServerName());
        return false;
    }
    database.disconnect();
    return true;
}

void TQorDbAliasService::ShutDownAliasDatabase(const std::string& name)
{
    TMetadataStorageUse use(*this);
    const std::string path = PathOfAlias(name);
    // A database that cannot be opened is left alone without an error. The test connection is
    // closed again by now, so it does not hold up the shutdown.
    if (!DatabaseReachable(path)) return;
    TQorOsOptionsService& os = PointedOsOptions();
    fb::ServiceManager service(serviceOn(ServerName(), os.AdministratorUser(), os.AdministratorPassword));
    service.shutdownDatabase(path, 5);
}

void TQorDbAliasService::BringAliasDatabaseOnline(const std::string& name)
{
    TMetadataStorageUse use(*this);
    TQorOsOptionsService& os = PointedOsOptions();
    try {
        fb::ServiceManager service(serviceOn(ServerName(), os.AdministratorUser(), os.AdministratorPassword));
        service.bringOnline(PathOfAlias(name));
    } catch (const std::exception& e) {
        // A database that was not shut down is online already.
        if (std::string(e.what()).find("shutdown mode is invalid") != std::string::npos) return;
        throw qor::Exception(e.what());
    }
}

// --- Archives --------------------------------------------------------------

const TQorDbArchive* TQorDbArchives::FindByAliasAndStamp(const std::string& aliasName, qor::DateTime stamp) const
{
    // Stamps are compared for equality without tolerance, so pass a stamp taken from the archive
    // list, not one read back from display text.
    for (const auto& a : items_)
        if (a.AliasName == aliasName && a.Stamp.days() == stamp.days()) return &a;
    return nullptr;
}

void TQorDbArchiveService::ReloadArchives()
{
    Archives.Clear();
    if (IsClientOnly()) return;
    try {
        TMetadataStorageUse use(*this);
        PointedOsOptions();
        // Archives of all suites are loaded, newest first; ListArchiveStamps picks out the suite
        // and keeps this order.
        TDbArchives& rows =
            Storage().FetchDbArchivesBySql("from db_archives order by archive_stamp desc, alias_suite, alias_name");
        for (int i = 0; i < rows.Count(); ++i) {
            TCustomDbArchive* r = rows.ModelAt(i);
            Archives.Add({r->AliasSuite(), r->AliasName(), r->ArchiveStamp(), r->ArchivePath(), r->ArchiveComment()});
        }
    } catch (const std::exception& e) {
        HandleReloadError(e);
    }
}

void TQorDbArchiveService::ListArchiveStamps(const std::string& aliasName, qor::StringList& target) const
{
    target.clear();
    // Skipped archives make the positions differ: an index in the target is not an index in
    // Archives.
    for (int i = 0; i < Archives.Count(); ++i) {
        const TQorDbArchive& a = Archives.ArchiveAt(i);
        if (a.Suite == SuiteCode() && a.AliasName == aliasName) target.add(DateTimeToDisplay(a.Stamp));
    }
}

std::string TQorDbArchiveService::BackupFileFor(const std::string& aliasName, const std::string& fileName)
{
    // A name given by the caller is used as it stands, with no folder or extension added.
    if (!qor::Trimmed(fileName).empty()) return fileName;
    std::string folder;
    TQorDbFolderService folders;
    folders.ChangeSuite(SuiteCode());
    folders.ChangeServer(DisplayServerName());
    if (const TQorDbFolder* f = folders.SuiteFolders())
        folder = f->DefaultArchivesFolder;
    else if (IsLocalServerName(ServerName()))
        // A desktop without folders set up keeps its backups beside its
        // databases, in the data folder.
        folder = DataFolderSetting();
    else
        folder = suiteFoldersOn(*this).DefaultArchivesFolder;  // raises: no folders on that server
    return folder + TimeTaggedFileName(aliasName, qor::DateTime::now()) + ".fbk";
}

// Adds a row each time, without looking for an earlier one. Archives is not refreshed, so the new
// entry can be restored only after ReloadArchives.
void TQorDbArchiveService::RecordArchive(const std::string& aliasName, const std::string& path,
                                         const std::string& comment, qor::DateTime stamp)
{
    TMetadataStorageUse use(*this);
    TCustomDbArchive* row = Storage().DbArchives().AddModel();
    row->SetAliasSuite(SuiteCode());
    row->SetAliasName(aliasName);
    row->SetArchiveStamp(stamp);
    row->SetArchivePath(path);
    row->SetArchiveComment(comment);
    Storage().ApplyUpdates();
}

namespace {
std::string aliasPathOrRaise(const TQorDbAliasService& aliases, const std::string& aliasName)
{
    const std::string path = aliases.PathOfAlias(aliasName);
    // Stops an unknown alias here, before its empty path could be handed to a backup or restore.
    if (path.empty()) throw qor::Exception("The database alias \"" + aliasName + "\" is not known on this server.");
    return path;
}
}  // namespace

void TQorDbArchiveService::MakeBackup(const std::string& aliasName, const std::string& comment,
                                      const std::string& backupFileName)
{
    TMetadataStorageUse use(*this);
    TQorDbAliasService aliases;
    // The suite comes before the server because the alias list keeps only rows of the suite set
    // when it is loaded.
    aliases.ChangeSuite(SuiteCode());
    aliases.ChangeServer(DisplayServerName());
    TQorOsOptionsService& os = PointedOsOptions();
    // Taken before the backup runs, so the recorded time is that of the start, not of the end.
    const qor::DateTime stamp = qor::DateTime::now();
    const std::string backupFile = BackupFileFor(aliasName, backupFileName);
    TQorBackupRestore backup;
    configureBackupRestore(backup, ServerName(), aliasPathOrRaise(aliases, aliasName), os, backupFile);
    backup.OnBackupFinished = OnBackupFinished;
    backup.RunBackup();
    // Recorded only after RunBackup has returned, so a backup that raises leaves no archive row.
    RecordArchive(aliasName, backupFile, comment, stamp);
}

// Restores an archive over the alias's database by way of a trial copy. The live database is shut
// down, the archive is restored to a new file beside it, and only a copy that can be opened leads
// to a replacement. Whatever happens after the shutdown, the live database is asked back online
// before the result is reported.
void TQorDbArchiveService::RestoreArchive(const std::string& aliasName, qor::DateTime stamp)
{
    TMetadataStorageUse use(*this);
    TQorDbAliasService aliases;
    aliases.ChangeSuite(SuiteCode());
    aliases.ChangeServer(DisplayServerName());
    // The alias and the archive are looked up before the shutdown, so a wrong name or stamp raises
    // while the database is still online.
    const std::string livePath = aliasPathOrRaise(aliases, aliasName);
    const TQorDbArchive* archive = Archives.FindByAliasAndStamp(aliasName, stamp);
    if (!archive)
        throw qor::Exception("No backup of \"" + aliasName + "\" made at " + DateTimeToDisplay(stamp) +
                             " is listed for this server.");
    const std::string backupFile = archive->Path;

    aliases.ShutDownAliasDatabase(aliasName);
    // Declared outside the try because the clean-up needs it. While it is still empty, existsHere
    // answers false and nothing is dropped.
    std::string trialPath;
    bool restored = false;
    try {
        TQorOsOptionsService& os = PointedOsOptions();
        const char separator = os.FolderSeparator.empty() ? '/' : os.FolderSeparator[0];
        // Putting the trial file in the live file's folder lets the later renames stay within one
        // directory, where no data has to be copied.
        trialPath = UpToLastChar(livePath, separator) + TimeTaggedFileName(aliasName, qor::DateTime::now()) + ".fdb";
        TQorBackupRestore restore;
        configureBackupRestore(restore, ServerName(), trialPath, os, backupFile);
        // A password set by the caller takes precedence over the one in the OS options, here and
        // in the second restore.
        if (!RestorePassword.empty()) restore.Password = RestorePassword;
        restore.RunRestore();
        // When the trial copy cannot be opened, the live file is not touched: restored stays
        // false, the copy is dropped below and the exception is raised at the end.
        if (aliases.DatabaseReachable(trialPath)) {
            if (existsHere(livePath) && existsHere(trialPath)) {
                // The proven copy takes the live file's place; the live file
                // is dropped only once the copy is in.
                const std::string aside = livePath + ".replaced";
                std::filesystem::rename(livePath, aside);
                try {
                    std::filesystem::rename(trialPath, livePath);
                } catch (...) {
                    // Puts the live file back under its own name, so a failed second rename does
                    // not leave the alias without a database.
                    std::filesystem::rename(aside, livePath);
                    throw;
                }
                std::error_code ec;
                // The new database is already in place, so failing to delete the old file is not
                // treated as a failed restore.
                std::filesystem::remove(aside, ec);
            } else {
                // The server's files are out of this machine's reach: the
                // server restores the proven archive over the live database.
                TQorBackupRestore second;
                configureBackupRestore(second, ServerName(), livePath, os, backupFile);
                if (!RestorePassword.empty()) second.Password = RestorePassword;
                second.RunRestore();
                aliases.DropDatabaseFile(trialPath, os.AdministratorUser(), os.AdministratorPassword);
            }
            restored = true;
        }
    } catch (...) {
        // The clean-up has its own try: an error while dropping the trial copy is logged, so that
        // it neither hides the first exception nor skips bringing the database online.
        try {
            if (existsHere(trialPath)) {
                TQorOsOptionsService& os = PointedOsOptions();
                aliases.DropDatabaseFile(trialPath, os.AdministratorUser(), os.AdministratorPassword);
            }
        } catch (const std::exception& e) {
            WriteExceptionLog(e, "Trial database not dropped: " + trialPath);
        }
        aliases.BringAliasDatabaseOnline(aliasName);
        throw;
    }
    // Reached with a file only when the copy failed its test; after a successful rename the trial
    // name no longer exists.
    if (existsHere(trialPath)) {
        TQorOsOptionsService& os = PointedOsOptions();
        aliases.DropDatabaseFile(trialPath, os.AdministratorUser(), os.AdministratorPassword);
    }
    aliases.BringAliasDatabaseOnline(aliasName);
    if (!restored)
        throw qor::Exception("The backup could not be restored: its trial copy could not be opened. The database \"" +
                             aliasName + "\" was left as it was.");
}

// --- Option services -----------------------------------------------------------

TQorINIOptionsService::TQorINIOptionsService(TQorMetadataINIFileClass fileClass) : fileClass_(std::move(fileClass)) {}

// Defined here, where QorMetadataINIFiles.h supplies the complete file class that destroying file_
// needs.
TQorINIOptionsService::~TQorINIOptionsService() = default;

void TQorINIOptionsService::ServerChanged()
{
    // The file belongs to the former server and is made anew by the next OptionFile call. Entries
    // not yet written by UpdateFile are lost, and references to the old file become invalid.
    file_.reset();
}

TQorMetadataINIFile& TQorINIOptionsService::OptionFile()
{
    // Option files follow the server of the global alias service, checked at each call. Fetch the
    // file again after a server change instead of keeping the reference.
    ChangeServer(DbAliasService().DisplayServerName());
    if (!file_) file_ = fileClass_(*this);
    return *file_;
}

void TQorINIOptionsService::AssignUser(const std::string& userName)
{
    // Application and suite files have no user, so the call changes nothing for them. A file made
    // after a server change starts without a user name, so the user must be assigned again.
    if (auto* user = dynamic_cast<TQorMetadataUserINIFile*>(&OptionFile())) user->AssignUserName(userName);
}

// --- Global services -----------------------------------------------------------

namespace {
struct Services {
    TQorOsOptionsService os;
    TQorDbFolderService folders;
    TQorDbArchiveService archives;
    TQorDbAliasService aliases;
    TQorINIOptionsService app{&TQorMetadataAppINIFile::Create};
    TQorINIOptionsService suite{&TQorMetadataSuiteINIFile::Create};
    // Both user services make the same class of file and differ only in AppCode:
    // AssignServiceDefaults gives this one the application's code and suiteUser the shared "**".
    TQorINIOptionsService user{&TQorMetadataUserINIFile::Create};
    TQorINIOptionsService suiteUser{&TQorMetadataUserINIFile::Create};
};
Services& services()
{
    // The storage is made first so that it outlives the services.
    MetadataStorage();
    static Services s;
    return s;
}
}  // namespace

TQorOsOptionsService& OsOptionsService()
{
    return services().os;
}
TQorDbFolderService& DbFolderService()
{
    return services().folders;
}
TQorDbArchiveService& DbArchiveService()
{
    return services().archives;
}
TQorDbAliasService& DbAliasService()
{
    return services().aliases;
}
TQorINIOptionsService& AppOptionsService()
{
    return services().app;
}
TQorINIOptionsService& SuiteOptionsService()
{
    return services().suite;
}
TQorINIOptionsService& UserOptionsService()
{
    return services().user;
}
TQorINIOptionsService& SuiteUserOptionsService()
{
    return services().suiteUser;
}

std::string SelectedServerSetting()
{
    // Empty when no server was ever stored, unlike LastServerOrCurrent, which then gives the
    // current one.
    return userOption("SelectedServer", "");
}

// Points the global services at one suite and server. If that raises, all of them are pointed at
// the local server instead, and a second failure is swallowed so that the program can start.
void AssignServiceDefaults(const std::string& suiteCode, const std::string& server, const std::string& appCode)
{
    const std::string suite = suiteCode.substr(0, 3);
    auto pass = [&](const std::string& srv) {
        // Fetched inside the pass, so that a failure while the services are first made is caught
        // as well.
        Services& s = services();
        auto assign = [&](TQorMetadataService& svc, const std::string* code) {
            svc.ChangeSuite(suite);
            // The cast holds only because a code is passed for option services alone. It is set
            // before ChangeServer, so that files made afterwards load the right rows.
            if (code) static_cast<TQorINIOptionsService&>(svc).AppCode = *code;
            svc.ChangeServer(srv);
        };
        const std::string app = qor::LowerAscii(appCode);
        const std::string shared = "**";
        assign(s.aliases, nullptr);
        assign(s.archives, nullptr);
        assign(s.folders, nullptr);
        assign(s.os, nullptr);
        assign(s.app, &app);
        // Needs no code, because its file answers "**" by itself.
        assign(s.suite, nullptr);
        assign(s.user, &app);
        assign(s.suiteUser, &shared);
    };
    try {
        pass(server);
    } catch (...) {
        // The local server has just failed, so trying it again would gain nothing.
        if (server == kLocal) return;
        try {
            pass(kLocal);
        } catch (...) {
            // Start-up goes on with empty lists.
        }
    }
}

// Moves the other services to the alias service's server, which makes it the one to change first.
// Services already there do not reload.
void AlignServiceServers()
{
    Services& s = services();
    const std::string server = s.aliases.DisplayServerName();
    for (TQorMetadataService* svc : std::initializer_list<TQorMetadataService*>{&s.app, &s.suite, &s.user, &s.suiteUser,
                                                                                &s.archives, &s.folders, &s.os})
        svc->ChangeServer(server);
}
