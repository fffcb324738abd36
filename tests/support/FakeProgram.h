#pragma once
// A stand-in for an outside program in tests: a program of that name in a
// folder of its own, put first on PATH for the life of the object. It writes
// its arguments, one a line, to a record file and ends with the exit code in
// the variable QORTEST_FAKE_EXIT (0 when unset).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"

namespace qortest {

class FakeProgram {
public:
    explicit FakeProgram(const std::string& name) : record_(dir_.file("record.txt"))
    {
        const std::filesystem::path bin = dir_.path() / "bin";
        std::filesystem::create_directories(bin);
        writeFile(bin / name,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QORTEST_FAKE_RECORD\"\n"
                  "exit ${QORTEST_FAKE_EXIT:-0}\n");
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        path_ = std::make_unique<ScopedEnv>("PATH", bin.string() + (path ? ":" + std::string(path) : std::string()));
        recordEnv_ = std::make_unique<ScopedEnv>("QORTEST_FAKE_RECORD", record_);
    }
    FakeProgram(const FakeProgram&) = delete;
    FakeProgram& operator=(const FakeProgram&) = delete;

    // The arguments of its last run; empty when it did not run.
    std::string recorded() const { return readFile(record_); }
    bool ran() const { return std::filesystem::exists(record_); }

private:
    TempDir dir_;
    std::string record_;
    std::unique_ptr<ScopedEnv> path_;
    std::unique_ptr<ScopedEnv> recordEnv_;
};

}  // namespace qortest
