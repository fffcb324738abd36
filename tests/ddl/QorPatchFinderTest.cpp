// The update check against an HTTP server of the tests on 127.0.0.1: the
// download (status codes, ranges, cut transfers, resume and its question,
// progress, cancel), the revision list, the SHA256 proof of the patch and
// storing it where the start-up check takes it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <filesystem>

#include "QorConversions.h"
#include "QorFileUtils.h"
#include "QorHttpTestServer.h"
#include "QorInet.h"
#include "QorPatchFinderDM.h"
#include "QorScriptedDialogPresenter.h"
#include "QorText.h"
#include "QorUpdateCheck.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;
using qortest::HttpTestServer;
using qortest::readFile;
using qortest::TempDir;
using qortest::writeFile;

namespace {

// Makes the same bytes for the same size on each run, covering the whole byte range. The i / 7
// term shifts the pattern, so a piece written at a wrong offset is noticed. For i = 7 the sum is
// 917 + 1 = 918, and its low byte is 150.
std::string patchTestBody(size_t size)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    return s;
}

// Gives the digest as lower-case hex, the form in which publish puts it into the revision list.
std::string patchTestSha(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// Stands in for the progress window and records what it is told. With cancelAfterProgress the
// first progress report sets cancelled, and the download learns of it when it next asks
// Cancelled().
struct PatchTestStatus : IQorPatchStatus {
    void ShowStatusText(const std::string& text) override { texts.push_back(text); }
    void ShowTransferProgress(int percent, std::int64_t bytes, std::int64_t total) override
    {
        percents.push_back(percent);
        lastBytes = bytes;
        lastTotal = total;
        if (cancelAfterProgress) cancelled = true;
    }
    void SetShowProgress(bool on) override { showProgress = on; }
    bool Cancelled() const override { return cancelled; }

    std::vector<std::string> texts;
    std::vector<int> percents;
    std::int64_t lastBytes = 0, lastTotal = 0;
    bool showProgress = false;
    bool cancelled = false;
    bool cancelAfterProgress = false;
};

}  // namespace

TEST(PatchHttpDownload, StatusCodesRangesAndCutTransfers)
{
    HttpTestServer server;
    const std::string body = patchTestBody(100000);
    // After status and body come the byte counts at which successive answers are cut, then whether
    // ranges are ignored. "/cut" therefore breaks off its first answer after 60000 bytes and
    // serves later ones in full.
    server.serve("/whole", {200, body, {}, false});
    server.serve("/cut", {200, body, {60000}, false});
    server.serve("/norange", {200, body, {}, true});
    server.serve("/broken", {500, "<html>oops</html>", {}, false});
    TempDir dir;
    const std::string file = dir.file("out");

    // Request and result are reused for all the downloads, so HttpGetToFile must set the result
    // anew each time, and an offset stays in the request until it is changed.
    TQorHttpRequest req;
    req.FileName = file;
    TQorHttpResult res;
    req.Url = server.url("/whole");
    HttpGetToFile(req, res);
    EXPECT_EQ(res.StatusCode, 200);
    EXPECT_FALSE(res.Cut);
    EXPECT_EQ(res.ExpectedSize, 100000);
    EXPECT_EQ(readFile(file), body);
    EXPECT_NE(res.RequestHeaders.find("Cache-Control: no-cache"), std::string::npos);
    EXPECT_NE(res.RequestHeaders.find("User-Agent: Mozilla/3.0 (compatible)"), std::string::npos);

    req.Url = server.url("/cut");
    HttpGetToFile(req, res);
    // A cut transfer is not raised as an error: the bytes that arrived stay in the file and Cut
    // tells the caller that it may resume.
    EXPECT_TRUE(res.Cut);
    EXPECT_EQ(fs::file_size(file), 60000u);

    // The rest from an offset: the file keeps its head, the tail is fetched.
    req.ResumeOffset = 54000;
    HttpGetToFile(req, res);
    EXPECT_EQ(res.StatusCode, 206);
    EXPECT_FALSE(res.Cut);
    EXPECT_EQ(res.ExpectedSize, 46000);
    EXPECT_EQ(readFile(file), body);
    EXPECT_EQ(server.requests().back().rangeStart, 54000);

    // A server that does not know ranges sends it all: written from the start.
    writeFile(file, body.substr(0, 70000) + "garbage");
    // The request still carries offset 54000. The 200 answer means the body starts at byte 0, so
    // the result's offset goes back to 0 and nothing of the old file may remain, neither its head
    // nor the garbage.
    req.Url = server.url("/norange");
    HttpGetToFile(req, res);
    EXPECT_EQ(res.StatusCode, 200);
    EXPECT_EQ(res.ResumeOffset, 0);
    EXPECT_EQ(readFile(file), body);

    struct Case {
        const char* path;
        int code;
        const char* message;
    } failures[] = {{"/broken", 500, "Internal Server Error (500) - "}, {"/missing", 404, "Not Found (404) - "}};
    for (const Case& c : failures) {
        req.Url = server.url(c.path);
        // Clears the offset left over from the resumed requests, so these are plain requests for
        // the whole file.
        req.ResumeOffset = 0;
        try {
            HttpGetToFile(req, res);
            ADD_FAILURE() << c.path;
        } catch (const EINetDownloadError& e) {
            EXPECT_EQ(e.StatusCode(), c.code);
            EXPECT_EQ(std::string(e.what()), c.message + req.Url);
            // The headers are filled in although the call raised; the update check shows them in
            // its error detail.
            EXPECT_NE(res.RequestHeaders.find("GET " + std::string(c.path)), std::string::npos);
            EXPECT_NE(res.ResponseHeaders.find(std::to_string(c.code)), std::string::npos);
        }
    }
    // A resumed request answered 200 but a range past the end gives 416.
    writeFile(file, body);
    req.Url = server.url("/whole");
    // The last byte has index 99999, so a range starting at 100000 asks for nothing that exists.
    req.ResumeOffset = 100000;
    EXPECT_THROW(HttpGetToFile(req, res), EINetDownloadError);
}

