/*
 * Downloads one HTTP or HTTPS resource into a file with libcurl, optionally continuing a partial
 * file from an offset. HttpGetToFile prepares the file and the handle, then blocks in
 * curl_easy_perform, while curl calls the callbacks with one shared InetTransfer. The first body
 * bytes decide whether the body is kept, and progress is reported only after that decision.
 * Afterwards the outcome is sorted in a fixed order: write failure, cancellation, refused status,
 * complete or cut transfer, other transport error.
 */
#include "QorInet.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

void inetGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one download, handed to the callbacks as their user pointer. It owns nothing: the
// request, result, handle and file belong to HttpGetToFile or its caller and outlive the transfer.
struct InetTransfer {
    const TQorHttpRequest* request = nullptr;
    TQorHttpResult* result = nullptr;
    CURL* curl = nullptr;
    std::FILE* file = nullptr;
    bool checkedStatus = false;
    bool acceptBody = false;
    bool writeFailed = false;
    std::string statusLine;
};

// A 206 counts only when a range was asked for; with offset 0 it is refused like an error status.
bool inetStatusAccepted(int status, std::int64_t resumeOffset)
{
    return status == 200 || (status == 206 && resumeOffset > 0);
}

size_t inetWrite(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<InetTransfer*>(user);
    const size_t bytes = size * count;
    if (!t.checkedStatus) {
        // Set on the first chunk, so the status decision and the possible truncation happen once,
        // before anything is written.
        t.checkedStatus = true;
        long status = 0;
        curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
        t.result->StatusCode = static_cast<int>(status);
        t.acceptBody = inetStatusAccepted(t.result->StatusCode, t.request->ResumeOffset);
        if (t.result->StatusCode == 200 && t.request->ResumeOffset > 0) {
            // The server ignored the range: the whole file comes again.
            t.result->ResumeOffset = 0;
            // Truncating does not move the stream position, so the seek must follow; otherwise
            // writing would go on at the old offset and leave a gap of zeros.
            if (std::fflush(t.file) != 0 || ::ftruncate(fileno(t.file), 0) != 0 || std::fseek(t.file, 0, SEEK_SET) != 0)
                t.writeFailed = true;
        }
    }
    if (!t.acceptBody) return bytes;  // an error page: read and dropped
    if (t.writeFailed || std::fwrite(data, 1, bytes, t.file) != bytes) {
        t.writeFailed = true;
        // A count other than the one offered makes curl abort the transfer.
        return 0;
    }
    // Counts this response's bytes only: a 1000-byte file resumed at 400 ends with 600 here.
    t.result->Received += static_cast<std::int64_t>(bytes);
    return bytes;
}

size_t inetHeader(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<InetTransfer*>(user);
    const std::string line(data, size * count);
    // A redirect's headers make way for those of the response that follows.
    if (line.rfind("HTTP/", 0) == 0) {
        t.result->ResponseHeaders.clear();
        t.statusLine = line;
    }
    t.result->ResponseHeaders += line;
    return size * count;
}

int inetDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    // Each request replaces the text, so after redirects the headers of the last request remain.
    if (type == CURLINFO_HEADER_OUT) static_cast<InetTransfer*>(user)->result->RequestHeaders.assign(data, size);
    return 0;
}

int inetProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<InetTransfer*>(user);
    if (t.request->Cancel && t.request->Cancel->load()) {
        t.result->Cancelled = true;
        // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK.
        return 1;
    }
    if (!t.acceptBody) return 0;
    // curl passes 0 while the total is unknown; the earlier value is then kept.
    if (total > 0) t.result->ExpectedSize = total;
    if (t.request->OnProgress && now > 0) t.request->OnProgress(now, t.result->ExpectedSize);
    return 0;
}

