#pragma once
// A database of an earlier release, made the way that release made it: the
// program folder's App.ism and schema scripts without the scripts listed from
// `firstNewScript` on, and optionally the key constraints script that
// release shipped. The schema manager of this build brings it up to date.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "FbAttachment.h"
#include "QorIbxDM.h"
#include "SchemaTestDb.h"
#include "StringList.h"
#include "TestSupport.h"

namespace qortest {

class SuiteSchemaEarlierRelease {
public:
    // The release that shipped the scripts listed before `firstNewScript`;
    // `shippedKeys`, when given, is its key constraints script.
    explicit SuiteSchemaEarlierRelease(const std::string& firstNewScript, const char* shippedKeys = nullptr)
        : FirstNewScript(firstNewScript)
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(ProgramFolder()))
            if (entry.path().extension() == ".sql" || entry.path().extension() == ".ism")
                fs::copy_file(entry.path(), Folder() + entry.path().filename().string());
        if (shippedKeys) fs::copy_file(shippedKeys, Folder() + "kys-keys.sql", fs::copy_options::overwrite_existing);
        std::istringstream ism(readFile(Folder() + "App.ism"));
        std::string kept;
        bool cut = false;
        for (std::string line; std::getline(ism, line);) {
            if (line.rfind("assign KYS_Schema_Manager." + firstNewScript, 0) == 0) cut = true;
            if (cut && line.rfind("assign KYS_Schema_Manager.", 0) == 0) continue;
            kept += line + "\n";
        }
        EXPECT_TRUE(cut) << firstNewScript << " is not listed in App.ism";
        writeFile(Folder() + "App.ism", kept);
    }
    std::string Folder() const { return dir_.path().string() + "/"; }
    // A database at `path` as this release made it; its revision.
    int32_t MakeDatabase(const std::string& path) const
    {
        {
            fb::Attachment creator;
            fb::ConnectParams p;
            p.database = path;
            p.user = "SYSDBA";
            creator.createDatabase(p, 4096, "ISO8859_1", false);
        }
        ScopedProgramOptions program(Folder());
        return Open(path);
    }
    // Opens the database with the program folder in use, which brings it to
    // that folder's revision; the revision reached.
    static int32_t Open(const std::string& path)
    {
        qor::StringList login;
        login.add("USERNAME=SYSDBA");
        login.add("DATABASENAME=" + path);
        TQorIbxDataModule module;
        module.OpenDatabase(login);
        const int32_t revision = module.DataRevision;
        module.CloseDatabase();
        return revision;
    }
    const std::string FirstNewScript;

private:
    TempDir dir_;
};

}  // namespace qortest
