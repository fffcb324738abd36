#pragma once
// A fresh suite database in a folder of its own, removed at the end; shared by
// the benchmarks.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FbAttachment.h"
#include "IbxSqlScriptParser.h"

namespace bench {

// Runs one of the committed schema scripts.
inline void RunScript(fb::Attachment& a, const std::string& name)
{
    std::ifstream f(std::string(QOR_SOURCE_DIR) + "/src/sy/ddl/schema/" + name, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    for (const TSqlScriptStatement& st : ParseSqlScript(text.str())) a.executeImmediate(st.Text);
}

class ScratchDb {
public:
    // Without forced writes the runs measure the engine, not the disk's
    // flushes of each new page.
    ScratchDb(const std::string& tag, bool forcedWrites)
    {
        static int serial = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("qor_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(dir_);
        params_.database = (dir_ / "bench.fdb").string();
        params_.user = "SYSDBA";
        {
            fb::Attachment a;
            a.createDatabase(params_);
            a.disconnect();
        }
        if (!forcedWrites) {
            const std::string cmd = "gfix -write async -user SYSDBA " + params_.database + " >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "gfix -write async failed\n");
        }
    }
    ~ScratchDb()
    {
        try {
            fb::Attachment a;
            a.connect(params_);
            a.dropDatabase();
        } catch (...) {
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    const fb::ConnectParams& params() const { return params_; }

private:
    std::filesystem::path dir_;
    fb::ConnectParams params_;
};

}  // namespace bench
