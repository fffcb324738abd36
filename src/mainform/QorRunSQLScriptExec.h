#pragma once
// The work of the Run SQL Script wizard: checks the script file, backs the
// open database up first (the backup worker and the archive service), runs
// the script on the connection module's database in one transaction with
// failing statements skipped and reported, and records each run that
// executed in sy_sql_scripts.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "QorDateTime.h"
#include "StringList.h"

class TIbxSqlScriptInterpreter;
class TQORBackupThread;
class TQorDbArchiveService;

class TQorRunSQLScriptExec : public QObject {
    Q_OBJECT

public:
    explicit TQorRunSQLScriptExec(QObject* owner = nullptr);
    // Records the run when the script was executed and its file exists.
    ~TQorRunSQLScriptExec() override;

    std::string ScriptFile;
    std::string AliasName;
    // Runs on the main thread when the backup worker ended.
    std::function<void()> OnBackupDone;
    std::unique_ptr<TIbxSqlScriptInterpreter> Interpreter;
    qor::StringList Errors;
    qor::StringList Statements;
    std::string BackupFile;
    qor::DateTime BackupStamp;

    // Raises when the file name is blank or names no file.
    void CheckScriptFileName() const;
    // Starts the backup; Message names why it could not start.
    void BackUpBeforeScript(const std::string& comment, std::string& message);
    // Empty Message when the archive list holds this run's backup.
    void CheckBackup(std::string& message);
    void Execute();
    bool HasErrors() const { return !Errors.empty(); }
    bool Executed() const { return executed_; }
    // Per failure: its statement line, then "Error:" + its message.
    void ErrorReport(qor::StringList& lines) const;
    static void LoadScript(const std::string& fileName, qor::StringList& lines);
    void RecordRun(bool successful);
    // The archive service the backup uses (the process's unless set).
    TQorDbArchiveService* Archives = nullptr;

private:
    TQorDbArchiveService& archives();
    bool executed_ = false;
};
