// Feeds arbitrary bytes as the export's log "fyl2asc.log": the counts and
// free-text lines are read, and removing the old results it names deletes
// only plain .asc files directly in the data folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "QorFyl2Asc.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& dosLogScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const std::string log = dosLogScratch().file("root/DATA/fyl2asc.log");
    static const std::string folder = log.substr(0, log.size() - 11);
    // Files a hostile log could name: outside the folder, in a sub-folder, and a folder itself.
    static const std::string outside = dosLogScratch().file("root/keep.asc");
    static const std::string nested = dosLogScratch().file("root/DATA/sub/keep.asc");
    static const std::string asFolder = dosLogScratch().file("root/DATA/dir.asc/x");
    fuzzscratch::writeBytes(outside, "k");
    fuzzscratch::writeBytes(nested, "k");
    fuzzscratch::writeBytes(asFolder, "k");
    fuzzscratch::writeBytes(log, text);

    TQorFyl2Asc export_;
    export_.DataDir = folder;
    export_.ResolvePaths();
    export_.ReadExportLog();
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    require(static_cast<size_t>(export_.ExportMessages().count() + export_.ExportResults().count()) <= lines + 1);
    export_.RemoveOldResults();
    require(std::filesystem::exists(outside));
    require(std::filesystem::exists(nested));
    require(std::filesystem::exists(asFolder));
    require(export_.ExportResults().count() == 0);
    return 0;
}
