/*
 * Gives each test a suite database of its own, normally by copying a finished one because building
 * runs the whole schema. The source is the file named in the environment, else a template kept for
 * this process, which is built on first need or taken from the first fresh build. Build works
 * through the real data module, so ScopedProgramOptions swaps the process-wide program path and
 * option files for its duration and puts them back. The query helpers each use a transaction of
 * their own.
 */
#include "SchemaTestDb.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "QorIbxDM.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

namespace qortest {

namespace {

fb::ConnectParams paramsFor(const std::string& path)
{
    fb::ConnectParams p;
    p.database = path;
    p.user = "SYSDBA";
    p.password = "masterkey";
    return p;
}

// The database the schema manager built once for this process.
struct Template {
    TempDir dir;
    std::string path = dir.file("template.fdb");
};

// The one slot that offerTemplate fills and templatePath reads; null means this process has no
// template yet.
std::unique_ptr<Template>& madeTemplate()
{
    static std::unique_ptr<Template> made;
    return made;
}

// Keeps a copy of a database just built, when the process has none yet.
void offerTemplate(const std::string& built)
{
    if (madeTemplate()) return;
    auto fresh = std::make_unique<Template>();
    std::filesystem::copy_file(built, fresh->path);
    madeTemplate() = std::move(fresh);
}

const std::string& templatePath()
{
    // The one CTest builds before the run (qor_schema_template), when there is one.
    static const std::string shared = [] {
        // Looked up once per process, so later changes to the variable have no effect. A path that
        // does not exist counts as unset, and the template is then built here.
        const char* path = std::getenv("QOR_TEST_SCHEMA_TEMPLATE");
        return path && std::filesystem::exists(path) ? std::string(path) : std::string();
    }();
    if (!shared.empty()) return shared;
    if (!madeTemplate()) {
        auto fresh = std::make_unique<Template>();
        SchemaDatabase::Build(fresh->path);
        madeTemplate() = std::move(fresh);
    }
    return madeTemplate()->path;
}

}  // namespace

std::string ProgramFolder()
{
    return QOR_PROGRAM_DIR "/";
}

ScopedProgramOptions::ScopedProgramOptions(const std::string& programFolder, const std::string& appFile)
    : appFile_(appFile.empty() ? dir_.file("cr.INI") : appFile), savedProgram_(qor::programFilePath())
{
    // The name must be saved before OpenAppOptions puts another file in its place. With no options
    // open it stays empty, which tells the destructor to close rather than reopen. The folder
    // needs its trailing slash, since "cr" is simply appended.
    if (TVelnorIniFile* app = AppOptions()) savedAppFile_ = app->FileName();
    qor::setProgramFilePath(programFolder + "cr");
    OpenAppOptions(appFile_);
}

void ScopedProgramOptions::OpenFreshMachineOptions()
{
    // Only the first call saves the name: a second would save this object's own Mac.ini and lose
    // the file that was open before.
    if (!machineOpened_)
        if (TVelnorIniFile* mac = MachineOptions()) savedMachineFile_ = mac->FileName();
    machineOpened_ = true;
    OpenMachineOptions(dir_.file("Mac.ini"));
}

ScopedProgramOptions::~ScopedProgramOptions()
{
    qor::setProgramFilePath(savedProgram_);
    // The option file open before comes back; without one, or when it fails
    // to open, the process has none.
    auto restore = [](const std::string& saved, void (*open)(const std::string&), void (*close)()) {
        // Nothing may escape here, as an exception leaving a destructor ends the process.
        try {
            if (saved.empty())
                close();
            else
                open(saved);
        } catch (...) {
            close();
        }
    };
    if (machineOpened_) restore(savedMachineFile_, OpenMachineOptions, CloseMachineOptions);
    restore(savedAppFile_, OpenAppOptions, CloseAppOptions);
}

int32_t SchemaDatabase::Build(const std::string& path)
{
    {
        // Scoped so that this attachment is gone before the data module opens the same file.
        fb::Attachment creator;
        creator.createDatabase(paramsFor(path), 4096, "ISO8859_1", false);
    }
    // Declared before the module, so it is destroyed after it and the temporary options outlast
    // the module's use of them.
    ScopedProgramOptions program;
    TQorIbxDataModule module;
    module.SchemaId = SchemaId;
    qor::StringList login;
    login.add("USERNAME=SYSDBA");
    login.add("PASSWORD=masterkey");
    login.add("DATABASENAME=" + path);
    module.OpenDatabase(login);
    // Read while the database is still open, for the caller to report.
    const int32_t revision = module.DataRevision;
    module.CloseDatabase();
    return revision;
}

SchemaDatabase::SchemaDatabase(bool buildAfresh, const std::string& fileName) : path_(dir_.file(fileName))
{
    if (buildAfresh) {
        Build(path_);
        // Offered before attachment_ connects, while the file is closed and can be copied whole.
        // An existing template is kept.
        offerTemplate(path_);
    } else {
        std::filesystem::copy_file(templatePath(), path_);
    }
    attachment_.connect(params());
}

SchemaDatabase::~SchemaDatabase()
{
    DropQuietly(attachment_, params());
}

fb::ConnectParams SchemaDatabase::params() const
{
    return paramsFor(path_);
}

std::string SchemaDatabase::value(const std::string& sql)
{
    fb::Transaction tr(attachment_);
    fb::Statement q(tr);
    q.prepare(sql);
    q.open();
    std::string value = q.eof() ? "<none>" : q.field(0u).asString();
    q.close();
    tr.commit();
    return value;
}

int32_t SchemaDatabase::revision()
{
    fb::Transaction tr(attachment_);
    fb::Statement q(tr);
    q.prepare("select revision_value from sy_sch_revisions where revision_name = ?");
    q.param(0u).set(std::string(SchemaId));
    q.execute();
    // -1 means that the table has no row for this schema.
    const int32_t value = q.eof() ? -1 : q.field(0u).asInt32();
    q.close();
    tr.commit();
    return value;
}

}  // namespace qortest
