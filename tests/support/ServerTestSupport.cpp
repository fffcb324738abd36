/*
 * Reads the test server's login from the environment on each call. A variable that is set but
 * empty counts as unset, and without a host there is no login.
 */
#include "ServerTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qortest {

namespace {
std::string env(const char* name, const char* fallback = "")
{
    const char* v = std::getenv(name);
    return std::string(v && *v ? v : fallback);
}
}  // namespace

bool runningUnderCi()
{
    const std::string ci = env("CI");
    return ci == "true" || ci == "1";
}

std::string secretFromFile(const char* variable)
{
    const std::string file = env(variable);
    std::string secret;
    if (!file.empty()) {
        std::ifstream in(file);
        std::getline(in, secret);
    }
    return secret;
}

std::optional<ServerLogin> serverLogin()
{
    const std::string host = env("FB_TEST_SERVER");
    if (host.empty()) return std::nullopt;
    std::string password = env("FB_TEST_PASSWORD");
    // The file is read only when the password variable is empty; if it yields nothing either, the
    // login still comes back, with an empty password.
    if (password.empty()) password = secretFromFile("FB_TEST_PASSWORD_FILE");
    return ServerLogin{host, env("FB_TEST_USER", "SYSDBA"), password, env("FB_TEST_ROLE")};
}

}  // namespace qortest
