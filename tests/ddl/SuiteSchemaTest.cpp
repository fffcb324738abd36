// The suite database as the program makes it: the build's program folder
// (App.ism and the schema scripts) and the schema manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptParser.h"
#include "QorIbxAuthDM.h"
#include "QorIbxDM.h"
#include "SchemaTestDb.h"
#include "SuiteSchemaEarlierRelease.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace {

namespace fs = std::filesystem;

// The statements of the scripts App.ism lists for KYS, from the program folder.
int32_t listedStatements()
{
    qor::StringList lines;
    AppOptions()->ReadSectionValues("KYS Schema Manager", lines);
    int32_t total = 0;
    for (int i = 0; i < lines.count(); ++i)
        total +=
            static_cast<int32_t>(ParseSqlScript(qortest::readFile(qortest::ProgramFolder() + lines.nameAt(i))).size());
    return total;
}

qor::StringList loginTo(const std::string& path)
{
    qor::StringList login;
    login.add("USERNAME=SYSDBA");
    login.add("DATABASENAME=" + path);
    return login;
}

TEST(SuiteSchema, AppIsmListsTheInstalledScripts)
{
    qortest::ScopedProgramOptions program;
    EXPECT_EQ(AppOptions()->ReadString("Schema Manager", "RootSchema", ""), "KYS");
    qor::StringList lines;
    AppOptions()->ReadSectionValues("KYS Schema Manager", lines);
    ASSERT_GE(lines.count(), 1);
    EXPECT_EQ(lines[0], "kys-tables.sql=-2");
    for (int i = 0; i < lines.count(); ++i) {
        EXPECT_TRUE(fs::exists(qortest::ProgramFolder() + lines.nameAt(i))) << lines.nameAt(i);
        EXPECT_EQ(lines.valueFromIndex(i), "-2");
    }
    TQorIbxDataModule module;
    EXPECT_EQ(module.SchemaId, "KYS");
}

TEST(SuiteSchema, NewDatabaseReachesTheCurrentRevisionAndASecondRunAppliesNothing)
{
    qortest::SchemaDatabase db(true);
    qortest::ScopedProgramOptions program;
    EXPECT_EQ(db.revision(), listedStatements());

    TQorIbxDataModule module;
    int statements = 0;
    int consents = 0;
    module.BeforeStatementAction().OnExecute = [&](TQorAction&) { ++statements; };
    module.OnConfirmSchemaUpdate = [&](TQorIbxDataModule&, bool&) { ++consents; };
    module.OpenDatabase(loginTo(db.path()));
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(consents, 0);
    EXPECT_EQ(module.DataRevision, module.ScriptRevision);

    // The tables of the scripts are there, ready for the storage.
    fb::Transaction tr(db.attachment());
    fb::Statement q(tr);
    q.prepare("select count(*) from rdb$relations where rdb$relation_name in ('CR_RECEIPTS', 'SY_SCH_REVISIONS')");
    q.execute();
    EXPECT_EQ(q.field(0u).asInt32(), 2);
    q.close();
    tr.commit();

    // Further databases of the process are copies of the first one built.
    qortest::SchemaDatabase copy;
    EXPECT_EQ(copy.revision(), listedStatements());
}

