// Metadata services, option files and alias databases against an embedded
// metadata database: the local server ("<local>") keeps it in the program's
// data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FbStatement.h"
#include "MetadataTestDb.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "SchemaTestDb.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;

// The local server's metadata database in a fresh data folder, and a user
// option file of its own.
class MetadataServices : public ::testing::Test {
protected:
    // The data folder setting and folder hold the same text with a trailing slash, so the tests
    // build paths by plain concatenation. The setting has to be written before a service is
    // pointed at "<local>", since that is when the metadata database is looked up.
    MetadataServices()
    {
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", db.dir().path().string() + "/");
        OpenUserOptions(userDir.file("user.ini"));
        folder = db.dir().path().string() + "/";
    }
    // This body runs before the members are destroyed, so the option file is closed while its
    // folder userDir still exists.
    ~MetadataServices() override { CloseUserOptions(); }

    // Sets the suite before the server, because ChangeServer is the call that loads the lists and
    // the suite decides which rows belong to them. The upper-case "KYS" also shows that suite
    // codes are lowered: the rows are stored under 'kys'.
    template <class Service>
    void point(Service& service)
    {
        service.ChangeSuite("KYS");
        service.ChangeServer("<local>");
    }
    // Gives suite kys its single folder row. The archives folder is stored without a closing slash
    // and the updates folder is empty, so that the services have to complete both. Call it before
    // a service is pointed at the server, or the service will have loaded its folders without this
    // row.
    void addFolders()
    {
        db.execute("insert into DB_FOLDERS values ('kys', '" + folder + "', '" + folder + "arch', '', '" + folder +
                   "reports/')");
    }

    // Declared first, so it is built before the constructor body writes to AppOptions and is
    // destroyed after the database and the temporary folder.
    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase db;
    qortest::TempDir userDir;
    std::string folder;
};

// Follows one alias service from an empty state through loading, a skipped reload and a forced
// one. The second row is inserted behind the service's back, so the count of 1 or 2 tells whether
// the list was read again.
TEST_F(MetadataServices, ServerNamesAndReloads)
{
    TQorDbAliasService aliases;
    EXPECT_EQ(aliases.DisplayServerName(), "<local>");
    aliases.ChangeServer("");  // a fresh service given no name: nothing happens
    EXPECT_EQ(aliases.ServerName(), "");
    db.execute("insert into DB_ALIASES values ('kys','Main','/m.fdb')");
    point(aliases);
    EXPECT_EQ(aliases.SuiteCode(), "kys");
    // "<local>" is what the user sees and passes in; the service keeps it as "localhost", and that
    // name is put in front of the path in ServerQualifiedPath.
    EXPECT_EQ(aliases.ServerName(), "localhost");
    ASSERT_EQ(aliases.Aliases.Count(), 1);
    db.execute("insert into DB_ALIASES values ('kys','Second','/s.fdb')");
    aliases.ChangeServer("<local>");  // same server: no reload
    EXPECT_EQ(aliases.Aliases.Count(), 1);
    aliases.ReloadFromServer();
    EXPECT_EQ(aliases.Aliases.Count(), 2);
    EXPECT_FALSE(MetadataStorage().Active());  // released after each use
    EXPECT_EQ(aliases.ServerQualifiedPath("Main"), "localhost:/m.fdb");
    EXPECT_EQ(aliases.ServerQualifiedPath("Nope"), "");
    // With false the name is matched without regard to case and outer blanks, so " main " finds
    // Main. With true the case counts, and "main" finds nothing.
    EXPECT_TRUE(aliases.HasAlias(" main ", false));
    EXPECT_FALSE(aliases.HasAlias("main", true));
    EXPECT_EQ(aliases.PathOfAlias("Second"), "/s.fdb");
}

