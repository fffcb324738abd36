// The event logger: its context (process, source, category stack) and the
// rows it writes to SY_EVT_ENTRIES of a real suite database, each in a
// transaction of its own that leaves the caller's pending work pending.
#include <gtest/gtest.h>

#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao_Models.h"
#include "KYDao_TestDb.h"
#include "KYSLoggers.h"
#include "QorDebug.h"
#include "QorExceptions.h"
#include "VelnorIniFiles.h"

namespace {

// The program as the logger sees it, for one test.
struct ScopedProgram {
    // Taken before the constructor body runs, so it holds the path that was in force before this
    // object changed it.
    std::string saved = qor::programFilePath();
    explicit ScopedProgram(const std::string& path) { qor::setProgramFilePath(path); }
    // Runs on a failed ASSERT as well, so the path of one test does not reach the next.
    ~ScopedProgram() { qor::setProgramFilePath(saved); }
};

// Sends the log to a file in a directory of its own. The destructor body puts the old name back
// before dir is destroyed, so the log name does not outlive the directory it points into.
struct ScopedLogFile {
    qortest::TempDir dir;
    std::string saved = LogFileName();
    ScopedLogFile() { SetLogFileName(dir.file("cr.log")); }
    ~ScopedLogFile() { SetLogFileName(saved); }
    std::string text() const
    {
        // The file may not exist as long as nothing has been logged. That reads as empty text, so
        // a search in it fails as an ordinary expectation.
        return std::filesystem::exists(dir.file("cr.log")) ? qortest::readFile(dir.file("cr.log")) : std::string();
    }
};

TEST(StorageLogger, ContextOfANewLoggerAndItsCategoryStack)
{
    // Must stand before the logger is made: the source is taken from the program path, without
    // directory and extension, so "/opt/velnor/cr.exe" gives "cr". Both categories start with the
    // same word.
    ScopedProgram program("/opt/velnor/cr.exe");
    TStorageLogger logger;
    EXPECT_EQ(logger.Source(), "cr");
    EXPECT_EQ(logger.Category(), "cr");
    EXPECT_EQ(logger.SubCategory(), "cr");
    // A brace at each end of 38 characters leaves 36 between them, the length of a GUID in text
    // form. ASSERT is used because front() and back() need a string that is not empty.
    ASSERT_EQ(logger.ProcessId().size(), 38u);
    EXPECT_EQ(logger.ProcessId().front(), '{');
    EXPECT_EQ(logger.ProcessId().back(), '}');
    const std::string first = logger.ProcessId();
    logger.BeginProcess();
    EXPECT_NE(logger.ProcessId(), first);

    // Saving pushes the current pair and restoring pops it, so the two changes made in between are
    // undone together.
    logger.SaveCategories();
    logger.SetCategory("Import");
    logger.SetSubCategory("FINISH");
    logger.RestoreCategories();
    EXPECT_EQ(logger.Category(), "cr");
    EXPECT_EQ(logger.SubCategory(), "cr");

    // The text from the "=" on does not survive saving and restoring: "Rate=High" comes back as
    // "Rate", while the subcategory "X" is whole.
    logger.SetCategory("Rate=High");
    logger.SetSubCategory("X");
    logger.SaveCategories();
    logger.SetCategory("other");
    logger.RestoreCategories();
    EXPECT_EQ(logger.Category(), "Rate");
    EXPECT_EQ(logger.SubCategory(), "X");

    // The element made at creation, then nothing left.
    logger.RestoreCategories();
    EXPECT_EQ(logger.Category(), "cr");
    EXPECT_TRUE(logger.CategoryStack().empty());
    logger.SetCategory("kept");
    // One restore more than there are elements raises, and it does so before the current category
    // is touched, so "kept" stays.
    EXPECT_THROW(logger.RestoreCategories(), qor::EListError);
    EXPECT_EQ(logger.Category(), "kept");
}

// Gives each test a database and a logger bound to its storage. Members are built in the order
// declared: the program path must be set before the logger reads its source from it, and the
// storage must exist before the logger is given it.
class StorageLoggerDb : public ::testing::Test {
protected:
    // Reads the entries over a second attachment, so only what the logger has committed shows up.
    // Fields are joined with "|" and rows end with ";". The order by ENTRY_ID makes the text
    // comparable with the order of the calls.
    std::string rows()
    {
        fb::Attachment other;
        other.connect(suite.params());
        fb::Transaction tr(other);
        fb::Statement q(tr);
        q.prepare(
            "select ENTRY_TYPE, ENTRY_SOURCE, ENTRY_CATEGORY, ENTRY_SUBCATEGORY, ENTRY_DESCRIPTION, ENTRY_PROCESS, "
            "ENTRY_USER from SY_EVT_ENTRIES order by ENTRY_ID");
        // The process id differs from run to run, so an id equal to the logger's is written as
        // "run". Any other id is printed as it is and makes the comparison fail.
        std::string text;
        for (q.open(); !q.eof(); q.next())
            text += q.field(0u).asString() + "|" + q.field(1u).asString() + "|" + q.field(2u).asString() + "|" +
                    q.field(3u).asString() + "|" + q.field(4u).asString() + "|" +
                    (q.field(5u).asString() == logger->ProcessId() ? "run" : q.field(5u).asString()) + "|" +
                    q.field(6u).asString() + ";";
        q.close();
        tr.commit();
        return text;
    }