TEST(PatchHttpDownload, NoServerIsAnErrorWithoutStatus)
{
    std::string url;
    {
        // The server lives only in this block: it yields a URL with a real port, and afterwards
        // nobody listens there.
        HttpTestServer gone;
        url = gone.url("/x");
    }
    TempDir dir;
    TQorHttpRequest req;
    req.Url = url;
    req.FileName = dir.file("out");
    TQorHttpResult res;
    try {
        HttpGetToFile(req, res);
        FAIL();
    } catch (const EINetDownloadError& e) {
        // Zero stands for no HTTP answer at all, which sets a failed connection apart from an
        // error status of a server.
        EXPECT_EQ(e.StatusCode(), 0);
    }
}

TEST(PatchFinderTransfer, CutTransferResumesFromNinetyPercentOfWhatArrived)
{
    HttpTestServer server;
    const std::string body = patchTestBody(200000);
    server.serve("/patch", {200, body, {120000}, false});
    TempDir dir;
    TQORPatchFinderDataModule finder;
    PatchTestStatus status;
    finder.StatusForm = &status;
    finder.DownloadFolder = dir.path().string();
    finder.PatchURL = server.url("/patch");
    const std::string file = finder.FetchUrlToFile();
    EXPECT_EQ(readFile(file), body);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The resume starts at 90 % of what arrived: 120000 - 12000 = 108000. The last tenth is
    // fetched again.
    EXPECT_EQ(requests[1].rangeStart, 120000 - 12000);
    // At most the remaining 40 % and a tenth of what had arrived.
    EXPECT_LE(server.bodyBytesSent() - 120000, 80000 + 12000);
    EXPECT_EQ(finder.RetryCount, 1);
    // Progress counts the offset in: it ends at the whole size.
    ASSERT_FALSE(status.percents.empty());
    EXPECT_EQ(status.percents.back(), 100);
    EXPECT_EQ(status.lastBytes, 200000);
    EXPECT_EQ(status.lastTotal, 200000);
    EXPECT_TRUE(status.showProgress);
}

