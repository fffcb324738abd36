#pragma once
// Suite databases made the way the program makes them: an empty embedded
// database brought to the current revision by the schema manager
// (TQorIbxDataModule), with the program's App.ism and schema scripts as the
// build installs them in the program's folder.
#include <cstdint>
#include <string>

#include "FbAttachment.h"
#include "TestSupport.h"

namespace qortest {

// The build's program folder (App.ism and the schema scripts), with "/".
std::string ProgramFolder();

// For its lifetime the process runs as the program in `programFolder`
// (qor::programFilePath) with a fresh application option file in its own
// temporary folder, brought up to date by that folder's App.ism. Both are
// put back afterwards. Given `appFile`, that option file is opened instead,
// as an installed office keeps its own across program updates.
class ScopedProgramOptions {
public:
    explicit ScopedProgramOptions(const std::string& programFolder = ProgramFolder(),
                                  const std::string& appFile = {});
    ~ScopedProgramOptions();
    ScopedProgramOptions(const ScopedProgramOptions&) = delete;
    ScopedProgramOptions& operator=(const ScopedProgramOptions&) = delete;
    const std::string& appOptionsFile() const { return appFile_; }
    // Opens a fresh machine option file in the same folder, brought up to
    // date by the program folder's Mac.ism as on a new machine; the one open
    // before comes back with the object.
    void OpenFreshMachineOptions();

private:
    TempDir dir_;
    std::string appFile_;
    std::string savedProgram_;
    std::string savedAppFile_;
    bool machineOpened_ = false;
    std::string savedMachineFile_;
};

// An embedded suite database in a temporary folder (ISO8859_1, forced
// writes off), at the schema revision of the installed scripts, with an
// open attachment; dropped with the object. Each is a file copy of one
// closed database built by the schema manager: the one CTest has built for
// the run (named by QOR_TEST_SCHEMA_TEMPLATE), else the first one the
// process builds; `buildAfresh` builds it afresh instead (and offers it as
// the process's copy source when there is none yet).
class SchemaDatabase {
public:
    static constexpr const char* SchemaId = "KYS";

    explicit SchemaDatabase(bool buildAfresh = false, const std::string& fileName = "suite.fdb");
    ~SchemaDatabase();
    SchemaDatabase(const SchemaDatabase&) = delete;
    SchemaDatabase& operator=(const SchemaDatabase&) = delete;

    const std::string& path() const { return path_; }
    // Parameters for further attachments (embedded, SYSDBA).
    fb::ConnectParams params() const;
    fb::Attachment& attachment() { return attachment_; }
    const TempDir& dir() const { return dir_; }
    // Runs one statement in a transaction of its own and commits it.
    void execute(const std::string& sql) { attachment_.executeImmediate(sql); }
    // The schema's revision stored in the database.
    int32_t revision();
    // The first column of the query's first row as text; "<none>" when the
    // query finds no row.
    std::string value(const std::string& sql);

    // Creates an empty database at `path` and brings it to the current
    // revision through the schema manager; answers the revision reached.
    static int32_t Build(const std::string& path);

private:
    TempDir dir_;
    std::string path_;
    fb::Attachment attachment_;
};

}  // namespace qortest