// The status line's reason phrase ("Not Found"); HTTP/2 has none.
std::string inetStatusText(const std::string& statusLine)
{
    // In "HTTP/1.1 404 Not Found" the first space ends the version and the second the code,
    // leaving "Not Found".
    size_t at = statusLine.find(' ');
    if (at != std::string::npos) at = statusLine.find(' ', at + 1);
    std::string text = at == std::string::npos ? std::string() : statusLine.substr(at + 1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? std::string("HTTP error") : text;
}

struct InetCurlCleanup {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct InetListCleanup {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct InetFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Cancelled and cut transfers return normally, flagged in the result; other failures throw
// EINetDownloadError. Bytes already written stay in the file.
void HttpGetToFile(const TQorHttpRequest& request, TQorHttpResult& result)
{
    inetGlobalInit();
    result = TQorHttpResult{};
    result.ResumeOffset = request.ResumeOffset > 0 ? request.ResumeOffset : 0;

    std::unique_ptr<std::FILE, InetFileCloser> file;
    if (result.ResumeOffset > 0) {
        // "r+b" keeps the existing content and fails when the file is missing, whereas "wb" below
        // starts empty.
        file.reset(std::fopen(request.FileName.c_str(), "r+b"));
        // What lies past the offset is fetched again.
        if (file && (::ftruncate(fileno(file.get()), result.ResumeOffset) != 0 ||
                     std::fseek(file.get(), static_cast<long>(result.ResumeOffset), SEEK_SET) != 0))
            file.reset();
    } else {
        file.reset(std::fopen(request.FileName.c_str(), "wb"));
    }
    if (!file) throw EINetDownloadError("Unable to write the file " + request.FileName, 0);

    std::unique_ptr<CURL, InetCurlCleanup> curl(curl_easy_init());
    if (!curl) throw EINetDownloadError("The download could not be started.", 0);
    InetTransfer t;
    t.request = &request;
    t.result = &result;
    t.curl = curl.get();
    t.file = file.get();

    std::unique_ptr<curl_slist, InetListCleanup> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    // Appending returns the same list head, so ownership is released first; otherwise reset would
    // free the list it is given.
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps a redirect from leading to another scheme, such as file.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.UserAgent.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled connection counts as cut, so the download can resume.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Under 1 byte per second for 60 seconds ends in CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, inetWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, inetHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, inetDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &t);
    // curl calls the debug callback only in verbose mode.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, inetProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    // A plain range rather than curl's resume, which refuses a server that
    // answers with the whole file.
    const std::string range = std::to_string(result.ResumeOffset) + "-";
    if (result.ResumeOffset > 0) curl_easy_setopt(c, CURLOPT_RANGE, range.c_str());
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.StatusCode = static_cast<int>(status);
    // Buffered bytes may fail only now, for example on a full disk, and the file closer ignores
    // the result of fclose.
    const bool flushed = std::fflush(file.get()) == 0;
    if (t.writeFailed || !flushed) throw EINetDownloadError("Unable to write the file " + request.FileName, 0);
    if (rc == CURLE_ABORTED_BY_CALLBACK && result.Cancelled) return;
    // Status 0 means no response arrived; that case falls through to the transport error at the
    // end.
    if (status != 0 && !inetStatusAccepted(result.StatusCode, request.ResumeOffset))
        throw EINetDownloadError(inetStatusText(t.statusLine) + " (" + std::to_string(status) + ") - " + request.Url,
                                 result.StatusCode);
    if (rc == CURLE_OK) {
        curl_off_t length = -1;
        curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0) result.ExpectedSize = length;
        // With 600 bytes expected and 450 received the transfer is cut; a negative expected size
        // means unknown and never counts as cut.
        result.Cut = result.ExpectedSize >= 0 && result.Received < result.ExpectedSize;
        return;
    }
    // A connection lost after a status arrived is reported as cut; without a status the same codes
    // throw.
    if (status != 0 && (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR || rc == CURLE_OPERATION_TIMEDOUT ||
                        rc == CURLE_GOT_NOTHING)) {
        result.Cut = true;
        return;
    }
    throw EINetDownloadError(std::string(errorText[0] ? errorText : curl_easy_strerror(rc)) + " - " + request.Url,
                             result.StatusCode);
}