TEST_F(MetadataServices, AliasFilterAndSuiteSelectTheListedAliases)
{
    // Four rows let both selections show: Ledger of kys has to fall to the filter, while the row
    // of suite abc does not belong to the service's suite at all.
    for (const char* row :
         {"('kys','Payroll2024','/a')", "('kys','Ledger','/b')", "('kys','Test-GL','/c')", "('abc','Ledger','/d')"})
        db.execute(std::string("insert into DB_ALIASES values ") + row);
    // The filter is a comma list whose parts are trimmed and looked for inside the alias name
    // without regard to case: "PAYROLL" is found in Payroll2024 and "gl" in Test-GL, but neither
    // in Ledger. The variable is unset again before ListAliasNames, so the filter must have been
    // taken in by then.
    setenv("Alias-Filter", "PAYROLL, gl", 1);
    TQorDbAliasService aliases;
    point(aliases);
    unsetenv("Alias-Filter");
    qor::StringList names;
    aliases.ListAliasNames(names);
    EXPECT_EQ(names.commaText(), "Payroll2024,Test-GL");
}

TEST_F(MetadataServices, AliasesAreWrittenAndRemoved)
{
    // RegisterAliasInFolder builds the path from the suite's folder row, so the row must exist
    // before the service loads.
    addFolders();
    TQorDbAliasService aliases;
    point(aliases);
    aliases.RegisterAliasInFolder("Main", "");
    // A bare file name is completed with the suite's database folder and the extension:
    // "otherfile" is stored as folder + "otherfile.fdb".
    aliases.RegisterAliasInFolder("Other", "otherfile");
    aliases.AddAlias("Main", "/moved.fdb", true);  // same key: an update
    EXPECT_EQ(db.column("select ALIAS_NAME || '=' || ALIAS_PATH from DB_ALIASES order by 1"),
              "Main=/moved.fdb|Other=" + folder + "otherfile.fdb");
    aliases.RemoveAlias("Main", true);
    EXPECT_EQ(db.column("select ALIAS_NAME from DB_ALIASES"), "Other");

    // Suite abc has no row in DB_FOLDERS, so there is no folder to build a path from and the
    // registration raises an error instead of storing a bare file name.
    TQorDbAliasService otherSuite;
    otherSuite.ChangeSuite("abc");
    otherSuite.ChangeServer("<local>");
    EXPECT_THROW(otherSuite.RegisterAliasInFolder("X", ""), qor::Exception);
}

// Separators are completed on both ways: "arch" is read as "arch/", and "/srv/updates" is written
// back as "/srv/updates/".
TEST_F(MetadataServices, FoldersEndWithTheSeparatorAndAreSaved)
{
    addFolders();
    TQorDbFolderService folders;
    point(folders);
    ASSERT_NE(folders.SuiteFolders(), nullptr);
    EXPECT_EQ(folders.SuiteFolders()->DefaultArchivesFolder, folder + "arch/");
    EXPECT_EQ(folders.UpdatesFolderPath(), "/");  // empty: the separator alone
    EXPECT_EQ(folders.ReportsFolderPath(), folder + "reports/");
    folders.SuiteFolders()->UpdatesFolder = "/srv/updates";
    // A suite without a row yet: SaveFolders has to insert abc and update kys, which leaves
    // exactly two rows.
    folders.Folders.Add({"abc", "/x", "/y", "/z", "/w"});
    folders.SaveFolders();
    EXPECT_EQ(db.column("select FOLDER_SUITE || UPDATES_FOLDER from DB_FOLDERS order by 1"), "abc/z/|kys/srv/updates/");
    EXPECT_TRUE(TQorDbFolderService::IsUsableUpdatesFolder(folder));
    // Only the form of the path differs here: a relative one is refused, while the absolute data
    // folder is accepted.
    EXPECT_FALSE(TQorDbFolderService::IsUsableUpdatesFolder("relative/path"));
}

TEST_F(MetadataServices, OsOptionsAreRead)
{
    TQorOsOptionsService os;
    point(os);
    EXPECT_EQ(os.FolderSeparator, "/");
    EXPECT_EQ(os.PathSeparator, ":");
    EXPECT_FALSE(os.EolUsesCr);
    EXPECT_TRUE(os.EolUsesLf);
    EXPECT_EQ(os.AdministratorPassword, "unset");
    EXPECT_EQ(os.AdministratorUser(), "sysdba");
    // The separator is added only where it is lacking, so applying the call twice does no harm.
    EXPECT_EQ(os.EndWithFolderSeparator("/a"), "/a/");
    EXPECT_EQ(os.EndWithFolderSeparator("/a/"), "/a/");
}

