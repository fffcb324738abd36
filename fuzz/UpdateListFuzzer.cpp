// Feeds arbitrary bytes to the readers of the update check: the maker's
// revision list as the patch finder reads it (which patch brings the
// running build up to date, and the digest that proves it), and the names
// of update programs in the suite's updates folder. A list either names a
// patch of one of its lines or ends with the finder's own answers; a patch
// is kept only when the list gives its exact digest, and deleted otherwise;
// an update program's version is the part of its name after its last "-";
// the update chosen from a folder is one of its files, of the program's
// name and a valid version, and no other such file has a higher one.
//
// Input: the revision list's text, a NUL byte, the running build, a NUL
// byte, the patch's bytes, a NUL byte, file names of the updates folder
// one a line.
#include <QCryptographicHash>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzQt.h"
#include "FuzzScratch.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorPatchFinderDM.h"
#include "QorText.h"
#include "QorUpdateCheck.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

namespace {

using fuzzscratch::require;
namespace fs = std::filesystem;

const fuzzscratch::Folder& updateScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

std::vector<std::string> updateFields(std::string_view bytes, size_t count)
{
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const size_t nul = bytes.find('\0');
        if (nul == std::string_view::npos) break;
        fields.emplace_back(bytes.substr(0, nul));
        bytes.remove_prefix(nul + 1);
    }
    fields.emplace_back(bytes);
    fields.resize(count);
    return fields;
}

void checkRevisionList(const std::string& list, const std::string& build, const std::string& patchBytes)
{
    static const std::string listFile = updateScratch().file("rev/patch.ini");
    static const std::string patchFile = updateScratch().file("rev/patch");
    fuzzscratch::writeBytes(listFile, list);
    TQORPatchFinderDataModule finder;
    finder.RunningBuild = build;
    bool applies = false;
    try {
        applies = finder.ParseRevisionList(listFile);
    } catch (const ENoDownloadAvailable&) {
        return;
    } catch (const qor::EAbort&) {
        // "Your program does not need any updates." was shown.
        return;
    }
    require(applies && !finder.PatchURL.empty());
    qor::StringList revisions;
    TVelnorIniFile(listFile, "").ReadSectionValues("REVISIONS", revisions);
    require(revisions.indexOfName(finder.PatchBuild) >= 0);

    fuzzscratch::writeBytes(patchFile, patchBytes);
    qor::StringList digests;
    TVelnorIniFile(listFile, "").ReadSectionValues("SHA256", digests);
    const std::string expected = qor::LowerAscii(qor::Trimmed(digests.value(finder.PatchBuild)));
    const std::string actual =
        QCryptographicHash::hash(QByteArray::fromStdString(patchBytes), QCryptographicHash::Sha256).toHex().toStdString();
    const bool proven = !finder.PatchBuild.empty() && expected == actual;
    try {
        finder.VerifyPatch(patchFile, listFile);
        require(proven && fs::exists(patchFile));
    } catch (const EPatchFinerError&) {
        require(!proven && !fs::exists(patchFile));
    }
}

void checkUpdateFolder(const std::string& names)
{
    static const std::string folder = fs::path(updateScratch().file("updates/x")).parent_path().string();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::vector<std::string> made;
    size_t start = 0;
    while (start < names.size() && made.size() < 16) {
        size_t end = names.find('\n', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == "." || name == ".." || name.size() > 200 ||
            name.find_first_of(std::string("/\0", 2)) != std::string::npos)
            continue;
        fuzzscratch::writeBytes(folder + "/" + name, "update");
        made.push_back(name);
        const std::string version = VersionOfUpdateFile(folder + "/" + name);
        std::string tail = name.substr(name.rfind('-') == std::string::npos ? 0 : name.rfind('-') + 1);
        for (char& c : tail)
            if (c == '_') c = '.';
        require(version == tail);
    }
    const std::string best = HighestUpdateInFolder("cr", folder);
    if (best.empty()) return;
    const std::string bestName = fs::path(best).filename().string();
    const std::string bestVersion = qor::LowerAscii(bestName).substr(bestName.rfind('-') + 1);
    require(qor::LowerAscii(bestName).rfind("cr-", 0) == 0 && IsValidVersionText(bestVersion));
    for (const std::string& name : made) {
        const std::string lower = qor::LowerAscii(name);
        if (lower.rfind("cr-", 0) != 0) continue;
        const std::string version = lower.substr(lower.rfind('-') + 1);
        if (IsValidVersionText(version)) require(CompareVersionTexts(bestVersion, version) != 2);
    }
    const std::string newer = NewerUpdateFor(folder + "/../cr", folder, "0.0.0.1");
    require(newer.empty() || newer == best);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The finder's questions are answered at once.
    SetDialogPresenter(&fuzzqt::presenter());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> f = updateFields(std::string_view(reinterpret_cast<const char*>(data), size), 4);
    checkRevisionList(f[0], f[1], f[2]);
    checkUpdateFolder(f[3]);
    return 0;
}