// Every definition the catalogue holds of the database's own objects (no
// internal numbers), the value of each generator and the row count of each
// table, one line each, sorted.
std::vector<std::string> suiteSchemaCatalogue(fb::Attachment& attachment)
{
    static const char* const queries[] = {
        "select 'relation', r.rdb$relation_name, r.rdb$relation_type, r.rdb$owner_name, r.rdb$view_source "
        "from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0",
        "select 'column', rf.rdb$relation_name, rf.rdb$field_position, rf.rdb$field_name, rf.rdb$field_source, "
        "rf.rdb$null_flag, rf.rdb$default_source, rf.rdb$collation_id, f.rdb$field_type, f.rdb$field_sub_type, "
        "f.rdb$field_length, f.rdb$field_scale, f.rdb$field_precision, f.rdb$character_length, "
        "f.rdb$character_set_id, f.rdb$null_flag, f.rdb$default_source, f.rdb$validation_source, "
        "f.rdb$computed_source from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
        "rf.rdb$field_source where coalesce(rf.rdb$system_flag, 0) = 0",
        "select 'index', i.rdb$index_name, i.rdb$relation_name, i.rdb$unique_flag, i.rdb$index_type, "
        "i.rdb$index_inactive, i.rdb$foreign_key, i.rdb$expression_source, "
        "(select list(trim(s.rdb$field_name), ',') from (select s.rdb$field_name from rdb$index_segments s "
        "where s.rdb$index_name = i.rdb$index_name order by s.rdb$field_position) s) "
        "from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0",
        "select 'constraint', c.rdb$constraint_name, c.rdb$constraint_type, c.rdb$relation_name, c.rdb$index_name, "
        "r.rdb$const_name_uq, r.rdb$update_rule, r.rdb$delete_rule from rdb$relation_constraints c "
        "left join rdb$ref_constraints r on r.rdb$constraint_name = c.rdb$constraint_name",
        "select 'check', cc.rdb$constraint_name, cc.rdb$trigger_name from rdb$check_constraints cc",
        "select 'trigger', t.rdb$trigger_name, t.rdb$relation_name, t.rdb$trigger_sequence, t.rdb$trigger_type, "
        "t.rdb$trigger_inactive, t.rdb$trigger_source from rdb$triggers t where coalesce(t.rdb$system_flag, 0) = 0",
        "select 'procedure', p.rdb$procedure_name, p.rdb$procedure_type, p.rdb$procedure_source "
        "from rdb$procedures p where coalesce(p.rdb$system_flag, 0) = 0",
        "select 'parameter', pp.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number, "
        "pp.rdb$parameter_name, pp.rdb$field_source, pp.rdb$null_flag, pp.rdb$default_source "
        "from rdb$procedure_parameters pp where coalesce(pp.rdb$system_flag, 0) = 0",
        "select 'function', f.rdb$function_name, f.rdb$module_name, f.rdb$entrypoint, f.rdb$function_source "
        "from rdb$functions f where coalesce(f.rdb$system_flag, 0) = 0",
        "select 'exception', e.rdb$exception_name, e.rdb$message from rdb$exceptions e "
        "where coalesce(e.rdb$system_flag, 0) = 0",
        "select 'privilege', p.rdb$user, p.rdb$grantor, p.rdb$privilege, p.rdb$grant_option, p.rdb$relation_name, "
        "p.rdb$field_name, p.rdb$user_type, p.rdb$object_type from rdb$user_privileges p "
        "where p.rdb$relation_name not starting with 'RDB$' and p.rdb$relation_name not starting with 'MON$' "
        "and p.rdb$relation_name not starting with 'SEC$'",
    };
    std::vector<std::string> lines;
    fb::Transaction tr(attachment);
    tr.start();
    auto read = [&](const std::string& sql) {
        fb::Statement q(tr);
        q.prepare(sql);
        for (q.open(); !q.eof(); q.next()) {
            std::string line;
            for (unsigned i = 0; i < q.fieldCount(); ++i) line += (i ? "|" : "") + q.field(i).asTrimmedString();
            lines.push_back(line);
        }
        q.close();
    };
    for (const char* sql : queries) read(sql);
    std::vector<std::string> tables, generators;
    {
        fb::Statement q(tr);
        q.prepare(
            "select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and "
            "rdb$view_blr is null");
        for (q.open(); !q.eof(); q.next()) tables.push_back(q.field(0u).asString());
        q.close();
        q.prepare("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0");
        for (q.open(); !q.eof(); q.next()) generators.push_back(q.field(0u).asString());
        q.close();
    }
    for (const std::string& table : tables) read("select 'rows', '" + table + "', count(*) from \"" + table + "\"");
    for (const std::string& generator : generators)
        read("select 'generator', '" + generator + "', gen_id(\"" + generator + "\", 0) from rdb$database");
    tr.commit();
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The commits of a connection, counted from its trace.
class CommitCount {
public:
    explicit CommitCount(fb::Attachment& attachment) : attachment_(attachment)
    {
        id_ = attachment_.addTraceHook([this](const fb::TraceEvent& event) {
            if (event.kind == fb::TraceKind::Transaction && event.text == "Commit") ++commits_;
        });
    }
    ~CommitCount() { attachment_.removeTraceHook(id_); }
    int commits() const { return commits_; }

private:
    fb::Attachment& attachment_;
    int id_ = 0;
    int commits_ = 0;
};

TEST(SuiteSchema, ANewDatabaseIsMadeInFewTransactionsWithTheSchemaOfTheUpgradePath)
{
    qortest::ScopedProgramOptions program;
    qortest::TempDir dir;
    const int32_t statements = listedStatements();
    auto create = [&](const std::string& path) {
        fb::Attachment creator;
        fb::ConnectParams p;
        p.database = path;
        p.user = "SYSDBA";
        creator.createDatabase(p, 4096, "ISO8859_1", false);
    };
    // The way every database was made before: a revision table from the
    // start, so that each statement is a revision committed on its own, as
    // an upgrade applies them.
    const std::string upgraded = dir.file("upgraded.fdb");
    create(upgraded);
    {
        fb::Attachment a;
        fb::ConnectParams p;
        p.database = upgraded;
        p.user = "SYSDBA";
        a.connect(p);
        a.executeImmediate(TQorIbxDataModule::CreateSchemaSql);
        a.executeImmediate(TQorIbxDataModule::GrantSchemaSql);
        a.executeImmediate("insert into sy_sch_revisions(revision_name, revision_value) values ('KYS', 0)");
    }
    const std::string fresh = dir.file("fresh.fdb");
    create(fresh);

    std::vector<std::string> catalogues[2];
    int commits[2] = {};
    int steps[2] = {};
    for (int i = 0; i < 2; ++i) {
        TQorIbxDataModule module;
        module.AfterStatementAction().OnExecute = [&steps, i](TQorAction&) { ++steps[i]; };
        CommitCount count(module.IBDatabase);
        module.OpenDatabase(loginTo(i == 0 ? upgraded : fresh));
        EXPECT_EQ(module.DataRevision, statements);
        commits[i] = count.commits();
        catalogues[i] = suiteSchemaCatalogue(module.IBDatabase);
        module.CloseDatabase();
    }
    // Every statement is still a step of the progress.
    EXPECT_EQ(steps[0], statements);
    EXPECT_EQ(steps[1], statements);
    EXPECT_GE(commits[0], statements);
    EXPECT_LT(commits[1], statements / 5) << "of " << statements << " statements";
    ASSERT_GT(catalogues[0].size(), 5000u);
    EXPECT_EQ(catalogues[1], catalogues[0]);
    if (catalogues[1] != catalogues[0]) {
        std::vector<std::string> onlyUpgraded, onlyFresh;
        std::set_difference(catalogues[0].begin(), catalogues[0].end(), catalogues[1].begin(), catalogues[1].end(),
                            std::back_inserter(onlyUpgraded));
        std::set_difference(catalogues[1].begin(), catalogues[1].end(), catalogues[0].begin(), catalogues[0].end(),
                            std::back_inserter(onlyFresh));
        for (size_t k = 0; k < std::min<size_t>(onlyUpgraded.size(), 10); ++k)
            ADD_FAILURE() << "only upgraded: " << onlyUpgraded[k];
        for (size_t k = 0; k < std::min<size_t>(onlyFresh.size(), 10); ++k)
            ADD_FAILURE() << "only new: " << onlyFresh[k];
    }
}

TEST(SuiteSchema, AnOlderDatabaseIsUpgraded)
{
    // An older program: the first script with only its first 40 statements.
    qortest::TempDir older;
    const std::string olderFolder = older.path().string() + "/";
    for (const auto& entry : fs::directory_iterator(qortest::ProgramFolder()))
        if (entry.path().extension() == ".sql" || entry.path().extension() == ".ism")
            fs::copy_file(entry.path(), olderFolder + entry.path().filename().string());
    const std::string tables = qortest::readFile(olderFolder + "kys-tables.sql");
    size_t cut = 0;
    for (int i = 0; i < 40; ++i) cut = tables.find("#\n", cut) + 2;
    qortest::writeFile(olderFolder + "kys-tables.sql", tables.substr(0, cut));

    qortest::TempDir dir;
    const std::string path = dir.file("older.fdb");
    {
        fb::Attachment creator;
        fb::ConnectParams p;
        p.database = path;
        p.user = "SYSDBA";
        creator.createDatabase(p, 4096, "ISO8859_1", false);
    }
    {
        qortest::ScopedProgramOptions program(olderFolder);
        AppOptions()->EraseSection("KYS Schema Manager");
        AppOptions()->WriteString("KYS Schema Manager", "kys-tables.sql", "-1");
        TQorIbxDataModule module;
        module.OpenDatabase(loginTo(path));
        EXPECT_EQ(module.DataRevision, 40);
    }
    qortest::ScopedProgramOptions program;
    TQorIbxDataModule module;
    std::vector<int32_t> marks;
    module.BeforeStatementAction().OnExecute = [&](TQorAction&) { marks.push_back(module.StatementMark); };
    module.OpenDatabase(loginTo(path));
    EXPECT_EQ(module.DataRevision, listedStatements());
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front(), 40);
    EXPECT_EQ(static_cast<int32_t>(marks.size()), listedStatements() - 40);
    module.IBDatabase.dropDatabase();
}