    ScopedProgram program{"/opt/velnor/cr"};
    qortest::SuiteDb suite;
    std::shared_ptr<TStorageLogger> logger = std::make_shared<TStorageLogger>(suite.storage());
};

TEST_F(StorageLoggerDb, EachEntryIsOneRowWithItsContext)
{
    // The calls go through the interface, as they would from code that knows no storage.
    IQorLogger& log = *logger;
    log.SetCategory("Import DOS UB Entries");
    log.SetSubCategory("START - REVIEW");
    log.AddInfo("started");
    log.AddWarning("odd line");
    log.AddCriticalWarning("almost full");
    // The markers are numbered from 1: %1 takes "12" and %2 takes "no account".
    log.AddErrorFmt("line %1 rejected: %2", {"12", "no account"});
    try {
        // Thrown and caught so that the logger gets it as a plain std::exception. Its message
        // becomes the description, and the extra text follows after a colon.
        throw qor::EInOutError("Disk full");
    } catch (const std::exception& e) {
        log.AddException(e);
        log.AddExceptionWithText(e, "line 12");
    }
    EXPECT_EQ(rows(),
              "I|cr|Import DOS UB Entries|START - REVIEW|started|run|SYSDBA;"
              "W|cr|Import DOS UB Entries|START - REVIEW|odd line|run|SYSDBA;"
              "C|cr|Import DOS UB Entries|START - REVIEW|almost full|run|SYSDBA;"
              "E|cr|Import DOS UB Entries|START - REVIEW|line 12 rejected: no account|run|SYSDBA;"
              "E|cr|Import DOS UB Entries|START - REVIEW|Disk full|run|SYSDBA;"
              "E|cr|Import DOS UB Entries|START - REVIEW|Disk full: line 12|run|SYSDBA;");
    // Written rows leave the storage's collections as they found them.
    EXPECT_EQ(suite.storage().SyEvtEntriesWorking().Count(), 0);
    // Six calls must give six different ids, each with a time stamp. The stamp's value is not
    // compared, as it changes with each run.
    EXPECT_EQ(suite.Count("select count(distinct ENTRY_ID) from SY_EVT_ENTRIES where ENTRY_STAMP is not null"), 6);
}

TEST_F(StorageLoggerDb, TextsAreCutToTheirColumns)
{
    // The columns hold 15, 30 and 255 characters. "a-source-longer" is the first 15 of the source,
    // and the 40 and 300 character texts lose their last 10 and 45. The subcategory was not set
    // and stays "cr".
    logger->SetSource("a-source-longer-than-fifteen");
    logger->SetCategory(std::string(40, 'c'));
    logger->AddInfo(std::string(300, 'd'));
    EXPECT_EQ(rows(), "I|a-source-longer|" + std::string(30, 'c') + "|cr|" + std::string(255, 'd') + "|run|SYSDBA;");
}

TEST_F(StorageLoggerDb, CallersPendingWorkStaysPending)
{
    KYDao::TStorage& storage = suite.storage();
    // A change buffered in the storage's unit of work ...
    TCustomBbBank* bank = storage.BbBanksWorking().AddModel();
    bank->SetName("First National");
    // ... and uncommitted work in the storage's own transaction.
    storage.Transaction().start();
    storage.Database().executeImmediate(
        storage.Transaction(), "insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE) values (1, 'probe')");

    logger->AddError("while a bank is being edited");

    // The count sees the entry but neither the buffered bank nor the uncommitted message, so the
    // logger has committed its own row and nothing else.
    EXPECT_EQ(suite.Count("select count(*) from SY_EVT_ENTRIES"), 1);
    EXPECT_EQ(suite.Count("select count(*) from BB_BANKS"), 0);
    EXPECT_EQ(suite.Count("select count(*) from SY_EXC_MESSAGES"), 0);
    EXPECT_TRUE(storage.Transaction().inTransaction());
    EXPECT_EQ(storage.BbBanksWorking().Count(), 1);

    // The caller still decides: its transaction rolls back, its buffered
    // change is applied, and the entry is not written a second time.
    storage.Transaction().rollback();
    // Would write a second entry row if the logger had left its model in the working collection.
    // The count of one below rules that out.
    storage.ApplyUpdates();
    EXPECT_EQ(suite.Count("select count(*) from BB_BANKS"), 1);
    EXPECT_EQ(suite.Count("select count(*) from SY_EXC_MESSAGES"), 0);
    EXPECT_EQ(suite.Count("select count(*) from SY_EVT_ENTRIES"), 1);
}

TEST_F(StorageLoggerDb, AnEntryThatCannotBeWrittenGoesToTheLogFile)
{
    ScopedLogFile log;
    // The trigger raises on each insert into the entry table, so the write fails inside the
    // database while the storage itself stays usable.
    suite.db().execute("create exception E_NO_EVENTS 'events are switched off'");
    suite.db().execute(
        "create trigger SY_EVT_ENTRIES_NO for SY_EVT_ENTRIES before insert as begin exception E_NO_EVENTS; end");
    TCustomBbBank* bank = suite.storage().BbBanksWorking().AddModel();
    bank->SetName("Second");

    // A failed write must not stop the caller's work. The database's message and the entry itself
    // go to the log file instead.
    EXPECT_NO_THROW(logger->AddInfo("lost entry"));
    const std::string text = log.text();
    EXPECT_NE(text.find("events are switched off"), std::string::npos) << text;
    // The entry is looked for in two pieces, since what stands between the context and the
    // description is not fixed by this test.
    EXPECT_NE(text.find("Event entry not written: I,cr,cr,cr,"), std::string::npos) << text;
    EXPECT_NE(text.find(",lost entry"), std::string::npos) << text;
    // The entry that failed is taken out of the collection again, so a later ApplyUpdates does not
    // retry it. The caller's bank is still there.
    EXPECT_EQ(suite.storage().SyEvtEntriesWorking().Count(), 0);
    EXPECT_EQ(suite.storage().BbBanksWorking().Count(), 1);

    // A closed storage: the same, and the caller goes on.
    suite.storage().Close();
    EXPECT_NO_THROW(logger->AddWarning("storage closed"));
    EXPECT_NE(log.text().find("The suite storage is not open"), std::string::npos);
    suite.storage().Open();
}

TEST(StorageLogger, TheProcessLoggerIsOne)
{
    // The reference and the shared pointer must lead to the same object, or context set through
    // one would be missing from entries written through the other.
    EXPECT_EQ(&StorageEventLogger(), StorageEventLoggerPtr().get());
}

}  // namespace