// The two services treat the same failure differently: the folder service swallows it and stays
// empty, the alias service passes it on to the caller.
TEST_F(MetadataServices, AnUnreachableMetadataDatabaseLeavesTheListsEmpty)
{
    // Replaces the setting made by the fixture with a folder that was not created, so no metadata
    // database can be found there.
    AppOptions()->WriteString("QorIbxDM", "IBDataPath", userDir.file("nowhere") + "/");
    TQorDbFolderService folders;
    point(folders);
    EXPECT_EQ(folders.Folders.Count(), 0);
    TQorDbAliasService aliases;
    // The suite is set outside the expectation, which ties the exception to ChangeServer alone,
    // the call that reads the database.
    aliases.ChangeSuite("kys");
    EXPECT_THROW(aliases.ChangeServer("<local>"), fb::Error);  // the alias reload raises every error
}

TEST_F(MetadataServices, AssignServiceDefaultsFallsBackToTheLocalServer)
{
    // Nothing answers on this port: the whole assignment is repeated locally.
    AssignServiceDefaults("KYSX", "127.0.0.1/1", "CR");
    EXPECT_EQ(DbAliasService().ServerName(), "localhost");
    // The suite code is lowered and cut to three letters, "KYSX" to "kys"; the application code
    // "CR" is lowered to "cr".
    EXPECT_EQ(DbAliasService().SuiteCode(), "kys");
    EXPECT_EQ(AppOptionsService().AppCode, "cr");
    // Options shared by a whole suite carry "**" in place of an application code, so the code
    // passed to the assignment must not reach this service.
    EXPECT_EQ(SuiteUserOptionsService().AppCode, "**");
    EXPECT_EQ(SuiteUserOptionsService().ServerName(), "localhost");
}

// The server list and the last chosen alias are kept in the user's option file, not in the
// metadata database.
TEST_F(MetadataServices, ServerListAndAliasChoiceAreUserOptions)
{
    TQorDbAliasService aliases;
    point(aliases);
    aliases.StoreServerList(qor::StringList{"zeta", "Alpha"}, 0);
    qor::StringList servers;
    // The result is the position of the selected server in the list as returned, not as stored.
    // Reading puts "<local>" in front and sorts the rest, so zeta moves from index 0 to index 2.
    EXPECT_EQ(aliases.ReadServerList(servers), 2);  // zeta, selected
    EXPECT_EQ(servers.commaText(), "<local>,Alpha,zeta");
    // The stored text is joined with '&' in the order given and does not contain "<local>", which
    // is added on reading.
    EXPECT_EQ(UserOptions()->ReadString("QorVelnorMetadataServices", "ServerList", ""), "zeta&Alpha");
    EXPECT_EQ(SelectedServerSetting(), "zeta");

    qor::StringList names{"A", "B"};
    // Without a stored choice the first alias is selected.
    EXPECT_EQ(aliases.SelectedAliasIndex(names), 0);
    aliases.StoreAliasChoice(names, 1);
    // The choice is stored by name and under the server's name, so it still points to the right
    // alias when the list changes, and each server can have its own. An empty list gives -1 even
    // though "B" is stored.
    EXPECT_EQ(UserOptions()->ReadString("QorVelnorMetadataServices", "localhost.SelectedAlias", ""), "B");
    EXPECT_EQ(aliases.SelectedAliasIndex(names), 1);
    EXPECT_EQ(aliases.SelectedAliasIndex(qor::StringList{}), -1);
}

// --- Option files --------------------------------------------------------------

