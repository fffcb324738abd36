#include "FuzzSuiteDb.h"

#include <ibase.h>

#include <cstdlib>
#include <filesystem>

#include "FuzzFirebird.h"
#include "FuzzQt.h"
#include "FuzzScratch.h"

namespace fuzzsuite {

namespace {

const fuzzscratch::Folder& suiteScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::string suiteFolder(const char* name)
{
    return std::filesystem::path(suiteScratch().file(std::string(name) + "/x")).parent_path().string();
}

}  // namespace

void SuiteDb::Open()
{
    SetUp();
    Exec(
        "insert into CR_TRANSACTION_CODES (CR_TRANSACTION_CODE_ID, CR_DEPT_ID, CR_CALC_TYPE_ID, TRANS_CODE, "
        "TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER) values (20, 6, 3, 'OTHER', 'Other', 'y', 'OTHER')");
    Exec("update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5");
}

SuiteDb& OpenSuite(int argc, char** argv)
{
    // The temporary folders of the database (and of everything else) lie
    // in the scratch folder, where the engine is confined.
    const std::string temp = suiteFolder("tmp");
    ::setenv("TMPDIR", temp.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", suiteFolder("config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", suiteFolder("data").c_str(), 1);
    const std::string runtime = suiteFolder("runtime");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The writes are confined before Qt or the engine starts a thread: the
    // ruleset binds this thread and the threads made after it, never one
    // made before.
    std::vector<std::string> writable = fuzzfb::FuzzerOutputFolders(argc, argv);
    // The process's scratch folders: this one and those the fuzzer makes.
    writable.push_back(std::filesystem::path(suiteScratch().file("x")).parent_path().parent_path().string());
    fuzzfb::ConfineWrites(writable);
    fuzzfb::ConfineEngine(suiteFolder("engine"), temp);
    fuzzqt::ensureApplication(suiteFolder("cache"));
    static SuiteDb* db = [] {
        auto* made = new SuiteDb;
        made->Open();
        // At exit the engine lets go of the database before the scratch
        // folder (its lock files among them) goes.
        std::atexit([] {
            try {
                if (db->Storage().Active()) db->Storage().CancelUpdates();
                db->Storage().Close();
                db->Db().attachment().disconnect();
            } catch (...) {
            }
            fb_shutdown(0, fb_shutrsn_exit_called);
        });
        return made;
    }();
    fuzzfb::ProveEveryThreadConfined(writable.back() + "_beside");
    return *db;
}

}  // namespace fuzzsuite
