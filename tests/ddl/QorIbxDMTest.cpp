// The connection data module and its schema manager against embedded
// databases: scripts and option sections written per test in a program
// folder of their own.
#include "QorIbxDM.h"

#include <gtest/gtest.h>

#include "TraceViewer.h"
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "QorIbxModels.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

using qortest::readFile;
using qortest::writeFile;

// Section of the program options that lists the scripts of schema KYS, one "file=count" line each.
// It has to match the SchemaId given in makeModule.
constexpr const char* kSection = "KYS Schema Manager";

// "create table <prefix><i> (id integer)#" for i in [from, to].
std::string tableStatements(const std::string& prefix, int from, int to)
{
    std::string text;
    // One statement per line, closed by "#". As each statement is one revision, a script made for
    // 1 to 10 adds ten revisions.
    for (int i = from; i <= to; ++i) text += "create table " + prefix + std::to_string(i) + " (id integer)#\r\n";
    return text;
}

// Gives each test a program folder, an empty database and a module. A test writes scripts, lists
// them in the options, calls open() and then looks at the database through db, a connection
// separate from the module's. The order of the members matters: folder needs programDir, program
// needs folder, and module comes after db so that it is destroyed first.
class SchemaManagerTest : public ::testing::Test {
protected:
    qortest::TempDir programDir;
    std::string folder = programDir.path().string() + "/";
    qortest::ScopedProgramOptions program{folder};
    qortest::TempDatabase db;
    std::unique_ptr<TQorIbxDataModule> module;
    // Number of times a module asked for consent. Like marks, it belongs to the fixture and runs
    // on when a test replaces the module.
    int consents = 0;
    std::vector<int32_t> marks;  // StatementMark at each BeforeStatementAction
    std::function<void(int32_t mark)> beforeStatement;

    void SetUp() override { module = makeModule(); }

    // Tests call this again to play the next start of the program on the same database. Both
    // handlers write to the fixture, so the counters cover all modules made this way.
    std::unique_ptr<TQorIbxDataModule> makeModule()
    {
        auto m = std::make_unique<TQorIbxDataModule>();
        m->SchemaId = "KYS";
        // The bool is left untouched, which lets the update go on; a handler refuses by setting it
        // to false.
        m->OnConfirmSchemaUpdate = [this](TQorIbxDataModule&, bool&) { ++consents; };
        // The raw pointer stays good after the unique_ptr is returned, since moving it does not
        // move the module. Capturing m by reference would leave a dangling reference.
        m->BeforeStatementAction().OnExecute = [this, raw = m.get()](TQorAction&) {
            marks.push_back(raw->StatementMark);
            // The mark is stored first, so an attempt is on record even if the test's callback
            // throws.
            if (beforeStatement) beforeStatement(raw->StatementMark);
        };
        return m;
    }

    void script(const std::string& name, const std::string& text) { writeFile(folder + name, text); }
    void list(const std::string& section, const std::string& name, const std::string& value)
    {
        AppOptions()->WriteString(section, name, value);
    }

    // The blanks around SYSDBA are deliberate: the connection has to work with a user name that
    // needs trimming.
    qor::StringList login() const
    {
        qor::StringList l;
        l.add("USERNAME= SYSDBA ");
        l.add("PASSWORD=masterkey");
        l.add("DATABASENAME=" + db.path());
        return l;
    }

    void open() { module->OpenDatabase(login()); }

    // Two scripts of 10 and 5 statements.
    void twoScripts()
    {
        script("a.sql", tableStatements("TA", 1, 10));
        script("b.sql", tableStatements("TB", 1, 5));
        list(kSection, "a.sql", "-1");
        list(kSection, "b.sql", "-1");
    }

    // Reads over the fixture's connection and in a new transaction each time, so it shows only
    // what the module has committed. In revisions()["KYS"] a missing row reads as 0, because the
    // map's operator[] inserts a default.
    std::map<std::string, int> revisions()
    {
        std::map<std::string, int> rows;
        fb::Transaction tr(db.attachment());
        fb::Statement q(tr);
        q.prepare("select revision_name, revision_value from sy_sch_revisions");
        for (q.execute(); !q.eof(); q.next()) rows[q.field(0u).asTrimmedString()] = q.field(1u).asInt32();
        q.close();
        tr.commit();
        return rows;
    }

    // For queries that return a row, such as select count(*): the first field is read without a
    // test for eof.
    int64_t count(const std::string& sql)
    {
        fb::Transaction tr(db.attachment());
        fb::Statement q(tr);
        q.prepare(sql);
        q.execute();
        const int64_t n = q.field(0u).asInt64();
        q.close();
        tr.commit();
        return n;
    }

    // The name must be given in upper case, as Firebird stores unquoted identifiers that way: the
    // table created as "TA1" or "sy_sch_revisions" is found as TA1 or SY_SCH_REVISIONS.
    bool tableExists(const std::string& name)
    {
        return count("select count(*) from rdb$relations where rdb$relation_name = '" + name + "'") == 1;
    }
};

