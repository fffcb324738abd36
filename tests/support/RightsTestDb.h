#pragma once
// A user of a suite database who holds exactly the given rights (through a
// group of his own), and the security module on that user's connection as
// the process's current one. The rights must exist in SY_ATH_RIGHTS: the
// schema seeds the programs' rights, so a right missing there fails here.
#include <memory>
#include <string>
#include <vector>

#include "FbAttachment.h"
#include "QorIbxAuthDM.h"
#include "SchemaTestDb.h"

namespace qortest {

class UserWithRights {
public:
    UserWithRights(SchemaDatabase& db, const std::string& user, const std::vector<std::string>& rights,
                   const std::string& appCode = "cr");
    ~UserWithRights();
    UserWithRights(const UserWithRights&) = delete;
    UserWithRights& operator=(const UserWithRights&) = delete;

    TQorIbxAuthDataModule& auth() { return *auth_; }

private:
    fb::Attachment attachment_;
    std::unique_ptr<TQorIbxAuthDataModule> auth_;
};

}  // namespace qortest