TEST_F(MetadataServices, ApplicationOptionFilesKeepToTheirOwnRows)
{
    // Four rows around one option file: two belong to kys and cr, one to another application and
    // one to another suite. The last two must neither be loaded nor changed by the update.
    db.execute("insert into APP_OPTIONS values ('kys','cr','Startup  ','B','2')");
    db.execute("insert into APP_OPTIONS values ('kys','cr','Startup','A',' 1 ')");
    db.execute("insert into APP_OPTIONS values ('kys','gl','Startup','A','gl')");
    db.execute("insert into APP_OPTIONS values ('abc','cr','Startup','A','abc')");
    TQorINIOptionsService cr(&TQorMetadataAppINIFile::Create);
    cr.ChangeSuite("kys");
    cr.AppCode = "cr";
    // Suite and application code are set before the file is asked for, since together they select
    // its rows.
    TQorMetadataINIFile& file = cr.OptionFile();
    ASSERT_EQ(file.Sections().size(), 1u);  // trailing blanks: one section
    // Identifiers come out sorted and values trimmed: B was inserted first but stands second, and
    // ' 1 ' is read as 1.
    EXPECT_EQ(file.Sections()[0].lines.text(), "A=1\r\nB=2\r\n");

    file.DeleteKey("Startup", "B");
    // The quote is part of the value and must reach the table as data; a value pasted unescaped
    // into the SQL text would break the statement here.
    file.WriteString("Startup", "A", "it's");
    file.WriteString("New", "C", "3");
    file.UpdateFile();
    EXPECT_EQ(db.column("select OPT_SUITE || OPT_APP || OPT_SECTION || OPT_IDENT || '=' || OPT_VALUE from APP_OPTIONS "
                        "order by 1"),
              "abccrStartupA=abc|kyscrNewC=3|kyscrStartupA=it's|kysglStartupA=gl");

    // The suite's file needs no application code from the caller; its rows are written with "**"
    // as OPT_APP.
    TQorINIOptionsService suite(&TQorMetadataSuiteINIFile::Create);
    suite.ChangeSuite("kys");
    suite.OptionFile().WriteString("Shared", "K", "v");
    suite.OptionFile().UpdateFile();
    EXPECT_EQ(db.column("select OPT_APP from APP_OPTIONS where OPT_SECTION = 'Shared'"), "**");
}

// A user option file is empty and refuses writing until a user is assigned. The reference file
// stays the same object throughout, and AssignUser changes what it holds.
TEST_F(MetadataServices, UserOptionFilesNeedAUser)
{
    db.execute("insert into USER_OPTIONS values ('kys','cr','ANN','Printer','Name','P1')");
    db.execute("insert into USER_OPTIONS values ('kys','cr','BOB','Printer','Name','P2')");
    TQorINIOptionsService user(&TQorMetadataUserINIFile::Create);
    user.ChangeSuite("kys");
    user.AppCode = "cr";
    TQorMetadataINIFile& file = user.OptionFile();
    EXPECT_TRUE(file.Sections().empty());
    EXPECT_THROW(file.WriteString("S", "I", "V"), qor::Exception);
    user.AssignUser("ANN");
    EXPECT_EQ(file.ReadString("Printer", "Name", ""), "P1");
    file.WriteString("Printer", "Name", "P9");
    // The table still holds P1 at this point, so a reload would lose the unsaved P9.
    user.AssignUser("ANN");  // same name: no reload
    EXPECT_EQ(file.ReadString("Printer", "Name", ""), "P9");
    file.UpdateFile();
    // BOB's row has the same suite, application, section and identifier, so an update that did not
    // select by user would show here.
    EXPECT_EQ(db.column("select OPT_USER || '=' || OPT_VALUE from USER_OPTIONS order by 1"), "ANN=P9|BOB=P2");
}