// --- Main paths -----------------------------------------------------------

TEST_F(SchemaManagerTest, NewDatabaseReceivesEveryStatementAndTheRevisionTable)
{
    twoScripts();
    open();
    EXPECT_TRUE(module->IBDatabase.isConnected());
    // 10 statements of a.sql and 5 of b.sql make revision 15. The patch row is written as well, at
    // 0, though no patch is listed.
    EXPECT_EQ(revisions(), (std::map<std::string, int>{{"KYS", 15}, {"KYS_patch", 0}}));
    EXPECT_EQ(module->DataRevision, 15);
    EXPECT_EQ(module->ScriptRevision, 15);
    // Consent is asked once for the whole update, not for each of the 15 statements.
    EXPECT_EQ(consents, 1);
    std::vector<int32_t> expected;
    // A mark is the revision reached before its statement runs, so 15 statements on a new database
    // give 0 to 14.
    for (int i = 0; i < 15; ++i) expected.push_back(i);
    EXPECT_EQ(marks, expected);
    EXPECT_TRUE(tableExists("TA10"));
    EXPECT_TRUE(tableExists("TB5"));

    // The revision table as the manager creates it: key, check and grant.
    EXPECT_EQ(count("select count(*) from rdb$relation_constraints where rdb$relation_name = 'SY_SCH_REVISIONS' and "
                    "((rdb$constraint_name = 'SY_SCH_REVISIONS_PK' and rdb$constraint_type = 'PRIMARY KEY') or "
                    "(rdb$constraint_name = 'SY_SCH_REVISIONS_VALUE_CHK' and rdb$constraint_type = 'CHECK'))"),
              2);
    EXPECT_EQ(count("select count(*) from rdb$user_privileges where rdb$relation_name = 'SY_SCH_REVISIONS' and "
                    "rdb$user = 'PUBLIC' and rdb$privilege = 'S'"),
              1);
    // The check constraint refuses -3, the value DataRevision has while there is no revision table
    // (see RefusedConsentChangesNothing), so a stored revision cannot be mistaken for that state.
    EXPECT_THROW(db.execute("insert into sy_sch_revisions values ('X', -3)"), fb::Error);

    // Counted with -1: the first script's count is kept, the last one's not.
    EXPECT_EQ(AppOptions()->ReadString(kSection, "a.sql", ""), "10");
    // The last script is the one that may still grow. Were its count stored as 5, statements
    // appended later would go unnoticed; SecondOpenAppliesNothingAndAppendedStatementsApplyAlone
    // relies on this.
    EXPECT_EQ(AppOptions()->ReadString(kSection, "b.sql", ""), "-1");
    // The holder lists the counts used for this open, including that of b.sql, which the options
    // do not keep.
    EXPECT_EQ(module->SchemaFilesStrHolder->Strings().text(), "a.sql=10\r\nb.sql=5\r\n");
}

TEST_F(SchemaManagerTest, SecondOpenAppliesNothingAndAppendedStatementsApplyAlone)
{
    twoScripts();
    open();
    // The new module is built before the assignment destroys the old one and with it the old
    // connection.
    module = makeModule();
    // Only marks is cleared. The consent count still holds the 1 of the first open, so the 1
    // expected below means that the second open did not ask.
    marks.clear();
    open();
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(consents, 1);
    EXPECT_FALSE(module->IBTransaction.inTransaction());

    // b.sql grows from 5 to 8 statements: the scripts are now at 10 + 8 = 18 and the data at 15,
    // so just the marks 15, 16 and 17 run.
    script("b.sql", tableStatements("TB", 1, 8));
    module = makeModule();
    open();
    EXPECT_EQ(marks, (std::vector<int32_t>{15, 16, 17}));
    EXPECT_EQ(revisions()["KYS"], 18);
    EXPECT_TRUE(tableExists("TB8"));
}

TEST_F(SchemaManagerTest, UpdatesDisabledLeaveTheDatabaseAlone)
{
    twoScripts();
    // With updates off, the open connects and goes no further: not even the revision table is
    // created, although scripts are listed.
    module->SchemaUpdatesEnabled = false;
    open();
    EXPECT_TRUE(module->IBDatabase.isConnected());
    EXPECT_FALSE(tableExists("SY_SCH_REVISIONS"));
    EXPECT_EQ(module->ConnectedUser(), "SYSDBA");
}

TEST_F(SchemaManagerTest, RefusedConsentChangesNothing)
{
    twoScripts();
    // Replaces the counting handler of makeModule. Both revisions are known by the time consent is
    // asked: -3 stands for a database without a revision table, 15 for the two scripts.
    module->OnConfirmSchemaUpdate = [](TQorIbxDataModule& m, bool& allow) {
        EXPECT_EQ(m.DataRevision, -3);
        EXPECT_EQ(m.ScriptRevision, 15);
        allow = false;
    };
    // A refusal ends the open with EAbort and closes the connection. It comes before the first
    // change, so the revision table is missing too.
    EXPECT_THROW(open(), qor::EAbort);
    EXPECT_FALSE(module->IBDatabase.isConnected());
    EXPECT_FALSE(tableExists("SY_SCH_REVISIONS"));
    EXPECT_FALSE(tableExists("TA1"));
}