// The first request and three automatic resumes make four requests, then the question comes. On
// yes the fifth answer is cut as well and the sixth is whole, and the question is not repeated for
// that fifth cut. On no the download ends with EAbort.
TEST(PatchFinderTransfer, UserIsAskedOnlyAfterTheThirdAutomaticResume)
{
    const std::string body = patchTestBody(50000);
    for (bool answer : {false, true}) {
        HttpTestServer server;
        server.serve("/patch", {200, body, {5000, 5000, 5000, 5000, 5000}, false});
        TempDir dir;
        TQORPatchFinderDataModule finder;
        finder.DownloadFolder = dir.path().string();
        finder.PatchURL = server.url("/patch");
        int asked = 0;
        size_t requestsWhenAsked = 0;
        // Notes the number of requests at the moment of asking, since the total afterwards would
        // not show when the question came.
        finder.OnResumeQuery = [&](TQORPatchFinderDataModule&, bool& go) {
            ++asked;
            requestsWhenAsked = server.requests().size();
            go = answer;
        };
        if (!answer) {
            EXPECT_THROW(finder.FetchUrlToFile(), qor::EAbort);
        } else {
            EXPECT_EQ(readFile(finder.FetchUrlToFile()), body);
            EXPECT_EQ(server.requests().size(), 6u);
        }
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(requestsWhenAsked, 4u);
    }
}

TEST(PatchFinderTransfer, CancelAndEndlessCutsStopTheDownload)
{
    HttpTestServer server;
    server.serve("/patch", {200, patchTestBody(4000000), {}, false});
    // Slow enough that the cancel comes while the body still arrives.
    server.pace("/patch", std::chrono::milliseconds(10));
    // Six cuts at byte 0, so nothing ever arrives and the list does not run out before the
    // download gives up.
    server.serve("/list", {200, "x", {0, 0, 0, 0, 0, 0}, false});
    TempDir dir;
    {
        TQORPatchFinderDataModule finder;
        PatchTestStatus status;
        // The cancel is raised by the first progress report, so it falls into a running transfer
        // and not before its start.
        status.cancelAfterProgress = true;
        finder.StatusForm = &status;
        finder.DownloadFolder = dir.path().string();
        finder.PatchURL = server.url("/patch");
        EXPECT_THROW(finder.FetchUrlToFile(), qor::EAbort);
    }
    // Nobody to ask (the revision list): a fifth cut fails the download.
    TQORPatchFinderDataModule finder;
    // Ends with the download error and not with EAbort: the transfer failed, nobody cancelled it.
    EXPECT_THROW(finder.TransferToFile(server.url("/list"), dir.file("list")), EINetDownloadError);
}

TEST(PatchFinderList, RevisionListsDecideWhetherAPatchApplies)
{
    TempDir dir;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    struct Case {
        const char* what;
        const char* running;
        const char* list;
        const char* patchUrl;  // nullptr: raises `error`, "": silent end
        const char* error;
    } cases[] = {
        {"own line", "5.2.1.3", "LatestRevision=5.2.1.3\n5.2.1.3=http://x/own\n", "http://x/own", nullptr},
        {"newer last line wins over own line", "5.2.1.3",
         "LatestRevision=5.2.2.0\n5.2.1.3=http://x/own\n5.2.2.0=http://x/last\n", "http://x/last", nullptr},
        {"builds compare as numbers", "5.2.1.9", "LatestRevision=5.2.1.10\n5.2.1.10=http://x/ten\n", "http://x/ten",
         nullptr},
        {"current", "5.2.2.0", "LatestRevision=5.2.2.0\n5.2.1.0=http://x/old\n", "", nullptr},
        {"nothing for this build", "5.2.1.3", "LatestRevision=5.3.0.0\n5.2.0.0=http://x/old\n", nullptr,
         "There are no updates available."},
        {"no version", "5.2.1.3", "LatestRevision=new\n", nullptr,
         "The version information was not found for your program, cannot update."},
    };
    for (const Case& c : cases) {
        writeFile(dir.file("patch.ini"), std::string("[REVISIONS]\n") + c.list);
        TQORPatchFinderDataModule finder;
        // Replaces the program's own build, so each case decides for itself what is older or
        // newer.
        finder.RunningBuild = c.running;
        presenter.Messages.clear();
        if (c.patchUrl && *c.patchUrl) {
            EXPECT_TRUE(finder.ParseRevisionList(dir.file("patch.ini"))) << c.what;
            EXPECT_EQ(finder.PatchURL, c.patchUrl) << c.what;
        } else if (c.patchUrl) {
            EXPECT_THROW(finder.ParseRevisionList(dir.file("patch.ini")), qor::EAbort) << c.what;
            ASSERT_EQ(presenter.Messages.size(), 1u) << c.what;
            EXPECT_EQ(presenter.Messages[0].Text, "Your program does not need any updates.");
        } else {
            try {
                finder.ParseRevisionList(dir.file("patch.ini"));
                ADD_FAILURE() << c.what;
            } catch (const ENoDownloadAvailable& e) {
                EXPECT_STREQ(e.what(), c.error) << c.what;
            }
        }
    }
    std::int64_t v = 0;
    EXPECT_TRUE(DecodeBuildNumber("5.2.1.10", v));
    EXPECT_EQ(v, 5002001010LL);
    // Exactly four numeric parts are needed; too few, too many, an empty part, letters and an
    // empty text are refused.
    for (const char* bad : {"5.2.1", "5.2.1.1.1", "5..1.1", "a.b.c.d", ""}) EXPECT_FALSE(DecodeBuildNumber(bad, v));
}

