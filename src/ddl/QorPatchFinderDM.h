#pragma once
// The user's update check: the maker's revision list says whether a newer
// build exists and which patch program brings this build there; the patch
// is downloaded with a progress window into the user's folder, proven by
// its SHA256 digest from the list, and copied into the suite's updates
// folder, where the start-up check of every workstation (QorUpdateCheck.h)
// finds it.
//
// Revision list "<program code>revs.ini", section "REVISIONS":
// "LatestRevision=a.b.c.d" and one "a.b.c.d=<address of its patch>" line
// per build in ascending order; section "SHA256": "a.b.c.d=<hex digest>" of
// each build line's patch. Other readers of the list ignore that section.
//
// Downloads run on a worker thread; progress and completion come back
// queued to the calling (GUI) thread, which keeps processing events, and
// Cancel of the status window sets a flag the transfer reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QorExceptions.h"
#include "QorInet.h"

// --- Settings of section "Internet" -------------------------------------------
bool ReadUseProxy();
void WriteUseProxy(bool value);
std::string ReadProxyAddress();
void WriteProxyAddress(const std::string& value);
std::string ReadProxyPort();
void WriteProxyPort(const std::string& value);
std::string DefaultUpdatesServerAddress();
std::string ReadUpdatesServerAddress();
void WriteUpdatesServerAddress(const std::string& value);
bool ReadCheckForUpdates();
void WriteCheckForUpdates(bool value);
std::string ReadUpdateLocation();
void WriteUpdateLocation(const std::string& value);
std::string ReadDownloadUserAgent();

// The maker's updates address and web site root.
constexpr const char* MakerUpdatesAddress = "https://www.velnor.com/updates/";
constexpr const char* MakerSiteAddress = "https://www.velnor.com/";

// --- Errors ---------------------------------------------------------------------
class EPatchFinerError : public qor::Exception {
public:
    using qor::Exception::Exception;
};
class ENoDownloadAvailable : public EPatchFinerError {
public:
    using EPatchFinerError::EPatchFinerError;
};

constexpr const char* PatchNotVerifiedMessage = "The downloaded patch could not be verified.";
constexpr const char* PatchResumeQuestion =
    "File may not have completed download, would you like to try to resume the download?";

// Build numbers "a.b.c.d" as one number (a x 10^9 + b x 10^6 + c x 10^3 + d);
// false when the text is not four dot-separated integers.
bool DecodeBuildNumber(const std::string& text, std::int64_t& value);

// --- Progress window ---------------------------------------------------------------
class IQorPatchStatus {
public:
    virtual ~IQorPatchStatus() = default;
    virtual void ShowStatusText(const std::string& text) = 0;
    virtual void ShowTransferProgress(int percent, std::int64_t bytes, std::int64_t total) = 0;
    virtual void SetShowProgress(bool on) = 0;
    virtual bool Cancelled() const = 0;
};
// Makes and shows the progress window of a check.
using TQorPatchStatusFactory = std::function<std::unique_ptr<IQorPatchStatus>()>;

// --- The finder ----------------------------------------------------------------------
class TQORPatchFinderDataModule {
public:
    TQORPatchFinderDataModule();
    virtual ~TQORPatchFinderDataModule() = default;

    std::string PatchURL;
    std::string LatestRevision;
    std::string CurrentBuild;
    // Name of the revision line whose patch was chosen.
    std::string PatchBuild;
    int RetryCount = 0;
    bool Resuming = false;
    std::function<void(TQORPatchFinderDataModule& sender, bool& Continue)> OnResumeQuery;
    std::string DownloadFolder;
    std::string ServerAddress;
    IQorPatchStatus* StatusForm = nullptr;
    std::string RequestHeaders;
    std::string ResponseHeaders;
    std::int64_t ExpectedSize = -1;
    std::int64_t ResumeOffset = 0;
    // The running program's build; the executable's by default.
    std::string RunningBuild;

    // Checks the list and asks the user; false when nothing is to download.
    bool DownloadNeeded();
    // Parses a downloaded revision list; true when a patch applies.
    bool ParseRevisionList(const std::string& listFile);
    // Downloads PatchURL as "patch" into DownloadFolder and answers its path.
    std::string FetchUrlToFile();
    // Deletes the patch and raises PatchNotVerifiedMessage unless its digest
    // is the one the list gives for PatchBuild.
    void VerifyPatch(const std::string& patchFile, const std::string& listFile) const;
    // One download with the automatic resumes (cut transfers continue from
    // 90 % of what arrived; after three the user is asked).
    virtual void TransferToFile(const std::string& url, const std::string& file);

private:
    void RunTransfer(TQorHttpRequest& request, TQorHttpResult& result);
    void ReportProgress(std::int64_t received, std::int64_t expected);
    bool showProgress_ = false;
};

// The finder of the application's DownloadComponent setting: one libcurl
// download serves every value.
std::unique_ptr<TQORPatchFinderDataModule> CreatePatchFinder();

// The default resume question.
void AskResume(TQORPatchFinderDataModule& sender, bool& Continue);

// The whole check and download; patchFile is the verified patch or empty.
void RunUpdateCheck(const TQorPatchStatusFactory& statusFormClass, std::string& patchFile);
// Copies a downloaded patch into the suite's updates folder (the folder
// service's) or into the given one, as "<PROGRAM>-<LatestRevision>",
// writable by its owner only (the start-up check refuses anything else).
void StorePatchInUpdatesFolder(const std::string& patchFile);
void StorePatchInUpdatesFolder(const std::string& patchFile, const std::string& updatesFolder);
