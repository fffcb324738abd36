#pragma once
// The server's service manager: backup and restore, server version, user
// accounts, database shutdown. With no host it runs embedded, in-process.
// Each operation attaches, runs one service action to its end and detaches.
#include <functional>
#include <string>
#include <vector>

#include "FbAttachment.h"

namespace fb {

struct ServiceParams {
    // "" (embedded), "host" or "host/port".
    std::string host;
    std::string user;
    std::string password;
    // e.g. "RDB$ADMIN" for a user who manages accounts without being SYSDBA.
    std::string role;
};

struct RestoreOptions {
    bool replace = false;  // overwrite an existing database file
    int pageSize = 0;      // 0: the page size of the backup
};

struct UserInfo {
    std::string name;
    std::string password;  // only sent when not empty; never listed
    std::string firstName;
    std::string middleName;
    std::string lastName;
    bool admin = false;  // listed only
};

// One line of a service's verbose output.
using LineCallback = std::function<void(const std::string& line)>;

class ServiceManager {
public:
    explicit ServiceManager(ServiceParams params);
    const ServiceParams& params() const { return params_; }
    void setTraceHook(TraceHook hook) { trace_ = std::move(hook); }

    // Verbose output goes line by line to `output` when one is given.
    void backup(const std::string& database, const std::string& backupFile, const LineCallback& output = {});
    void restore(const std::string& backupFile, const std::string& database, const RestoreOptions& options = {},
                 const LineCallback& output = {});

    std::string serverVersion();

    std::vector<UserInfo> listUsers();
    void addUser(const UserInfo& user);
    // Password and names replace the stored ones; an empty password keeps it.
    void modifyUser(const UserInfo& user);
    void deleteUser(const std::string& name);

    // Forced shutdown: after `timeoutSeconds` the other attachments are cut
    // off; until bringOnline only administrators and the owner can attach.
    void shutdownDatabase(const std::string& database, int timeoutSeconds);
    void bringOnline(const std::string& database);
    // Forced (synchronous) writes on or off for the database file; the
    // change holds for every attachment, those already open included.
    void setForcedWrites(const std::string& database, bool on);

private:
    ServiceParams params_;
    TraceHook trace_;
};

}  // namespace fb