// One service passes through the three cases, so their order matters. The folder row is added only
// for the last, and the case before it leaves "<local>", so that coming back is a change of server
// and loads the row.
TEST_F(MetadataServices, BackupFilesGoToTheArchivesFolderOrOnThisComputerToTheDataFolder)
{
    TQorDbArchiveService archives;
    archives.ChangeSuite("KYS");
    struct Case {
        const char* what;
        const char* server;
        bool folders;
        std::string folder;  // empty: refused
    };
    for (const Case& c : {Case{"this computer, no folders", "<local>", false, folder},
                          Case{"another server, no folders", "127.0.0.1/1", false, ""},
                          Case{"this computer with folders", "<local>", true, folder + "arch/"}}) {
        SCOPED_TRACE(c.what);
        if (c.folders) addFolders();
        archives.ChangeServer(c.server);
        // An empty expected folder marks the refusal: on another server the data folder of this
        // computer is no place to fall back to.
        if (c.folder.empty()) {
            EXPECT_THROW(archives.BackupFileFor("Main", ""), qor::Exception);
            continue;
        }
        const std::string file = archives.BackupFileFor("Main", "");
        // A generated name is only checked at its two ends, as prefix "Main-" in the expected
        // folder and suffix ".fbk", because the part between differs from run to run. A path
        // chosen by the caller is returned as it is.
        EXPECT_EQ(file.rfind(c.folder + "Main-", 0), 0u) << file;
        EXPECT_EQ(file.substr(file.size() - 4), ".fbk");
        EXPECT_EQ(archives.BackupFileFor("Main", "/chosen.fbk"), "/chosen.fbk");
    }
}

// --- Alias databases -------------------------------------------------------------

class AliasDatabases : public MetadataServices {
protected:
    // The folder row comes before point, which loads it, and the arch folder must exist on disk
    // before a backup can be written there. CreateAliasDatabase makes the file and records the
    // alias, so the path can then be asked for by name.
    AliasDatabases()
    {
        addFolders();
        fs::create_directories(folder + "arch");
        point(aliases);
        aliases.CreateAliasDatabase("Main");
        live = aliases.PathOfAlias("Main");
        execute("create table T (N integer)");
        execute("insert into T values (1)");
    }
    // Connects and disconnects for a single statement. No connection of the test stays open, which
    // would get in the way when the services shut down, restore or drop the database. It also ends
    // the create table before the insert is prepared.
    void execute(const std::string& sql)
    {
        fb::Attachment a;
        a.connect({live, "SYSDBA", "", "", "ISO8859_1", 3});
        a.executeImmediate(sql);
        a.disconnect();
    }
    // Gives the values in ascending order with nothing between them: rows 1 and 2 would read "12".
    // As it has to connect, a good result also proves that the database is online.
    std::string rows()
    {
        fb::Attachment a;
        a.connect({live, "SYSDBA", "", "", "ISO8859_1", 3});
        std::string out;
        {
            // The inner block ends the statement and the transaction before the attachment they
            // belong to is disconnected.
            fb::Transaction t(a);
            fb::Statement q(t);
            q.prepare("select N from T order by N");
            for (q.open(); !q.eof(); q.next()) out += q.field(0).asString();
            q.close();
            t.commit();
        }
        a.disconnect();
        return out;
    }
    // Counts regular files directly in the data folder; the backups in arch are not included.
    // Comparing two counts shows whether a restore left a working copy beside the live database.
    int filesInFolder()
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file()) ++n;
        return n;
    }

    TQorDbAliasService aliases;
    std::string live;
};

TEST_F(AliasDatabases, CreateReachAndDrop)
{
    EXPECT_EQ(live, folder + "Main.fdb");
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(aliases.DatabaseReachable(live));
    EXPECT_FALSE(aliases.DatabaseReachable(folder + "missing.fdb"));
    aliases.ShutDownAliasDatabase("Main");
    aliases.BringAliasDatabaseOnline("Main");
    aliases.BringAliasDatabaseOnline("Main");  // not shut down: nothing to do
    EXPECT_EQ(rows(), "1");
    // Dropping removes both the file and the alias row; one without the other would leave an alias
    // that leads nowhere or a file no one lists.
    aliases.DropAliasDatabase("Main");
    EXPECT_FALSE(fs::exists(live));
    EXPECT_EQ(db.column("select count(*) from DB_ALIASES"), "0");
}

