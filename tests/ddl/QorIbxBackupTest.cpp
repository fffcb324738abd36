// Backup of a database into a ".bck" archive and its restore, on embedded
// databases: the restore goes through a trial file, so a failing one leaves
// the live database as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FbStatement.h"
#include "FbTestSupport.h"
#include "FbTransaction.h"
#include "QorIbxBackup.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using qortest::readFile;
using qortest::writeFile;

namespace {

// Reads through an attachment of its own, so it sees what is committed in the database file and
// not what another connection still holds open. Each value is followed by a semicolon, and the
// order by makes the text comparable: the two rows of SetUp give "receipt 1;receipt 2;".
std::string ibxTestRows(const fb::ConnectParams& params)
{
    fb::Attachment a;
    a.connect(params);
    std::string out;
    {
        // The inner block ends the statement and the transaction before the attachment they work
        // on is disconnected.
        fb::Transaction t(a);
        fb::Statement q(t);
        q.prepare("select N from T order by N");
        for (q.open(); !q.eof(); q.next()) out += q.field(0).asString() + ";";
        q.close();
        t.commit();
    }
    a.disconnect();
    return out;
}

class IbxBackupEmbedded : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute("create table T (N varchar(20))");
        db.execute("insert into T values ('receipt 1')");
        db.execute("insert into T values ('receipt 2')");
        // The fixture's own connection is closed here, so it holds no attachment to city.fdb while
        // a test backs up, renames or restores that file.
        db.attachment().disconnect();
        folder = db.dir().path().string() + "/";
        backup.DatabasePath = db.path();
        backup.DataFolder = folder;
        // The restore gets only the folder, where the backup gets the full path of the database;
        // which file to write is worked out during the restore, and its path is returned.
        restore.DatabasePath = folder;
        restore.DataFolder = folder;
    }
    // Sorted because a directory iterator promises no order. Archives lie in another folder, so
    // whatever else turns up here was left by a backup or restore.
    std::vector<std::string> files() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(db.dir().path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    qortest::TempDatabase db{"city.fdb"};
    qortest::TempDir archives;
    std::string folder;
    TQorIbxBackup backup, restore;
};

}  // namespace

TEST_F(IbxBackupEmbedded, BackupAndRestoreBringTheDataBack)
{
    ASSERT_TRUE(backup.BackupToArchive(archives.file("city.bck")));
    EXPECT_TRUE(fs::exists(archives.file("city.bck")));
    EXPECT_EQ(files(), std::vector<std::string>{"city.fdb"});  // the server's backup file is gone
    {
        fb::Attachment a;
        a.connect(db.params());
        // This row is not in the archive; its absence from the rows read below proves that the
        // restore replaced the live data.
        a.executeImmediate("insert into T values ('after the backup')");
        a.disconnect();
    }
    // The archive name is passed in double quotes, which the restore has to strip before it opens
    // the file.
    EXPECT_EQ(restore.RestoreFromArchive("\"" + archives.file("city.bck") + "\""), db.path());
    EXPECT_EQ(ibxTestRows(db.params()), "receipt 1;receipt 2;");
    EXPECT_EQ(files(), std::vector<std::string>{"city.fdb"});  // no trial, no expanded backup
}

TEST_F(IbxBackupEmbedded, AFailingRestoreLeavesTheLiveDatabase)
{
    // An archive whose backup file the server cannot read.
    writeFile(archives.file("junk.gdk"), std::string(50000, 'j'));
    // The archive itself is well formed, so the restore gets past unpacking and fails only on the
    // content of junk.gdk.
    ASSERT_TRUE(WriteArchiveVolumes(archives.file("junk.gdk"), archives.file("city.bck")));
    // The live file takes the base name of the packed junk.gdk, not that of the archive city.bck.
    fs::rename(db.path(), folder + "junk.fdb");
    const fb::ConnectParams live{folder + "junk.fdb", "SYSDBA", "", "", "ISO8859_1", 3};
    EXPECT_ANY_THROW(restore.RestoreFromArchive(archives.file("city.bck")));
    EXPECT_EQ(ibxTestRows(live), "receipt 1;receipt 2;");
    EXPECT_EQ(files(), std::vector<std::string>{"junk.fdb"});
    fs::rename(folder + "junk.fdb", db.path());

    // The extension is compared with its case, so "city.BCK" is refused just like "city.zip". A
    // proper name without a file behind it gives the other message.
    struct Case {
        std::string name;
        const char* message;
    } refused[] = {{archives.file("city.BCK"), IbxInvalidBackupNameMessage},
                   {archives.file("city.zip"), IbxInvalidBackupNameMessage},
                   {archives.file("none.bck"), IbxBackupNotFoundMessage}};
    for (const Case& c : refused) {
        try {
            restore.RestoreFromArchive(c.name);
            ADD_FAILURE() << c.name;
        } catch (const EQorArchiveError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(ibxTestRows(db.params()), "receipt 1;receipt 2;");
}

TEST_F(IbxBackupEmbedded, ACancelledBackupLeavesNoArchive)
{
    // With no free space reported the backup asks for another volume, and the false returned by
    // that hook cancels it. A cancel is a false result, not an exception.
    backup.Hooks.FreeSpace = [](const std::string&) -> std::uintmax_t { return 0; };
    int asked = 0;
    backup.Hooks.VolumeChange = [&](const std::string&) {
        ++asked;
        return false;
    };
    // The name has no extension; the archive would have been city.bck, which is the file looked
    // for below.
    EXPECT_FALSE(backup.BackupToArchive(archives.file("city")));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(archives.file("city.bck")));
    EXPECT_EQ(files(), std::vector<std::string>{"city.fdb"});
}

TEST(IbxBackupUsers, AttachedUsersAndTheirMessage)
{
    qortest::TempDatabase db;
    fb::Attachment other;
    other.connect(db.params());
    // The count includes the asking connection itself: the fixture's attachment and the other one
    // make 2.
    EXPECT_EQ(AttachedUserCount(db.attachment()), 2);
    other.disconnect();
    EXPECT_EQ(AttachedUserCount(db.attachment()), 1);
    // The message leaves out the caller's own connection: 1 gives no text, 2 gives "1 user is" and
    // 4 gives "3 users are".
    EXPECT_EQ(AttachedUsersMessage(1), "");
    EXPECT_EQ(AttachedUsersMessage(2),
              "Currently 1 user is still  in the data.  All other users must be out of the "
              "database before you may backup your data.");
    EXPECT_EQ(AttachedUsersMessage(4),
              "Currently 3 users are still  in the data.  All other users must be out of "
              "the database before you may backup your data.");
}

TEST(IbxBackupUsers, EmbeddedRestoreChecksThePasswordAgainstTheSetting)
{
    EXPECT_TRUE(AdministratorPasswordAccepted("", "s3cret", "s3cret"));
    EXPECT_FALSE(AdministratorPasswordAccepted("", "guess", "s3cret"));
    // Two empty passwords are equal and still refused, so a setting left empty does not let
    // everybody in.
    EXPECT_FALSE(AdministratorPasswordAccepted("", "", ""));
}