// The statements of an INI schema script, each as its words joined by one
// blank; blank lines and "rem" lines are no statements.
std::vector<std::string> iniScriptStatements(const std::string& script)
{
    std::vector<std::string> statements;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, statement;
        while (words >> word) statement += (statement.empty() ? "" : " ") + word;
        std::string verb = statement.substr(0, statement.find(' '));
        std::transform(verb.begin(), verb.end(), verb.begin(), ::tolower);
        if (!statement.empty() && verb != "rem") statements.push_back(statement);
    }
    return statements;
}

// The application option files of released builds, named by the schema
// revision their scripts reach: the builds' own App.ism, as offices that
// installed them keep their option files. Up to the release at 1023, a
// script's line was placed among the others above; from 1024 on, every
// release's statements are the first statements of the next. (Before the
// build of 727, scripts already listed still changed their counts of
// statements: their databases hold other statements at the same revisions.)
const std::vector<int32_t> kReleasedRevisions{727, 1017, 1023, 1024};
constexpr int32_t kFirstReleaseInOrder = 1024;

std::string releasedAppScript(int32_t revision)
{
    return qortest::readFile(std::string(QOR_RELEASED_FOLDER) + "/App-" + std::to_string(revision) + ".ism");
}

// An option file runs each statement once, by its number, so a release's
// statements stay the first statements of every later App.ism; the scripts
// a release lists keep their statements, so they still reach its revision.
TEST(SuiteSchema, EveryReleasedStatementKeepsItsPlace)
{
    const std::vector<std::string> today = iniScriptStatements(qortest::readFile(qortest::ProgramFolder() + "App.ism"));
    for (int32_t revision : kReleasedRevisions) {
        SCOPED_TRACE("the release at revision " + std::to_string(revision));
        const std::vector<std::string> released = iniScriptStatements(releasedAppScript(revision));
        ASSERT_LE(released.size(), today.size());
        if (revision >= kFirstReleaseInOrder) {
            for (size_t i = 0; i < released.size(); ++i) {
                ASSERT_EQ(today[i], released[i]) << "App.ism statement " << i + 1 << " moved: new statements go last";
            }
        }
        int32_t statements = 0;
        const std::string prefix = "assign KYS_Schema_Manager.";
        for (const std::string& statement : released)
            if (statement.rfind(prefix, 0) == 0) {
                const std::string script =
                    statement.substr(prefix.size(), statement.find(' ', prefix.size()) - prefix.size());
                statements +=
                    static_cast<int32_t>(ParseSqlScript(qortest::readFile(qortest::ProgramFolder() + script)).size());
            }
        EXPECT_EQ(statements, revision) << "a released schema script changed its count of statements";
    }
}