// The row 2 is inserted after the backup, so only a restore that really replaced the live data
// brings rows back to "1".
TEST_F(AliasDatabases, BackupThenRestoreBringsTheDataBack)
{
    TQorDbArchiveService archives;
    point(archives);
    archives.MakeBackup("Main", "before", "");
    execute("insert into T values (2)");
    // The archive list is read from the database again, which shows that the backup was recorded
    // there and not just in memory.
    archives.ReloadArchives();
    ASSERT_EQ(archives.Archives.Count(), 1);
    const TQorDbArchive a = archives.Archives.ArchiveAt(0);
    EXPECT_EQ(a.Comment, "before");
    EXPECT_EQ(a.Path.rfind(folder + "arch/Main-", 0), 0u) << a.Path;
    EXPECT_TRUE(fs::exists(a.Path));
    qor::StringList stamps;
    archives.ListArchiveStamps("Main", stamps);
    EXPECT_EQ(stamps.count(), 1);

    const int before = filesInFolder();
    archives.RestoreArchive("Main", a.Stamp);
    // The target folder does not exist, so the backup itself fails. The list is then reloaded to
    // see that no row was written for it.
    EXPECT_THROW(archives.MakeBackup("Main", "nowhere", folder + "missing/b.fbk"), std::exception);
    archives.ReloadArchives();
    EXPECT_EQ(archives.Archives.Count(), 1);  // a failed backup records nothing
    EXPECT_EQ(rows(), "1");
    EXPECT_EQ(filesInFolder(), before);  // no trial copy left behind
}

TEST_F(AliasDatabases, AFailingRestoreLeavesTheLiveDatabaseUntouchedAndOnline)
{
    TQorDbArchiveService archives;
    point(archives);
    const std::string broken = folder + "arch/broken.fbk";
    qortest::writeFile(broken, "this is no backup");
    const qor::DateTime stamp = qor::DateTime::fromDateTime(2024, 1, 2, 3, 4, 5);
    // Records a text file as if it were a backup, so the restore finds the archive by its stamp
    // and fails only when it reads the contents.
    archives.RecordArchive("Main", broken, "broken", stamp);
    archives.ReloadArchives();
    const int before = filesInFolder();
    EXPECT_THROW(archives.RestoreArchive("Main", stamp), std::exception);
    EXPECT_EQ(rows(), "1");  // online, with its data
    EXPECT_EQ(filesInFolder(), before);
    EXPECT_THROW(archives.RestoreArchive("Main", qor::DateTime(1.0)), qor::Exception);  // not listed
}

// The environment's secret settings, unset while the object lives.
class SecretSettingsUnset {
public:
    // Keeps only variables that were set, so the destructor can tell an unset variable from one
    // that was empty.
    SecretSettingsUnset()
    {
        for (const char* name : kNames)
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        for (const char* name : kNames) unsetenv(name);
    }
    // Both names are unset first, because a test may have set one that did not exist before; then
    // the saved ones are put back.
    ~SecretSettingsUnset()
    {
        for (const char* name : kNames) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"VELNOR_METADATA_PASSWORD", "VELNOR_FACTORY_SYSDBA_PASSWORD"};
    // Holds copies of the values, since the pointers from getenv need not stay valid once the
    // environment is changed.
    std::vector<std::pair<std::string, std::string>> saved_;
};

// A new machine option file takes the secrets from the script the program
// ships; an administrator's change stays when the program starts again, and
// the environment goes before both.
TEST(ShippedSecretSettings, AFreshMachineOptionFileGivesThemAndKeepsAChange)
{
    // Declared first and so destroyed last; it also removes the variable set at the end of this
    // test.
    SecretSettingsUnset environment;
    qortest::ScopedProgramOptions program;
    program.OpenFreshMachineOptions();
    EXPECT_FALSE(MetadataPassword().empty());
    EXPECT_EQ(FactorySysdbaPassword(), "masterkey");

    MachineOptions()->WriteString("QorVelnorMetadataServices", "MetadataPassword", "ChangedHere");
    const std::string file = MachineOptions()->FileName();
    // Opening the same file again stands for the next program start: defaults may fill what is
    // missing but must not replace the changed value.
    OpenMachineOptions(file);
    EXPECT_EQ(MetadataPassword(), "ChangedHere");
    EXPECT_EQ(FactorySysdbaPassword(), "masterkey");

    setenv("VELNOR_METADATA_PASSWORD", "FromTheEnvironment", 1);
    EXPECT_EQ(MetadataPassword(), "FromTheEnvironment");
}

}  // namespace
