/*
 * Inserts a user, a group of his own, his membership and one row for each right through the given
 * database, then attaches as that user and builds the security module on that attachment. The rows
 * must be in place before the module is made for him. The destructor undoes only the module and
 * the attachment; the rows stay in the database.
 */
#include "RightsTestDb.h"

namespace qortest {

namespace {

std::string rightsTestLiteral(const std::string& text)
{
    std::string out = "'";
    // Quotes are doubled so that O'Neil becomes 'O''Neil' and does not end the literal early.
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

UserWithRights::UserWithRights(SchemaDatabase& db, const std::string& user, const std::vector<std::string>& rights,
                               const std::string& appCode)
{
    const std::string group = rightsTestLiteral("QT_" + user);
    db.execute("insert into SY_ATH_USERS (USER_CODE) values (" + rightsTestLiteral(user) + ")");
    db.execute("insert into SY_ATH_GROUPS (GROUP_CODE) values (" + group + ")");
    db.execute("insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values (" + group + ", " +
               rightsTestLiteral(user) + ")");
    for (const std::string& right : rights)
        db.execute("insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values (" + group + ", " +
                   rightsTestLiteral(right) + ")");
    // The embedded engine takes any user name.
    fb::ConnectParams params = db.params();
    params.user = user;
    attachment_.connect(params);
    auth_ = std::make_unique<TQorIbxAuthDataModule>(attachment_, appCode);
}

UserWithRights::~UserWithRights()
{
    // The module was built on attachment_, so it goes first, while that is still connected.
    auth_.reset();
    attachment_.disconnect();
}

}  // namespace qortest
