#pragma once
// The program's application object. Qt does not let an exception pass
// through an event handler; one that escapes anyway is caught here and
// handed to the application's exception handler (QorApplicationExceptions.h),
// so that the user sees it and the program goes on.
#include <QApplication>
#include <functional>

class TQorApplication : public QApplication {
    Q_OBJECT

public:
    TQorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // Runs one delivery; whatever escapes it goes to the exception handler
    // and the event counts as not handled.
    static bool DeliverGuarded(const std::function<bool()>& deliver) noexcept;
};
