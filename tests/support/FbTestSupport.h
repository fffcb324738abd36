#pragma once
// An embedded Firebird database in a temporary folder for tests of the
// database layers: created (ISO8859_1, dialect 3) with an open attachment,
// dropped with the object. Forced writes are off (a test database need not
// survive a crash), which makes DDL and commits many times faster.
#include <functional>
#include <string>

#include "FbAttachment.h"
#include "TestSupport.h"

namespace qortest {

// Drops the database (attaching first when needed); when another attachment
// still holds it, only disconnects. Never throws: for destructors.
void DropQuietly(fb::Attachment& attachment, const fb::ConnectParams& params);

// A database that a process builds once by running its scripts and that its
// tests copy for a fresh one each: `fill` runs on a new empty database (made
// as TempDatabase makes one), which is closed afterwards and stays under
// `name` until the process ends. Answers its path.
const std::string& DatabaseTemplate(const std::string& name, const std::function<void(fb::Attachment&)>& fill);

class TempDatabase {
public:
    explicit TempDatabase(const std::string& fileName = "test.fdb");
    // A file copy of the closed database at `source` (a DatabaseTemplate),
    // attached: the same database as a new one that ran the same scripts.
    struct CopyOf {
        std::string source;
    };
    explicit TempDatabase(const CopyOf& copy, const std::string& fileName = "test.fdb");
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const std::string& path() const { return path_; }
    // Parameters for further attachments to the same file (embedded, SYSDBA).
    fb::ConnectParams params() const;
    fb::Attachment& attachment() { return attachment_; }
    const TempDir& dir() const { return dir_; }
    // Runs one statement in a transaction of its own and commits it.
    void execute(const std::string& sql) { attachment_.executeImmediate(sql); }

private:
    TempDir dir_;
    std::string path_;
    fb::Attachment attachment_;
};

}  // namespace qortest
