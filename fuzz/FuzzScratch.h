#pragma once
// A scratch folder of the fuzzing process, removed at its end: the readers
// under test take file names, so every input is written to a file first. The
// folder is in memory (/dev/shm) where there is one, which makes the runs
// several times faster than on a disk that other work keeps busy. Each
// folder is a sub-folder of its own in the process's folder
// "qor_fuzz_<process id>" (which a confined process cannot remove itself;
// fuzz/run.sh does).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <typeinfo>

namespace fuzzscratch {

inline void require(bool condition)
{
    if (!condition) std::abort();
}

// True when `e` is a refusal its reader documents: an exception of exactly
// the class Refusal (a class derived from it is something else, e.g. an
// internal error under the same base) whose message starts with one of
// `starts`. Anything else a target catches is a failure.
template <class Refusal, class Caught>
bool documentedRefusal(const Caught& e, std::initializer_list<std::string_view> starts)
{
    if (typeid(e) != typeid(Refusal)) return false;
    const std::string& message = e.message();  // what() ends at a NUL byte of the input
    for (const std::string_view start : starts)
        if (std::string_view(message).substr(0, start.size()) == start) return true;
    return false;
}

class Folder {
public:
    Folder()
    {
        std::error_code ec;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(memory, ec) && ::access("/dev/shm", W_OK) == 0
                                               ? memory
                                               : std::filesystem::temp_directory_path();
        static int folders = 0;
        path_ = base / ("qor_fuzz_" + std::to_string(::getpid())) / std::to_string(++folders);
        std::filesystem::create_directories(path_);
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::remove(path_.parent_path(), ec);  // once the last of them is gone
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The full name of a file of the folder, its sub-folders made.
    std::string file(const std::string& name) const
    {
        const std::filesystem::path p = path_ / name;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::string& fileName, std::string_view bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out));
}

inline std::string readBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzzscratch
