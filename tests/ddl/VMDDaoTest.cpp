// The metadata database layer: domains, models, statement texts, and the
// storage against an embedded database made by the shipped creation script.
#include <gtest/gtest.h>

#include "TraceViewer.h"
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include "MetadataTestDb.h"
#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "VMDDao.h"

namespace {

// --- Domains ---------------------------------------------------------------

struct CheckCase {
    // Called with the value, the property name for the message, a message list and the model to
    // attach; the last two may be null.
    MdCheck check;
    std::string value;
    bool passes;
    std::string message;  // with property "Prop"
};

// Runs each case twice, once with a message list and once without, and expects the same verdict
// from both.
TEST(VMDDaoDomains, ChecksReportTheirMessageWithTheModel)
{
    // The cut to the column width comes before the blank test and before the list test. Of the
    // third value only two spaces and a tab remain, which count as blank although kys follows. In
    // the same way "yes" becomes "y" and passes, while "Y" fails because the allowed values are
    // matched with their case.
    const CheckCase cases[] = {
        {&ValidateMdSuiteCodeValue, "kys", true, ""},
        {&ValidateMdSuiteCodeValue, "   ", false, "Prop value required."},
        {&ValidateMdSuiteCodeValue, "  \t\r\nkys", false, "Prop value required."},  // cut to 3 first
        {&ValidateMdOptionTextValue, "", false, "Prop value required."},
        {&ValidateMdAliasPathValue, " x ", true, ""},
        {&ValidateMdEolUsesCrValue, "y", true, ""},
        {&ValidateMdEolUsesCrValue, "n", true, ""},
        {&ValidateMdEolUsesCrValue, "yes", true, ""},  // cut to 1
        {&ValidateMdEolUsesCrValue, "Y", false, "'Y' is not in the list of allowed Prop values."},
        {&ValidateMdEolUsesLfValue, "", false, "'' is not in the list of allowed Prop values."},
    };
    TAppOption model;
    for (const auto& c : cases) {
        // The list starts with a leftover line, so a check that appended without clearing would
        // fail both branches: not empty on a pass, two lines on a failure.
        qor::StringList messages{"stale line"};
        EXPECT_EQ(c.check(c.value, "Prop", &messages, &model), c.passes) << c.value;
        if (c.passes) {
            EXPECT_TRUE(messages.empty()) << c.value;
        } else {
            ASSERT_EQ(messages.count(), 1) << c.value;
            EXPECT_EQ(messages[0], c.message);
            // The message carries the model pointer as its object, which lets a caller get from a
            // message back to the model at fault.
            EXPECT_EQ(messages.objectAt(0), &model);
        }
        EXPECT_EQ(c.check(c.value, "Prop", nullptr, nullptr), c.passes);  // no list: no crash
    }
}

// The cut works on the raw value and the quotes go around what is left: "abcde" gives 'abc'. An
// inner apostrophe is doubled, backslashes stay as they are, and an empty text becomes '' and not
// null.
TEST(VMDDaoDomains, LiteralsAreQuotedCutAndNeverNull)
{
    EXPECT_EQ(MdSuiteCodeValueToSql("abcde"), "'abc'");
    EXPECT_EQ(MdAppCodeValueToSql("crx"), "'cr'");
    EXPECT_EQ(MdAliasPathValueToSql("C:\\O'Brien\\x.fdb"), "'C:\\O''Brien\\x.fdb'");
    EXPECT_EQ(MdOptionTextValueToSql(""), "''");
    EXPECT_EQ(MdEolUsesLfValueToSql("yes"), "'y'");
    // The 750 milliseconds are dropped, not rounded: 15.750 seconds is written as 15.
    EXPECT_EQ(MdStampValueToSql(qor::DateTime::fromDateTime(2007, 3, 5, 14, 30, 15, 750)), "'2007-03-05 14:30:15'");
}

// --- Models ----------------------------------------------------------------

TEST(VMDDaoModels, SettersCutAtTheWidthAndNotifyOnlyOnChange)
{
    TDbAliases list;
    int changes = 0;
    // Adding the model must not raise this event, or the count after the first set would be 2
    // instead of 1.
    list.OnChangeItem = [&](TCustomModels&, TCustomModel*) { ++changes; };
    TCustomDbAliase* alias = list.AddModel();
    const std::string forty(40, 'a');
    alias->SetAliasName(forty);
    EXPECT_EQ(alias->AliasName(), std::string(30, 'a'));
    EXPECT_EQ(changes, 1);
    // The setter has to compare after the cut. Forty characters cut to 30 equal the stored text,
    // so no change is reported; comparing the raw value would raise the count to 2.
    alias->SetAliasName(forty);
    EXPECT_EQ(changes, 1);
    alias->SetAliasName(" " + std::string(29, 'a'));  // neither trimmed nor case-folded
    EXPECT_EQ(alias->AliasName(), " " + std::string(29, 'a'));
    EXPECT_EQ(changes, 2);
}

TEST(VMDDaoModels, NewModelsCarryTheirDefaults)
{
    // The default stamp is the moment of construction, so the test brackets it between two clock
    // readings instead of expecting a fixed value.
    const double before = qor::DateTime::now().days();
    TDbArchive archive;
    EXPECT_GE(archive.ArchiveStamp().days(), before);
    EXPECT_LE(archive.ArchiveStamp().days(), qor::DateTime::now().days());
    TOsOption os;
    EXPECT_EQ(os.TagProperty(), "tag");
    EXPECT_EQ(os.PathSeparator(), "");
}

TEST(VMDDaoModels, CheckFieldsReportsEveryFailingColumnInOrder)
{
    TDbAliase alias;
    alias.SetAliasSuite("kys");
    qor::StringList messages;
    // With only the suite set, the two empty columns each give one line, and checking goes on
    // after the first failure.
    EXPECT_FALSE(alias.CheckFields(&messages));
    EXPECT_EQ(messages.text(), "AliasName value required.\r\nAliasPath value required.\r\n");
    TOsOption os;
    os.SetEolUsesCr("Y");
    os.CheckFields(&messages);
    EXPECT_NE(messages.indexOf("'Y' is not in the list of allowed EolUsesCr values."), -1);
    // Without a list to fill, a failed model check throws, unlike the single column checks, which
    // just return false.
    EXPECT_THROW(os.CheckFields(nullptr), qor::Exception);
}

// Same columns and values as its base, so it differs from TAppOption by class alone.
class TSubAppOption : public TAppOption {};

TEST(VMDDaoModels, AssignSharesCopyValuesCopiesIsSameAsComparesClassAndValues)
{
    TAppOption a, b;
    a.SetOptSuite("kys");
    a.SetOptValue("1");
    // CopyValues gives b values of its own, so the later set on b leaves a as it was.
    b.CopyValues(a);
    EXPECT_TRUE(b.IsSameAs(a));
    b.SetOptValue("2");
    EXPECT_EQ(a.OptValue(), "1");  // copied, not shared
    EXPECT_FALSE(b.IsSameAs(a));

    TAppOption c;
    // After Assign both models work on the same fields, so a set through c is visible in a. Use
    // CopyValues where two states must be kept apart.
    c.Assign(a);
    c.SetOptValue("3");
    EXPECT_EQ(a.OptValue(), "3");  // shared field holder

    TSubAppOption sub;
    sub.CopyValues(a);
    // Compared in both directions, because a test that accepts derived classes would still pass
    // one way round.
    EXPECT_FALSE(sub.IsSameAs(a));
    EXPECT_FALSE(a.IsSameAs(sub));

    TDbFolder folder;  // another table: nothing copied
    folder.CopyValues(a);
    EXPECT_EQ(folder.FolderSuite(), "");
}

// The lookup cuts its arguments as the setters do, so "kysx" and "crx" find the model stored as
// "kys" and "cr". Case is not folded: "Startup" does not find "STARTUP".
TEST(VMDDaoModels, FindByKeyIsExactAndCutsTheValues)
{
    TAppOptions options;
    TCustomAppOption* o = options.AddModel();
    o->SetOptSuite("kys");
    o->SetOptApp("cr");
    o->SetOptSection("STARTUP");
    o->SetOptIdent("Mode");
    EXPECT_EQ(options.FindByKey("kys", "cr", "STARTUP", "Mode"), o);
    EXPECT_EQ(options.FindByKey("kysx", "crx", "STARTUP", "Mode"), o);
    EXPECT_EQ(options.FindByKey("kys", "cr", "Startup", "Mode"), nullptr);

    TOsOptions os;
    // This table has no key columns, so the lookup takes no arguments: null on an empty list,
    // otherwise the first model.
    EXPECT_EQ(os.FindByKey(), nullptr);
    TCustomOsOption* first = os.AddModel();
    os.AddModel();
    EXPECT_EQ(os.FindByKey(), first);

    TDbArchives archives;
    TCustomDbArchive* ar = archives.AddModel();
    ar->SetAliasSuite("kys");
    ar->SetAliasName("Main");
    ar->SetArchiveStamp(qor::DateTime(40000.5));
    EXPECT_EQ(archives.FindByKey("kys", "Main", qor::DateTime(40000.5)), ar);
    // The stamp is part of the key and is compared finely: 0.00001 day is 0.864 seconds, and that
    // is already another key.
    EXPECT_EQ(archives.FindByKey("kys", "Main", qor::DateTime(40000.50001)), nullptr);

    TDbAliases aliases;
    int deletes = 0;
    aliases.OnDeleteItem = [&](TCustomModels&, TCustomModel*) { ++deletes; };
    TCustomDbAliase* al = aliases.AddModel();
    al->SetAliasSuite("kys");
    al->SetAliasName("Main");
    // The probe is a separate model that never joins the list, so the match must come from the key
    // values and not from the pointer.
    TDbAliase probe;
    probe.SetAliasSuite("kys");
    probe.SetAliasName("Main");
    aliases.DeleteByModelKey(probe);
    EXPECT_EQ(aliases.Count(), 0);
    EXPECT_EQ(deletes, 1);
}

// --- Storage ---------------------------------------------------------------

class VMDDaoStorage : public ::testing::Test {
protected:
    // Runs before each test on a newly built fixture, so rows and buffered models do not carry
    // over between tests. The parameters must be set before Open, which connects with them.
    void SetUp() override
    {
        storage.Connection().SetConnectParams(db.params());
        storage.Open();
    }
    void TearDown() override { storage.Close(); }