// --- Failures and the retry rule ------------------------------------------

class FailingStatementTest : public SchemaManagerTest {
protected:
    // Statement 3 of b.sql (revision 13) inserts a key that PROBE holds.
    void SetUp() override
    {
        // The base class comes first, because it creates the module that the tests open.
        SchemaManagerTest::SetUp();
        db.execute("create table PROBE (id integer not null primary key)");
        db.execute("insert into PROBE values (1)");
        db.execute("insert into PROBE values (2)");
        script("a.sql", tableStatements("TA", 1, 10));
        script("b.sql", tableStatements("TB", 1, 2) + "\r\n/* the probe */\r\ninsert into PROBE values (1)#\r\n" +
                            "insert into PROBE values (2)#\r\n" + tableStatements("TB", 5, 5));
        list(kSection, "a.sql", "-1");
        list(kSection, "b.sql", "-1");
    }
    // Attempts counted per mark, and only for marks given to clearRowAt.
    std::map<int32_t, int> attempts;
    // The row a mark's statement inserts goes away before its attempt number `at`.
    void clearRowAt(int32_t mark, int row, int at)
    {
        // The handler already set is kept and called first, so several calls add up. Attempts are
        // counted from 1 and the row goes just before number `at`: with at = 2 the statement fails
        // once and then succeeds. Two calls for the same mark would share one counter and count
        // each attempt twice.
        beforeStatement = [this, mark, row, at, previous = beforeStatement](int32_t m) {
            if (previous) previous(m);
            if (m == mark && ++attempts[m] == at) db.execute("delete from PROBE where id = " + std::to_string(row));
        };
    }
};

TEST_F(FailingStatementTest, ThreeFailuresOfOneStatementEndTheOpenAtTheLastAppliedRevision)
{
    try {
        open();
        FAIL() << "the open succeeded";
    } catch (const EIbxSqlScriptError& e) {
        EXPECT_EQ(e.fileName(), folder + "b.sql");
        // Counted within the file, from 1: mark 12 less the 10 statements of a.sql is 2, so it is
        // the third statement of b.sql.
        EXPECT_EQ(e.statementNumber(), 3);
        EXPECT_EQ(e.line(), 4);
        EXPECT_NE(std::string(e.what()).find("b.sql"), std::string::npos);
    }
    EXPECT_FALSE(module->IBDatabase.isConnected());
    EXPECT_EQ(module->FailureCount, 3);
    // The same statement is tried three times before the open gives up, and each try passes
    // through BeforeStatementAction.
    EXPECT_EQ(std::vector<int32_t>(marks.end() - 3, marks.end()), (std::vector<int32_t>{12, 12, 12}));
    EXPECT_EQ(consents, 1);
    // The twelve statements before the failing one stay applied and their revision is stored,
    // which is what lets the next open resume at mark 12.
    EXPECT_EQ(revisions()["KYS"], 12);
    EXPECT_TRUE(tableExists("TB2"));
    EXPECT_FALSE(tableExists("TB5"));

    // The next open resumes with the second script's statement 3.
    db.execute("delete from PROBE");
    module = makeModule();
    marks.clear();
    open();
    // With PROBE emptied, both inserts and the last table go through. Nothing before mark 12 is
    // run again.
    EXPECT_EQ(marks, (std::vector<int32_t>{12, 13, 14}));
    EXPECT_EQ(revisions()["KYS"], 15);
}

TEST_F(FailingStatementTest, AStatementThatSucceedsOnRetryOpensWithoutAskingAgain)
{
    // Mark 12 fails once, as row 1 is removed before its second attempt.
    clearRowAt(12, 1, 2);
    // Row 2 is gone before the first attempt of mark 13, so that statement does not fail at all.
    clearRowAt(13, 2, 1);
    open();
    EXPECT_TRUE(module->IBDatabase.isConnected());
    EXPECT_EQ(attempts[12], 2);
    EXPECT_EQ(consents, 1);
    EXPECT_EQ(revisions()["KYS"], 15);
}

TEST_F(FailingStatementTest, AFailureAtAnotherStatementStartsTheCountAgain)
{
    // Statement 13 fails twice, then statement 14 fails twice: never three
    // in a row of one statement.
    clearRowAt(12, 1, 3);
    // Each insert fails twice and passes on its third attempt. That makes four failures in one
    // open, but the limit of three applies to one statement.
    clearRowAt(13, 2, 3);
    open();
    EXPECT_EQ(revisions()["KYS"], 15);
    // The count restarted at the second statement, so it ends at 2 and not at 4. Success does not
    // set it back to 0.
    EXPECT_EQ(module->FailureCount, 2);
}

