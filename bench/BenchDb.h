#pragma once
// A fresh suite database in a folder of its own, removed at the end; shared by
// the benchmarks.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The schema scripts the program runs, in the order App.ism lists them
// (App.ism names "kys_tables.sql" as "kys-tables.sql"), each once.
inline std::vector<std::string> ListedScripts()
{
    const std::string prefix = "assign KYS_Schema_Manager.";
    std::string path = QOR_SOURCE_DIR;
    path.append("/src/app/App.ism");
    std::ifstream ism(path);
    std::vector<std::string> scripts;
    for (std::string line; std::getline(ism, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        std::string name = line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
        for (char& c : name)
            if (c == '-') c = '_';
        // A script listed again keeps the place of its first line.
        if (std::find(scripts.begin(), scripts.end(), name) == scripts.end()) scripts.push_back(name);
    }
    return scripts;
}

// The program's schema on a fresh database, then `rows` (the code rows a
// benchmark needs).
inline void FillSchema(fb::Attachment& a, const std::vector<std::string>& rows)
{
    for (const std::string& script : ListedScripts()) RunScript(a, script);
    for (const std::string& sql : rows) a.executeImmediate(sql);
}
inline void FillSchema(const fb::ConnectParams& params, const std::vector<std::string>& rows)
{
    fb::Attachment a;
    a.connect(params);
    FillSchema(a, rows);
    a.disconnect();
}

// The value of "--runs=N" among the program's arguments; fallback without it.
inline int RunsOption(int argc, char** argv, int fallback)
{
    int runs = fallback;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) runs = std::atoi(a.c_str() + 7);
    }
    return runs;
}

// The value of "--name=N" (or a bare "--name": 1) among the program's
// arguments, taken out of them; fallback without it. With `text` the value is
// stored there as given (and 0 answered).
inline int IntOption(int& argc, char** argv, const std::string& name, int fallback, std::string* text = nullptr)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != name && a.rfind(name + "=", 0) != 0) continue;
        const std::string value = a.size() > name.size() ? a.substr(name.size() + 1) : std::string("1");
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        if (text) *text = value;
        return text ? 0 : std::atoi(value.c_str());
    }
    return fallback;
}

class ScratchDb {
public:
    // Without forced writes the runs measure the engine, not the disk's
    // flushes of each new page.
    ScratchDb(const std::string& tag, bool forcedWrites) : ScratchDb(tag, forcedWrites, std::string()) {}

    // With a kept file the database outlasts the run: it is made there when
    // the file is missing (Fresh() tells; the caller fills it, then calls
    // Keep()), and reused as it is by later runs. A database that was never
    // kept (an interrupted fill) is made again.
    ScratchDb(const std::string& tag, bool forcedWrites, const std::string& keptFile)
    {
        static int serial = 0;
        params_.user = "SYSDBA";
        if (!keptFile.empty()) {
            kept_ = keptFile;
            std::filesystem::create_directories(std::filesystem::path(keptFile).parent_path());
            params_.database = keptFile;
            if (std::filesystem::exists(keptFile)) return;
            params_.database = keptFile + ".part";
            std::filesystem::remove(params_.database);
        } else {
            dir_ = std::filesystem::temp_directory_path() /
                   ("qor_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
            std::filesystem::create_directories(dir_);
            params_.database = (dir_ / "bench.fdb").string();
        }
        fresh_ = true;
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
        if (!kept_.empty() && !fresh_) return;
        try {
            fb::Attachment a;
            a.connect(params_);
            a.dropDatabase();
        } catch (...) {
        }
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ScratchDb(const ScratchDb&) = delete;
    ScratchDb& operator=(const ScratchDb&) = delete;

    const fb::ConnectParams& params() const { return params_; }
    // Made by this run (and empty until the caller fills it).
    bool Fresh() const { return fresh_; }
    // A filled kept database takes its final name; no attachment may be open.
    void Keep()
    {
        if (kept_.empty() || !fresh_) return;
        std::filesystem::rename(params_.database, kept_);
        params_.database = kept_;
        fresh_ = false;
    }

private:
    std::filesystem::path dir_;
    std::string kept_;
    bool fresh_ = false;
    fb::ConnectParams params_;
};

}  // namespace bench