namespace {

// The user's folders and option file in a temporary folder.
class PatchFinderCheck : public ::testing::Test {
protected:
    // Redirects the user's configuration folder, since the downloaded patch is stored under it.
    // The old values are copied first so that TearDown can put them back. The running build is
    // read from the test program itself, because the update check looks for that build in the
    // list.
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedXdg = old;
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        savedUserFile = UserOptions() ? UserOptions()->FileName() : std::string();
        OpenUserOptions(dir.file("user.ini"));
        running = BuildNumberOf(qor::programFilePath(), '.', 4);
    }
    // The option file is closed before its folder goes away with the members, and the earlier one
    // is opened again if there was one.
    void TearDown() override
    {
        CloseUserOptions();
        if (!savedUserFile.empty()) OpenUserOptions(savedUserFile);
        if (savedXdg.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    }
    void publish(const std::string& patch, const std::string& digest)
    {
        WriteUpdatesServerAddress(server.url("/updates/"));
        const std::string list = "[REVISIONS]\nLatestRevision=99.0.0.0\n" + running + "=" + server.url("/p/patch") +
                                 "\n[SHA256]\n" + running + "=" + digest + "\n";
        server.serve("/updates/" + qor::LowerAscii(ProgramBaseName()) + "revs.ini", {200, list, {}, false});
        server.serve("/p/patch", {200, patch, {}, false});
    }

    TempDir dir;
    HttpTestServer server;
    std::string savedXdg, savedUserFile, running;
};

}  // namespace

TEST_F(PatchFinderCheck, AVerifiedPatchIsDownloadedAndStoredForTheStartUpCheck)
{
    const std::string patch = patchTestBody(300000);
    publish(patch, patchTestSha(patch));
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    // The answer is queued beforehand, because RunUpdateCheck asks its question in the middle of
    // the run.
    presenter.QueueAnswer(mrYes);
    PatchTestStatus* shown = nullptr;
    std::string patchFile;
    RunUpdateCheck(
        [&] {
            auto s = std::make_unique<PatchTestStatus>();
            shown = s.get();
            return s;
        },
        patchFile);
    EXPECT_EQ(patchFile, UserVelnorFolder() + "patch");
    EXPECT_EQ(readFile(patchFile), patch);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Your program can be updated from " + running +
                                              " to 99.0.0.0.  Would you like to update your program now?");

    // This folder does not exist yet; storing the patch has to create it.
    const std::string updates = dir.file("updates");
    StorePatchInUpdatesFolder(patchFile, updates);
    // The stored name is the upper-case program name, a hyphen and the new revision.
    // NewerUpdateFor reads the revision from such names, so the last check closes the circle: what
    // was stored here is found as newer than the running build.
    const std::string stored = updates + "/" + qor::UpperAscii(ProgramBaseName()) + "-99.0.0.0";
    EXPECT_EQ(readFile(stored), patch);
    // Neither the group nor others may write to the stored patch, so other accounts cannot change
    // it before the start-up check takes it.
    EXPECT_EQ(fs::status(stored).permissions() & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    EXPECT_EQ(NewerUpdateFor(qor::programFilePath(), updates + "/", running), stored);
}