// Every section of the open application option file, as its name=value
// lines in file order.
std::map<std::string, std::vector<std::string>> appOptionSections()
{
    std::map<std::string, std::vector<std::string>> sections;
    qor::StringList names;
    AppOptions()->ReadSections(names);
    for (int s = 0; s < names.count(); ++s) {
        qor::StringList lines;
        AppOptions()->ReadSectionValues(names[s], lines);
        std::vector<std::string>& section = sections[names[s]];
        for (int i = 0; i < lines.count(); ++i) section.push_back(lines[i]);
    }
    return sections;
}

// An office keeps its option file and its database when the program is
// updated: each made by a released build, then opened by this one, which
// brings the option file to this App.ism, section by section what a new
// office gets but for the office's own settings, and the database to the
// newest revision, each statement once.
TEST(SuiteSchema, AnInstalledOfficeReachesTheNewestRevisionOnUpdate)
{
    const std::string ownSection = "help", ownKey = "SupportRequestUrl", ownValue = "https://help.office.example/desk";
    std::map<std::string, std::vector<std::string>> expected;
    int32_t newest = 0;
    {
        qortest::ScopedProgramOptions fresh;
        AppOptions()->WriteString(ownSection, ownKey, ownValue);
        expected = appOptionSections();
        newest = listedStatements();
    }
    const int32_t todayStatements =
        static_cast<int32_t>(iniScriptStatements(qortest::readFile(qortest::ProgramFolder() + "App.ism")).size());
    for (int32_t revision : kReleasedRevisions) {
        SCOPED_TRACE("an office installed at revision " + std::to_string(revision));
        qortest::TempDir office;
        const std::string released = office.path().string() + "/program/";
        fs::create_directories(released);
        for (const auto& entry : fs::directory_iterator(qortest::ProgramFolder()))
            if (entry.path().extension() == ".sql")
                fs::copy_file(entry.path(), released + entry.path().filename().string());
        qortest::writeFile(released + "App.ism", releasedAppScript(revision));
        const std::string optionFile = office.file("cr.INI");
        const std::string path = office.file("office.fdb");
        {
            fb::Attachment creator;
            fb::ConnectParams p;
            p.database = path;
            p.user = "SYSDBA";
            creator.createDatabase(p, 4096, "ISO8859_1", false);
        }
        {
            qortest::ScopedProgramOptions program(released, optionFile);
            TQorIbxDataModule module;
            module.OpenDatabase(loginTo(path));
            ASSERT_EQ(module.DataRevision, revision);
            module.CloseDatabase();
            AppOptions()->WriteString(ownSection, ownKey, ownValue);
        }
        qortest::ScopedProgramOptions program(qortest::ProgramFolder(), optionFile);
        EXPECT_EQ(AppOptions()->ReadInteger("INI Schema Manager", "HighestStatementNumber", 0), todayStatements);
        const std::map<std::string, std::vector<std::string>> updated = appOptionSections();
        for (const auto& [name, lines] : expected) {
            const auto found = updated.find(name);
            EXPECT_EQ(found == updated.end() ? std::vector<std::string>{} : found->second, lines)
                << "section [" << name << "] differs from a new office's";
        }
        for (const auto& [name, lines] : updated)
            EXPECT_TRUE(expected.count(name)) << "a section [" << name << "] a new office lacks";
        TQorIbxDataModule module;
        std::vector<int32_t> marks;
        module.BeforeStatementAction().OnExecute = [&](TQorAction&) { marks.push_back(module.StatementMark); };
        module.OpenDatabase(loginTo(path));
        EXPECT_EQ(module.DataRevision, newest);
        std::vector<int32_t> once(static_cast<size_t>(newest - revision));
        std::iota(once.begin(), once.end(), revision);
        EXPECT_EQ(marks, once);
        module.IBDatabase.dropDatabase();
    }
}

