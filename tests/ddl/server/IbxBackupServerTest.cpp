// The ".bck" backup and restore of a database on a running server, and the
// administrator password check of a restore there. Skipped with the reason
// when no server is given, failed under CI.
#include <gtest/gtest.h>

#include <filesystem>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorIbxBackup.h"
#include "ServerTestSupport.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

TEST(IbxBackupOnServer, BackupRestoreAndThePasswordCheck)
{
    QOR_REQUIRE_SERVER(login);
    EXPECT_TRUE(AdministratorPasswordAccepted(login.host, login.password, ""));
    EXPECT_FALSE(AdministratorPasswordAccepted(login.host, login.password + "x", login.password + "x"));

    qortest::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);  // the server writes here
    const std::string folder = dir.path().string() + "/";
    const fb::ConnectParams params{
        login.host + ":" + folder + "town.fdb", login.user, login.password, "", "ISO8859_1", 3};
    {
        fb::Attachment a;
        a.createDatabase(params);
        a.executeImmediate("create table T (N integer)");
        a.executeImmediate("insert into T values (7)");
        a.disconnect();
    }
    TQorIbxBackup backup;
    backup.Protocol = TCP;
    backup.DatabaseServer = login.host;
    backup.DatabasePath = folder + "town.fdb";
    backup.DataFolder = folder;
    backup.AdministratorPassword = login.password;
    ASSERT_TRUE(backup.BackupToArchive(folder + "town.bck"));
    EXPECT_FALSE(fs::exists(folder + "town.gdk"));
    {
        fb::Attachment a;
        a.connect(params);
        a.executeImmediate("delete from T");
        a.disconnect();
    }
    TQorIbxBackup restore = backup;
    restore.DatabasePath = folder;
    EXPECT_EQ(restore.RestoreFromArchive(folder + "town.bck"), folder + "town.fdb");
    fb::Attachment a;
    a.connect(params);
    {
        fb::Transaction t(a);
        fb::Statement q(t);
        q.prepare("select count(*) from T");
        q.open();
        EXPECT_EQ(q.field(0).asInt64(), 1);
        q.close();
        t.commit();
    }
    a.dropDatabase();
}
