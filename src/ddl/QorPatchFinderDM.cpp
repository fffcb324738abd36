/*
 * Looks on the updates server for a newer build of the running program, downloads it and puts it
 * into the updates folder. RunUpdateCheck drives a finder object: the revision list is fetched
 * into patch.ini, the list decides which build and address to take, the patch is downloaded, and
 * its hash is compared with the one in the same list. PatchURL changes its meaning on the way,
 * from the list's address to the patch's, so these steps must run in this order. Both downloads go
 * through one transfer loop that works on a second thread and resumes when cut. Storing the patch
 * is a separate step that reads patch.ini again.
 */
#include "QorPatchFinderDM.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <filesystem>
#include <thread>

#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorMetadataServices.h"
#include "QorText.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInternet = "Internet";

// The four helpers here reach the same section in two option files, one for the user and one for
// the application. Without an option file a read answers the default and a write is dropped
// silently, so callers need no check of their own.
std::string patchUserString(const char* key, const std::string& defaultValue)
{
    if (TVelnorIniFile* f = UserOptions()) return f->ReadString(kInternet, key, defaultValue);
    return defaultValue;
}

void patchWriteUserString(const char* key, const std::string& value)
{
    if (TVelnorIniFile* f = UserOptions()) f->WriteString(kInternet, key, value);
}

std::string patchAppString(const char* key, const std::string& defaultValue)
{
    if (TVelnorIniFile* f = AppOptions()) return f->ReadString(kInternet, key, defaultValue);
    return defaultValue;
}

void patchWriteAppString(const char* key, const std::string& value)
{
    if (TVelnorIniFile* f = AppOptions()) f->WriteString(kInternet, key, value);
}

// An empty text becomes "/", so callers for whom empty means "not set" must test for that first.
std::string patchWithSlash(std::string s)
{
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Replaces the first "%1" and the first "%2"; a marker that is absent is skipped.
std::string patchFormat(std::string text, const std::string& one, const std::string& two = {})
{
    size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, one);
    at = text.find("%2");
    if (at != std::string::npos) text.replace(at, 2, two);
    return text;
}

std::string patchProgramCode()
{
    return qor::LowerAscii(ProgramBaseName());
}

std::string patchRunningBuild()
{
    return BuildNumberOf(qor::programFilePath(), '.', 4);
}

// Lines of a section in file order.
qor::StringList patchSection(const std::string& file, const char* section)
{
    qor::StringList lines;
    TVelnorIniFile ini(file, "");
    ini.ReadSectionValues(section, lines);
    return lines;
}

