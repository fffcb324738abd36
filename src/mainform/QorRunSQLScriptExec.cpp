/*
 * Carries a script run from the file check to its record in the database. The expected order is
 * CheckScriptFileName, then optionally BackUpBeforeScript, whose worker reports through
 * OnBackupDone so that CheckBackup can look for the archive, then Execute. Errors and Statements
 * are filled in step, one entry each per failure, and feed ErrorReport and through it RecordRun.
 * The destructor writes the record, so the object's lifetime decides when a run is logged.
 */
#include "QorRunSQLScriptExec.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IbxSqlScriptInterpreter.h"
#include "QorBackupThread.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace {

std::string runScriptReadWhole(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The name is trimmed only to test for blanks and is looked up as typed. A directory gives false,
// and the error_code overload turns a failed lookup into false instead of an exception.
bool runScriptFileExists(const std::string& fileName)
{
    std::error_code ec;
    return !qor::Trimmed(fileName).empty() && std::filesystem::is_regular_file(fileName, ec);
}

}  // namespace

TQorRunSQLScriptExec::TQorRunSQLScriptExec(QObject* owner)
    : QObject(owner), Interpreter(std::make_unique<TIbxSqlScriptInterpreter>())
{
}

TQorRunSQLScriptExec::~TQorRunSQLScriptExec()
{
    // Only a run that executed is recorded: a wizard cancelled before the
    // script ran changed nothing.
    if (executed_ && runScriptFileExists(ScriptFile)) {
        // An exception must not leave a destructor, so a failed record is only logged.
        try {
            RecordRun(Errors.empty());
        } catch (const std::exception& e) {
            WriteExceptionLog(e, "");
        }
    }
}

TQorDbArchiveService& TQorRunSQLScriptExec::archives()
{
    return Archives ? *Archives : DbArchiveService();
}

void TQorRunSQLScriptExec::CheckScriptFileName() const
{
    if (qor::Trimmed(ScriptFile).empty())
        throw qor::Exception("You must enter the SQL Script File name before you may continue.");
    if (!runScriptFileExists(ScriptFile))
        throw qor::Exception("You must enter a valid SQL Script File name before you may continue.");
}

void TQorRunSQLScriptExec::BackUpBeforeScript(const std::string& comment, std::string& message)
{
    message.clear();
    THourglassScope hourglass;
    TQorDbArchiveService& service = archives();
    // Problems found here, a missing alias included, come back in the message and no worker
    // starts, so OnBackupDone is not called for them.
    try {
        service.ChangeServer(DbAliasService().DisplayServerName());
        if (!DbAliasService().HasAlias(AliasName, true))
            throw qor::Exception("The database " + AliasName + " has no alias on " +
                                 DbAliasService().DisplayServerName() + ".");
        BackupFile = service.BackupFileFor(AliasName, BackupFile);
    } catch (const std::exception& e) {
        message = std::string("The backup cannot start: ") + e.what();
        return;
    }
    auto* thread = new TQORBackupThread(service, AliasName, comment, BackupFile, this);
    // The finished signal is emitted in the worker thread, so the queued connection moves the
    // handler to this object's thread. The wait lets the thread end fully before it is deleted.
    connect(
        thread, &QThread::finished, this,
        [this, thread] {
            thread->wait();
            thread->deleteLater();
            if (OnBackupDone) OnBackupDone();
        },
        Qt::QueuedConnection);
    thread->start();
}

void TQorRunSQLScriptExec::CheckBackup(std::string& message)
{
    // Starts out as a failure and is cleared only by an archive that matches both alias and path,
    // so the list has to be up to date before the call.
    message = "Backup file did not complete successfully.  A backup must be run before you may run the sql script.";
    const TQorDbArchives& list = archives().Archives;
    for (int i = 0; i < list.Count(); ++i) {
        const TQorDbArchive& a = list.ArchiveAt(i);
        if (a.AliasName == AliasName && a.Path == BackupFile) {
            BackupStamp = a.Stamp;
            message.clear();
            return;
        }
    }
}

void TQorRunSQLScriptExec::Execute()
{
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module) throw qor::Exception("There is no open database to run the script on.");
    fb::Transaction& transaction = module->IBTransaction;
    // Earlier work on the shared transaction is committed first, so that the rollback below cannot
    // undo it.
    if (transaction.inTransaction()) transaction.commit();
    transaction.start();
    // Set before the run, so that a script that fails is recorded as well.
    executed_ = true;
    Interpreter->SetDatabase(module->IBDatabase, transaction);
    Interpreter->SetFileName(ScriptFile);
    Interpreter->OnExecutionError = [this](TIbxSqlScriptInterpreter& sender, const fb::Error& error,
                                           TIbxSQLScriptRecoveryAction& action) {
        Statements.add(sender.CurrentStatementText());
        Errors.add(error.what());
        // Skipping lets the script go on, so the commit below keeps the statements that worked.
        action = raSkip;
    };
    try {
        Interpreter->Run();
        // A script whose last statement is a commit has ended the transaction itself.
        if (transaction.inTransaction()) transaction.commit();
    } catch (const std::exception& e) {
        // Not a statement the server refused: nothing of the script stays.
        Statements.add(CurrentStackText(6));
        Errors.add(e.what());
        try {
            if (transaction.inTransaction()) transaction.rollback();
        } catch (const std::exception& rollbackError) {
            WriteExceptionLog(rollbackError, "");
        }
    }
}

void TQorRunSQLScriptExec::ErrorReport(qor::StringList& lines) const
{
    lines.clear();
    for (int i = 0; i < Errors.count(); ++i) {
        lines.add(i < Statements.count() ? Statements[i] : std::string());
        lines.add("Error:" + Errors[i]);
    }
}

void TQorRunSQLScriptExec::LoadScript(const std::string& fileName, qor::StringList& lines)
{
    lines.clear();
    if (!runScriptFileExists(fileName)) return;
    lines.setText(runScriptReadWhole(fileName));
}

void TQorRunSQLScriptExec::RecordRun(bool successful)
{
    TQorIbxDataModule* module = QorIbxDataModule();
    if (!module) return;
    const std::string script = runScriptReadWhole(ScriptFile);
    qor::StringList report;
    ErrorReport(report);
    const std::string errorText = report.empty() ? std::string() : report.text();
    auto statement = [&](const std::string& text) {
        return "insert into sy_sql_scripts (SQL_FileName, SQL_Statement, SQL_Successful_Yn, SQL_Error_Text) values (" +
               QuotedSql(ScriptFile) + "," + QuotedSql(text) + "," + QuotedSql(successful ? "y" : "n") + "," +
               QuotedSql(errorText) + ") ";
    };
    // Each attempt has a transaction of its own, so the second insert does not depend on the state
    // the first one left.
    auto run = [&](const std::string& sql) {
        fb::Transaction transaction(module->IBDatabase);
        transaction.start();
        module->IBDatabase.executeImmediate(transaction, sql);
        transaction.commit();
    };
    // If the insert with the whole script fails, whatever the cause, the run is recorded with a
    // placeholder in place of the script text. A failure of that second insert goes to the caller.
    try {
        run(statement(script));
    } catch (const std::exception&) {
        run(statement("statement too long to record"));
    }
}
