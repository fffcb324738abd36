#pragma once
// The login of the local Firebird server that the server tests use. CI starts
// one (scripts/fb-server.sh) and hands it over through the environment:
// FB_TEST_SERVER (host), FB_TEST_USER, FB_TEST_PASSWORD or FB_TEST_PASSWORD_FILE,
// FB_TEST_ROLE. On a developer machine without a server the tests skip with the
// reason; under CI a missing server is a failure.
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qortest {

struct ServerLogin {
    std::string host, user, password, role;
};

std::optional<ServerLogin> serverLogin();
bool runningUnderCi();
// The first line of the file the environment variable names (CI hands
// passwords over as files, e.g. FB_TEST_METADATA_PASSWORD_FILE); empty when
// the variable is not set.
std::string secretFromFile(const char* variable);

}  // namespace qortest

// Gives `login` the server login, or skips (fails under CI) the current test.
#define QOR_REQUIRE_SERVER(login)                                                                        \
    const auto login##Opt = ::qortest::serverLogin();                                                    \
    if (!login##Opt) {                                                                                   \
        if (::qortest::runningUnderCi()) FAIL() << "CI must provide a Firebird server (FB_TEST_SERVER)"; \
        GTEST_SKIP() << "FB_TEST_SERVER is not set: no Firebird server to test against";                 \
    }                                                                                                    \
    const ::qortest::ServerLogin& login = *login##Opt