// Answers an empty text when the file cannot be opened or read. VerifyPatch insists on 64 hex
// digits, so an empty result can never match there.
std::string patchSha256(const std::string& file)
{
    QFile f(QString::fromLocal8Bit(file.c_str()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return {};
    return hash.result().toHex().toStdString();
}

// Raw headers without their closing blank line.
std::string patchHeaderLines(std::string headers)
{
    while (!headers.empty() && (headers.back() == '\r' || headers.back() == '\n')) headers.pop_back();
    return headers;
}

}  // namespace

// --- Settings --------------------------------------------------------------------

bool ReadUseProxy()
{
    TVelnorIniFile* f = UserOptions();
    return f ? f->ReadBool(kInternet, "UseProxyServer", false) : false;
}

void WriteUseProxy(bool value)
{
    if (TVelnorIniFile* f = UserOptions()) f->WriteBool(kInternet, "UseProxyServer", value);
}

std::string ReadProxyAddress()
{
    return patchUserString("ProxyAddress", "");
}

void WriteProxyAddress(const std::string& value)
{
    patchWriteUserString("ProxyAddress", value);
}

std::string ReadProxyPort()
{
    return patchUserString("ProxyPort", "");
}

void WriteProxyPort(const std::string& value)
{
    patchWriteUserString("ProxyPort", value);
}

// The address is derived from the program's file name, split at the first dash: a stem of
// "suite-my tool" adds "suite/my tool/", and the blank then becomes an underscore, giving
// "suite/my_tool/". A name without a dash adds nothing. The DefaultUpdatesServerURL setting, when
// present, replaces the derived address.
std::string DefaultUpdatesServerAddress()
{
    std::string address = MakerUpdatesAddress;
    const std::string name = qor::LowerAscii(fs::path(RevisionedFileName(qor::programFilePath())).stem().string());
    const size_t dash = name.find('-');
    if (dash != std::string::npos)
        address += qor::Trimmed(name.substr(0, dash)) + "/" + qor::Trimmed(name.substr(dash + 1));
    address = patchWithSlash(address);
    std::string result = qor::Trimmed(patchWithSlash(patchAppString("DefaultUpdatesServerURL", address)));
    for (char& c : result)
        if (c == ' ') c = '_';
    return result;
}

std::string ReadUpdatesServerAddress()
{
    const std::string address =
        qor::LowerAscii(patchWithSlash(patchUserString("UpdatesServerAddress", DefaultUpdatesServerAddress())));
    // The comparison runs on the lowercased address with its closing slash, so different spellings
    // of the bare site address all lead to the default.
    return address == MakerSiteAddress ? DefaultUpdatesServerAddress() : address;
}

void WriteUpdatesServerAddress(const std::string& value)
{
    patchWriteUserString("UpdatesServerAddress", value);
}

bool ReadCheckForUpdates()
{
    TVelnorIniFile* f = AppOptions();
    return f ? f->ReadBool(kInternet, "CheckforUpdates", false) : false;
}

void WriteCheckForUpdates(bool value)
{
    if (TVelnorIniFile* f = AppOptions()) f->WriteBool(kInternet, "CheckforUpdates", value);
}

std::string ReadUpdateLocation()
{
    const std::string location = patchAppString("UpdateLocation", "");
    // An unset location stays empty; with a slash added it would read as the root folder.
    return location.empty() ? location : patchWithSlash(location);
}

void WriteUpdateLocation(const std::string& value)
{
    patchWriteAppString("UpdateLocation", value);
}

std::string ReadDownloadUserAgent()
{
    return patchAppString("UserAgent", "Mozilla/3.0 (compatible)");
}

bool DecodeBuildNumber(const std::string& text, std::int64_t& value)
{
    std::int64_t parts[4] = {};
    int index = 0;
    bool digit = false;
    for (char c : text) {
        if (c == '.') {
            // Rejects an empty part, as in "1..2", and a fifth part before it could be written
            // past the array.
            if (!digit || ++index > 3) return false;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            // Checked before the next digit is added, so a part has at most 9999999 and the
            // weighted sum below stays within 64 bits.
            if (parts[index] > 999999) return false;
            parts[index] = parts[index] * 10 + (c - '0');
            digit = true;
        } else {
            return false;
        }
    }
    // Too few parts fail here, and so does a dot at the end, which leaves the last part without a
    // digit.
    if (index != 3 || !digit) return false;
    value = parts[0] * 1000000000LL + parts[1] * 1000000LL + parts[2] * 1000LL + parts[3];
    return true;
}

// --- Finder ------------------------------------------------------------------------

TQORPatchFinderDataModule::TQORPatchFinderDataModule() : RunningBuild(patchRunningBuild()) {}

bool TQORPatchFinderDataModule::ParseRevisionList(const std::string& listFile)
{
    const qor::StringList lines = patchSection(listFile, "REVISIONS");
    CurrentBuild = RunningBuild;
    LatestRevision = lines.value("LatestRevision");
    const int own = lines.indexOfName(CurrentBuild);
    PatchURL = own >= 0 ? lines.valueFromIndex(own) : std::string();
    PatchBuild = own >= 0 ? CurrentBuild : std::string();
    std::int64_t current = 0, last = 0, latest = 0;
    if (lines.count() > 0) {
        const std::string lastName = lines.nameAt(lines.count() - 1);
        // A last line whose name is not a build number, such as LatestRevision, fails to decode
        // and changes nothing.
        if (DecodeBuildNumber(CurrentBuild, current) && DecodeBuildNumber(lastName, last) && current < last) {
            PatchURL = lines.valueFromIndex(lines.count() - 1);
            PatchBuild = lastName;
        }
    }
    if (!PatchURL.empty()) return true;
    // Without an address, what remains is to tell why: unreadable numbers, a program that is up to
    // date, or a newer build for which the list has no usable line.
    if (!DecodeBuildNumber(CurrentBuild, current) || !DecodeBuildNumber(LatestRevision, latest))
        throw ENoDownloadAvailable("The version information was not found for your program, cannot update.");
    if (current >= latest) {
        ShowMsgDialog("Your program does not need any updates.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        throw qor::EAbort("");
    }
    throw ENoDownloadAvailable("There are no updates available.");
}

// PatchURL must hold the list's address on entry; parsing the list replaces it with the patch's
// address, so a second call on the same finder would need it set again.
bool TQORPatchFinderDataModule::DownloadNeeded()
{
    if (StatusForm) {
        StatusForm->ShowStatusText("Checking " + ServerAddress);
        StatusForm->SetShowProgress(false);
    }
    // Keeps ReportProgress quiet while the list is loaded; FetchUrlToFile turns it on for the
    // patch.
    showProgress_ = false;
    const std::string folder = UserRevisionFolder();
    if (!MakeFolderPath(folder)) throw EPatchFinerError("Path access denied");
    const std::string listFile = folder + "patch.ini";
    try {
        TransferToFile(PatchURL, listFile);
    } catch (const qor::EAbort&) {
        // A cancelled transfer passes through unchanged, otherwise it would be reported as missing
        // patch information.
        throw;
    } catch (const std::exception& e) {
        qor::StringList detail{"Patch information not found.",
                               "",
                               "Error from server:",
                               e.what(),
                               "",
                               "Request Headers:",
                               patchHeaderLines(RequestHeaders),
                               "Response Headers:",
                               patchHeaderLines(ResponseHeaders)};
        EQorSimpleOrDetailException error("Patch information not found.");
        error.SetSummary("Patch information not found.");
        error.SetDetail(detail.text());
        throw error;
    }
    if (!ParseRevisionList(listFile)) return false;
    return ShowMsgDialog(patchFormat("Your program can be updated from %1 to %2.  Would you like to update your "
                                     "program now?",
                                     CurrentBuild, LatestRevision),
                         TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

std::string TQORPatchFinderDataModule::FetchUrlToFile()
{
    const std::string target = patchWithSlash(DownloadFolder) + "patch";
    std::error_code ec;
    fs::remove(target, ec);
    if (StatusForm) StatusForm->SetShowProgress(true);
    showProgress_ = true;
    // The old file has just been removed, so the first attempt starts at offset zero; only a cut
    // transfer sets this again.
    Resuming = false;
    TransferToFile(PatchURL, target);
    return target;
}

// Accepts the patch only when the list names a full-length hash for the chosen build and the
// file's own hash equals it. A missing entry, a wrong length, an unreadable file and a mismatch
// all end alike: the file is deleted and an error raised, so no rejected patch stays in the
// download folder.
void TQORPatchFinderDataModule::VerifyPatch(const std::string& patchFile, const std::string& listFile) const
{
    const std::string expected = qor::LowerAscii(qor::Trimmed(patchSection(listFile, "SHA256").value(PatchBuild)));
    if (!PatchBuild.empty() && expected.size() == 64 && patchSha256(patchFile) == expected) return;
    std::error_code ec;
    fs::remove(patchFile, ec);
    throw EPatchFinerError(PatchNotVerifiedMessage);
}

void TQORPatchFinderDataModule::ReportProgress(std::int64_t received, std::int64_t expected)
{
    if (!StatusForm || !showProgress_) return;
    const std::int64_t bytes = received + ResumeOffset;
    // The transfer counts only the bytes after the resume point, so the offset goes onto both
    // figures: 50 of 100 received after resuming at 900 shows 950 of 1000, or 95 percent. An
    // unknown size stays -1 and shows 0 percent.
    const std::int64_t total = expected < 0 ? -1 : expected + ResumeOffset;
    const int percent = total > 0 ? static_cast<int>(static_cast<double>(bytes) / static_cast<double>(total) * 100) : 0;
    StatusForm->ShowTransferProgress(percent, bytes, total);
}

// Runs the request on a worker thread while an event loop here keeps the window alive. The worker
// reaches the window only through calls queued to this thread. The request is given pointers and
// references to locals of this method, so it must not be used for another transfer after the
// return.
void TQORPatchFinderDataModule::RunTransfer(TQorHttpRequest& request, TQorHttpResult& result)
{
    std::atomic<bool> cancel{false};
    request.Cancel = &cancel;
    QObject context;  // on this thread: queued calls to it run here
    QEventLoop loop;
    bool done = false;
    const auto checkCancel = [&] {
        if (StatusForm && StatusForm->Cancelled()) cancel = true;
    };
    // Progress reaches the window at most every 50 ms, the last always.
    std::atomic<std::int64_t> lastPost{0};
    request.OnProgress = [&](std::int64_t received, std::int64_t expected) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
        if (now - lastPost.load() < 50 && (expected < 0 || received < expected)) return;
        lastPost = now;
        // The two figures are captured by value because the queued call runs after this handler
        // has returned.
        QMetaObject::invokeMethod(
            &context,
            [&, received, expected] {
                ReportProgress(received, expected);
                checkCancel();
            },
            Qt::QueuedConnection);
    };
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            HttpGetToFile(request, result);
        } catch (...) {
            // An exception that left the thread function would end the program, so it is carried
            // over and raised again after the join.
            error = std::current_exception();
        }
        // Queued to the same object as the progress calls, so progress posted earlier is still
        // shown before the loop ends.
        QMetaObject::invokeMethod(
            &context,
            [&] {
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    // Progress calls also check for a cancel, but none arrive while the server is silent; the
    // timer notices it then.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, checkCancel);
    poll.start(100);
    while (!done) loop.exec();
    // The join comes before the error is read and before the locals used by the worker go away.
    worker.join();
    if (error) std::rethrow_exception(error);
}

// Repeats the request until the file is complete, resuming from what is already on disk. It ends
// by returning, by EAbort when the user cancels or declines to go on, or by an error.
void TQORPatchFinderDataModule::TransferToFile(const std::string& url, const std::string& file)
{
    for (;;) {
        TQorHttpRequest request;
        request.Url = url;
        request.FileName = file;
        request.UserAgent = ReadDownloadUserAgent();
        ResumeOffset = 0;
        if (Resuming) {
            std::error_code ec;
            const auto size = static_cast<std::int64_t>(fs::file_size(file, ec));
            // Steps back by a tenth so that the tail of the cut file is fetched again: 1000 bytes
            // resume at 900, while 5 bytes resume at 5 because the tenth is cut to 0. If the size
            // cannot be read, the offset stays 0.
            if (!ec) ResumeOffset = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(std::trunc(size * 0.1)));
        }
        request.ResumeOffset = ResumeOffset;
        TQorHttpResult result;
        try {
            RunTransfer(request, result);
        } catch (...) {
            // The result is local to this round, so the headers are saved for the error details
            // that DownloadNeeded puts together.
            RequestHeaders = result.RequestHeaders;
            ResponseHeaders = result.ResponseHeaders;
            throw;
        }
        if (result.Cancelled) throw qor::EAbort("");
        ResumeOffset = result.ResumeOffset;
        ExpectedSize = result.ExpectedSize;
        std::error_code ec;
        const auto size = static_cast<std::int64_t>(fs::file_size(file, ec));
        // Completeness is measured from the offset the result reports: starting at 900 with 100
        // expected, the file must hold at least 1000 bytes. With an unknown size, a transfer that
        // was not cut counts as complete.
        if (!result.Cut && (ExpectedSize < 0 || size >= ResumeOffset + ExpectedSize)) return;
        // The count lives in the finder and is not cleared when a transfer starts, so retries for
        // the list also count for the patch. A yes to the question sets it back to 0.
        ++RetryCount;
        if (RetryCount > 3) {
            // Without anyone to ask, a server that keeps cutting the
            // transfer fails the download instead of looping forever.
            if (!OnResumeQuery) {
                RequestHeaders = result.RequestHeaders;
                ResponseHeaders = result.ResponseHeaders;
                throw EINetDownloadError("The download did not complete - " + url, result.StatusCode);
            }
            bool goOn = false;
            OnResumeQuery(*this, goOn);
            if (!goOn) throw qor::EAbort("");
            RetryCount = 0;
        }
        Resuming = true;
    }
}

std::unique_ptr<TQORPatchFinderDataModule> CreatePatchFinder()
{
    return std::make_unique<TQORPatchFinderDataModule>();
}

void AskResume(TQORPatchFinderDataModule&, bool& Continue)
{
    Continue =
        ShowMsgDialog(PatchResumeQuestion, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

// The output path is cleared first and set as the very last step, so it is filled only when the
// hash matched. It stays empty when the user declines the update or an exception leaves the
// method.
void RunUpdateCheck(const TQorPatchStatusFactory& statusFormClass, std::string& patchFile)
{
    patchFile.clear();
    const std::string folder = UserVelnorFolder();
    std::error_code ec;
    fs::remove(folder + "patch", ec);
    // For a program code "demo" the list is "demorevs.ini" directly below the server address.
    const std::string listAddress = qor::LowerAscii(ReadUpdatesServerAddress()) + patchProgramCode() + "revs.ini";
    std::unique_ptr<TQORPatchFinderDataModule> finder = CreatePatchFinder();
    finder->PatchURL = listAddress;
    finder->ServerAddress = listAddress.substr(0, listAddress.rfind('/') + 1);
    std::unique_ptr<IQorPatchStatus> status = statusFormClass ? statusFormClass() : nullptr;
    // The finder only borrows the status window, which may be null and is destroyed before the
    // finder.
    finder->StatusForm = status.get();
    if (!finder->DownloadNeeded()) return;
    // Set only after the list has been loaded: a list that keeps being cut fails with an error,
    // while for the patch the user is asked.
    finder->OnResumeQuery = AskResume;
    finder->DownloadFolder = folder;
    const std::string target = finder->FetchUrlToFile();
    finder->OnResumeQuery = nullptr;
    finder->VerifyPatch(target, UserRevisionFolder() + "patch.ini");
    patchFile = target;
}

void StorePatchInUpdatesFolder(const std::string& patchFile, const std::string& updatesFolder)
{
    const std::string revisionFolder = UserRevisionFolder();
    if (!MakeFolderPath(revisionFolder)) throw EPatchFinerError("Path access denied");
    const std::string latest = patchSection(revisionFolder + "patch.ini", "REVISIONS").value("LatestRevision");
    if (qor::Trimmed(updatesFolder).empty() || !MakeFolderPath(updatesFolder))
        throw EPatchFinerError("Unable to save patch file");
    std::error_code ec;
    if (!fs::is_regular_file(patchFile, ec)) return;
    const std::string target = patchWithSlash(updatesFolder) + qor::UpperAscii(ProgramBaseName() + "-" + latest);
    // Copied under a temporary name and given its rights before it carries
    // the name the start-up check looks for.
    const std::string partial = target + ".part";
    fs::copy_file(patchFile, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::permissions(partial,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        ec);
    // Each step runs only if the one before succeeded. The temporary file lies in the same folder,
    // so the rename does not cross file systems.
    if (!ec) fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        throw EPatchFinerError("Unable to save patch file");
    }
}

void StorePatchInUpdatesFolder(const std::string& patchFile)
{
    // Reloads the folder rows first, so that a path changed since the last load is used; a blank
    // path then raises in the other overload.
    DbFolderService().RefreshFolders();
    StorePatchInUpdatesFolder(patchFile, DbFolderService().UpdatesFolderPath());
}