using qortest::SuiteSchemaEarlierRelease;

// The release before the key checks took the null sentinel: the key
// constraints script as it shipped, without the scripts from the one that
// brought the deposit's bank account into the deposit-receipts view and the
// null sentinel into the key checks.
constexpr const char* kNullKeysScript = "kys-deposit-receipts-null-keys.sql";

// "table.column:source" of every CHECK on a key column where 0 means none.
std::vector<std::string> suiteSchemaKeyChecks(fb::Attachment& attachment)
{
    std::vector<std::string> checks;
    fb::Transaction tr(attachment);
    tr.start();
    fb::Statement q(tr);
    q.prepare(
        "select trim(rc.rdb$relation_name) || '.' || trim(rc.rdb$constraint_name) || ':' || "
        "cast(t.rdb$trigger_source as varchar(2000)) from rdb$relation_constraints rc "
        "join rdb$check_constraints cc on cc.rdb$constraint_name = rc.rdb$constraint_name "
        "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
        "where rc.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1 "
        "and cast(t.rdb$trigger_source as varchar(2000)) like '%>= 0%' order by 1");
    q.open();
    for (; !q.eof(); q.next()) checks.push_back(q.field(0u).asString());
    q.close();
    tr.commit();
    return checks;
}

TEST(SuiteSchema, AnEarlierReleaseGetsTheDepositReceiptsViewAndTheNullSentinelKeyChecks)
{
    // Revisions count statements: the key script keeps its statement count,
    // so the scripts after it keep their revisions.
    EXPECT_EQ(ParseSqlScript(qortest::readFile(QOR_SHIPPED_KEYS_SCRIPT)).size(),
              ParseSqlScript(qortest::readFile(qortest::ProgramFolder() + "kys-keys.sql")).size());

    SuiteSchemaEarlierRelease earlier(kNullKeysScript, QOR_SHIPPED_KEYS_SCRIPT);
    qortest::TempDir dir;
    const std::string path = dir.file("earlier.fdb");
    const int32_t earlierRevision = earlier.MakeDatabase(path);
    fb::ConnectParams params;
    params.database = path;
    params.user = "SYSDBA";
    // A receipt split over the GEN and SEW accounts, held by one deposit of each.
    {
        fb::Attachment a;
        a.connect(params);
        for (const char* sql : {
                 "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CUSTOMER_NAME, AMOUNT_DUE) "
                 "values (1, 0, 1, 'Cole Hardware', 25)",
                 "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                 "DEPOSIT_AMT) values (1, 1, 1, 'GEN', 15)",
                 "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                 "DEPOSIT_AMT) values (2, 1, 1, 'SEW', 10)",
                 "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (1, 1, 'GEN', 'd')",
                 "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (2, 1, 'SEW', 'd')",
                 "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, "
                 "RECEIPTVOIDEDYN) values (1, 1, 1, 'n')",
                 "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, "
                 "RECEIPTVOIDEDYN) values (2, 2, 1, 'n')",
             })
            a.executeImmediate(sql);
    }
    const std::string deposits =
        "select list(s, ' ') from (select CR_DEPOSIT_ID || ':' || BANK_ACCOUNT_CODE || ':' || DEPOSIT_AMT as s "
        "from CR_LIST_DEPOSIT_RECEIPTS order by CR_DEPOSIT_ID, DEPOSIT_AMT)";
    // A pay type without a W-2 box 12 code holds the sentinel.
    auto store = [&](int id, const std::string& box12) {
        fb::Attachment a;
        a.connect(params);
        try {
            a.executeImmediate("insert into PR_PAY_TYPES (PAY_TYPE_ID, W2_BOX_12_CODE_ID) values (" +
                               std::to_string(id) + ", " + box12 + ")");
            return std::string("stored");
        } catch (const std::exception& e) {
            return std::string(e.what()).find("PR_PAY_TYPES_W2_BOX_12_CODE_CHK") != std::string::npos
                       ? std::string("refused")
                       : std::string(e.what());
        }
    };

    {
        // The earlier release as it stood.
        fb::Attachment a;
        a.connect(params);
        fb::Transaction tr(a);
        tr.start();
        fb::Statement q(tr);
        q.prepare(deposits);
        q.open();
        EXPECT_EQ(q.field(0u).asString(), "1:SEW:10.0000 1:GEN:15.0000 2:SEW:10.0000 2:GEN:15.0000");
        q.close();
        tr.commit();
    }
    EXPECT_EQ(store(1, "-2147483647"), "refused");

    qortest::ScopedProgramOptions program;
    TQorIbxDataModule module;
    module.OpenDatabase(loginTo(path));
    EXPECT_EQ(module.DataRevision, listedStatements());
    EXPECT_GT(module.DataRevision, earlierRevision);
    module.CloseDatabase();

    fb::Attachment a;
    a.connect(params);
    fb::Transaction tr(a);
    tr.start();
    fb::Statement q(tr);
    q.prepare(deposits);
    q.open();
    EXPECT_EQ(q.field(0u).asString(), "1:GEN:15.0000 2:SEW:10.0000");
    q.close();
    tr.commit();
    // Every key check is the one a new database gets, none lost on the way.
    const std::vector<std::string> checks = suiteSchemaKeyChecks(a);
    a.disconnect();
    qortest::SchemaDatabase fresh;
    EXPECT_EQ(checks, suiteSchemaKeyChecks(fresh.attachment()));
    EXPECT_GT(checks.size(), 100u);
    EXPECT_EQ(store(1, "-2147483647"), "stored");
    EXPECT_EQ(store(2, "-1"), "refused");
}

