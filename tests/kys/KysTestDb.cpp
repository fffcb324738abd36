/*
 * Gives each test a new database and wires the rest onto it: the storage connects with the
 * database's parameters, and the procedure module is built on the open storage. SQL helpers bypass
 * the storage and use the database's own attachment.
 */
#include "KysTestDb.h"

#include "FbStatement.h"
#include "FbTransaction.h"

namespace qortest {

void KysDbTest::SetUp()
{
    db = std::make_unique<SchemaDatabase>();
    storage.SetConnectParams(db->params());
    storage.Open();
    procedures = std::make_unique<TKYSStoredProcDataModule>(storage);
}

void KysDbTest::TearDown()
{
    // Reverse order of SetUp: whatever uses the connection goes before the database it points at.
    procedures.reset();
    if (storage.Active()) storage.CancelUpdates();
    storage.Close();
    db.reset();
}

std::string KysDbTest::Value(const std::string& sql)
{
    fb::Transaction tr(db->attachment());
    tr.start();
    fb::Statement q(tr);
    q.prepare(sql);
    q.open();
    // The two markers keep a missing row and a null apart from an empty string.
    const std::string value = q.eof() ? "<none>" : q.field(0u).isNull() ? "<null>" : q.field(0u).asTrimmedString();
    q.close();
    tr.commit();
    return value;
}

void KysDbTest::AddJulyCycle()
{
    Exec("insert into GL_ACY_CYCLES (CYCLE_CODE, DESCRIPTION) values ('01', 'July to June')");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2024-07-01', "
        "'2025-07-01')");
    Exec(
        "insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '2025-07-01', "
        "'2026-07-01')");
}

}  // namespace qortest
