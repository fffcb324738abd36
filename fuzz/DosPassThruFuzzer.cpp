// Feeds arbitrary bytes as the DOS pass-through file "crpass": every line
// after the first becomes one name=value line whose name holds no blank; the
// storage fails only with its reader's own refusals.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CRQorDosCRModels.h"
#include "FuzzDosStorage.h"
#include "FuzzScratch.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& dosPassScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const std::string file = dosPassScratch().file("DATA/crpass");
    static const std::string folder = file.substr(0, file.size() - 6);
    fuzzscratch::writeBytes(file, text);
    TDosCRStorage storage;
    storage.SetPath(folder);
    try {
        // No .ASC file is there: the pass-through file is read, then the first data file fails.
        storage.ReadAllFiles();
    } catch (const ECriticalError& e) {
        require(fuzzdos::documentedStorageRefusal(e));
    }
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    require(static_cast<size_t>(storage.PassThru.count()) <= lines + 1);
    for (int i = 0; i < storage.PassThru.count(); ++i) {
        const std::string& line = storage.PassThru[i];
        const size_t eq = line.find('=');
        require(eq != std::string::npos);
        require(line.substr(0, eq).find(' ') == std::string::npos);
    }
    return 0;
}