// A database of the release whose deposit slip took every bank row of a
// deposit's receipts: a receipt paid 30.00 cash and 70.00 by check, split
// 60/40 over GEN and SEW, beside a cash receipt of 100.00 on GEN, one deposit
// per account. Brought up to date, the slip of each deposit holds only that
// deposit's bank rows, and its cash and checks add up to them.
TEST(SuiteSchema, AnEarlierReleaseGetsDepositSlipsOfTheDepositsOwnBankRows)
{
    SuiteSchemaEarlierRelease earlier("cr-deposit-papers.sql", QOR_SHIPPED_KEYS_SCRIPT);
    qortest::TempDir dir;
    const std::string path = dir.file("slips.fdb");
    earlier.MakeDatabase(path);
    fb::ConnectParams params;
    params.database = path;
    params.user = "SYSDBA";
    {
        fb::Attachment a;
        a.connect(params);
        const char* const rows[] = {
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CUSTOMER_NAME, AMOUNT_DUE, "
            "CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE) "
            "values (1, 0, 1, 'Hale Supply', 100, 100, 0, 100, 0)",
            "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, CUSTOMER_NAME, AMOUNT_DUE, "
            "CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID, TOTAL_AMOUNT_PAID, CHANGE_DUE) "
            "values (2, 0, 2, 'Jory Feed', 100, 30, 70, 100, 0)",
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (1, 1, 1, 'GEN', 100)",
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (2, 2, 1, 'GEN', 60)",
            "insert into CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID, CR_RECEIPT_ID, BANK_ID, BANK_ACCOUNT_CODE, "
            "DEPOSIT_AMT) values (3, 2, 1, 'SEW', 40)",
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (1, 1, 'GEN', 'd')",
            "insert into CR_DEPOSITS (CR_DEPOSIT_ID, BANK_ID, BANK_ACCOUNT_CODE, STATUS) values (2, 1, 'SEW', 'd')",
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, "
            "RECEIPTVOIDEDYN) values (1, 1, 1, 'n')",
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, "
            "RECEIPTVOIDEDYN) values (2, 1, 2, 'n')",
            "insert into CR_DEPOSIT_DETAILS (CR_DEPOSIT_DETAIL_ID, CR_DEPOSIT_ID, CR_RECEIPT_ID, "
            "RECEIPTVOIDEDYN) values (3, 2, 2, 'n')",
        };
        for (const char* sql : rows) a.executeImmediate(sql);
    }
    // Each deposit's slip as "count cash checks total", through the runner's
    // condition for a deposit.
    auto slip = [&](int deposit) {
        fb::Attachment a;
        a.connect(params);
        fb::Transaction tr(a);
        tr.start();
        fb::Statement q(tr);
        q.prepare(
            "select count(*) || ' ' || sum(CASH_AMOUNT_PAID) || ' ' || sum(CHECK_AMOUNT_PAID) || ' ' || "
            "sum(DEPOSIT_AMT) from CR_RPT_DEPOSITSLIP_EXEC('n', 'cr_receipts.cr_receipt_id in (select cr_receipt_id "
            "from cr_deposit_details where cr_deposit_details.cr_deposit_id in (" +
            std::to_string(deposit) + ")) ')");
        q.open();
        std::string out = q.field(0u).asString();
        q.close();
        tr.commit();
        return out;
    };
    EXPECT_EQ(slip(1), "3 160.0000 140.0000 200.0000");
    EXPECT_EQ(slip(2), "2 60.0000 140.0000 100.0000");

    qortest::ScopedProgramOptions program;
    TQorIbxDataModule module;
    module.OpenDatabase(loginTo(path));
    EXPECT_EQ(module.DataRevision, listedStatements());
    module.CloseDatabase();
    EXPECT_EQ(slip(1), "2 118.0000 42.0000 160.0000");
    EXPECT_EQ(slip(2), "1 12.0000 28.0000 40.0000");
}