    // Only buffers a new alias in the working list; the row is written by a later ApplyUpdates.
    // That call empties the list, so do not use the returned pointer after it.
    TCustomDbAliase* addAlias(const std::string& name, const std::string& path)
    {
        TCustomDbAliase* a = storage.DbAliases().AddModel();
        a->SetAliasSuite("kys");
        a->SetAliasName(name);
        a->SetAliasPath(path);
        return a;
    }

    // Declared before the storage so that it is destroyed after it: the database outlives the
    // connection that uses it.
    qortest::MetadataDatabase db;
    VMDDao::TStorage storage;
};

// Compares whole statements, runs of spaces included, so a change of layout in the writers shows
// up here as well.
TEST_F(VMDDaoStorage, StatementTextsAreExact)
{
    auto& writer = storage.Writer(VMDDao::TStorage::tsDbAliases);
    TDbAliase a;
    a.SetAliasSuite("kys");
    a.SetAliasName("Main");
    a.SetAliasPath("C:\\Data\\main.fdb");
    EXPECT_EQ(
        writer.BuildInsertSql(a),
        "insert into DB_ALIASES     (ALIAS_SUITE,ALIAS_NAME,ALIAS_PATH)values ('kys','Main','C:\\Data\\main.fdb')");
    // An update is built from the original and the current model. Equal values give an empty text,
    // meaning there is nothing to send, and after the path changes just that column is in the set
    // list.
    TDbAliase b;
    b.CopyValues(a);
    EXPECT_EQ(writer.BuildUpdateSql(a, b), "");
    b.SetAliasPath("C:\\Data\\new.fdb");
    EXPECT_EQ(writer.BuildUpdateSql(a, b),
              "update DB_ALIASES    set ALIAS_PATH = 'C:\\Data\\new.fdb'  where  ALIAS_SUITE = 'kys' and ALIAS_NAME = "
              "'Main'");
    EXPECT_EQ(writer.BuildDeleteSql(a), "delete   from DB_ALIASES  where  ALIAS_SUITE = 'kys' and ALIAS_NAME = 'Main'");

    // With no key columns there is no where clause, so these statements act on all rows of the
    // table.
    auto& os = storage.Writer(VMDDao::TStorage::tsOsOptions);
    TOsOption o1, o2;
    o2.SetTagProperty("x");
    EXPECT_EQ(os.BuildUpdateSql(o1, o2), "update OS_OPTIONS    set TAG_PROPERTY = 'x' ");
    EXPECT_EQ(os.BuildDeleteSql(o1), "delete   from OS_OPTIONS ");

    auto& app = storage.Writer(VMDDao::TStorage::tsAppOptions);
    TAppOption p1, p2;
    // Both models get the same key, which leaves the option value as the one difference and the
    // key columns for the where clause.
    for (TAppOption* p : {&p1, &p2}) {
        p->SetOptSuite("kys");
        p->SetOptApp("cr");
        p->SetOptSection("Main");
        p->SetOptIdent("Key");
    }
    p2.SetOptValue("it's");
    EXPECT_EQ(app.BuildUpdateSql(p1, p2),
              "update APP_OPTIONS    set OPT_VALUE = 'it''s'  where  OPT_SUITE = 'kys' and OPT_APP = 'cr' and "
              "OPT_SECTION = 'Main' and OPT_IDENT = 'Key'");
}

TEST_F(VMDDaoStorage, ApplyWritesInsertsUpdatesAndDeletesByKey)
{
    addAlias("Main", "/data/main.fdb");
    addAlias("Old", "/data/old.fdb");
    addAlias("O'Neil", "/data/o.fdb");
    storage.ApplyUpdates();
    EXPECT_EQ(storage.DbAliases().Count(), 0);  // reset after the apply
    // The column call joins the rows it reads with "|", so one string checks number, content and
    // order.
    EXPECT_EQ(db.column("select ALIAS_NAME from DB_ALIASES order by ALIAS_NAME"), "Main|O'Neil|Old");

    // Loading again is needed because the apply emptied the working list. The changes that follow
    // take three paths: a changed path becomes an update, a removed model a delete, and a changed
    // key an insert plus a delete, so three rows end as two.
    TDbAliases& aliases = storage.LoadAllDbAliases();
    ASSERT_EQ(aliases.Count(), 3);
    aliases.FindByKey("kys", "Main")->SetAliasPath("/data/new.fdb");
    aliases.DeleteByModelKey(*aliases.FindByKey("kys", "Old"));
    aliases.FindByKey("kys", "O'Neil")->SetAliasName("Renamed");  // insert new key, delete old
    storage.ApplyUpdates();
    EXPECT_EQ(db.column("select ALIAS_NAME || '=' || ALIAS_PATH from DB_ALIASES order by ALIAS_NAME"),
              "Main=/data/new.fdb|Renamed=/data/o.fdb");
}

TEST_F(VMDDaoStorage, LoadingTwiceKeepsOneModelPerRowWithItsInMemoryValues)
{
    db.execute("insert into APP_OPTIONS values ('kys','cr','S','I','1')");
    TAppOptions& first = storage.LoadAllAppOptions();
    ASSERT_EQ(first.Count(), 1);
    first.ModelAt(0)->SetOptValue("mine");
    // Changes the row behind the storage's back. The second load meets a key it already holds and
    // must keep the model with "mine", neither overwriting it with "2" nor adding a second one.
    db.execute("update APP_OPTIONS set OPT_VALUE = '2'");
    TAppOptions& second = storage.LoadAllAppOptions();
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(second.Count(), 1);
    EXPECT_EQ(second.ModelAt(0)->OptValue(), "mine");
    // The originals, which an apply compares against, must not be doubled by the second load
    // either.
    EXPECT_EQ(storage.Original(VMDDao::TStorage::tsAppOptions).Count(), 1);
    // A lookup leaves no transaction open.
    EXPECT_FALSE(storage.DefaultTransaction().inTransaction());
}

TEST_F(VMDDaoStorage, FindDbAliaseReadsTheDatabaseNotTheUnwrittenModels)
{
    addAlias("Pending", "/p.fdb");
    // The buffered alias is not in the table yet, so the lookup gives null, and it must leave that
    // alias in the list for a later apply.
    EXPECT_EQ(storage.FindDbAliase("kys", "Pending"), nullptr);
    EXPECT_EQ(storage.DbAliases().Count(), 1);

    db.execute("insert into DB_ALIASES values ('kys','Main','/db.fdb')");
    TCustomDbAliase* main = storage.FindDbAliase("kysx", "Main");
    ASSERT_NE(main, nullptr);
    main->SetAliasPath("/memory.fdb");
    // A repeated lookup returns the model already held, with its unwritten path, and does not
    // refresh it from the row.
    EXPECT_EQ(storage.FindDbAliase("kys", "Main"), main);
    EXPECT_EQ(main->AliasPath(), "/memory.fdb");
}

// Buffers changes for three tables, of which the last holds a bad flag. The alias must not stay in
// the database, no transaction may stay open, and the models must survive, so that correcting the
// flag and applying again is enough.
TEST_F(VMDDaoStorage, AFailingStatementRollsBackTheWholeApplyAndARetrySendsItAgain)
{
    addAlias("Main", "/main.fdb");
    TCustomDbFolder* folder = storage.DbFolders().AddModel();
    folder->SetFolderSuite("kys");
    // A second OS_OPTIONS row with a flag the database's check refuses.
    TCustomOsOption* os = storage.OsOptions().AddModel();
    os->SetEolUsesCr("Y");
    EXPECT_THROW(storage.ApplyUpdates(), fb::Error);
    EXPECT_FALSE(storage.DefaultTransaction().inTransaction());
    EXPECT_EQ(db.column("select count(*) from DB_ALIASES"), "0");
    EXPECT_EQ(storage.DbAliases().Count(), 1);  // kept for a retry
    os->SetEolUsesCr("y");
    os->SetEolUsesLf("n");
    storage.ApplyUpdates();
    EXPECT_EQ(db.column("select ALIAS_NAME from DB_ALIASES"), "Main");
    // One row comes from the creation script and one from the model added here.
    EXPECT_EQ(db.column("select count(*) from OS_OPTIONS"), "2");
}

// The writers build their statements outside the suite's table layer: a text
// the database cannot hold is refused as that layer refuses it, naming the
// field and the characters, on an insert and on an update, and the apply
// writes nothing.
TEST_F(VMDDaoStorage, TextTheDatabaseCannotHoldIsRefusedAndTheApplyWritesNothing)
{
    const auto ansi = [](const char* utf8) { return qor::qStringToAnsi(QString::fromUtf8(utf8)); };
    const std::string path = ansi("/srv/\u0141\u00f3d\u017a/main.fdb");
    const std::string refusal = ansi("Alias Path holds characters the database cannot store: \u0141 \u017a.");
    const auto applyError = [this] {
        try {
            storage.ApplyUpdates();
        } catch (const qor::Exception& e) {
            return std::string(e.what());
        }
        return std::string("<none>");
    };
    // This alias is valid by itself. It is there to show that a refusal of the other one keeps it
    // out of the table too.
    addAlias("Other", "/data/other.fdb");
    addAlias("Main", path);
    EXPECT_EQ(applyError(), refusal);
    EXPECT_EQ(db.column("select count(*) from DB_ALIASES"), "0");
    ASSERT_EQ(storage.DbAliases().Count(), 2);  // kept for a retry

    storage.DbAliases().FindByKey("kys", "Main")->SetAliasPath("/data/main.fdb");
    storage.ApplyUpdates();
    TDbAliases& aliases = storage.LoadAllDbAliases();
    // The same mix for updates: a good change beside a refused one. Both rows must still show
    // their old paths afterwards.
    aliases.FindByKey("kys", "Other")->SetAliasPath("/data/new.fdb");
    aliases.FindByKey("kys", "Main")->SetAliasPath(path);
    EXPECT_EQ(applyError(), refusal);
    EXPECT_EQ(db.column("select ALIAS_NAME || '=' || ALIAS_PATH from DB_ALIASES order by ALIAS_NAME"),
              "Main=/data/main.fdb|Other=/data/other.fdb");
}

// The stamp belongs to the archive's key, so the update and the delete below reach the row only if
// the loaded stamp is written back exactly as it was stored.
TEST_F(VMDDaoStorage, ArchivesKeepTheirStampToTheSecond)
{
    TCustomDbArchive* a = storage.DbArchives().AddModel();
    a->SetAliasSuite("kys");
    a->SetAliasName("Main");
    a->SetArchivePath("/b.fbk");
    a->SetArchiveComment("first");
    a->SetArchiveStamp(qor::DateTime::fromDateTime(2024, 5, 6, 7, 8, 9));
    storage.ApplyUpdates();
    // The text begins at "from"; the storage supplies the select part itself.
    TDbArchives& rows = storage.FetchDbArchivesBySql("from db_archives order by archive_stamp desc");
    ASSERT_EQ(rows.Count(), 1);
    rows.ModelAt(0)->SetArchiveComment("changed");  // shared with the working model
    EXPECT_EQ(storage.DbArchives().ModelAt(0)->ArchiveComment(), "changed");
    storage.ApplyUpdates();
    EXPECT_EQ(db.column("select ARCHIVE_COMMENT from DB_ARCHIVES"), "changed");
    // Fetched again because the apply before it reset the working list, and a model must be in
    // that list before its removal can become a delete.
    storage.FetchDbArchivesBySql("from db_archives");
    storage.DbArchives().DeleteModel(0);
    storage.ApplyUpdates();
    EXPECT_EQ(db.column("select count(*) from DB_ARCHIVES"), "0");
}

TEST_F(VMDDaoStorage, OnlyTheFirstOsOptionsRowIsTaken)
{
    // The creation script has already put one row in the table, so this is the second. Neither
    // lookup may add a model for it, and both return the same pointer.
    db.execute("insert into OS_OPTIONS (PATH_SEPARATOR, TAG_PROPERTY) values (';', 'second')");
    TCustomOsOption* os = storage.FindOsOption();
    ASSERT_NE(os, nullptr);
    EXPECT_EQ(os->FolderSeparator(), "/");
    EXPECT_EQ(os->FirebirdSysdbaPassword(), "unset");
    EXPECT_EQ(storage.FindOsOption(), os);
    EXPECT_EQ(storage.OsOptions().Count(), 1);
}

// Fills an alias, a fetched archive and a new option, then applies the options alone. Just the
// option list is reset; the loaded alias and the fetched result stay until the full apply at the
// end clears them.
TEST_F(VMDDaoStorage, OptionApplyLeavesTheOtherTablesAndTheHeap)
{
    db.execute("insert into DB_ALIASES values ('kys','Main','/db.fdb')");
    db.execute("insert into DB_ARCHIVES values ('kys','Main','2024-01-01 10:00:00','/a.fbk','c')");
    storage.LoadAllDbAliases();
    storage.FetchDbArchivesBySql("from DB_ARCHIVES");
    TCustomAppOption* o = storage.AppOptions().AddModel();
    o->SetOptSuite("kys");
    o->SetOptApp("**");
    o->SetOptSection("S");
    o->SetOptIdent("I");
    o->SetOptValue("V");
    storage.ApplyOptionUpdates();
    EXPECT_EQ(storage.AppOptions().Count(), 0);
    EXPECT_EQ(storage.DbAliases().Count(), 1);
    EXPECT_EQ(storage.HeapCount(), 1);
    EXPECT_EQ(db.column("select OPT_VALUE from APP_OPTIONS"), "V");

    // Without changes an apply commits nothing and still resets.
    storage.ApplyUpdates();
    EXPECT_EQ(storage.DbAliases().Count(), 0);
    EXPECT_EQ(storage.HeapCount(), 0);
}

TEST_F(VMDDaoStorage, OpenDropsBufferedChangesAndCloseOfAClosedStorageIsQuiet)
{
    addAlias("Main", "/main.fdb");
    // Opening a storage that is already open starts it afresh: the alias added above is dropped
    // without being written.
    storage.Open();
    EXPECT_EQ(storage.DbAliases().Count(), 0);
    storage.Close();
    EXPECT_FALSE(storage.Active());
    storage.Close();
    storage.SetActive(true);
    EXPECT_TRUE(storage.Active());
}

// Stands outside the fixture because the fixture's SetUp needs an Open that succeeds. After the
// failure the model lists are not available either, and asking for one throws.
TEST(VMDDaoStorageOpen, AFailedConnectionLeavesTheStorageClosed)
{
    qortest::TempDir dir;
    VMDDao::TStorage storage;
    fb::ConnectParams p;
    p.database = dir.file("missing.fdb");
    p.user = "SYSDBA";
    storage.Connection().SetConnectParams(p);
    EXPECT_THROW(storage.Open(), fb::Error);
    EXPECT_FALSE(storage.Active());
    EXPECT_THROW(storage.DbAliases(), qor::Exception);
}

}  // namespace

