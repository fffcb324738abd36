/*
 * Runs single actions on Firebird's service manager, each over its own short connection. A method
 * makes a local Session, which attaches, then fills a parameter block, starts the action and reads
 * its output to the end; that reading is also how it waits for the action and learns of a failure.
 * The Session's destructor detaches even when an error is thrown. The version query starts no
 * action, and the user list comes in binary blocks that are decoded here. Between calls the
 * manager keeps just its parameters and the trace hook.
 */
#include "FbServices.h"

#include <ibase.h>

#include "FbClient.h"

namespace fb {

using namespace Firebird;
using detail::Status;
using detail::Xpb;

namespace {

// Lengths come low byte first whatever the machine's byte order: the bytes 0x2C 0x01 give 44 + 256
// = 300.
unsigned readLength(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

// Keeps a reference to the hook, not a copy, so the hook must outlive it. The manager's own member
// does, as each Session is local to a method.
class Session {
public:
    Session(const ServiceParams& params, const TraceHook& trace) : trace_(trace)
    {
        Xpb spb(IXpbBuilder::SPB_ATTACH);
        if (!params.user.empty()) spb.string(isc_spb_user_name, params.user);
        if (!params.password.empty()) spb.string(isc_spb_password, params.password);
        if (!params.role.empty()) spb.string(isc_spb_sql_role_name, params.role);
        // An empty host gives plain service_mgr, the host db1 gives db1:service_mgr.
        const std::string name = params.host.empty() ? "service_mgr" : params.host + ":service_mgr";
        Status st;
        svc_ = detail::provider()->attachServiceManager(st.get(), name.c_str(), spb.length(), spb.buffer());
        fail(st);
        note("Attach " + name);
    }
    ~Session()
    {
        if (!svc_) return;
        Status st;
        svc_->detach(st.get());
        // A successful detach also releases the interface; after a failed one the reference is
        // still ours to drop. The error ends here, since a destructor must not throw.
        if (st.failed()) svc_->release();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start(Xpb& spb, const std::string& what)
    {
        // Traced before the call, so a refused action shows as its note followed by the error.
        note(what);
        Status st;
        svc_->start(st.get(), spb.length(), spb.buffer());
        fail(st);
    }

    // Reads the action's text output to its end; a failed action raises here.
    void drainLines(const LineCallback& output)
    {
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buffer(16384);
        for (;;) {
            Status st;
            svc_->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
            fail(st);
            // The reply is the item byte, a two-byte length and the text from byte 3. Another item
            // or a zero length marks the end of the output.
            if (buffer[0] != isc_info_svc_line) return;
            const unsigned len = readLength(buffer.data() + 1);
            if (len == 0) return;
            // Without a callback the lines are still read, since the reading is what waits for the
            // action.
            if (output) output(std::string(reinterpret_cast<const char*>(buffer.data() + 3), len));
        }
    }

    // The bytes of one query item (a length-prefixed block).
    std::string queryBlock(unsigned char item)
    {
        const unsigned char items[] = {item};
        std::vector<unsigned char> buffer(32768);  // the length travels as 16 bits
        Status st;
        svc_->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        fail(st);
        // An empty string stands for no data, which ends the loop in listUsers.
        if (buffer[0] != item) return {};
        const unsigned len = readLength(buffer.data() + 1);
        return std::string(reinterpret_cast<const char*>(buffer.data() + 3), len);
    }

private:
    void note(const std::string& text) const
    {
        if (trace_) trace_(TraceEvent{TraceKind::Service, text, false});
    }
    void fail(Status& st) const
    {
        if (!st.failed()) return;
        Error e = detail::errorFromStatus(st.get());
        if (trace_) trace_(TraceEvent{TraceKind::Error, e.message(), false});
        throw e;
    }

    const TraceHook& trace_;
    IService* svc_ = nullptr;
};

}  // namespace

ServiceManager::ServiceManager(ServiceParams params) : params_(std::move(params)) {}

void ServiceManager::backup(const std::string& database, const std::string& backupFile, const LineCallback& output)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_backup);
    spb.string(isc_spb_dbname, database).string(isc_spb_bkp_file, backupFile);
    // Verbose lines are asked for only when someone takes them.
    if (output) spb.tag(isc_spb_verbose);
    s.start(spb, "Backup " + database + " to " + backupFile);
    s.drainLines(output);
}

void ServiceManager::restore(const std::string& backupFile, const std::string& database, const RestoreOptions& options,
                             const LineCallback& output)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_restore);
    spb.string(isc_spb_bkp_file, backupFile).string(isc_spb_dbname, database);
    // Create mode fails when the database exists, replace overwrites it.
    spb.integer(isc_spb_options, options.replace ? isc_spb_res_replace : isc_spb_res_create);
    if (options.pageSize > 0) spb.integer(isc_spb_res_page_size, options.pageSize);
    if (output) spb.tag(isc_spb_verbose);
    s.start(spb, "Restore " + backupFile + " to " + database);
    s.drainLines(output);
}