// A database of the release before the security administrators held their
// privileges with the grant option: its administrator, made by the wizard,
// could give no one any right. The upgrade, and the grants the owner runs
// after it, let him.
TEST(SuiteSchema, AnEarlierReleasesAdministratorGivesRightsAfterTheUpgrade)
{
    SuiteSchemaEarlierRelease earlier("sy-admin-grants.sql", nullptr);
    qortest::TempDir dir;
    const std::string path = dir.file("earlier.fdb");
    earlier.MakeDatabase(path);
    fb::ConnectParams params;
    params.database = path;
    params.user = "SYSDBA";
    // The owner's grants as the wizard runs them, and a clerk.
    auto runGrantsAs = [&](const std::string& user) {
        fb::ConnectParams p = params;
        p.user = user;
        fb::Attachment a;
        a.connect(p);
        std::vector<std::string> shown;
        {
            TQorIbxAuthDataModule auth(a, "cr");
            auth.OnShowException = [&shown](const std::exception& e) { shown.push_back(e.what()); };
            auth.RunPrivilegeGrants();
        }
        a.disconnect();
        return shown;
    };
    {
        fb::Attachment a;
        a.connect(params);
        for (const char* sql : {"insert into SY_ATH_USERS values ('VELNOR', 'VELNOR', 'VELNOR')",
                                "insert into SY_ATH_GROUPS_USERS values ('sy_admins', 'VELNOR')",
                                "insert into SY_ATH_USERS values ('CLERK1', 'Clerk', 'One')"})
            a.executeImmediate(sql);
        a.disconnect();
    }
    EXPECT_TRUE(runGrantsAs("SYSDBA").empty());
    const std::vector<std::string> before = runGrantsAs("VELNOR");
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NE(before.front().find("no grant option"), std::string::npos) << before.front();

    {
        qortest::ScopedProgramOptions program;
        TQorIbxDataModule module;
        module.OpenDatabase(loginTo(path));
        EXPECT_EQ(module.DataRevision, listedStatements());
        module.CloseDatabase();
    }
    EXPECT_TRUE(runGrantsAs("SYSDBA").empty());
    const std::vector<std::string> after = runGrantsAs("VELNOR");
    EXPECT_TRUE(after.empty()) << after.front();
    fb::Attachment a;
    a.connect(params);
    fb::Transaction tr(a);
    tr.start();
    fb::Statement q(tr);
    q.prepare("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLERK1' and RDB$GRANTOR = 'VELNOR'");
    q.open();
    EXPECT_GT(q.field(0u).asInt32(), 0);
    q.close();
    tr.commit();
}