TEST_F(SchemaManagerTest, ErrorsOutsideTheDatabaseEndTheOpenAtOnce)
{
    // The -1 forces the statements to be counted, and this needs the file.
    list(kSection, "a.sql", "-1");  // no such file
    try {
        open();
        FAIL() << "the open succeeded";
    } catch (const fb::Error&) {
        FAIL() << "a missing file is no database error";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(e.message(), "Unable to find \"" + folder + "a.sql\"");
    }
    // A failure of 1 means there was no second try: the retries are for statements that the
    // database rejects.
    EXPECT_EQ(module->FailureCount, 1);
    EXPECT_FALSE(module->IBDatabase.isConnected());
}

TEST_F(SchemaManagerTest, ConnectionErrorsComeAsTheyAre)
{
    qor::StringList l = login();
    l.setValue("DATABASENAME", db.dir().file("missing.fdb"));
    EXPECT_THROW(module->OpenDatabase(l), fb::Error);
    // The connection fails before any schema work starts, so it neither counts as a failure of the
    // update nor asks for consent.
    EXPECT_EQ(module->FailureCount, 0);
    EXPECT_EQ(consents, 0);
}

// --- Refusals ---------------------------------------------------------------

TEST_F(SchemaManagerTest, DataOfANewerProgramIsRefused)
{
    twoScripts();
    open();
    // Puts the data at 18 while the scripts still reach 15, as if a later program had updated this
    // database.
    db.execute("update sy_sch_revisions set revision_value = 18 where revision_name = 'KYS'");
    module = makeModule();
    try {
        open();
        FAIL() << "the open succeeded";
    } catch (const TQorIbxSchemaManagerException& e) {
        EXPECT_EQ(e.Summary(), "Your data requires a newer version of this application.");
        EXPECT_EQ(e.Detail(), "Data Revision = 18\r\nApp Revision = 15");
    }
    EXPECT_FALSE(module->IBDatabase.isConnected());
    // The refusal leaves the stored revision alone; it is not pulled back to 15.
    EXPECT_EQ(revisions()["KYS"], 18);
}

