#pragma once
// The requests to end the program that come as signals: SIGTERM (the
// desktop session at logout, `kill`) and SIGINT (Ctrl+C in a terminal).
//
// The signal handler only writes the signal's number to a pipe. The GUI
// thread reads it through a socket notifier, notes the request and leaves
// every running event loop, a modal dialog's included (a dialog left so
// answers as if cancelled, and none opens any more); the program's entry
// point then ends its work as a Close would, without asking anyone
// (TQORMainForm::CloseOnEndRequest), and returns normally.
//
// The database client handles both signals itself once anything is
// attached, and would cut every connection off; the listener refuses that
// and puts its own handler in place, which the client's, when installed
// later, calls in turn.
//
// One listener at a time; the handlers it replaced come back when it goes.
#include <QObject>
#include <csignal>

class QSocketNotifier;

class TQorEndRequests : public QObject {
    Q_OBJECT

public:
    explicit TQorEndRequests(QObject* parent = nullptr);
    ~TQorEndRequests() override;
    TQorEndRequests(const TQorEndRequests&) = delete;
    TQorEndRequests& operator=(const TQorEndRequests&) = delete;

    // A request came (the program is ending).
    bool Requested() const { return signal_ != 0; }
    // The signal of the first request; 0 without one.
    int Signal() const { return signal_; }

private:
    void readRequests();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction savedTerm_ {};
    struct sigaction savedInt_ {};
    int signal_ = 0;
};
