#include "QorEndRequests.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <string>

#include "FbShutdown.h"
#include "QorDebug.h"
#include "QorExceptions.h"

namespace {

// The write end of the listener's pipe for the handler; -1 without one.
volatile sig_atomic_t requestPipe = -1;

void requestEnd(int number)
{
    const int saved = errno;
    const int fd = requestPipe;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds a request: nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

TQorEndRequests::TQorEndRequests(QObject* parent) : QObject(parent)
{
    if (requestPipe >= 0) throw qor::Exception("The program already listens for requests to end.");
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw qor::Exception(std::string("Cannot create the pipe for requests to end: ") + std::strerror(errno));
    fb::RefuseShutdownOnSignal();
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readRequests(); });
    requestPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = requestEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &savedTerm_);
    ::sigaction(SIGINT, &action, &savedInt_);
}

TQorEndRequests::~TQorEndRequests()
{
    ::sigaction(SIGTERM, &savedTerm_, nullptr);
    ::sigaction(SIGINT, &savedInt_, nullptr);
    requestPipe = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TQorEndRequests::readRequests()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    while ((n = ::read(pipe_[0], bytes, sizeof bytes)) > 0) {
        if (signal_ == 0) {
            signal_ = bytes[0];
            WriteLog("The program ends on request (signal " + std::to_string(signal_) + ").");
        }
    }
    // Every loop ends, the nested ones of modal dialogs too; loops started
    // from now on return at once, until the entry point's own has ended.
    if (signal_ != 0) QCoreApplication::exit(0);
}