TEST_F(SchemaManagerTest, ThrottlesAndPrerequisitesCheckOtherSchemas)
{
    twoScripts();
    open();
    // The GL script has two statements. This is the "Child Local = 2" that the prerequisite cases
    // compare with the GL row of the revision table.
    script("gl.sql", tableStatements("GL", 1, 2));
    list("GL Schema Manager", "gl.sql", "-1");
    db.execute("insert into sy_sch_revisions values ('GL', 2)");

    struct Case {
        const char* section;
        const char* value;
        int glRevision;
        const char* summary;
        const char* detail;
    };
    // A throttle sets an upper limit by number: 41 is over 40, so it is refused. A prerequisite
    // ignores its value "x" and wants the GL row to equal the GL script revision 2: a row at 1
    // asks for an update from the earlier version, a row at 3 for a new version of this
    // application.
    const Case cases[] = {
        {"KYS Schema Manager Throttles", "40", 41,
         "Your data has been modified by a newer version of this application.\r\nPlease use the newer version of this "
         "application.",
         "Throttle Data = 41, Throttle Local = 40, Throttle Schema = GL\r\nData Revision = 15, Local Revision = 15, "
         "Schema = KYS"},
        {"KYS Schema Manager Prerequisites", "x", 1,
         "Your data requires an update from the earlier version of this application.\r\nPlease run \"Check for "
         "Updates\" from within the earlier version, then try this operation again.",
         "Child Data = 1, Child Local = 2, Child Schema = GL\r\nData Revision = 15, Local Revision = 15, Schema = KYS"},
        {"KYS Schema Manager Prerequisites", "x", 3,
         "Your data requires a new version of this application.\r\nPlease run \"Check for Updates\", then try this "
         "operation again.",
         "Child Data = 3, Child Local = 2, Child Schema = GL\r\nData Revision = 15, Local Revision = 15, Schema = KYS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // Both sections are emptied, so each case meets only the check it is about.
        AppOptions()->EraseSection("KYS Schema Manager Throttles");
        AppOptions()->EraseSection("KYS Schema Manager Prerequisites");
        list(c.section, "GL", c.value);
        db.execute("update sy_sch_revisions set revision_value = " + std::to_string(c.glRevision) +
                   " where revision_name = 'GL'");
        // Each case needs a new module; the revisions of KYS are equal at 15, so the refusal comes
        // from GL alone.
        module = makeModule();
        try {
            open();
            ADD_FAILURE() << "the open succeeded";
        } catch (const TQorIbxSchemaManagerException& e) {
            EXPECT_EQ(e.Summary(), c.summary);
            EXPECT_EQ(e.Detail(), c.detail);
        }
        EXPECT_FALSE(module->IBDatabase.isConnected());
    }

    // Within the limits: the open goes on.
    AppOptions()->EraseSection("KYS Schema Manager Prerequisites");
    // GL at 2 is under the throttle of 40 and equal to its script revision, so both checks pass
    // together.
    list("KYS Schema Manager Throttles", "GL", "40");
    list("KYS Schema Manager Prerequisites", "GL", "x");
    db.execute("update sy_sch_revisions set revision_value = 2 where revision_name = 'GL'");
    module = makeModule();
    open();
    EXPECT_TRUE(module->IBDatabase.isConnected());
}

// --- Patches ----------------------------------------------------------------

TEST_F(SchemaManagerTest, PatchOfARevisionRunsThenIsUndoneWhenTheNextRevisionComes)
{
    twoScripts();
    script("patch.sql", tableStatements("PA", 1, 4));
    // The value names the schema revision that the patch belongs to. The patch runs once the data
    // is at 15 and has a count of its own, which ends at 4.
    list("KYS Schema Patch", "patch.sql", "15");
    open();
    EXPECT_EQ(revisions(), (std::map<std::string, int>{{"KYS", 15}, {"KYS_patch", 4}}));
    EXPECT_EQ(marks.back(), 15 + 3);  // revision + patch revision in patch mode

    // The program brings revision 16; the patch grew by one statement.
    script("patch.sql", tableStatements("PA", 1, 5));
    // The undo script is written by hand and drops only PA5 and PA1. The tables it does not name
    // stay, hence PA4 is still expected at the end.
    script("undo.sql", "drop table PA5#\r\ndrop table PA1#\r\n");
    list("KYS Schema PatchUndo", "undo.sql", "15");
    script("b.sql", tableStatements("TB", 1, 6));
    std::vector<std::string> files;
    module = makeModule();
    // Notes the script of each statement by its name without the folder. The lambda reads the
    // fixture's module when it runs, which is the new one by then.
    beforeStatement = [&](int32_t) { files.push_back(module->Interpreter->FileName().substr(folder.size())); };
    open();
    // The patch is first brought up to date with its fifth statement, so that the undo script
    // finds all it has to drop. Both undo statements follow, and only then does revision 16 from
    // b.sql run.
    EXPECT_EQ(files, (std::vector<std::string>{"patch.sql", "undo.sql", "undo.sql", "b.sql"}));
    // The patch count returns to 0, as revision 16 has no patch yet.
    EXPECT_EQ(revisions(), (std::map<std::string, int>{{"KYS", 16}, {"KYS_patch", 0}}));
    EXPECT_FALSE(tableExists("PA5"));
    EXPECT_FALSE(tableExists("PA1"));
    EXPECT_TRUE(tableExists("PA4"));
    EXPECT_TRUE(tableExists("TB6"));
}

TEST_F(SchemaManagerTest, ADatabaseWithANewerPatchIsRefused)
{
    twoScripts();
    open();
    // No patch section is listed, so the program's patch revision is 0 and the 2 in the data is
    // ahead of it. The schema revisions agree at 15, so the patch alone causes the refusal.
    db.execute("update sy_sch_revisions set revision_value = 2 where revision_name = 'KYS_patch'");
    module = makeModule();
    try {
        open();
        FAIL() << "the open succeeded";
    } catch (const TQorIbxSchemaManagerException& e) {
        EXPECT_EQ(e.Summary(), "Your data requires a newer version of this application.");
        EXPECT_EQ(e.Detail(), "Schema Revision 15, Data Patch Revision = 2\r\nApp Patch Revision = 0");
    }
}

// --- Script revision and patch files ----------------------------------------

TEST_F(SchemaManagerTest, ScriptRevisionCountsOnlyWhatItMust)
{
    script("a.sql", tableStatements("TA", 1, 10));
    script("b.sql", tableStatements("TB", 1, 5));
    script("c.sql", tableStatements("TC", 1, 2));
    // The lines written to the section, the revision they must add up to, and the values the
    // section must hold afterwards.
    struct Case {
        std::vector<std::pair<const char*, const char*>> lines;
        int32_t revision;
        std::vector<std::pair<const char*, const char*>> stored;
    };
    const Case cases[] = {
        // A positive count is trusted, also for the last line.
        {{{"a.sql", "-1"}, {"b.sql", "3"}}, 13, {{"a.sql", "10"}, {"b.sql", "3"}}},
        // -2 is counted at every open and never stored.
        {{{"a.sql", "-2"}, {"b.sql", "-2"}, {"c.sql", "-1"}}, 17, {{"a.sql", "-2"}, {"b.sql", "-2"}, {"c.sql", "-1"}}},
        // Unreadable counts are counted like -1.
        {{{"a.sql", "ten"}, {"c.sql", "x"}}, 12, {{"a.sql", "10"}, {"c.sql", "x"}}},
    };
    for (const Case& c : cases) {
        // Names the failing case by its expected revision, which differs in each of them.
        SCOPED_TRACE(c.revision);
        AppOptions()->EraseSection(kSection);
        // An entry named Revision is no script: its 99 is not added to the sum, and the call
        // removes the entry, as checked at the end of the loop.
        AppOptions()->WriteString(kSection, "Revision", "99");
        for (const auto& [name, value] : c.lines) list(kSection, name, value);
        // First case: 10 counted + 3 listed = 13, although b.sql holds 5 statements. Second: 10 +
        // 5 + 2 = 17. Third: 10 + 2 = 12.
        EXPECT_EQ(module->ScriptRevisionOf("KYS", false), c.revision);
        for (const auto& [name, value] : c.stored) EXPECT_EQ(AppOptions()->ReadString(kSection, name, ""), value);
        EXPECT_FALSE(AppOptions()->ValueExists(kSection, "Revision"));
    }

    // No section: the schema's own script, counted.
    script("GL.sql", tableStatements("GL", 1, 7));
    // Without a section the file is named after the schema, here GL.sql, and its seven statements
    // are counted.
    EXPECT_EQ(module->ScriptRevisionOf("GL", true), 7);
    // The holder now lists this schema only; the files of the earlier calls are gone from it.
    EXPECT_EQ(module->SchemaFilesStrHolder->Strings().text(), "GL.sql=7\r\n");
}

TEST_F(SchemaManagerTest, PatchFileIsTheLastLineOfTheRevision)
{
    list("KYS Schema Patch", "p1.sql", "15");
    list("KYS Schema Patch", "p2.sql", "16");
    list("KYS Schema Patch", "p3.sql", "15");
    // A value that is no number counts as revision 0, which is why p4.sql is found for 0 below.
    list("KYS Schema Patch", "p4.sql", "zero");
    // Two lines name revision 15, p1.sql and p3.sql, and the later one wins.
    EXPECT_EQ(module->PatchFileFor("KYS Schema Patch", 15), "p3.sql");
    EXPECT_EQ(module->PatchFileFor("KYS Schema Patch", 16), "p2.sql");
    EXPECT_EQ(module->PatchFileFor("KYS Schema Patch", 0), "p4.sql");
    // A revision without a patch gives an empty name, not an exception.
    EXPECT_EQ(module->PatchFileFor("KYS Schema Patch", 17), "");
}

// --- Connection list, structure check, settings ------------------------------

TEST_F(SchemaManagerTest, ConnectionListValues)
{
    // Only the connection values matter here, so the schema update is kept out of the way.
    module->SchemaUpdatesEnabled = false;
    qor::StringList l;
    // The keys come in mixed case and out of order, and they are still recognised.
    l.add("username=  sysdba  ");
    // A password of blanks only becomes an empty one.
    l.add("PASSWORD=   ");
    l.add("Role= r_clerk ");
    l.add("ALIASNAME= Town Hall ");
    l.add("DATABASENAME= " + db.path() + " ");
    module->OpenDatabase(l);
    EXPECT_EQ(module->IBDatabase.params().user, "sysdba");
    EXPECT_EQ(module->IBDatabase.params().password, "");
    EXPECT_EQ(module->IBDatabase.params().role, "r_clerk");
    EXPECT_EQ(module->IBDatabase.params().database, db.path());
    // The alias is the exception: it keeps its blanks, while user, password, role and database are
    // trimmed.
    EXPECT_EQ(module->AliasName, " Town Hall ");
    // The parameters keep "sysdba" as typed; ConnectedUser gives the name in upper case.
    EXPECT_EQ(module->ConnectedUser(), "SYSDBA");
    module->CloseDatabase();
    EXPECT_FALSE(module->IBDatabase.isConnected());
}

class OldStructureModule : public TQorIbxDataModule {
protected:
    // Stands in for a database file of structure 10, which the engine used here would not create.
    int OnDiskStructureMajorVersion() override { return 10; }
};

TEST_F(SchemaManagerTest, OldOnDiskStructureWarnsOrFails)
{
    twoScripts();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    // The scripted answer closes the warning, so the test needs no user. One answer is enough, as
    // one message is expected in the whole test.
    presenter.QueueAnswer(mrOk);
    {
        OldStructureModule old;
        old.SchemaId = "KYS";
        old.OpenDatabase(login());
        ASSERT_EQ(presenter.Messages.size(), 1u);
        EXPECT_EQ(presenter.Messages[0].Text, TQorIbxDataModule::OnDiskStructureMessage);
        EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(presenter.Messages[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
        // After the warning the open goes on and applies all 15 statements.
        EXPECT_EQ(old.DataRevision, 15);
    }
    OldStructureModule strict;
    // In strict mode the finding is thrown as an exception instead of shown, so the number of
    // messages stays at 1.
    strict.StrictStructureCheck = true;
    try {
        strict.OpenDatabase(login());
        FAIL() << "the open succeeded";
    } catch (const qor::Exception& e) {
        EXPECT_EQ(e.message(),
                  "It has been detected this database is in need of optimization by performing a backup and restore "
                  "of the database. This should be done periodically as a matter of proper database maintenance.  "
                  "Please call if you need help doing this.");
    }
    EXPECT_TRUE(strict.IBDatabase.isConnected());  // the caller frees the module
    EXPECT_EQ(presenter.Messages.size(), 1u);

    // This engine writes a current structure: no message at all.
    module->SchemaUpdatesEnabled = false;
    // The fixture's module reports the real structure of the database, in contrast to the two
    // modules above.
    open();
    EXPECT_EQ(presenter.Messages.size(), 1u);
}

TEST_F(SchemaManagerTest, CreationReadsTheSchemaManagerSection)
{
    EXPECT_EQ(module->Interpreter->FileName(), folder + "cr.sql");
    EXPECT_FALSE(module->Interpreter->TagCountsInFiles());
    AppOptions()->WriteString("Schema Manager", "TagLineCount", "abc");
    // Each temporary module reads the options when it is created, so a changed setting shows only
    // in a module made after it. "abc" is no number and leaves the switch off; -1 turns it on.
    EXPECT_FALSE(TQorIbxDataModule().Interpreter->TagCountsInFiles());
    AppOptions()->WriteString("Schema Manager", "TagLineCount", "-1");
    EXPECT_TRUE(TQorIbxDataModule().Interpreter->TagCountsInFiles());
    EXPECT_EQ(TQorIbxDataModule().SchemaId, "CR");
    AppOptions()->WriteString("Schema Manager", "RootSchema", "vaq");
    TQorIbxDataModule m;
    // The root schema is taken over in the case it was written, while the default is "CR".
    EXPECT_EQ(m.SchemaId, "vaq");
    // The function returns the module created last, even though the fixture's module still exists.
    EXPECT_EQ(QorIbxDataModule(), &m);
    EXPECT_EQ(m.ActionList[2].Name, "BeforeExecutionAction");
    EXPECT_EQ(m.ActionList[4].Category, "Schema");
}

TEST(DataFolders, SettingsGetOneTrailingSeparator)
{
    qortest::ScopedProgramOptions program(qortest::ProgramFolder());
    const std::string fallback = DefaultDataFolder();
    // 12 is the length of "/VELNOR/DATA", so this compares the end of the path whatever folder
    // comes before it.
    EXPECT_EQ(fallback.substr(fallback.size() - 12), "/VELNOR/DATA");
    // The default has no separator at its end; the setting adds one, so that a file name can be
    // appended directly.
    EXPECT_EQ(DataFolderSetting(), fallback + "/");
    EXPECT_EQ(UncDataFolderSetting(), fallback + "/");
    // A separator is added only where there is none: "/srv/data" gains one, while "/srv/data/" and
    // "server:/" stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"/srv/data", "/srv/data/"}, {"/srv/data/", "/srv/data/"}, {"server:/", "server:/"}};
    for (const auto& [value, expected] : cases) {
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", value);
        AppOptions()->WriteString("QorIbxDM", "UNCDataPath", value);
        EXPECT_EQ(DataFolderSetting(), expected);
        EXPECT_EQ(UncDataFolderSetting(), expected);
    }
}

// --- SQL trace ------------------------------------------------------------------

using qortest::TraceViewer;

// The trace settings live in the user options and the socket path is global to the process, so the
// fixture saves both, points them at its own folder and puts them back. The settings must be
// written before a test creates its module, as the module fixes categories and file at creation.
class SqlTraceTest : public ::testing::Test {
protected:
    qortest::TempDir dir;
    qortest::TempDatabase db;
    std::string savedSocket = qor::traceSocketPath();
    // Empty if no user options are open; TearDown then leaves them closed.
    std::string savedUserFile = UserOptions() ? UserOptions()->FileName() : std::string();
    // The window end of the trace: it takes the place of the viewer at the socket path set in
    // SetUp, and drain() returns what has arrived.
    TraceViewer viewer{dir.file("viewer")};
    std::string traceFile = dir.file("trace.txt");

    void SetUp() override
    {
        qor::setTraceSocketPath(dir.file("viewer"));
        OpenUserOptions(dir.file("user.ini"));
        WriteTraceEnableInterbaseTrace(true);
        // These two settings turn into the flags tfQExecute and tfStmt; the other categories stay
        // off.
        WriteTraceExecuteQuery(true);
        WriteTraceAllSQL(true);
        WriteTraceOutputFile(traceFile);
    }
    void TearDown() override
    {
        // The test's options are closed before the saved file is opened again, so later tests do
        // not write into a folder that is about to go.
        CloseUserOptions();
        if (!savedUserFile.empty()) OpenUserOptions(savedUserFile);
        qor::setTraceSocketPath(savedSocket);
    }
    qor::StringList login() const
    {
        qor::StringList l;
        l.add("USERNAME=SYSDBA");
        l.add("PASSWORD=masterkey");
        l.add("DATABASENAME=" + db.path());
        return l;
    }
};

TEST_F(SqlTraceTest, LinesGoToTheFileAndTheWindowWithoutPasswords)
{
    writeFile(traceFile, "old content\r\n");
    TQorIbxDataModule m;
    EXPECT_EQ(readFile(traceFile), "");  // emptied at creation
    EXPECT_EQ(m.TraceFlags(),
              (TQorIbxDataModule::TTraceFlags{TQorIbxDataModule::tfQExecute, TQorIbxDataModule::tfStmt}));
    m.SchemaUpdatesEnabled = false;
    m.OpenDatabase(login());
    // Throws away the lines sent while opening, so the window text read later covers only the
    // statements below.
    viewer.drain();
    m.IBDatabase.executeImmediate("create table T1 (id integer)");
    // The true marks the statement as secret: its text must not reach the trace, though nothing in
    // it mentions a password.
    m.IBDatabase.executeImmediate("alter table T1 add secret varchar(10) default 'hunter2'", true);
    // No mark here: the word password in the text is enough to have the whole statement hidden,
    // table name included.
    m.IBDatabase.executeImmediate("create table T_PW (password varchar(10))");
    EXPECT_EQ(m.ConnectedUser(), "SYSDBA");

    const std::string file = readFile(traceFile);
    EXPECT_NE(file.find("[Statement] create table T1 (id integer)\r\n"), std::string::npos);
    EXPECT_NE(file.find("[Execute] select user from RDB$DATABASE\r\n"), std::string::npos);
    EXPECT_EQ(file.find("hunter2"), std::string::npos);
    EXPECT_EQ(file.find("T_PW"), std::string::npos);
    // A hidden statement still leaves a line, with this fixed text in place of the SQL.
    EXPECT_NE(file.find(TQorIbxModelsStorage::HiddenTraceText), std::string::npos);
    EXPECT_EQ(file.find("[Connect]"), std::string::npos);  // a category not asked for
    const std::string window = viewer.drain();
    EXPECT_NE(window.find("[Statement] create table T1 (id integer)"), std::string::npos);
    EXPECT_EQ(window.find("hunter2"), std::string::npos);

    // SendOutputTo takes effect at once; switching the trace off too.
    SendTraceToWindow();
    // The same module goes on tracing: the target is looked up for each line, unlike the
    // categories and the file.
    m.IBDatabase.executeImmediate("create table T2 (id integer)");
    EXPECT_EQ(readFile(traceFile).find("T2"), std::string::npos);
    EXPECT_NE(viewer.drain().find("create table T2"), std::string::npos);
    SendTraceToFile();
    m.IBDatabase.executeImmediate("create table T3 (id integer)");
    EXPECT_NE(readFile(traceFile).find("create table T3"), std::string::npos);
    EXPECT_EQ(viewer.drain().find("create table T3"), std::string::npos);
    WriteTraceEnableInterbaseTrace(false);
    // The trace was switched off after this module was created and it stops at once. The reverse
    // does not hold, as NoTraceWhenSwitchedOffAtCreation shows.
    m.IBDatabase.executeImmediate("create table T4 (id integer)");
    EXPECT_EQ(readFile(traceFile).find("T4"), std::string::npos);
}

TEST_F(SqlTraceTest, NoTraceWhenSwitchedOffAtCreation)
{
    WriteTraceEnableInterbaseTrace(false);
    TQorIbxDataModule m;
    // The single categories are still on in the options, but the main switch overrides them when
    // the flags are built.
    EXPECT_TRUE(m.TraceFlags().empty());
    m.SchemaUpdatesEnabled = false;
    m.OpenDatabase(login());
    WriteTraceEnableInterbaseTrace(true);  // categories and file are fixed at creation
    m.IBDatabase.executeImmediate("create table T1 (id integer)");
    // SetUp only stored the name of the trace file, so its absence shows that the module neither
    // emptied nor wrote it.
    EXPECT_FALSE(std::filesystem::exists(traceFile));
}

TEST_F(SqlTraceTest, SettingsKeysAndDefaults)
{
    CloseUserOptions();
    // A new options file, so the values written by SetUp are out of reach and the defaults show.
    OpenUserOptions(dir.file("fresh.ini"));
    EXPECT_FALSE(ReadTraceEnableInterbaseTrace());
    // With no SendOutputTo entry the trace goes to both targets.
    EXPECT_TRUE(TraceGoesToFile());
    EXPECT_TRUE(TraceGoesToWindow());
    // The default trace file lies beside the user options file.
    EXPECT_EQ(ReadTraceOutputFile(), dir.path().string() + "/trace.txt");
    UserOptions()->WriteString("InterbaseTrace", "SendOutputTo", "file");  // case matters
    // A value that matches no known target selects neither, so the trace goes nowhere and does not
    // fall back to the default.
    EXPECT_FALSE(TraceGoesToFile());
    EXPECT_FALSE(TraceGoesToWindow());
    SendTraceToFile();
    WriteTraceFetches(true);
    WriteTraceBlobIO(true);
    // The file is read while the options are still open, so each setting has to be on disk as soon
    // as it is written. Switches are stored as 1.
    const std::string ini = readFile(dir.file("fresh.ini"));
    EXPECT_NE(ini.find("SendOutputTo=FILE"), std::string::npos);
    EXPECT_NE(ini.find("Fetches=1"), std::string::npos);
    EXPECT_NE(ini.find("BlobIO=1"), std::string::npos);
}

}  // namespace