// Tries a digest of other bytes, an empty one and one that is no digest. All three end in the same
// error, so a patch whose digest is absent is refused just like one that differs.
TEST_F(PatchFinderCheck, ATamperedOrUnlistedPatchIsNeitherKeptNorStored)
{
    const std::string patch = patchTestBody(5000);
    for (const std::string& digest : {patchTestSha(patch + "x"), std::string(), std::string("zz")}) {
        publish(patch, digest);
        TQorScriptedDialogPresenter presenter;
        TScopedDialogPresenter scope(presenter);
        presenter.QueueAnswer(mrYes);
        // Starts with a text, so the check below shows that a failed run clears the result and the
        // caller cannot go on with an old path.
        std::string patchFile = "left over";
        try {
            RunUpdateCheck([] { return std::make_unique<PatchTestStatus>(); }, patchFile);
            ADD_FAILURE() << "a patch that does not match its digest was accepted";
        } catch (const EPatchFinerError& e) {
            EXPECT_STREQ(e.what(), PatchNotVerifiedMessage);
        }
        EXPECT_EQ(patchFile, "");
        EXPECT_FALSE(fs::exists(UserVelnorFolder() + "patch"));
    }
}

TEST_F(PatchFinderCheck, AMissingListReportsTheServersErrorWithTheHeaders)
{
    // Nothing is served under this address, so the request for the list itself is answered with
    // 404.
    WriteUpdatesServerAddress(server.url("/nothing/"));
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    std::string patchFile;
    try {
        RunUpdateCheck([] { return std::make_unique<PatchTestStatus>(); }, patchFile);
        FAIL();
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_STREQ(e.what(), "Patch information not found.");
        EXPECT_NE(e.Detail().find("Error from server:"), std::string::npos);
        EXPECT_NE(e.Detail().find("Not Found (404) - " + server.url("/nothing/")), std::string::npos);
        const std::string d = e.Detail();
        // The detail text has a fixed order: the request headers' title, the request, the response
        // headers' title, then the response.
        EXPECT_LT(d.find("Request Headers:"), d.find("GET /nothing/")) << d;
        EXPECT_LT(d.find("GET /nothing/"), d.find("Response Headers:")) << d;
        EXPECT_LT(d.find("Response Headers:"), d.find("HTTP/1.1 404 Not Found")) << d;
        // The blank line that ends the request headers is not carried into the text.
        EXPECT_EQ(d.find("Pragma: no-cache\r\n\r\n"), std::string::npos) << d;
    }
    // The run fails at the list, before there is anything to ask the user.
    EXPECT_TRUE(presenter.Messages.empty());
}

TEST_F(PatchFinderCheck, SettingsOfTheInternetSection)
{
    EXPECT_FALSE(ReadUseProxy());
    WriteUseProxy(true);
    EXPECT_TRUE(ReadUseProxy());
    EXPECT_EQ(UserOptions()->ReadString("Internet", "UseProxyServer", ""), "1");
    WriteUpdatesServerAddress("HTTPS://Example.Org/Up");
    // The address is stored in lower case and gets a closing slash, so that a file name can be
    // appended directly.
    EXPECT_EQ(ReadUpdatesServerAddress(), "https://example.org/up/");
    // The maker's plain site address is not used as it stands: reading gives the default updates
    // address in its place, which starts with MakerUpdatesAddress and ends with a slash.
    WriteUpdatesServerAddress(MakerSiteAddress);
    EXPECT_EQ(ReadUpdatesServerAddress(), DefaultUpdatesServerAddress());
    EXPECT_EQ(DefaultUpdatesServerAddress().rfind(MakerUpdatesAddress, 0), 0u);
    EXPECT_EQ(DefaultUpdatesServerAddress().back(), '/');
}