namespace {

using qortest::TraceViewer;

TEST_F(VMDDaoStorage, TheAdministratorPasswordNeverReachesTheTrace)
{
    qortest::TempDir dir;
    // The socket path is a setting outside this test, so it is kept here and put back once the
    // trace has been read.
    const std::string saved = qor::traceSocketPath();
    TraceViewer viewer(dir.file("viewer"));
    qor::setTraceSocketPath(dir.file("viewer"));
    TCustomOsOption* os = storage.FindOsOption();
    ASSERT_NE(os, nullptr);
    // Changes the existing row, so the password goes out in an update; the model added after the
    // first apply sends another one in an insert. Both kinds of statement must hide it.
    os->SetFirebirdSysdbaPassword("S3cr3tPw");
    addAlias("Traced", "/traced.fdb");
    storage.ApplyUpdates();
    TCustomOsOption* fresh = storage.OsOptions().AddModel();
    fresh->SetEolUsesCr("n");
    fresh->SetEolUsesLf("y");
    fresh->SetFirebirdSysdbaPassword("N3wS3cr3");
    storage.ApplyUpdates();
    const std::string trace = viewer.drain(200);
    qor::setTraceSocketPath(saved);
    // Shows that statements did reach the viewer. Without this the two absence checks below would
    // also pass on an empty trace.
    EXPECT_NE(trace.find("insert into DB_ALIASES"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("S3cr3tPw"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("N3wS3cr3"), std::string::npos) << trace;
    // Both passwords must have arrived in the table, which proves that they were hidden in the
    // trace and not left out of the statements.
    EXPECT_EQ(db.column("select FIREBIRD_SYSDBA_PASSWORD from OS_OPTIONS order by 1"), "N3wS3cr3|S3cr3tPw");
}

}  // namespace

namespace {

// The creation script makes the tables as the layer describes them: the
// columns in order, with their widths.
TEST(VMDDaoSchema, TheShippedScriptMatchesTheTableDescriptions)
{
    qortest::MetadataDatabase db;
    for (const MdTable* t : {&AppOptionsTable(), &UserOptionsTable(), &DbAliasesTable(), &DbArchivesTable(),
                             &DbFoldersTable(), &OsOptionsTable()}) {
        // Builds one line per table as name and width, for example
        // "ALIAS_SUITE:3|ALIAS_NAME:30|..."; a width of 0 marks a stamp column.
        std::string expected;
        for (const MdColumn& c : t->columns)
            expected += (expected.empty() ? "" : "|") + std::string(c.name) + ":" +
                        (c.width ? std::to_string(c.width) : std::string("stamp"));
        // Builds the same line from Firebird's system tables. Type and length are kept in
        // RDB$FIELDS, reached through the column's field source, and type 35 is a timestamp.
        // System names are padded with blanks, hence the trim, and sorting by position makes a
        // changed column order fail too.
        const std::string actual = db.column(
            "select trim(rf.RDB$FIELD_NAME) || ':' || iif(f.RDB$FIELD_TYPE = 35, 'stamp', f.RDB$CHARACTER_LENGTH) "
            "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where rf.RDB$RELATION_NAME = '" +
            std::string(t->name) + "' order by rf.RDB$FIELD_POSITION");
        EXPECT_EQ(actual, expected) << t->name;
    }
    // The script must leave exactly one row here; other tests look it up or count it without
    // inserting it first.
    EXPECT_EQ(db.column("select count(*) from OS_OPTIONS"), "1");
}

}  // namespace
