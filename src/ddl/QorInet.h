#pragma once
// HTTP download of one address into a file, on libcurl: the revision list
// and the patch program of the update check. A transfer runs on the calling
// thread (the update check gives it a worker thread of its own); progress
// is reported after every block and a cancel flag is read as often.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "QorExceptions.h"

// A download that failed: the server's status (0 when none came) with the
// message "<status text> (<code>) - <address>", or the transfer's error.
class EINetDownloadError : public qor::Exception {
public:
    EINetDownloadError(std::string message, int statusCode)
        : qor::Exception(std::move(message)), statusCode_(statusCode)
    {
    }
    int StatusCode() const { return statusCode_; }

private:
    int statusCode_;
};

struct TQorHttpRequest {
    std::string Url;
    std::string FileName;
    // Above 0: the file is kept up to this byte and the rest is asked for
    // from here (a Range request); a server that sends the whole file
    // instead has it written from the start.
    std::int64_t ResumeOffset = 0;
    std::string UserAgent = "Mozilla/3.0 (compatible)";
    const std::atomic<bool>* Cancel = nullptr;
    // After every block, on the transferring thread: bytes of this
    // response received so far and the size it announced (-1: none).
    std::function<void(std::int64_t received, std::int64_t expected)> OnProgress;
};

struct TQorHttpResult {
    int StatusCode = 0;
    // The offset the file was actually continued from (0 when the server
    // sent the whole file).
    std::int64_t ResumeOffset = 0;
    // The size this response announced; -1 when it announced none.
    std::int64_t ExpectedSize = -1;
    std::int64_t Received = 0;
    bool Cancelled = false;
    // The connection ended before the announced size arrived.
    bool Cut = false;
    std::string RequestHeaders;
    std::string ResponseHeaders;
};

// Fetches the address into the file. A status other than 200 (206 when
// resuming) and a transfer that could not be made raise EINetDownloadError;
// `result` then still holds the headers exchanged. A cut or cancelled
// transfer returns with Cut or Cancelled set.
void HttpGetToFile(const TQorHttpRequest& request, TQorHttpResult& result);
