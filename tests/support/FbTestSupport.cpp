/*
 * Makes throwaway Firebird databases for tests, either created empty or copied from a file that a
 * caller's function filled once. Each constructor settles the path inside the object's own folder
 * and then leaves attachment_ open on it. The copying way relies on DatabaseTemplate having
 * disconnected before it hands out the path. Teardown runs through DropQuietly, which swallows
 * database errors because a destructor calls it.
 */
#include "FbTestSupport.h"

#include <filesystem>
#include <map>
#include <memory>

namespace qortest {

namespace {

fb::ConnectParams tempDatabaseParams(const std::string& path)
{
    fb::ConnectParams p;
    p.database = path;
    p.user = "SYSDBA";
    p.password = "masterkey";
    return p;
}

void createTempDatabase(fb::Attachment& attachment, const std::string& path)
{
    attachment.createDatabase(tempDatabaseParams(path), 4096, "ISO8859_1", false);  // no fsync: much faster DDL
}

// A template's file; its folder goes when the process ends.
struct TempDatabaseTemplate {
    TempDir dir;
    std::string path = dir.file("template.fdb");
};

}  // namespace

const std::string& DatabaseTemplate(const std::string& name, const std::function<void(fb::Attachment&)>& fill)
{
    // Entries are never erased, so the returned reference stays good until the process's statics
    // go. Lookups take no lock: call this from one thread at a time.
    static std::map<std::string, std::unique_ptr<TempDatabaseTemplate>> made;
    auto found = made.find(name);
    if (found == made.end()) {
        auto fresh = std::make_unique<TempDatabaseTemplate>();
        fb::Attachment attachment;
        createTempDatabase(attachment, fresh->path);
        fill(attachment);
        attachment.disconnect();
        // Stored only once fill and disconnect have succeeded; if either throws, the next call
        // with this name starts again. A known name ignores the fill it is given.
        found = made.emplace(name, std::move(fresh)).first;
    }
    return found->second->path;
}

TempDatabase::TempDatabase(const std::string& fileName) : path_(dir_.file(fileName))
{
    createTempDatabase(attachment_, path_);
}

TempDatabase::TempDatabase(const CopyOf& copy, const std::string& fileName) : path_(dir_.file(fileName))
{
    std::filesystem::copy_file(copy.source, path_);
    attachment_.connect(params());
}

void DropQuietly(fb::Attachment& attachment, const fb::ConnectParams& params)
{
    try {
        if (!attachment.isConnected()) attachment.connect(params);
        attachment.dropDatabase();
    } catch (const fb::Error&) {
        // Still attached elsewhere: the folder goes anyway.
        try {
            attachment.disconnect();
        } catch (const fb::Error&) {
        }
    }
}

TempDatabase::~TempDatabase()
{
    // Runs before the members are destroyed, so the folder is still there when the database is
    // dropped.
    DropQuietly(attachment_, params());
}

fb::ConnectParams TempDatabase::params() const
{
    return tempDatabaseParams(path_);
}

}  // namespace qortest