std::string ServiceManager::serverVersion()
{
    Session s(params_, trace_);
    // This is an information query, so no action has to be started first.
    return s.queryBlock(isc_info_svc_server_version);
}

std::vector<UserInfo> ServiceManager::listUsers()
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_display_user_adm);
    s.start(spb, "List users");
    std::string data;
    for (;;) {
        const std::string block = s.queryBlock(isc_info_svc_get_users);
        if (block.empty()) break;
        // Joining the blocks before decoding means that an entry split between two of them still
        // comes out whole.
        data += block;
    }
    std::vector<UserInfo> users;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const auto* end = p + data.size();
    // The data is a run of tagged items: three numeric tags have a four-byte value, the rest a
    // two-byte length and text. A user name opens a new entry and the items after it fill that
    // entry; items before the first name are dropped. Data that stops inside an item ends the
    // decoding with the users found so far.
    while (p < end) {
        const unsigned char tag = *p++;
        if (tag == isc_spb_sec_userid || tag == isc_spb_sec_groupid || tag == isc_spb_sec_admin) {
            if (end - p < 4) break;
            const int value = static_cast<int>(isc_portable_integer(p, 4));
            if (tag == isc_spb_sec_admin && !users.empty()) users.back().admin = value != 0;
            p += 4;
            continue;
        }
        if (end - p < 2) break;
        const unsigned len = readLength(p);
        p += 2;
        if (static_cast<size_t>(end - p) < len) break;
        std::string text(reinterpret_cast<const char*>(p), len);
        p += len;
        switch (tag) {
            case isc_spb_sec_username:
                users.push_back(UserInfo{text, {}, {}, {}, {}, false});
                break;
            case isc_spb_sec_firstname:
                if (!users.empty()) users.back().firstName = text;
                break;
            case isc_spb_sec_middlename:
                if (!users.empty()) users.back().middleName = text;
                break;
            case isc_spb_sec_lastname:
                if (!users.empty()) users.back().lastName = text;
                break;
            default:
                break;
        }
    }
    return users;
}

namespace {

// The three name parts are sent even when empty, so modifying a user with blank ones clears those
// stored.
void fillUser(Xpb& spb, const UserInfo& user)
{
    spb.string(isc_spb_sec_username, user.name);
    if (!user.password.empty()) spb.string(isc_spb_sec_password, user.password);
    spb.string(isc_spb_sec_firstname, user.firstName);
    spb.string(isc_spb_sec_middlename, user.middleName);
    spb.string(isc_spb_sec_lastname, user.lastName);
}

}  // namespace

void ServiceManager::addUser(const UserInfo& user)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_add_user);
    fillUser(spb, user);
    s.start(spb, "Add user " + user.name);
    // Nobody takes the lines, but draining waits for the action and raises its failure, such as a
    // name already taken.
    s.drainLines({});
}

void ServiceManager::modifyUser(const UserInfo& user)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_modify_user);
    fillUser(spb, user);
    s.start(spb, "Modify user " + user.name);
    s.drainLines({});
}

void ServiceManager::deleteUser(const std::string& name)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_delete_user);
    spb.string(isc_spb_sec_username, name);
    s.start(spb, "Delete user " + name);
    s.drainLines({});
}

void ServiceManager::shutdownDatabase(const std::string& database, int timeoutSeconds)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_properties);
    spb.string(isc_spb_dbname, database).integer(isc_spb_prp_shutdown_db, timeoutSeconds);
    s.start(spb, "Shut down " + database);
    s.drainLines({});
}

void ServiceManager::bringOnline(const std::string& database)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_properties);
    spb.string(isc_spb_dbname, database).integer(isc_spb_options, isc_spb_prp_db_online);
    s.start(spb, "Bring online " + database);
    s.drainLines({});
}

void ServiceManager::setForcedWrites(const std::string& database, bool on)
{
    Session s(params_, trace_);
    Xpb spb(IXpbBuilder::SPB_START, isc_action_svc_properties);
    // The write mode goes as one byte, not as an integer like the options, since the server reads
    // each item by its own width.
    spb.string(isc_spb_dbname, database).byte(isc_spb_prp_write_mode, on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    s.start(spb, std::string(on ? "Forced writes on " : "Forced writes off ") + database);
    s.drainLines({});
}

}  // namespace fb