// Every integer column that holds a key of a table (named "..._ID", or named
// like a table's one-column primary key) other than its own table's key
// carries a foreign key, or a CHECK that refuses negative values: no
// provisional key reaches the database, whoever writes it.
TEST(SuiteSchema, EveryKeyColumnRefusesAProvisionalKey)
{
    qortest::SchemaDatabase db;
    fb::Transaction tr(db.attachment());
    tr.start();
    auto rows = [&](const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        fb::Statement q(tr);
        q.prepare(sql);
        q.open();
        for (; !q.eof(); q.next()) {
            std::vector<std::string> row;
            for (unsigned i = 0; i < q.fieldCount(); ++i)
                row.push_back(q.field(i).isNull() ? "" : q.field(i).asString());
            out.push_back(row);
        }
        return out;
    };
    // One-column primary keys: table -> column.
    std::map<std::string, std::string> ownKey;
    std::set<std::string> keyNames;
    for (const auto& r : rows("select trim(rc.rdb$relation_name), trim(min(s.rdb$field_name)) "
                              "from rdb$relation_constraints rc "
                              "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                              "where rc.rdb$constraint_type = 'PRIMARY KEY' "
                              "group by rc.rdb$relation_name having count(*) = 1")) {
        ownKey[r[0]] = r[1];
        keyNames.insert(r[1]);
    }
    std::set<std::pair<std::string, std::string>> covered;
    for (const auto& r : rows("select trim(rc.rdb$relation_name), trim(s.rdb$field_name) "
                              "from rdb$relation_constraints rc "
                              "join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name "
                              "where rc.rdb$constraint_type = 'FOREIGN KEY'"))
        covered.insert({r[0], r[1]});
    std::vector<std::pair<std::string, std::string>> checks;  // table, source
    for (const auto& r : rows("select distinct trim(rc.rdb$relation_name), cast(t.rdb$trigger_source as varchar(2000)) "
                              "from rdb$relation_constraints rc "
                              "join rdb$check_constraints cc on cc.rdb$constraint_name = rc.rdb$constraint_name "
                              "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name "
                              "where rc.rdb$constraint_type = 'CHECK'"))
        checks.push_back({r[0], r[1]});

    // Group numbers that name no table.
    const std::set<std::string> notKeys = {"GROUP_ID"};
    int keyColumns = 0;
    for (const auto& r : rows("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name) "
                              "from rdb$relation_fields rf "
                              "join rdb$relations rel on rel.rdb$relation_name = rf.rdb$relation_name "
                              "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                              "where coalesce(rel.rdb$system_flag, 0) = 0 and rel.rdb$view_blr is null "
                              "and f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0 "
                              "order by 1, 2")) {
        const std::string& table = r[0];
        const std::string& column = r[1];
        const bool named = column.size() > 3 && column.compare(column.size() - 3, 3, "_ID") == 0;
        if (!(named || keyNames.count(column)) || notKeys.count(column)) continue;
        if (ownKey.count(table) && ownKey[table] == column) continue;
        ++keyColumns;
        if (covered.count({table, column})) continue;
        bool refusesNegatives = false;
        for (const auto& [t, source] : checks)
            if (t == table && source.find("(" + column + " >= 0 or " + column + " = -2147483647)") !=
                                  std::string::npos)
                refusesNegatives = true;
        EXPECT_TRUE(refusesNegatives) << table << "." << column << " has neither a foreign key nor a CHECK";
    }
    EXPECT_GT(keyColumns, 200);
    tr.commit();
}

}  // namespace
